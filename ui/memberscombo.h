#pragma once

// Filling a combo box with members: the widget side of mdlDB::MembersComboItems.

#include "core/db/mdldb.h"

#include <QComboBox>

namespace mdlDB {

// Clears the combo and adds the members (see MembersComboItems); leaves no item selected.
inline void FillMembersCombo(QComboBox* combo, bool bFamilyNameOnly, int gender, bool bAddEmpty, int familyHeadFilter,
    int excludeMemberID, int emptyTextID, const QString& extraWhere)
{
    if (!combo)
        return;
    combo->clear();
    for (const MemberComboItem& item : MembersComboItems(mainDatabase(), bFamilyNameOnly, gender, bAddEmpty,
             familyHeadFilter, excludeMemberID, emptyTextID, extraWhere))
        combo->addItem(item.text, item.itemData);
    combo->setCurrentIndex(-1);
}

} // namespace mdlDB
