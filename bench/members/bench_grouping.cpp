// The family group window opened on a family head of a generated synagogue (5,000 members unless
// given), as the members list opens it: made, loaded (its relatives, every member not in the group,
// the spouse candidates) and shown, timed to its first paint. Beside it, the baseline: a plain dialog
// of the same size with two plain list views, the same relatives and members not in the group read by
// plain SQLite and given to each view in one string list model, shown and painted. The names the
// window lists are checked against the baseline's, in their order.
// Then the members list that the filters, the bulk money dialogs and the receipts dialog fill with
// every member (mdlGUI::FillMembersList) in a dialog of a filter's size, filled and painted, beside
// the same names read by plain SQLite into a plain list view. Prints the medians of five runs and
// their ratios.
//
//   bench_grouping [--members=N] [--synagogue=FOLDER]
//       (FOLDER: a synagogue made by make_synagogue, read and not written, in place of a new one)

#include "bench/common/clock.h"
#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "members/frmgrouping.h"
#include "ui/controlhelpers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

using bench::fail;
using bench::median;
using bench::showPainted;

QStringList texts(const QListWidget* list)
{
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The family head with relatives whose number is highest: a group of a few among every member.
int familyHead()
{
    const auto id = gdbMain->lookup(
        QStringLiteral("Select Max(FatherID) from Members where FatherID>0 And FatherID<>MemberID And FatherID In "
                       "(Select MemberID from Members where FemilyHead<>0)"));
    if (!id || !id->isValid() || id->toInt() <= 0)
        fail(QStringLiteral("the synagogue has no family head with relatives"));
    return id->toInt();
}

struct Shown
{
    double seconds = 0; // made, loaded and painted
    QStringList linked, available; // what its two lists show
};

Shown ours(int head)
{
    Shown run;
    QElapsedTimer time;
    time.start();
    frmGrouping window { members::MembersContext(*gdbMain) };
    window.m_lMemberID = head;
    showPainted(window);
    run.seconds = time.nsecsElapsed() / 1e9;
    run.linked = texts(window.linkedList());
    run.available = texts(window.availableList());
    window.reject();
    return run;
}

// The rows of one statement, with the head's number bound to its ?1 where it has one, as "family first".
QStringList plainNames(sqlite3* db, const char* sql, int head)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int(st, 1, head);
    QStringList names;
    const auto text = [st](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        names << text(0) + u' ' + text(1);
    sqlite3_finalize(st);
    return names;
}

Shown baseline(const QString& mainDb, int head)
{
    Shown run;
    QElapsedTimer time;
    time.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mainDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    run.linked = plainNames(db,
        "SELECT Family, FirstName FROM Members WHERE MemberID<>?1 AND FatherID=?1 ORDER BY Family, FirstName", head);
    run.available = plainNames(db,
        "SELECT Family, FirstName FROM Members WHERE MemberID<>?1 AND (FatherID<>?1 OR FatherID IS NULL) "
        "AND MemberID NOT IN (SELECT SpouseID FROM Members WHERE SpouseID IS NOT NULL AND MemberID<>?1) "
        "ORDER BY Family, FirstName",
        head);
    sqlite3_close(db);
    QDialog dialog;
    dialog.setFixedSize(694, 516);
    auto* linked = new QListView(&dialog);
    linked->setGeometry(104, 100, 249, 316);
    linked->setUniformItemSizes(true);
    linked->setModel(new QStringListModel(run.linked, linked));
    auto* available = new QListView(&dialog);
    available->setGeometry(416, 100, 257, 340);
    available->setUniformItemSizes(true);
    available->setModel(new QStringListModel(run.available, available));
    showPainted(dialog);
    run.seconds = time.nsecsElapsed() / 1e9;
    return run;
}

// A filter's list of every member: made, filled and painted.
Shown membersList()
{
    Shown run;
    QElapsedTimer time;
    time.start();
    QDialog dialog;
    dialog.setFixedSize(420, 480);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    (new QVBoxLayout(&dialog))->addWidget(list);
    mdlGUI::FillMembersList(*gdbMain, list, nullptr, QString(), false);
    showPainted(dialog);
    run.seconds = time.nsecsElapsed() / 1e9;
    run.available = texts(list);
    return run;
}

Shown plainMembersList(const QString& mainDb)
{
    Shown run;
    QElapsedTimer time;
    time.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mainDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    run.available = plainNames(db, "SELECT Family, FirstName FROM Members ORDER BY Family, FirstName", 0);
    sqlite3_close(db);
    QDialog dialog;
    dialog.setFixedSize(420, 480);
    auto* view = new QListView(&dialog);
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->setUniformItemSizes(true);
    view->setModel(new QStringListModel(run.available, view));
    (new QVBoxLayout(&dialog))->addWidget(view);
    showPainted(dialog);
    run.seconds = time.nsecsElapsed() / 1e9;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const QString folder = bench::openProgramOnSynagogue(argc, argv);
    const QString mainDb = folder + QStringLiteral("/db/info1.tmr");
    const int head = familyHead();
    std::vector<double> opened, plainOpened, filled, plainFilled;
    for (int i = 0; i < 5; ++i) {
        const Shown o = ours(head);
        opened.push_back(o.seconds);
        const Shown b = baseline(mainDb, head);
        plainOpened.push_back(b.seconds);
        const Shown list = membersList();
        filled.push_back(list.seconds);
        const Shown plainList = plainMembersList(mainDb);
        plainFilled.push_back(plainList.seconds);
        if (i > 0)
            continue;
        if (list.available != plainList.available)
            fail(QStringLiteral("the members list lists other members than the plain read"));
        // The relatives are shown with their relation; the members not in the group by name alone.
        if (o.available != b.available)
            fail(QStringLiteral("the window lists other members not in the group than the plain read"));
        if (o.linked.size() != b.linked.size())
            fail(QStringLiteral("the window lists another number of relatives than the plain read"));
        std::printf("%d members; head %d: %lld relatives, %lld members not in the group\n",
            gdbMain->lookup(QStringLiteral("Select Count(*) from Members"))->toInt(), head,
            static_cast<long long>(o.linked.size()), static_cast<long long>(o.available.size()));
    }
    std::printf("%-50s %12s %12s %8s\n", "work (median of 5)", "ours ms", "baseline ms", "ratio");
    const auto line = [](const char* work, double ours, double plain) {
        std::printf("%-50s %12.1f %12.1f %7.2fx\n", work, ours * 1000, plain * 1000, ours / plain);
        bench::printFigure(work, ours * 1000, plain * 1000);
    };
    line("family group window opened, to its first paint", median(opened), median(plainOpened));
    line("a filter's list of every member, to its first paint", median(filled), median(plainFilled));
    mdlDB::CloseMainDatabase();
    return 0;
}
