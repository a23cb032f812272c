#pragma once

// Filling a combo box with members: the widget side of mdlDB::MembersComboItems.

#include "core/db/mdldb.h"

#include <QComboBox>

namespace mdlDB {

// Clears the combo and adds the members of the database (see MembersComboItems); leaves no item
// selected.
inline void FillMembersCombo(db::Database& database, QComboBox* combo, bool bFamilyNameOnly, int gender, bool bAddEmpty,
    int familyHeadFilter, int excludeMemberID, int emptyTextID, const QString& extraWhere)
{
    if (!combo)
        return;
    combo->clear();
    for (const MemberComboItem& item : MembersComboItems(
             database, bFamilyNameOnly, gender, bAddEmpty, familyHeadFilter, excludeMemberID, emptyTextID, extraWhere))
        combo->addItem(item.text, item.itemData);
    combo->setCurrentIndex(-1);
}

} // namespace mdlDB
