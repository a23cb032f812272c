// The filter builder: any fields, operators and values give a condition or a typed refusal, and a
// value never changes the structure of the condition: outside its string and number literals the
// condition reads the same as one built with a harmless value of the same kind.

#include "core/db/mdldb.h"
#include "core/vbconv.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

const char* const kFields[] = { "MemberID", "Family", "FirstName", "Email", "YearID", "AliyaYear", "ParashaID",
    "TransactionDate", "PayDate", "Amount", "MembershipTypeID", "Comment", "HasReceipt", "Seat.Hall_ID" };
const mdlDB::FilterOp kOperators[] = { mdlDB::FilterOp::Equal, mdlDB::FilterOp::Less, mdlDB::FilterOp::Greater,
    mdlDB::FilterOp::LessOrEqual, mdlDB::FilterOp::GreaterOrEqual, mdlDB::FilterOp::NotEqual, mdlDB::FilterOp::Like,
    mdlDB::FilterOp::In, mdlDB::FilterOp::NotIn, mdlDB::FilterOp::Equal };
const mdlDB::FilterLink kLinks[]
    = { mdlDB::FilterLink::And, mdlDB::FilterLink::Or, mdlDB::FilterLink::Open, mdlDB::FilterLink::Close };
// Nine slots, as the seeds were written for: how the input's text becomes the condition's value.
enum class Kind { Number, Date, Text, Flag, NullTest, List, Self, Quoted, FlagAt };
const Kind kKinds[] = { Kind::Number, Kind::Date, Kind::Text, Kind::Flag, Kind::NullTest, Kind::List, Kind::Self,
    Kind::Quoted, Kind::FlagAt };

// The condition a fuzzed text makes as a value of the kind: a number or a date when it reads as
// one (a text otherwise), a list of its parts between commas, each a number when it reads as one.
mdlDB::FilterCondition conditionOf(const QString& field, mdlDB::FilterOp op, const QString& text, Kind kind)
{
    using mdlDB::FilterValue;
    const auto numberOrText = [](const QString& t) {
        return vb::IsNumeric(t) && std::isfinite(vb::CDbl(t)) ? FilterValue::number(vb::CDbl(t)) : FilterValue::text(t);
    };
    switch (kind) {
    case Kind::Number:
        return { field, op, numberOrText(text), QString() };
    case Kind::Date:
        return { field, op, vb::IsDate(text) ? FilterValue::date(vb::CDate(text).date()) : FilterValue::text(text),
            QString() };
    case Kind::Text:
    case Kind::Quoted:
        return { field, op, FilterValue::text(text), QString() };
    case Kind::Flag:
        return { field, op, FilterValue::flag(!text.isEmpty()), QString() };
    case Kind::NullTest:
        return { field, text.isEmpty() ? mdlDB::FilterOp::IsNull : mdlDB::FilterOp::IsNotNull, FilterValue(),
            QString() };
    case Kind::List: {
        std::vector<FilterValue::Item> items;
        for (const QString& part : text.split(u','))
            if (vb::IsNumeric(part) && std::isfinite(vb::CDbl(part)))
                items.emplace_back(vb::CDbl(part));
            else
                items.emplace_back(part);
        return { field, op == mdlDB::FilterOp::NotIn ? op : mdlDB::FilterOp::In, FilterValue::list(items), QString() };
    }
    case Kind::Self:
        return { field, op, FilterValue::sameField(), QString() };
    case Kind::FlagAt:
        return { field, mdlDB::FilterOp::FlagSetAt, FilterValue::number(double(text.size() % 60)), QString() };
    }
    return {};
}

bool startsValue(const QString& tokens)
{
    return tokens.isEmpty() || !(tokens.back().isLetterOrNumber() || tokens.back() == u'_' || tokens.back() == u')');
}

// The condition's tokens with every literal (a quoted text, a number, a list of numbers) and every
// mark of a bound value as "#".
QString structure(const QString& sql)
{
    QStringList out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'?') {
            out << QStringLiteral("#");
            ++i;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
                j += sql[j] == c ? 2 : 1;
            out << QStringLiteral("#");
            i = j + 1;
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && sql[i + 1].isDigit() && startsValue(out.join(u' ')))) {
            qsizetype j = i + 1;
            while (j < n
                && (sql[j].isDigit() || sql[j] == u'.'
                    || ((sql[j] == u'e' || sql[j] == u'E') && j + 1 < n
                        && (sql[j + 1].isDigit() || sql[j + 1] == u'+' || sql[j + 1] == u'-'))
                    || ((sql[j] == u'+' || sql[j] == u'-') && (sql[j - 1] == u'e' || sql[j - 1] == u'E'))))
                ++j;
            out << QStringLiteral("#");
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            out << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            out << QString(c);
            ++i;
        }
    }
    // A list of numbers reads as one literal, whatever its length.
    QString joined = out.join(u' ');
    for (;;) {
        const QString shorter = QString(joined).replace(QStringLiteral("# , #"), QStringLiteral("#"));
        if (shorter == joined)
            break;
        joined = shorter;
    }
    return joined;
}

// The structure of the SQL that one condition makes, or nothing when the builder refuses it.
std::optional<QString> conditionStructure(const mdlDB::FilterCondition& condition)
{
    mdlDB::Filter one;
    one.add(condition);
    try {
        const mdlDB::SqlCondition built = mdlDB::sqlCondition(one);
        FUZZ_CHECK(built.sql.count(u'?') == built.params.size(), "the condition '%s' binds %d values",
            qPrintable(built.sql), int(built.params.size()));
        return structure(built.sql);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Values that cannot change anything, one of each kind the builder tells apart: a list (or an
// empty one), a whole number of either sign, a text and a date.
const char* const kHarmless[] = { "1", "", "-1", "a", "01/01/2000", "2000-01-01", "1.5", "a,1", "1,2" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    // The filter and the groups open in it, each with the link that joins it to what precedes it;
    // a link read from the input joins the next condition or group.
    struct Open
    {
        mdlDB::Filter filter;
        std::optional<mdlDB::FilterLink> link;
    };
    std::vector<Open> open(1);
    std::optional<mdlDB::FilterLink> link;
    const auto close = [&open] {
        const Open inner = open.back();
        open.pop_back();
        inner.link ? open.back().filter.group(*inner.link, inner.filter) : open.back().filter.group(inner.filter);
    };
    for (int term = 0; !in.atEnd() && term < 12; ++term) {
        const std::uint8_t choice = in.byte();
        if (choice % 4 == 0) {
            const mdlDB::FilterLink read = kLinks[(choice / 4) % 4];
            if (read == mdlDB::FilterLink::Open) {
                open.push_back({ mdlDB::Filter(), link });
                link.reset();
            } else if (read == mdlDB::FilterLink::Close) {
                if (open.size() > 1)
                    close();
            } else {
                link = read;
            }
            continue;
        }
        const QString field = QString::fromLatin1(kFields[in.byte() % std::size(kFields)]);
        const mdlDB::FilterOp op = kOperators[in.byte() % std::size(kOperators)];
        const Kind kind = kKinds[in.byte() % std::size(kKinds)];
        const QString value = in.text();
        const mdlDB::FilterCondition condition = conditionOf(field, op, value, kind);
        link ? open.back().filter.add(*link, condition) : open.back().filter.add(condition);
        link.reset();
        const std::optional<QString> built = conditionStructure(condition);
        if (!built)
            continue;
        bool matched = false;
        for (const char* candidate : kHarmless)
            matched
                = matched || conditionStructure(conditionOf(field, op, QString::fromLatin1(candidate), kind)) == built;
        FUZZ_CHECK(matched, "the value '%s' of %s (kind %d) gives the structure '%s'", qPrintable(value),
            qPrintable(field), static_cast<int>(kind), qPrintable(*built));
    }
    while (open.size() > 1)
        close();
    try {
        mdlDB::sqlCondition(open.back().filter);
    } catch (const std::exception&) {
    }
    return 0;
}
