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
    int kind;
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

} // namespace

TEST(FilterBuilder, ConnectorsAndPlainConditions)
{
    EXPECT_EQ(ComposeSqlWhereClauseFromDictionary(nullptr, nullptr, QString()), QString());
    Dictionary empty;
    EXPECT_EQ(ComposeSqlWhereClauseFromDictionary(&empty, nullptr, QString()), QString());
    EXPECT_EQ(where({ { "MemberID", "=", "5", 4 }, { "___And1", "", "", 0 }, { "Family", "=", "Cohen", 4 } }),
        QStringLiteral("MemberID=5 And Family='Cohen'"));
    EXPECT_EQ(where({ { "___And1", "", "", 0 }, { "MemberID", "=", "5", 4 } }), QStringLiteral("MemberID=5"));
    EXPECT_EQ(where({ { "___BeginFilterBracket1", "", "", 0 }, { "A", ">", "1", 4 }, { "___Or2", "", "", 0 },
                  { "B", "<", "2", 4 }, { "___EndFilterBracket1", "", "", 0 } }),
        QStringLiteral(" ( A>1 Or B<2 ) "));
    EXPECT_EQ(where({ { "PayDate", "=", "", 7 } }), QStringLiteral(" IsNull(PayDate)"));
    EXPECT_EQ(where({ { "PayDate", "<>", "", 7 } }), QStringLiteral("Not IsNull(PayDate)"));
    EXPECT_EQ(where({ { "EmailList3", " ", "MID(text60_1,3,1) Like '1'", 12 } }),
        QStringLiteral("MID(text60_1,3,1) Like '1'"));
    EXPECT_EQ(where({ { "Comment", "=", "abc", 10 } }), QStringLiteral("Comment=\"abc\""));
    EXPECT_EQ(where({ { "Comment", "=", "say \"hi\"", 10 } }), QStringLiteral("Comment=\"say \"\"hi\"\"\""));
    EXPECT_EQ(where({ { "FatherID", " IN ", "(3,4,9)", 8 } }), QStringLiteral("FatherID IN (3,4,9)"));
    EXPECT_EQ(where({ { "YearID", "=", "YearID", 9 } }), QStringLiteral("YearID=YearID"));
    EXPECT_EQ(where({ { "TransactionDate ", "<", "1", 4 } }), QStringLiteral("TransactionDate <1"))
        << "key kept with blanks";

    Dictionary skip;
    skip.Add(QStringLiteral("AutoReceiptID "), QVariant());
    EXPECT_EQ(
        where({ { "AutoReceiptID ", ">=", "000000001", 10 }, { "___And1", "", "", 0 }, { "IsDeleted", "=", "0", 6 } },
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
    EXPECT_EQ(where({ { "PayDate", ">=", text, 1 } }),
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
        EXPECT_EQ(where({ { "PayDate", ">=", text, fvkDate } }), expected)
            << text.toStdString() << " under " << QLocale::system().name().toStdString();
    // A number condition stays a number.
    EXPECT_EQ(where({ { "Amount", ">", "1000", fvkPlain } }), QStringLiteral("Amount>1000"));
}

TEST(FilterBuilder, ValuesNeverChangeTheStatement)
{
    // Numbers in any form the locale allows are written as plain numbers.
    EXPECT_EQ(where({ { "Amount", ">", " 1e3 ", 4 } }), QStringLiteral("Amount>1000"));
    // Texts are quoted with their quotes doubled; a digits-only text column value stays text.
    EXPECT_EQ(where({ { "Family", "=", "O'Brien", 4 } }), QStringLiteral("Family='O''Brien'"));
    EXPECT_EQ(where({ { "AutoReceiptID", "=", "000000123", 4 } }), QStringLiteral("AutoReceiptID='000000123'"));
    EXPECT_EQ(where({ { "ID", "=", "012345678", 4 } }), QStringLiteral("ID='012345678'"));
    // IN lists take whole numbers only.
    for (const char* bad : { "(1) OR 1=1", "(1,2); DELETE FROM Members", "1,2", "('a','b')", "(1.5)" })
        EXPECT_THROW(where({ { "MemberID", " IN ", bad, 8 } }), VbError) << bad;
    EXPECT_EQ(where({ { "MemberID", " NOT IN ", " ( 1 , -2 ) ", 8 } }), QStringLiteral("MemberID NOT IN ( 1 , -2 )"));
    EXPECT_EQ(where({ { "MinyanIndex", "IN", "(0, 2)", 8 } }), QStringLiteral("MinyanIndex IN (0, 2)"));
    EXPECT_THROW(where({ { "MemberID", "=", "5", 0 } }), VbError) << "a condition without its kind";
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
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "O'Brien", 4 } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "כהן ז\"ל", 4 } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "כהן ז\"ל", 10 } }), 1);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "x' OR '1'='1", 4 } }), 0);
    EXPECT_EQ(count(QStringLiteral("Members"), { { "Family", "=", "x\" OR \"1\"=\"1", 10 } }), 0);
    EXPECT_EQ(count(QStringLiteral("Accountancy"), { { "AutoReceiptID", "=", "000000123", 4 } }), 1);
    EXPECT_EQ(GetLongFromSql(*gdbMain,
                  QStringLiteral("Select AccountancyID from Accountancy where ")
                      + where({ { "AutoReceiptID", "=", "000000123", 4 } })),
        a);
    const QString day = vb::CStr(QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    const QString next = vb::CStr(QDateTime(QDate(2010, 2, 2), QTime(0, 0)));
    EXPECT_EQ(count(QStringLiteral("Accountancy"),
                  { { "PayDate", ">=", day, 1 }, { "___And1", "", "", 0 }, { "PayDate ", "<", next, 1 } }),
        1)
        << "the day's range holds the day and not the evening before";
}

TEST_F(FilterQueryTest, TextListsOfTextColumnsAndTheAddressesThatHoldNothing)
{
    const QString none = QStringLiteral("('', '  -  ')");
    EXPECT_EQ(where({ { "Email ", " NOT IN ", none, 8 } }), QStringLiteral("Email  NOT IN ('', '  -  ')"));
    EXPECT_EQ(where({ { "Email ", " IN ", "('it''s')", 8 } }), QStringLiteral("Email  IN ('it''s')"));
    for (const char* bad : { "('a') OR 1=1", "('a'); DELETE FROM Members", "('a' OR 'b')", "('a'')" })
        EXPECT_THROW(where({ { "Email ", " IN ", bad, 8 } }), VbError) << bad;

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
            + where({ { "Email ", op, QStringLiteral("('', '  -  ')"), 8 } }) + QStringLiteral(" order by Family"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    EXPECT_EQ(families(QStringLiteral(" IN ")), (QStringList { "Dash", "Empty", "Null" }));
    EXPECT_EQ(families(QStringLiteral(" NOT IN ")), (QStringList { "Address" }));
}
