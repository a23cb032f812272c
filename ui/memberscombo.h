#pragma once

// Filling a combo box with members: the widget side of mdlDB::MembersComboItems.

#include "core/db/mdldb.h"
#include "ui/storedtext.h"

#include <QComboBox>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>

#include <vector>

namespace mdlDB {

// Clears the combo and adds the members of the database (see MembersComboItems); leaves no item
// selected. The items are those addItem makes (the name, the member's id as its data), put into the
// combo's model in one insertion, so that the combo and its completer take them in one step and
// not one at a time. The combo is as wide as the widest of its longest names (mdlGUI::
// FitComboToStoredTexts): measured over those few, where the combo would measure every name (tens
// of thousands) before it first shows, and never wider than a combo of stored texts grows.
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
    // The combo is as wide as its longest names, up to the width of a combo of stored texts.
    mdlGUI::FitComboToStoredTexts(
        combo, items.size(), [&items](std::size_t i) -> const QString& { return items[i].text; });
    combo->setCurrentIndex(-1);
}

} // namespace mdlDB
