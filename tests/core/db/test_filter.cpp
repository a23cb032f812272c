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
