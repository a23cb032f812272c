// The money editor opened on a member's payment of a generated synagogue (5,000 members unless
// given), as the ledger list opens it on a double click: made, loaded (its member box filled with
// every member, the row read) and shown, timed to its first paint; then the first letters of the
// name of the member listed last typed into its member box, timed to the name completed. Beside
// it, the baseline: a plain dialog with an editable combo of the same names, read by plain SQLite
// and given to the combo in one string list model, shown and painted; and the same keys typed into
// it. Prints the medians of five runs and their ratio.
//
//   bench_moneyeditor [--members=N] [--synagogue=FOLDER]
//       (FOLDER: a synagogue made by make_synagogue, read and not written, in place of a new one)

#include "bench/common/clock.h"
#include "bench/common/program.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "ledger/frmmoneyrecord.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::fail;
using bench::median;
using bench::showPainted;

// Types the text into the line edit key by key, as the user's keys reach it.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    for (const QChar c : text) {
        // The key a keyboard of that letter's script gives: its capital's code.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    QCoreApplication::processEvents();
}

struct Run
{
    double opened = 0; // made, loaded and painted, seconds
    double typed = 0; // the keys typed to the name completed, seconds
};

// The member payment without a receipt with the highest id: a row deep in the list, its member box
// shown and open to the keys.
qint64 paymentRow()
{
    const auto id = gdbMain->lookup(QStringLiteral(
        "Select Max(AccountancyID) from Accountancy where MemberID Is Not Null And IsDeleted=0 And TransactionID=3 "
        "And AutoReceiptID Is Null"));
    if (!id || !id->isValid())
        fail(QStringLiteral("the synagogue has no member payment"));
    return id->toLongLong();
}

Run ours(const clsAppConf& conf, qint64 row, const QString& typed, const QString& completed)
{
    Run run;
    QElapsedTimer time;
    time.start();
    frmMoneyRecord editor(conf, *gdbMain);
    editor.setRecordID(QString::number(row));
    if (!editor.Load())
        fail(QStringLiteral("the money editor did not load its row"));
    showPainted(editor);
    run.opened = time.nsecsElapsed() / 1e9;
    editor.cboMembers->setCurrentIndex(-1);
    editor.cboMembers->setEditText(QString());
    time.restart();
    type(editor.cboMembers->lineEdit(), typed);
    run.typed = time.nsecsElapsed() / 1e9;
    if (editor.cboMembers->lineEdit()->text() != completed)
        fail(QStringLiteral("the member box completed '%1' to '%2', not '%3'")
                 .arg(typed, editor.cboMembers->lineEdit()->text(), completed));
    editor.reject();
    return run;
}

// The member names as the editor lists them (family, first and middle names), read by plain SQLite.
QStringList plainNames(const QString& mainDb)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(mainDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(
               db, "SELECT Family, FirstName, MidName FROM Members ORDER BY Family, FirstName", -1, &st, nullptr)
            != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    QStringList names;
    const auto text = [st](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        names << (text(0) + u' ' + text(1) + u' ' + text(2)).trimmed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

Run baseline(const QString& mainDb, const QString& typed, const QString& completed)
{
    Run run;
    QElapsedTimer time;
    time.start();
    QDialog dialog;
    auto* combo = new QComboBox(&dialog);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(30);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(combo);
    combo->setModel(new QStringListModel(plainNames(mainDb), combo));
    combo->setCurrentIndex(-1);
    showPainted(dialog);
    run.opened = time.nsecsElapsed() / 1e9;
    time.restart();
    type(combo->lineEdit(), typed);
    run.typed = time.nsecsElapsed() / 1e9;
    if (combo->lineEdit()->text() != completed)
        fail(QStringLiteral("the plain combo completed '%1' to '%2'").arg(typed, combo->lineEdit()->text()));
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const QString folder = bench::openProgramOnSynagogue(argc, argv);
    IniFileWrapper ini;
    clsAppConf conf(ini, nullptr);
    const qint64 row = paymentRow();
    // The member listed last: the completer looks for it past every other name.
    std::vector<mdlDB::MemberComboItem> items
        = mdlDB::MembersComboItems(*gdbMain, false, -1, false, -1, -1, 0, QString());
    QStringList names;
    for (const mdlDB::MemberComboItem& item : items)
        names << item.text;
    const QString completed = names.last();
    // The shortest beginning of its name that no other name begins with.
    QString typed = completed;
    for (qsizetype letters = 1; letters < completed.size(); ++letters) {
        const QString start = completed.left(letters);
        if (std::count_if(names.begin(), names.end(),
                [&start](const QString& name) { return name.startsWith(start, Qt::CaseInsensitive); })
            == 1) {
            typed = start;
            break;
        }
    }
    if (plainNames(folder + QStringLiteral("/db/info1.tmr")) != names)
        fail(QStringLiteral("the plain read lists other names than the editor"));
    std::printf("%lld members; row %lld; typing '%s'\n", static_cast<long long>(names.size()),
        static_cast<long long>(row), qPrintable(typed));
    std::vector<double> opened, typedTimes, plainOpened, plainTyped;
    for (int i = 0; i < 5; ++i) {
        const Run o = ours(conf, row, typed, completed);
        opened.push_back(o.opened);
        typedTimes.push_back(o.typed);
        const Run b = baseline(folder + QStringLiteral("/db/info1.tmr"), typed, completed);
        plainOpened.push_back(b.opened);
        plainTyped.push_back(b.typed);
    }
    std::printf("%-44s %12s %12s %8s\n", "work (median of 5)", "ours ms", "baseline ms", "ratio");
    const auto line = [](const char* work, double ours, double plain) {
        std::printf("%-44s %12.1f %12.1f %7.2fx\n", work, ours * 1000, plain * 1000, ours / plain);
        bench::printFigure(work, ours * 1000, plain * 1000);
    };
    line("money editor opened on a row, to its first paint", median(opened), median(plainOpened));
    line("member name typed to completed", median(typedTimes), median(plainTyped));
    mdlDB::CloseMainDatabase();
    return 0;
}
