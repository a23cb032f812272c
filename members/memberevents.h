#pragma once

#include "core/db/mdldb.h"
#include "core/db/rowasread.h"
#include "hebrewcalendar.h"
#include "platform/db/database.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace members {

inline constexpr int kPrivateEventRelation = 20;
inline constexpr int kPrivateEventTextLimit = 20;

// ---- memorial days (relation codes 0-15) ----

// The relation codes in the order the editor offers them: 0-13, 15, then 14 ("other").
QList<int> relationOrder();
// The codes the member's other rows already use (rows other than recId).
QSet<int> relationsTaken(db::Database& db, long long memberId, long long recId);
// The offered codes: father and mother only when no other row has them.
QList<int> relationChoices(db::Database& db, long long memberId, long long recId);

struct MemorialDay
{
    long long recId = -1; // YortziteID; -1 for a new row
    long long memberId = 0; // 0: names no member (a stored key that is not whole names none)
    int relation = -1; // 0-15; -1 when none was chosen
    QDateTime date; // the civil day at 00:00, or at 23:00 after nightfall
    QString name; // as typed
    // The Hebrew date the editor holds; when absent it is worked out from the date.
    std::optional<HebDate> hebrew;
    mdlDB::RowAsRead asRead; // the row as loadMemorialDay read it; not read for a new row
    // YDate as stored (loadMemorialDay); dateKept: a stored date the editor could not show and the
    // user did not change: the save leaves it and its Hebrew day as stored (date is then not read).
    QVariant storedDate;
    bool dateKept = false;
    // The stored Hebrew day, month or year that name none of their kind (unreadHebrewDate): the
    // editor tells them, and keeps them with the date unless the user changes the date.
    QList<mdlDB::KeptField> hebrewUnread;
    // The stored Hebrew day, month and year when each names one (loadMemorialDay): the day the
    // memorial is kept on, which the lists show.
    std::optional<HebDate> storedHebrew;
    // A stored relation that names none of the codes (2.6, 99, a text), as read (loadMemorialDay);
    // relationKept: the user chose no other, and the save stores it again as it was (relation is then
    // not read).
    QVariant unreadRelation;
    bool relationKept = false;
};

// True when an editor's date now is the day (and the evening or not) it was shown with: the user did
// not change it.
bool sameShownDay(const QDateTime& shown, const QDateTime& now);

// The civil day an editor of a stored Yortzite row shows in place of shown (its stored date as the
// editor's box shows it) when the row's stored Hebrew day (MemorialDay::storedHebrew) is not shown's
// (of its evening after nightfall): the day the memorial or event is kept on, which the lists show.
// The editor then names the stored civil date as kept, and a save that leaves the day it shows keeps
// both as stored. None when the stored Hebrew day is shown's, names none, or has no civil day.
std::optional<QDate> dayOfStoredHebrew(
    const HebrewCalendar& cal, const std::optional<HebDate>& storedHebrew, const QDateTime& shown);

// The stored Hebrew day, month and year of a Yortzite row that name none of their kind (a Null
// only beside another part that is stored), each with the caption the memorial day editor gives it, for the editors'
// notice.
QList<mdlDB::KeptField> unreadHebrewDate(const QVariant& day, const QVariant& month, const QVariant& year);

std::optional<MemorialDay> loadMemorialDay(db::Database& db, long long recId);
// The columns of a Yortzite row that the memorial day and private event editors write back, as read
// now (nothing read when there is no such row).
mdlDB::RowAsRead readYortziteAsRead(db::Database& db, long long recId);
// Adds or updates the row (a recId that names no row adds one) and returns its YortziteID. A row
// that holds other values than the day's asRead (changed since it was read) is refused with
// mdlDB::RowChanged, writing nothing.
// Refuses (db::DbError) a relation outside 0-15 unless the stored one is kept. A blank name takes the member's father's
// or mother's name for those relations, else Null.
long long saveMemorialDay(db::Database& db, const HebrewCalendar& cal, const MemorialDay& day);
void deleteYortzite(db::Database& db, long long recId);

// ---- private events (relation 20) ----

// The stored description: cut to 20 characters, trimmed, never blank. An event's stored description
// longer than that (written by another program) is shown whole and may only be shortened: typed from
// it (stored) is kept up to its length.
QString privateEventText(const QString& typed, const QString& stored = QString());
long long addPrivateEvent(
    db::Database& db, const HebrewCalendar& cal, long long memberId, const QDateTime& when, const QString& typed);
// False when the row no longer exists (nothing written). stored: the event's description as it was
// stored (see privateEventText). asRead: the row as the editor read it (readYortziteAsRead); a row
// that holds other values now is refused with mdlDB::RowChanged, writing nothing. dateKept: the
// stored date (the editor could not show it, and the user did not change it) and its Hebrew day stay
// as stored; when is then not read.
bool updatePrivateEvent(db::Database& db, const HebrewCalendar& cal, long long recId, long long memberId,
    const QDateTime& when, const QString& typed, const QString& stored = QString(), const mdlDB::RowAsRead& asRead = {},
    bool dateKept = false);

// ---- events of a member in a Hebrew year ----

struct UserEvent
{
    int hebMonth = 0; // 0 with hebDay 0: the stored day or month names no day (the list shows no date)
    int hebDay = 0;
    QString eventDesc;
    long long eventId = -1; // YortziteID of a private event, -1 otherwise
};

QString dayText(int day);
QString monthText(int month);
QString formatEventDescription(int code, const QString& text, int day, int month);
// A stored Hebrew day (1-30) or month (1-13): its number; none for a Null and for a value that names
// none (out of range, a text that reads as no number, beyond a whole number).
std::optional<int> storedHebrewDay(const QVariant& stored);
std::optional<int> storedHebrewMonth(const QVariant& stored);
// A stored Hebrew day or month as a window shows it: its name; a value that names none as it is
// stored (mdlDB::storedValueText); a Null empty.
QString storedDayText(const QVariant& stored);
QString storedMonthText(const QVariant& stored);

// The fields of fields not in told yet, which are added to it: a window tells each stored value that
// names none of its kind once while it is open.
QList<mdlDB::KeptField> notToldYet(const QList<mdlDB::KeptField>& fields, QSet<QString>& told);

// Every anniversary of the member in Hebrew year `year`, in the order built: birthday, wedding,
// then the Yortzite rows. A row whose stored day, month, year or relation reads as none of its kind,
// or whose day or month is Null, is listed all the same (its day and month as stored, a Null empty,
// without a date; a year or relation as none) and each such field but a Null is added to unread (its
// caption and stored value), so that one stored row never empties the list nor hides from it.
QList<UserEvent> memberEventsOfYear(db::Database& db, const HebrewCalendar& cal, long long memberId, int year,
    QList<mdlDB::KeptField>* unread = nullptr);
// The civil day on which an entry falls in the year; invalid for an entry without a day.
QDate civilDateOf(const HebrewCalendar& cal, const UserEvent& event, int year);
// The member's bar/bat-mitzva portion id, -1 when none.
int memberPortion(db::Database& db, long long memberId);

// ---- bar/bat-mitzva portion ----

// The Hebrew date of the bar mitzva (13 years, a man) or bat mitzva (12 years, a woman), with
// the 30th of a short Heshvan or Kislev moved to the 29th and Adar I of a common year read as Adar.
HebDate mitzvaHebrewDate(const HebrewCalendar& cal, const QDateTime& birth, bool man);
// The Shabbat on or after that date.
QDate mitzvaShabbat(const HebrewCalendar& cal, const QDateTime& birth, bool man);
// The portion id of a Shabbat: the weekly portion, or 100 + the festival read in its place.
using PortionOfShabbat = std::function<int(const QDate& shabbat)>;

} // namespace members
