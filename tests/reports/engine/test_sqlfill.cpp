// The working tables filled by one statement hold exactly the rows the row copier writes:
// compared value by value, as stored, on the fixture synagogue with awkward members and movements.
#include "enginefixture.h"
#include "tests/support/filterterms.h"

#include <QFile>

namespace {

class StatementFill : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        buildSynagogue();
        // Awkward movements: no name (the member's is looked up), a member that does not exist,
        // blank and non-breaking-space texts, numbers to pad in several forms, an evening time,
        // no transaction type, cents, Hebrew, a tie of date within a member, another member's debt.
        const auto add = [&](QVariantMap v) { return money(v); };
        add({ { "MemberID", m_levi }, { "TransactionID", 5 }, { "Amount", 12.34 },
            { "TransactionDate", day(2024, 6, 1) }, { "CheckNumber", " 42 " }, { "Comment", QString(u'\u00a0') } });
        add({ { "MemberID", m_levi }, { "TransactionID", 4 }, { "Amount", 0.29 }, { "PayDate", day(2024, 6, 1, 23) },
            { "TransactionDate", day(2024, 6, 1) }, { "CheckNumber", "0000123" }, { "ManualReceiptID", "12a" },
            { "MemberName", "\t " }, { "Comment", "תרומה לבית הכנסת" } });
        add({ { "MemberID", 9999 }, { "TransactionID", 3 }, { "Amount", 10 }, { "PayDate", day(2024, 7, 1) },
            { "TransactionDate", day(2024, 7, 1) }, { "ManualReceiptID", "&H1F" }, { "CheckNumber", "1,234" } });
        add({ { "MemberID", m_israel }, { "TransactionID", 6 }, { "Amount", 33.5 }, { "PayDate", day(2024, 8, 1) },
            { "TransactionDate", day(2024, 8, 1) }, { "BankID", 2 }, { "CheckNumber", "12345678901234567890" } });
        add({ { "MemberID", m_israel }, { "Amount", 7 }, { "PayDate", day(2024, 8, 2) },
            { "TransactionDate", day(2024, 8, 3) } });
        add({ { "MemberID", m_israel }, { "TransactionID", 9 }, { "Amount", 18 }, { "PayDate", day(2024, 8, 1) },
            { "TransactionDate", day(2024, 8, 1) }, { "ManualReceiptID", "-5" } });
        add({ { "MemberName", "Bank fee" }, { "TransactionID", 2 }, { "Amount", 1.05 }, { "PayDate", day(2024, 9, 1) },
            { "TransactionDate", day(2024, 9, 1) }, { "BankID", 3 } });
        // Half a cent to round, a payment without a pay date, a member's debt without a date.
        add({ { "MemberName", "Cash" }, { "TransactionID", 4 }, { "Amount", 10.005 },
            { "TransactionDate", day(2024, 9, 2) } });
        add({ { "MemberID", m_levi }, { "TransactionID", 5 }, { "Amount", 2.675 } });
        // A locked year changes nothing in the reports.
        g_oAppConf->m_oLockedYearsCache.setItem(QStringLiteral("2023"), QStringLiteral("1"));
        // Married members whose spouse has blank contacts, or is no member at all; a nickname of a
        // non-breaking space; a Hebrew name.
        const int blankSpouse = member({ { "Family", "Peretz" }, { "FirstName", "Dina" }, { "Email", "  " } });
        member({ { "Family", "Peretz" }, { "FirstName", "Eli" }, { "Marrid", 1 }, { "SpouseID", blankSpouse },
            { "NickName", QString(u'\u00a0') }, { "BirthdayDate", day(1975, 2, 28, 23) } });
        member({ { "Family", "מזרחי" }, { "FirstName", "יעקב" }, { "Marrid", 1 }, { "SpouseID", 9999 },
            { "Gender", true }, { "MarriageDate", day(2001, 3, 1) } });
        // Seats without a holder, held by no member, and by a member without a first name: the
        // holder's name is a computed column.
        gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                         "values (14, 5785, NULL, 0, 1, -1, 3), (15, 5785, 9999, 0, 1, -1, 4), "
                         "(16, 5785, ?, 1, 0, -1, 5)",
            { blankSpouse });
        gdbMain->Execute("Update Members set FirstName = NULL where MemberID = ?", { blankSpouse });
    }

    // Every stored value of the table, row by row in the order written, exactly as stored.
    std::vector<QStringList> stored(const QString& table)
    {
        const db::Recordset shape = gdbReports->OpenSnapshot("Select * from " + table + " where 1=2");
        QStringList columns;
        for (int i = 0; i < shape.fieldCount(); ++i)
            columns << "quote([" + shape.fieldInfo(i).name + "])";
        m_columns.clear();
        for (int i = 0; i < shape.fieldCount(); ++i)
            m_columns << shape.fieldInfo(i).name;
        std::vector<QStringList> out;
        for (const auto& row :
            gdbReports->readRows("Select " + columns.join(", ") + " from " + table + " order by rowid")) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            out.push_back(values);
        }
        return out;
    }

    using Way = clsReportGenerator::FillWay;

    // Fills the type's table with a fresh generator, row by row (RowCopier) or the best way it
    // knows (the statement, or the ledger loop for the ledger's tables); m_way tells how it was
    // written.
    std::vector<QStringList> fill(ReportType type, Way way, clsReportParams r = {})
    {
        clsReportGenerator generator(*g_oAppConf, gdbMain, gdbReports);
        generator.setCopyRowByRow(way == Way::RowCopier);
        if (r.CurrentReportType() != type)
            r = request(type);
        EXPECT_TRUE(generator.bPrepareGenRep(r, nullptr, true)) << m_messages.join("\n").toStdString();
        m_way = generator.lastFillWay();
        return stored(g_oAppConf->reportSource(r.CurrentReportType()).sReportTable);
    }

    void expectSame(const std::vector<QStringList>& got, const std::vector<QStringList>& byRows, const char* how)
    {
        ASSERT_EQ(got.size(), byRows.size()) << how;
        for (size_t r = 0; r < byRows.size(); ++r) {
            for (int c = 0; c < m_columns.size(); ++c)
                EXPECT_EQ(got[r].value(c), byRows[r].value(c))
                    << how << " row " << r << " column " << m_columns[c].toStdString();
        }
    }

    // The statement, and for the ledger's tables the ledger loop, write what the row copier writes;
    // bestWay: how the best way is expected to have written them.
    void expectSameFills(ReportType type, Way bestWay = Way::Statement, const clsReportParams& r = {})
    {
        const std::vector<QStringList> byRows = fill(type, Way::RowCopier, r);
        EXPECT_EQ(m_way, Way::RowCopier);
        const bool ledger = type == ReportType::Accountancy || type == ReportType::PersonalAccountancy;
        expectSame(fill(type, Way::None, r), byRows, ledger ? "ledger loop" : "statement");
        EXPECT_EQ(m_way, bestWay);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
    }

    Way m_way = Way::None;

    QStringList m_columns;
};

TEST_F(StatementFill, TheAccountancyMovementsAreTheRowCopiersOwn)
{
    expectSameFills(ReportType::Accountancy, Way::Loop);
    EXPECT_EQ(count("AccountancyReport", "MemberID Is Null And MemberName = '  -  '"), 1)
        << "a member that does not exist is dropped from the row";
    EXPECT_EQ(count("AccountancyReport", "MemberName = 'Levi Moshe'"), 4) << "a blank name is the member's";
}

TEST_F(StatementFill, ThePersonalAccountancyIsTheRowCopiersOwn)
{
    expectSameFills(ReportType::PersonalAccountancy, Way::Loop);
    // One member's rows, by the filter the wizard gives: the source query narrows the payments.
    clsReportParams one = request(ReportType::PersonalAccountancy);
    one.Filter().add(testCondition("MemberID", "=", QString::number(m_cohen), "", TestValue::Plain));
    expectSameFills(ReportType::PersonalAccountancy, Way::Loop, one);
    EXPECT_GT(count("PersonalAccountancyReport", "MemberID = " + QString::number(m_cohen)), 0);
}

TEST_F(StatementFill, TheLedgerLoopLeavesAnOddValueToTheRowCopier)
{
    // A fraction in a whole-number column: the row copier converts it as a record set does.
    gdbMain->Execute("Update Accountancy set PaymentTypeID = 1.5 where MemberID = 9999");
    expectSameFills(ReportType::Accountancy, Way::RowCopier);
    expectSameFills(ReportType::PersonalAccountancy, Way::RowCopier);
}

TEST_F(StatementFill, TheMembersReportsHonoursAndSeatsAreTheRowCopiersOwn)
{
    for (ReportType type :
        { ReportType::Members, ReportType::MemberCards, ReportType::Stickers, ReportType::Aliyot, ReportType::Seats }) {
        SCOPED_TRACE(reportTypeCode(type));
        expectSameFills(type);
    }
    EXPECT_EQ(count("StickersReport", "SpouseMobile = '052-2222222'"), 1);
}

TEST_F(StatementFill, KeepingTheLogChoosesTheSameWayAndLogsIt)
{
    // The log is kept in a file of the fixture's folder; the way a table is filled does not
    // depend on it, and the fast way writes its line.
    const QString log = m_dir.filePath("fill.log");
    const QString keptLog = g_sLogFile;
    g_sLogFile = log;
    const struct
    {
        ReportType type;
        Way way;
        const char* line;
    } cases[] = {
        { ReportType::Accountancy, Way::Loop, "clsReportGenerator::FillLedgerByRows> rows: " },
        { ReportType::Members, Way::Statement, "clsReportGenerator::FillBySql> rows: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reportTypeCode(c.type));
        QFile::remove(log);
        fill(c.type, Way::None);
        EXPECT_EQ(m_way, c.way);
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromLatin1(c.line)));
    }
    g_sLogFile = keptLog;
}

TEST_F(StatementFill, PersonalEventsWrittenInBatchesAreTheRecordSetsOwn)
{
    // Hebrew names, a blank nickname, an evening birthday, memorial days with and without a
    // comment, members without a tribe: every column as the record set stores it.
    const std::vector<QStringList> byRecordSet = fill(ReportType::PersonalEvents, Way::RowCopier);
    EXPECT_EQ(m_way, Way::Composer);
    EXPECT_GT(byRecordSet.size(), 10u);
    expectSame(fill(ReportType::PersonalEvents, Way::Statement), byRecordSet, "batches");
}

TEST_F(StatementFill, TheMemberDetailsSheetWrittenInBatchesIsTheRecordSetsOwn)
{
    // Spouses that are no members or have blank particulars, memorial days, children: the packed
    // columns and the display texts as the record set stores them.
    const std::vector<QStringList> byRecordSet = fill(ReportType::MemberSheet, Way::RowCopier);
    EXPECT_EQ(m_way, Way::Composer);
    EXPECT_GT(byRecordSet.size(), 5u);
    expectSame(fill(ReportType::MemberSheet, Way::Statement), byRecordSet, "batches");
}

TEST_F(StatementFill, AStoredTextLongerThanItsWorkingColumnIsShownCutWithAMarkInEveryWay)
{
    // Written by another program: a family name, a first name and a movement's name and comment
    // longer than any working table's column.
    const QString family = QString(45, u'\u05d0') + QStringLiteral("Long");
    const QString first = QString(60, u'b');
    const QString name = QString(300, u'n');
    const QString comment = QString(600, u'c');
    gdbMain->Execute("Update Members set Family = ?, FirstName = ? where MemberID = ?", { family, first, m_levi });
    gdbMain->Execute(
        "Update Accountancy set MemberName = ?, Comment = ? where MemberID = ?", { name, comment, m_israel });
    const struct
    {
        ReportType type;
        const char* column;
        const QString* text;
    } cases[] = {
        { ReportType::Members, "Family", &family },
        { ReportType::MemberCards, "Family", &family },
        { ReportType::Stickers, "FirstName", &first },
        { ReportType::Accountancy, "Comment", &comment },
        { ReportType::PersonalAccountancy, "Comment", &comment },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reportTypeCode(c.type));
        const std::vector<QStringList> byRows = fill(c.type, Way::RowCopier);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        expectSame(fill(c.type, Way::None), byRows, "best way");
        const QString table = g_oAppConf->reportSource(c.type).sReportTable;
        const int size = gdbReports->OpenSnapshot("Select * from " + table + " where 1=2").Fields(c.column).Size();
        if (size <= 0 || size >= c.text->size())
            continue; // the column holds the whole text
        const QString cut = c.text->left(size - 1) + QChar(u'\u2026');
        EXPECT_GT(count(table, QStringLiteral("%1 = '%2'").arg(QString::fromLatin1(c.column), cut)), 0)
            << "the text is shown cut to its column with a mark";
    }
}

TEST_F(StatementFill, AValueOnlyTheRowCopierConvertsGivesTheSameRows)
{
    // A date stored as a text: the statement hands the fill to the row copier.
    gdbMain->Execute("Update Accountancy set PayDate = '2024-07-01 10:00' where MemberID = 9999");
    expectSameFills(ReportType::Accountancy, Way::RowCopier);
    expectSameFills(ReportType::PersonalAccountancy, Way::RowCopier);
}

} // namespace
