#include "memberfilter.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"

#include <cmath>

namespace members {

namespace {

using mdlDB::FilterCondition;
using mdlDB::FilterLink;
using mdlDB::FilterValueKind;
using mdlParashot::T;

QString flagAt(const QString& flagField, int id)
{
    return QStringLiteral("MID(") + flagField + QStringLiteral(",") + QString::number(id)
        + QStringLiteral(",1) Like '1'");
}

// The day number of the date that lies the given Hebrew years before today.
QString ageLimit(int years, const QDate& today)
{
    return QString::number(
        static_cast<qint64>(std::floor(db::toSerial(mdlDB::GetDateHebrewYearsAgo(years, 0, today)))));
}

} // namespace

bool isAgeRangeValid(int fromAge, int toAge) { return !(fromAge >= 0 && toAge >= 0 && fromAge > toAge); }

mdlDB::Filter buildMemberFilter(const MemberFilterChoices& c, db::Database& database, const QDate& today)
{
    mdlDB::Filter f;
    const auto add = [&f](const QString& field, const QString& op, const QString& value, const QString& display,
                         FilterValueKind kind) {
        f.add(FilterLink::And, FilterCondition { field, op, value, display, kind });
    };
    if (c.emptySheetShown && c.emptySheet) {
        // An id no member has: the sheet is printed once, empty.
        f.add({ QStringLiteral("MemberID"), QStringLiteral("="), QStringLiteral("-111111"), T(3080),
            FilterValueKind::Plain });
        return f;
    }
    const bool emailShown = !c.emptySheetShown;
    const bool balanceShown = c.balanceShown && !c.emptySheetShown;

    if (c.tableMode && !c.mailingLists.isEmpty()) {
        f.add(FilterLink::Open);
        bool first = true;
        for (int id : c.mailingLists) {
            if (!first)
                f.add(FilterLink::Or);
            first = false;
            f.add({ Members::MailingLists, QStringLiteral(" "), flagAt(Members::MailingLists, id), QString(),
                FilterValueKind::Raw });
        }
        f.add(FilterLink::Close);
    }

    if (emailShown && c.email != MemberFilterChoices::Email::Any) {
        const QString noAddress = QStringLiteral("(") + QStringLiteral("''") + QStringLiteral(", '")
            + QStringLiteral("  -  ") + QStringLiteral("')");
        const bool without = c.email == MemberFilterChoices::Email::Without;
        add(QStringLiteral("Email"), without ? QStringLiteral(" IN ") : QStringLiteral(" NOT IN "), noAddress,
            T(without ? 3114 : 3113), FilterValueKind::IdList);
    }

    if (!c.members.isEmpty()) {
        QStringList ids, names;
        for (const IdText& m : c.members) {
            ids << QString::number(m.first);
            names << m.second;
        }
        if (c.withFamily && c.members.size() == 1) {
            db::Recordset rs = database.OpenSnapshot(
                QStringLiteral("Select * from Members where FatherID=?"), { c.members.first().first });
            for (; !rs.Eof(); rs.MoveNext()) {
                ids << QString::number(mdlDB::lngClearNull(rs.value(QStringLiteral("MemberID")), 0));
                names << mdlDB::GetGullName(rs, true);
            }
        }
        add(QStringLiteral("MemberID"), QStringLiteral(" IN "),
            QStringLiteral("(") + ids.join(QStringLiteral(", ")) + QStringLiteral(")"),
            names.join(QStringLiteral(", ")), FilterValueKind::IdList);
    }

    if (c.fromAge >= 0 || c.toAge >= 0) {
        // A list left on "all ages" is moved to the widest age on its side.
        const int from = c.fromAge >= 0 ? c.fromAge : 0;
        const int to = c.toAge >= 0 ? c.toAge : 120;
        add(QStringLiteral("BirthdayDate"), QStringLiteral("<="), ageLimit(from, today),
            T(2448) + u' ' + QString::number(from), FilterValueKind::Date);
        add(QStringLiteral("BirthdayDate"), QStringLiteral(">"), ageLimit(to + 1, today),
            T(2449) + u' ' + QString::number(to), FilterValueKind::Date);
    }

    if (!c.memberTypes.isEmpty() || c.tableMode) {
        QStringList ids, names;
        if (c.memberTypes.isEmpty()) {
            for (int type = 0; type <= 2; ++type) {
                ids << QString::number(type);
                names << T(1710 + type);
            }
        } else {
            for (const IdText& type : c.memberTypes) {
                ids << QString::number(type.first);
                names << type.second;
            }
        }
        add(QStringLiteral("MembershipTypeID"), QStringLiteral(" IN "),
            QStringLiteral("(") + ids.join(u',') + QStringLiteral(")"), names.join(QStringLiteral(", ")),
            FilterValueKind::IdList);
    }

    if (c.minyan >= 0)
        add(QStringLiteral("MinyanIndex"), QStringLiteral("="), QString::number(c.minyan), c.minyanText,
            FilterValueKind::Plain);
    if (c.familyHead)
        add(QStringLiteral("FemilyHead"), QStringLiteral("="), QStringLiteral("-1"), T(1664), FilterValueKind::Flag);

    using Role = MemberFilterChoices::RoleFlag;
    auto roleFlag = [&](Role role, const char* field, int caption) {
        if (c.roleFlag == role)
            add(QString::fromLatin1(field), QStringLiteral("="), QStringLiteral("-1"), T(caption),
                FilterValueKind::Flag);
    };
    roleFlag(Role::AmotaMember, "AmotaMember", 1652);
    roleFlag(Role::VIP, "VIP", 1647);
    roleFlag(Role::KoreBeTora, "KoreTora", 1649);
    roleFlag(Role::KoreBeHaftora, "KoreAftra", 1651);
    if (c.role >= 0)
        add(Members::Roles, QStringLiteral(" "), flagAt(Members::Roles, c.role), QString(), FilterValueKind::Raw);
    roleFlag(Role::DevarTora, "DevarTora", 1650);
    roleFlag(Role::Hazan, "Hazan", 1648);

    if (c.maritalStatus >= 0 && c.maritalStatus <= 3)
        add(QStringLiteral("marrid"), QStringLiteral("="), QString::number(c.maritalStatus), T(1620 + c.maritalStatus),
            FilterValueKind::Plain);
    if (c.tribe >= 0 && c.tribe <= 2) {
        static const int captions[] = { 1616, 1617, 1618 };
        add(QStringLiteral("ShevetID"), QStringLiteral("="), QString::number(c.tribe), T(captions[c.tribe]),
            FilterValueKind::Plain);
    }
    if (c.gender == 1)
        add(QStringLiteral("Gender"), QStringLiteral("="), QStringLiteral("-1"), T(111), FilterValueKind::Flag);
    else if (c.gender == 0)
        add(QStringLiteral("Gender"), QStringLiteral("="), QStringLiteral("0"), T(112), FilterValueKind::Flag);
    if (balanceShown && c.balance < 0)
        add(QStringLiteral("Balance"), QStringLiteral("<"), QStringLiteral("0"), T(2194), FilterValueKind::Plain);
    else if (balanceShown && c.balance > 0)
        add(QStringLiteral("Balance"), QStringLiteral(">"), QStringLiteral("0"), T(2195), FilterValueKind::Plain);
    return f;
}

} // namespace members
