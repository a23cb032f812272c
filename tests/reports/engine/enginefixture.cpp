/*
 * Gives the report engine's tests a generator on open databases, a small set of known data, and
 * helpers that run a request and read back its rows. A test starts after SetUp has pointed the
 * program's globals at objects made for it, inserts rows into gdbMain, calls run, and then reads
 * what the report wrote to gdbReports through rows, sum and count. The clock and the candidates
 * computation are replaced, so the rows do not change with the day and the calls can be counted.
 * Much of this state is global, which is why TearDown has to take it apart before the fixture
 * object goes.
 */
#include "enginefixture.h"
#include "tests/support/filterterms.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "core/parashot/parashot.h"
#include "reports/engine/candidatesfill.h"

void EngineTest::SetUpTestSuite()
{
    DataTest::SetUpTestSuite();
    ASSERT_TRUE(kadrix::testing::useTestRegistry());
}

void EngineTest::SetUp()
{
    // The base class opens the databases that the configuration, the generator and the row helpers
    // use, so it has to run before the rest.
    DataTest::SetUp();
    // Set again for each test because a test may change them: the festivals test leaves
    // g_bInIsrael false when it ends.
    g_bInIsrael = true;
    g_bWomenInHonours = false;
    gblnRTL = true;
    g_bExcelRightToLeft = true;
    mdlParashot::InitParashOfYear();
    m_ini.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
    // The windows that keep choices in the program's settings file find it bound, as in the program.
    g_oIniFile.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
    g_oAppConf = std::make_unique<clsAppConf>(m_ini, gdbMain);
    g_oAppConf->Initialize();
    m_generator.emplace(*g_oAppConf, gdbMain, gdbReports);
    // With a fixed day, a report that covers this Hebrew year and the next gives the same rows
    // whenever the tests run.
    m_generator->setClock([] { return today(); });
    // The honours subsystem's computation stands in as one row per call, so that the candidates
    // reports' own steps (the filter, the refill, the progress) are seen.
    reportengine::setCandidatesComputation(
        [this](const reportengine::CandidatesCall& call, ReportProgress& progress, const QDate&) {
            // Counted before the progress step, so a call that stops there still counts. The
            // counter is also the RecordID: the first call writes 1, the second 2.
            ++m_candidateCalls;
            if (progress.step())
                return false;
            // No row meets 1=2, so the recordset opens empty and serves only for adding. The
            // member and money helpers use the same form.
            db::Recordset rs = gdbReports->OpenRecordset("Select * from AliaPretendersReport where 1=2");
            rs.AddNew();
            rs.setValue("RecordID", m_candidateCalls);
            rs.setValue("AliyaYear", call.year);
            rs.setValue("ParashaID", call.parashaId);
            QStringList minyanim;
            for (const int minyan : call.minyanim)
                minyanim << QString::number(minyan);
            // The columns echo the call, so a test can read what the computation was given.
            // Minyanim 0 and 1 become "(0, 1)"; with none the text is empty.
            rs.setValue("Cause", minyanim.isEmpty() ? QString() : u'(' + minyanim.join(QStringLiteral(", ")) + u')');
            rs.setValue("FullName", call.festival ? QString("festival") : QString("week"));
            rs.Update();
            return true;
        });
}

void EngineTest::TearDown()
{
    // The computation captured this fixture, so it is unhooked first. The generator then goes
    // before the configuration it was built on, and the databases close last.
    reportengine::setCandidatesComputation(nullptr);
    m_generator.reset();
    g_oAppConf.reset();
    g_oIniFile.Clear();
    DataTest::TearDown();
}

int EngineTest::member(const QVariantMap& values)
{
    db::Recordset rs = gdbMain->OpenRecordset("Select * from Members where 1=2");
    rs.AddNew();
    // The id is already there after AddNew and is read before the given values are set, so the
    // values must not contain MemberID themselves.
    const int id = rs.value("MemberID").toInt();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.setValue(it.key(), it.value());
    rs.Update();
    return id;
}

int EngineTest::money(const QVariantMap& values)
{
    db::Recordset rs = gdbMain->OpenRecordset("Select * from Accountancy where 1=2");
    rs.AddNew();
    const int id = rs.value("AccountancyID").toInt();
    // The default is set before the loop so that a caller can override it, as the deleted movement
    // of 999 does.
    rs.setValue("IsDeleted", false);
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.setValue(it.key(), it.value());
    rs.Update();
    return id;
}

void EngineTest::memorial(int memberID, int relation, const QVariant& date, const QString& comment)
{
    // A null comment is stored as NULL, while an empty but non-null one would be stored as text.
    // An empty QVariant as date gives a row without a date.
    gdbMain->Execute("Insert into Yortzite (MemberID, RelationID, YDate, Comment) values (?, ?, ?, ?)",
        { memberID, relation, date, comment.isNull() ? QVariant() : QVariant(comment) });
}

void EngineTest::buildSynagogue()
{
    m_cohen = member(
        { { "Family", "Cohen" }, { "FirstName", "David" }, { "Gender", true }, { "ShevetID", 0 }, { "Marrid", 1 },
            { "NickName", "  " }, { "BirthdayDate", day(1980, 3, 10, 23) }, { "MarriageDate", day(2005, 6, 1) },
            { "MobilePhone", "050-1111111" }, { "FemilyHead", true }, { "MinyanIndex", 0 }, { "Parasha", 5 },
            { "MembershipTypeID", 0 }, { "FatherName", "Avraham" }, { "lng2", 0 }, { "ID", "123456782" } });
    m_sara = member({ { "Family", "Cohen" }, { "FirstName", "Sara" }, { "Gender", false }, { "Marrid", 1 },
        { "SpouseID", m_cohen }, { "MobilePhone", "052-2222222" }, { "Email", "sara@example.org" },
        { "FatherName", "Yaakov" }, { "BirthdayDate", day(1982, 1, 15) }, { "MarriageDate", day(2005, 6, 1) },
        { "FatherID", m_cohen }, { "MembershipTypeID", 0 } });
    // The couple refer to each other, and Sara's id did not exist when her husband's row was
    // added, so his side of the link is filled in afterwards.
    gdbMain->Execute("Update Members set SpouseID = ? where MemberID = ?", { m_sara, m_cohen });
    m_child = member({ { "Family", "Cohen" }, { "FirstName", "Yosef" }, { "Gender", true }, { "FatherID", m_cohen },
        { "MembershipTypeID", 0 }, { "BirthdayDate", day(2010, 9, 1) } });
    m_inactive = member({ { "Family", "Levi" }, { "FirstName", "Rivka" }, { "Gender", false },
        { "MembershipTypeID", 2 }, { "MobilePhone", "053-3333333" } });
    // Levi is widowed (Marrid 3) and Israeli below is divorced (Marrid 2), yet both keep a
    // SpouseID. Reports have to go by the marital state and not by the link alone.
    m_levi = member({ { "Family", "Levi" }, { "FirstName", "Moshe" }, { "Gender", true }, { "ShevetID", 1 },
        { "Marrid", 3 }, { "SpouseID", m_inactive }, { "NickName", "Moshiko" }, { "MembershipTypeID", 1 },
        { "MarriageDate", day(1990, 1, 1) } });
    m_israel = member({ { "Family", "Israeli" }, { "FirstName", "Avi" }, { "Gender", true }, { "ShevetID", 2 },
        { "Marrid", 2 }, { "SpouseID", m_inactive }, { "lng2", 2 }, { "MembershipTypeID", 0 } });

    // Memorial days and private events: one in the Adar of a common year (5785), one in Tishrei,
    // one private event, one without a date.
    memorial(m_cohen, 0, day(2025, 3, 10), "Father");
    memorial(m_cohen, 20, day(2020, 10, 1, 23), QString());
    memorial(m_cohen, 14, QVariant(), "no date");
    memorial(m_israel, 1, day(2025, 3, 10), "Mother");
    memorial(m_levi, 2, day(2019, 10, 10), "Wife");

    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                     "values (?, 'Cohen David', 1, 5785, 0, ?)",
        { m_cohen, day(2024, 11, 2) });
    // The two seats differ in lng2, which the seats test sorts by to get Cohen's row first.
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                     "values (12, 5785, ?, 0, 1, -1, 1), (13, 5785, ?, 1, 0, 118, 2)",
        { m_cohen, m_levi });

    // The movements of 2024, the period of the accounting summary, and some before it.
    const auto m = [&](int member, int type, double amount, const QDateTime& pay, const QDateTime& dated,
                       QVariantMap more = {}) {
        // The named arguments are inserted after the extra columns and so win over the same keys
        // there. An invalid payment date is stored as NULL.
        more.insert("MemberID", member);
        more.insert("TransactionID", type);
        more.insert("Amount", amount);
        more.insert("PayDate", pay.isValid() ? QVariant(pay) : QVariant());
        more.insert("TransactionDate", dated);
        return money(more);
    };
    m(m_cohen, 5, 500, QDateTime(), day(2024, 2, 1), { { "HasReceipt", false } });
    m(m_cohen, 5, 300, QDateTime(), day(2024, 2, 1), { { "HasReceipt", true } });
    // Due on 1 January 2025, one day past the period, so the summary counts this cheque as
    // deferred. The next one, due on 31 December 2024, is not.
    m(m_cohen, 3, 200, day(2024, 3, 1), day(2024, 3, 1),
        { { "PaymentTypeID", 1 }, { "CheckNumber", "77" }, { "CheckExpirationDate", day(2025, 1, 1) },
            { "ManualReceiptID", "123" }, { "AutoReceiptID", "000000001" } });
    m(m_cohen, 4, 100, day(2024, 4, 1), day(2024, 4, 1),
        { { "PaymentTypeID", 1 }, { "CheckExpirationDate", day(2024, 12, 31) } });
    m(m_cohen, 9, 50, day(2024, 5, 1), day(2024, 5, 1));
    m(m_cohen, 3, 999, day(2024, 5, 2), day(2024, 5, 2), { { "IsDeleted", true } });
    m(m_cohen, 3, 70, day(2023, 12, 15), day(2024, 1, 5)); // paid before the period, dated inside it
    m(m_cohen, 3, 40, day(2023, 6, 1), day(2023, 6, 1));
    m(m_levi, 3, 60, day(2024, 6, 1), day(2024, 6, 1), { { "AutoReceiptID", "000000002" } });
    // These movements have a name but no MemberID, and the summary groups them by name and type.
    const auto source = [&](int type, double amount, const QString& name, const QDateTime& when, int fund = 0) {
        return money({ { "MemberName", name }, { "TransactionID", type }, { "Amount", amount }, { "PayDate", when },
            { "TransactionDate", when }, { "BankID", fund } });
    };
    source(1, 1000, "Rent", day(2024, 2, 1));
    source(1, 500, "Rent", day(2024, 3, 1));
    source(2, 300, "Rent", day(2024, 3, 1));
    source(2, 200, "Electric", day(2024, 4, 1), 1);
    source(6, 400, "Bank", day(2024, 5, 1));
    source(1, 250, "Rent", day(2023, 5, 1));
    source(2, 100, "Electric", day(2023, 7, 1));
    // Both halves of one transfer of 150. BankID counts from 0 while the names count from 1, so
    // fund 2 is BankID 1.
    money({ { "MemberID", -1 }, { "MemberName", "Transfer to fund 2" }, { "TransactionID", 8 }, { "Amount", 150 },
        { "PayDate", day(2024, 6, 1) }, { "TransactionDate", day(2024, 6, 1) }, { "BankID", 0 } });
    money({ { "MemberID", -1 }, { "MemberName", "Transfer from fund 1" }, { "TransactionID", 7 }, { "Amount", 150 },
        { "PayDate", day(2024, 6, 1) }, { "TransactionDate", day(2024, 6, 1) }, { "BankID", 1 } });
}

clsReportParams EngineTest::request(ReportType type)
{
    clsReportParams params;
    params.setCurrentReportType(type);
    return params;
}

bool EngineTest::run(clsReportParams& params, int cancelAfterEvents)
{
    // The log is overwritten in place because m_scripted holds a reference to it. With
    // cancelAfterEvents 0 the first event round cancels, with 2 the third, and with -1 none does.
    m_progress = ProgressLog();
    m_progress.cancelAfterEvents = cancelAfterEvents;
    return m_generator->bPrepareGenRep(params, nullptr, true, {}, &m_scripted);
}

db::Recordset EngineTest::rows(const QString& table, const QString& order)
{
    return gdbReports->OpenSnapshot("Select * from " + table + (order.isEmpty() ? QString() : " Order By " + order));
}

double EngineTest::sum(const QString& table, const QString& column, const QString& where)
{
    return sum(table, column, mdlDB::SqlCondition { where, {} });
}

int EngineTest::count(const QString& table, const QString& where)
{
    return count(table, mdlDB::SqlCondition { where, {} });
}

double EngineTest::sum(const QString& table, const QString& column, const mdlDB::SqlCondition& where)
{
    const auto v = gdbReports->lookup(
        "Select Sum(" + column + ") from " + table + (where.sql.isEmpty() ? QString() : " where " + where.sql),
        where.params);
    // Sum over no rows is NULL and comes back as 0, so a result of 0 does not show that rows
    // exist.
    return v ? v->toDouble() : 0;
}

int EngineTest::count(const QString& table, const mdlDB::SqlCondition& where)
{
    const auto v = gdbReports->lookup(
        "Select Count(*) from " + table + (where.sql.isEmpty() ? QString() : " where " + where.sql), where.params);
    return v ? v->toInt() : 0;
}

mdlDB::Filter EngineTest::periodFilter(const QDate& first, const QDate& last)
{
    using mdlDB::FilterLink;
    const QString from = first.toString(Qt::ISODate);
    // The end is exclusive, so times during the last day still fall inside: a period ending on 31
    // December 2024 tests for less than 2025-01-01.
    const QString to = last.addDays(1).toString(Qt::ISODate);
    const auto range = [&](const char* field) {
        mdlDB::Filter r;
        r.add(testCondition(field, ">=", from, from, TestValue::Date, mdlDB::FilterMeaning::PeriodStart))
            .add(FilterLink::And, testCondition(field, "<", to, to, TestValue::Date, mdlDB::FilterMeaning::PeriodEnd));
        return r;
    };
    mdlDB::Filter f;
    // Either date is enough. The 70 paid on 15 December 2023 but dated 5 January 2024 belongs to
    // 2024, and so does a debt whose PayDate is NULL.
    f.group(range("TransactionDate")).group(FilterLink::Or, range("PayDate"));
    return f;
}
