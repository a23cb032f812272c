#include "datafixture.h"

#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"
#include "tests/support/boundsql.h"

#include <stdexcept>
#include <string>

using namespace mdlDB;

namespace {

// A term of a filter as a test writes it: a condition on a field, or one of the links below.
struct Entry
{
    QString field;
    FilterOp op = FilterOp::Equal;
    FilterValue value;
    std::optional<FilterLink> link = std::nullopt;
};
const Entry kAnd { {}, {}, {}, FilterLink::And };
const Entry kOr { {}, {}, {}, FilterLink::Or };

FilterValue num(double v) { return FilterValue::number(v); }
FilterValue text(const QString& v) { return FilterValue::text(v); }
FilterValue day(int y, int m, int d) { return FilterValue::date(QDate(y, m, d)); }

Filter filterOf(std::initializer_list<Entry> entries)
{
    Filter f;
    // A link and whether one came, where an optional link set a maybe-uninitialized warning off
    // in an optimised build.
    FilterLink link = FilterLink::And;
    bool linked = false;
    for (const Entry& e : entries) {
        if (e.link) {
            link = *e.link;
            linked = true;
            continue;
        }
        const FilterCondition c { e.field, e.op, e.value, QString() };
        linked ? f.add(link, c) : f.add(c);
        linked = false;
    }
    return f;
}

SqlCondition where(std::initializer_list<Entry> entries, const std::function<bool(const FilterCondition&)>& skip = {})
{
    return sqlCondition(filterOf(entries), skip);
}

// A condition's text and its values, as "text | values" (see tests/support/boundsql.h).
QString bound(const SqlCondition& condition) { return condition.sql + QStringLiteral(" | ") + paramsOf(condition); }

} // namespace

TEST(FilterBuilder, ConnectorsAndPlainConditions)
{
    EXPECT_EQ(sqlCondition(Filter()), SqlCondition());
    EXPECT_EQ(
        bound(where({ { "MemberID", FilterOp::Equal, num(5) }, kAnd, { "Family", FilterOp::Equal, text("Cohen") } })),
        QStringLiteral("MemberID=? And Family=? | 5, 'Cohen'"));
    EXPECT_EQ(bound(where({ kAnd, { "MemberID", FilterOp::Equal, num(5) } })), QStringLiteral("MemberID=? | 5"));
    EXPECT_EQ(bound(sqlCondition(Filter().group(
                  filterOf({ { "A", FilterOp::Greater, num(1) }, kOr, { "B", FilterOp::Less, num(2) } })))),
        QStringLiteral(" ( A>? Or B<? )  | 1, 2"));
    EXPECT_EQ(bound(where({ { "PayDate", FilterOp::IsNull, {} } })), QStringLiteral(" IsNull(PayDate) | "));
    EXPECT_EQ(bound(where({ { "PayDate", FilterOp::IsNotNull, {} } })), QStringLiteral("Not IsNull(PayDate) | "));
    EXPECT_EQ(
        bound(where({ { "text60_1", FilterOp::FlagSetAt, num(3) } })), QStringLiteral("MID(text60_1,?,1) Like '1' | 3"))
        << "the position is a number, though the column holds texts";
    EXPECT_EQ(bound(where({ { "Family", FilterOp::Like, text("Co*") } })), QStringLiteral("Family Like ? | 'Co*'"));
    EXPECT_EQ(bound(where({ { "Comment", FilterOp::Equal, text("abc") } })), QStringLiteral("Comment=? | 'abc'"));
    EXPECT_EQ(bound(where({ { "Comment", FilterOp::Equal, text("say \"hi\"") } })),
        QStringLiteral("Comment=? | 'say \"hi\"'"));
    EXPECT_EQ(bound(where({ { "FatherID", FilterOp::In, FilterValue::numbers({ 3, 4, 9 }) } })),
        QStringLiteral("FatherID IN (?, ?, ?) | 3, 4, 9"));
    EXPECT_EQ(
        bound(where({ { "FatherID", FilterOp::In, FilterValue::numbers({}) } })), QStringLiteral("FatherID IN () | "))
        << "an empty list, which holds no row";
    EXPECT_EQ(
        bound(where({ { "YearID", FilterOp::Equal, FilterValue::sameField() } })), QStringLiteral("YearID=YearID | "));
    EXPECT_EQ(bound(where({ { "TransactionDate", FilterOp::GreaterOrEqual, num(1) }, kAnd,
                  { "TransactionDate", FilterOp::Less, num(2) } })),
        QStringLiteral("TransactionDate>=? And TransactionDate<? | 1, 2"))
        << "two conditions on one field";

    EXPECT_EQ(bound(where({ { "AutoReceiptID", FilterOp::GreaterOrEqual, text("000000001") }, kAnd,
                              { "IsDeleted", FilterOp::Equal, FilterValue::flag(false) } },
                  [](const FilterCondition& c) { return c.field == QLatin1String("AutoReceiptID"); })),
        QStringLiteral(" 1=1  And IsDeleted=? | 0"))
        << "a skipped condition binds nothing";
    EXPECT_EQ(bound(where({ { "IsDeleted", FilterOp::Equal, FilterValue::flag(true) } })),
        QStringLiteral("IsDeleted=? | -1"));

    // Joined, two conditions keep their values in the order of their texts.
    const SqlCondition joined = QStringLiteral("(") + where({ { "A", FilterOp::Equal, num(1) } })
        + QStringLiteral(") And (") + where({ { "B", FilterOp::Equal, text("b") } }) + QStringLiteral(")");
    EXPECT_EQ(bound(joined), QStringLiteral("(A=?) And (B=?) | 1, 'b'"));

    Dictionary sort;
    sort.Add(QStringLiteral("Family"), -1);
    sort.Add(QStringLiteral("FirstName"), 0);
    sort.Add(QStringLiteral("MemberID"), 1);
    EXPECT_EQ(ComposeSqlOrderByClauseFromDictionary(sort, true),
        QStringLiteral("[Family] ASC, [FirstName] DESC, [MemberID] ASC"));
    EXPECT_EQ(ComposeSqlOrderByClauseFromDictionary(sort, false),
        QStringLiteral("[Family] DESC, [FirstName] DESC, [MemberID] ASC"));
    EXPECT_EQ(ComposeSqlOrderByClauseFromDictionary(Dictionary(), true), QString());
}

TEST(FilterBuilder, DatesAreBoundAsTheirSerialDay)
{
    EXPECT_EQ(bound(where({ { "PayDate", FilterOp::GreaterOrEqual, day(2010, 2, 1) } })),
        QStringLiteral("PayDate>=? | 40210.0"));
    EXPECT_EQ(dayNotation(QDate(2010, 2, 1)), QStringLiteral("40210.0"));
}

// Runs under every locale the build registers (Hebrew, English, German, French): a number typed in
// the locale's form is read as that number, and a number condition stays a number.
TEST(FilterBuilder, NumbersAreReadUnderTheSystemLocale)
{
    EXPECT_EQ(numberOf(QStringLiteral(" 1e3 ")), 1000);
    EXPECT_EQ(numberOf(QLocale::system().toString(2.5)), 2.5) << QLocale::system().name().toStdString();
    EXPECT_THROW(numberOf(QStringLiteral("1) OR 1=1")), VbError);
    EXPECT_EQ(bound(where({ { "Amount", FilterOp::Greater, num(1000) } })), QStringLiteral("Amount>? | 1000"));
    EXPECT_EQ(bound(where({ { "Amount", FilterOp::Greater, num(2.5) } })), QStringLiteral("Amount>? | 2.5"));
    EXPECT_EQ(
        bound(where({ { "Amount", FilterOp::Greater, num(1e15) } })), QStringLiteral("Amount>? | 1000000000000000.0"))
        << "a whole number too long for the digits is written, and bound, as a real";
    EXPECT_EQ(numberLiteral(1000), QStringLiteral("1000"));
    EXPECT_EQ(numberLiteral(-2), QStringLiteral("-2"));
    EXPECT_EQ(numberLiteral(1.5), QStringLiteral("1.5"));
}

TEST(FilterBuilder, ValuesNeverChangeTheStatement)
{
    // Texts are bound as they are; a number compared with a text column is its text.
    EXPECT_EQ(
        bound(where({ { "Family", FilterOp::Equal, text("O'Brien") } })), QStringLiteral("Family=? | 'O''Brien'"));
    EXPECT_EQ(bound(where({ { "AutoReceiptID", FilterOp::Equal, text("000000123") } })),
        QStringLiteral("AutoReceiptID=? | '000000123'"));
    EXPECT_EQ(bound(where({ { "ID", FilterOp::Equal, text("012345678") } })), QStringLiteral("ID=? | '012345678'"));
    EXPECT_EQ(bound(where({ { "Family", FilterOp::Equal, num(12) } })), QStringLiteral("Family=? | '12'"));
    // A list's texts stay texts, each bound by itself, whatever they hold.
    EXPECT_EQ(bound(where({ { "MemberName", FilterOp::In, FilterValue::list({ QStringLiteral("1) OR 1=1"), 2.0 }) } })),
        QStringLiteral("MemberName IN (?, ?) | '1) OR 1=1', '2'"));
    EXPECT_EQ(bound(where({ { "MemberID", FilterOp::NotIn, FilterValue::numbers({ 1, -2 }) } })),
        QStringLiteral("MemberID NOT IN (?, ?) | 1, -2"));
    EXPECT_EQ(bound(where({ { "MinyanIndex", FilterOp::In, FilterValue::numbers({ 0, 2 }) } })),
        QStringLiteral("MinyanIndex IN (?, ?) | 0, 2"));
    // No value reaches the text: a hostile text makes the statement of a plain one.
    for (const char* hostile : { "x' OR '1'='1", "x\" OR \"1\"=\"1", "?", "a -- b", "x'); DROP TABLE Members; --" }) {
        const SqlCondition condition = where({ { "Family", FilterOp::Equal, text(QString::fromUtf8(hostile)) }, kAnd,
            { "MemberName", FilterOp::In, FilterValue::list({ QString::fromUtf8(hostile) }) } });
        EXPECT_EQ(condition.sql, QStringLiteral("Family=? And MemberName IN (?)")) << hostile;
        EXPECT_EQ(condition.params, QVariantList({ QString::fromUtf8(hostile), QString::fromUtf8(hostile) }));
    }
}

class FilterQueryTest : public DataTest
{
};

TEST_F(FilterQueryTest, ConditionsSelectTheRightRows)
{
    addMember(QStringLiteral("O'Brien"), QStringLiteral("Sean"));
    addMember(QStringLiteral("כהן ז\"ל"), QStringLiteral("משה"));
    addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int a
        = addMoney(QVariant(), 1, 10, QDateTime(QDate(2010, 2, 1), QTime(0, 0)), false, 0, QStringLiteral("000000123"));
    addMoney(QVariant(), 1, 20, QDateTime(QDate(2010, 1, 31), QTime(23, 0)), false, 0, QStringLiteral("123"));
    auto count = [](const QString& table, std::initializer_list<Entry> entries) {
        const SqlCondition condition = where(entries);
        return GetLongFromSql(*gdbMain,
            QStringLiteral("Select Count(*) from ") + table + QStringLiteral(" where ") + condition.sql,
            condition.params);
    };
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("O'Brien") } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("כהן ז\"ל") } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("x' OR '1'='1") } }), 0);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("x\" OR \"1\"=\"1") } }), 0);
    EXPECT_EQ(count(QStringLiteral("Accountancy"), { { "AutoReceiptID", FilterOp::Equal, text("000000123") } }), 1);
    const SqlCondition receipt = where({ { "AutoReceiptID", FilterOp::Equal, text("000000123") } });
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select AccountancyID from Accountancy where ") + receipt.sql,
                  receipt.params),
        a);
    EXPECT_EQ(count(QStringLiteral("Accountancy"),
                  { { "PayDate", FilterOp::GreaterOrEqual, day(2010, 2, 1) }, kAnd,
                      { "PayDate", FilterOp::Less, day(2010, 2, 2) } }),
        1)
        << "the day's range holds the day and not the evening before";
}

// Each kind of value, bound, selects the rows that the same value written into the statement as a
// literal selected: a text holding quotes, "?" and "--", a number against a text column, days at
// midnight and at other hours in a member's date column, lists holding the empty text, empty lists,
// a flag at a position, Like patterns, Yes/No flags and numbers that are no whole numbers.
TEST_F(FilterQueryTest, BoundValuesSelectTheRowsTheirLiteralsSelected)
{
    const QString hostile = QStringLiteral("O'Brien?\" -- x");
    struct Member
    {
        QString family;
        QVariant email, birthday, flags, vip, minyan;
    };
    const QDate may1(2000, 5, 1);
    const Member members[] = {
        { hostile, QVariant(), QDateTime(may1, QTime(0, 0)), "0010", false, 1 },
        { "12", "", QDateTime(may1, QTime(13, 30)), "0000", false, QVariant() },
        { "012", "a@b", QDateTime(QDate(2000, 4, 30), QTime(23, 0)), "1111", false, 2 },
        { "Cohen", "  -  ", QVariant(), QVariant(), true, 0 },
    };
    for (const Member& m : members) {
        const int id = addMember(m.family, QStringLiteral("X"));
        gdbMain->Execute(
            QStringLiteral(
                "UPDATE Members SET Email=?, BirthdayDate=?, text60_1=?, VIP=?, MinyanIndex=? WHERE MemberID=?"),
            { m.email, m.birthday, m.flags, m.vip, m.minyan, id });
    }
    const QString may1Literal = QStringLiteral(" DateValue('") + db::shortDateText(may1) + QStringLiteral("') ");
    const FilterValue emptyList = FilterValue::numbers({});
    const struct
    {
        Entry condition;
        QString literal; // the condition as the statement wrote it with its value
        QStringList families; // what it selects
    } cases[] = {
        { { "Family", FilterOp::Equal, text(hostile) }, "Family='O''Brien?\" -- x'", { hostile } },
        { { "Family", FilterOp::Equal, num(12) }, "Family='12'", { "12" } },
        { { "Family", FilterOp::In, FilterValue::list({ 12.0, QStringLiteral("Cohen") }) }, "Family IN ('12', 'Cohen')",
            { "12", "Cohen" } },
        { { "Family", FilterOp::Like, text("Co*") }, "Family Like 'Co*'", { "Cohen" } },
        { { "Family", FilterOp::Like, text("O'Brien?*") }, "Family Like 'O''Brien?*'", { hostile } },
        { { "Email", FilterOp::In, FilterValue::list({ QString(), QStringLiteral("a@b") }) },
            "(Email IN ('', 'a@b') Or IsNull(Email))", { "012", "12", hostile } },
        { { "Email", FilterOp::NotIn, FilterValue::list({ QString(), QStringLiteral("  -  ") }) },
            "Email NOT IN ('', '  -  ')", { "012" } },
        { { "MemberID", FilterOp::In, emptyList }, "MemberID IN ()", {} },
        { { "MemberID", FilterOp::NotIn, emptyList }, "MemberID NOT IN ()", { "012", "12", "Cohen", hostile } },
        { { "BirthdayDate", FilterOp::GreaterOrEqual, day(2000, 5, 1) }, "BirthdayDate>=" + may1Literal,
            { "12", hostile } },
        { { "BirthdayDate", FilterOp::Equal, day(2000, 5, 1) }, "BirthdayDate=" + may1Literal, { hostile } },
        { { "BirthdayDate", FilterOp::Less, day(2000, 5, 1) }, "BirthdayDate<" + may1Literal, { "012" } },
        { { "text60_1", FilterOp::FlagSetAt, num(3) }, "MID(text60_1,3,1) Like '1'", { "012", hostile } },
        { { "VIP", FilterOp::Equal, FilterValue::flag(true) }, "VIP=-1", { "Cohen" } },
        { { "VIP", FilterOp::Equal, FilterValue::flag(false) }, "VIP=0", { "012", "12", hostile } },
        { { "MinyanIndex", FilterOp::Greater, num(1.5) }, "MinyanIndex>1.5", { "012" } },
        { { "MinyanIndex", FilterOp::Equal, num(1) }, "MinyanIndex=1", { hostile } },
    };
    const auto families = [](const QString& condition, const QVariantList& params) {
        QStringList out;
        db::Recordset rs = gdbMain->OpenSnapshot(
            QStringLiteral("Select Family from Members where ") + condition + QStringLiteral(" order by Family"),
            params);
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    for (const auto& c : cases) {
        const SqlCondition condition = where({ c.condition });
        SCOPED_TRACE(bound(condition).toStdString());
        EXPECT_FALSE(condition.sql.contains(u'\'') && c.condition.op != FilterOp::FlagSetAt) << "a value in the text";
        EXPECT_EQ(families(condition.sql, condition.params), families(c.literal, {}));
        EXPECT_EQ(families(condition.sql, condition.params), c.families);
    }

    // Amounts: a whole number and one that is not, against a money column.
    for (const double amount : { 10.0, 20.5, 20.25 })
        addMoney(QVariant(), 1, amount);
    const auto amounts = [](const QString& condition, const QVariantList& params) {
        return GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Accountancy where ") + condition, params);
    };
    const struct
    {
        Entry condition;
        const char* literal;
        int rows;
    } money[] = {
        { { "Amount", FilterOp::Equal, num(20.5) }, "Amount=20.5", 1 },
        { { "Amount", FilterOp::GreaterOrEqual, num(10) }, "Amount>=10", 3 },
        { { "Amount", FilterOp::In, FilterValue::list({ 10.0, 20.25 }) }, "Amount IN (10, 20.25)", 2 },
    };
    for (const auto& m : money) {
        const SqlCondition condition = where({ m.condition });
        SCOPED_TRACE(bound(condition).toStdString());
        EXPECT_EQ(amounts(condition.sql, condition.params), amounts(QString::fromLatin1(m.literal), {}));
        EXPECT_EQ(amounts(condition.sql, condition.params), m.rows);
    }
}

// A day is bound as the serial day that DateValue gave of the day's text, for every day a filter
// may hold.
TEST_F(FilterQueryTest, ADayIsBoundAsTheSerialDayDateValueGave)
{
    std::vector<QDate> days { QDate(1753, 1, 1), QDate(1899, 12, 30), QDate(1899, 12, 31), QDate(1900, 1, 1),
        QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29), QDate(2024, 12, 31), QDate(9999, 12, 31) };
    for (QDate d(1800, 1, 1); d.year() < 2200; d = d.addDays(37))
        days.push_back(d);
    for (const QDate& d : days) {
        const SqlCondition condition = where({ { "PayDate", FilterOp::Equal, FilterValue::date(d) } });
        ASSERT_EQ(condition.params.size(), 1);
        const QVariant dateValue
            = gdbMain->lookup(QStringLiteral("Select DateValue('") + db::shortDateText(d) + QStringLiteral("')"))
                  .value();
        EXPECT_EQ(paramNotation(condition.params[0]), paramNotation(dateValue))
            << d.toString(Qt::ISODate).toStdString();
    }
}

// A member's type stored as none (Null) stands for a permanent member's (0): a condition on the type that
// takes a permanent member takes that member too, in brackets of its own beside the conditions around
// it, and one that takes no permanent member leaves it out; a condition without that reading leaves
// every Null out, as before.
TEST_F(FilterQueryTest, ANullThatStandsForACodePassesWhereTheCodeWould)
{
    for (const auto& [family, type] : { std::pair { "Permanent", QVariant(0) }, { "Temporary", QVariant(1) },
             { "Inactive", QVariant(2) }, { "None", QVariant() }, { "Seven", QVariant(7) } })
        gdbMain->Execute(QStringLiteral("UPDATE Members SET MembershipTypeID=? WHERE MemberID=?"),
            { type, addMember(QString::fromLatin1(family), QStringLiteral("X")) });
    const auto selected = [](const FilterCondition& typeCondition, bool afterAnother) {
        Filter filter;
        if (afterAnother)
            filter.add({ QStringLiteral("Family"), FilterOp::NotEqual, text(QStringLiteral("Seven")), QString() });
        filter.add(FilterLink::And, typeCondition);
        const SqlCondition condition = sqlCondition(filter);
        QStringList families;
        for (const QVector<QVariant>& row : gdbMain->readRows(QStringLiteral("Select Family from Members where ")
                     + condition.sql + QStringLiteral(" Order By Family"),
                 condition.params))
            families << row.value(0).toString();
        return families.join(u' ');
    };
    const struct
    {
        FilterOp op;
        FilterValue value;
        const char* withNull; // selected where a Null stands for 0
        const char* withoutNull; // selected where it stands for nothing
    } cases[] = {
        { FilterOp::NotEqual, num(2), "None Permanent Seven Temporary", "Permanent Seven Temporary" },
        { FilterOp::Equal, num(0), "None Permanent", "Permanent" },
        { FilterOp::Equal, num(1), "Temporary", "Temporary" },
        { FilterOp::In, FilterValue::numbers({ 0, 1 }), "None Permanent Temporary", "Permanent Temporary" },
        { FilterOp::In, FilterValue::numbers({ 1, 2 }), "Inactive Temporary", "Inactive Temporary" },
        { FilterOp::NotIn, FilterValue::numbers({ 1 }), "Inactive None Permanent Seven", "Inactive Permanent Seven" },
        { FilterOp::NotIn, FilterValue::numbers({ 0 }), "Inactive Seven Temporary", "Inactive Seven Temporary" },
        { FilterOp::Less, num(1), "None Permanent", "Permanent" },
        { FilterOp::GreaterOrEqual, num(1), "Inactive Seven Temporary", "Inactive Seven Temporary" },
    };
    for (const auto& c : cases) {
        FilterCondition condition { QStringLiteral("MembershipTypeID"), c.op, c.value, QString() };
        SCOPED_TRACE(sqlCondition(Filter().add(condition)).sql.toStdString());
        EXPECT_EQ(selected(condition, false).toStdString(), c.withoutNull);
        condition.nullReadsAs = kMemberTypeOfNull;
        EXPECT_EQ(selected(condition, false).toStdString(), c.withNull);
        // Beside another condition, the Null's alternative binds to its own condition alone.
        EXPECT_EQ(selected(condition, true).toStdString(),
            QString::fromLatin1(c.withNull).remove(QStringLiteral("Seven")).simplified().toStdString());
    }
    EXPECT_EQ(bound(sqlCondition(Filter().add(activeMembersCondition()))),
        QStringLiteral(" ( MembershipTypeID<>? Or  IsNull(MembershipTypeID) )  | 2"));
}

TEST_F(FilterQueryTest, TextListsOfTextColumnsAndTheAddressesThatHoldNothing)
{
    const FilterValue none = FilterValue::list({ QString(), QStringLiteral("  -  ") });
    EXPECT_EQ(
        bound(where({ { "Email", FilterOp::NotIn, none } })), QStringLiteral("Email NOT IN (?, ?) | '', '  -  '"));
    EXPECT_EQ(bound(where({ { "Email", FilterOp::In, none } })),
        QStringLiteral("(Email IN (?, ?) Or IsNull(Email)) | '', '  -  '"));
    EXPECT_EQ(bound(where({ { "Email", FilterOp::In, FilterValue::list({ QStringLiteral("it's") }) } })),
        QStringLiteral("Email IN (?) | 'it''s'"));

    struct Row
    {
        const char* family;
        QVariant email;
    };
    const Row rows[] = { { "Null", QVariant() }, { "Empty", "" }, { "Dash", "  -  " }, { "Address", "a@example.org" } };
    for (const Row& row : rows) {
        const int id = addMember(QString::fromLatin1(row.family), QStringLiteral("X"));
        gdbMain->Execute(QStringLiteral("UPDATE Members SET Email=? WHERE MemberID=?"), { row.email, id });
    }
    auto families = [&none](FilterOp op) {
        QStringList out;
        const SqlCondition condition = where({ { "Email", op, none } });
        db::Recordset rs = gdbMain->OpenSnapshot(
            QStringLiteral("Select Family from Members where ") + condition.sql + QStringLiteral(" order by Family"),
            condition.params);
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    EXPECT_EQ(families(FilterOp::In), (QStringList { "Dash", "Empty", "Null" }));
    EXPECT_EQ(families(FilterOp::NotIn), (QStringList { "Address" }));
}

namespace {

// A filter in a short notation: "And" and "Or" join the next condition or group, "(" opens a
// group that ")" closes, any other word is a condition on that field (=1); and the notation of a
// filter, to compare.
Filter filterOfTerms(const QStringList& terms, qsizetype& at)
{
    Filter f;
    bool linked = false;
    FilterLink link = FilterLink::And;
    while (at < terms.size()) {
        const QString t = terms[at++];
        if (t == QLatin1String("And") || t == QLatin1String("Or")) {
            linked = true;
            link = t == QLatin1String("And") ? FilterLink::And : FilterLink::Or;
            continue;
        }
        if (t == QLatin1String(")"))
            break;
        if (t == QLatin1String("(")) {
            const Filter inner = filterOfTerms(terms, at);
            linked ? f.group(link, inner) : f.group(inner);
        } else {
            const FilterCondition c { t, FilterOp::Equal, FilterValue::number(1), t + u'!' };
            linked ? f.add(link, c) : f.add(c);
        }
        linked = false;
    }
    return f;
}

Filter filterOfTerms(const QStringList& terms)
{
    qsizetype at = 0;
    return filterOfTerms(terms, at);
}

QStringList notationOf(const Filter& f)
{
    static const char* const links[] = { "And", "Or", "(", ")" };
    QStringList terms;
    for (const Filter::Term& t : f.terms())
        terms << (t.link ? QString::fromLatin1(links[int(*t.link)]) : t.condition.field);
    return terms;
}

// Every group of the filter is closed and holds a condition, and a link joins two terms: none
// follows an Open or another link, none stands before a Close or at the end.
::testing::AssertionResult isBalanced(const Filter& f)
{
    // Each term as one letter: c a condition, j a link that joins, ( and ) the brackets.
    std::string kinds;
    for (const Filter::Term& t : f.terms())
        kinds += !t.link ? 'c' : t.link == FilterLink::Open ? '(' : t.link == FilterLink::Close ? ')' : 'j';
    int depth = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        depth += kinds[i] == '(' ? 1 : kinds[i] == ')' ? -1 : 0;
        if (depth < 0)
            return ::testing::AssertionFailure() << "a Close without its Open in " << kinds;
        const char next = i + 1 < kinds.size() ? kinds[i + 1] : '.';
        if ((kinds[i] == '(' || kinds[i] == 'j') && (next == 'j' || next == ')' || next == '.'))
            return ::testing::AssertionFailure() << "nothing follows the link at " << i << " of " << kinds;
    }
    if (depth != 0)
        return ::testing::AssertionFailure() << depth << " groups left open in " << kinds;
    return ::testing::AssertionSuccess();
}

} // namespace

// The filter's text: the display text of each condition that has one, in order; the lists of
// members left out where a report names its member in its group titles; UI text 1999 for no filter.
TEST(TypedFilter, ItsTextTellsTheConditionsThatHaveOne)
{
    Filter f;
    f.add({ "MemberID", FilterOp::In, FilterValue::numbers({ 1, 2 }), "Dan, Ruth" })
        .add(FilterLink::And, { "PayDate", FilterOp::GreaterOrEqual, day(2024, 1, 1), "from" })
        .add(FilterLink::And, { "PayDate", FilterOp::Less, day(2025, 1, 1), "to" })
        .add(FilterLink::And, { "BankID", FilterOp::Equal, num(2), "" });
    EXPECT_EQ(DescribeFilter(f, QStringLiteral(", "), false), QStringLiteral("Dan, Ruth, from, to"));
    EXPECT_EQ(DescribeFilter(f, QStringLiteral("|"), true), QStringLiteral("from|to"));
    EXPECT_EQ(DescribeFilter(Filter(), QStringLiteral(", "), false), mdlParashot::GetResString(1999));
}

// A condition is found by its field and what it tests: the bounds of a period, and a portion named
// apart from the test that a row carries one.
TEST(TypedFilter, ConditionsAreFoundByFieldAndWhatTheyTest)
{
    Filter f;
    f.add(FilterLink::And, { "ParashaID", FilterOp::IsNotNull, {}, "" })
        .add(FilterLink::And, { "ParashaID", FilterOp::Equal, num(3), "Bereshit" })
        .add(FilterLink::And, { "MovementDate", FilterOp::GreaterOrEqual, day(2024, 1, 1), "" })
        .add(FilterLink::And, { "MovementDate", FilterOp::Less, day(2025, 1, 1), "" });
    EXPECT_EQ(f.find("ParashaID")->op, FilterOp::IsNotNull) << "the first on the field";
    EXPECT_EQ(f.find("ParashaID", [](const FilterCondition& c) { return c.op != FilterOp::IsNotNull; })->value, num(3));
    EXPECT_EQ(f.find("Missing"), nullptr);
    EXPECT_EQ(f.find("MovementDate", isLowerBound)->value, day(2024, 1, 1));
    EXPECT_EQ(f.find("MovementDate", isUpperBound)->value, day(2025, 1, 1));
}

// Conditions leave a filter with the link that joined each to the rest and the brackets that held
// nothing else, so that what stays reads as a whole condition.
TEST(TypedFilter, RemovedConditionsTakeTheirLinksAndEmptiedBrackets)
{
    const struct
    {
        const char* name;
        QStringList terms;
        QStringList removed; // fields
        QStringList left;
    } cases[] = {
        { "the ledger's period and its choice of types",
            { "And", "MemberID", "And", "(", "TransactionID", "Or", "(", "TransactionID", "And", "HasReceipt", ")", ")",
                "And", "MovementDate", "And", "MovementDate" },
            { "TransactionID", "HasReceipt", "MovementDate" }, { "And", "MemberID" } },
        { "the first condition of a group", { "(", "A", "Or", "B", ")" }, { "A" }, { "(", "B", ")" } },
        { "the first condition of the filter", { "A", "And", "B" }, { "A" }, { "B" } },
        { "the minyanim of the candidates", { "And", "ParashaID", "And", "MinyanIndex", "And", "AliyaYear" },
            { "MinyanIndex" }, { "And", "ParashaID", "And", "AliyaYear" } },
        { "a civil year by either date",
            { "And", "(", "(", "TransactionDate", ")", "Or", "(", "PayDate", ")", ")", "And", "BankID" },
            { "TransactionDate", "PayDate" }, { "And", "BankID" } },
        { "nothing that passes", { "And", "A" }, { "B" }, { "And", "A" } },
        { "an emptied group between conditions, and the group around it",
            { "A", "Or", "(", "B", "And", "(", "C", "Or", "D", ")", ")", "And", "E" }, { "B", "C", "D" },
            { "A", "And", "E" } },
        { "an emptied group that opens the filter", { "(", "A", "Or", "B", ")", "And", "C" }, { "A", "B" }, { "C" } },
        { "an emptied group that opens a group", { "And", "(", "(", "A", "Or", "B", ")", "And", "C", ")" },
            { "A", "B" }, { "And", "(", "C", ")" } },
        { "every condition", { "(", "A", ")", "Or", "(", "(", "B", ")", "And", "C", ")" }, { "A", "B", "C" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Filter f = filterOfTerms(c.terms);
        ASSERT_TRUE(isBalanced(f));
        f.removeConditions([&](const FilterCondition& condition) { return c.removed.contains(condition.field); });
        EXPECT_EQ(notationOf(f), c.left);
        EXPECT_TRUE(isBalanced(f));
    }
}

// A filter is built of conditions and whole groups: a group is written in brackets, joined to what
// precedes it by its link (none inside its brackets, where it has nothing to join), and an empty
// group writes nothing, not even its link; without a link, a later condition or group is joined
// with And.
TEST(TypedFilter, GroupsAreBalancedByConstruction)
{
    const struct
    {
        const char* name;
        QStringList terms;
        QString sql;
        QStringList built;
    } cases[] = {
        { "nested groups", { "A", "And", "(", "B", "Or", "(", "C", "And", "D", ")", ")" },
            "A=? And  ( B=? Or  ( C=? And D=? )  ) ", { "A", "And", "(", "B", "Or", "(", "C", "And", "D", ")", ")" } },
        { "a group that opens a group", { "And", "(", "(", "A", "Or", "B", ")", "And", "C", ")" },
            " (  ( A=? Or B=? )  And C=? ) ", { "And", "(", "(", "A", "Or", "B", ")", "And", "C", ")" } },
        { "a group as the first term", { "(", "A", "Or", "B", ")", "And", "C" }, " ( A=? Or B=? )  And C=?",
            { "(", "A", "Or", "B", ")", "And", "C" } },
        { "a group whose terms begin with a link", { "A", "And", "(", "Or", "B", "Or", "C", ")" },
            "A=? And  ( B=? Or C=? ) ", { "A", "And", "(", "B", "Or", "C", ")" } },
        { "an empty group", { "A", "And", "(", ")", "Or", "B" }, "A=? Or B=?", { "A", "Or", "B" } },
        { "a group of empty groups", { "A", "Or", "(", "(", ")", "And", "(", ")", ")" }, "A=?", { "A" } },
        { "nothing but an empty group", { "(", ")" }, "", {} },
        { "no link", { "A", "B", "(", "C", ")" }, "A=? And B=? And  ( C=? ) ",
            { "A", "And", "B", "And", "(", "C", ")" } },
        { "the filter's first link", { "Or", "A", "And", "B" }, "A=? And B=?", { "Or", "A", "And", "B" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Filter f = filterOfTerms(c.terms);
        const SqlCondition condition = sqlCondition(f);
        EXPECT_EQ(condition.sql, c.sql);
        EXPECT_EQ(paramsOf(condition), QStringList(c.sql.count(u'?'), QStringLiteral("1")).join(QStringLiteral(", ")))
            << "each condition binds its 1";
        EXPECT_EQ(notationOf(f), c.built);
        EXPECT_TRUE(isBalanced(f));
    }

    // A filter grouped into itself is its terms before, in brackets.
    Filter twice = filterOfTerms({ "A", "Or", "B" });
    twice.group(FilterLink::And, twice);
    EXPECT_EQ(bound(sqlCondition(twice)), "A=? Or B=? And  ( A=? Or B=? )  | 1, 1, 1, 1");

    // A bracket is no link: a condition or a group joined by one is refused and the filter is kept.
    Filter kept = filterOfTerms({ "A" });
    const FilterCondition b { "B", FilterOp::Equal, num(1), QString() };
    EXPECT_THROW(kept.add(FilterLink::Open, b), std::invalid_argument);
    EXPECT_THROW(kept.add(FilterLink::Close, b), std::invalid_argument);
    EXPECT_THROW(kept.group(FilterLink::Open, filterOfTerms({ "B" })), std::invalid_argument);
    EXPECT_THROW(kept.group(FilterLink::Close, Filter()), std::invalid_argument);
    EXPECT_EQ(notationOf(kept), QStringList { "A" });
}

// A condition added without a link to a filter that holds one already is joined with And, where
// the two used to stand side by side in the SQL condition.
TEST(TypedFilter, AConditionAddedWithoutALinkIsJoinedWithAnd)
{
    Filter f;
    f.add({ "AliyaYear", FilterOp::Equal, num(5785), "5785" }).add({ "ParashaID", FilterOp::Equal, num(3), "Noach" });
    EXPECT_EQ(bound(sqlCondition(f)), QStringLiteral("AliyaYear=? And ParashaID=? | 5785, 3"));
    EXPECT_EQ(DescribeFilter(f, QStringLiteral(", "), false), QStringLiteral("5785, Noach"));
}
