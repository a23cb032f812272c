// The report wizard's finish on a generated synagogue of 5,000 members and 200,000 movements: the
// time from the show-report button to the first page shown in the report viewer, for the members
// list (about a hundred pages) and for the ledger report (every movement). A fresh wizard runs
// each time, so its working table is filled anew. Beside it, the baseline does the same work in
// plain SQLite and QPainter: copies the source rows into the working table, reads them back and
// paints one page of their texts. Each figure is the median of several runs.
//
//   bench_wizard [--members=N] [runs]

#include "bench/common/clock.h"
#include "bench/common/setup.h"
#include "bench/common/synagogue.h"
#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/module.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::median;
using bench::since;

using bench::check;

struct Measure
{
    double firstPage = 0; // finish to the first page shown
    double prepared = 0; // finish to the report ready for the viewer (fill, compose, style)
    int pages = 0;
    int records = 0;
};

// One run of the wizard: the type chosen, every catalog column of it chosen up to its limit, the
// show-report button pressed; the clock stops when the viewer shows its first page.
Measure runWizard(int type)
{
    Measure m;
    frmWizard wizard(*g_oAppConf, gdbMain, gdbReports);
    wizard.lstReportTypes->setCurrentRow(type);
    wizard.request().Filter().clear(); // every row of the type
    Clock::time_point start;
    wizard.execDialog = [&](QDialog& dialog) {
        if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
            m.prepared = since(start);
            viewer->Load();
            m.firstPage = since(start);
            // The rest of the pages are laid out while the user reads the first.
            while (viewer->CRViewer1->isLayingOut())
                QCoreApplication::processEvents();
            m.pages = viewer->CRViewer1->pageCount();
            m.records = viewer->CRViewer1->laidOut().recordCount;
        }
        return int(QDialog::Accepted);
    };
    start = Clock::now();
    wizard.RunReport();
    return m;
}

// The same work in plain SQLite and QPainter: the source rows copied into the working table,
// read back, and one page of their first columns painted.
double baseline(sqlite3* db, const QString& source, const QString& table, const QStringList& columns)
{
    const Clock::time_point start = Clock::now();
    const QString list = columns.join(", ");
    const QByteArray fill = ("BEGIN; DELETE FROM reports." + table + "; INSERT INTO reports." + table + " (" + list
        + ") SELECT " + list + " FROM (" + source + "); COMMIT;")
                                .toUtf8();
    check(sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, ("select " + list + " from reports." + table).toUtf8().constData(), -1, &st, nullptr),
        db);
    std::vector<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    for (size_t r = 0; r < rows.size() && r < 50; ++r)
        for (int c = 0; c < rows[r].size() && c < 8; ++c)
            painter.drawText(QRect(20 + c * 95, 40 + int(r) * 20, 90, 18), Qt::AlignRight, rows[r][c]);
    painter.end();
    return since(start);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 5000);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    std::printf("%s\n", bench::loadAverageText().toUtf8().constData());
    const bench::Synagogue synagogue = bench::generateSynagogue(dir.path(), bench::SynagogueSize::scaled(members));
    std::printf("synagogue: %d members, %d movements\n", synagogue.members, synagogue.movements);

    g_sProgramFolder = dir.path();
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    if (!kadrix::testing::useTestRegistry() || !mdlDB::OpenDatabases()) {
        std::fprintf(stderr, "cannot open the calendar or the databases\n");
        return 1;
    }
    gblnRTL = true;
    mdlParashot::InitParashOfYear();
    // The installation's INI file, with the default column choices of every report.
    QFile::copy(QStringLiteral(TAMREL_DIST_DIR "/conf/Tamrel.ini"), dir.filePath("Tamrel.ini"));
    QFile(dir.filePath("Tamrel.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    g_oIniFile.Initialize(dir.filePath("Tamrel.ini"), true, true);
    g_oAppConf = std::make_unique<clsAppConf>(g_oIniFile, gdbMain);
    g_oAppConf->Initialize();
    QStringList messages;
    mdlGUI::setMsgBoxHandler([&messages](const QString& prompt, int, const QString&) {
        messages << prompt;
        return int(mdlGUI::vbOK);
    });

    sqlite3* plain = nullptr;
    check(sqlite3_open(synagogue.mainDb.toUtf8().constData(), &plain), plain);
    check(sqlite3_exec(plain, ("ATTACH '" + synagogue.reportsDb + "' AS reports").toUtf8().constData(), nullptr,
              nullptr, nullptr),
        plain);

    struct Case
    {
        int type;
        const char* name;
        const char* source;
        const char* table;
        QStringList columns;
        const char* goal;
    };
    const std::vector<Case> cases = {
        { 0, "members list", "select * from Members", "MembersReport",
            { "MemberID", "Family", "FirstName", "Address", "City", "TelHome", "MobilePhone", "Email" }, "1 s" },
        { 4, "ledger report", "select * from Accountancy where IsDeleted=0", "AccountancyReport",
            { "AccountancyID", "MemberID", "MemberName", "TransactionID", "Amount", "PayDate", "TransactionDate",
                "Comment" },
            "2 s" },
    };
    std::printf("\n%-16s %10s %10s %8s %10s %8s %9s %6s\n", "finish to page 1", "ours s", "plain s", "ratio",
        "prepared s", "pages", "rows", "goal");
    for (const Case& c : cases) {
        std::vector<double> ours, bare, prepared;
        Measure last;
        for (int r = 0; r < runs; ++r) {
            messages.clear();
            last = runWizard(c.type);
            if (!messages.isEmpty() || last.pages == 0) {
                std::fprintf(stderr, "%s: %s\n", c.name, messages.join(" | ").toUtf8().constData());
                return 1;
            }
            ours.push_back(last.firstPage);
            prepared.push_back(last.prepared);
            bare.push_back(baseline(plain, c.source, c.table, c.columns));
        }
        const double o = median(ours), b = median(bare);
        std::printf("%-16s %10.3f %10.3f %8.1f %10.3f %8d %9d %6s\n", c.name, o, b, b > 0 ? o / b : 0.0,
            median(prepared), last.pages, last.records, c.goal);
        bench::printFigure((std::string(c.name) + " finish to page 1").c_str(), o * 1e3, b * 1e3);
    }
    sqlite3_close(plain);
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
