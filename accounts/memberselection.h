#pragma once

#include "core/db/filter.h"

#include <QList>

// The member selection of the bulk dialogs: which members the list offers for the filters chosen.
namespace accounts {

// The filter of the first list, before any filter is touched: every member but the inactive.
mdlDB::Filter initialMemberFilter();

struct MemberSelectionFilter
{
    int minyan = -1; // MinyanIndex 0-3; below 0: every minyan
    int membershipType = -1; // MembershipTypeID 0-2; below 0: every type (the inactive included)
    int maritalStatus = -1; // marrid 0-3; below 0: none chosen
    bool amotaMember = false;
    bool devarTora = false;
    bool koreAftra = false;
    bool koreTora = false;
    bool hazan = false;
    bool vip = false;
    QList<int> roles; // chosen role ids, in list order
};

// The filter of the list: minyan, membership type and marital status narrow it; the flags and
// roles together form one group that a member passes with any checked flag True or any chosen role
// set ("1" at the role's position of the member's roles). Empty when nothing is chosen.
mdlDB::Filter memberSelectionFilter(const MemberSelectionFilter& filter);

} // namespace accounts
