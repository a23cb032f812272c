#include "datafixture.h"

#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"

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
    std::optional<FilterLink> link;
    for (const Entry& e : entries) {
        if (e.link) {
            link = e.link;
            continue;
        }
        const FilterCondition c { e.field, e.op, e.value, QString() };
        link ? f.add(*link, c) : f.add(c);
        link.reset();
    }
    return f;
}

QString where(std::initializer_list<Entry> entries, const std::function<bool(const FilterCondition&)>& skip = {})
{
    return sqlCondition(filterOf(entries), skip);
}

} // namespace

TEST(FilterBuilder, ConnectorsAndPlainConditions)
{
    EXPECT_EQ(sqlCondition(Filter()), QString());
    EXPECT_EQ(where({ { "MemberID", FilterOp::Equal, num(5) }, kAnd, { "Family", FilterOp::Equal, text("Cohen") } }),
        QStringLiteral("MemberID=5 And Family='Cohen'"));
    EXPECT_EQ(where({ kAnd, { "MemberID", FilterOp::Equal, num(5) } }), QStringLiteral("MemberID=5"));
    EXPECT_EQ(sqlCondition(Filter().group(
                  filterOf({ { "A", FilterOp::Greater, num(1) }, kOr, { "B", FilterOp::Less, num(2) } }))),
        QStringLiteral(" ( A>1 Or B<2 ) "));
    EXPECT_EQ(where({ { "PayDate", FilterOp::IsNull, {} } }), QStringLiteral(" IsNull(PayDate)"));
    EXPECT_EQ(where({ { "PayDate", FilterOp::IsNotNull, {} } }), QStringLiteral("Not IsNull(PayDate)"));
    EXPECT_EQ(where({ { "text60_1", FilterOp::FlagSetAt, num(3) } }), QStringLiteral("MID(text60_1,3,1) Like '1'"));
    EXPECT_EQ(where({ { "Comment", FilterOp::Equal, text("abc") } }), QStringLiteral("Comment='abc'"));
    EXPECT_EQ(where({ { "Comment", FilterOp::Equal, text("say \"hi\"") } }), QStringLiteral("Comment='say \"hi\"'"));
    EXPECT_EQ(where({ { "FatherID", FilterOp::In, FilterValue::numbers({ 3, 4, 9 }) } }),
        QStringLiteral("FatherID IN (3, 4, 9)"));
    EXPECT_EQ(where({ { "YearID", FilterOp::Equal, FilterValue::sameField() } }), QStringLiteral("YearID=YearID"));
    EXPECT_EQ(where({ { "TransactionDate", FilterOp::GreaterOrEqual, num(1) }, kAnd,
                  { "TransactionDate", FilterOp::Less, num(2) } }),
        QStringLiteral("TransactionDate>=1 And TransactionDate<2"))
        << "two conditions on one field";

    EXPECT_EQ(where({ { "AutoReceiptID", FilterOp::GreaterOrEqual, text("000000001") }, kAnd,
                        { "IsDeleted", FilterOp::Equal, FilterValue::flag(false) } },
                  [](const FilterCondition& c) { return c.field == QLatin1String("AutoReceiptID"); }),
        QStringLiteral(" 1=1  And IsDeleted=0"));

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

TEST(FilterBuilder, DatesAreWrittenInsideDateValue)
{
    EXPECT_EQ(where({ { "PayDate", FilterOp::GreaterOrEqual, day(2010, 2, 1) } }),
        QStringLiteral("PayDate>= DateValue('") + db::shortDateText(QDateTime(QDate(2010, 2, 1), QTime(0, 0)))
            + QStringLiteral("') "));
}

// Runs under every locale the build registers (Hebrew, English, German, French): a number typed in
// the locale's form is read as that number, and a number condition stays a number.
TEST(FilterBuilder, NumbersAreReadUnderTheSystemLocale)
{
    EXPECT_EQ(numberOf(QStringLiteral(" 1e3 ")), 1000);
    EXPECT_EQ(numberOf(QLocale::system().toString(2.5)), 2.5) << QLocale::system().name().toStdString();
    EXPECT_THROW(numberOf(QStringLiteral("1) OR 1=1")), VbError);
    EXPECT_EQ(where({ { "Amount", FilterOp::Greater, num(1000) } }), QStringLiteral("Amount>1000"));
    EXPECT_EQ(numberLiteral(1000), QStringLiteral("1000"));
    EXPECT_EQ(numberLiteral(-2), QStringLiteral("-2"));
    EXPECT_EQ(numberLiteral(1.5), QStringLiteral("1.5"));
}

TEST(FilterBuilder, ValuesNeverChangeTheStatement)
{
    // Texts are quoted with their quotes doubled; a number compared with a text column is its text.
    EXPECT_EQ(where({ { "Family", FilterOp::Equal, text("O'Brien") } }), QStringLiteral("Family='O''Brien'"));
    EXPECT_EQ(where({ { "AutoReceiptID", FilterOp::Equal, text("000000123") } }),
        QStringLiteral("AutoReceiptID='000000123'"));
    EXPECT_EQ(where({ { "ID", FilterOp::Equal, text("012345678") } }), QStringLiteral("ID='012345678'"));
    EXPECT_EQ(where({ { "Family", FilterOp::Equal, num(12) } }), QStringLiteral("Family='12'"));
    // A list's texts stay texts, each quoted, whatever they hold.
    EXPECT_EQ(where({ { "MemberName", FilterOp::In, FilterValue::list({ QStringLiteral("1) OR 1=1"), 2.0 }) } }),
        QStringLiteral("MemberName IN ('1) OR 1=1', '2')"));
    EXPECT_EQ(where({ { "MemberID", FilterOp::NotIn, FilterValue::numbers({ 1, -2 }) } }),
        QStringLiteral("MemberID NOT IN (1, -2)"));
    EXPECT_EQ(where({ { "MinyanIndex", FilterOp::In, FilterValue::numbers({ 0, 2 }) } }),
        QStringLiteral("MinyanIndex IN (0, 2)"));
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
        return GetLongFromSql(
            *gdbMain, QStringLiteral("Select Count(*) from ") + table + QStringLiteral(" where ") + where(entries));
    };
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("O'Brien") } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("כהן ז\"ל") } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("x' OR '1'='1") } }), 0);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", FilterOp::Equal, text("x\" OR \"1\"=\"1") } }), 0);
    EXPECT_EQ(count(QStringLiteral("Accountancy"), { { "AutoReceiptID", FilterOp::Equal, text("000000123") } }), 1);
    EXPECT_EQ(GetLongFromSql(*gdbMain,
                  QStringLiteral("Select AccountancyID from Accountancy where ")
                      + where({ { "AutoReceiptID", FilterOp::Equal, text("000000123") } })),
        a);
    EXPECT_EQ(count(QStringLiteral("Accountancy"),
                  { { "PayDate", FilterOp::GreaterOrEqual, day(2010, 2, 1) }, kAnd,
                      { "PayDate", FilterOp::Less, day(2010, 2, 2) } }),
        1)
        << "the day's range holds the day and not the evening before";
}

TEST_F(FilterQueryTest, TextListsOfTextColumnsAndTheAddressesThatHoldNothing)
{
    const FilterValue none = FilterValue::list({ QString(), QStringLiteral("  -  ") });
    EXPECT_EQ(where({ { "Email", FilterOp::NotIn, none } }), QStringLiteral("Email NOT IN ('', '  -  ')"));
    EXPECT_EQ(where({ { "Email", FilterOp::In, FilterValue::list({ QStringLiteral("it's") }) } }),
        QStringLiteral("Email IN ('it''s')"));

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
        db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select Family from Members where ")
            + where({ { "Email", op, none } }) + QStringLiteral(" order by Family"));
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
            "A=1 And  ( B=1 Or  ( C=1 And D=1 )  ) ", { "A", "And", "(", "B", "Or", "(", "C", "And", "D", ")", ")" } },
        { "a group that opens a group", { "And", "(", "(", "A", "Or", "B", ")", "And", "C", ")" },
            " (  ( A=1 Or B=1 )  And C=1 ) ", { "And", "(", "(", "A", "Or", "B", ")", "And", "C", ")" } },
        { "a group as the first term", { "(", "A", "Or", "B", ")", "And", "C" }, " ( A=1 Or B=1 )  And C=1",
            { "(", "A", "Or", "B", ")", "And", "C" } },
        { "a group whose terms begin with a link", { "A", "And", "(", "Or", "B", "Or", "C", ")" },
            "A=1 And  ( B=1 Or C=1 ) ", { "A", "And", "(", "B", "Or", "C", ")" } },
        { "an empty group", { "A", "And", "(", ")", "Or", "B" }, "A=1 Or B=1", { "A", "Or", "B" } },
        { "a group of empty groups", { "A", "Or", "(", "(", ")", "And", "(", ")", ")" }, "A=1", { "A" } },
        { "nothing but an empty group", { "(", ")" }, "", {} },
        { "no link", { "A", "B", "(", "C", ")" }, "A=1 And B=1 And  ( C=1 ) ",
            { "A", "And", "B", "And", "(", "C", ")" } },
        { "the filter's first link", { "Or", "A", "And", "B" }, "A=1 And B=1", { "Or", "A", "And", "B" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Filter f = filterOfTerms(c.terms);
        EXPECT_EQ(sqlCondition(f), c.sql);
        EXPECT_EQ(notationOf(f), c.built);
        EXPECT_TRUE(isBalanced(f));
    }

    // A filter grouped into itself is its terms before, in brackets.
    Filter twice = filterOfTerms({ "A", "Or", "B" });
    twice.group(FilterLink::And, twice);
    EXPECT_EQ(sqlCondition(twice), "A=1 Or B=1 And  ( A=1 Or B=1 ) ");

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
    EXPECT_EQ(sqlCondition(f), QStringLiteral("AliyaYear=5785 And ParashaID=3"));
    EXPECT_EQ(DescribeFilter(f, QStringLiteral(", "), false), QStringLiteral("5785, Noach"));
}
