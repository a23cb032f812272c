// The report engine on a generated synagogue of 5,000 members and 200,000 movements: the fill of
// each working table beside a bare INSERT INTO ... SELECT of the same source rows in plain SQLite
// (and beside the same copy that also writes the display texts of the translated columns, each
// looked up in a table of names), and the spreadsheet of every ledger row (our own workbook writer)
// beside the same cells written by libxlsxwriter straight from a plain SQLite query. Each figure is
// the median of several runs; the program prints both sides and their ratio.
//
//   bench_engine [--members=N] [runs] [report type ...] [sheet] [rows]
//
// "--members=N" makes a smaller (or larger) synagogue of the same shape, for profiling.
// "rows" fills every table with the row copier alone (the figures before the fills by one statement).

#include "bench/common/clock.h"
#include "bench/common/setup.h"
#include "bench/common/synagogue.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "platform/win/environment.h"
#include "platform/win/module.h"
#include "reports/engine/clsreportgenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>
#ifndef TAMREL_HAVE_XLSXWRITER
#define TAMREL_HAVE_XLSXWRITER 0
#endif
#if TAMREL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::median;

using bench::check;

// The same cells written by libxlsxwriter straight from a plain SQLite query; the file's size.
qint64 writePlainSheet(sqlite3* plain, const QString& file)
{
#if TAMREL_HAVE_XLSXWRITER
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.toUtf8().constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(plain, "select * from reports.AccountancyReport", -1, &st, nullptr), plain);
    int row = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(ws, row, c, sqlite3_column_double(st, c), nullptr);
                break;
            case SQLITE_TEXT:
                worksheet_write_string(ws, row, c, reinterpret_cast<const char*>(sqlite3_column_text(st, c)), nullptr);
                break;
            default:
                break;
            }
        }
        ++row;
    }
    sqlite3_finalize(st);
    workbook_close(wb);
    const qint64 bytes = QFileInfo(file).size();
    QFile::remove(file);
    return bytes;
#else
    Q_UNUSED(plain);
    Q_UNUSED(file);
    return 0;
#endif
}

// The columns the working table shares with the rows of the source query.
QStringList sharedColumns(const QString& sourceSql, const QString& table)
{
    const db::Recordset source = gdbMain->OpenSnapshot("Select * from (" + sourceSql + ") where 1=2");
    const db::Recordset target = gdbReports->OpenSnapshot("Select * from " + table + " where 1=2");
    QStringList out;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.fieldInfo(i).name;
        if (target.fieldIndex(name) >= 0 && !name.contains("tmp_", Qt::CaseInsensitive)
            && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

struct Case
{
    ReportType type;
    const char* name;
    QString bareSource; // the plain SQL of the same source rows
    QString bareStatements = {}; // when set, the whole plain fill instead of a copy of bareSource
};

// The display texts of the translated columns ("Trans" and the column's name) that the working
// table holds after our fill, as tables of names on the plain connection (made before the clock
// runs): the bare copy writes the same texts by looking each value up, as plain SQL takes the name
// of a code from a table of names. Each pair is the working table's column and the lookup.
std::vector<std::pair<QString, QString>> translatedLookups(sqlite3* plain, const Case& c, const QString& table)
{
    std::vector<std::pair<QString, QString>> out;
    const db::Recordset source = gdbMain->OpenSnapshot("Select * from (" + c.bareSource + ") where 1=2");
    const db::Recordset target = gdbReports->OpenSnapshot("Select * from " + table + " where 1=2");
    QStringList done;
    for (const auto& [index, def] : g_oAppConf->GetReportFields(c.type)) {
        const QString field = def.sFieldName;
        const QString twin = "Trans" + field;
        if (!def.bTranslated || done.contains(field, Qt::CaseInsensitive) || source.fieldIndex(field) < 0
            || target.fieldIndex(field) < 0 || target.fieldIndex(twin) < 0)
            continue;
        done << field;
        const QString names = QStringLiteral("temp.bare_names_%1").arg(done.size());
        const QByteArray make
            = ("DROP TABLE IF EXISTS " + names + "; CREATE TABLE " + names + " AS SELECT DISTINCT " + field + " AS v, "
                + twin + " AS t FROM reports." + table + "; CREATE INDEX " + names + "_v ON " + names.mid(5) + " (v);")
                  .toUtf8();
        check(sqlite3_exec(plain, make.constData(), nullptr, nullptr, nullptr), plain);
        out.push_back({ twin, "(SELECT t FROM " + names + " WHERE v IS X." + field + ")" });
    }
    return out;
}

// Every member's balance (payments less debts of all time), as plain SQL computes it.
const QString kBalances = QStringLiteral(
    "(select MemberID as BalanceMember, round(sum(case when TransactionID = 5 then -Amount else Amount end), 2) as "
    "Balance from Accountancy where MemberID is not null and Amount is not null and IsDeleted = 0 and TransactionID "
    "in (3, 4, 5) group by MemberID) as B on B.BalanceMember = M.MemberID");

// The accounting summary of a period [from, to) in plain SQL: one line per member, per other
// source and type, with the member's balance, and the opening line of what came before (by one
// pass over the ledger: its indexes by date would visit most rows one by one).
QString summaryStatements(const QDate& from, const QDate& to)
{
    const QString f = QString::number(db::toSerial(from)), t = QString::number(db::toSerial(to));
    const QString period = QStringLiteral("((TransactionDate >= %1 and TransactionDate < %2) or (PayDate >= %1 and "
                                          "PayDate < %2))")
                               .arg(f, t);
    const auto sumOf
        = [](const QString& when) { return QStringLiteral("sum(case when %1 then Amount else 0 end)").arg(when); };
    // The period's movements first: the ledger's index by member would otherwise lead the scan.
    return QStringLiteral("insert into reports.AccountingSummaryReport (MemberID, TransactionID, DonatDebit, DebitTax, "
                          "DonatPaid, TaxPaid, HowDonatPaid, HowPaid, HowSuspend, HowIncome, HowOutcome, HowInvested, "
                          "SignedBalance, Balance, ShowThisRow, DisplayPriority) with P as materialized (select "
                          "MemberID, MemberName, TransactionID, Amount, HasReceipt, CheckExpirationDate from "
                          "Accountancy where IsDeleted = 0 and ")
        + period + QStringLiteral(") select M.MemberID, case when M.MemberID is null then M.TransactionID end, ")
        + sumOf("TransactionID = 5 and not HasReceipt") + ", " + sumOf("TransactionID = 5 and HasReceipt") + ", "
        + sumOf("TransactionID = 3") + ", " + sumOf("TransactionID = 4") + ", " + sumOf("TransactionID = 9") + ", "
        + sumOf("TransactionID in (3, 4, 9)") + ", " + sumOf("TransactionID in (3, 4) and CheckExpirationDate >= " + t)
        + ", " + sumOf("MemberID is null and TransactionID in (1, 8)") + ", "
        + sumOf("MemberID is null and TransactionID in (2, 7)") + ", " + sumOf("MemberID is null and TransactionID = 6")
        + ", sum(case when TransactionID in (1, 3, 4, 8, 9) then Amount when TransactionID in (2, 6, 7) then -Amount "
          "else 0 end), B.Balance, -1, case when M.MemberID is null then 1 else 0 end from P as M left join "
        + kBalances
        + " group by M.MemberID, case when M.MemberID is null then M.MemberName end, case when M.MemberID is null then "
          "M.TransactionID end; insert into reports.AccountingSummaryReport (HowRestBefore, ShowThisRow, "
          "DisplayPriority) select sum(case when TransactionID in (1, 3, 4, 9) then Amount when TransactionID in (2, "
          "6) then -Amount else 0 end), 0, 20000 from Accountancy where IsDeleted = 0 and (+PayDate < "
        + f + " or +TransactionDate < " + f + ") and not ifnull(" + period + ", 0);";
}

} // namespace

int main(int argc, char** argv)
{
    platform::win::keepSystemTimeZone(); // as the program does at start
    QCoreApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // The report types (and "sheet" for the spreadsheet) named after the runs; everything when none is.
    std::vector<int> only;
    bool sheet = false;
    bool rowByRow = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "sheet") == 0)
            sheet = true;
        else if (std::strcmp(argv[i], "rows") == 0)
            rowByRow = true;
        else
            only.push_back(atoi(argv[i]));
    }
    const bool everything = only.empty() && !sheet;
    sheet = sheet || everything;
    QTemporaryDir dir;
    // The spreadsheet goes to the user's documents folder: here one inside the temporary folder, so
    // that a run leaves nothing in the home folder of whoever runs it.
    qputenv("HOME", dir.path().toUtf8());
    std::printf("%s\n", bench::loadAverageText().toUtf8().constData());
    const bench::Synagogue synagogue = bench::generateSynagogue(
        dir.path(), members > 0 ? bench::SynagogueSize::scaled(members) : bench::SynagogueSize());
    std::printf("synagogue: %d members, %d movements, %d memorial days\n", synagogue.members, synagogue.movements,
        synagogue.memorials);

    g_sProgramFolder = dir.path();
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    if (!kadrix::testing::useTestRegistry() || !mdlDB::OpenDatabases()) {
        std::fprintf(stderr, "cannot open the calendar or the databases\n");
        return 1;
    }
    gblnRTL = true;
    g_bExcelRightToLeft = true;
    mdlParashot::InitParashOfYear();
    IniFileWrapper ini;
    ini.Initialize(dir.filePath("Tamrel.ini"), true, true);
    g_oAppConf = std::make_unique<clsAppConf>(ini, gdbMain);
    g_oAppConf->Initialize();

    sqlite3* plain = nullptr;
    check(sqlite3_open(synagogue.mainDb.toUtf8().constData(), &plain), plain);
    check(sqlite3_exec(plain, ("ATTACH '" + synagogue.reportsDb + "' AS reports").toUtf8().constData(), nullptr,
              nullptr, nullptr),
        plain);

    const int year = synagogue.members > 0 ? 5785 : 5785;
    const QString from = QStringLiteral("%1-01-01").arg(2024);
    const QString to = QStringLiteral("%1-01-01").arg(2025);
    const QDate fromDay(2024, 1, 1);
    const QDate toDay(2025, 1, 1);
    std::printf("\n%-28s %12s %12s %8s %8s %12s %8s\n", "working table (type)", "ours s", "bare s", "ratio", "rows",
        "+texts s", "ratio");
    const std::vector<Case> cases = {
        // The members reports: the members with their balances, the spouse's father's name, and
        // for the list and the labels the spouse's mobile and mail, as ours computes them.
        { ReportType::Members, "members list",
            "select M.*, T.FatherName as SpouseFatherName, coalesce(B.Balance, 0) as Balance, SP.MobilePhone as "
            "SpouseMobile, SP.Email as SpouseEmail from Members as M left join Members as T on M.SpouseID = "
            "T.MemberID left join "
                + kBalances + " left join Members as SP on M.marrid = 1 and SP.MemberID = M.SpouseID" },
        { ReportType::MemberCards, "member cards",
            "select M.*, coalesce(B.Balance, 0) as Balance from Members as M left join " + kBalances },
        // The sheet: each member with the spouse's particulars.
        { ReportType::MemberSheet, "member details sheet",
            "select M.*, SP.FirstName as SpFirstName, SP.MidName as SpMidName, SP.NickName as SpNickName, SP.ID as "
            "SpID, SP.BirthdayDate as SpBirthdayDate, SP.MobilePhone as SpMobilePhone, SP.Email as SpEmail, SP.TelWork "
            "as SpTelWork, SP.FatherName as SpFatherName, SP.MotherName as SpMotherName from Members as M left join "
            "Members as SP on M.marrid in (1, 3) and SP.MemberID = M.SpouseID" },
        { ReportType::Stickers, "address labels",
            "select M.*, coalesce(B.Balance, 0) as Balance, SP.MobilePhone as SpouseMobile, SP.Email as SpouseEmail "
            "from Members as M left join "
                + kBalances + " left join Members as SP on M.marrid = 1 and SP.MemberID = M.SpouseID" },
        { ReportType::Accountancy, "accountancy movements", "select * from Accountancy where IsDeleted=0" },
        { ReportType::PersonalAccountancy, "personal accountancy",
            "select * from Accountancy where IsDeleted=0 and TransactionID not in (7, 8)" },
        { ReportType::AccountingSummary, "accounting summary", "select * from Accountancy where IsDeleted=0",
            summaryStatements(QDate(2024, 1, 1), QDate(2025, 1, 1)) },
        { ReportType::AliaPretenders, "aliya candidates", "select * from Members where Gender <> 0" },
        { ReportType::Aliyot, "honours given",
            "select A.*, M.MembershipTypeID from AliyotMgmt as A left join Members as M on A.MemberID = M.MemberID" },
        { ReportType::YearlyParashiot, "yearly list by portion", "select * from Members where Gender <> 0" },
        { ReportType::PersonalEvents, "personal events", "select * from Members where MembershipTypeID <> 2" },
        { ReportType::Parashiot, "portions of a year", "select * from Members where 1=2" },
        { ReportType::Moadim, "festivals of a year", "select * from Members where 1=2" },
        { ReportType::Seats, "seats",
            "select S.*, (M.Family || ' ' || M.firstName) as MemberName from Seat as S left join Members as M on "
            "S.MemID = M.MemberID" },
    };
    for (const Case& c : cases) {
        if (!everything && std::find(only.begin(), only.end(), reportTypeCode(c.type)) == only.end())
            continue;
        clsReportParams request;
        request.setCurrentReportType(c.type);
        if (c.type == ReportType::AccountingSummary) {
            using mdlDB::FilterLink;
            const auto range = [&](const char* field) {
                mdlDB::Filter r;
                r.add({ field, mdlDB::FilterOp::GreaterOrEqual, mdlDB::FilterValue::date(fromDay), from,
                          mdlDB::FilterMeaning::PeriodStart })
                    .add(FilterLink::And,
                        { field, mdlDB::FilterOp::Less, mdlDB::FilterValue::date(toDay), to,
                            mdlDB::FilterMeaning::PeriodEnd });
                return r;
            };
            request.Filter().group(range("TransactionDate")).group(FilterLink::Or, range("PayDate"));
        }
        if (c.type == ReportType::AliaPretenders || c.type == ReportType::YearlyParashiot
            || c.type == ReportType::Parashiot || c.type == ReportType::Moadim)
            request.Filter().add({ "AliyaYear", mdlDB::FilterOp::Equal, mdlDB::FilterValue::number(year), "",
                mdlDB::FilterMeaning::HebrewYear });
        if (c.type == ReportType::AliaPretenders)
            request.Filter().add({ "ParashaID", mdlDB::FilterOp::Equal, mdlDB::FilterValue::number(10), "",
                mdlDB::FilterMeaning::Portion });
        const QString table = g_oAppConf->reportSource(request.CurrentReportType()).sReportTable;

        std::vector<double> ours;
        for (int r = 0; r < runs; ++r) {
            clsReportGenerator generator(*g_oAppConf, gdbMain, gdbReports); // a fresh generator fills again
            generator.setCopyRowByRow(rowByRow);
            bool ok = false;
            ours.push_back(seconds([&] { ok = generator.bPrepareGenRep(request, nullptr, true); }));
            if (!ok && c.type != ReportType::MemberSheet) {
                std::fprintf(stderr, "type %d failed\n", reportTypeCode(c.type));
                return 1;
            }
        }
        const int rows = mdlDB::lngClearNull(*gdbReports->lookup("Select Count(*) from " + table), 0);

        // The bare fill copies the columns the source rows share with the working table; the one
        // "with texts" also writes the display texts of the translated columns, which ours writes
        // too, each looked up in a table of names.
        const QStringList shared = sharedColumns(c.bareSource, table);
        QStringList columns = shared;
        QStringList selected = shared;
        if (c.bareStatements.isEmpty()) {
            for (const auto& [column, lookup] : translatedLookups(plain, c, table)) {
                columns << column;
                selected << lookup;
            }
        }
        const auto fillOf = [&](const QStringList& names, const QStringList& values) {
            const QString list = names.isEmpty() ? QStringLiteral("RecordID") : names.join(", ");
            const QString selectList = values.isEmpty() ? QStringLiteral("NULL") : values.join(", ");
            const QString fill = c.bareStatements.isEmpty() ? "INSERT INTO reports." + table + " (" + list + ") SELECT "
                    + selectList + " FROM (" + c.bareSource + ") AS X;"
                                                            : c.bareStatements;
            return ("BEGIN; DELETE FROM reports." + table + "; " + fill + " COMMIT;").toUtf8();
        };
        const QByteArray bare = fillOf(shared, shared);
        const QByteArray withTexts = fillOf(columns, selected);
        std::vector<double> plainTimes, textTimes;
        for (int r = 0; r < runs; ++r) {
            plainTimes.push_back(
                seconds([&] { check(sqlite3_exec(plain, bare.constData(), nullptr, nullptr, nullptr), plain); }));
            textTimes.push_back(
                seconds([&] { check(sqlite3_exec(plain, withTexts.constData(), nullptr, nullptr, nullptr), plain); }));
        }
        const double o = median(ours), b = median(plainTimes), t = median(textTimes);
        std::printf("%-22s (%2d) %12.3f %12.3f %8.1f %8d %12.3f %8.1f\n", c.name, reportTypeCode(c.type), o, b,
            b > 0 ? o / b : 0.0, rows, t, t > 0 ? o / t : 0.0);
        bench::printFigure((std::string("working table ") + c.name).c_str(), o * 1e3, b * 1e3);
    }

    std::printf("%s\n", bench::loadAverageText().toUtf8().constData());
    if (!sheet) {
        sqlite3_close(plain);
        g_oAppConf.reset();
        mdlDB::CloseMainDatabase();
        return 0;
    }
    // The spreadsheet of every ledger row, every column of the accountancy report.
    clsReportParams ledger;
    ledger.setCurrentReportType(ReportType::Accountancy);
    for (const auto& [index, def] : g_oAppConf->GetReportFields(ReportType::Accountancy))
        ledger.SelColumns().Add(index, index);
    clsReportGenerator generator(*g_oAppConf, gdbMain, gdbReports);
    generator.bPrepareGenRep(ledger, nullptr, true);
    int ledgerRows = mdlDB::lngClearNull(*gdbReports->lookup("Select Count(*) from AccountancyReport"), 0);
    // A sheet holds 1,048,576 rows, its title row among them: a larger ledger (ten times the synagogue
    // has about two million movements) is refused by the writer, as the program tells its user. Both
    // sides then write the rows one sheet holds, so that the figure still compares the same work.
    constexpr int kSheetRows = 1048576 - 1;
    if (ledgerRows > kSheetRows) {
        std::printf("the ledger has %d rows, more than one sheet holds: both sides write its first %d\n", ledgerRows,
            kSheetRows);
        gdbReports->Execute(QStringLiteral("Delete from AccountancyReport where rowid not in "
                                           "(Select rowid from AccountancyReport order by rowid limit %1)")
                                .arg(kSheetRows));
        ledgerRows = kSheetRows;
    }
    std::vector<double> ours, bare;
    qint64 oursBytes = 0, bareBytes = 0;
    const bool withBaseline = TAMREL_HAVE_XLSXWRITER;
    std::printf("\n%s\n", bench::loadAverageText().toUtf8().constData());
    if (!withBaseline)
        std::printf("libxlsxwriter was not found when the benchmark was built: the spreadsheet is timed alone.\n");
    for (int r = 0; r < runs; ++r) {
        QString path;
        ours.push_back(seconds([&] { path = generator.OpenRsInExcel(ledger, "ledger"); }));
        oursBytes = QFileInfo(path).size();
        QFile::remove(path);
        if (withBaseline)
            bare.push_back(seconds([&] { bareBytes = writePlainSheet(plain, dir.filePath("plain.xlsx")); }));
    }
    std::printf("%-28s %12s %12s %8s %8s\n", "", "ours s", "libxlsxw. s", "ratio", "rows");
    if (withBaseline) {
        std::printf("%-28s %12.3f %12.3f %8.2f %8d\n", "spreadsheet of the ledger", median(ours), median(bare),
            median(ours) / median(bare), ledgerRows);
        std::printf("%-28s %12.1f %12.1f\n", "file size MB", oursBytes / 1e6, bareBytes / 1e6);
        bench::printFigure("spreadsheet of the ledger", median(ours) * 1e3, median(bare) * 1e3);
    } else {
        std::printf("%-28s %12.3f %12s %8s %8d\n", "spreadsheet of the ledger", median(ours), "-", "-", ledgerRows);
        std::printf("%-28s %12.1f %12s\n", "file size MB", oursBytes / 1e6, "-");
    }
    std::printf("%s\n", bench::loadAverageText().toUtf8().constData());
    sqlite3_close(plain);
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
