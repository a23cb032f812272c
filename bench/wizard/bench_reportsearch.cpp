// The search of the report viewer over a long report: the report wizard's ledger report of every
// movement of a generated synagogue (5,000 members unless given, some 5,000 pages) shown in the
// viewer and laid out to its last page, then searched from its first page as the viewer's find does
// (rpt::findText) for a text that no page holds, which walks every page, and for a text of the last
// page. Beside it, the baseline walks the same pages (LaidOutReport::page) and reads their texts by
// the same rule with no progress told, as a search that the user cannot follow nor stop. For the
// search, the longest time between two of its progress tells is the longest that the window goes
// without seeing its events (a repaint, the Cancel); for the baseline, the longest page.
//
//   bench_reportsearch [--members=N]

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
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::fail;

struct Walk
{
    double seconds = 0;
    double longestGap = 0; // seconds between two progress tells
    int page = -1; // where the text was found, -1 nowhere
};

// The viewer's search from the first page, timed with its progress tells.
Walk ours(const rpt::LaidOutReport& report, const QString& text)
{
    Walk w;
    QElapsedTimer time, gap;
    time.start();
    gap.start();
    const rpt::PrintProgressScope scope([&](int, int) {
        w.longestGap = std::max(w.longestGap, gap.nsecsElapsed() / 1e9);
        gap.restart();
        return true;
    });
    int page = 0, item = 0;
    if (rpt::findText(report, text, &page, &item) == rpt::FindResult::Found)
        w.page = page;
    w.seconds = time.nsecsElapsed() / 1e9;
    return w;
}

// The same walk over the pages as they are drawn.
Walk baseline(const rpt::LaidOutReport& report, const QString& text)
{
    Walk w;
    QElapsedTimer time, gap;
    time.start();
    for (int p = 0; p < report.pageCount() && w.page < 0; ++p) {
        gap.start();
        for (const rpt::DrawItem& item : report.page(p)->items)
            if (item.type == rpt::DrawItem::Text && item.text.contains(text, Qt::CaseInsensitive)) {
                w.page = p;
                break;
            }
        w.longestGap = std::max(w.longestGap, gap.nsecsElapsed() / 1e9);
    }
    w.seconds = time.nsecsElapsed() / 1e9;
    return w;
}

void print(const char* side, const char* what, const Walk& w)
{
    std::printf("%-9s %-22s %9.2f %12.1f %8d\n", side, what, w.seconds, w.longestGap * 1000, w.page + 1);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 5000);
    QTemporaryDir dir;
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    const bench::Synagogue synagogue = bench::generateSynagogue(dir.path(), bench::SynagogueSize::scaled(members));
    std::printf("synagogue: %d members, %d movements\n", synagogue.members, synagogue.movements);
    bench::openProgram(dir.path());
    // The installation's INI file, with the default column choices of every report.
    bench::openConfiguration(dir.path() + QStringLiteral("/Tamrel.ini"));
    mdlGUI::setMsgBoxHandler([](const QString& prompt, int, const QString&) -> int {
        fail(QStringLiteral("the ledger report did not show: ") + prompt);
    });
    frmWizard wizard(*g_oAppConf, gdbMain, gdbReports);
    wizard.lstReportTypes->setCurrentRow(4);
    wizard.request().Filter().clear(); // every row of the type
    wizard.execDialog = [&](QDialog& dialog) {
        auto* viewer = qobject_cast<frmReportView*>(&dialog);
        if (!viewer)
            return int(QDialog::Accepted);
        viewer->Load();
        viewer->CRViewer1->finishLayout();
        const rpt::LaidOutReport& report = viewer->CRViewer1->laidOut();
        std::printf("pages: %d\n\n", report.pageCount());
        // The longest text of the last page: a text that the walk finds there or on a page before.
        QString last;
        for (const rpt::DrawItem& item : report.page(report.pageCount() - 1)->items)
            if (item.type == rpt::DrawItem::Text && item.text.size() > last.size())
                last = item.text;
        const QString absent = QStringLiteral("no page holds this text");
        std::printf("%-9s %-22s %9s %12s %8s\n", "side", "search", "seconds", "longest ms", "found");
        const Walk oursAbsent = ours(report, absent), baseAbsent = baseline(report, absent);
        print("ours", "absent", oursAbsent);
        print("baseline", "absent", baseAbsent);
        const Walk oursLast = ours(report, last), baseLast = baseline(report, last);
        print("ours", "on the last page", oursLast);
        print("baseline", "on the last page", baseLast);
        bench::printFigure("search absent", oursAbsent.seconds * 1000, baseAbsent.seconds * 1000);
        bench::printFigure("search last page", oursLast.seconds * 1000, baseLast.seconds * 1000);
        return int(QDialog::Accepted);
    };
    wizard.RunReport();
    g_oAppConf.reset();
    mdlDB::CloseMainDatabase();
    return 0;
}
