// The memory the ledger report takes: the report wizard's ledger report of every movement of a
// generated synagogue of 5,000 members (about 200,000 rows, some 5,000 pages) shown in the report
// viewer and laid out to its last page, three times in a row as a user runs it again, with the peak
// of the process's resident memory (VmHWM) after each run, what it holds once the viewer is closed
// (VmRSS), and of that what the process holds of its own (RssAnon) rather than in files mapped from
// the disk (the databases); the line "shown" is taken while the viewer still shows the report.
// With --pdf the report shown is also printed from the viewer to a PDF file, every page, as the
// viewer's print to a file writes it; the seconds of a run are those of the layout and the print.
// Beside it, the baseline holds the same rows as the least a list of pages must: the working table
// filled by plain SQLite, and each row's texts read back into Qt strings with a rectangle each.
// Each side runs in a process of its own, started from this program, so that one side's memory is
// not counted in the other's; both open the same synagogue, which this program makes once.
//
//   bench_reportmemory [runs] [--members=N] [--pdf]
//       (runs of the report in one process, 3 unless given; a synagogue of N members, 5,000 unless
//       given, with 40 movements a member)

#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using bench::fail;

void report(const char* side, int run, int pages, int rows, double seconds = 0)
{
    std::printf("%-10s %4d %9.1f %9.1f %9.1f %8d %8d %9.1f\n", side, run, bench::statusMegabytes("VmHWM:"),
        bench::statusMegabytes("VmRSS:"), bench::statusMegabytes("RssAnon:"), pages, rows, seconds);
    std::fflush(stdout);
}

// The ledger report of every movement from the wizard, shown and laid out to its last page, and
// with pdf printed from the viewer to a PDF file in folder; the viewer is closed when it returns.
void ours(int runs, bool pdf, const QString& folder)
{
    QStringList messages;
    mdlGUI::setMsgBoxHandler([&messages](const QString& prompt, int, const QString&) {
        messages << prompt;
        return int(mdlGUI::vbOK);
    });
    report(pdf ? "ours-pdf" : "ours", 0, 0, 0);
    for (int r = 1; r <= runs; ++r) {
        int pages = 0, rows = 0;
        QElapsedTimer time;
        time.start();
        {
            frmWizard wizard(*g_oAppConf, gdbMain, gdbReports);
            wizard.lstReportTypes->setCurrentRow(4);
            wizard.request().Filter().clear(); // every row of the type
            wizard.execDialog = [&](QDialog& dialog) {
                if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
                    viewer->Load();
                    viewer->CRViewer1->finishLayout();
                    pages = viewer->CRViewer1->pageCount();
                    rows = viewer->CRViewer1->laidOut().recordCount;
                    QString error;
                    if (pdf
                        && !rpt::writePdf(viewer->CRViewer1->laidOut(), folder + QStringLiteral("/ledger.pdf"), &error))
                        messages << error;
                    // While the viewer still shows the report.
                    report("shown", r, pages, rows, time.elapsed() / 1000.0);
                }
                return int(QDialog::Accepted);
            };
            wizard.RunReport();
        }
        QCoreApplication::processEvents();
        if (!messages.isEmpty() || pages == 0)
            fail(QStringLiteral("the ledger report did not show: ") + messages.join(QStringLiteral(" | ")));
        report(pdf ? "ours-pdf" : "ours", r, pages, rows, time.elapsed() / 1000.0);
    }
}

// A laid-out cell at its least: where it stands and its text.
struct Cell
{
    QRect rect;
    QString text;
};

// The rows of the ledger report filled into its working table by plain SQLite and held as the texts
// of their cells, 38 rows to a page.
void baseline(const QString& folder)
{
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + QStringLiteral("/db/info1.tmr")).toUtf8().constData(), &db) != SQLITE_OK)
        fail(QStringLiteral("cannot open the plain connection"));
    const QByteArray attach = ("ATTACH '" + folder + "/db/info2.tmr' AS reports").toUtf8();
    const char* columns
        = "AccountancyID, MemberID, MemberName, TransactionID, Amount, PayDate, TransactionDate, Comment";
    const QByteArray fill = QStringLiteral("BEGIN; DELETE FROM reports.AccountancyReport; INSERT INTO "
                                           "reports.AccountancyReport (%1) SELECT %1 FROM Accountancy WHERE "
                                           "IsDeleted=0; COMMIT;")
                                .arg(QLatin1String(columns))
                                .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(
               db, QByteArray("SELECT ").append(columns).append(" FROM reports.AccountancyReport"), -1, &st, nullptr)
            != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    std::vector<std::vector<Cell>> pages;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (rows % 38 == 0)
            pages.emplace_back();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            pages.back().push_back({ QRect(c * 1400, 1000 + (rows % 38) * 300, 1400, 300),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) });
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    report("baseline", 1, int(pages.size()), rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        bench::openProgram(folder);
        // The installation's INI file, with the default column choices of every report.
        bench::openConfiguration(folder + QStringLiteral("/Tamrel.ini"));
        report(argv[2], -1, 0, 0); // the program with its databases open, before any report
        if (std::strcmp(argv[2], "baseline") == 0)
            baseline(folder);
        else
            ours(std::max(1, atoi(argv[4])), std::strcmp(argv[2], "ours-pdf") == 0, folder);
        g_oAppConf.reset();
        mdlDB::CloseMainDatabase();
        return 0;
    }
    const int members = bench::takeMemberCount(argc, argv, 5000);
    bool pdf = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0)
            pdf = true;
        else
            runs = std::max(1, atoi(argv[i]));
    }
    QTemporaryDir dir;
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    const bench::Synagogue synagogue = bench::generateSynagogue(dir.path(), bench::SynagogueSize::scaled(members));
    std::printf("synagogue: %d members, %d movements\n\n", synagogue.members, synagogue.movements);
    std::printf("the ledger report (run -1: the program before it, 0: the same before the first run)\n");
    std::printf("%-10s %4s %9s %9s %9s %8s %8s %9s\n", "side", "run", "peak MB", "held MB", "anon MB", "pages", "rows",
        "seconds");
    std::fflush(stdout);
    for (const QString& side :
        { QStringLiteral("baseline"), pdf ? QStringLiteral("ours-pdf") : QStringLiteral("ours") }) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--child"), side, dir.path(), QString::number(runs) });
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            fail(side + QStringLiteral(" failed"));
    }
    return 0;
}
