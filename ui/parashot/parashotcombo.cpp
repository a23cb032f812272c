/*
 * Fills combo boxes with the weekly portions or with a year's festivals. Each entry from the list
 * functions becomes one item, with its name as text and its id as data, and the selection is set
 * by index once the items are in. An exception derived from std::exception, a null combo's
 * included, ends in a failure message instead of reaching the caller.
 */
#include "ui/parashot/parashotcombo.h"

#include "core/msgbox.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "core/vberror.h"

#include <QComboBox>

namespace mdlParashot {

namespace {
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
} // namespace

void FillParashotCombobox(
    QComboBox* combo, qint32 yearType, qint32 selectedID, bool bAddEmpty, qint32 emptyTextID, bool bWithHagim)
{
    try {
        if (!combo)
            throw VbError(5, QStringLiteral("Input is not valid"));
        // The list is fetched before the combo is cleared, so a failure here leaves the old items
        // standing. selectedID goes into the call because the list itself marks the chosen entry,
        // in its third text.
        const auto list = (yearType >= 1 && yearType <= 14) ? GetParashotArrayByYear(yearType, selectedID)
                                                            : GetAllParashotArray(selectedID, bWithHagim);
        combo->clear();
        // A combo selects its first item by itself; the selection here is only the one asked for.
        int position = 0;
        int selected = -1;
        if (bAddEmpty) {
            combo->insertItem(0, GetResString(emptyTextID), -1);
            selected = 0;
            position = 1;
        }
        combo->setCurrentIndex(selected);
        for (const ParashaListItem& item : list) {
            combo->insertItem(position, item[1], static_cast<qint16>(item[0].toInt()));
            if (item[2] == QStringLiteral("1"))
                selected = position;
            ++position;
        }
        // Without a marked entry this selects the empty item when there is one, and otherwise
        // nothing (-1).
        combo->setCurrentIndex(selected);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(
            kListNotLoaded, e, QStringLiteral("FillParashotCombobox(): Failed to Load Parashot Combobox by Year"));
    }
}

void FillMoadimCombobox(QComboBox* combo, qint32 hebrewYear, qint32 selectedID, bool bAddEmpty, qint32 emptyTextID,
    bool bMajorOnly, bool bAllDays)
{
    try {
        if (!combo)
            throw VbError(5, QStringLiteral("Input is not valid"));
        combo->clear();
        // The empty entry comes from the list here, so the loop treats it like any other and it is
        // selected only if its id equals selectedID.
        const MoedList list = GetMoadimArray(hebrewYear, bAddEmpty, emptyTextID, bMajorOnly, bAllDays);
        int selected = -1;
        for (const MoedListItem& item : list) {
            combo->addItem(item.name, static_cast<qint16>(item.id));
            if (item.id == selectedID)
                selected = combo->count() - 1;
        }
        combo->setCurrentIndex(selected);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(
            kListNotLoaded, e, QStringLiteral("FillMoadimCombobox(): Failed to Load Moadim Combobox by Year"));
    }
}

} // namespace mdlParashot
