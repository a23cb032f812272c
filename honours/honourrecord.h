#pragma once

// Honour records (table AliyotMgmt): the date rule of an honour's reading, the default comment,
// the checks of the add and edit dialogs, and the writes, each under one transaction guard.
// Honour types: 0-9 aliyot, 10-38 kibudim (caption UI text 1100 + type), 10001 and up the custom
// honours of the settings. Readings: 0-59 portions, 99 not identified, 100 + festival index.

#include "core/db/rowasread.h"
#include "core/vberror.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

class Dictionary;
namespace db {
class Database;
}

namespace honours {

inline constexpr int kFirstKibud = 10; // honour types below are aliyot
inline constexpr int kPesachReading = 102;

// The reading of an honour and how it was chosen.
struct HonourReading
{
    int year = 0; // Hebrew year
    int parashaId = -1;
    bool byFestival = false;
    // Days after the festival's first day: 6 in Israel, 5 outside for the later Pesach entry of a
    // festival list, else 0 (see festivalDayOffset).
    int festivalDayOffset = 0;
};

// The civil date of the reading: the Shabbat of the year that reads the portion, or the first day
// of the festival plus the offset. A reading the year lacks gives the day the calendar's search
// stopped on. Throws CalendarError when the calendar cannot be created.
QDate ComputeHonourDate(const HonourReading& reading, bool inIsrael);

// The offset of the festival entry at index in a festival list given by its item data: 6 (Israel)
// or 5 when the entry and the one before it are both Pesach, else 0.
int festivalDayOffset(const QList<int>& itemData, int index, bool inIsrael);

// What an add or edit dialog hands to the checks and the writes.
struct HonourDraft
{
    std::optional<int> memberId; // the chosen member; none when no entry is selected
    QString memberName; // the member list's text of the member
    std::optional<int> parashaId; // the chosen portion or festival entry
    HonourReading reading; // year, festival flag and offset; parashaId copied from above at save
    std::optional<int> typeId; // the chosen honour type
    QString comment; // as typed; blank gets the default comment
    QString typeText; // visible text of the honour type, the reading and the year, for the default
    QString readingText;
    QString yearText;
    QString amountText; // the pledged amount as typed; blank: no pledge
    std::optional<int> subType; // money sub-type of the pledge
    // The family head of the member (FatherID naming an existing member) and whether the box
    // books the pledge to him.
    std::optional<int> familyHeadId;
    QString familyHeadName;
    bool pledgeToFamilyHead = false;
    mdlDB::RowAsRead asRead; // the edited honour as the editor read it; not read for a new one
    // Stored values of an edited honour that the editor could not show (a number beyond its field, a
    // text that holds no number, a year beyond the year control) and the user did not change, by
    // column (MemberID, ParashaID, AliyaTypeID, AliyaYear): each is stored again as it was, and stands
    // for the choice the editor asks for. A kept member keeps the stored member name too; a kept
    // Comment (a blank one where the type or reading is kept) is stored again as it was.
    QMap<QString, QVariant> keptAsStored;
    // The date an edited honour holds, as stored (Null stays Null), where its year or reading is kept:
    // the editor computes no date without them.
    std::optional<QVariant> keptDate;
    // With keptDate: the year and the reading are the ones the editor read, so that the stored date
    // (its time of day, or a day that is not the reading's) is left as stored rather than written
    // again.
    bool dateAsRead = false;
};

enum class HonourKind { Aliya, Kibud, Any };

// A refused draft: the UI text to show and the field to focus.
struct HonourRefusal
{
    enum Field { Member, Reading, Type, Amount } field;
    int textId;
};

// The checks of the add dialogs (kind Aliya or Kibud; the amount is checked against maxAmount)
// and of the editor (kind Any: member, reading and type; a kept stored value stands for a choice).
std::optional<HonourRefusal> validateHonour(const HonourDraft& draft, HonourKind kind, int maxAmount);

// The amount of a pledge as typed, read as every amount is (vb::readNumber in the user's locale);
// none for a blank text or one that is no number. validateHonour refuses a text that is not blank
// and holds no amount rounding above 0 and not above the maximum.
std::optional<double> pledgeAmount(const QString& text);

// "type,reading"; with the family head option in force "member,type,reading,year".
QString defaultComment(const HonourDraft& draft, bool fourParts);
// True when the draft books its pledge to the family head.
bool pledgeGoesToFamilyHead(const HonourDraft& draft);

// The member's family head (the member named by FatherID) with his full name; none without one, and
// none where the stored FatherID names no member (no whole number included).
struct FamilyHead
{
    int id;
    QString name;
};
std::optional<FamilyHead> familyHeadOf(db::Database& db, int memberId);

enum class PledgeOutcome { None, Stored, LockedYear };
struct SavedHonour
{
    int honourId = 0;
    QDate date;
    QString comment; // the comment stored (the default when the draft's was blank)
    PledgeOutcome pledge = PledgeOutcome::None;
    // Why the locked years could not be tested (the pledge is then left out as LockedYear), for the
    // dialog to show; none when the test was made.
    std::optional<VbError> lockedYearFailure;
};

// Stores a new honour and, with withPledge and an amount, its pledge as a donation commitment
// of the member or his family head, in one transaction: a failure stores neither and throws
// (db::DbError, CalendarError). A pledge dated in a locked year (of lockedYears, as
// mdlDB::IsRecordInLockedYear reads them), or whose year cannot be tested, is left out and reported
// as LockedYear; the honour is stored.
SavedHonour addHonour(
    db::Database& db, const HonourDraft& draft, bool withPledge, bool inIsrael, const Dictionary* lockedYears);

// Overwrites every field of an existing honour and recomputes its date; the default comment
// has two parts. Throws HonourMissing when the row is gone, and mdlDB::RowChanged when it holds other
// values than the draft's asRead; either writes nothing.
SavedHonour updateHonour(db::Database& db, int honourId, const HonourDraft& draft, bool inIsrael);

// The honour's row is gone (another user deleted it): its description is the UI text that says so.
class HonourMissing : public VbError
{
public:
    HonourMissing();
};

// Deletes one honour by its key; false when there was none.
bool deleteHonour(db::Database& db, int honourId);
// Deletes every honour of a Hebrew year, in one statement; returns how many.
int deleteHonoursOfYear(db::Database& db, int year);

} // namespace honours
