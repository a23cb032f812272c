// The spreadsheet of every report type, read back by another program's reader.
#include "enginefixture.h"
#include "tests/support/filterterms.h"

#include "core/texts.h"
#include "platform/sheet/xlsxreader.h"

#include <QDir>
#include <QFile>

namespace {

// Fills a working table for a request, has the generator write it as a spreadsheet, and reads that
// file back as JSON to compare it with the table or with the values stored. Each test follows the
// same order: choose columns, filter and sort, call run() to fill the table, then OpenRsInExcel()
// to write the sheet from it. Row 0 of a sheet holds the titles, so data starts at row 1, and
// columns stand in the order in which they were selected.
class Spreadsheet : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        qputenv("HOME", m_dir.path().toUtf8()); // the spreadsheets folder lies in the test's folder
        buildSynagogue();
    }
};

TEST_F(Spreadsheet, EveryTypeOpensWithTheRowsAndTotalsOfItsWorkingTable)
{
    for (ReportType type : kAllReportTypes) {
        // Stopping here instead of skipping relies on kAllReportTypes being in ascending order; a
        // type placed after a higher one would not be tested.
        if (type > ReportType::Seats)
            break; // the types the wizard offers end with the seats report
        SCOPED_TRACE(reportTypeCode(type));
        clsReportParams r = request(type);
        // Selects every field in the order of the configuration, which lets the totals below find
        // a sheet column by counting through the same list.
        for (const auto& [index, def] : g_oAppConf->GetReportFields(type))
            r.SelColumns().Add(index, index);
        if (type == ReportType::AccountingSummary)
            r.setFilter(periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
        if (type == ReportType::AliaPretenders || type == ReportType::YearlyParashiot || type == ReportType::Parashiot
            || type == ReportType::Moadim)
            r.Filter().add(
                testCondition("AliyaYear", "=", "5785", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
        r.SortCriteria().Add(type == ReportType::Seats
                ? QStringLiteral("lng2")
                : QString(g_oAppConf->reportSource(r.CurrentReportType()).sKeyField),
            -1);
        ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
        const QString path = m_generator->OpenRsInExcel(r, mdlParashot::GetResString(reportTitleText(type)));
        ASSERT_FALSE(path.isEmpty()) << m_messages.join("\n").toStdString();
        EXPECT_TRUE(path.startsWith(clsReportGenerator::spreadsheetFolder()));

        QString error;
        const QJsonObject book = readXlsx(path, &error);
        ASSERT_FALSE(book.isEmpty()) << error.toStdString();
        EXPECT_TRUE(book["rtl"].toBool());
        const QJsonArray sheetRows = book["rows"].toArray();
        const QString table = g_oAppConf->reportSource(r.CurrentReportType()).sReportTable;
        // The filter is applied again when the rows of the working table are counted and summed,
        // except for the accounting summary, whose table is taken whole without the period.
        const mdlDB::SqlCondition where
            = type == ReportType::AccountingSummary ? mdlDB::SqlCondition() : mdlDB::sqlCondition(r.Filter());
        EXPECT_EQ(sheetRows.size() - 1, count(table, where)) << "a title row and the table's rows";
        for (const QJsonValue& bold : book["bold"].toArray())
            EXPECT_TRUE(bold.toBool());

        // Every numeric sheet column adds up to the same total as its working column.
        const QJsonArray titles = sheetRows[0].toArray();
        // The position in the sheet. It moves on before any field is skipped; otherwise every
        // column after a skipped one would be compared with the wrong total.
        int c = 0;
        for (const auto& [index, def] : g_oAppConf->GetReportFields(type)) {
            const QString field = def.bTranslated ? "Trans" + def.sFieldName : def.sFieldName;
            const int column = c++;
            // Whether a column is numeric is judged by its first data row, so a column that starts
            // with a text or an empty cell is left out, as are translated fields and sheets with
            // titles only.
            if (def.bTranslated || field.isEmpty() || sheetRows.size() < 2
                || !sheetRows[1].toArray()[column].isDouble())
                continue;
            // Cells that hold no number count as 0 in the sum.
            double total = 0;
            for (int i = 1; i < sheetRows.size(); ++i)
                total += sheetRows[i].toArray()[column].toDouble();
            // The tolerance is half a cent: it takes up the rounding of added fractions but not a
            // missing cent.
            EXPECT_NEAR(total, sum(table, "[" + field + "]", where), 0.005) << field.toStdString();
        }
        EXPECT_EQ(titles.size(), g_oAppConf->GetReportFields(type).count());
    }
}

TEST_F(Spreadsheet, MoneyHasTwoDecimalsAndDatesAreDates)
{
    clsReportParams r = request(ReportType::Accountancy);
    for (const auto& [index, def] : g_oAppConf->GetReportFields(ReportType::Accountancy))
        r.SelColumns().Add(index, index);
    r.Filter().add(testCondition("TransactionID", "=", "2", "", TestValue::Plain));
    // The 0 asks for descending order, so -100 comes before -300.
    r.SortCriteria().Add("Amount", 0);
    ASSERT_TRUE(run(r));
    const QString path = m_generator->OpenRsInExcel(r, "movements");
    QString error;
    const QJsonObject book = readXlsx(path, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 4) << "the three expenses";
    const QJsonArray titles = rows[0].toArray();
    // -1 means not found. The walk over the fields counts every one of them, translated or not, to
    // arrive at the position in the sheet.
    int amount = -1, date = -1;
    int c = 0;
    for (const auto& [index, def] : g_oAppConf->GetReportFields(ReportType::Accountancy)) {
        if (!def.bTranslated && def.sFieldName == "Amount")
            amount = c;
        if (!def.bTranslated && def.sFieldName == "MovementDate")
            date = c;
        ++c;
    }
    // Stops the test here, because the position is used as an index below.
    ASSERT_GE(amount, 0);
    EXPECT_DOUBLE_EQ(rows[1].toArray()[amount].toDouble(), -100) << "descending: -100 first";
    EXPECT_DOUBLE_EQ(rows[3].toArray()[amount].toDouble(), -300);
    EXPECT_EQ(book["formats"].toArray()[amount].toString(), "#,##0.00");
    if (date >= 0) {
        // Only the start is compared, so a time after the day does no harm.
        EXPECT_TRUE(rows[1].toArray()[date].toString().startsWith("2023-07-01"));
    }
}

// Numbers kept as text (cheque and hand-written receipt numbers) are written as the numbers typed,
// not as the padded text of the working table; a reference that is no number stays as typed.
TEST_F(Spreadsheet, NumbersKeptAsTextAreWrittenAsTyped)
{
    struct Case
    {
        QString typed;
        // A JSON value keeps number and text apart: 0077 must come back as the number 77, and
        // neither the text "77" nor "0077" would be equal to it.
        QJsonValue written;
    };
    const Case cases[] = {
        { "1000234", 1000234.0 },
        { "0077", 77.0 },
        { "A-17", "A-17" },
    };
    // One movement for each case, with the same text as cheque and receipt number. The comment
    // repeats the text, because the rows are looked up by it later.
    for (const Case& c : cases)
        money({ { "MemberID", m_cohen }, { "TransactionID", 3 }, { "Amount", 1 }, { "PayDate", day(2024, 9, 1) },
            { "TransactionDate", day(2024, 9, 1) }, { "PaymentTypeID", 1 }, { "CheckNumber", c.typed },
            { "ManualReceiptID", c.typed }, { "Comment", "numbered " + c.typed } });
    clsReportParams r = request(ReportType::Accountancy);
    // The order of these calls fixes the sheet: comment in column 0, cheque number in 1, receipt
    // number in 2.
    r.SelColumns().Add(6, 6); // comment
    r.SelColumns().Add(9, 9); // cheque number
    r.SelColumns().Add(11, 11); // receipt written by hand
    // Keeps the fixture's own movements out, so the sheet has the title row and the three cases,
    // four rows in all.
    r.Filter().add(testCondition("TransactionDate", ">=", "2024-09-01", "", TestValue::Date));
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    QString error;
    const QJsonObject book = readXlsx(m_generator->OpenRsInExcel(r, "cheques"), &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Without this flag a missing row would pass unnoticed, as the comparisons run only for a
        // row that matches.
        bool found = false;
        for (int i = 1; i < rows.size(); ++i) {
            const QJsonArray row = rows[i].toArray();
            if (row[0].toString() != "numbered " + c.typed)
                continue;
            found = true;
            EXPECT_EQ(row[1], c.written) << "cheque number";
            EXPECT_EQ(row[2], c.written) << "receipt number";
        }
        EXPECT_TRUE(found);
    }
}

// A movement's stored member key, type, payment means and fund that name nothing (2.6, 99, -1) are
// written as stored, as the ledger list and the receipt show them: the key as the number it is, never
// the member it would round to, and the codes in their own digits where a known code has its name.
TEST_F(Spreadsheet, KeysAndCodesThatNameNothingAreWrittenAsStored)
{
    const struct
    {
        const char* comment;
        // Column names with the values to be forced into them; columns not named keep what the
        // movement was entered with.
        QVariantMap stored;
        // The member is expected as a number, the other three as texts. In the first case the key
        // stays 2.6, type 3 is known and shows its name, and the unknown 99 and -1 show their
        // digits. The fund 5000000000 is too large for 32 bits and must still appear in full,
        // without an exponent.
        QJsonValue member, type, means, fund;
    } cases[] = {
        { "keyreal",
            { { "MemberID", 2.6 }, { "MemberName", "keyname" }, { "TransactionID", 3 }, { "PaymentTypeID", 99 },
                { "BankID", -1 } },
            2.6, mdlParashot::GetResString(1902), "99", "-1" },
        { "codereal", { { "MemberID", m_cohen }, { "TransactionID", 99 }, { "PaymentTypeID", 2.6 }, { "BankID", 99 } },
            double(m_cohen), "99", "2.6", "99" },
        { "typereal",
            { { "MemberID", m_cohen }, { "TransactionID", 2.6 }, { "PaymentTypeID", 1 }, { "BankID", 5000000000.0 } },
            double(m_cohen), "2.6", mdlParashot::GetResString(1501), "5000000000" },
    };
    for (const auto& c : cases) {
        // Written as another program would: a record set would round 2.6 to the code 3.
        const QString comment = QString::fromLatin1(c.comment);
        // Entered with ordinary values first; the comment then serves as the key for the updates
        // and for finding the row in the sheet.
        money({ { "MemberID", 1 }, { "TransactionID", 3 }, { "Amount", 18 }, { "PayDate", day(2024, 9, 1) },
            { "TransactionDate", day(2024, 9, 1) }, { "Comment", comment } });
        // A column name cannot be a bound parameter, so it is put into the text, while the value
        // and the comment are bound. Binding keeps 2.6 a fraction on its way to the database.
        for (auto value = c.stored.cbegin(); value != c.stored.cend(); ++value)
            gdbMain->Execute(QStringLiteral("Update Accountancy set %1 = ? where Comment = ?").arg(value.key()),
                { value.value(), comment });
    }
    clsReportParams r = request(ReportType::Accountancy);
    // The comment comes first so that row[0] identifies the case, and the others follow as row[1]
    // to row[4].
    for (int column : { 6, 1, 3, 8, 12 }) // comment, member, type, means, fund
        r.SelColumns().Add(column, column);
    r.Filter().add(testCondition("TransactionDate", ">=", "2024-09-01", "", TestValue::Date));
    ASSERT_TRUE(run(r)) << m_messages.join("\n").toStdString();
    QString error;
    const QJsonObject book = readXlsx(m_generator->OpenRsInExcel(r, "codes"), &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        bool found = false;
        for (int i = 1; i < rows.size(); ++i) {
            const QJsonArray row = rows[i].toArray();
            if (row[0].toString() != QLatin1String(c.comment))
                continue;
            found = true;
            EXPECT_EQ(row[1], c.member) << "member";
            EXPECT_EQ(row[2], c.type) << "type";
            EXPECT_EQ(row[3], c.means) << "means";
            EXPECT_EQ(row[4], c.fund) << "fund";
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(Spreadsheet, ARowsQueryThatFailsIsReportedAndLeavesNoFile)
{
    clsReportParams r = request(ReportType::Accountancy);
    for (const auto& [index, def] : g_oAppConf->GetReportFields(ReportType::Accountancy))
        r.SelColumns().Add(index, index);
    ASSERT_TRUE(run(r));
    // Added after run(), so the working table is filled without trouble and it is the query for
    // the sheet's rows that fails on the unknown column.
    r.SortCriteria().Add("NoSuchColumn", 0);
    EXPECT_THROW(m_generator->OpenRsInExcel(r, "movements"), std::exception);
    // Hidden files are listed as well, so a half-written file under a dotted name would also be
    // noticed.
    EXPECT_TRUE(QDir(clsReportGenerator::spreadsheetFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
