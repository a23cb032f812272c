// From an empty process state to the main window painted with its first list: the main window's
// load (command bars, texts, status bar, shortcut pane), a list window whose grid holds a
// generated synagogue of 5,000 members sorted by family name, and one full paint of the window.
#include "ui/commandbars.h"
#include "ui/frmmain.h"
#include "ui/gridcontrol.h"
#include "ui/listwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
std::vector<QVector<QVariant>> generatedMembers(int count)
{
    static const char* const families[] = { "כהן", "לוי", "מזרחי", "פרץ", "ביטון", "דהן", "אברהם", "פרידמן", "אזולאי",
        "מלכה", "חדד", "גבאי", "שפירא", "קליין", "רוזנברג", "אשכנזי" };
    static const char* const firsts[] = { "משה", "דוד", "יוסף", "אברהם", "יעקב", "שרה", "רחל", "לאה", "מרים", "חנה",
        "יצחק", "שמואל", "אליהו", "רבקה", "נחום", "אסתר" };
    QRandomGenerator rng(5000);
    std::vector<QVector<QVariant>> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.push_back(
            { i + 1, QString::fromUtf8(families[rng.bounded(16)]), QString::fromUtf8(firsts[rng.bounded(16)]),
                QVariant(), QStringLiteral("03-%1").arg(rng.bounded(1000000, 9999999)),
                QStringLiteral("05%1-%2").arg(rng.bounded(10)).arg(rng.bounded(1000000, 9999999)),
                QStringLiteral("m%1@example.org").arg(i), rng.bounded(2) ? -1 : 0 });
    return rows;
}

// A list window over the generated members, loaded as a list window loads: its grid filled and
// sorted, its row count in the status bar.
class GeneratedMembersList : public IListWindow
{
public:
    explicit GeneratedMembersList(frmMain& main)
        : m_main(main)
    {
        auto* layout = new QVBoxLayout(&m_widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_grid = new GridControl(&m_widget));
    }
    QWidget* widget() override { return &m_widget; }
    void load() override
    {
        m_main.commandBars().setVisible(1044, true);
        m_main.ClearMainToolbarNonStaticButtons();
        for (int id = 1083; id <= 1092; ++id)
            m_main.AddButton(m_main.standardToolbar(), 1, id, id == 1083, 0);
        LoadData(false);
    }
    void unload() override { m_main.ClearMainToolbarNonStaticButtons(); }
    void LoadData(bool) override
    {
        const char* captions[] = { "ID", "Family", "First", "Nick", "Phone", "Mobile", "E-mail", "Gender" };
        if (m_grid->columnCount() == 0)
            for (int c = 0; c < 8; ++c)
                m_grid->addColumn(c, QString::fromLatin1(captions[c]), 110);
        m_grid->findColumn(7)->addConstraint("M", -1);
        m_grid->findColumn(7)->addConstraint("F", 0);
        m_grid->setRecords(
            { "MemberID", "Family", "FirstName", "Nickname", "TelHome", "MobilePhone", "Email", "Gender" },
            generatedMembers(5000));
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
    int m_eViewType() const override { return vtMembers; }
    void ApplyRColInfo(bool) override { }
    QString HelpTopicKey() override { return QStringLiteral("MembersMng.htm#DocHeading"); }
    void executeCommand(int) override { }

private:
    frmMain& m_main;
    QWidget m_widget;
    GridControl* m_grid;
    ColumnList m_av, m_sel;
};

void BM_StartToMainWindowPainted(benchmark::State& state)
{
    frmMain::registerListWindow(vtMembers, [](frmMain& main) { return std::make_unique<GeneratedMembersList>(main); });
    double totalMs = 0;
    int runs = 0;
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
        main.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::printf("start to main window painted with 5,000 members: %.1f ms (mean of %d runs)\n", totalMs / runs, runs);
    frmMain::unregisterListWindows();
}
BENCHMARK(BM_StartToMainWindowPainted)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
