#pragma once

#include "core/db/rowasread.h"
#include "platform/db/database.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <exception>
#include <optional>
#include <utility>

namespace members {

class HebrewCalendar;

// Sizes of the Members text columns that the card limits or fills to their full width.
inline constexpr int kFlagStringSize = 255; // text60_1 and text60_3
inline constexpr int kBlessedListSize = 255; // BlessedList
inline constexpr int kPicturePathLimit = 255;

// Everything the member card edits, as plain values.
struct MemberDraft
{
    QString memberId; // "" for a new member, else the MemberID as text
    QString family, firstName, midName, nickName, idNumber;
    bool man = true;
    int tribe = 2; // 0 Cohen, 1 Levi, 2 Israel
    int status = 0; // 0 single, 1 married, 2 divorced, 3 widowed
    int minyan = 0; // 0-3
    int membershipType = 0; // 0 regular, 1 temporary, 2 inactive
    int adarCustom = 2; // 0 both Adars, 1 Adar I, 2 Adar II
    QDateTime birth; // invalid: no birth date; 23:00 marks after nightfall
    int parasha = -1; // -1: no portion
    QDateTime marriage; // invalid: none
    long long spouseId = -1;
    bool vip = false, amota = false, devarTora = false, koreTora = false, koreAftra = false, hazan = false;
    bool honourBoxesEnabled
        = true; // Torah, Haftara and cantor boxes; disabled ones store False once the gender is changed
    bool familyHead = false;
    QString telHome, telWork, mobile, fax, email, address, city, country, zip;
    QString comment;
    QString fatherName, motherName, blessedList;
    QString discount = QStringLiteral("0"); // as typed
    QString picturePath; // the picture the card shows ("" none)
    QString storedPicturePath; // PicturePath as loaded
    bool pictureChanged = false;
    QSet<int> roles, mailingLists; // ids 1-30
    // The card's columns of the row as loadMember read them: a save refuses to overwrite a row that
    // holds other values now. Not read for a new member.
    mdlDB::RowAsRead asRead;
    // Stored values the card cannot show (a code beyond a whole number, a date its box cannot show),
    // by column: the value the card shows instead (as a save writes it) and the value as stored. The
    // card names every one in one notice, and a save stores each again as it was while the field
    // keeps what it was shown with (a kept date keeps its Hebrew day columns too).
    QMap<QString, std::pair<QVariant, QVariant>> keptAsStored;
    // BirthdayDate and MarriageDate as stored, for the card's date boxes (a value the boxes cannot
    // show is kept as stored through keptAsStored, with its Hebrew day columns).
    QVariant storedBirth, storedMarriage;
};

// Values a new spouse or child copies from the family head.
struct HeadValues
{
    QString family, firstName, midName, address, country, city, telHome, fax, zip;
    QVariant gender; // Null when unknown
    QVariant spouseId; // Null when none
    QVariant shevet;
};

// A refusal of the card's checks: the message text id, the tab page and the field to focus.
struct Refusal
{
    int textId = 0;
    int page = 0;
    QString field;
    int subjectTextId = 0; // the text that fills the message's %1 (the field's caption); 0: none
};

// Trimmed, first character upper-cased.
QString normalizeName(const QString& name);
// A flag string of the given size with "1" at every chosen id (counted from 1).
QString buildFlagString(const QSet<int>& ids, int size);
// The ids set in a stored flag string; Null reads as none.
QSet<int> readFlagString(const QVariant& stored);
// True when text is a number between 0 and 100, read as amounts are (vb::readNumber, the user's locale).
bool isValidDiscount(const QString& text);
// True when text is a discount the column holds as it is typed: a whole number (12, not 12.5).
bool isWholeDiscount(const QString& text);

std::optional<Refusal> validateMember(const MemberDraft& draft);

// A stored SpouseID that names no spouse: Null, 0 (which names no member) or -1 (the family group
// window's choice of none).
bool namesNoSpouse(const QVariant& stored);

// The Hebrew day stored beside a stored civil date (columns of asRead) when it is not that date's:
// the day the date is kept on, as the lists show it, named as stored ("ט סיוון 5718" in the UI
// language) for the card's notice. None when they agree, or when the date or any Hebrew part is Null
// or names none.
std::optional<QString> storedHebrewDayThatDiffers(const HebrewCalendar& cal, const mdlDB::RowAsRead& asRead,
    const char* dateColumn, const char* dayColumn, const char* monthColumn, const char* yearColumn);

// Reads a member's row into a draft; throws db::DbError when the row is missing.
MemberDraft loadMember(db::Database& db, long long memberId);
HeadValues loadHeadValues(db::Database& db, long long memberId);
// A new card in spouse or child mode, filled from the head as the card does.
MemberDraft newSpouseDraft(const HeadValues& head);
MemberDraft newChildDraft(db::Database& db, const HeadValues& head);
HeadValues headValuesOf(const MemberDraft& draft);

struct PictureStore
{
    QString picFolder; // the program's pic folder
};

// A new picture is copied into the pic folder as pictureCopyName(name, number) and renamed to the name
// its row stores once the row is committed.
inline constexpr char kPictureCopySuffix[] = ".partial";
// The name a picture copy waits under for its final name: "<final name>.<the copy's own file number in
// hex><kPictureCopySuffix>", so that only the very file the program made carries it.
QString pictureCopyName(const QString& finalName, quint64 fileNumber);

// Stores the card in one transaction: the row, the family links of its members when it is no
// longer a family head, and the spouse links when it is single or divorced. An existing member whose
// card's columns hold other values than the draft's asRead (changed or deleted since the card read
// it) is refused with mdlDB::RowChanged, and nothing is stored. A new picture is put in
// place and the earlier copy removed only after the commit; a failed save leaves neither.
// Returns the MemberID. Throws db::DbError or FileError (nothing stored) on failure.
long long saveMember(
    db::Database& db, const HebrewCalendar& cal, const MemberDraft& draft, const PictureStore& pictures);

struct FamilySave
{
    long long headId = -1;
    long long spouseId = -1;
};
// Stores a family head and the new spouse typed in its add-spouse card in one transaction: the
// spouse's row, then the head's naming that spouse. Both or neither; throws as saveMember.
FamilySave saveMemberWithNewSpouse(db::Database& db, const HebrewCalendar& cal, const MemberDraft& head,
    const MemberDraft& spouse, const PictureStore& pictures);

// Settles the picture copies of saves that were killed: a copy whose row was committed is put in
// place; any other is removed. Touches only regular files in the folder whose name is the
// pictureCopyName of their own file number: a file of the user's under another name stays.
// Returns the number of copies removed.
int settlePictureCopies(db::Database& db, const QString& picFolder);

// Whether a stored picture path leads to one of the program's own files (a database, the settings,
// a file of conf, db or bin; pic itself counts as none of them, unless it leads to one of those):
// never shown as a picture nor removed, and the card tells it.
bool pictureIsProgramFile(const QString& path, const QString& picFolder);

// Whether the member may be deleted: a refusal text (already filled) or nothing.
std::optional<QString> deleteRefusal(db::Database& db, long long memberId);
// Unlinks the family members and deletes the row, all or nothing.
void deleteMember(db::Database& db, long long memberId);

// The display name of a row: family (when asked), first and further name.
QString fullName(const QString& family, const QString& first, const QString& mid, bool withFamily = true);

struct SpouseCandidate
{
    long long memberId;
    QString name;
};
// Other-gender, married or widowed members who are not family heads and are nobody else's spouse.
QList<SpouseCandidate> spouseCandidates(db::Database& db, bool forMan, long long excludedId);
// The family head whose recorded spouse this member is: its "Family FirstName", or nothing.
std::optional<QString> headWhoseSpouseIs(db::Database& db, long long memberId);

} // namespace members
