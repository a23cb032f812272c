// Choosing members in the member lists of the dialogs on the generated synagogue (5,000 members by
// default): "choose all" of the receipts dialog and reading its choice as a run does, and "choose
// the family heads" of the bulk charges dialog and reading its marked members as a save does.
// Beside each, the baseline does the same in a plain QListWidget of as many items: one selection
// of the whole list (or of the family heads' runs of rows) and one read of the selected rows. The
// members chosen are checked against the baseline's. Prints the medians of the runs (three unless
// --benchmark_repetitions says otherwise) and their ratio.
//
//   bench_selectall [--members=N] [--benchmark_repetitions=N] [--benchmark_filter=...]

#include "accounts/frmpersonalduty.h"
#include "bench/common/program.h"
#include "bench/common/setup.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "ledger/frmproducereceipts.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelection>
#include <QListWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int g_members = 5000;
bench::OpenSynagogue* g_synagogue = nullptr;
bench::Timings g_timings;

using bench::fail;

void setUp()
{
    g_synagogue = new bench::OpenSynagogue(g_members);
    bench::openTexts();
    bench::openConfiguration(g_synagogue->folder() + QStringLiteral("/Tamrel.ini"));
}

// The ids of the list's items in list order.
std::vector<qint64> idsOf(const QListWidget* list)
{
    std::vector<qint64> ids;
    for (int i = 0; i < list->count(); ++i)
        ids.push_back(list->item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

// A plain list of as many items as the dialog's, with the same texts and ids.
void copyItems(const QListWidget* from, QListWidget* to)
{
    for (int i = 0; i < from->count(); ++i) {
        auto* item = new QListWidgetItem(from->item(i)->text(), to);
        item->setData(Qt::UserRole, from->item(i)->data(Qt::UserRole));
    }
}

// The ids of the selected items in list order, the selection read once.
std::vector<qint64> plainChosen(const QListWidget* list)
{
    QModelIndexList chosen = list->selectionModel()->selectedIndexes();
    std::sort(
        chosen.begin(), chosen.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<qint64> ids;
    ids.reserve(size_t(chosen.size()));
    for (const QModelIndex& index : chosen)
        ids.push_back(index.data(Qt::UserRole).toLongLong());
    return ids;
}

// ---- the receipts dialog ----------------------------------------------------------------------

std::vector<qint64> g_receiptsChosen;

void BM_ChooseAllReceipts_Ours(benchmark::State& state)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QCoreApplication::processEvents();
    std::vector<qint64> chosen;
    bench::timed(
        state, g_timings, "receipts dialog, choose all and read the run's members/ours",
        [&] {
            dialog.optSelAll->setChecked(true);
            QCoreApplication::processEvents();
            const ledger::ReceiptsChoice choice = dialog.choice();
            chosen.assign(choice.run.memberIds.begin(), choice.run.memberIds.end());
        },
        [&] {
            dialog.optSelAll->setChecked(false);
            QCoreApplication::processEvents();
        });
    if (chosen != idsOf(dialog.lslEventPerPersonal))
        fail("the receipts dialog chose other members than its list");
    g_receiptsChosen = chosen;
    state.counters["members"] = double(chosen.size());
}

void BM_ChooseAllReceipts_Plain(benchmark::State& state)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QCoreApplication::processEvents();
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    copyItems(dialog.lslEventPerPersonal, &list);
    list.show();
    QCoreApplication::processEvents();
    std::vector<qint64> chosen;
    bench::timed(
        state, g_timings, "receipts dialog, choose all and read the run's members/baseline",
        [&] {
            list.selectAll();
            QCoreApplication::processEvents();
            chosen = plainChosen(&list);
        },
        [&] {
            list.clearSelection();
            QCoreApplication::processEvents();
        });
    if (!g_receiptsChosen.empty() && chosen != g_receiptsChosen)
        fail("the baseline chose other members than the receipts dialog");
}

// ---- the bulk charges dialog ------------------------------------------------------------------

std::vector<qint64> g_headsChosen;

std::vector<qint64> idsOf(const std::vector<accounts::BulkMember>& marked)
{
    std::vector<qint64> ids;
    for (const accounts::BulkMember& m : marked)
        ids.push_back(m.memberId);
    return ids;
}

void BM_ChooseFamilyHeads_Ours(benchmark::State& state)
{
    frmPersonalDuty dialog(*g_oAppConf, *gdbMain);
    dialog.show();
    QCoreApplication::processEvents();
    std::vector<qint64> chosen;
    bench::timed(
        state, g_timings, "bulk charges, choose the family heads and read them/ours",
        [&] {
            dialog.cmdSelFamilyH()->click();
            QCoreApplication::processEvents();
            chosen = idsOf(dialog.markedMembers());
        },
        [&] {
            dialog.lslEventPerPersonal()->clearSelection();
            QCoreApplication::processEvents();
        });
    g_headsChosen = chosen;
    state.counters["family heads"] = double(chosen.size());
}

void BM_ChooseFamilyHeads_Plain(benchmark::State& state)
{
    frmPersonalDuty dialog(*g_oAppConf, *gdbMain);
    dialog.show();
    QCoreApplication::processEvents();
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    copyItems(dialog.lslEventPerPersonal(), &list);
    list.show();
    QCoreApplication::processEvents();
    // Which rows are family heads, read beforehand: the baseline times only the selection.
    std::vector<bool> head(size_t(list.count()), false);
    db::Recordset heads = gdbMain->OpenSnapshot(QStringLiteral("Select MemberID from Members where FemilyHead<>0"));
    std::vector<qint64> headIds;
    for (; !heads.Eof(); heads.MoveNext())
        headIds.push_back(heads.value(0).toLongLong());
    std::sort(headIds.begin(), headIds.end());
    for (int i = 0; i < list.count(); ++i)
        head[size_t(i)]
            = std::binary_search(headIds.begin(), headIds.end(), list.item(i)->data(Qt::UserRole).toLongLong());
    std::vector<qint64> chosen;
    bench::timed(
        state, g_timings, "bulk charges, choose the family heads and read them/baseline",
        [&] {
            QItemSelection runs;
            for (int i = 0; i < list.count();) {
                if (!head[size_t(i)]) {
                    ++i;
                    continue;
                }
                int last = i;
                while (last + 1 < list.count() && head[size_t(last + 1)])
                    ++last;
                runs.select(list.model()->index(i, 0), list.model()->index(last, 0));
                i = last + 1;
            }
            list.selectionModel()->select(runs, QItemSelectionModel::Select);
            QCoreApplication::processEvents();
            chosen = plainChosen(&list);
        },
        [&] {
            list.clearSelection();
            QCoreApplication::processEvents();
        });
    if (!g_headsChosen.empty() && chosen != g_headsChosen)
        fail("the baseline chose other family heads than the bulk charges dialog");
}

BENCHMARK(BM_ChooseAllReceipts_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChooseAllReceipts_Plain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChooseFamilyHeads_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChooseFamilyHeads_Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Three runs of each work unless the command line asks for another number.
    std::vector<char*> args(argv, argv + argc);
    char threeRuns[] = "--benchmark_repetitions=3";
    if (std::none_of(args.begin(), args.end(),
            [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; }))
        args.push_back(threeRuns);
    int benchArgc = int(args.size());
    args.push_back(nullptr);
    const int code = bench::runBenchmarks(benchArgc, args.data(), g_members, setUp, g_timings,
        { { "receipts dialog, choose all and read the run's members",
            "bulk charges, choose the family heads and read them" } });
    g_oAppConf.reset();
    delete g_synagogue;
    return code;
}
