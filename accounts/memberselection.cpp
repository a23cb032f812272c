#include "accounts/memberselection.h"

namespace accounts {

QString memberSelectionCondition(const MemberSelectionFilter& filter)
{
    QString condition = QStringLiteral(" Where 1 = 1");
    if (filter.minyan >= 0)
        condition += QStringLiteral(" And (MinyanIndex=%1) ").arg(filter.minyan);
    if (filter.membershipType >= 0)
        condition += QStringLiteral(" And (MembershipTypeID=%1) ").arg(filter.membershipType);
    if (filter.maritalStatus >= 0)
        condition += QStringLiteral(" And (marrid=%1) ").arg(filter.maritalStatus);

    QString group;
    const struct
    {
        bool checked;
        const char* field;
    } flags[]
        = { { filter.amotaMember, "AmotaMember" }, { filter.devarTora, "DevarTora" }, { filter.koreAftra, "KoreAftra" },
              { filter.koreTora, "KoreTora" }, { filter.hazan, "Hazan" }, { filter.vip, "VIP" } };
    for (const auto& flag : flags) {
        if (flag.checked)
            group += QStringLiteral(" or (%1=-1) ").arg(QLatin1String(flag.field));
    }
    for (int role : filter.roles) {
        if (role > 0)
            group += QStringLiteral(" or (MID(text60_3,%1,1) Like '1') ").arg(role);
    }
    if (!group.isEmpty())
        condition += QStringLiteral(" And ( 1=0 ") + group + u')';
    return condition;
}

} // namespace accounts
