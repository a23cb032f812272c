#include "datafixture.h"

#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"

using namespace mdlDB;

namespace {

struct Entry
{
    QString key;
    QString op;
    QString value;
    FilterValueKind kind;
};

Dictionary filterOf(std::initializer_list<Entry> entries)
{
    Dictionary d;
    for (const Entry& e : entries)
        d.Add(e.key,
            e.key.contains(QLatin1String("___")) ? NewFilterItem() : NewFilterItem(e.op, e.value, QString(), e.kind));
    return d;
}

QString where(std::initializer_list<Entry> entries, const Dictionary* skip = nullptr)
{
    const Dictionary d = filterOf(entries);
    return ComposeSqlWhereClauseFromDictionary(&d, skip, QString());
}

// The kind is kept in the item as its code, the number that saved filters hold.
TEST(FilterItems, AValueKindIsWrittenAsItsCodeAndReadBack)
{
    const std::pair<FilterValueKind, const char*> cases[]
        = { { FilterValueKind::Date, "1" }, { FilterValueKind::Plain, "4" }, { FilterValueKind::Flag, "6" },
              { FilterValueKind::NullTest, "7" }, { FilterValueKind::IdList, "8" }, { FilterValueKind::Self, "9" },
              { FilterValueKind::Quoted, "10" }, { FilterValueKind::Raw, "12" } };
    for (const auto& [kind, code] : cases) {
        const QStringList item = NewFilterItem("=", "1", "x", kind);
        EXPECT_EQ(item.value(4), QLatin1String(code));
        EXPECT_EQ(filterValueKind(item), kind) << code;
    }
    EXPECT_EQ(NewFilterItem().value(4), QString()) << "a connector holds no kind";
    EXPECT_EQ(filterValueKind(NewFilterItem()), FilterValueKind::None);
    EXPECT_EQ(filterValueKind(QStringList { "=", "1", "", "", " 8 " }), FilterValueKind::IdList);
}

} // namespace

TEST(FilterBuilder, ConnectorsAndPlainConditions)
{
    EXPECT_EQ(ComposeSqlWhereClauseFromDictionary(nullptr, nullptr, QString()), QString());
    Dictionary empty;
    EXPECT_EQ(ComposeSqlWhereClauseFromDictionary(&empty, nullptr, QString()), QString());
    EXPECT_EQ(where({ { "MemberID", "=", "5", FilterValueKind::Plain }, { "___And1", "", "", FilterValueKind::None },
                  { "Family", "=", "Cohen", FilterValueKind::Plain } }),
        QStringLiteral("MemberID=5 And Family='Cohen'"));
    EXPECT_EQ(where({ { "___And1", "", "", FilterValueKind::None }, { "MemberID", "=", "5", FilterValueKind::Plain } }),
        QStringLiteral("MemberID=5"));
    EXPECT_EQ(
        where({ { "___BeginFilterBracket1", "", "", FilterValueKind::None }, { "A", ">", "1", FilterValueKind::Plain },
            { "___Or2", "", "", FilterValueKind::None }, { "B", "<", "2", FilterValueKind::Plain },
            { "___EndFilterBracket1", "", "", FilterValueKind::None } }),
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
    EXPECT_EQ(where({ { "TransactionDate ", "<", "1", FilterValueKind::Plain } }), QStringLiteral("TransactionDate <1"))
        << "key kept with blanks";

    Dictionary skip;
    skip.Add(QStringLiteral("AutoReceiptID "), QVariant());
    EXPECT_EQ(
        where({ { "AutoReceiptID ", ">=", "000000001", FilterValueKind::Quoted },
                  { "___And1", "", "", FilterValueKind::None }, { "IsDeleted", "=", "0", FilterValueKind::Flag } },
            &skip),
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
    EXPECT_THROW(where({ { "MemberID", "=", "5", FilterValueKind::None } }), VbError) << "a condition without its kind";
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
    EXPECT_EQ(count(QStringLiteral("Accountancy"),
                  { { "PayDate", ">=", day, FilterValueKind::Date }, { "___And1", "", "", FilterValueKind::None },
                      { "PayDate ", "<", next, FilterValueKind::Date } }),
        1)
        << "the day's range holds the day and not the evening before";
}

TEST_F(FilterQueryTest, TextListsOfTextColumnsAndTheAddressesThatHoldNothing)
{
    const QString none = QStringLiteral("('', '  -  ')");
    EXPECT_EQ(where({ { "Email ", " NOT IN ", none, FilterValueKind::IdList } }),
        QStringLiteral("Email  NOT IN ('', '  -  ')"));
    EXPECT_EQ(
        where({ { "Email ", " IN ", "('it''s')", FilterValueKind::IdList } }), QStringLiteral("Email  IN ('it''s')"));
    for (const char* bad : { "('a') OR 1=1", "('a'); DELETE FROM Members", "('a' OR 'b')", "('a'')" })
        EXPECT_THROW(where({ { "Email ", " IN ", bad, FilterValueKind::IdList } }), VbError) << bad;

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
            + where({ { "Email ", op, QStringLiteral("('', '  -  ')"), FilterValueKind::IdList } })
            + QStringLiteral(" order by Family"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    EXPECT_EQ(families(QStringLiteral(" IN ")), (QStringList { "Dash", "Empty", "Null" }));
    EXPECT_EQ(families(QStringLiteral(" NOT IN ")), (QStringList { "Address" }));
}

namespace {

// A stored filter of the given keys: each "___" key holds a link, each other key a condition on the
// key's field with a value of its own.
Dictionary storedOf(const QStringList& keys)
{
    Dictionary d;
    for (const QString& key : keys)
        d.Add(key,
            key.startsWith(QLatin1String("___"))
                ? NewFilterItem()
                : NewFilterItem("=", QString::number(d.Count()), key.trimmed() + u'!', FilterValueKind::Plain));
    return d;
}

QStringList keysOf(const Dictionary& d)
{
    QStringList keys;
    for (const QVariant& key : d.Keys())
        keys << key.toString();
    return keys;
}

} // namespace

// A filter read from its stored form (as the filter dialogs and the list windows keep it) is
// stored again exactly as it was: every key with its blanks, every item with its eight texts.
TEST(TypedFilter, AStoredFilterIsStoredAgainAsItWasRead)
{
    Dictionary ledger = storedOf({ "___And", "MemberID", "___AndTransactionID", "___BeginFilterBracketTransactionID",
        "TransactionID", "___OrDebtTypeOr", "___BeginFilterBracketTransactionID ", "TransactionID ",
        "___AndDebitTypeAnd", "HasReceipt", "___EndFilterBracketTransactionID ", "___EndFilterBracketTransactionID",
        "___And5", " MemberID" });
    ledger.setItem(" MemberID", NewFilterItem("<>", "Null", "", FilterValueKind::NullTest));
    Dictionary raw;
    raw.Add("___BeginFilterBracketEmaiList", NewFilterItem());
    raw.Add("EmailList3", NewFilterItem(" ", "MID(text60_1,3,1) Like '1'", "", FilterValueKind::Raw));
    raw.Add("___OrEmaiList4", NewFilterItem());
    raw.Add("EmailList4", NewFilterItem(" ", "MID(text60_1,4,1) Like '1'", "", FilterValueKind::Raw));
    raw.Add("___EndFilterBracketEmaiList", NewFilterItem());
    Dictionary noKind; // a condition without a kind is kept as it is; only the SQL refuses it
    noKind.Add("Family", NewFilterItem("=", "Cohen", "Cohen"));
    for (const Dictionary& stored : { ledger, raw, noKind, Dictionary() }) {
        SCOPED_TRACE(keysOf(stored).join(u'|').toStdString());
        const Filter filter = Filter::fromDictionary(stored);
        EXPECT_EQ(filter.toDictionary(), stored);
        EXPECT_EQ(int(filter.terms().size()), stored.Count());
    }

    // Each term is what its key marks: a link, or a condition on the field without its blanks.
    const Filter read = Filter::fromDictionary(ledger);
    const std::vector<Filter::Term>& t = read.terms();
    EXPECT_EQ(t[3].link, FilterLink::Open);
    EXPECT_EQ(t[5].link, FilterLink::Or);
    EXPECT_EQ(t[10].link, FilterLink::Close);
    EXPECT_EQ(
        t[7].condition, (FilterCondition { "TransactionID", "=", "7", "TransactionID!", FilterValueKind::Plain }));
    EXPECT_EQ(t[7].name, "TransactionID ");
    EXPECT_EQ(t[13].condition.field, "MemberID");
    EXPECT_THROW(where({ { "Family", "=", "Cohen", FilterValueKind::None } }), VbError);
}

// A filter built by the program names its terms only where it wants a key of its own: the others
// get keys when it is stored, a second condition on a field the field with a blank more.
TEST(TypedFilter, TermsWithoutKeysGetKeysOfTheirOwnWhenStored)
{
    Filter f;
    f.add(FilterLink::And, "___And")
        .add({ "PayDate", ">=", "2024-01-01", "from", FilterValueKind::Date })
        .add(FilterLink::And)
        .add({ "PayDate", "<", "2025-01-01", "to", FilterValueKind::Date })
        .add(FilterLink::Or)
        .add(FilterLink::Open)
        .add({ "BankID", "=", "2", "", FilterValueKind::Plain })
        .add(FilterLink::Close);
    const Dictionary stored = f.toDictionary();
    EXPECT_EQ(keysOf(stored),
        QStringList({ "___And", "PayDate", "___And1", "PayDate ", "___Or", "___BeginFilterBracket", "BankID",
            "___EndFilterBracket" }));
    EXPECT_EQ(stored.Item("PayDate ").toStringList(), NewFilterItem("<", "2025-01-01", "to", FilterValueKind::Date));
    // The same condition either way: the blanks of a stored key change nothing.
    EXPECT_EQ(sqlCondition(f).remove(u' '), sqlCondition(Filter::fromDictionary(stored)).remove(u' '));
    EXPECT_EQ(DescribeFilter(f, QStringLiteral(", "), false), QStringLiteral("from, to"));
}

// A condition is found by its field and what it tests, not by the blanks of its key: the bounds of
// a period, and a portion named apart from the test that a row carries one.
TEST(TypedFilter, ConditionsAreFoundByFieldAndWhatTheyTest)
{
    const Filter f = Filter::fromDictionary(storedOf(
        { "___And1", " ParashaID", "___And2", "ParashaID", "___And3", "MovementDate", "___And4", "MovementDate " }));
    Filter bounds = f;
    EXPECT_EQ(f.find("ParashaID")->display, "ParashaID!") << "the first on the field";
    EXPECT_EQ(f.find("ParashaID", [](const FilterCondition& c) { return c.value == "3"; })->value, "3");
    EXPECT_EQ(f.find("Missing"), nullptr);
    Dictionary period;
    period.Add("MovementDate", NewFilterItem(">=", "2024-01-01", "", FilterValueKind::Date));
    period.Add("___AndMovementDate ", NewFilterItem());
    period.Add("MovementDate ", NewFilterItem("<", "2025-01-01", "", FilterValueKind::Date));
    const Filter range = Filter::fromDictionary(period);
    EXPECT_EQ(range.find("MovementDate", isLowerBound)->value, "2024-01-01");
    EXPECT_EQ(range.find("MovementDate", isUpperBound)->value, "2025-01-01");
}

// Conditions leave a filter with the link that joined each to the rest and the brackets that held
// nothing else, so that what stays reads as a whole condition.
TEST(TypedFilter, RemovedConditionsTakeTheirLinksAndEmptiedBrackets)
{
    const struct
    {
        const char* name;
        QStringList keys;
        QStringList removed; // fields
        QStringList left;
    } cases[] = {
        { "the ledger's period and its choice of types",
            { "___And", "MemberID", "___AndTransactionID", "___BeginFilterBracketTransactionID", "TransactionID",
                "___OrDebtTypeOr", "___BeginFilterBracketTransactionID ", "TransactionID ", "___AndDebitTypeAnd",
                "HasReceipt", "___EndFilterBracketTransactionID ", "___EndFilterBracketTransactionID",
                "___AndMovementDate", "MovementDate", "___AndMovementDate ", "MovementDate " },
            { "TransactionID", "HasReceipt", "MovementDate" }, { "___And", "MemberID" } },
        { "the first condition of a group", { "___BeginFilterBracket1", "A", "___Or", "B", "___EndFilterBracket1" },
            { "A" }, { "___BeginFilterBracket1", "B", "___EndFilterBracket1" } },
        { "the first condition of the filter", { "A", "___And1", "B" }, { "A" }, { "B" } },
        { "the minyanim of the candidates",
            { "___And1", "ParashaID", "___AndMinyanIndex", "MinyanIndex", "___And4", "AliyaYear" }, { "MinyanIndex" },
            { "___And1", "ParashaID", "___And4", "AliyaYear" } },
        { "a civil year by either date",
            { "___And3", "___BeginFilterBracket", "___BeginFilterBracket1", "TransactionDate", "___EndFilterBracket1",
                "___Or", "___BeginFilterBracket2", "PayDate", "___EndFilterBracket2", "___EndFilterBracket", "___And9",
                "BankID" },
            { "TransactionDate", "PayDate" }, { "___And9", "BankID" } },
        { "nothing that passes", { "___And1", "A" }, { "B" }, { "___And1", "A" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Filter f = Filter::fromDictionary(storedOf(c.keys));
        f.removeConditions([&](const FilterCondition& condition) { return c.removed.contains(condition.field); });
        EXPECT_EQ(keysOf(f.toDictionary()), c.left);
    }
}
