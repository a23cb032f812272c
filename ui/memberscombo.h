#pragma once

// Filling a combo box with members: the widget side of mdlDB::MembersComboItems.

#include "core/db/mdldb.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace mdlDB {

// Clears the combo and adds the members of the database (see MembersComboItems); leaves no item
// selected. The items are those addItem makes (the name, the member's id as its data), put into the
// combo's model in one insertion, so that the combo and its completer take them in one step and
// not one at a time. The combo is as wide as the widest of its longest names: measured over those
// few, where the combo would measure every name (tens of thousands) before it first shows.
inline void FillMembersCombo(db::Database& database, QComboBox* combo, bool bFamilyNameOnly, int gender, bool bAddEmpty,
    int familyHeadFilter, int excludeMemberID, int emptyTextID, const QString& extraWhere)
{
    if (!combo)
        return;
    const std::vector<MemberComboItem> items = MembersComboItems(
        database, bFamilyNameOnly, gender, bAddEmpty, familyHeadFilter, excludeMemberID, emptyTextID, extraWhere);
    combo->clear();
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        QList<QStandardItem*> rows;
        rows.reserve(static_cast<qsizetype>(items.size()));
        for (const MemberComboItem& item : items) {
            auto* row = new QStandardItem(item.text);
            row->setData(item.itemData, Qt::UserRole);
            rows.append(row);
        }
        model->invisibleRootItem()->appendRows(rows);
    } else {
        for (const MemberComboItem& item : items)
            combo->addItem(item.text, item.itemData);
    }
    // The names longest in letters are measured, and the widest of them (or the width an empty combo
    // has) sets the combo's width in the letters that its size is counted in.
    constexpr std::size_t kMeasuredNames = 32;
    std::vector<const QString*> longest;
    longest.reserve(items.size());
    for (const MemberComboItem& item : items)
        longest.push_back(&item.text);
    const std::size_t measured = std::min(kMeasuredNames, longest.size());
    std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(measured), longest.end(),
        [](const QString* a, const QString* b) { return a->size() > b->size(); });
    const QFontMetrics metrics = combo->fontMetrics();
    int widest = 7 * metrics.horizontalAdvance(u'x');
    for (std::size_t i = 0; i < measured; ++i)
        widest = std::max(widest, metrics.boundingRect(*longest[i]).width());
    // Its items have no icon: the room the policy keeps for one is none, so that the combo is as high
    // as its text.
    combo->setIconSize(QSize(0, 0));
    const int letter = std::max(1, metrics.horizontalAdvance(u'X'));
    const int letters = (widest - 4 + letter - 1) / letter;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(std::max(1, letters));
    combo->setCurrentIndex(-1);
}

} // namespace mdlDB
