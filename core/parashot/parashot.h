#pragma once

// The program's weekly-portion and festival numbering and the tables start-up builds from the
// calendar library for the fourteen Hebrew year types.
//
// ParashaID: 0-52 a weekly portion, 53-59 a joined portion, 99 portion not identified,
// 100 + MoedType a Saturday (or, in festival lists, any day) whose reading is the festival's.

#include "core/dictionary.h"

#include <QDateTime>
#include <QString>

#include <memory>

class Vemora;

// Indexed by year type 0..14 (0 unused) and Saturday ordinal 0..60; cells past a type's count are 0.
extern qint32 g_aParashotOfYearType[15][61];
extern qint32 g_aParashotCountOfYearType[15];
// The holiday entries: the ResStringID of ParashaID 99..127 at index id - 99, 0 for none.
extern qint32 g_aHagStringIDs[29];
extern qint32 g_lHagimCount;
// MoedType (1-31) -> ResStringID of its name.
extern std::unique_ptr<Dictionary> g_oMoedNames;
// MoedType of a two-day festival -> "first,second" ResStringIDs of its days outside Israel.
extern std::unique_ptr<Dictionary> g_oMoedDayPairNames;
// "53" -> "21, 22" and "21", "22" -> "53", for every joined portion.
extern std::unique_ptr<Dictionary> g_oJoinedParashot;

namespace mdlParashot {

// Builds every table above; start-up calls it once. Errors (a calendar object that cannot be
// created) reach the caller.
void InitParashOfYear();
void FillParashotOfYearType(qint32 yearType);
void InitHagimArray();

QString GetParashaName(qint32 id);
bool IsHagID(qint32 id);
// The ParashaID of the Saturday on or after the calendar's date; the calendar does not move.
qint32 GetCurrentParashaID(Vemora& calendar);
// A Hebrew year of the type, the first from today's Hebrew year on; -1 outside 1..14.
qint32 GetYearOfYearIndex(qint32 yearType);
// A Saturday at 00:00 relative to the date (see the rules in the source).
QDateTime GetShabbatOfWeek(const QDateTime& date, bool bForward, bool bSameDayCounts);
// Of two ParashaIDs, the one whose Saturday comes later in the Hebrew year (ties go to id2).
qint32 GetLaterParasha(qint32 hebrewYear, qint32 id1, qint32 id2);
bool IsMajorMoed(qint32 moedType);
bool IsMultiDayMoed(qint32 moedType);

// A number in Hebrew letters (1-9999), or its decimal digits when the UI is not right-to-left and
// bForce is false.
QString GetHebNumber(qint32 n, bool bForce);

} // namespace mdlParashot

namespace mdlGUI {
// Day and month names of a Hebrew date ("<day> <month>"), then " , " and the year in Hebrew
// letters unless noYear; wrapped in a minimal HTML body when html.
QString FormatHebrewDate(int day, int month, int year, bool noYear, bool html);
} // namespace mdlGUI

namespace mdlMain {
void InitJoinedParashotDictionary();
void InitMoedNamesDictionaries();
bool IsTwoDayMoed(qint32 moedType);
} // namespace mdlMain
