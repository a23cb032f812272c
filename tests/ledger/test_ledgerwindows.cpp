#include "tests/support/filterterms.h"
#include "tests/support/gridclick.h"
#include "tests/support/onscreen.h"
#include "tests/support/storedrow.h"
#include "tests/support/typeover.h"
#include "windowfixture.h"

#include "core/texts.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/frmaccountacy.h"
#include "ledger/frmbanksexchange.h"
#include "ledger/frmcancelreceipt.h"
#include "ledger/frmmoneyrecord.h"
#include "ledger/funds.h"
#include "ledger/ledgerlist.h"
#include "ledger/receipts.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/msgboxdialog.h"
#include "tests/support/usersigns.h"
#include "tests/ui/screenshot.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/gridcontrol.h"
#include "ui/storedtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>
#include <functional>

using namespace ledger;

namespace {

using LedgerWindowsTest = LedgerWindowTest;

// The pictures of the first page of a PDF file as the page shows them: position and size in points
// from the page's top-left corner, read back from the written file.
QList<QRectF> picturesOnFirstPage(const QString& pdf, QSizeF* page)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftohtml"),
        { QStringLiteral("-xml"), QStringLiteral("-zoom"), QStringLiteral("1"), QStringLiteral("-q"),
            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
            pdf + QStringLiteral(".read") });
    EXPECT_TRUE(reader.waitForFinished(30000));
    QFile xml(pdf + QStringLiteral(".read.xml"));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << "pdftohtml (poppler-utils) read nothing";
    const QString text = QString::fromUtf8(xml.readAll());
    auto number = [&text](const QRegularExpressionMatch& m, const char* name) {
        const QRegularExpression attribute(QStringLiteral("%1=\"([-0-9.]+)\"").arg(QLatin1String(name)));
        return attribute.match(m.captured(0)).captured(1).toDouble();
    };
    const QRegularExpressionMatch pageTag = QRegularExpression(QStringLiteral("<page [^>]*>")).match(text);
    *page = QSizeF(number(pageTag, "width"), number(pageTag, "height"));
    QList<QRectF> pictures;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("<image [^>]*>")).globalMatch(text))
        pictures << QRectF(number(m, "left"), number(m, "top"), number(m, "width"), number(m, "height"));
    return pictures;
}

// Opens the ledger list over the rows stored and its only row in the money editor by a double-click,
// as a user does, once the list's own notices are dropped from prompts; act runs on the open editor,
// then its OK is pressed, and an editor that stayed open (a refusal) is closed. False when no editor
// opened.
bool saveOnlyRowFromList(clsAppConf& conf, QStringList& prompts, const std::function<void(frmMoneyRecord&)>& act = {})
{
    frmAccountacy list(conf, *gdbMain);
    list.LoadData(false);
    list.resize(900, 300);
    list.show();
    if (list.grid()->rowCount() != 1) {
        ADD_FAILURE() << "the list shows " << list.grid()->rowCount() << " rows, not one";
        return false;
    }
    prompts.clear();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        opened = true;
        if (act)
            act(*editor);
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        if (editor->isVisible())
            editor->reject();
    });
    testsupport::doubleClickRow(*list.grid(), 0);
    return opened;
}

} // namespace

TEST_F(LedgerWindowsTest, TheListShowsRowsCountBalanceAndColours)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    addMoney(QVariant(), TransactionType::Income, 500, QDateTime(QDate(2024, 1, 10), QTime()));
    addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1,
        QStringLiteral("000000001"));
    addMoney(
        dan, TransactionType::MemFee, 70, QDateTime(QDate(2024, 2, 2), QTime()), true, 0, QStringLiteral("000000002"));
    addMoney(
        dan, TransactionType::MemPayment, 1000, QDateTime(QDate(2024, 2, 3), QTime()), true); // deleted: not listed
    addMoney(QVariant(), TransactionType::Outcome, 650.25, QDateTime(QDate(2024, 2, 4), QTime()));
    frmAccountacy list(*m_conf, *gdbMain);
    list.resize(1200, 400);
    list.LoadData(false);
    EXPECT_EQ(list.grid()->rowCount(), 4);
    EXPECT_EQ(list.balanceText(), QStringLiteral("-50.25"));
    EXPECT_EQ(list.balanceSign(), 2);
    EXPECT_TRUE(list.statusText().contains(QStringLiteral("4")));
    QMap<qint64, QColor> colours;
    for (int row = 0; row < list.grid()->rowCount(); ++row)
        colours[list.grid()->rowValue(row, 0).toLongLong()] = list.grid()->rowTextColour(row);
    EXPECT_EQ(colours.value(2), QColor(0, 0, 255));
    EXPECT_EQ(colours.value(3), QColor(255, 128, 0));
    EXPECT_FALSE(colours.value(1).isValid());
    // A numbered row cannot be deleted; an income row can.
    for (int row = 0; row < list.grid()->rowCount(); ++row) {
        list.grid()->setFocusedRow(row);
        const qint64 id = list.grid()->rowValue(row, 0).toLongLong();
        EXPECT_EQ(list.isCommandEnabled(CommandID::ID_ACCOUNTANCY_REMOVEDUTY), id == 1 || id == 5) << id;
    }
    list.show();
    screenshot(list, QStringLiteral("ledger-list"));
}

TEST_F(LedgerWindowsTest, TheListInWindowsHoldsTheRowsAndBalanceOfAFullLoad)
{
    // Movements of every type, some deleted, some numbered, some cancelled, in several windows.
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 230; ++i) {
            const int type = 1 + i % 9;
            const bool member = type >= 3 && type != 6 && type != 7 && type != 8;
            addMoney(member ? QVariant(dan) : QVariant(), type, 10 + (i * 37) % 500 + 0.25 * (i % 4),
                QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime()), i % 7 == 0, i % 5,
                i % 11 == 0 ? QVariant(QStringLiteral("%1").arg(i, 9, 10, QChar(u'0'))) : QVariant());
        }
        txn.commit();
    }
    const ledger::LedgerConditions conditions = ledger::ledgerConditions(mdlDB::Filter());
    db::Recordset all = gdbMain->OpenSnapshot(ledger::ledgerBaseQuery() + QStringLiteral(" WHERE ")
            + conditions.grid.sql + QStringLiteral(" ORDER BY AccountancyID"),
        conditions.grid.params);
    const std::vector<QVector<QVariant>> expected = GridControl::readRecords(all);
    ASSERT_GT(expected.size(), 150u);

    frmAccountacy::setWindowSizes(40, 50);
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData();
    EXPECT_EQ(list.grid()->recordCount(), 40);
    EXPECT_FALSE(list.isFullyLoaded());
    // The count and the balance of every row come from the first step after the first screen.
    EXPECT_FALSE(list.areTotalsKnown());
    QSignalSpy finished(&list, &frmAccountacy::loadFinished);
    ASSERT_TRUE(QSignalSpy(&list, &frmAccountacy::balanceChanged).wait(5000));
    EXPECT_EQ(
        list.statusText(), mdlGUI::FillTemplate(mdlParashot::GetResString(2528), QString::number(expected.size()), 1));
    const double balance = mdlDB::GetBalanceByFilter(*gdbMain, conditions.balance);
    EXPECT_EQ(list.balanceText().toDouble(), balance);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    ASSERT_TRUE(list.isFullyLoaded());
    ASSERT_EQ(list.grid()->rowCount(), static_cast<int>(expected.size()));
    double sum = 0;
    for (int row = 0; row < list.grid()->rowCount(); ++row) {
        for (int c = 0; c < 17; ++c)
            ASSERT_EQ(list.grid()->rowValue(row, c), expected[size_t(row)][c]) << row << " " << c;
        if (!list.grid()->rowValue(row, 14).toBool()) {
            const int type = list.grid()->rowValue(row, 3).toInt();
            const double amount = list.grid()->rowValue(row, 4).toDouble();
            sum += (type == 2 || type == 6 || type == 8) ? -amount : (type == 5 ? 0 : amount);
        }
    }
    EXPECT_NEAR(sum, balance, 0.005);

    // Sorted by amount, the list takes its full order when the last window is in; a reload in the
    // middle of a load starts again and ends with the same rows.
    list.grid()->clearSortOrder();
    list.grid()->addSortColumn(list.grid()->findColumn(4));
    list.LoadData(true);
    list.LoadData(true);
    ASSERT_TRUE(QSignalSpy(&list, &frmAccountacy::loadFinished).wait(5000));
    ASSERT_EQ(list.grid()->rowCount(), static_cast<int>(expected.size()));
    for (int row = 1; row < list.grid()->rowCount(); ++row)
        ASSERT_LE(list.grid()->rowValue(row - 1, 4).toDouble(), list.grid()->rowValue(row, 4).toDouble());
    frmAccountacy::setWindowSizes(120, 20000);
}

TEST_F(LedgerWindowsTest, TheListReadsNoWindowWhileTheReceiptsChoiceLetsEventsRunFromItsQuery)
{
    // The receipts' row choice lets the window events run from its query's progress handler, so
    // that its wait dialog paints and counts. The list still loading behind it reads its next
    // window from a timer: that read must not start on the connection inside the handler, and
    // comes once the choice has ended.
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 3000; ++i)
            addMoney(dan, TransactionType::MemPayment, 10 + i % 50, QDateTime(QDate(2024, 1 + i % 12, 1), QTime()));
        txn.commit();
    }
    frmAccountacy::setWindowSizes(40, 40);
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData();
    ASSERT_FALSE(list.isFullyLoaded());
    ledger::ReceiptRun run;
    run.allMembers = true;
    int calls = 0;
    int readInside = 0;
    bool alwaysInside = true;
    const std::vector<qint64> ids = ledger::receiptRowIds(*gdbMain, run, [&](std::size_t) {
        alwaysInside = alwaysInside && gdbMain->insideProgressHandler();
        if (++calls > 3)
            return;
        // Long enough for the list's timer to come round several times.
        const int before = list.grid()->recordCount();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 60);
        readInside += list.grid()->recordCount() - before;
    });
    frmAccountacy::setWindowSizes(120, 20000);
    EXPECT_GT(calls, 3);
    EXPECT_TRUE(alwaysInside);
    EXPECT_FALSE(gdbMain->insideProgressHandler());
    EXPECT_EQ(readInside, 0) << "the list read rows on the connection from inside the handler";
    EXPECT_EQ(ids.size(), 3000u);
    ASSERT_TRUE(list.isFullyLoaded() || QSignalSpy(&list, &frmAccountacy::loadFinished).wait(10000));
    EXPECT_EQ(list.grid()->recordCount(), 3000);
}

TEST_F(LedgerWindowsTest, TheListReadsNoWindowWhileANumberingThatLetsEventsRunMayStillRollBack)
{
    // The numbering of printed receipts is one write transaction whose wait dialog lets the window
    // events run after each row. The list still loading behind it must not read rows from inside
    // that transaction: a numbering that fails at its last row takes back every number, and a list
    // that had read them would show numbers that no row holds until it is loaded again.
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    std::vector<qint64> printed;
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 600; ++i)
            printed.push_back(addMoney(
                dan, TransactionType::MemPayment, 10 + i % 50, QDateTime(QDate(2024, 1 + i % 12, 1), QTime())));
        // The last printed row was deleted meanwhile: the numbering fails there and rolls back.
        printed.push_back(addMoney(dan, TransactionType::MemPayment, 5, QVariant(), true));
        txn.commit();
    }
    frmAccountacy::setWindowSizes(40, 40);
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData();
    ASSERT_FALSE(list.isFullyLoaded());
    const int firstRead = list.grid()->recordCount();
    int readInside = 0;
    EXPECT_THROW(ledger::numberReceipts(*gdbMain, printed, ledger::nextReceiptNumber(*gdbMain),
                     [&](int done, int) {
                         if (done % 100 != 0)
                             return;
                         // As the wait dialog pumps: long enough for the list's timer to come round.
                         const int before = list.grid()->recordCount();
                         QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 60);
                         readInside += list.grid()->recordCount() - before;
                     }),
        ledger::ReceiptNumberingError);
    frmAccountacy::setWindowSizes(120, 20000);
    EXPECT_EQ(readInside, 0) << "the list read rows inside the numbering's transaction";
    EXPECT_EQ(list.grid()->recordCount(), firstRead);
    ASSERT_TRUE(list.isFullyLoaded() || QSignalSpy(&list, &frmAccountacy::loadFinished).wait(10000));
    ASSERT_EQ(list.grid()->recordCount(), 600);
    for (int row = 0; row < list.grid()->recordCount(); ++row)
        ASSERT_TRUE(list.grid()->recordValue(row, 15).isNull())
            << "row " << row << " shows the number " << list.grid()->recordValue(row, 15).toString().toStdString();
}

TEST_F(LedgerWindowsTest, TheListInWindowsKeepsItsBalanceToTheCentAndSortsEqualDatesInOrder)
{
    // Deleted rows with and without a receipt, a transfer between funds, equal and empty payment
    // dates, amounts in cents, read three rows at a time.
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QDateTime d1(QDate(2024, 3, 1), QTime()), d2(QDate(2024, 3, 2), QTime());
    const int income = addMoney(QVariant(), TransactionType::Income, 1000.10, d2);
    const int payment = addMoney(dan, TransactionType::MemPayment, 0.07, d1, false, 1, QStringLiteral("000000007"));
    addMoney(dan, TransactionType::MemPayment, 500, d1, true); // deleted: neither listed nor counted
    const int cancelled
        = addMoney(dan, TransactionType::MemFee, 33.33, d2, true, 0, QStringLiteral("000000008")); // listed only
    const int debit = addMoney(dan, TransactionType::MemDebit, 99.99, QVariant());
    const int expense = addMoney(QVariant(), TransactionType::Outcome, 0.3, d1);
    TransferDraft transfer;
    transfer.fromFund = 0;
    transfer.toFund = 3;
    transfer.amountText = QStringLiteral("250.55");
    transfer.date = d1.date();
    const auto [out, in] = saveFundTransfer(*gdbMain, transfer, rules());
    const int offering = addMoney(dan, TransactionType::MemDonation, 0.01, d2, false, 2);

    frmAccountacy::setWindowSizes(3, 3); // the balance summed window by window
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData();
    ASSERT_TRUE(QSignalSpy(&list, &frmAccountacy::loadFinished).wait(5000));
    frmAccountacy::setWindowSizes(120, 20000);
    ASSERT_TRUE(list.areTotalsKnown());
    EXPECT_EQ(list.statusText(), mdlGUI::FillTemplate(mdlParashot::GetResString(2528), QStringLiteral("8"), 1));
    EXPECT_EQ(list.balanceText(), QStringLiteral("999.88")); // 1000.10 + 0.07 - 0.30 + 0.01, the transfer even
    EXPECT_EQ(list.balanceSign(), 1);

    GridControl* grid = list.grid();
    const auto shownIds = [grid] {
        QList<qint64> ids;
        for (int row = 0; row < grid->rowCount(); ++row)
            ids << grid->rowValue(row, 0).toLongLong();
        return ids;
    };
    grid->clearSortOrder(); // a sort order remembered from an earlier list of the run
    grid->populate();
    ASSERT_EQ(shownIds(), QList<qint64>({ income, payment, cancelled, debit, expense, out, in, offering }));
    // By payment date: the empty date apart before the others, equal dates in the order they were
    // read; descending puts the empty date last and keeps equal dates in their order.
    grid->clearSortOrder();
    grid->findColumn(7)->setSortAscending(true);
    grid->addSortColumn(grid->findColumn(7));
    grid->populate();
    EXPECT_EQ(shownIds(), QList<qint64>({ debit, payment, expense, out, in, income, cancelled, offering }));
    grid->findColumn(7)->setSortAscending(false);
    grid->populate();
    EXPECT_EQ(shownIds(), QList<qint64>({ income, cancelled, offering, payment, expense, out, in, debit }));
    // By activity, in the order of the texts shown, not of the stored codes.
    grid->clearSortOrder();
    grid->findColumn(3)->setSortAscending(true);
    grid->addSortColumn(grid->findColumn(3));
    grid->populate();
    for (int row = 1; row < grid->rowCount(); ++row)
        EXPECT_LE(QCollator(QLocale(QLocale::Hebrew, QLocale::Israel))
                      .compare(grid->rowText(row - 1, 3), grid->rowText(row, 3)),
            0)
            << row;
    EXPECT_EQ(grid->rowCount(), 8);
}

// The list sums its balance from the rows of each window as it reads them, and agrees with
// GetBalanceByFilter to the cent, read one, two, three or every row at a time: also on amounts whose
// sum in doubles depends on the order of the rows (income 1e8, 0.015, -1e8 and expenses 1e16, 1, -1e16,
// 0.25 come to 0.02 - 1.25), and under a filter of deleted rows, which counts the rows it lists.
TEST_F(LedgerWindowsTest, TheBalanceOfTheRowsAsTheListReadsThemIsTheBalanceByFilterToTheCent)
{
    const QDateTime day(QDate(2024, 3, 1), QTime());
    for (const double amount : { 1e8, 0.015, -1e8 })
        addMoney(QVariant(), TransactionType::Income, amount, day);
    for (const double amount : { 1e16, 1.0, -1e16, 0.25 })
        addMoney(QVariant(), TransactionType::Outcome, amount, day);
    addMoney(QVariant(), TransactionType::Income, 500.005, day, true, 0, QStringLiteral("000000009")); // listed only
    addMoney(QVariant(), TransactionType::Income, 0.125, day, true); // deleted: listed by its filter alone
    LedgerFilterChoices deleted;
    deleted.deletedOnly = true;
    const struct
    {
        mdlDB::Filter filter;
        const char* balance;
        int rows;
    } filters[] = { { mdlDB::Filter(), "-1.23", 8 }, { buildLedgerFilter(deleted, *gdbMain), "0.12", 1 } };
    for (const auto& f : filters) {
        (*m_conf).m_oAccountancyFilter = f.filter;
        const double expected = mdlDB::GetBalanceByFilter(*gdbMain, ledgerConditions(f.filter).balance);
        for (const int window : { 1, 2, 3, 120 }) {
            SCOPED_TRACE(std::string(f.balance) + " by " + std::to_string(window));
            frmAccountacy::setWindowSizes(window, window);
            frmAccountacy list(*m_conf, *gdbMain);
            list.LoadData();
            list.loadRemaining();
            ASSERT_TRUE(list.isFullyLoaded());
            EXPECT_EQ(list.grid()->rowCount(), f.rows);
            EXPECT_EQ(list.balanceText(), QString::fromLatin1(f.balance));
            EXPECT_EQ(list.balanceText().toDouble(), expected);
        }
    }
    frmAccountacy::setWindowSizes(120, 5000);
    (*m_conf).m_oAccountancyFilter.clear();
}

// The filter dialog has the list read again only for a filter that changed: Cancel and Esc (which
// empty the filter, empty already) and an OK that builds the empty filter leave the rows read, their
// sort and the row chosen as they were, a row added meanwhile unlisted; an OK that chooses a type
// lists the rows of that type anew.
TEST_F(LedgerWindowsTest, TheFilterDialogHasTheListReadAgainOnlyForAFilterThatChanged)
{
    const QDateTime day(QDate(2024, 3, 1), QTime());
    for (int i = 0; i < 5; ++i)
        addMoney(QVariant(), TransactionType::Income, 10 + i, day);
    addMoney(QVariant(), TransactionType::Outcome, 7, day);
    const struct
    {
        const char* close;
        bool readAgain;
    } cases[] = { { "cancel", false }, { "escape", false }, { "ok", false }, { "income", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close);
        (*m_conf).m_oAccountancyFilter.clear();
        frmAccountacy list(*m_conf, *gdbMain);
        list.resize(1200, 400);
        list.LoadData();
        GridControl* grid = list.grid();
        grid->clearSortOrder();
        grid->findColumn(4)->setSortAscending(false);
        grid->addSortColumn(grid->findColumn(4));
        grid->populate();
        grid->setFocusedRow(2);
        const auto shownIds = [grid] {
            QList<qint64> ids;
            for (int row = 0; row < grid->rowCount(); ++row)
                ids << grid->rowValue(row, 0).toLongLong();
            return ids;
        };
        const QList<qint64> before = shownIds();
        addMoney(QVariant(), TransactionType::Income, 99, day);
        QSignalSpy status(&list, &frmAccountacy::statusTextChanged);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFilterAccountancy*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the ledger filter is not open";
                return;
            }
            const std::string_view close(c.close);
            if (close == "cancel") {
                dialog->cmdClearAndClose->click();
            } else if (close == "escape") {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                for (int i = 0; i < dialog->lstActionType->count(); ++i)
                    dialog->lstActionType->item(i)->setSelected(
                        close == "income" && dialog->lstActionType->item(i)->data(Qt::UserRole) == 1);
                dialog->cmdApply->click();
            }
            if (dialog->isVisible())
                dialog->reject();
        });
        list.viewFilters(false);
        list.loadRemaining();
        if (c.readAgain) {
            EXPECT_FALSE(status.isEmpty());
            EXPECT_EQ(grid->rowCount(),
                mdlDB::GetLongFromSql(
                    *gdbMain, QStringLiteral("Select Count(*) from Accountancy where TransactionID = 1"), {}));
        } else {
            EXPECT_TRUE(status.isEmpty());
            EXPECT_EQ(shownIds(), before);
            EXPECT_EQ(grid->focusedRow(), 2);
            EXPECT_FALSE(list.IsFiltered());
        }
    }
    (*m_conf).m_oAccountancyFilter.clear();
}

namespace {
// Presses the editor's save button from the event loop once the list has opened it (exec()). A
// dialog still open after a few seconds (a refusal) is closed, so that a failure does not hang.
void saveInEditorWhenShown(const std::function<void(frmMoneyRecord&)>& fill, bool closeAfter = false)
{
    QTimer::singleShot(5000, [] {
        while (QWidget* open = QApplication::activeModalWidget())
            open->close();
    });
    QTimer::singleShot(0, [fill, closeAfter] {
        auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        fill(*editor);
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        if (closeAfter)
            editor->reject(); // a new row's editor stays open for the next one
    });
}
} // namespace

// A list of many movements, enough for many windows of a list read 40 and then 50 rows at a time:
// payments of one member and incomes, each fifth deleted and each seventh numbered, amounts in cents.
class LedgerListTest : public LedgerWindowsTest
{
protected:
    void addManyMovements(int member, int count)
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < count; ++i)
            addMoney(i % 2 ? QVariant(member) : QVariant(),
                i % 2 ? TransactionType::MemPayment : TransactionType::Income, 1 + (i * 7919) % 900 + 0.01 * (i % 100),
                QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime()), i % 5 == 0, i % 3,
                i % 7 == 0 ? QVariant(QStringLiteral("%1").arg(i + 1, 9, 10, QChar(u'0'))) : QVariant());
        txn.commit();
    }
};

TEST_F(LedgerListTest, ALongListShowsItsFirstRowsAtOnceAndReadsTheRestInTurnsTellingTheRowsRead)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    addManyMovements(dan, 2000);
    const ledger::LedgerConditions conditions = ledger::ledgerConditions(mdlDB::Filter());
    const int listed = mdlDB::GetLongFromSql(
        *gdbMain, QStringLiteral("Select Count(*) from Accountancy WHERE ") + conditions.grid.sql, {});
    ASSERT_GT(listed, 1000);

    frmAccountacy::setWindowSizes(40, 50);
    frmAccountacy list(*m_conf, *gdbMain);
    list.resize(1200, 400);
    list.show();
    QSignalSpy status(&list, &frmAccountacy::statusTextChanged);
    QSignalSpy finished(&list, &frmAccountacy::loadFinished);
    // The event loop's turns while the list loads.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(0);
    list.LoadData(false);
    // The first rows are shown when LoadData returns, with the rows read so far as the status.
    EXPECT_EQ(list.grid()->rowCount(), 40);
    EXPECT_FALSE(list.isFullyLoaded());
    EXPECT_FALSE(list.areTotalsKnown());
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(
        status.at(0).at(0).toString(), mdlGUI::FillTemplate(mdlParashot::GetResString(4660), QStringLiteral("40"), 1));
    ASSERT_TRUE(finished.wait(10000));
    frmAccountacy::setWindowSizes(120, 5000);
    // The rest came in turns of the event loop: more turns than the three windows a doubling from
    // 50 rows would need at the least.
    EXPECT_GT(turns, 3);
    EXPECT_EQ(list.grid()->rowCount(), listed);
    ASSERT_TRUE(list.areTotalsKnown());
    EXPECT_EQ(list.statusText(), mdlGUI::FillTemplate(mdlParashot::GetResString(2528), QString::number(listed), 1));
    const double balance = mdlDB::GetBalanceByFilter(*gdbMain, conditions.balance);
    EXPECT_EQ(list.balanceText().toDouble(), balance);
    EXPECT_NE(balance, 0);

    // A click on the heading of the type sorts by the captions shown, keeping the focused record.
    GridControl* grid = list.grid();
    grid->setFocusedRow(1234);
    const qint64 focused = grid->rowValue(1234, 0).toLongLong();
    QHeaderView* header = grid->view()->horizontalHeader();
    const int section = header->logicalIndex(grid->findColumn(3)->displayPosition());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    ASSERT_EQ(grid->sortOrder().size(), 1);
    EXPECT_EQ(grid->sortOrder().first()->itemIndex(), 3);
    const QCollator collator(QLocale(QLocale::Hebrew, QLocale::Israel));
    for (int row = 1; row < grid->rowCount(); ++row)
        ASSERT_LE(collator.compare(grid->rowText(row - 1, 3), grid->rowText(row, 3)), 0) << row;
    EXPECT_EQ(grid->rowValue(grid->focusedRow(), 0).toLongLong(), focused);
    grid->clearSortOrder();
    list.unload();
}

// Ctrl+End pressed while the list is still read goes on to the last row as the rows come in: the
// last row of every row read ends focused, in a list in the order read and in a sorted one, which
// takes its order when every row is in. A key pressed after it leaves the row it chose.
TEST_F(LedgerListTest, CtrlEndWhileTheListIsReadGoesToTheLastRowRead)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    addManyMovements(dan, 600);
    const struct
    {
        const char* name;
        bool sorted;
        bool keyAfter;
    } cases[] = { { "in the order read", false, false }, { "sorted", true, false }, { "then Up", false, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmAccountacy::setWindowSizes(40, 50);
        frmAccountacy list(*m_conf, *gdbMain);
        list.resize(1200, 400);
        list.show();
        GridControl* grid = list.grid();
        list.LoadData();
        list.loadRemaining();
        const int listed = grid->rowCount();
        grid->clearSortOrder();
        if (c.sorted)
            grid->addSortColumn(grid->findColumn(4));
        list.LoadData(true);
        ASSERT_FALSE(list.isFullyLoaded());
        QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
        if (c.keyAfter)
            QTest::keyClick(grid->view(), Qt::Key_Up);
        QSignalSpy finished(&list, &frmAccountacy::loadFinished);
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_EQ(grid->rowCount(), listed);
        if (c.keyAfter)
            EXPECT_LT(grid->focusedRow(), listed - 1);
        else
            EXPECT_EQ(grid->focusedRow(), listed - 1);
        grid->clearSortOrder();
        list.unload();
    }
    frmAccountacy::setWindowSizes(120, 5000);
}

TEST_F(LedgerListTest, AMovementSavedFromTheEditorIsShownSelectedInItsPlaceInTheSameSort)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    addManyMovements(dan, 1500);
    struct Case
    {
        const char* name;
        int sortItem; // -1: in the order read
        bool ascending;
        int row; // the row edited, past the first windows
    };
    const Case cases[] = { { "in the order read", -1, true, 900 }, { "by amount, descending", 4, false, 700 },
        { "by type", 3, true, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmAccountacy::setWindowSizes(40, 50);
        frmAccountacy list(*m_conf, *gdbMain);
        list.resize(1200, 400);
        list.show();
        GridControl* grid = list.grid();
        grid->clearSortOrder();
        if (c.sortItem >= 0) {
            grid->findColumn(c.sortItem)->setSortAscending(c.ascending);
            grid->addSortColumn(grid->findColumn(c.sortItem));
        }
        list.LoadData(true); // keeps that sort order
        QSignalSpy finished(&list, &frmAccountacy::loadFinished);
        ASSERT_TRUE(finished.wait(10000));
        // A member's payment the editor changes whole: neither numbered nor deleted.
        int edit = c.row;
        while (
            grid->rowValue(edit, 1).isNull() || !grid->rowValue(edit, 15).isNull() || grid->rowValue(edit, 14).toBool())
            ++edit;
        grid->setFocusedRow(edit);
        grid->setTopRow(edit - 4);
        ASSERT_EQ(grid->topRow(), edit - 4);
        const qint64 edited = grid->rowValue(edit, 0).toLongLong();

        // OK in the editor: the list reads its rows again from the first window and then shows the
        // edited row selected, four rows below the top as before, where its new amount put it.
        saveInEditorWhenShown([](frmMoneyRecord& editor) { editor.txtAmount->setText(QStringLiteral("450.5")); });
        testsupport::doubleClickRow(*grid, edit);
        EXPECT_EQ(field(edited, "Amount").toDouble(), 450.5);
        ASSERT_TRUE(list.isFullyLoaded() || finished.wait(10000));
        const int row = grid->focusedRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(grid->rowValue(row, 0).toLongLong(), edited);
        EXPECT_EQ(grid->selectedRows(), QList<int>({ row }));
        EXPECT_EQ(row - grid->topRow(), 4);
        if (c.sortItem < 0) {
            EXPECT_EQ(grid->topRow(), edit - 4);
        }
        ASSERT_EQ(grid->sortOrder().size(), c.sortItem < 0 ? 0 : 1);

        // A row added in the editor is the one shown selected after it closes.
        const int before = rowCount();
        saveInEditorWhenShown(
            [dan](frmMoneyRecord& editor) {
                editor.cboMembers->setCurrentIndex(editor.cboMembers->findData(dan));
                editor.txtAmount->setText(QStringLiteral("77"));
            },
            true);
        list.executeCommand(CommandID::ID_TB_ADDACCOUNTANCY);
        ASSERT_EQ(rowCount(), before + 1);
        const qint64 added
            = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
        ASSERT_TRUE(list.isFullyLoaded() || finished.wait(10000));
        const int addedRow = grid->focusedRow();
        ASSERT_GE(addedRow, 0);
        EXPECT_EQ(grid->rowValue(addedRow, 0).toLongLong(), added);
        EXPECT_EQ(grid->selectedRows(), QList<int>({ addedRow }));
        const int y = grid->view()->rowViewportPosition(addedRow);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + grid->view()->rowHeight(addedRow), grid->view()->viewport()->height());
        grid->clearSortOrder();
        list.unload();
        frmAccountacy::setWindowSizes(120, 5000);
    }
}

// The list's coded columns (type, payment means, fund) show what a receipt shows: a known code by its
// name, none (Null, an empty text) as nothing, and any other stored code as stored: -1 too, which the
// list showed as nothing, and a real that is not whole, which it showed as the code it rounds to (2.6
// as a credit card). A sort by such a column puts the rows that show nothing first, then the codes
// shown as stored by their number (-1e+300 before -1, 2.5 before 2.6 before 3.4 before 99 before
// 1e+300, which as texts sort otherwise), then the names by the texts shown.
TEST_F(LedgerWindowsTest, CodedColumnsShowAKnownCodeByNameAndAnyOtherAsStored)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString card = mdlParashot::GetResString(1503), payment = mdlParashot::GetResString(1901); // type 2
    const struct
    {
        QVariant type, means, fund;
        const char *typeShown, *meansShown, *fundShown;
    } cases[] = {
        { 2, 3, 0, "payment", "card", "fund" },
        { -1, -1, -1, "-1", "-1", "-1" },
        { 2.6, 2.6, 1.5, "2.6", "2.6", "1.5" },
        { 2, 2.5, 3.9, "payment", "2.5", "3.9" },
        { QVariant(), QVariant(), QVariant(), "", "", "" },
        { 99, 99, 99, "99", "99", "99" },
        { 2, QString(""), QString(""), "payment", "", "" },
        { -1e300, 1e300, -1e300, "-1e+300", "1e+300", "-1e+300" },
        { 3.4, -1e300, 1e300, "3.4", "-1e+300", "1e+300" },
        { 1e300, 3.4, 2.5, "1e+300", "3.4", "2.5" },
    };
    const auto shown = [&](const char* expected) {
        const std::string_view e(expected);
        if (e == "card")
            return card;
        if (e == "payment")
            return payment;
        if (e == "fund")
            return mdlParashot::GetResString(1720);
        return QString::fromLatin1(expected);
    };
    QMap<qint64, const std::remove_extent_t<decltype(cases)>*> byId;
    for (const auto& c : cases) {
        const int id = addMoney(dan, TransactionType::MemPayment, 10, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionID=?, PaymentTypeID=?, BankID=? "
                                        "where AccountancyID=?"),
            { c.type, c.means, c.fund, id });
        byId.insert(id, &c);
    }
    frmAccountacy list(*m_conf, *gdbMain);
    list.resize(1200, 400);
    list.LoadData(false);
    GridControl* grid = list.grid();
    ASSERT_EQ(grid->rowCount(), int(std::size(cases)));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto& c = *byId.value(grid->rowValue(row, 0).toLongLong());
        SCOPED_TRACE(c.means.toString().toStdString());
        EXPECT_EQ(grid->rowText(row, 3).trimmed().toStdString(), shown(c.typeShown).toStdString()) << "type";
        EXPECT_EQ(grid->rowText(row, 8).trimmed().toStdString(), shown(c.meansShown).toStdString()) << "means";
        EXPECT_EQ(grid->rowText(row, 12).trimmed().section(u',', 0, 0).toStdString(), shown(c.fundShown).toStdString())
            << "fund";
    }
    for (const int column : { 12, 8, 3 }) { // by type last, as the picture shows it
        SCOPED_TRACE(column);
        grid->clearSortOrder();
        grid->findColumn(column)->setSortAscending(true);
        grid->addSortColumn(grid->findColumn(column));
        grid->populate();
        ASSERT_EQ(grid->rowCount(), int(std::size(cases)));
        // Nothing, then a number shown as stored, then a name.
        const auto place = [&](int row, double* number) {
            const QString text = grid->rowText(row, column).trimmed();
            bool isNumber = false;
            *number = text.toDouble(&isNumber);
            return text.isEmpty() ? 0 : (isNumber ? 1 : 2);
        };
        for (int row = 1; row < grid->rowCount(); ++row) {
            double a = 0, b = 0;
            const int pa = place(row - 1, &a), pb = place(row, &b);
            EXPECT_LE(pa, pb) << row;
            if (pa == pb && pa == 1) {
                EXPECT_LE(a, b) << row;
            } else if (pa == pb && pa == 2) {
                EXPECT_LE(QCollator(QLocale(QLocale::Hebrew, QLocale::Israel))
                              .compare(grid->rowText(row - 1, column), grid->rowText(row, column)),
                    0)
                    << row;
            }
        }
    }
    list.show();
    screenshot(list, QStringLiteral("ledger-list-stored-codes"));
}

// The editor's member box, as the list opens the editor for a new row (exec()): every member by
// family and first name with the member's id, none chosen; as wide as its widest name; the user's
// keys complete a name from the first member it begins, and Enter chooses that member.
TEST_F(LedgerWindowsTest, TheEditorsMemberBoxListsEveryMemberAndCompletesTypedNames)
{
    const int levinson = addMember(QStringLiteral("לוינסון"), QStringLiteral("אבי"));
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int levi = addMember(QStringLiteral("לוי"), QStringLiteral("משה"));
    const int shalom = addMember(QStringLiteral("בן שלום"), QStringLiteral("יוסף חיים"));
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData(false);
    struct Typed
    {
        const char* keys;
        const char* shown;
        int member;
    } typed[] = {
        { "לוי", "לוי משה", levi }, // the first of two families that begin so
        { "לוינ", "לוינסון אבי", levinson },
        { "כה", "כהן דן", dan },
    };
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        opened = true;
        QComboBox* box = editor->cboMembers;
        editor->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(box->isVisible());
        ASSERT_EQ(box->count(), 4);
        const QList<QPair<QString, int>> listed { { QStringLiteral("בן שלום יוסף חיים"), shalom },
            { QStringLiteral("כהן דן"), dan }, { QStringLiteral("לוי משה"), levi },
            { QStringLiteral("לוינסון אבי"), levinson } };
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_EQ(box->itemText(i), listed[i].first) << i;
            EXPECT_EQ(box->itemData(i).toInt(), listed[i].second) << i;
        }
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_TRUE(box->currentText().isEmpty());
        EXPECT_GE(box->sizeHint().width(), box->fontMetrics().boundingRect(listed[0].first).width());
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.keys);
            box->setCurrentIndex(-1);
            box->setEditText(QString());
            box->setFocus(); // as a click in the box gives it
            // Each letter as a Hebrew keyboard gives it: the letter's code as the key, the letter as its text.
            for (const QChar letter : QString::fromUtf8(t.keys))
                QTest::sendKeyEvent(
                    QTest::Click, box->lineEdit(), Qt::Key(letter.unicode()), QString(letter), Qt::NoModifier);
            EXPECT_EQ(box->lineEdit()->text(), QString::fromUtf8(t.shown));
            EXPECT_EQ(
                box->lineEdit()->selectedText(), QString::fromUtf8(t.shown).mid(QString::fromUtf8(t.keys).size()));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            EXPECT_EQ(box->currentData().toInt(), t.member);
            EXPECT_EQ(editor->draft().memberId.toInt(), t.member);
        }
        editor->reject();
    });
    list.executeCommand(CommandID::ID_ACCOUNTANCY_ADDDUTY);
    EXPECT_TRUE(opened);
}

// The editor, as the list opens it for a new row (exec()), when one stored name is 5,000 letters
// long: a member's family name (its column holds 30) and then a fund's name as well. The member and
// fund boxes grow no wider than a box of stored names may, so that the editor is as wide as with
// short names but for that room, and on the screen with its buttons, where one member's name made
// the editor of every member's movement 31,930 pixels wide. The long name, chosen, is whole in the
// box's tool tip.
TEST_F(LedgerWindowsTest, OneLongStoredNameLeavesTheEditorOnTheScreen)
{
    addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString longName = QStringLiteral("Abcdefghij").repeated(500);
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData(false);
    int shortWidth = -1;
    const auto open = [&](const char* what, const std::function<void(frmMoneyRecord&)>& check) {
        SCOPED_TRACE(what);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            opened = true;
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::offScreenParts(*editor).isEmpty())
                << testsupport::offScreenParts(*editor).join(" | ").toStdString();
            if (shortWidth < 0)
                shortWidth = editor->width();
            const int room = mdlGUI::kStoredTextLetters * editor->cboMembers->fontMetrics().horizontalAdvance(u'X');
            EXPECT_LE(editor->width(), shortWidth + room) << shortWidth;
            check(*editor);
            editor->reject();
        });
        list.executeCommand(CommandID::ID_ACCOUNTANCY_ADDDUTY);
        EXPECT_TRUE(opened);
    };
    open("short names", [](frmMoneyRecord&) {});
    // The family name as another program stores it, longer than its column.
    const int member = addMember(QStringLiteral("Long"), QStringLiteral("Sara"));
    const QByteArray longFamily
        = "UPDATE Members SET Family='" + longName.toUtf8() + "' WHERE MemberID=" + QByteArray::number(member);
    ASSERT_EQ(sqlite3_exec(gdbMain->handle(), longFamily.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    open("a member's long family name", [&](frmMoneyRecord& editor) {
        mdlGUI::SelectComboByItemData(editor.cboMembers, member, -1);
        ASSERT_EQ(editor.cboMembers->currentData().toInt(), member);
        EXPECT_TRUE(editor.cboMembers->toolTip().contains(longName));
        screenshot(editor, QStringLiteral("ledger-editor-long-stored-name"));
    });
    m_conf->m_oBanksCustomNames.set(0, FundName { longName, QString() });
    open("and a fund's long name", [&](frmMoneyRecord& editor) {
        editor.cboTargetBank->setCurrentIndex(0);
        EXPECT_TRUE(editor.cboTargetBank->toolTip().contains(longName));
    });
}

// The ledger's editor, as the list opens it for a new row (exec()), checks and saves by the rules
// of the configuration the list was given: its amount cap and its locked years.
TEST_F(LedgerWindowsTest, TheEditorRefusesWhatTheListsConfigurationForbids)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    ASSERT_TRUE(m_conf.ini().bSetValue(QStringLiteral("CurrencySettings"), QStringLiteral("MaxAmount"), "500"));
    m_conf->InitializeCurrencySettings();
    m_conf->m_oLockedYearsCache.setItem(QStringLiteral("2020"), QStringLiteral("1"));
    m_conf->m_oLockedYearsCache.setItem(QStringLiteral("2024"), QStringLiteral("0"));
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData(false);
    const struct
    {
        const char* what;
        const char* amount;
        QDate date;
        bool saved;
    } cases[] = {
        { "over the cap", "600", QDate(2024, 3, 1), false },
        { "in a locked year", "100", QDate(2020, 3, 1), false },
        { "at the cap in an open year", "500", QDate(2024, 3, 1), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.prompts.clear();
        const int before = rowCount();
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->cboMembers->setCurrentIndex(editor->cboMembers->findData(dan));
            editor->txtAmount->setText(QString::fromLatin1(c.amount));
            editor->dtTransactionDate->setDate(c.date);
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
            editor->reject();
        });
        list.executeCommand(CommandID::ID_ACCOUNTANCY_ADDDUTY);
        EXPECT_EQ(rowCount(), before + (c.saved ? 1 : 0));
        EXPECT_EQ(m_boxes.prompts.size(), c.saved ? 0 : 1) << m_boxes.prompts.join(u'|').toStdString();
    }
}

// The list's receipts commands open the receipts dialog its opener set (the program sets one on its
// own databases), for the command's type, under the list's configuration and over the list.
TEST_F(LedgerWindowsTest, TheReceiptsCommandsOpenTheDialogTheOpenerSet)
{
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData(false);
    QList<ReportType> opened;
    frmAccountacy::setReceiptsDialog([&](clsAppConf& conf, ReportType type, QWidget* parent) {
        EXPECT_EQ(&conf, &*m_conf);
        EXPECT_EQ(parent, &list);
        opened << type;
    });
    list.executeCommand(CommandID::ID_RECEIPTS_PRODUCE);
    list.executeCommand(CommandID::ID_RECEIPTS_RESTORE);
    frmAccountacy::setReceiptsDialog({});
    list.executeCommand(CommandID::ID_RECEIPTS_PRODUCE); // none set: nothing opens
    EXPECT_EQ(opened, (QList<ReportType> { ReportType::ProduceReceipts, ReportType::ReprintReceipts }));
}

TEST_F(LedgerWindowsTest, TheEditorAddsACommitmentAndStaysOpenEmptied)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    frmMoneyRecord editor(*m_conf, *gdbMain);
    ASSERT_TRUE(editor.Load());
    EXPECT_EQ(editor.GeTransactionType(), TransactionType::MemDebit);
    EXPECT_FALSE(editor.dtPayDate->isEnabled());
    EXPECT_TRUE(editor.dtTransactionDate->isEnabled());
    EXPECT_TRUE(editor.wndTaskPanel->item(5)->isHidden());
    editor.cboMembers->setCurrentIndex(editor.cboMembers->findData(dan));
    editor.txtAmount->setText(QStringLiteral("180"));
    editor.show();
    screenshot(editor, QStringLiteral("ledger-editor-new"));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    EXPECT_TRUE(editor.m_bIsChanged);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(field(1, "TransactionID"), transactionCode(TransactionType::MemDebit));
    EXPECT_EQ(field(1, "HasReceipt"), false);
    EXPECT_EQ(field(1, "PayDate"), QVariant());
    EXPECT_TRUE(editor.txtAmount->text().isEmpty());
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(LedgerWindowsTest, TheEditorsDatesComeFromItsClockAndItsHebrewCalendar)
{
    frmMoneyRecord::setClock([] { return QDate(2024, 5, 6); });
    frmMoneyRecord editor(*m_conf, *gdbMain);
    frmMoneyRecord::setClock([] { return QDate::currentDate(); });
    ASSERT_TRUE(editor.Load());
    for (QDateEdit* date : { editor.dtTransactionDate, editor.dtPayDate, editor.dtCheckExpirationDate })
        EXPECT_EQ(date->date(), QDate(2024, 5, 6));
    // A commitment has no payment date: its calendar button goes with the picker.
    EXPECT_TRUE(editor.cmdJCTransDate->isEnabled());
    EXPECT_FALSE(editor.cmdJCPayDate->isEnabled());
    editor.chooseItem(3);
    EXPECT_TRUE(editor.cmdJCPayDate->isEnabled());
    EXPECT_FALSE(editor.cmdJCExpDate->isEnabled()); // cash has no due date
    EXPECT_EQ(editor.cmdJCPayDate->text(), mdlParashot::GetResString(121));

    // The payment date's button opens the Hebrew calendar on 28 Nisan 5784; its first day is chosen.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmJewishCalendar*>(w); dialog && dialog->isVisible()) {
                QComboBox* day = dialog->picker()->dayCombo();
                day->setCurrentIndex(0);
                emit day->activated(0);
                dialog->okButton()->click();
            }
    });
    QTest::mouseClick(editor.cmdJCPayDate, Qt::LeftButton);
    EXPECT_EQ(editor.dtPayDate->date(), QDate(2024, 4, 9));
    EXPECT_EQ(editor.dtCheckExpirationDate->date(), QDate(2024, 4, 9)); // cash: the due date follows
}

TEST_F(LedgerWindowsTest, TheEditorArrangesItsFieldsByTypeAndMeans)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    frmMoneyRecord editor(*m_conf, *gdbMain);
    ASSERT_TRUE(editor.Load());
    editor.chooseItem(2);
    editor.cboMembers->setCurrentIndex(editor.cboMembers->findData(dan));
    EXPECT_EQ(editor.GeTransactionType(), TransactionType::MemPayment);
    editor.cboPaymentType->setCurrentIndex(pmCheck);
    EXPECT_EQ(editor.lblCheckNumber->text(), mdlParashot::GetResString(308));
    editor.cboPaymentType->setCurrentIndex(pmStandingOrder);
    EXPECT_FALSE(editor.txtCheckNumber->isEnabled());
    EXPECT_TRUE(editor.txtAccNumber->isEnabled());
    editor.cboPaymentType->setCurrentIndex(pmCreditCard);
    EXPECT_FALSE(editor.txtAccNumber->isEnabled());
    EXPECT_EQ(editor.lblCheckNumber->text(), mdlParashot::GetResString(1969));
    editor.cboPaymentType->setCurrentIndex(pmCash);
    EXPECT_FALSE(editor.dtCheckExpirationDate->isEnabled());
    EXPECT_EQ(editor.dtCheckExpirationDate->date(), editor.dtPayDate->date());
    // An income: the source combo instead of the member combo.
    editor.chooseItem(3);
    EXPECT_EQ(editor.GeTransactionType(), TransactionType::Income);
    EXPECT_FALSE(editor.cboMembers->isVisibleTo(&editor));
    EXPECT_TRUE(editor.cboSourcefreeString->isVisibleTo(&editor));
    // Each credit kind gives its type.
    editor.chooseItem(2);
    editor.optDonation->click();
    EXPECT_EQ(editor.GeTransactionType(), TransactionType::MemDonation);
    EXPECT_FALSE(editor.cboSubType->isEnabled());
    editor.optMemFee->click();
    EXPECT_EQ(editor.GeTransactionType(), TransactionType::MemFee);
    // A payment by cheque is saved with its Hebrew date.
    editor.cboPaymentType->setCurrentIndex(pmCheck);
    editor.txtAmount->setText(QStringLiteral("50"));
    editor.txtCheckNumber->setText(QStringLiteral("123"));
    editor.dtPayDate->setDate(QDate(2024, 4, 9)); // 1 Nisan 5784
    editor.dtCheckExpirationDate->setDate(QDate(2024, 5, 1));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(field(1, "TransactionID"), transactionCode(TransactionType::MemFee));
    EXPECT_EQ(field(1, "lng1"), 5784);
    EXPECT_EQ(field(1, "lng2"), 1);
    EXPECT_EQ(field(1, "lng3"), 1);
    EXPECT_EQ(field(1, "CheckNumber"), QStringLiteral("123"));
}

// The editor reads the amount typed in the user's signs once and stores the value it read; the row
// opened again shows that amount, and saving it unchanged keeps it. Run under each locale the program
// meets.
TEST_F(LedgerWindowsTest, TheEditorStoresTheAmountItReadUnderTheUsersLocale)
{
    using testsupport::inUsersSigns;
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    frmMoneyRecord editor(*m_conf, *gdbMain);
    ASSERT_TRUE(editor.Load());
    editor.cboMembers->setCurrentIndex(editor.cboMembers->findData(dan));
    editor.show();
    // One key event a character: a locale's group separator may be no key of an ASCII keyboard.
    for (const QChar c : inUsersSigns("1,234.56"))
        QTest::sendKeyEvent(QTest::Click, editor.txtAmount, Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_EQ(editor.txtAmount->text(), inUsersSigns("1,234.56"));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    ASSERT_EQ(rowCount(), 1);
    const qint64 id = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 1234.56);

    frmMoneyRecord again(*m_conf, *gdbMain);
    again.setRecordID(QString::number(id));
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.txtAmount->text(), inUsersSigns("1234.56"));
    again.show();
    QTest::mouseClick(again.cmdSave, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible()) << "the row was saved";
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 1234.56);
}

// A stored comment or proof longer than its box (written by another program) is shown whole and
// stays whole through a save that changed only the amount, typed over with keys; the editor runs as
// the list runs it.
TEST_F(LedgerWindowsTest, AStoredTextLongerThanItsBoxIsKeptWholeUnderTheUsersLocale)
{
    using testsupport::inUsersSigns;
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
    gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0")); // paid in cash, as the editor stores it
    const QString comment = QStringLiteral("תרומה לכבוד בר המצווה של הנכד ").repeated(3).trimmed();
    const QString proof = QStringLiteral("אישור העברה בנקאית מספר 1234567890 ").repeated(2).trimmed();
    ASSERT_GT(comment.size(), 50);
    ASSERT_GT(proof.size(), 50);
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set Comment=?, Proof=? where AccountancyID=?"), { comment, proof, id });
    QString shownComment, shownProof;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        shownComment = editor->txtCommitmentReason->text();
        shownProof = editor->txtProof->text();
        screenshot(*editor, QStringLiteral("ledger-editor-long-stored-comment"));
        editor->txtAmount->setFocus();
        QTest::keyClick(editor->txtAmount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor->txtAmount, inUsersSigns("150"));
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        if (editor->isVisible())
            editor->reject();
    });
    EXPECT_TRUE(frmAccountacy::viewAccRecordEx(*m_conf, *gdbMain, QString::number(id), false));
    EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
    EXPECT_EQ(shownComment.toStdString(), comment.toStdString());
    EXPECT_EQ(shownProof.toStdString(), proof.toStdString());
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 150);
    EXPECT_EQ(field(id, "Comment").toString().toStdString(), comment.toStdString());
    EXPECT_EQ(field(id, "Proof").toString().toStdString(), proof.toStdString());
}

TEST_F(LedgerWindowsTest, ANumberedRowOpensWithOnlyFourFieldsOpen)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 0,
        QStringLiteral("000000042"));
    frmMoneyRecord editor(*m_conf, *gdbMain);
    editor.setRecordID(QString::number(id));
    ASSERT_TRUE(editor.Load());
    EXPECT_TRUE(editor.caption().endsWith(QStringLiteral("000000042)")));
    EXPECT_FALSE(editor.txtAmount->isEnabled());
    EXPECT_TRUE(editor.txtCommitmentReason->isEnabled());
    EXPECT_TRUE(editor.txtProof->isEnabled());
    editor.show();
    screenshot(editor, QStringLiteral("ledger-editor-receipt"));
    editor.txtAmount->setText(QStringLiteral("999"));
    editor.txtCommitmentReason->setText(QStringLiteral("thanks"));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 100);
    EXPECT_EQ(field(id, "Comment"), QStringLiteral("thanks"));
    EXPECT_FALSE(editor.isVisible()); // an existing row closes the editor
}

TEST_F(LedgerWindowsTest, TheFundsDialogTransfersAndTheCancelDialogCancels)
{
    addMoney(QVariant(), TransactionType::Income, 500, QDateTime(QDate(2024, 1, 10), QTime()), false, 0);
    frmBanksExchange funds(*m_conf, *gdbMain);
    EXPECT_FALSE(funds.cmdApply->isEnabled());
    funds.cboFromKupa->setCurrentIndex(1);
    funds.cboToKupa->setCurrentIndex(3);
    EXPECT_TRUE(funds.cmdApply->isEnabled());
    funds.txtAmount->setText(QStringLiteral("100"));
    funds.dtDate->setDate(QDate(2024, 5, 1));
    funds.show();
    screenshot(funds, QStringLiteral("ledger-funds"));
    QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
    EXPECT_TRUE(funds.m_bIsChanged);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(funds.cboFromKupa->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(mdlDB::GetBankBalance(*gdbMain, 2), 100);

    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 0,
        QStringLiteral("000000007"));
    addMoney(dan, TransactionType::MemPayment, 40, QDateTime(QDate(2024, 3, 1), QTime()), false, 0,
        QStringLiteral("000000008"));
    frmCancelReceipt cancel(*gdbMain);
    const QAbstractItemModel& numbers = *cancel.lstIDS->model();
    ASSERT_EQ(numbers.rowCount(), 2);
    EXPECT_EQ(numbers.index(0, 0).data().toString(), QStringLiteral("000000007"));
    EXPECT_EQ(numbers.index(1, 0).data().toString(), QStringLiteral("000000008"));
    QTest::mouseClick(cancel.OKButton, Qt::LeftButton); // nothing chosen: nothing happens
    EXPECT_FALSE(cancel.IsChanged);
    cancel.lstIDS->setCurrentIndex(numbers.index(0, 0));
    m_boxes.unscripted = mdlGUI::vbYes;
    QTest::mouseClick(cancel.OKButton, Qt::LeftButton);
    EXPECT_TRUE(cancel.IsChanged);
    EXPECT_EQ(field(id, "IsDeleted"), true);
    EXPECT_EQ(field(id, "AutoReceiptID"), QStringLiteral("000000007"));
}

// The cancelling dialog, opened by exec() as the ledger window opens it, lists the number of every
// printed row not cancelled in the order the database gives the rows (a number twice for a receipt of
// two rows), asks naming the member of the number's last row, cancels every row of the number, and
// once opened again lists the numbers left.
TEST_F(LedgerWindowsTest, TheCancelDialogListsEveryPrintedRowAndCancelsAReceiptByExec)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int ruth = addMember(QStringLiteral("לוי"), QStringLiteral("רות"));
    const auto paid = [&](int member, const char* number, bool deleted = false) {
        return addMoney(member, TransactionType::MemPayment, 10, QDateTime(QDate(2024, 2, 1), QTime()), deleted, 0,
            number ? QVariant(QString::fromLatin1(number)) : QVariant());
    };
    const int first = paid(dan, "000000012");
    paid(ruth, "000000010");
    paid(dan, nullptr);
    paid(dan, "000000011", true);
    const int second = paid(ruth, "000000012");
    paid(dan, "000000009");
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set MemberName=? where MemberID=?"), { QStringLiteral("דן כהן"), dan });
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set MemberName=? where MemberID=?"), { QStringLiteral("רות לוי"), ruth });

    const auto listed = [](const QListView& list) {
        QStringList numbers;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            numbers << list.model()->index(row, 0).data().toString();
        return numbers;
    };
    const auto stored = [] {
        QStringList numbers;
        for (const auto& [number, name] : cancellableReceipts(*gdbMain))
            numbers << number;
        return numbers;
    };
    ASSERT_EQ(stored().size(), 4);

    frmCancelReceipt cancel(*gdbMain);
    EXPECT_EQ(listed(*cancel.lstIDS), stored());
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget() == &cancel;
        const QModelIndexList found = cancel.lstIDS->model()->match(
            cancel.lstIDS->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("000000012"), -1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 2);
        cancel.lstIDS->setCurrentIndex(found.back());
        m_boxes.prompts.clear();
        m_boxes.unscripted = mdlGUI::vbYes;
        QTest::mouseClick(cancel.OKButton, Qt::LeftButton);
        if (cancel.isVisible())
            cancel.reject();
    });
    EXPECT_EQ(cancel.exec(), QDialog::Accepted);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(cancel.IsChanged);
    ASSERT_EQ(m_boxes.prompts.size(), 1);
    EXPECT_EQ(m_boxes.prompts[0],
        mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(3100), QStringLiteral("000000012"), 1),
            QStringLiteral("רות לוי"), 2));
    EXPECT_EQ(field(first, "IsDeleted"), true);
    EXPECT_EQ(field(second, "IsDeleted"), true);

    frmCancelReceipt again(*gdbMain);
    EXPECT_EQ(listed(*again.lstIDS), stored());
    EXPECT_EQ(again.lstIDS->model()->rowCount(), 2);
    EXPECT_FALSE(listed(*again.lstIDS).contains(QStringLiteral("000000012")));
}

// The cancelling dialog lists each number as it is stored, the nine digits of a number of the program's
// and the text of any other (a number of fewer or more digits, or with letters, from a former
// program); a number typed on the list chooses it, and its receipt is cancelled.
TEST_F(LedgerWindowsTest, TheCancelDialogShowsEveryStoredNumberAsStoredAndChoosesOneTyped)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QStringList numbers { QStringLiteral("000000000"), QStringLiteral("17"), QStringLiteral("000000020"),
        QStringLiteral("A-000000005"), QStringLiteral("1000000000"), QStringLiteral("00000002X"),
        QStringLiteral("999999999") };
    QList<int> rows;
    for (const QString& number : numbers)
        rows << addMoney(dan, TransactionType::MemPayment, 10, QDateTime(QDate(2024, 2, 1), QTime()), false, 0, number);
    QStringList stored;
    for (const auto& [number, name] : cancellableReceipts(*gdbMain))
        stored << number;
    ASSERT_EQ(stored.size(), numbers.size());

    frmCancelReceipt cancel(*gdbMain);
    QStringList listed;
    for (int row = 0; row < cancel.lstIDS->model()->rowCount(); ++row)
        listed << cancel.lstIDS->model()->index(row, 0).data().toString();
    EXPECT_EQ(listed, stored);
    QString chosen;
    QTimer::singleShot(0, [&] {
        cancel.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), cancel.lstIDS) << "the keys reach the list";
        QTest::keyClicks(cancel.lstIDS, QStringLiteral("17"));
        chosen = cancel.lstIDS->currentIndex().data().toString();
        m_boxes.unscripted = mdlGUI::vbYes;
        QTest::mouseClick(cancel.OKButton, Qt::LeftButton);
        if (cancel.isVisible())
            cancel.reject();
    });
    EXPECT_EQ(cancel.exec(), QDialog::Accepted);
    EXPECT_EQ(chosen, QStringLiteral("17"));
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(field(rows[i], "IsDeleted"), numbers[i] == QLatin1String("17")) << numbers[i].toStdString();
}

// The right-to-left dialogs' date boxes show the user's short date in numbers, left to right: the
// fund transfer, whose box took the form while already right to left, read 2026/12/15.
TEST_F(LedgerWindowsTest, EveryDateBoxReadsInNumbersInItsOwnOrderUnderTheUsersLocale)
{
    frmBanksExchange funds(*m_conf, *gdbMain);
    frmMoneyRecord editor(*m_conf, *gdbMain);
    mdlDB::Filter edited;
    frmFilterAccountancy filter(*m_conf, *gdbMain, edited);
    for (QWidget* window : std::initializer_list<QWidget*> { &funds, &editor, &filter }) {
        window->show();
        const QList<QDateTimeEdit*> boxes = window->findChildren<QDateTimeEdit*>();
        ASSERT_FALSE(boxes.isEmpty()) << window->objectName().toStdString();
        for (QDateTimeEdit* box : boxes) {
            SCOPED_TRACE((window->objectName() + u'.' + box->objectName()).toStdString());
            box->setDate(QDate(2026, 12, 15));
            EXPECT_EQ(box->text(), testsupport::usersDecember15());
            EXPECT_TRUE(box->isLeftToRight());
        }
    }
}

namespace {
// The funds dialog's printer: A4 paper, written to a PDF file at path.
auto printingTo(const QString& path)
{
    return [path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    };
}
} // namespace

TEST_F(LedgerWindowsTest, TheFundsGridPrintsAtItsSizeOnTheScreenFromThePagesCorner)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("funds.pdf"));
    const auto previous = frmBanksExchange::setPrinterSource(printingTo(pdf));
    frmBanksExchange funds(*m_conf, *gdbMain);
    funds.show();
    EXPECT_EQ(funds.windowTitle(), mdlParashot::GetResString(11));
    const QSize grid = funds.wndReportControl->size();
    const double pointsPerPixel = 72.0 / funds.wndReportControl->logicalDpiX();
    QTest::mouseClick(funds.cmdPrint, Qt::LeftButton);
    frmBanksExchange::setPrinterSource(previous);
    EXPECT_FALSE(funds.isVisible()) << "a finished print closes the dialog";

    QSizeF page;
    const QList<QRectF> pictures = picturesOnFirstPage(pdf, &page);
    EXPECT_EQ(page.toSize(), QPageSize(QPageSize::A4).sizePoints()) << "the printer's own paper";
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_NEAR(pictures[0].left(), 0, 1);
    EXPECT_NEAR(pictures[0].top(), 0, 1);
    EXPECT_NEAR(pictures[0].width(), grid.width() * pointsPerPixel, 1.5);
    EXPECT_NEAR(pictures[0].height(), grid.height() * pointsPerPixel, 1.5);
}

TEST_F(LedgerWindowsTest, APrintThatCannotStartIsToldInTheUsersLanguageNamingThePrinterAndTheDialogStays)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("no such folder/funds.pdf"));
    const auto previous = frmBanksExchange::setPrinterSource(printingTo(pdf));
    frmBanksExchange funds(*m_conf, *gdbMain);
    funds.show();
    m_boxes.prompts.clear();
    QTest::mouseClick(funds.cmdPrint, Qt::LeftButton);
    frmBanksExchange::setPrinterSource(previous);
    ASSERT_EQ(m_boxes.prompts.size(), 1);
    // The cause: the file's folder is missing.
    EXPECT_EQ(m_boxes.prompts[0], mdlParashot::GetResString(3976) + u'\n' + mdlGUI::IsolatedPath(pdf));
    EXPECT_FALSE(m_boxes.prompts[0].contains(QStringLiteral("printer"))) << "no English text";
    EXPECT_TRUE(funds.isVisible()) << "nothing was printed: the dialog stays";
    EXPECT_FALSE(QFile::exists(pdf));
}

// Where no printer is installed the funds grid goes to the PDF file that the user names; a
// cancelled file dialog prints nothing, and a file that cannot be written is told with its cause.
// The dialog closes only after a finished print.
TEST_F(LedgerWindowsTest, WithoutAPrinterTheFundsGridGoesToThePdfFileTheUserNames)
{
    QTemporaryDir folder;
    const struct
    {
        const char* name;
        const char* typed; // null: the file dialog is cancelled
        const char* written; // null: no file
        int failure; // UI text told; 0 none
    } cases[] = {
        { "named without its suffix", "funds", "funds.pdf", 0 },
        { "cancelled", nullptr, nullptr, 0 },
        { "in a missing folder", "no such folder/funds.pdf", nullptr, 3976 },
        { "named as a folder that stands there", "a folder.pdf", nullptr, 3977 },
        { "named as a link to a full device, as on a full disk", "full.pdf", nullptr, 3984 },
        // A cause without a text of its own is told in the system's words on a last line.
        { "named as a link that leads back to itself", "loop.pdf", nullptr, 3986 },
    };
    QDir(folder.path()).mkdir(QStringLiteral("a folder.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder.filePath(QStringLiteral("full.pdf"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("loop.pdf")), folder.filePath(QStringLiteral("loop.pdf"))));
    // A printer as a machine without an installed printer gives: it writes PDF and has no file yet.
    const auto previous = frmBanksExchange::setPrinterSource([] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString());
        return printer;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const auto oldDialog = rpt::setPdfFileDialog([&](QWidget*) {
            ++asked;
            return c.typed ? folder.filePath(QString::fromUtf8(c.typed)) : QString();
        });
        frmBanksExchange funds(*m_conf, *gdbMain);
        funds.show();
        m_boxes.prompts.clear();
        m_boxes.titles.clear();
        QTest::mouseClick(funds.cmdPrint, Qt::LeftButton);
        rpt::setPdfFileDialog(oldDialog);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(funds.isVisible(), c.written == nullptr);
        if (c.written) {
            QSizeF page;
            EXPECT_EQ(picturesOnFirstPage(folder.filePath(QString::fromUtf8(c.written)), &page).size(), 1);
        }
        if (c.failure) {
            ASSERT_EQ(m_boxes.prompts.size(), 1);
            // The cause, then the file on a line of its own, left to right.
            EXPECT_EQ(m_boxes.prompts[0],
                mdlParashot::GetResString(c.failure) + u'\n'
                    + mdlGUI::IsolatedPath(folder.filePath(QString::fromUtf8(c.typed)))
                    + (c.failure == 3986 ? u'\n' + qt_error_string(ELOOP) : QString()));
            EXPECT_EQ(m_boxes.titles[0], mdlParashot::GetResString(11));
            QMessageBox box;
            platform::win::setUpMessageBox(box, m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0]);
            box.show();
            screenshot(box, QStringLiteral("print-failure-%1").arg(c.failure));
        } else {
            EXPECT_TRUE(m_boxes.prompts.isEmpty()) << m_boxes.prompts.join("\n").toStdString();
        }
    }
    frmBanksExchange::setPrinterSource(previous);
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files | QDir::NoSymLinks),
        QStringList({ QStringLiteral("funds.pdf") }));
    // No part of a file is left beside them.
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QRegularExpression("^\\.")),
        QStringList());

    // The file dialog that the program shows, in the user's language.
    if (!qEnvironmentVariableIsEmpty("TAMREL_SCREENSHOTS")) {
        frmBanksExchange funds(*m_conf, *gdbMain);
        funds.show();
        QTimer::singleShot(200, qApp, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                screenshot(*dialog, QStringLiteral("print-to-pdf-file-dialog"));
                dialog->reject();
            }
        });
        EXPECT_TRUE(mdlGUI::AskPdfFileName(&funds).isEmpty());
    }
}

// The funds dialog keeps its number and comment boxes to the sizes of their columns, reads the amount
// and the cheque number as written, and refuses a number the payment window refuses (negative, beyond
// the stored whole numbers) with the message of its number check, writing nothing. Run under each
// locale the program meets.
TEST_F(LedgerWindowsTest, TheFundsDialogReadsItsBoxesAsWrittenUnderTheUsersLocale)
{
    using testsupport::inUsersSigns;
    const QString T1968 = mdlParashot::GetResString(1968);
    const QString T1971 = mdlParashot::GetResString(1971);
    frmBanksExchange funds(*m_conf, *gdbMain);
    funds.show();
    EXPECT_EQ(funds.txtCheckNumber->maxLength(), 50);
    EXPECT_EQ(funds.txtComment->maxLength(), 50);
    funds.cboFromKupa->setCurrentIndex(1);
    funds.cboToKupa->setCurrentIndex(2);
    funds.cboPaymentType->setCurrentIndex(1); // cheque
    funds.dtDate->setDate(QDate(2024, 5, 1));

    struct Case
    {
        const char* amount;
        const char* number; // in the English way, typed in the user's signs
        QString message;
    } refused[] = {
        { "12,34", "555", T1968 },
        { "1,2,3,4", "555", T1968 },
        { "100", "-5", T1971 },
        { "100", "(7)", T1971 },
        { "100", "12345678901", T1971 },
        { "100", "1,5", T1971 },
        { "100", "", T1971 },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.number);
        m_boxes.prompts.clear();
        funds.txtAmount->setText(inUsersSigns(c.amount));
        funds.txtCheckNumber->setText(inUsersSigns(c.number));
        QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
        ASSERT_EQ(m_boxes.prompts.size(), 1);
        EXPECT_TRUE(m_boxes.prompts[0].startsWith(c.message.left(10))) << m_boxes.prompts[0].toStdString();
        EXPECT_EQ(funds.focusWidget(), c.message == T1968 ? funds.txtAmount : funds.txtCheckNumber);
        EXPECT_EQ(rowCount(), 0);
        EXPECT_FALSE(funds.m_bIsChanged);
    }

    // A comment longer than its column is kept to the column's size and the transfer is stored.
    m_boxes.prompts.clear();
    funds.txtAmount->setText(inUsersSigns("1,234.5"));
    funds.txtCheckNumber->setText(QStringLiteral("555"));
    funds.txtComment->setText(QString(10000, QLatin1Char('x')));
    QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
    EXPECT_TRUE(m_boxes.prompts.isEmpty()) << m_boxes.prompts.join(u'|').toStdString();
    ASSERT_EQ(rowCount(), 2);
    const qint64 id = mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Max(AccountancyID) from Accountancy"));
    EXPECT_EQ(field(id, "Comment").toString(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(field(id, "CheckNumber").toString(), QStringLiteral("555"));
    EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 1234.5);
}

// A transfer whose write fails leaves the comment box as the user left it: tried again between other
// funds, with the box untouched, the transfer's comment names the funds it moves between, not those
// of the failed try. Run as the ledger list runs the dialog (exec()).
TEST_F(LedgerWindowsTest, ATransferTriedAgainBuildsItsCommentFromItsOwnFunds)
{
    addMoney(QVariant(), TransactionType::Income, 500, QDateTime(QDate(2024, 1, 10), QTime()), false, 0);
    gdbMain->Execute(QStringLiteral("Create Trigger refuseTransfers Before Insert On Accountancy "
                                    "Begin Select Raise(Abort, 'the disk refuses the row'); End"));
    QString expected;
    int failures = 0;
    frmBanksExchange funds(*m_conf, *gdbMain);
    QTimer::singleShot(0, &funds, [&] {
        funds.cboFromKupa->setCurrentIndex(1);
        funds.cboToKupa->setCurrentIndex(2);
        funds.txtAmount->setText(QStringLiteral("100"));
        funds.dtDate->setDate(QDate(2024, 5, 1));
        QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
        failures = m_boxes.prompts.size();
        gdbMain->Execute(QStringLiteral("Drop Trigger refuseTransfers"));
        funds.cboToKupa->setCurrentIndex(3);
        expected
            = defaultTransferComment(funds.cboFromKupa->currentData().toInt(), funds.cboToKupa->currentData().toInt());
        QTest::mouseClick(funds.cmdApply, Qt::LeftButton);
        funds.cmdCancel->click();
    });
    funds.exec();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(funds.m_bIsChanged);
    ASSERT_EQ(rowCount(), 3);
    db::Recordset rows = gdbMain->OpenSnapshot(QStringLiteral("Select Comment from Accountancy where MemberID=-1"));
    for (; !rows.Eof(); rows.MoveNext())
        EXPECT_EQ(rows.value(0).toString().toStdString(), expected.toStdString());
}

// A source is kept as it was typed in the money editor, blanks and all. The ledger list's filter lists
// it once by its name and, chosen, finds every row of that name however its blanks were typed.
TEST_F(LedgerWindowsTest, AChosenSourceFindsItsRowsAsTheyWereTyped)
{
    const struct
    {
        const char* stored;
        bool found;
    } rows[] = { { "Kiddush club ", true }, { "Kiddush club", true }, { " Kiddush club", true },
        { "Kiddush clubs", false }, { "Other", false } };
    QList<qint64> expected;
    for (const auto& r : rows) {
        const int id = addMoney(QVariant(), TransactionType::Income, 18, QDateTime(QDate(2024, 3, 1), QTime()));
        gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName=? where AccountancyID=?"),
            { QString::fromUtf8(r.stored), id });
        if (r.found)
            expected << id;
    }
    frmAccountacy list(*m_conf, *gdbMain);
    list.resize(1200, 400);
    list.LoadData(false);
    ASSERT_EQ(list.grid()->rowCount(), 5);
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmFilterAccountancy*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the ledger filter is not open";
            return;
        }
        for (int i = 0; i < dialog->lstActionType->count(); ++i)
            dialog->lstActionType->item(i)->setSelected(dialog->lstActionType->item(i)->data(Qt::UserRole) == 1);
        for (int i = 0; i < dialog->lstSources->count(); ++i)
            listed << dialog->lstSources->item(i)->text();
        const QList<QListWidgetItem*> kiddush = dialog->lstSources->findItems("Kiddush club", Qt::MatchExactly);
        if (kiddush.size() == 1)
            kiddush.first()->setSelected(true);
        screenshot(*dialog, QStringLiteral("ledger-filter-sources"));
        dialog->cmdApply->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    list.viewFilters(false);
    listed.sort();
    EXPECT_EQ(listed, QStringList({ "Kiddush club", "Kiddush clubs", "Other" })) << "each name once";
    QList<qint64> shown;
    for (int row = 0; row < list.grid()->rowCount(); ++row)
        shown << list.grid()->rowValue(row, 0).toLongLong();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
}

// A book number that the stored column cannot hold (more than ten digits, or beyond two milliards) is
// refused as any other text that is no whole number, in the dialog that the ledger list runs by exec():
// OK says so and the dialog stays open with the filter as it was (it once ended the program from inside
// the OK button's handler).
TEST_F(LedgerWindowsTest, ABookNumberBeyondWhatTheColumnHoldsIsRefusedAsAnyOtherNonNumber)
{
    frmAccountacy list(*m_conf, *gdbMain);
    list.LoadData(false);
    const struct
    {
        const char* from;
        const char* to;
    } cases[] = { { "1", "99999999999" }, { "1", "3000000000" }, { "-3000000000", "5" }, { "2147483648", "1" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        m_boxes.prompts.clear();
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmFilterAccountancy*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->chkBookNumberRange->setChecked(true);
            // Typed over what each box holds, as the user selects it all and types.
            for (auto [box, text] :
                { std::pair { dialog->txtFromBookNumber, c.from }, { dialog->txtToBookNumber, c.to } }) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QString::fromLatin1(text));
                EXPECT_EQ(box->text(), QString::fromLatin1(text));
            }
            QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen && QString(c.to) == "99999999999")
                screenshot(*dialog, QStringLiteral("ledger-filter-book-number-beyond-the-column"));
            dialog->reject();
        });
        list.viewFilters(false);
        EXPECT_EQ(m_boxes.prompts, QStringList { mdlParashot::GetResString(1971) });
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(list.IsFiltered());
    }
}

// The database tells sources apart as its text columns compare them: letters of the Latin alphabet
// alike in either case, every other letter as it is. The filter's list names each such source once,
// without the blanks around it, and choosing it finds every row the database holds under that name,
// as sqlite finds them on the stored values: no more, no fewer.
TEST_F(LedgerWindowsTest, EachListedSourceFindsTheRowsTheDatabaseNamesAlike)
{
    const char* stored[] = { "Kiddush club", "kiddush club ", " KIDDUSH CLUB", "Kiddush clubs", "Caf\u00e9",
        "CAF\u00c9", "\u05e7\u05d9\u05d3\u05d5\u05e9", "\u05e7\u05d9\u05d3\u05d5\u05e9 ", "Levi's \"fund\"",
        " levi's \"FUND\"", "O'Hara, Ltd." };
    for (const char* name : stored) {
        const int id = addMoney(QVariant(), TransactionType::Income, 18, QDateTime(QDate(2024, 3, 1), QTime()));
        gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName=? where AccountancyID=?"),
            { QString::fromUtf8(name), id });
    }
    const auto rowsNamed = [](const QString& name) {
        QList<qint64> ids;
        db::Recordset rows = gdbMain->OpenSnapshot(QStringLiteral("Select AccountancyID from Accountancy where "
                                                                  "MemberID Is Null And Trim(MemberName) = ? "
                                                                  "Collate NoCase Order By AccountancyID"),
            { name });
        for (; !rows.Eof(); rows.MoveNext())
            ids << rows.value(0).toLongLong();
        return ids;
    };
    const qint64 names = mdlDB::GetLongFromSql(*gdbMain,
        QStringLiteral(
            "Select Count(Distinct Trim(MemberName) Collate NoCase) from Accountancy where MemberID Is Null"));

    frmAccountacy list(*m_conf, *gdbMain);
    list.resize(1200, 400);
    list.LoadData(false);
    QStringList listed;
    const auto choose = [&](int at) {
        QTimer::singleShot(0, [&, at] {
            auto* dialog = qobject_cast<frmFilterAccountancy*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the ledger filter is not open";
                return;
            }
            for (int i = 0; i < dialog->lstActionType->count(); ++i)
                dialog->lstActionType->item(i)->setSelected(dialog->lstActionType->item(i)->data(Qt::UserRole) == 1);
            listed.clear();
            for (int i = 0; i < dialog->lstSources->count(); ++i)
                listed << dialog->lstSources->item(i)->text();
            if (at < dialog->lstSources->count())
                dialog->lstSources->item(at)->setSelected(true);
            if (at == 0)
                screenshot(*dialog, QStringLiteral("ledger-filter-sources-alike"));
            dialog->cmdApply->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        list.viewFilters(false);
    };
    choose(0);
    EXPECT_EQ(listed.size(), names) << listed.join(" | ").toStdString();
    const QStringList names0 = listed;
    for (int at = 0; at < names0.size(); ++at) {
        choose(at);
        QList<qint64> shown;
        for (int row = 0; row < list.grid()->rowCount(); ++row)
            shown << list.grid()->rowValue(row, 0).toLongLong();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, rowsNamed(names0[at])) << names0[at].toStdString();
    }
}

TEST_F(LedgerWindowsTest, TheFilterSelectsByDateMemberFundTypeAndBook)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int ruth = addMember(QStringLiteral("לוי"), QStringLiteral("רות"), false);
    const int a = addMoney(dan, TransactionType::MemPayment, 10, QDateTime(QDate(2024, 3, 1), QTime()), false, 1);
    const int b = addMoney(ruth, TransactionType::MemFee, 20, QDateTime(QDate(2024, 3, 2), QTime()), false, 2);
    const int c = addMoney(QVariant(), TransactionType::Income, 30, QDateTime(QDate(2024, 3, 3), QTime()), false, 1);
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set MemberName='O''Brien', lng6=13 where AccountancyID=?"), { c });
    const int d = addMoney(dan, TransactionType::MemDebit, 40, QVariant(), false, 0, QVariant(), QVariant(), true);
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=? where AccountancyID=?"),
        { QDateTime(QDate(2024, 3, 2), QTime()), d });
    gdbMain->Execute(QStringLiteral("Update Accountancy set CheckExpirationDate=? where AccountancyID=?"),
        { QDateTime(QDate(2024, 4, 10), QTime()), b });
    const int e = addMoney(ruth, TransactionType::MemFee, 50, QDateTime(QDate(2024, 3, 5), QTime()), true, 3);

    frmFilterAccountancy::setToday([] { return QDate(2024, 6, 1); });
    const auto run = [&](const std::function<void(frmFilterAccountancy&)>& choose) {
        mdlDB::Filter filter;
        frmFilterAccountancy dialog(*m_conf, *gdbMain, filter);
        dialog.Load();
        choose(dialog);
        EXPECT_TRUE(dialog.Apply());
        QList<qint64> ids;
        const LedgerConditions cond = ledgerConditions(filter);
        db::Recordset rs = gdbMain->OpenSnapshot(
            ledgerBaseQuery() + QStringLiteral(" WHERE ") + cond.grid.sql + QStringLiteral(" ORDER BY AccountancyID"),
            cond.grid.params);
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.value(0).toLongLong();
        return ids;
    };
    const auto chooseData = [](QListWidget* list, const QVariant& data) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole) == data || list->item(i)->text() == data.toString())
                list->item(i)->setSelected(true);
    };
    EXPECT_EQ(run([](frmFilterAccountancy&) {}), QList<qint64>({ a, b, c, d }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) {
        f.chkTakeCommDate->setChecked(true);
        f.FromDate3->setDate(QDate(2024, 3, 2));
        f.ToDate3->setDate(QDate(2024, 3, 2));
    }),
        QList<qint64>({ b, d }));
    {
        // The period ends before the day after its last day; its text names the last day chosen.
        mdlDB::Filter filter;
        frmFilterAccountancy dialog(*m_conf, *gdbMain, filter);
        dialog.Load();
        dialog.chkTakeCommDate->setChecked(true);
        dialog.FromDate3->setDate(QDate(2024, 3, 1));
        dialog.ToDate3->setDate(QDate(2024, 3, 31));
        EXPECT_TRUE(dialog.Apply());
        const mdlDB::FilterCondition* end = filter.find(QStringLiteral("TransactionDate"), mdlDB::isUpperBound);
        ASSERT_NE(end, nullptr) << "no upper bound";
        EXPECT_EQ(valueNotation(end->value), db::shortDateText(QDate(2024, 4, 1)));
        EXPECT_EQ(end->display,
            mdlParashot::GetResString(3021) + QStringLiteral(": ") + db::shortDateText(QDate(2024, 3, 31)));
    }
    EXPECT_EQ(run([&](frmFilterAccountancy& f) { chooseData(f.lslEventPerPersonal, dan); }), QList<qint64>({ a, d }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) { f.cboTargetBank->setCurrentIndex(2); }), QList<qint64>({ a, c }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) {
        chooseData(f.lstActionType, 1);
        chooseData(f.lstSources, QStringLiteral("O'Brien"));
    }),
        QList<qint64>({ c }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) {
        chooseData(f.lstActionType, 3);
        chooseData(f.lstActionType, 5);
        f.OptionTax->setChecked(true);
    }),
        QList<qint64>({ a, d }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) {
        f.chkBookNumberRange->setChecked(true);
        f.txtFromBookNumber->setText(QStringLiteral("12"));
        f.txtToBookNumber->setText(QStringLiteral("15"));
    }),
        QList<qint64>({ c }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) { f.chkShowDeletedRecords->setChecked(true); }), QList<qint64>({ e }));
    EXPECT_EQ(run([&](frmFilterAccountancy& f) {
        f.chkTakeCommDate->setChecked(true);
        f.cboRangeType->setCurrentIndex(1); // the cheques' expiry
        f.FromDate3->setDate(QDate(2024, 4, 10));
        f.ToDate3->setDate(QDate(2024, 4, 10));
    }),
        QList<qint64>({ b }));
    // Refused input leaves the filter as it was.
    mdlDB::Filter kept;
    kept.add(testCondition("BankID", "=", "1", QString(), TestValue::Plain));
    frmFilterAccountancy dialog(*m_conf, *gdbMain, kept);
    dialog.Load();
    dialog.chkBookNumberRange->setChecked(true);
    dialog.txtFromBookNumber->setText(QStringLiteral("12a"));
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(kept.terms().size(), 1u);
    dialog.show();
    screenshot(dialog, QStringLiteral("ledger-filter"));
    frmFilterAccountancy::setToday([] { return QDate::currentDate(); });
}

// Another copy of the program on the same database stores the money row, or deletes it, while this
// copy's editor is open: Save tells it in the UI language, stores nothing and the editor stays open;
// the other copy's row is kept as it stored it. The editor runs as the list runs it.
TEST_F(LedgerWindowsTest, ARowAnotherCopyChangedMeanwhileIsNotOverwritten)
{
    using testsupport::inUsersSigns;
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const struct
    {
        const char* name;
        const char* otherCopy;
        int rowsLeft;
    } cases[] = {
        { "another amount", "Update Accountancy set Amount=300 where AccountancyID=?", 1 },
        { "a receipt printed", "Update Accountancy set AutoReceiptID='000000043' where AccountancyID=?", 1 },
        { "deleted", "Delete from Accountancy where AccountancyID=?", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("Delete from Accountancy"));
        m_boxes.prompts.clear();
        const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0")); // paid in cash
        bool openAfterSave = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<frmMoneyRecord*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            auto other = db::Database::open(gdbMain->path());
            other->Execute(QString::fromLatin1(c.otherCopy), { id });
            editor->txtAmount->setFocus();
            QTest::keyClick(editor->txtAmount, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor->txtAmount, inUsersSigns("150"));
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
            openAfterSave = editor->isVisible();
            if (editor->isVisible())
                editor->reject();
        });
        EXPECT_FALSE(frmAccountacy::viewAccRecordEx(*m_conf, *gdbMain, QString::number(id), false));
        EXPECT_TRUE(openAfterSave);
        EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(),
            (mdlParashot::GetResString(4192) + QStringLiteral("\r\n") + mdlParashot::GetResString(4272)).toStdString());
        EXPECT_EQ(rowCount(), c.rowsLeft);
        if (c.rowsLeft == 1) {
            EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), std::string(c.name) == "another amount" ? 300 : 100);
        }
    }
}

// A row whose type, payment means or fund the program does not know (a number written by another
// program, or one beyond a whole number) is opened from the list by a double-click and saved with
// nothing changed: the codes stay as stored, shown as their numbers, and a row of an unknown type
// keeps every field.
TEST_F(LedgerWindowsTest, CodesTheEditorDoesNotKnowAreStoredAsTheyWereByASaveThatDidNotChangeThem)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const struct
    {
        const char* name;
        const char* update;
        const char* meansShown;
        const char* fundShown;
    } cases[] = {
        { "type, means and fund unknown", "TransactionID=99, PaymentTypeID=99, BankID=99", nullptr, nullptr },
        { "a payment by unknown means to an unknown fund", "PaymentTypeID=99, BankID=99", "99", "99" },
        { "a type beyond a whole number", "TransactionID=5000000000", nullptr, nullptr },
    };
    const auto storedRow = [](int id) {
        QStringList values;
        db::Recordset rs
            = gdbMain->OpenSnapshot(QStringLiteral("Select * from Accountancy where AccountancyID=?"), { id });
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.fieldInfo(i).name + u'=' + rs.value(i).toString();
        return values.join(u'|');
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set Comment='kept', ") + QString::fromLatin1(c.update));
        const QString before = storedRow(id);
        m_boxes.prompts.clear();
        QString caption, means, fund;
        EXPECT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            caption = editor.caption();
            means = editor.cboPaymentType->currentText();
            fund = editor.cboTargetBank->currentText();
            if (c.meansShown)
                screenshot(editor, QStringLiteral("ledger-editor-unknown-means-and-fund"));
            else
                screenshot(editor, QStringLiteral("ledger-editor-unknown-type"));
        })) << "the editor opened";
        if (QString::fromLatin1(c.update).contains(QStringLiteral("BankID"))) {
            // The codes the editor cannot name are told by their captions, and the row is saved.
            EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(),
                mdlDB::keptFieldsNotice(
                    { { mdlParashot::GetResString(804), 99 }, { mdlParashot::GetResString(809), 99 } })
                    .toStdString());
        } else {
            EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
        }
        if (c.meansShown) {
            // A full save of a known type fills in what it derives (the member's name, the Hebrew
            // date), as for any row; the codes stay.
            EXPECT_EQ(means.toStdString(), c.meansShown);
            EXPECT_EQ(fund.toStdString(), c.fundShown);
            EXPECT_EQ(field(id, "TransactionID").toInt(), 3);
            EXPECT_EQ(field(id, "PaymentTypeID").toInt(), 99);
            EXPECT_EQ(field(id, "BankID").toInt(), 99);
        } else {
            const QString type = QString::fromLatin1(c.update).section(u',', 0, 0).section(u'=', 1);
            EXPECT_TRUE(caption.contains(mdlGUI::FillSubject(mdlParashot::GetResString(4311), type, 1)))
                << caption.toStdString();
            // A type the program does not know: nothing but the four common fields is written.
            EXPECT_EQ(storedRow(id).toStdString(), before.toStdString());
        }
    }
}

// A payment whose fund code names no fund (7, 9, -3), opened from the list (exec()): the editor shows
// the code as its number, tells it by its caption with the other stored values it cannot name, and an
// OK without a change stores it as it was.
TEST_F(LedgerWindowsTest, AFundCodeThatNamesNoFundIsToldAndKeptByAnOkWithoutAChange)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    for (const int code : { 7, 9, -3 }) {
        SCOPED_TRACE(code);
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0, BankID=?"), { code });
        m_boxes.prompts.clear();
        QString fund;
        EXPECT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            fund = editor.cboTargetBank->currentText();
        })) << "the editor opened";
        EXPECT_EQ(fund, QString::number(code));
        EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(),
            mdlDB::keptFieldsNotice({ { mdlParashot::GetResString(809), code } }).toStdString());
        EXPECT_EQ(field(id, "BankID").toInt(), code);
    }
}

// A row whose type, amount, payment means or fund is stored as none (Null), opened from the list by a
// double-click: the editor tells each in Hebrew by its caption as empty, shows none in its place (where
// it showed a commitment, 0, cash or the first fund), and an OK without a change keeps every column as
// stored, typed as the engine holds it (where it stored a commitment and cleared the cheque's columns,
// or stored cash and the first fund and cleared the cheque number, or refused the amount). A value the
// user then enters is stored as any other; a commitment's Null means and fund, which its type leaves
// empty, are not told.
TEST_F(LedgerWindowsTest, ValuesStoredAsNoneAreToldAndKeptByAnOkWithoutAChange)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString commitment = QString::number(transactionCode(TransactionType::MemDebit));
    const QString donation = QString::number(transactionCode(TransactionType::MemDonation));
    const QString cheque = QStringLiteral(
        "PaymentTypeID=1, CheckNumber='6004481', CheckExpirationDate=45400, lng4=998052, banking=679, bank=26");
    enum Action { OkOnly, TypeAnAmount };
    const struct
    {
        const char* name;
        QString update;
        QList<int> told; // the captions of the values told as empty
        Action action;
    } cases[] = {
        { "a donation paid by cheque whose type is Null", "TransactionID=Null, " + cheque, { 1811 }, OkOnly },
        { "a payment whose means and fund are Null, with a cheque number",
            "PaymentTypeID=Null, BankID=Null, "
            "CheckNumber='0476'",
            { 804, 809 }, OkOnly },
        { "a donation whose amount is Null", "TransactionID=" + donation + ", Amount=Null", { 801 }, OkOnly },
        { "a commitment whose amount is Null",
            "TransactionID=" + commitment
                + ", PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000, lng1=Null, lng2=Null, lng3=Null, "
                  "PaymentTypeID=Null, BankID=Null, Amount=Null",
            { 801 }, OkOnly },
        { "a payment whose amount is Null, an amount typed", "Amount=Null", { 801 }, TypeAnAmount },
    };
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemPayment, 400, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0, CheckExpirationDate=PayDate, "
                                        "MemberName='כהן דן', lng1=5784, lng2=11, lng3=22, Comment='kept'"));
        gdbMain->Execute(QStringLiteral("Update Accountancy set ") + c.update);
        const QString before = stored(id);
        QString caption, amountShown;
        int meansShown = -2, fundShown = -2;
        EXPECT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            caption = editor.caption();
            amountShown = editor.txtAmount->text();
            meansShown = editor.cboPaymentType->currentIndex();
            fundShown = editor.cboTargetBank->currentIndex();
            if (c.told == QList<int> { 1811 })
                screenshot(editor, QStringLiteral("ledger-editor-type-stored-as-none"));
            if (c.told == QList<int> { 804, 809 })
                screenshot(editor, QStringLiteral("ledger-editor-means-and-fund-stored-as-none"));
            if (c.action == TypeAnAmount)
                editor.txtAmount->setText(QStringLiteral("50"));
        })) << "the editor opened";
        QList<mdlDB::KeptField> kept;
        for (const int told : c.told)
            kept.append({ mdlParashot::GetResString(told), QVariant() });
        EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), mdlDB::keptFieldsNotice(kept).toStdString())
            << "told once, and the row was saved";
        if (c.told.size() == 1 && c.told.first() == 1811 && !m_boxes.prompts.isEmpty())
            screenshotMessage(m_boxes.prompts.first(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                mdlParashot::GetResString(11), QStringLiteral("ledger-editor-type-stored-as-none-told"));
        if (c.told.contains(801)) {
            EXPECT_EQ(amountShown.toStdString(), "");
        }
        if (c.told.contains(804)) {
            EXPECT_EQ(meansShown, -1);
            EXPECT_EQ(fundShown, -1);
        }
        if (c.told.contains(1811)) {
            EXPECT_TRUE(caption.contains(
                mdlGUI::FillSubject(mdlParashot::GetResString(4311), mdlParashot::GetResString(4627), 1)))
                << caption.toStdString();
        }
        if (c.action == OkOnly) {
            EXPECT_EQ(stored(id).toStdString(), before.toStdString());
        } else {
            QString expected = before;
            expected.replace(QStringLiteral("Amount=null:NULL"), QStringLiteral("Amount=real:50.0"));
            EXPECT_EQ(stored(id).toStdString(), expected.toStdString());
        }
    }
}

// What the editor fills in beside the fields a user sets (the member's name from the members list,
// the pay date's Hebrew day from the calendar, the bank fields of a card payment, a date's time of
// day) is stored as it was by an OK that changed nothing: the whole row stays as stored, byte for
// byte. Choosing another member stores that member and the name the list shows for it.
TEST_F(LedgerWindowsTest, AnOkWithoutAChangeStoresWhatTheEditorDerivesAsItWasStored)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"), true, QStringLiteral("מרדכי"));
    const int levi = addMember(QStringLiteral("לוי"), QStringLiteral("משה"));
    const QString commitment = QString::number(transactionCode(TransactionType::MemDebit));
    const QString income = QString::number(transactionCode(TransactionType::Income));
    const struct
    {
        const char* name;
        QString update;
        bool member; // a member's movement: another member can be chosen
    } cases[] = {
        { "a name stored before the member's middle name was", "MemberName='כהן דן'", true },
        { "a name stored as none", "MemberName=Null", true },
        { "a name stored as an empty text", "MemberName=''", true },
        { "a Hebrew day stored as none", "lng1=Null, lng2=Null, lng3=Null", true },
        { "a Hebrew day stored otherwise", "lng1=5000, lng2=1, lng3=1", true },
        { "a pay date after nightfall", "PayDate=PayDate+23/24.0, CheckExpirationDate=PayDate+23/24.0", true },
        { "a card payment with its bank fields",
            "PaymentTypeID=3, CheckNumber='4580', CheckExpirationDate=45400, lng4=234605, banking=454, bank=51", true },
        { "a commitment under a shorter name",
            "TransactionID=" + commitment
                + ", MemberName='כהן', PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000, lng1=Null, "
                  "lng2=Null, lng3=Null, PaymentTypeID=Null, BankID=Null",
            true },
        { "a payment with a commitment date its type does not use", "TransactionDate=38980.5625", true },
        { "a commitment with a pay and due date its type does not use",
            "TransactionID=" + commitment
                + ", PayDate=38990.25, CheckExpirationDate=38991.5, TransactionDate=45000, lng1=Null, lng2=Null, "
                  "lng3=Null, PaymentTypeID=Null, BankID=Null",
            true },
        { "a source with blanks and a name longer than its column",
            "TransactionID=" + income + ", MemberID=Null, MemberName='  " + QString(60, QChar(0x05d0)) + "  '", false },
    };
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    for (const auto& c : cases) {
        for (const bool chooseLevi : { false, true }) {
            if (chooseLevi && !c.member)
                continue;
            SCOPED_TRACE(std::string(c.name) + (chooseLevi ? ", another member chosen" : ""));
            gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
            const int id
                = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
            gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0, CheckExpirationDate=PayDate, "
                                            "MemberName='כהן דן מרדכי', lng1=5784, lng2=11, lng3=22, Comment='kept'"));
            gdbMain->Execute(QStringLiteral("Update Accountancy set ") + c.update);
            const QString before = stored(id);
            m_boxes.prompts.clear();
            QString leviShown;
            ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
                if (!chooseLevi && std::string_view(c.name) == "a card payment with its bank fields")
                    screenshot(editor, QStringLiteral("ledger-editor-card-payment-as-stored"));
                if (chooseLevi) {
                    editor.cboMembers->setCurrentIndex(editor.cboMembers->findData(levi));
                    leviShown = editor.cboMembers->currentText();
                }
            })) << "the editor opened";
            EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
            if (!chooseLevi) {
                EXPECT_EQ(stored(id).toStdString(), before.toStdString());
            } else {
                ASSERT_TRUE(leviShown.startsWith(QStringLiteral("לוי"))) << leviShown.toStdString();
                EXPECT_EQ(field(id, "MemberID"), QVariant(levi));
                EXPECT_EQ(field(id, "MemberName").toString().toStdString(), leviShown.toStdString());
            }
        }
    }
}

// A number box that shows what its row holds is left as stored by an OK that did not change it, and
// is not judged: a cheque's account or book number 2.6, a card number with a dash, leading zeros, an
// amount with three decimals or beyond today's maximum, a cash payment's cheque number, and the Yes/No
// column beside the commitment kind (set on a payment, or Null). The row opens from the list by a
// double-click, OK is pressed, and the whole row is compared as the engine holds it. A box the user edits is judged as
// a new one is (refused, the row unchanged) or stored, and a box left under a means the user changed is judged too; the
// other boxes stay as stored.
TEST_F(LedgerWindowsTest, NumberBoxesAsStoredAreKeptByAnOkWithoutAChangeAndJudgedOnceEdited)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString commitment = QString::number(transactionCode(TransactionType::MemDebit));
    const QString overMax = QString::number(m_conf->MaxAmount() * 2);
    const QString cheque = QStringLiteral("PaymentTypeID=1, CheckNumber='4580', CheckExpirationDate=45400, ");
    const struct
    {
        const char* name;
        QString update;
    } kept[] = {
        { "a cheque whose account and book numbers are not whole", cheque + "lng4=2.6, lng6=2.6" },
        { "a cheque whose number, branch and bank are not whole",
            "PaymentTypeID=1, CheckNumber='2.6', CheckExpirationDate=45400, lng4=234605, banking=2.6, bank=-1.5" },
        { "a standing order whose account is a text", "PaymentTypeID=2, CheckExpirationDate=45400, lng4='12a'" },
        { "a card whose number has a dash", "PaymentTypeID=3, CheckNumber='4580-1234', CheckExpirationDate=45400" },
        { "a cheque without a number", "PaymentTypeID=1, CheckNumber=Null, CheckExpirationDate=45400" },
        { "leading zeros", cheque + "CheckNumber='004580', ManualReceiptID='0042'" },
        { "a manual receipt that is not whole", "ManualReceiptID='7.5'" },
        { "a cash payment that holds a cheque number", "CheckNumber='777'" },
        { "a cash payment that holds a cheque number and bank fields",
            "CheckNumber='777', lng4=234605, banking=454, bank=51" },
        { "a commitment that holds a cheque's means, number and bank fields",
            "TransactionID=" + commitment
                + ", PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000, lng1=Null, lng2=Null, lng3=Null, "
                  "PaymentTypeID=1, CheckNumber='555', lng4=234605, banking=454, bank=51, BankID=Null" },
        { "an amount with three decimals", "Amount=100.125" },
        { "an amount beyond the maximum", "Amount=" + overMax },
        { "an amount below zero", "Amount=-5" },
        { "a numbered receipt whose book is not whole", "AutoReceiptID='000000001', lng6=2.6, ManualReceiptID='7.5'" },
        { "a commitment whose book is not whole",
            "TransactionID=" + commitment
                + ", PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000, lng1=Null, lng2=Null, lng3=Null, "
                  "PaymentTypeID=Null, BankID=Null, lng6=2.6" },
    };
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    const auto addRow = [&](const QString& update) {
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0, CheckExpirationDate=PayDate, "
                                        "MemberName='כהן דן', lng1=5784, lng2=11, lng3=22, Comment='kept'"));
        gdbMain->Execute(QStringLiteral("Update Accountancy set ") + update);
        return id;
    };
    const auto keptByOk = [&](const char* name, const QString& update) {
        SCOPED_TRACE(name);
        const int id = addRow(update);
        const QString before = stored(id);
        ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [name](frmMoneyRecord& editor) {
            if (std::string_view(name) == "a cheque whose number, branch and bank are not whole")
                screenshot(editor, QStringLiteral("ledger-editor-cheque-numbers-as-stored"));
        })) << "the editor opened";
        EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
        EXPECT_EQ(stored(id).toStdString(), before.toStdString());
    };
    for (const auto& c : kept)
        keptByOk(c.name, c.update);

    const QString T1968 = amountRefusal(m_conf->MaxAmount()).message;
    // A number that is not whole is refused naming the field, by the caption the box stands beside.
    const auto notWhole = [](int caption) {
        return mdlGUI::FillSubject(mdlParashot::GetResString(4790), mdlParashot::GetResString(caption), 1);
    };
    using Box = QLineEdit* frmMoneyRecord::*;
    const struct
    {
        const char* name;
        QString update;
        Box box; // the box the user types into
        QString typed;
        QString refusal; // empty: stored
        const char* column; // stored as typed
        QVariant storedValue;
    } edited[] = {
        { "a book number edited to another that is not whole", cheque + "lng4=2.6, lng6=2.6",
            &frmMoneyRecord::txtBookNumber, "2.7", notWhole(3268), nullptr, {} },
        { "a book number edited to a whole one", cheque + "lng4=2.6, lng6=2.6", &frmMoneyRecord::txtBookNumber, "3",
            QString(), "lng6", 3 },
        { "an account number edited to another that is not whole", cheque + "lng4=2.6, lng6=2.6",
            &frmMoneyRecord::txtAccNumber, "2.7", notWhole(3158), nullptr, {} },
        { "an account number edited to a whole one", cheque + "lng4=2.6, lng6=2.6", &frmMoneyRecord::txtAccNumber, "55",
            QString(), "lng4", 55 },
        { "a cheque number edited to one with a dash", cheque + "lng4=2.6", &frmMoneyRecord::txtCheckNumber, "45-80",
            notWhole(805), nullptr, {} },
        { "a card's number edited to another with a dash",
            "PaymentTypeID=3, CheckNumber='4580-1234', CheckExpirationDate=45400", &frmMoneyRecord::txtCheckNumber,
            "4580-1235", notWhole(1969), nullptr, {} },
        { "a manual receipt edited to another that is not whole", "ManualReceiptID='7.5'",
            &frmMoneyRecord::txtManualReceiptID, "7.6", notWhole(807), nullptr, {} },
        { "an amount edited to another beyond the maximum", "Amount=" + overMax, &frmMoneyRecord::txtAmount,
            QString::number(m_conf->MaxAmount() + 1), T1968, nullptr, {} },
        { "an amount edited to one with three decimals", "Amount=100.125", &frmMoneyRecord::txtAmount, "100.375",
            QString(), "Amount", 100.38 },
        { "the comment edited", cheque + "lng4=2.6, lng6=2.6", &frmMoneyRecord::txtCommitmentReason, "new", QString(),
            "Comment", QStringLiteral("new") },
    };
    for (const auto& c : edited) {
        SCOPED_TRACE(c.name);
        const int id = addRow(c.update);
        const QString before = stored(id);
        ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            QLineEdit* box = editor.*c.box;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, c.typed);
        })) << "the editor opened";
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), c.refusal.toStdString());
            if (std::string_view(c.name) == "a card's number edited to another with a dash"
                && !m_boxes.prompts.isEmpty())
                screenshotMessage(m_boxes.prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly),
                    mdlParashot::GetResString(11), QStringLiteral("ledger-editor-card-number-not-whole-refused"));
            EXPECT_EQ(stored(id).toStdString(), before.toStdString());
            continue;
        }
        EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
        EXPECT_EQ(field(id, c.column), c.storedValue);
        // Every other column stays as stored: the boxes the user left too.
        const QString edit = QString::fromLatin1(c.column) + u'=';
        const auto others = [&edit](const QString& row) {
            QStringList columns = row.split(u'|');
            columns.removeIf([&edit](const QString& column) { return column.startsWith(edit); });
            return columns.join(u'|').toStdString();
        };
        EXPECT_EQ(others(stored(id)), others(before));
    }

    // A box left as read under a means the user changed is judged under the new means.
    const int id = addRow(cheque + "lng4=2.6");
    const QString before = stored(id);
    ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [](frmMoneyRecord& editor) {
        editor.cboPaymentType->setCurrentIndex(editor.cboPaymentType->findData(ledger::pmStandingOrder));
    }));
    EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), notWhole(3158).toStdString());
    EXPECT_EQ(stored(id).toStdString(), before.toStdString());

    // The Yes/No column beside the commitment kind, as another program may leave it: set on a payment,
    // Null in a file without the program's own rule that keeps it -1 or 0.
    keptByOk("a payment whose receipt mark is set", "HasReceipt=-1");
    gdbMain->Execute(QStringLiteral("Drop Trigger Accountancy_yesno_insert"));
    gdbMain->Execute(QStringLiteral("Drop Trigger Accountancy_yesno_update"));
    keptByOk("a payment whose receipt mark is Null", "HasReceipt=Null");
    keptByOk("a commitment whose kind is Null",
        "TransactionID=" + commitment
            + ", PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000, lng1=Null, lng2=Null, lng3=Null, "
              "PaymentTypeID=Null, BankID=Null, HasReceipt=Null");
}

// A type the user changes stores what the editor shows: a commitment that held a pay date and a due
// date its type does not use, made a cash payment, stores the pay date the box shows as its due date
// too, with the pay date's Hebrew day, where the old due date and Null Hebrew columns stayed.
// Each number box of the money editor typed into as a user types, the keys going to the box the focus
// is in (all selected, a whole new value typed over it), under the user's locale: the value typed is
// stored, also one that differs from the stored one only in a form the box showed (leading zeros, a
// number stored as a real), and a box edited and put back as it was leaves the row as stored.
TEST_F(LedgerWindowsTest, NumberBoxesStoreWhatTheUserTypesUnderTheUsersLocale)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString cheque = QStringLiteral("PaymentTypeID=1, CheckNumber='4580', CheckExpirationDate=45400, lng4=12, "
                                          "banking=3, bank=10, ManualReceiptID='42', lng6=7");
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    const auto addRow = [&](const QString& update) {
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
        gdbMain->Execute(QStringLiteral("Update Accountancy set CheckExpirationDate=PayDate, MemberName='כהן דן', "
                                        "lng1=5784, lng2=11, lng3=22, Comment='kept', ")
            + update);
        return id;
    };
    using Box = QLineEdit* frmMoneyRecord::*;
    const struct
    {
        const char* name;
        QString update;
        Box box;
        QString typed;
        const char* column;
        QVariant expected;
    } cases[] = {
        { "the amount", cheque, &frmMoneyRecord::txtAmount, testsupport::inUsersSigns("250.5"), "Amount", 250.5 },
        { "an amount stored with three decimals, typed with two", cheque + ", Amount=100.125",
            &frmMoneyRecord::txtAmount, testsupport::inUsersSigns("100.13"), "Amount", 100.13 },
        { "the cheque number", cheque, &frmMoneyRecord::txtCheckNumber, "9911", "CheckNumber", "9911" },
        { "a cheque number without its leading zeros", cheque + ", CheckNumber='004580'",
            &frmMoneyRecord::txtCheckNumber, "4580", "CheckNumber", "4580" },
        { "the account number", cheque, &frmMoneyRecord::txtAccNumber, "555", "lng4", 555 },
        { "an account number stored as a real, typed whole", cheque + ", lng4=2.6", &frmMoneyRecord::txtAccNumber, "3",
            "lng4", 3 },
        { "the branch", cheque, &frmMoneyRecord::txtBranch, "12", "banking", 12 },
        { "the bank", cheque, &frmMoneyRecord::txtBank, "20", "bank", 20 },
        { "the manual receipt", cheque, &frmMoneyRecord::txtManualReceiptID, "43", "ManualReceiptID", "43" },
        { "a manual receipt without its leading zeros", cheque + ", ManualReceiptID='0042'",
            &frmMoneyRecord::txtManualReceiptID, "42", "ManualReceiptID", "42" },
        { "the book number", cheque, &frmMoneyRecord::txtBookNumber, "8", "lng6", 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool takenBack : { false, true }) {
            SCOPED_TRACE(takenBack ? "edited and put back" : "typed over");
            const int id = addRow(c.update);
            const QString before = stored(id);
            bool typed = false;
            ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
                typed = takenBack ? testsupport::typeAndTakeBack(editor.*c.box, QStringLiteral("9"))
                                  : testsupport::typeOver(editor.*c.box, c.typed);
            })) << "the editor opened";
            EXPECT_TRUE(typed) << "the keys reached the box";
            EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
            if (takenBack) {
                EXPECT_EQ(stored(id).toStdString(), before.toStdString());
                continue;
            }
            const QVariant value = field(id, QString::fromLatin1(c.column));
            if (c.expected.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
            else
                EXPECT_EQ(value.toString(), c.expected.toString());
        }
    }
}

TEST_F(LedgerWindowsTest, ATypeChangedToACashPaymentStoresTheDatesTheEditorShows)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const int id = addMoney(dan, TransactionType::MemDebit, 100, QDateTime(QDate(2024, 9, 20), QTime()), false, 1);
    gdbMain->Execute(QStringLiteral("Update Accountancy set TransactionDate=45555, PayDate=45555.75, "
                                    "CheckExpirationDate=45556, PaymentTypeID=0, lng1=Null, lng2=Null, lng3=Null"));
    QDate payShown, dueShown;
    ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
        editor.chooseItem(2);
        editor.optMemPayment->click();
        editor.cboPaymentType->setCurrentIndex(editor.cboPaymentType->findData(ledger::pmCash));
        payShown = editor.dtPayDate->date();
        dueShown = editor.dtCheckExpirationDate->date();
    })) << "the editor opened";
    EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "") << "the row was saved";
    EXPECT_EQ(field(id, "TransactionID").toInt(), transactionCode(TransactionType::MemPayment));
    EXPECT_EQ(dueShown, payShown) << "paid in cash, the due date box shows the pay date";
    EXPECT_EQ(field(id, "CheckExpirationDate").toDateTime().date(), payShown);
    EXPECT_EQ(field(id, "PayDate").toDateTime().date(), payShown);
    EXPECT_FALSE(field(id, "lng3").isNull()) << "the pay date's Hebrew day is stored";
}

// A number column that holds a text which reads as no number (another program's, or an empty one),
// or a code beyond a whole number's range: the amount, the payment means and the fund. The row opens
// from the list by a double-click with one notice naming each such field and its stored value, the
// boxes showing none in its place; a save that did not set those boxes leaves each column as stored
// (a type that names none too), and a value the user sets is stored.
TEST_F(LedgerWindowsTest, StoredTextsInNumberColumnsAreToldAndKeptByASaveThatDidNotChangeThem)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString amount = mdlParashot::GetResString(801), means = mdlParashot::GetResString(804),
                  fund = mdlParashot::GetResString(809), member = mdlParashot::GetResString(1813);
    const auto told = [](const QString& stored) { return mdlGUI::FillSubject("%%%1", stored, 1); };
    const QString empty = mdlParashot::GetResString(4627); // an empty text is named as none is
    const struct
    {
        const char* name;
        const char* update;
        QStringList told; // "caption: stored value", in the order of the notice
        bool knownType;
    } cases[] = {
        { "an amount that is a text", "Amount='garbage'", { amount + ": " + told("garbage") }, true },
        // A means kept as stored keeps what follows from it: its number, due date and bank fields.
        { "an empty amount, means and fund",
            "Amount='', PaymentTypeID='', BankID='', CheckNumber='7954397', CheckExpirationDate=45000, bank=51, "
            "banking=454, lng4=234605",
            { amount + ": " + told(empty), means + ": " + told(empty), fund + ": " + told(empty) }, true },
        { "means and fund that are texts",
            "PaymentTypeID='pp', BankID='bb', CheckNumber='7954397', CheckExpirationDate=45000, bank=51, "
            "banking=454, lng4=234605",
            { means + ": " + told("pp"), fund + ": " + told("bb") }, true },
        { "type, means, fund and paid that are texts",
            "TransactionID='xx', PaymentTypeID='pp', BankID='bb', Paid='yes'",
            { means + ": " + told("pp"), fund + ": " + told("bb") }, false },
        // A code beyond a whole number's range names no entry: kept as a text is.
        { "means and fund beyond a whole number",
            "PaymentTypeID=5000000000, BankID=5000000000, CheckNumber='7954397', CheckExpirationDate=45000, "
            "bank=51, banking=454, lng4=234605",
            { means + ": " + told("5000000000"), fund + ": " + told("5000000000") }, true },
        { "type, means and fund beyond a whole number",
            "TransactionID=5000000000, PaymentTypeID=5000000000, BankID=5000000000",
            { means + ": " + told("5000000000"), fund + ": " + told("5000000000") }, false },
        // A real that is not whole names no code: told and kept as a text is, never the code it
        // rounds to (2.6 as a credit card).
        { "means and fund that are not whole",
            "PaymentTypeID=2.6, BankID=1.5, CheckNumber='7954397', CheckExpirationDate=45000, bank=51, "
            "banking=454, lng4=234605",
            { means + ": " + told("2.6"), fund + ": " + told("1.5") }, true },
        // A member's movement whose member is no member's key shows no member, never the first one.
        { "a member that names no member", "MemberID=999999", { member + ": " + told("999999") }, true },
        { "a member key that is not whole", "MemberID=1.5", { member + ": " + told("1.5") }, true },
        { "a member key that is a text", "MemberID='abc'", { member + ": " + told("abc") }, true },
        // A member's movement stored with no member (another program's row) is told with the name
        // stored beside it, if any, and kept so: the OK was refused with "choose a member".
        { "no member and no name", "MemberID=NULL, MemberName=NULL", { member + ": " + told(empty) }, true },
        { "no member, a name", "MemberID=NULL, MemberName='Guest Donor'",
            { member + ": " + told(empty), mdlParashot::GetResString(672) + ": " + told("Guest Donor") }, true },
    };
    // The whole row as the engine holds it: a Null box saved as an empty text is a change too.
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    for (const auto& c : cases) {
        for (const bool setValues : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (setValues ? ", the boxes set" : ""));
            if (setValues && !c.knownType)
                continue;
            gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
            const int id
                = addMoney(dan, TransactionType::MemPayment, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
            // The member's name and the pay date's Hebrew day as the editor stores them beside the row.
            gdbMain->Execute(QStringLiteral("Update Accountancy set PaymentTypeID=0, CheckExpirationDate=PayDate, "
                                            "MemberName='כהן דן', lng1=5784, lng2=11, lng3=22, ")
                + QString::fromLatin1(c.update));
            const QString before = stored(id);
            const QVariant memberBefore = field(id, "MemberID");
            m_boxes.prompts.clear();
            QString amountShown;
            const bool opened = saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
                amountShown = editor.txtAmount->text();
                if (setValues) {
                    editor.txtAmount->setFocus();
                    QTest::keyClick(editor.txtAmount, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(editor.txtAmount, QStringLiteral("250"));
                    editor.cboPaymentType->setCurrentIndex(editor.cboPaymentType->findData(ledger::pmCash));
                    editor.cboTargetBank->setCurrentIndex(editor.cboTargetBank->findData(2));
                }
            });
            ASSERT_TRUE(opened) << "the editor opened: " << m_boxes.prompts.join(u'|').toStdString();
            ASSERT_EQ(m_boxes.prompts.size(), 1) << m_boxes.prompts.join(u'|').toStdString();
            const QString notice = mdlParashot::GetResString(4625) + "\r\n- " + c.told.join("\r\n- ") + "\r\n"
                + mdlParashot::GetResString(4628);
            EXPECT_EQ(m_boxes.prompts[0].toStdString(), notice.toStdString());
            if (!setValues && std::string_view(c.name) == "an empty amount, means and fund")
                screenshotMessage(m_boxes.prompts[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation),
                    mdlParashot::GetResString(11), QStringLiteral("money-editor-kept-values"));
            if (c.knownType && c.told.first().startsWith(amount)) {
                EXPECT_EQ(amountShown.toStdString(), "");
            }
            if (!setValues) {
                EXPECT_EQ(stored(id).toStdString(), before.toStdString());
            } else {
                EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 250);
                EXPECT_EQ(field(id, "PaymentTypeID"), QVariant(ledger::pmCash));
                EXPECT_EQ(field(id, "BankID"), QVariant(2));
                EXPECT_EQ(field(id, "MemberID"), memberBefore) << "a member the editor could not show is kept";
            }
        }
    }
}

// A member's commitment stored with no member (another program's row: a name only, or neither),
// opened from the list by a double-click (exec()): the member box shows none and the notice names
// the member as empty and the stored name; OK without a change keeps the row as stored, where it was
// refused with "choose a member" and the row could be neither kept nor changed. A reason typed is
// stored with the member kept; a member the user chooses is stored with his name.
TEST_F(LedgerWindowsTest, AMembersCommitmentStoredWithNoMemberIsToldAndKept)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const auto stored = [](int id) { return testsupport::storedRow(*gdbMain, "Accountancy", "AccountancyID", id); };
    const QString member = mdlParashot::GetResString(1813), name = mdlParashot::GetResString(672);
    const QString empty = mdlGUI::FillSubject("%%%1", mdlParashot::GetResString(4627), 1);
    const struct
    {
        const char* what;
        const char* storedName; // SQL
        QStringList told;
    } cases[] = {
        { "no name", "NULL", { member + ": " + empty } },
        { "a name", "'Guest Donor'",
            { member + ": " + empty, name + ": " + mdlGUI::FillSubject("%%%1", QStringLiteral("Guest Donor"), 1) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
        const int id = addMoney(dan, TransactionType::MemDebit, 850, QDateTime(QDate(2024, 2, 1), QTime()), false, 0);
        gdbMain->Execute(
            QStringLiteral(
                "Update Accountancy set Comment='wheat', TransactionDate=PayDate, MemberID=NULL, MemberName=")
            + c.storedName);
        const QString before = stored(id);
        QString shown = QStringLiteral("unread");
        ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            shown = editor.cboMembers->currentText();
            EXPECT_EQ(editor.cboMembers->currentIndex(), -1);
        }));
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        const QString notice = mdlParashot::GetResString(4625) + "\r\n- " + c.told.join("\r\n- ") + "\r\n"
            + mdlParashot::GetResString(4628);
        ASSERT_EQ(m_boxes.prompts.size(), 1) << m_boxes.prompts.join(u'|').toStdString();
        EXPECT_EQ(m_boxes.prompts[0].toStdString(), notice.toStdString());
        EXPECT_EQ(stored(id).toStdString(), before.toStdString());

        ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
            editor.txtCommitmentReason->setFocus();
            QTest::keyClick(editor.txtCommitmentReason, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor.txtCommitmentReason, QStringLiteral("matza"));
        }));
        EXPECT_EQ(m_boxes.prompts.size(), 1) << m_boxes.prompts.join(u'|').toStdString();
        EXPECT_EQ(field(id, "Comment").toString(), QStringLiteral("matza"));
        EXPECT_EQ(stored(id).replace("'matza'", "'wheat'").toStdString(), before.toStdString());

        ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts,
            [&](frmMoneyRecord& editor) { mdlGUI::SelectComboByItemData(editor.cboMembers, dan, -1); }));
        EXPECT_EQ(field(id, "MemberID").toInt(), dan);
        EXPECT_EQ(field(id, "MemberName").toString(), QStringLiteral("כהן דן"));
    }
}

// The notice of kept values marks each field's line with a character that every font drawing Hebrew
// draws itself: one such a font lacks is drawn from another font, out of place beside the Hebrew (a
// bullet read as a yod), in every window that tells kept values.
TEST_F(LedgerWindowsTest, TheKeptValuesNoticeMarksItsLinesWithACharacterEveryHebrewFontHas)
{
    const QString notice = mdlDB::keptFieldsNotice({ { mdlParashot::GetResString(801), QStringLiteral("x") } });
    const QStringList lines = notice.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    const QString mark = lines[1].left(lines[1].indexOf(mdlParashot::GetResString(801))).trimmed();
    ASSERT_FALSE(mark.isEmpty()) << lines[1].toStdString();
    const QStringList families = QFontDatabase::families(QFontDatabase::Hebrew);
    for (const QString& family : families)
        for (const char32_t c : mark.toUcs4())
            EXPECT_TRUE(QRawFont::fromFont(QFont(family)).supportsCharacter(c))
                << family.toStdString() << " lacks U+" << QString::number(c, 16).toStdString();
}

// A stored date that the editor's box cannot show (before its first day or after its last, a value
// that names no date, none where the row's type uses it) opens the row from the list by a
// double-click with one notice naming each such field and its stored value; a save that did not
// change those boxes stores them, and the Hebrew day of the pay date, as they were; a box the user
// changes stores the day typed into it.
TEST_F(LedgerWindowsTest, StoredDatesTheBoxesCannotShowAreToldAndKeptByASaveThatDidNotChangeThem)
{
    const int dan = addMember(QStringLiteral("כהן"), QStringLiteral("דן"));
    const QString payDate = mdlParashot::GetResString(306), dueDate = mdlParashot::GetResString(806),
                  commitmentDate = mdlParashot::GetResString(814), empty = mdlParashot::GetResString(4627);
    const struct
    {
        const char* name;
        TransactionType type;
        const char* update;
        QStringList told; // "caption: stored value", in the order of the notice
    } cases[] = {
        { "a cheque paid before the first day, due after the last", TransactionType::MemPayment,
            "PaymentTypeID=1, CheckNumber='1234', PayDate=-100000, CheckExpirationDate=3000000, lng1=5784, lng2=5, "
            "lng3=7",
            { payDate + ": " + mdlGUI::FillSubject("%%%1", db::shortDateText(db::fromSerial(-100000)), 1),
                dueDate + ": " + mdlGUI::FillSubject("%%%1", db::shortDateText(db::fromSerial(3000000)), 1) } },
        { "a cash payment whose pay date is a text", TransactionType::MemPayment,
            "PaymentTypeID=0, PayDate='not a date', CheckExpirationDate=45323, lng1=5784, lng2=5, lng3=7",
            { payDate + ": " + mdlGUI::FillSubject("%%%1", "not a date", 1) } },
        { "a cheque without a pay date", TransactionType::MemPayment,
            "PaymentTypeID=1, CheckNumber='1234', PayDate=Null, CheckExpirationDate=45323",
            { payDate + ": " + mdlGUI::FillSubject("%%%1", empty, 1) } },
        { "a commitment dated after the last day", TransactionType::MemDebit,
            "PayDate=Null, CheckExpirationDate=Null, TransactionDate=4000000.5",
            { commitmentDate + ": " + mdlGUI::FillSubject("%%%1", db::shortDateText(db::fromSerial(4000000.5)), 1) } },
        // Numbers that name no day are named as stored.
        { "a cheque paid a million million days away, due at infinity", TransactionType::MemPayment,
            "PaymentTypeID=1, CheckNumber='1234', PayDate=1e12, CheckExpirationDate=9e999, lng1=5784, lng2=5, lng3=7",
            { payDate + ": " + mdlGUI::FillSubject("%%%1", "1000000000000", 1),
                dueDate + ": " + mdlGUI::FillSubject("%%%1", "inf", 1) } },
        { "a commitment dated at minus infinity", TransactionType::MemDebit,
            "PayDate=Null, CheckExpirationDate=Null, TransactionDate=-9e999",
            { commitmentDate + ": " + mdlGUI::FillSubject("%%%1", "-inf", 1) } },
        // A commitment has no pay date: nothing to tell.
        { "a commitment without a pay date", TransactionType::MemDebit,
            "PayDate=Null, CheckExpirationDate=Null, TransactionDate=45000", {} },
    };
    const QStringList dateColumns { "TransactionDate", "PayDate", "CheckExpirationDate", "lng1", "lng2", "lng3" };
    const auto storedDates = [&](int id) {
        QStringList values;
        for (const QString& column : dateColumns) {
            // As stored: the unary plus makes the column an expression, read without its type.
            const QVariant v
                = gdbMain
                      ->lookup(QStringLiteral("Select +%1 from Accountancy where AccountancyID=?").arg(column), { id })
                      .value_or(QVariant());
            values << column + u'=' + (v.isNull() ? QStringLiteral("Null") : v.toString());
        }
        return values.join(u'|');
    };
    for (const auto& c : cases) {
        for (const bool changePayDate : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (changePayDate ? ", the pay date changed" : ""));
            if (changePayDate && c.type == TransactionType::MemDebit)
                continue;
            gdbMain->Execute(QStringLiteral("Delete * from Accountancy"));
            const int id = addMoney(dan, c.type, 100, QDateTime(QDate(2024, 2, 1), QTime()), false, 1);
            gdbMain->Execute(QStringLiteral("Update Accountancy set ") + QString::fromLatin1(c.update));
            const QString before = storedDates(id);
            m_boxes.prompts.clear();
            ASSERT_TRUE(saveOnlyRowFromList(*m_conf, m_boxes.prompts, [&](frmMoneyRecord& editor) {
                if (!changePayDate && !c.told.isEmpty() && QString(c.name).startsWith("a cheque paid"))
                    screenshot(editor, QStringLiteral("ledger-editor-kept-dates"));
                if (changePayDate) {
                    // The user types a whole date into the pay date box.
                    editor.dtPayDate->setFocus();
                    QTest::keyClick(editor.dtPayDate, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(editor.dtPayDate, QDate(2024, 3, 15).toString(db::shortDateFormat()));
                    QTest::keyClick(editor.dtPayDate, Qt::Key_Tab);
                }
            })) << "the editor opened";
            if (c.told.isEmpty()) {
                EXPECT_EQ(m_boxes.prompts.join(u'|').toStdString(), "");
            } else {
                ASSERT_EQ(m_boxes.prompts.size(), 1) << m_boxes.prompts.join(u'|').toStdString();
                const QString notice = mdlParashot::GetResString(4625) + "\r\n- " + c.told.join("\r\n- ") + "\r\n"
                    + mdlParashot::GetResString(4628);
                EXPECT_EQ(m_boxes.prompts[0].toStdString(), notice.toStdString());
                if (!changePayDate && QString(c.name).startsWith("a cheque paid"))
                    screenshotMessage(m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0],
                        QStringLiteral("ledger-editor-kept-dates-notice"));
            }
            if (!changePayDate) {
                EXPECT_EQ(storedDates(id).toStdString(), before.toStdString());
            } else {
                EXPECT_EQ(field(id, "PayDate").toDateTime().date(), QDate(2024, 3, 15));
                EXPECT_EQ(field(id, "lng1").toInt(), 2024 + 3760); // the Hebrew day of the new date
            }
        }
    }
}
