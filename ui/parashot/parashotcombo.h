#pragma once

#include <QtGlobal>

class QComboBox;

namespace mdlParashot {

// Fills the combo with the Saturdays of a year type (1..14), or with all sixty portions (and the
// holiday entries when bWithHagim) for any other type. Item data is the ParashaID; the item of
// selectedID ends selected. bAddEmpty puts UI text emptyTextID first with item data -1.
void FillParashotCombobox(
    QComboBox* combo, qint32 yearType, qint32 selectedID, bool bAddEmpty, qint32 emptyTextID, bool bWithHagim);
// Fills the combo with the festival list of a Hebrew year (see GetMoadimArray).
void FillMoadimCombobox(QComboBox* combo, qint32 hebrewYear, qint32 selectedID, bool bAddEmpty, qint32 emptyTextID,
    bool bMajorOnly, bool bAllDays);

} // namespace mdlParashot
