// Functions of the connection: the program's own, the store-form functions and the progress
// handler that stops a statement.
#include "platform/db/jetdate.h"
#include "platform/db/rawrows.h"
#include "testdb.h"

#include <QDateTime>

#include <sqlite3.h>

using namespace db;

namespace {

class SqlFunctions : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_db->createTable({ QStringLiteral("T"),
            { { QStringLiteral("ID"), FieldType::Long, 0, true }, { QStringLiteral("L"), FieldType::Long },
                { QStringLiteral("I"), FieldType::Integer }, { QStringLiteral("B"), FieldType::Byte },
                { QStringLiteral("Y"), FieldType::YesNo }, { QStringLiteral("D"), FieldType::Date },
                { QStringLiteral("M"), FieldType::Money }, { QStringLiteral("F"), FieldType::Double },
                { QStringLiteral("S"), FieldType::Text, 5 }, { QStringLiteral("V"), FieldType::Long } },
            {} });
    }
    // The stored form of a column of the only row, exactly (SQLite's quote()).
    QString stored(const QString& column)
    {
        return m_db->lookup(QStringLiteral("Select quote(") + column + QStringLiteral(") from T"))->toString();
    }
    // The stored form of a value that a record set writes into a column of an emptied T; keeping: a set
    // that keeps stored values, as a report's working table does.
    QString storedByRecordset(const char* column, const QVariant& value, bool keeping = false)
    {
        m_db->Execute(QStringLiteral("Delete * from T"));
        {
            Recordset rs = m_db->OpenRecordset(QStringLiteral("Select * from T"));
            if (keeping)
                rs.keepStoredValues();
            rs.AddNew();
            rs.setValue(QString::fromLatin1(column), value);
            rs.Update();
        }
        return stored(QString::fromLatin1(column));
    }
};

// The store forms are a report's: what its working table's record set, which keeps stored values,
// stores of a value that it copies from a stored row.
TEST_F(SqlFunctions, StoreFormsAreWhatARecordSetStores)
{
    struct Case
    {
        const char* column;
        const char* function;
        QVariant value;
    };
    const QDateTime evening(QDate(2024, 3, 1), QTime(23, 0));
    const std::vector<Case> cases = {
        { "L", "jet_long(?)", 42 },
        { "L", "jet_long(?)", 3.5 },
        { "L", "jet_long(?)", QStringLiteral(" 12 ") },
        { "L", "jet_long(?)", QVariant() },
        { "I", "jet_integer(?)", -7 },
        { "B", "jet_byte(?)", 200 },
        { "Y", "jet_yesno(?)", 5 },
        { "Y", "jet_yesno(?)", 0 },
        { "Y", "jet_yesno(?)", QVariant() },
        { "Y", "jet_yesno(?)", QStringLiteral("True") },
        { "D", "jet_date(?)", toSerial(evening) },
        { "D", "jet_date(?)", 45000.123456789 },
        { "D", "jet_date(?)", 45000 },
        { "D", "jet_date(?)", QStringLiteral("2024-03-01") },
        { "M", "jet_money(?)", 0.285 },
        { "M", "jet_money(?)", 100 },
        { "M", "jet_money(?)", QStringLiteral("12.345") },
        { "F", "jet_double(?)", 1.25 },
        { "S", "jet_text(?, 5)", QStringLiteral("אבגדה") },
        { "S", "jet_text(?, 5)", 123 },
        // What a stored row held that the column cannot: kept as stored, never rounded or refused.
        { "L", "jet_long(?)", 2.6 },
        { "L", "jet_long(?)", QStringLiteral("2.6") },
        { "L", "jet_long(?)", QStringLiteral("fund") },
        { "L", "jet_long(?)", 5e9 },
        { "B", "jet_byte(?)", 300 },
        { "M", "jet_money(?)", QStringLiteral("abc") },
        { "D", "jet_date(?)", QStringLiteral("no date") },
        { "S", "jet_text(?, 5)", QStringLiteral("abcdef") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " of " + c.value.toString().toStdString());
        const QString byRecordset = storedByRecordset(c.column, c.value, true);
        m_db->Execute(QStringLiteral("Delete * from T"));
        m_db->Execute(QStringLiteral("Insert into T (%1) values (%2)").arg(c.column, c.function), { c.value });
        EXPECT_EQ(stored(QString::fromLatin1(c.column)), byRecordset);
    }
}

TEST_F(SqlFunctions, QuickStoredFormsOfValuesAreWhatARecordSetStores)
{
    struct Case
    {
        const char* column;
        FieldType type;
        int size;
        QVariant value;
    };
    const std::vector<Case> cases = {
        { "L", FieldType::Long, 0, true },
        { "L", FieldType::Long, 0, false },
        { "M", FieldType::Money, 0, true },
        { "F", FieldType::Double, 0, true },
        { "Y", FieldType::YesNo, 0, true },
        { "Y", FieldType::YesNo, 0, 7 },
        { "I", FieldType::Integer, 0, -7 },
        { "M", FieldType::Money, 0, 0.285 },
        { "S", FieldType::Text, 5, QStringLiteral("אבגדה") },
        { "L", FieldType::Long, 0, QVariant() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of " + c.value.toString().toStdString());
        const QString byRecordset = storedByRecordset(c.column, c.value);
        QByteArray text;
        RawValue quick;
        ASSERT_TRUE(storedForm(c.value, c.type, c.size, text, &quick));
        m_db->Execute(QStringLiteral("Delete * from T"));
        m_db->Execute(QStringLiteral("Insert into T (%1) values (?)").arg(c.column), { quick.toVariant() });
        EXPECT_EQ(stored(QString::fromLatin1(c.column)), byRecordset);
    }
    // What a record set refuses is left to it: True (-1) does not fit a Byte.
    QByteArray text;
    RawValue quick;
    EXPECT_FALSE(storedForm(QVariant(true), FieldType::Byte, 0, text, &quick));
}

// A stored value that a plain record set refuses (a text in a number column, a number beyond the
// column's range, a text longer than its column) is given as stored, or cut with the mark: a report
// shows it and never fails on it, and a real that is not whole is never the code it would round to.
TEST_F(SqlFunctions, StoreFormsKeepWhatAPlainRecordSetRefusesOrRounds)
{
    const struct
    {
        const char* sql;
        QVariant value;
        const char* quoted; // the result as SQLite's quote() gives it
    } cases[] = {
        { "jet_long(?)", QStringLiteral("fund"), "'fund'" },
        { "jet_long(?)", 5e9, "5000000000" },
        { "jet_long(?)", 2.6, "2.6" },
        { "jet_long(?)", QStringLiteral("2.6"), "'2.6'" },
        { "jet_long(?)", 3.0, "3" },
        { "jet_byte(?)", 300, "300" },
        { "jet_money(?)", QStringLiteral("abc"), "'abc'" },
        { "jet_date(?)", QStringLiteral("no date"), "'no date'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " of " + c.value.toString().toStdString());
        const QVariant quoted
            = *m_db->lookup(QStringLiteral("Select quote(%1)").arg(QLatin1String(c.sql)), { c.value });
        EXPECT_EQ(quoted.toString().toStdString(), c.quoted);
    }
    const QString cut = m_db->lookup(QStringLiteral("Select jet_text(?, 3)"), { QStringLiteral("abcd") })->toString();
    EXPECT_EQ(cut.size(), 3);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("ab"))) << cut.toStdString();
}

TEST_F(SqlFunctions, BlankTextsAreThoseTrimmingEmpties)
{
    // Every white space QString::trimmed() removes, and characters it keeps, alone and together.
    const QList<QVariant> values = { QVariant(), QString(), QStringLiteral(" \t\r\n\v\f"), QString(QChar(0x85)),
        QString(QChar(0xA0)), QString(QChar(0x1680)), QStringLiteral("\u2000\u2005\u200A"),
        QStringLiteral("\u2028\u2029\u202F\u205F\u3000"), QStringLiteral(" x "), QStringLiteral("\u200B"),
        QStringLiteral("\u00A0\u05D0"), QStringLiteral("\U0001F600"), 0, 1.5, QByteArray("  "), QByteArray(" a") };
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.toString().toStdString());
        const bool blank = v.isNull() || v.toString().trimmed().isEmpty();
        EXPECT_EQ(m_db->lookup(QStringLiteral("Select jet_blank(?)"), { v })->toInt(), blank ? 1 : 0);
        const QVariant marked = *m_db->lookup(QStringLiteral("Select jet_text_or(?, 0, 'none')"), { v });
        if (blank)
            EXPECT_EQ(marked.toString(), QStringLiteral("none"));
        else
            EXPECT_EQ(marked, *m_db->lookup(QStringLiteral("Select jet_text(?, 0)"), { v }));
    }
    EXPECT_FALSE(m_db->lookup(QStringLiteral("Select jet_text_or(' ', 3, NULL)"))->isValid());
    EXPECT_EQ(*m_db->lookup(QStringLiteral("Select jet_text_or('abcd', 3, NULL)")),
        *m_db->lookup(QStringLiteral("Select jet_text('abcd', 3)")))
        << "a text too long for its column is cut as jet_text cuts it";
}

TEST_F(SqlFunctions, AProgramFunctionIsCalledByNameAndItsKeptResultsOncePerArgument)
{
    int calls = 0;
    m_db->registerFunction(
        QStringLiteral("twice"), 1,
        [&](const QVariantList& args) -> QVariant {
            ++calls;
            if (!args[0].isValid())
                return QVariant();
            if (args[0].typeId() == QMetaType::QString)
                throw DbError(QStringLiteral("no text, please"));
            return args[0].toLongLong() * 2;
        },
        Database::FunctionResults::KeptByArguments);
    m_db->Execute(QStringLiteral("Insert into T (L, V) values (1, 1), (2, 2), (3, 1), (4, 1), (5, NULL)"));
    m_db->Execute(QStringLiteral("Update T set L = twice(V)"));
    EXPECT_EQ(calls, 3) << "1, 2 and Null, each once";
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Sum(L) from T"))->toInt(), 2 + 4 + 2 + 2);
    try {
        m_db->lookup(QStringLiteral("Select twice('x')"));
        FAIL() << "the function's exception fails the statement";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains("no text, please")) << e.description().toStdString();
    }

    m_db->registerFunction(QStringLiteral("label"), 2,
        [](const QVariantList& args) { return args[0].toString() + u':' + args[1].toString(); });
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select label('a', 2)"))->toString(), "a:2");
    m_db->removeFunction(QStringLiteral("label"), 2);
    EXPECT_THROW(m_db->lookup(QStringLiteral("Select label('a', 2)")), DbError);
    EXPECT_THROW(m_db->registerFunction(QStringLiteral("bad name;"), 1, [](const QVariantList&) { return QVariant(); }),
        DbError);
}

TEST_F(SqlFunctions, TheProgressHandlerInterruptsAStatementAndTheGuardLeavesNothing)
{
    m_db->Execute(QStringLiteral("Insert into T (L) values (1)"));
    int calls = 0;
    m_db->setProgressHandler(100, [&] { return ++calls >= 3; });
    try {
        WriteTransaction txn(*m_db);
        m_db->Execute(QStringLiteral("Insert into T (L) "
                                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                                     "select i from n"));
        txn.commit();
        FAIL() << "the statement runs to its end";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_INTERRUPT);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(m_db->transactionDepth(), 0);
    m_db->setProgressHandler(0, {});
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from T"))->toInt(), 1);
    m_db->Execute(QStringLiteral("Insert into T (L) values (2)"));
    EXPECT_EQ(m_db->lookup(QStringLiteral("Select Count(*) from T"))->toInt(), 2) << "the connection works on";
}

TEST_F(SqlFunctions, NoStatementStartsOnTheConnectionWhileItsProgressHandlerRuns)
{
    // What the handler's window events might run: a query, a cached query again, a read
    // transaction, a write, a cursor's next row, another handler. Each is refused; the statement
    // that runs the handler reads on to its end, and the connection works on after it.
    m_db->Execute(QStringLiteral("Insert into T (L) values (1)"));
    m_db->Execute(QStringLiteral("Insert into T (L) values (2)"));
    const QString cached = QStringLiteral("Select Count(*) from T");
    EXPECT_EQ(m_db->lookup(cached)->toInt(), 2);
    auto cursor = m_db->OpenForwardOnly(QStringLiteral("Select L from T order by L"));
    const std::vector<std::pair<const char*, std::function<void()>>> tries {
        { "a query", [&] { m_db->lookup(QStringLiteral("Select 1")); } },
        { "a cached query", [&] { m_db->lookup(cached); } },
        { "a read transaction", [&] { ReadTransaction read(*m_db); } },
        { "a write", [&] { m_db->Execute(QStringLiteral("Insert into T (L) values (3)")); } },
        { "a cursor's next row", [&] { cursor.MoveNext(); } },
        { "another handler", [&] { m_db->setProgressHandler(0, {}); } },
    };
    int calls = 0;
    QStringList ran;
    m_db->setProgressHandler(100, [&] {
        EXPECT_TRUE(m_db->insideProgressHandler());
        if (calls < int(tries.size())) {
            const auto& [what, attempt] = tries[size_t(calls)];
            try {
                attempt();
                ran << QString::fromLatin1(what);
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), SQLITE_MISUSE) << what;
            }
        }
        ++calls;
        return false;
    });
    const auto count = m_db->lookup(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) select count(*) from n"));
    m_db->setProgressHandler(0, {});
    EXPECT_EQ(count->toInt(), 100000);
    EXPECT_GT(calls, int(tries.size()));
    EXPECT_TRUE(ran.isEmpty()) << ran.join(u',').toStdString();
    EXPECT_FALSE(m_db->insideProgressHandler());
    EXPECT_EQ(m_db->lookup(cached)->toInt(), 2) << "the connection works on";
    cursor.MoveNext();
    ASSERT_FALSE(cursor.Eof());
    EXPECT_EQ(cursor.value(0).toInt(), 2) << "the cursor kept its row";
}

} // namespace
