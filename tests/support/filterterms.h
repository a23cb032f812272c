#pragma once

#include "core/db/filter.h"
#include "core/vbconv.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <QStringList>

#include <ostream>

// A value as a test writes it: a number in digits, a day in the short date form, a text as it is,
// a flag as -1 or 0, a list in brackets, its texts quoted ("(3, 4)", "('', 'O''Brien')").
inline QString valueNotation(const mdlDB::FilterValue& v)
{
    using Type = mdlDB::FilterValue::Type;
    switch (v.type()) {
    case Type::None:
        return QStringLiteral("Null");
    case Type::Number:
        return mdlDB::numberLiteral(v.toNumber());
    case Type::Date:
        return db::shortDateText(v.toDate());
    case Type::Text:
        return v.toText();
    case Type::Flag:
        return v.toFlag() ? QStringLiteral("-1") : QStringLiteral("0");
    case Type::List: {
        QStringList items;
        for (const mdlDB::FilterValue::Item& item : v.items())
            items << (std::holds_alternative<double>(item) ? mdlDB::numberLiteral(std::get<double>(item))
                                                           : db::quoteText(std::get<QString>(item)));
        return u'(' + items.join(QStringLiteral(", ")) + u')';
    }
    case Type::SameField:
        return QStringLiteral("<the field>");
    }
    return QString();
}

// A condition as a test writes it: its field, operator and value written together ("MemberID IN
// (3, 4)", "AliyaYear=5785", "PayDate<>Null", "text60_1 MID(text60_1,3,1) Like '1'").
inline QString conditionNotation(const mdlDB::FilterCondition& c)
{
    if (c.op == mdlDB::FilterOp::FlagSetAt)
        return c.field + QStringLiteral(" MID(") + c.field + u',' + valueNotation(c.value)
            + QStringLiteral(",1) Like '1'");
    return c.field + mdlDB::operatorText(c.op) + valueNotation(c.value);
}

// A filter's terms as texts a test compares: a link as "And", "Or", "(" or ")", a condition as its
// notation above.
inline QStringList termsOf(const mdlDB::Filter& filter)
{
    QStringList terms;
    for (const mdlDB::Filter::Term& term : filter.terms()) {
        if (!term.link) {
            terms << conditionNotation(term.condition);
            continue;
        }
        switch (*term.link) {
        case mdlDB::FilterLink::And:
            terms << QStringLiteral("And");
            break;
        case mdlDB::FilterLink::Or:
            terms << QStringLiteral("Or");
            break;
        case mdlDB::FilterLink::Open:
            terms << QStringLiteral("(");
            break;
        case mdlDB::FilterLink::Close:
            terms << QStringLiteral(")");
            break;
        }
    }
    return terms;
}

// A condition in the short notation the tests write: the operator as a query writes it ("=",
// " IN ", "<>"), the value as text and how it is read: a number (or a text when it reads as none),
// a date, a Yes/No flag (-1 or 0), a null test ("=" or "<>"), a list in brackets of numbers or of
// texts in single quotes, or a text.
enum class TestValue { Plain, Date, Flag, NullTest, IdList, Quoted };

inline mdlDB::FilterCondition plainTestCondition(
    const QString& field, const QString& op, const QString& value, const QString& display, TestValue kind)
{
    using mdlDB::FilterOp;
    using mdlDB::FilterValue;
    const QString o = op.simplified().toUpper();
    FilterOp fop = o == QLatin1String("<>") ? FilterOp::NotEqual
        : o == QLatin1String("<")           ? FilterOp::Less
        : o == QLatin1String("<=")          ? FilterOp::LessOrEqual
        : o == QLatin1String(">")           ? FilterOp::Greater
        : o == QLatin1String(">=")          ? FilterOp::GreaterOrEqual
        : o == QLatin1String("IN")          ? FilterOp::In
        : o == QLatin1String("NOT IN")      ? FilterOp::NotIn
        : o == QLatin1String("LIKE")        ? FilterOp::Like
                                            : FilterOp::Equal;
    const auto numberOrText
        = [](const QString& t) { return vb::IsNumeric(t) ? FilterValue::number(vb::CDbl(t)) : FilterValue::text(t); };
    switch (kind) {
    case TestValue::Plain:
        return { field, fop, numberOrText(value), display };
    case TestValue::Date: {
        const std::optional<QDateTime> d = db::parseDateText(value.trimmed());
        return { field, fop, d ? FilterValue::date(d->date()) : FilterValue::date(vb::CDate(value).date()), display };
    }
    case TestValue::Flag:
        return { field, fop, FilterValue::flag(vb::CDbl(value) != 0), display };
    case TestValue::NullTest:
        return { field, fop == FilterOp::Equal ? FilterOp::IsNull : FilterOp::IsNotNull, FilterValue(), display };
    case TestValue::IdList: {
        std::vector<FilterValue::Item> items;
        const QString inner = value.trimmed().mid(1, value.trimmed().size() - 2);
        qsizetype i = 0;
        while (i < inner.size()) {
            while (i < inner.size() && (inner[i] == u',' || inner[i].isSpace()))
                ++i;
            if (i >= inner.size())
                break;
            if (inner[i] == u'\'') {
                QString text;
                for (++i; i < inner.size(); ++i) {
                    if (inner[i] == u'\'' && i + 1 < inner.size() && inner[i + 1] == u'\'')
                        text += inner[i++];
                    else if (inner[i] == u'\'')
                        break;
                    else
                        text += inner[i];
                }
                ++i;
                items.emplace_back(text);
            } else {
                qsizetype j = i;
                while (j < inner.size() && inner[j] != u',')
                    ++j;
                items.emplace_back(vb::CDbl(inner.mid(i, j - i).trimmed()));
                i = j;
            }
        }
        return { field, fop == FilterOp::NotIn ? fop : FilterOp::In, FilterValue::list(items), display };
    }
    case TestValue::Quoted:
        return { field, fop, FilterValue::text(value), display };
    }
    return {};
}

// meaning: what the condition tells the one who reads the request back, as its builder marks it.
inline mdlDB::FilterCondition testCondition(const QString& field, const QString& op, const QString& value,
    const QString& display, TestValue kind, mdlDB::FilterMeaning meaning = mdlDB::FilterMeaning::None)
{
    mdlDB::FilterCondition c = plainTestCondition(field, op, value, display, kind);
    c.meaning = meaning;
    return c;
}

// How a condition's value is read, in the notation above.
inline TestValue testValueOf(const mdlDB::FilterCondition& c)
{
    using Type = mdlDB::FilterValue::Type;
    if (c.op == mdlDB::FilterOp::IsNull || c.op == mdlDB::FilterOp::IsNotNull)
        return TestValue::NullTest;
    switch (c.value.type()) {
    case Type::Date:
        return TestValue::Date;
    case Type::Flag:
        return TestValue::Flag;
    case Type::List:
        return TestValue::IdList;
    case Type::Text:
        return TestValue::Quoted;
    default:
        return TestValue::Plain;
    }
}

namespace mdlDB {
// How a failed expectation shows a condition.
inline void PrintTo(const FilterCondition& c, std::ostream* os)
{
    *os << '{' << conditionNotation(c).toStdString() << " | " << c.display.toStdString() << '}';
}
} // namespace mdlDB
