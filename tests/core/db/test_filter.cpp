#include "datafixture.h"

#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"

using namespace mdlDB;

namespace {

// A term of a filter as a test writes it: a condition on a field, or one of the links below.
struct Entry
{
    QString field;
    QString op;
    QString value;
    FilterValueKind kind = FilterValueKind::Plain;
    std::optional<FilterLink> link = std::nullopt;
};
const Entry kAnd { {}, {}, {}, FilterValueKind::Plain, FilterLink::And };
const Entry kOr { {}, {}, {}, FilterValueKind::Plain, FilterLink::Or };
const Entry kOpen { {}, {}, {}, FilterValueKind::Plain, FilterLink::Open };
const Entry kClose { {}, {}, {}, FilterValueKind::Plain, FilterLink::Close };

Filter filterOf(std::initializer_list<Entry> entries)
{
    Filter f;
    for (const Entry& e : entries)
        if (e.link)
            f.add(*e.link);
        else
            f.add({ e.field, e.op, e.value, QString(), e.kind });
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
    EXPECT_EQ(where({ { "MemberID", "=", "5", FilterValueKind::Plain }, kAnd,
                  { "Family", "=", "Cohen", FilterValueKind::Plain } }),
        QStringLiteral("MemberID=5 And Family='Cohen'"));
    EXPECT_EQ(where({ kAnd, { "MemberID", "=", "5", FilterValueKind::Plain } }), QStringLiteral("MemberID=5"));
    EXPECT_EQ(where({ kOpen, { "A", ">", "1", FilterValueKind::Plain }, kOr, { "B", "<", "2", FilterValueKind::Plain },
                  kClose }),
        QStringLiteral(" ( A>1 Or B<2 ) "));
    EXPECT_EQ(where({ { "PayDate", "=", "", FilterValueKind::NullTest } }), QStringLiteral(" IsNull(PayDate)"));
    EXPECT_EQ(where({ { "PayDate", "<>", "", FilterValueKind::NullTest } }), QStringLiteral("Not IsNull(PayDate)"));
    EXPECT_EQ(where({ { "EmailList3", " ", "MID(text60_1,3,1) Like '1'", FilterValueKind::Raw } }),
        QStringLiteral("MID(text60_1,3,1) Like '1'"));
    EXPECT_EQ(where({ { "Comment", "=", "abc", FilterValueKind::Quoted } }), QStringLiteral("Comment=\"abc\""));
    EXPECT_EQ(where({ { "Comment", "=", "say \"hi\"", FilterValueKind::Quoted } }),
        QStringLiteral("Comment=\"say \"\"hi\"\"\""));
    EXPECT_EQ(
        where({ { "FatherID", " IN ", "(3,4,9)", FilterValueKind::IdList } }), QStringLiteral("FatherID IN (3,4,9)"));
    EXPECT_EQ(where({ { "YearID", "=", "YearID", FilterValueKind::Self } }), QStringLiteral("YearID=YearID"));
    EXPECT_EQ(where({ { "TransactionDate", ">=", "1", FilterValueKind::Plain }, kAnd,
                  { "TransactionDate", "<", "2", FilterValueKind::Plain } }),
        QStringLiteral("TransactionDate>=1 And TransactionDate<2"))
        << "two conditions on one field";

    EXPECT_EQ(where({ { "AutoReceiptID", ">=", "000000001", FilterValueKind::Quoted }, kAnd,
                        { "IsDeleted", "=", "0", FilterValueKind::Flag } },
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
    const QString text = vb::CStr(QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    EXPECT_EQ(where({ { "PayDate", ">=", text, FilterValueKind::Date } }),
        QStringLiteral("PayDate>= DateValue('") + db::shortDateText(QDateTime(QDate(2010, 2, 1), QTime(0, 0)))
            + QStringLiteral("') "));
}

// Runs under every locale the build registers (Hebrew, English, German, French): a date condition
// typed in the locale's short date is a date, never the number its digits and separators make.
TEST(FilterBuilder, DateConditionsAreDatesUnderTheSystemLocale)
{
    const QDateTime newYear(QDate(2023, 1, 1), QTime(0, 0));
    const QString expected
        = QStringLiteral("PayDate>= DateValue('") + db::shortDateText(newYear) + QStringLiteral("') ");
    QStringList typed { vb::CStr(newYear), QLocale::system().toString(newYear.date(), QLocale::ShortFormat) };
    if (QLocale::system().language() == QLocale::German)
        typed << QStringLiteral("01.01.2023");
    for (const QString& text : typed)
        EXPECT_EQ(where({ { "PayDate", ">=", text, FilterValueKind::Date } }), expected)
            << text.toStdString() << " under " << QLocale::system().name().toStdString();
    // A number condition stays a number.
    EXPECT_EQ(where({ { "Amount", ">", "1000", FilterValueKind::Plain } }), QStringLiteral("Amount>1000"));
}

TEST(FilterBuilder, ValuesNeverChangeTheStatement)
{
    // Numbers in any form the locale allows are written as plain numbers.
    EXPECT_EQ(where({ { "Amount", ">", " 1e3 ", FilterValueKind::Plain } }), QStringLiteral("Amount>1000"));
    // Texts are quoted with their quotes doubled; a digits-only text column value stays text.
    EXPECT_EQ(where({ { "Family", "=", "O'Brien", FilterValueKind::Plain } }), QStringLiteral("Family='O''Brien'"));
    EXPECT_EQ(where({ { "AutoReceiptID", "=", "000000123", FilterValueKind::Plain } }),
        QStringLiteral("AutoReceiptID='000000123'"));
    EXPECT_EQ(where({ { "ID", "=", "012345678", FilterValueKind::Plain } }), QStringLiteral("ID='012345678'"));
    // IN lists take whole numbers only.
    for (const char* bad : { "(1) OR 1=1", "(1,2); DELETE FROM Members", "1,2", "('a','b')", "(1.5)" })
        EXPECT_THROW(where({ { "MemberID", " IN ", bad, FilterValueKind::IdList } }), VbError) << bad;
    EXPECT_EQ(where({ { "MemberID", " NOT IN ", " ( 1 , -2 ) ", FilterValueKind::IdList } }),
        QStringLiteral("MemberID NOT IN ( 1 , -2 )"));
    EXPECT_EQ(
        where({ { "MinyanIndex", "IN", "(0, 2)", FilterValueKind::IdList } }), QStringLiteral("MinyanIndex IN (0, 2)"));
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
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "O'Brien", FilterValueKind::Plain } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "כהן ז\"ל", FilterValueKind::Plain } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "כהן ז\"ל", FilterValueKind::Quoted } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "x' OR '1'='1", FilterValueKind::Plain } }), 0);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "x\" OR \"1\"=\"1", FilterValueKind::Quoted } }), 0);
    EXPECT_EQ(
        count(QStringLiteral("Accountancy"), { { "AutoReceiptID", "=", "000000123", FilterValueKind::Plain } }), 1);
    EXPECT_EQ(GetLongFromSql(*gdbMain,
                  QStringLiteral("Select AccountancyID from Accountancy where ")
                      + where({ { "AutoReceiptID", "=", "000000123", FilterValueKind::Plain } })),
        a);
    const QString day = vb::CStr(QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    const QString next = vb::CStr(QDateTime(QDate(2010, 2, 2), QTime(0, 0)));
    EXPECT_EQ(
        count(QStringLiteral("Accountancy"),
            { { "PayDate", ">=", day, FilterValueKind::Date }, kAnd, { "PayDate", "<", next, FilterValueKind::Date } }),
        1)
        << "the day's range holds the day and not the evening before";
}

TEST_F(FilterQueryTest, TextListsOfTextColumnsAndTheAddressesThatHoldNothing)
{
    const QString none = QStringLiteral("('', '  -  ')");
    EXPECT_EQ(where({ { "Email", " NOT IN ", none, FilterValueKind::IdList } }),
        QStringLiteral("Email NOT IN ('', '  -  ')"));
    EXPECT_EQ(
        where({ { "Email", " IN ", "('it''s')", FilterValueKind::IdList } }), QStringLiteral("Email IN ('it''s')"));
    for (const char* bad : { "('a') OR 1=1", "('a'); DELETE FROM Members", "('a' OR 'b')", "('a'')" })
        EXPECT_THROW(where({ { "Email", " IN ", bad, FilterValueKind::IdList } }), VbError) << bad;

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
    auto families = [](const QString& op) {
        QStringList out;
        db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select Family from Members where ")
            + where({ { "Email", op, QStringLiteral("('', '  -  ')"), FilterValueKind::IdList } })
            + QStringLiteral(" order by Family"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    EXPECT_EQ(families(QStringLiteral(" IN ")), (QStringList { "Dash", "Empty", "Null" }));
    EXPECT_EQ(families(QStringLiteral(" NOT IN ")), (QStringList { "Address" }));
}

namespace {

// A filter in a short notation: "And", "Or", "(" and ")" are links, any other word a condition on
// that field; and the notation of a filter, to compare.
Filter filterOfTerms(const QStringList& terms)
{
    Filter f;
    for (const QString& t : terms) {
        if (t == QLatin1String("And"))
            f.add(FilterLink::And);
        else if (t == QLatin1String("Or"))
            f.add(FilterLink::Or);
        else if (t == QLatin1String("("))
            f.add(FilterLink::Open);
        else if (t == QLatin1String(")"))
            f.add(FilterLink::Close);
        else
            f.add({ t, "=", QString::number(f.terms().size()), t + u'!', FilterValueKind::Plain });
    }
    return f;
}

QStringList notationOf(const Filter& f)
{
    static const char* const links[] = { "And", "Or", "(", ")" };
    QStringList terms;
    for (const Filter::Term& t : f.terms())
        terms << (t.link ? QString::fromLatin1(links[int(*t.link)]) : t.condition.field);
    return terms;
}

} // namespace

// The filter's text: the display text of each condition that has one, in order; the lists of
// members left out where a report names its member in its group titles; UI text 1999 for no filter.
TEST(TypedFilter, ItsTextTellsTheConditionsThatHaveOne)
{
    Filter f;
    f.add({ "MemberID", " IN ", "(1, 2)", "Dan, Ruth", FilterValueKind::IdList })
        .add(FilterLink::And, { "PayDate", ">=", "2024-01-01", "from", FilterValueKind::Date })
        .add(FilterLink::And, { "PayDate", "<", "2025-01-01", "to", FilterValueKind::Date })
        .add(FilterLink::And, { "BankID", "=", "2", "", FilterValueKind::Plain });
    EXPECT_EQ(DescribeFilter(f, QStringLiteral(", "), false), QStringLiteral("Dan, Ruth, from, to"));
    EXPECT_EQ(DescribeFilter(f, QStringLiteral("|"), true), QStringLiteral("from|to"));
    EXPECT_EQ(DescribeFilter(Filter(), QStringLiteral(", "), false), mdlParashot::GetResString(1999));
}

// A condition is found by its field and what it tests: the bounds of a period, and a portion named
// apart from the test that a row carries one.
TEST(TypedFilter, ConditionsAreFoundByFieldAndWhatTheyTest)
{
    Filter f;
    f.add(FilterLink::And, { "ParashaID", "<>", "Null", "", FilterValueKind::NullTest })
        .add(FilterLink::And, { "ParashaID", "=", "3", "Bereshit", FilterValueKind::Plain })
        .add(FilterLink::And, { "MovementDate", ">=", "2024-01-01", "", FilterValueKind::Date })
        .add(FilterLink::And, { "MovementDate", "<", "2025-01-01", "", FilterValueKind::Date });
    EXPECT_EQ(f.find("ParashaID")->kind, FilterValueKind::NullTest) << "the first on the field";
    EXPECT_EQ(
        f.find("ParashaID", [](const FilterCondition& c) { return c.kind != FilterValueKind::NullTest; })->value, "3");
    EXPECT_EQ(f.find("Missing"), nullptr);
    EXPECT_EQ(f.find("MovementDate", isLowerBound)->value, "2024-01-01");
    EXPECT_EQ(f.find("MovementDate", isUpperBound)->value, "2025-01-01");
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Filter f = filterOfTerms(c.terms);
        f.removeConditions([&](const FilterCondition& condition) { return c.removed.contains(condition.field); });
        EXPECT_EQ(notationOf(f), c.left);
    }
}
