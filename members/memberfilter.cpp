/*
 * Turns the choices of a member filter into conditions on member columns, each with an operator, a
 * value and a display text. The builder walks the choices in a fixed order, and one left at its
 * neutral value adds nothing, except the membership types in table mode. An empty-sheet request
 * replaces all the rest. The database is read only for the family of a single chosen member. The
 * age check stands apart: the builder does not call it, and a reversed range would give two bounds
 * that no birth date meets.
 */
#include "memberfilter.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"

#include <vector>

namespace members {

namespace {

using mdlDB::FilterCondition;
using mdlDB::FilterLink;
using mdlDB::FilterOp;
using mdlDB::FilterValue;
using mdlParashot::T;

// The day that lies the given Hebrew years before today.
FilterValue ageLimit(int years, const QDate& today)
{
    return FilterValue::date(db::dateOfSerial(db::toSerial(mdlDB::GetDateHebrewYearsAgo(years, 0, today))));
}

} // namespace

// An open side (-1) passes, and so do equal ages: 13 to 13 is one year of age, 40 to 20 is
// refused.
bool isAgeRangeValid(int fromAge, int toAge) { return !(fromAge >= 0 && toAge >= 0 && fromAge > toAge); }

mdlDB::Filter buildMemberFilter(const MemberFilterChoices& c, db::Database& database, const QDate& today)
{
    mdlDB::Filter f;
    const auto add = [&f](const QString& field, FilterOp op, const FilterValue& value, const QString& display) {
        f.add(FilterLink::And, FilterCondition { field, op, value, display });
    };
    if (c.emptySheetShown && c.emptySheet) {
        // An id no member has: the sheet is printed once, empty.
        f.add({ QStringLiteral("MemberID"), FilterOp::Equal, FilterValue::number(-111111), T(3080) });
        return f;
    }
    // The compact layout does not offer these two choices, so a value left in them must not narrow
    // the result unseen.
    const bool emailShown = !c.emptySheetShown;
    const bool balanceShown = c.balanceShown && !c.emptySheetShown;

    // The Or-chain is built apart and added as one group, so that its Or links cannot mix with the
    // And of the other criteria: lists 2 and 5 give (2 or 5) and the rest.
    if (c.tableMode && !c.mailingLists.isEmpty()) {
        mdlDB::Filter lists;
        for (int id : c.mailingLists)
            lists.add(
                FilterLink::Or, { Members::MailingLists, FilterOp::FlagSetAt, FilterValue::number(id), QString() });
        f.group(lists);
    }

    if (emailShown && c.email != MemberFilterChoices::Email::Any) {
        const FilterValue noAddress = FilterValue::list({ QString(), QStringLiteral("  -  ") });
        const bool without = c.email == MemberFilterChoices::Email::Without;
        add(QStringLiteral("Email"), without ? FilterOp::In : FilterOp::NotIn, noAddress, T(without ? 3114 : 3113));
    }

    if (!c.members.isEmpty()) {
        std::vector<qint64> ids;
        QStringList names;
        for (const IdText& m : c.members) {
            ids.push_back(m.first);
            names << m.second;
        }
        // With two or more members chosen the family mark is ignored. For member 7 with linked
        // rows 12 and 15 the ids become 7, 12, 15.
        if (c.withFamily && c.members.size() == 1) {
            db::Recordset rs = database.OpenSnapshot(
                QStringLiteral("Select * from Members where FatherID=?"), { c.members.first().first });
            for (; !rs.Eof(); rs.MoveNext()) {
                ids.push_back(mdlDB::lngClearNull(rs.value(QStringLiteral("MemberID")), 0));
                names << mdlDB::GetGullName(rs, true);
            }
        }
        add(QStringLiteral("MemberID"), FilterOp::In, FilterValue::numbers(ids), names.join(QStringLiteral(", ")));
    }

    // One chosen side brings in both bounds: from 60 with the other side open means 60 to 120.
    if (c.fromAge >= 0 || c.toAge >= 0) {
        // A list left on "all ages" is moved to the widest age on its side.
        const int from = c.fromAge >= 0 ? c.fromAge : 0;
        const int to = c.toAge >= 0 ? c.toAge : 120;
        add(QStringLiteral("BirthdayDate"), FilterOp::LessOrEqual, ageLimit(from, today),
            T(2448) + u' ' + QString::number(from));
        // The bound is one year further and strict, so the whole last year of age stays in: up to
        // 30 takes births after the day 31 years ago, and the text still says 30.
        add(QStringLiteral("BirthdayDate"), FilterOp::Greater, ageLimit(to + 1, today),
            T(2449) + u' ' + QString::number(to));
    }

    // With no type chosen, table mode still limits the rows to types 0 to 2, while a report leaves
    // the type untested.
    if (!c.memberTypes.isEmpty() || c.tableMode) {
        std::vector<qint64> ids;
        QStringList names;
        if (c.memberTypes.isEmpty()) {
            for (int type = 0; type <= 2; ++type) {
                ids.push_back(type);
                names << T(1710 + type);
            }
        } else {
            for (const IdText& type : c.memberTypes) {
                ids.push_back(type.first);
                names << type.second;
            }
        }
        // A member of a type stored as none is taken as a permanent member.
        f.add(FilterLink::And,
            FilterCondition { QStringLiteral("MembershipTypeID"), FilterOp::In, FilterValue::numbers(ids),
                names.join(QStringLiteral(", ")), mdlDB::FilterMeaning::None, mdlDB::kMemberTypeOfNull });
    }

    if (c.minyan >= 0)
        add(QStringLiteral("MinyanIndex"), FilterOp::Equal, FilterValue::number(c.minyan), c.minyanText);
    if (c.familyHead)
        add(QStringLiteral("FemilyHead"), FilterOp::Equal, FilterValue::flag(true), T(1664));

    using Role = MemberFilterChoices::RoleFlag;
    // The choice holds a single flag, so at most one of these calls adds a condition.
    auto roleFlag = [&](Role role, const char* field, int caption) {
        if (c.roleFlag == role)
            add(QString::fromLatin1(field), FilterOp::Equal, FilterValue::flag(true), T(caption));
    };
    roleFlag(Role::AmotaMember, "AmotaMember", 1652);
    roleFlag(Role::VIP, "VIP", 1647);
    roleFlag(Role::KoreBeTora, "KoreTora", 1649);
    roleFlag(Role::KoreBeHaftora, "KoreAftra", 1651);
    if (c.role >= 0)
        add(Members::Roles, FilterOp::FlagSetAt, FilterValue::number(c.role), QString());
    roleFlag(Role::DevarTora, "DevarTora", 1650);
    roleFlag(Role::Hazan, "Hazan", 1648);

    if (c.maritalStatus >= 0 && c.maritalStatus <= 3)
        add(QStringLiteral("marrid"), FilterOp::Equal, FilterValue::number(c.maritalStatus), T(1620 + c.maritalStatus));
    // The upper limit also keeps the index inside the three captions.
    if (c.tribe >= 0 && c.tribe <= 2) {
        static const int captions[] = { 1616, 1617, 1618 };
        add(QStringLiteral("ShevetID"), FilterOp::Equal, FilterValue::number(c.tribe), T(captions[c.tribe]));
    }
    if (c.gender == 1)
        add(QStringLiteral("Gender"), FilterOp::Equal, FilterValue::flag(true), T(111));
    else if (c.gender == 0)
        add(QStringLiteral("Gender"), FilterOp::Equal, FilterValue::flag(false), T(112));
    // Only the sign of the choice counts, and a balance of exactly zero meets neither condition.
    if (balanceShown && c.balance < 0)
        add(QStringLiteral("Balance"), FilterOp::Less, FilterValue::number(0), T(2194));
    else if (balanceShown && c.balance > 0)
        add(QStringLiteral("Balance"), FilterOp::Greater, FilterValue::number(0), T(2195));
    return f;
}

} // namespace members
