// From start to the main window painted with its first list, on a generated synagogue of 5,000
// members: the main window's load (command bars, texts, status bar, shortcut pane), a members list
// that reads the members from the main database into the grid and sorts them by family name, and
// one full paint of the window. The synagogue is generated once, outside the measured time.
//
//   bench_ui [--members=N] [benchmark options]
#include "bench/common/setup.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "platform/db/database.h"
#include "ui/commandbars.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"
#include "ui/listwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

int g_members = 5000;

// A members list as a list window loads it: the rows read from the main database into the grid,
// sorted by family name, the row count in the status bar.
class MembersFromDatabase : public IListWindow
{
public:
    explicit MembersFromDatabase(frmMain& main)
        : m_main(main)
    {
        auto* layout = new QVBoxLayout(&m_widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_grid = new GridControl(&m_widget));
    }
    QWidget* widget() override { return &m_widget; }
    void load() override
    {
        m_main.commandBars().setVisible(CommandID::ID_MEMBERS, true);
        m_main.ClearMainToolbarNonStaticButtons();
        for (CommandID id : { CommandID::ID_TB_ADDMEMBER, CommandID::ID_TB_EDITMEMBER, CommandID::ID_TB_DELETEMEMBER,
                 CommandID::ID_TB_MNGALYANDKIB, CommandID::ID_TB_EVENTS, CommandID::ID_TB_YAHRZEIT,
                 CommandID::ID_TB_MEMBERSEATS, CommandID::ID_TB_GROUPING, CommandID::ID_TB_ACCOUNTSTATUS,
                 CommandID::ID_TB_EMAIL })
            m_main.AddButton(m_main.standardToolbar(), 1, id, id == CommandID::ID_TB_ADDMEMBER, 0);
        LoadData(false);
    }
    void unload() override { m_main.ClearMainToolbarNonStaticButtons(); }
    void LoadData(bool) override
    {
        db::Recordset rows = gdbMain->OpenSnapshot(QStringLiteral(
            "Select MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender from Members"));
        m_grid->setRecords(rows);
        if (m_grid->columnCount() == 0) {
            for (int c = 0; c < m_grid->fieldNames().size(); ++c)
                m_grid->addColumn(c, m_grid->fieldNames().at(c), 110);
            m_grid->findColumn(7)->addConstraint(QStringLiteral("M"), -1);
            m_grid->findColumn(7)->addConstraint(QStringLiteral("F"), 0);
        }
        m_grid->clearSortOrder();
        m_grid->addSortColumn(m_grid->findColumn(1));
        m_grid->populate();
        m_grid->setFocusedRow(0);
        m_main.setStatusPaneText(1, QString::number(m_grid->rowCount()));
    }
    void viewFilters(bool) override { }
    bool IsFiltered() override { return false; }
    ColumnList* AvColumns() override { return &m_av; }
    ColumnList* SelColumns() override { return &m_sel; }
    ColumnList DefaultColumns() override { return {}; }
    ColumnList ColumnsTitles() override { return {}; }
    ViewType m_eViewType() const override { return ViewType::Members; }
    void ApplyRColInfo(bool) override { }
    QString HelpTopicKey() override { return QStringLiteral("MembersMng.htm#DocHeading"); }
    void executeCommand(CommandID) override { }

    int rows() const { return m_grid->rowCount(); }

private:
    frmMain& m_main;
    QWidget m_widget;
    GridControl* m_grid;
    ColumnList m_av, m_sel;
};

void BM_StartToMainWindowPainted(benchmark::State& state)
{
    bench::OpenSynagogue synagogue(g_members);
    frmMain::registerListWindow(
        ViewType::Members, [](frmMain& main) { return std::make_unique<MembersFromDatabase>(main); });
    double totalMs = 0;
    int runs = 0;
    QString shownRows;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frmMain main;
        main.Form_Load();
        main.resize(1280, 800);
        main.show();
        const QPixmap painted = main.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        totalMs += timer.nsecsElapsed() / 1e6;
        ++runs;
        state.PauseTiming();
        shownRows = main.statusPaneText(1);
        main.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::printf("start to main window painted with its first list of %s members: %.1f ms (mean of %d runs)\n",
        qPrintable(shownRows), totalMs / runs, runs);
    bench::printFigure("start to main window painted", totalMs / runs, std::nan(""));
    frmMain::unregisterListWindows();
}
BENCHMARK(BM_StartToMainWindowPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_members = bench::takeMemberCount(argc, argv, g_members);
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
