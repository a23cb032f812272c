// The catalog's SQL texts on a freshly created installation: every report type's source and
// count query on the main database, the SQL totals on the reports database, and the fields the
// column catalog names in each working table.
#include "../core/db/datafixture.h"

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"

namespace {

// The source and count queries of a report type, assembled from its source entry as the report
// engine does for a request without a filter.
std::pair<QString, QString> sourceQueries(ReportType type, const reportTableConf& e, const QString& baseWhere)
{
    // This report ignores the entry's select and join clauses. Everything but types 5, 7 and 8 is
    // dated by PayDate, type 5 by TransactionDate, and both dates share the name tmp_MovementDate
    // so that one Order By can sort them. No row falls in both halves, as the first excludes type
    // 5.
    if (type == ReportType::PersonalAccountancy) {
        const QString columns = "AccountancyID,MemberID,MemberName,TransactionID,Amount,TransactionDate,"
                                "Comment,Paid,PayDate,PaymentTypeID,CheckNumber,CheckExpirationDate,ManualReceiptID,"
                                "lng6,AutoReceiptID , BankID, proof, HasReceipt, IsDeleted";
        const QString first = "Select " + columns + ",PayDate as tmp_MovementDate From " + e.sSourceTable
            + " WHERE  IsDeleted=0 And Not TransactionID In (5,7,8)";
        const QString second = "Select " + columns + ",TransactionDate as tmp_MovementDate From " + e.sSourceTable
            + " WHERE  IsDeleted=0 And TransactionID In (5) ";
        // The count has no UNION and relies on baseWhere alone, so baseWhere must select the same
        // rows as the two halves for the numbers to agree.
        return { " Select * from [" + first + "\r\n UNION \r\n" + second
                + " ]. AS Dataset Order By MemberID, Dataset.tmp_MovementDate Asc",
            "Select Count(*) from " + e.sSourceTable + " WHERE " + baseWhere };
    }
    const QString select = e.sSelectClause.trimmed().isEmpty() ? QStringLiteral("Select * ") : e.sSelectClause;
    const bool joined = !e.sJoinClause.trimmed().isEmpty();
    // Join fields are added only when the entry has both a join and fields to take from it. With a
    // join but no such fields the rows come from the source table alone while the count still runs
    // over the join, so the two agree only if the join neither drops nor multiplies rows.
    QString source = joined && !e.sJoinSelectField.trimmed().isEmpty()
        ? select + ", " + e.sJoinSelectField + " from (" + e.sSourceTable + " " + e.sJoinClause + ") "
        : select + " from " + e.sSourceTable;
    QString count = joined ? "Select Count(*)  from (" + e.sSourceTable + " " + e.sJoinClause + ") "
                           : "Select Count(*) from " + e.sSourceTable;
    if (!baseWhere.trimmed().isEmpty()) {
        source += " WHERE " + baseWhere;
        count += " WHERE " + baseWhere;
    }
    return { source, count };
}

// Loads the settings and the report catalog over the new databases that DataTest opens, so each
// test reads a catalog built from an untouched installation.
class CatalogOnFreshDatabases : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // A global that outlives a test, so it is set here and not inherited; the row count
        // expected of AliaPretenders assumes men only.
        g_bWomenInHonours = false;
        m_ini.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        m_conf = std::make_unique<clsAppConf>(m_ini, gdbMain);
        m_conf->Initialize();
    }

    IniFileWrapper m_ini;
    std::unique_ptr<clsAppConf> m_conf;
};

TEST_F(CatalogOnFreshDatabases, SettingsOfANewInstallationLoad)
{
    EXPECT_EQ(m_conf->m_oLockedYearsCache.Count(), 100);
    EXPECT_LE(m_conf->m_oBanksCustomNames.count(), 5);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CatalogOnFreshDatabases, EverySourceAndCountQueryRuns)
{
    const int husband = addMember("Cohen", "David");
    const int wife = addMember("Cohen", "Sara", false);
    gdbMain->Execute("Update Members set SpouseID = ? where MemberID = ?", { wife, husband });
    gdbMain->Execute("Update Members set FatherName = 'Avraham', MembershipTypeID = 0 where MemberID = ?", { wife });
    gdbMain->Execute("Update Members set MembershipTypeID = 1 where MemberID = ?", { husband });
    // Type 5 is the commitment and has no PayDate; type 3 is the payment and has one. The personal
    // accountancy query takes one from each half, giving 2 rows, while the receipts query must
    // take only the payment, giving 1.
    addMoney(husband, 5, 100);
    addMoney(husband, 3, 40, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID) "
                     "values (?, 'Cohen David', 1, 5785, 0)",
        { husband });
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, lng2) values (12, 5785, ?, 1)", { husband });

    for (const auto& [type, entry] : m_conf->m_oReportTables) {
        if (entry.sSourceTable.isEmpty()) // the portions and festivals reports compose their rows
            continue;
        const auto [source, count] = sourceQueries(type, entry, m_conf->reportBaseWhere(type));
        SCOPED_TRACE(QStringLiteral("type %1: %2").arg(reportTypeCode(type)).arg(source).toStdString());
        db::Recordset rows;
        // Declared outside the macro, whose statement runs in a block of its own, because the
        // checks below read the rows.
        ASSERT_NO_THROW(rows = gdbMain->OpenSnapshot(source));
        std::optional<QVariant> counted;
        ASSERT_NO_THROW(counted = gdbMain->lookup(count));
        ASSERT_TRUE(counted.has_value());
        EXPECT_EQ(counted->toInt(), rows.RecordCount());

        if (type == ReportType::Members) { // the spouse's father's name comes through the join
            ASSERT_TRUE(rows.FindFirst(QStringLiteral("MemberID = %1").arg(husband)));
            EXPECT_EQ(rows.value("SpouseFatherName").toString(), QStringLiteral("Avraham"));
        }
        if (type == ReportType::Seats) {
            ASSERT_EQ(rows.RecordCount(), 1);
            EXPECT_EQ(rows.value("MemberName").toString(), QStringLiteral("Cohen David"));
        }
        if (type == ReportType::Aliyot) {
            ASSERT_EQ(rows.RecordCount(), 1);
            // The aliya row was inserted without a membership type; 1 is the husband's and 0 the
            // wife's, so a join on the wrong member shows.
            EXPECT_EQ(rows.value("MembershipTypeID").toInt(), 1);
        }
        if (type == ReportType::AliaPretenders) {
            EXPECT_EQ(rows.RecordCount(), 1); // men only
        }
        if (type == ReportType::PersonalAccountancy) {
            EXPECT_EQ(rows.RecordCount(), 2);
        }
        if (type == ReportType::ProduceReceipts) {
            EXPECT_EQ(rows.RecordCount(), 1); // the payment, not the commitment
        }
    }
}

TEST_F(CatalogOnFreshDatabases, SqlTotalsRunOnTheReportsDatabase)
{
    // Signed amounts add up to 40 and debts to -20, so the expected 20 needs both columns over
    // both rows; neither alone would give it.
    gdbReports->Execute("Insert into PersonalAccountancyReport (AccountancyID, SignedAmount, DebtsAmount) "
                        "values (1, 50, -20), (2, -10, 0)");
    int totals = 0;
    for (ReportType type : kAllReportTypes) {
        for (const auto& [index, def] : m_conf->GetReportFields(type)) {
            if (def.eSummaryKind != ReportSummaryKind::Sql)
                continue;
            ++totals;
            SCOPED_TRACE(def.sSummaryExpr.toStdString());
            std::optional<QVariant> value;
            ASSERT_NO_THROW(value = gdbReports->lookup(def.sSummaryExpr));
            if (type == ReportType::PersonalAccountancy) { // its own working table, not the accountancy report's
                EXPECT_DOUBLE_EQ(value->toDouble(), 20.0);
            }
        }
    }
    // Keeps the loop from passing without having met a single SQL total.
    EXPECT_EQ(totals, 3);
}

TEST_F(CatalogOnFreshDatabases, CatalogFieldsAreColumnsOfTheWorkingTables)
{
    for (const auto& [type, entry] : m_conf->m_oReportTables) {
        // A type whose report table is built for it has that table in the reports database; the
        // others are looked up in the main database.
        db::Database& database = entry.bBuildReportTable ? *gdbReports : *gdbMain;
        // The condition is never true, so no rows are read, but the recordset still knows its
        // columns.
        db::Recordset table = database.OpenRecordset("Select * from " + entry.sReportTable + " where 1=2");
        for (const auto& [index, def] : m_conf->GetReportFields(type)) {
            if (def.sFieldName.isEmpty())
                continue;
            // A translated column is read from its Trans twin: a translated Family is looked up as
            // TransFamily.
            const QString field = def.bTranslated ? "Trans" + def.sFieldName : def.sFieldName;
            EXPECT_GE(table.fieldIndex(field), 0) << "type " << reportTypeCode(type) << " column " << index << " "
                                                  << field.toStdString() << " in " << entry.sReportTable.data();
        }
    }
}

} // namespace
