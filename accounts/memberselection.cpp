/*
 * Translates the choices of a member list into mdlDB filter conditions, without running a query.
 * The two functions are independent: memberSelectionFilter starts empty and does not carry over
 * the active members condition of initialMemberFilter.
 */
#include "accounts/memberselection.h"

#include "core/db/columns/members.h"

namespace accounts {

using mdlDB::Filter;
using mdlDB::FilterLink;
using mdlDB::FilterOp;
using mdlDB::FilterValue;

Filter initialMemberFilter()
{
    Filter filter;
    filter.add(mdlDB::activeMembersCondition());
    return filter;
}

Filter memberSelectionFilter(const MemberSelectionFilter& filter)
{
    Filter selection;
    const auto narrow = [&](const char* field, int value, std::optional<double> nullReadsAs = std::nullopt) {
        // 0 is a real choice, so only negative values mean no condition.
        if (value >= 0)
            selection.add(FilterLink::And,
                { QLatin1String(field), FilterOp::Equal, FilterValue::number(double(value)), QString(),
                    mdlDB::FilterMeaning::None, nullReadsAs });
    };
    narrow("MinyanIndex", filter.minyan);
    // A Null type is compared as kMemberTypeOfNull, so such members match when that type is
    // chosen.
    narrow("MembershipTypeID", filter.membershipType, mdlDB::kMemberTypeOfNull);
    narrow("marrid", filter.maritalStatus);

    Filter group;
    const struct
    {
        bool checked;
        const char* field;
    } flags[]
        = { { filter.amotaMember, "AmotaMember" }, { filter.devarTora, "DevarTora" }, { filter.koreAftra, "KoreAftra" },
              { filter.koreTora, "KoreTora" }, { filter.hazan, "Hazan" }, { filter.vip, "VIP" } };
    for (const auto& flag : flags) {
        if (flag.checked)
            group.add(
                FilterLink::Or, { QLatin1String(flag.field), FilterOp::Equal, FilterValue::flag(true), QString() });
    }
    for (int role : filter.roles) {
        if (role > 0)
            group.add(FilterLink::Or,
                { QString(Members::Roles), FilterOp::FlagSetAt, FilterValue::number(double(role)), QString() });
    }
    // Joined as one unit: minyan 2 with hazan and vip reads MinyanIndex = 2 And (Hazan Or VIP).
    selection.group(FilterLink::And, group);
    return selection;
}

} // namespace accounts
