#pragma once

// The portion and festival lists the user picks from. A failure throws VbError whose description
// begins with the operation's own prefix ("Failed to Load Parashot Array by Year: ", ...); the
// window that asked shows it, with UI text 11 as title.

#include "core/dictionary.h"

#include <QList>
#include <QString>

#include <array>

namespace mdlParashot {

// [0] the ParashaID in decimal, [1] its name, [2] "1" when it is the selected id, else "0".
using ParashaListItem = std::array<QString, 3>;
using ParashaList = QList<ParashaListItem>;

// [0] 100 + MoedType of the day (-1 for the empty entry), [1] its name.
struct MoedListItem
{
    qint32 id;
    QString name;
};
using MoedList = QList<MoedListItem>;

// The Saturdays of a year type (1..14) from the start-up tables.
ParashaList GetParashotArrayByYear(qint32 yearType, qint32 selectedID);
// Portions 0-59, then the holiday entries when bWithHagim.
ParashaList GetAllParashotArray(qint32 selectedID, bool bWithHagim);
// Appends the holiday entries (101, 102, 103, 108, 113, 116, 118, 119, 121).
void AddHagimToParashotArray(qint32 selectedID, ParashaList& list);

// The festival days of a Hebrew year (0 = the current one) from 1 Tishrei: one item per MoedType,
// or every day with bAllDays; bMajorOnly leaves out minor days and the days of multi-day festivals;
// bAddEmpty puts the item (-1, UI text emptyTextID) first.
MoedList GetMoadimArray(qint32 hebrewYear, bool bAddEmpty, qint32 emptyTextID, bool bMajorOnly, bool bAllDays);
// Empties the dictionary and fills it with ParashaID text -> name, one per MoedType. A missing
// dictionary is refused (VbError 5, "Input is not valid").
void FillMoadimDictionary(
    Dictionary* dictionary, qint32 hebrewYear, qint32 selectedID, bool bAddEmpty, qint32 emptyTextID, bool bMajorOnly);
// The name of one day of a multi-day festival (3, 19, 24); "" for any other festival.
QString GetMultiDayMoedName(qint32 moedType, qint32 dayNumber);

} // namespace mdlParashot
