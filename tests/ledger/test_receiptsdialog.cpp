// The receipts dialog driven as a user would: choose, preview, print through the viewer or at
// once, confirm; the printed receipts show the numbers the rows then carry.
#include "windowfixture.h"

#include "tests/support/globalsguard.h"
#include "tests/support/writeprotection.h"

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "ledger/frmproducereceipts.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/environment.h"
#include "platform/win/msgboxdialog.h"
#include "reports/view/frmreportview.h"
#include "tests/ui/screenshot.h"
#include "ui/controlhelpers.h"
#include "ui/frmprogressdlg.h"
#include "ui/gridcontrol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ledger;

namespace {

constexpr int kPrintCommand = 1023;

class ReceiptsDialogTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        g_bInIsrael = true;
        mdlParashot::InitParashOfYear();
        m_ini.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        // The program's settings file, which its configuration reads, as the program binds them.
        g_oIniFile.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        g_oAppConf = std::make_unique<clsAppConf>(m_ini, gdbMain);
        g_oAppConf->Initialize();
        frmProduceReceipts::setClock([] { return QDate(2026, 12, 14); });
        m_oldDialog = rpt::setPrintDialogHandler([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("viewer%1.pdf").arg(++m_prints)));
            return m_printerAccepts;
        });
        m_oldSource = frmProduceReceipts::setPrinterSource([this] { return pdfPrinter(m_dir.filePath("direct.pdf")); });
        m_oldDirect = frmProduceReceipts::setDirectPrinter(
            [this](const rpt::LaidOutReport& report, QPrinter&, rpt::PrintFailure*) {
                m_printed = std::make_shared<rpt::LaidOutReport>(report);
                m_printedTexts = texts(report);
                QString error;
                return m_printerAccepts
                    && rpt::writePdf(report, m_dir.filePath(QStringLiteral("direct%1.pdf").arg(++m_prints)), &error);
            });
        m_boxes.answer = [this](const QString& prompt, int buttons) {
            if (prompt == T(2189) && m_beforeConfirm)
                m_beforeConfirm();
            if (prompt == T(2189))
                return int(m_confirm ? mdlGUI::vbYes : mdlGUI::vbNo);
            if ((buttons & 7) == mdlGUI::vbYesNo)
                return int(mdlGUI::vbYes);
            return mdlGUI::defaultButtonOf(buttons);
        };

        m_cohen = addMember(QStringLiteral("כהן"), QStringLiteral("דוד"));
        m_levi = addMember(QStringLiteral("לוי"), QStringLiteral("משה"));
        // An earlier receipt, cancelled: the next number is 42.
        m_cancelled
            = addMoney(m_levi, TransactionType::MemPayment, 70, day(2024, 1, 5), true, 0, QStringLiteral("000000041"));
        m_dues = addMoney(m_cohen, TransactionType::MemFee, 100, day(2024, 2, 1));
        m_offering = addMoney(m_cohen, TransactionType::MemDonation, 36, day(2024, 2, 2));
        addMoney(m_cohen, TransactionType::MemDebit, 500, day(2024, 2, 3)); // a commitment: never a receipt
        m_payment = addMoney(m_cohen, TransactionType::MemPayment, 250.5, day(2024, 2, 4));
        m_other = addMoney(m_levi, TransactionType::MemPayment, 18, day(2024, 2, 5));
        m_income = addMoney(QVariant(), TransactionType::Income, 1000, day(2024, 3, 1));
        gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName=? where AccountancyID=?"),
            { QStringLiteral("קהילת ירושלים"), m_income });
    }

    void TearDown() override
    {
        rpt::setPrintDialogHandler(m_oldDialog);
        frmProduceReceipts::setDirectPrinter(m_oldDirect);
        frmProduceReceipts::setPrinterSource(m_oldSource);
        frmProduceReceipts::setClock([] { return QDate::currentDate(); });
        g_oAppConf.reset();
        g_oIniFile.Clear();
        LedgerWindowTest::TearDown();
    }

    static QString T(int id) { return mdlParashot::GetResString(id); }
    // A printer that writes the PDF file path, or, with no path, one as a machine without an
    // installed printer gives: it writes PDF and has no file yet.
    static std::unique_ptr<QPrinter> pdfPrinter(const QString& path = QString())
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    }
    static QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime()); }

    static QStringList texts(const rpt::LaidOutReport& report)
    {
        QStringList all;
        for (int p = 0; p < report.pageCount(); ++p)
            for (const rpt::DrawItem& item : report.page(p)->items)
                if (item.type == rpt::DrawItem::Text)
                    all << item.text;
        return all;
    }

    // Chooses the members whose MemberIDs are given on the members tab.
    static void chooseMembers(frmProduceReceipts& dialog, const QList<int>& ids)
    {
        for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i) {
            QListWidgetItem* item = dialog.lslEventPerPersonal->item(i);
            item->setSelected(ids.contains(item->data(Qt::UserRole).toInt()));
        }
    }

    // Answers the viewer that the run opens: remembers what it shows, prints it through the menu
    // command and closes it when it stays open.
    void answerViewer(int tries = 50)
    {
        QTimer::singleShot(10, qApp, [this, tries] {
            auto* viewer = qobject_cast<frmReportView*>(QApplication::activeModalWidget());
            if (!viewer) {
                if (tries > 0)
                    answerViewer(tries - 1); // not shown yet
                return;
            }
            m_viewerTexts = texts(viewer->CRViewer1->laidOut());
            m_viewerPages = viewer->CRViewer1->pageCount();
            m_viewerPrintButton = viewer->CRViewer1->printButtonEnabled();
            if (m_noPrinterInViewer) { // as on a machine without an installed printer
                viewer->CRViewer1->printer().setOutputFormat(QPrinter::PdfFormat);
                viewer->CRViewer1->printer().setOutputFileName(QString());
            }
            if (m_printInViewer)
                viewer->runCommand(kPrintCommand);
            m_viewerOpenAfterPrint = viewer->isVisible();
            if (viewer->isVisible())
                viewer->close();
        });
    }

    QString number(qint64 id) { return field(id, "AutoReceiptID").toString(); }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs act on the modal dialog of that kind once it is shown.
    template <typename Dialog> static void waitForModal(std::function<void(Dialog*)> act, int tries = 100)
    {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            return act(dialog);
        if (tries > 0)
            QTimer::singleShot(20, qApp, [act, tries] { waitForModal<Dialog>(act, tries - 1); });
    }

    IniFileWrapper m_ini;
    rpt::PrintDialogHandler m_oldDialog;
    frmProduceReceipts::DirectPrinter m_oldDirect;
    frmProduceReceipts::PrinterSource m_oldSource;
    bool m_printerAccepts = true;
    bool m_confirm = true;
    bool m_printInViewer = true;
    bool m_noPrinterInViewer = false;
    std::function<void()> m_beforeConfirm;
    int m_prints = 0;
    std::shared_ptr<rpt::LaidOutReport> m_printed;
    QStringList m_printedTexts, m_viewerTexts;
    int m_viewerPages = 0;
    bool m_viewerPrintButton = false;
    bool m_viewerOpenAfterPrint = false;
    int m_cohen = 0, m_levi = 0, m_cancelled = 0, m_dues = 0, m_offering = 0, m_payment = 0, m_other = 0, m_income = 0;
};

} // namespace

TEST_F(ReceiptsDialogTest, APreviewPrintedAndConfirmedNumbersExactlyThePrintedRows)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    EXPECT_EQ(dialog.lblCaption->text(), T(2179));
    EXPECT_FALSE(dialog.chkGrayScale->isVisible());
    chooseMembers(dialog, { m_cohen });
    answerViewer();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);

    // The receipts shown carry 42, 43 and 44 in AccountancyID order, and the rows now carry them.
    for (const char* shown : { "000000042", "000000043", "000000044" })
        EXPECT_TRUE(m_viewerTexts.contains(QString::fromLatin1(shown))) << shown;
    EXPECT_FALSE(m_viewerTexts.contains(QStringLiteral("000000045")));
    EXPECT_EQ(m_viewerPages, 3);
    EXPECT_TRUE(m_messages.contains(T(2186)));
    EXPECT_TRUE(m_messages.contains(T(2189)));
    EXPECT_TRUE(QFileInfo(m_dir.filePath("viewer1.pdf")).size() > 0);
    EXPECT_EQ(number(m_dues), QStringLiteral("000000042"));
    EXPECT_EQ(number(m_offering), QStringLiteral("000000043"));
    EXPECT_EQ(number(m_payment), QStringLiteral("000000044"));
    EXPECT_TRUE(field(m_other, "AutoReceiptID").isNull());
    EXPECT_TRUE(field(m_income, "AutoReceiptID").isNull());
    EXPECT_EQ(number(m_cancelled), QStringLiteral("000000041"));

    // The same members again: nothing is left to print and nothing more is numbered.
    m_messages.clear();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    EXPECT_TRUE(m_messages.contains(T(2013)));
    EXPECT_EQ(mdlDB::GetLongFromSql(
                  *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null")),
        4);
}

TEST_F(ReceiptsDialogTest, ACancelledOrUnconfirmedPrintNumbersNothing)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    chooseMembers(dialog, { m_cohen, m_levi });

    struct Case
    {
        const char* name;
        bool printerAccepts;
        bool confirm;
        bool printInViewer;
    };
    for (const Case& c :
        { Case { "print dialog cancelled", false, true, true }, Case { "printed, not confirmed", true, false, true },
            Case { "viewer closed unprinted", true, true, false } }) {
        SCOPED_TRACE(c.name);
        m_printerAccepts = c.printerAccepts;
        m_confirm = c.confirm;
        m_printInViewer = c.printInViewer;
        answerViewer();
        QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
        EXPECT_TRUE(m_viewerTexts.contains(QStringLiteral("000000042")));
        EXPECT_EQ(mdlDB::GetLongFromSql(
                      *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null")),
            1);
    }

    // Printed at once by the print button: a printer that fails numbers nothing either.
    m_printerAccepts = false;
    m_confirm = true;
    m_messages.clear();
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    EXPECT_EQ(mdlDB::GetLongFromSql(
                  *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null")),
        1);
    EXPECT_FALSE(m_messages.contains(T(2189)));
}

TEST_F(ReceiptsDialogTest, PrintedAtOnceTheOthersTabNumbersTheSelectedRows)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    dialog.RecTrgTabs->setCurrentIndex(1);
    ASSERT_EQ(dialog.wndReportControl->rowCount(), 1);
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    EXPECT_TRUE(m_messages.contains(T(3090))); // no row chosen
    dialog.wndReportControl->selectRow(0);
    m_messages.clear();
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    ASSERT_EQ(m_messages.value(0), T(2186));
    EXPECT_TRUE(m_printedTexts.contains(QStringLiteral("000000042")));
    EXPECT_TRUE(m_printedTexts.contains(QStringLiteral("קהילת ירושלים")));
    EXPECT_EQ(number(m_income), QStringLiteral("000000042"));
    EXPECT_EQ(dialog.wndReportControl->rowCount(), 0); // the numbered row leaves the grid
}

// After a numbering run the grid of others is read again with no row chosen: its "choose all" box
// reads unchecked with it, so that it offers to choose them all again; a Print then asks for a row
// as the box says. On the members tab, whose list stays as it was, the box still reads checked with
// every member chosen. The dialog is run as its caller runs it, by exec().
TEST_F(ReceiptsDialogTest, AfterANumberingRunTheChooseAllBoxesReadAsTheirChoice)
{
    addMoney(QVariant(), TransactionType::Income, 20, day(2024, 3, 2));
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    QStringList faults;
    int othersAfter = -1;
    QTimer::singleShot(0, &dialog, [&] {
        const auto expectBox = [&](QCheckBox* box, bool checked, const char* where) {
            if (box->isChecked() != checked || box->text() != T(checked ? 1975 : 1974))
                faults << QStringLiteral("%1: the box reads %2 \"%3\"")
                              .arg(where, box->isChecked() ? "checked" : "unchecked", box->text());
        };
        // The members tab: every member chosen, printed and numbered.
        QTest::mouseClick(dialog.optSelAll, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        expectBox(dialog.optSelAll, true, "members");
        if (dialog.lslEventPerPersonal->selectedItems().size() != dialog.lslEventPerPersonal->count())
            faults << "members: not every member is chosen";
        // The others tab: every row chosen by the box, printed and numbered.
        dialog.RecTrgTabs->setCurrentIndex(1);
        QTest::keyClick(dialog.selectAllGrid, Qt::Key_Space);
        expectBox(dialog.selectAllGrid, true, "others before");
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        othersAfter = dialog.wndReportControl->rowCount();
        expectBox(dialog.selectAllGrid, false, "others after");
        // A row come meanwhile, read when the grid is read again: the box chooses it.
        addMoney(QVariant(), TransactionType::Income, 30, day(2024, 3, 3));
        dialog.RecTrgTabs->setCurrentIndex(0);
        dialog.LoadData(false, true);
        dialog.RecTrgTabs->setCurrentIndex(1);
        m_messages.clear();
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        if (m_messages.value(0) != T(3090))
            faults << "a Print with no row chosen did not ask for one";
        QTest::keyClick(dialog.selectAllGrid, Qt::Key_Space);
        expectBox(dialog.selectAllGrid, true, "others again");
        if (dialog.wndReportControl->selectedRows().size() != 1)
            faults << "the new row is not chosen";
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'|').toStdString();
    EXPECT_EQ(othersAfter, 0) << "every row of the others was numbered";
    EXPECT_FALSE(number(m_income).isEmpty());
}

// The grid of receipts for others, the dialog run by its exec() in the right-to-left window: it is
// read once its tab shows (the dialog opens on the members tab); every cell and heading reads from the
// right edge of its column, as in the lists, and the date column shows its whole date and heading.
TEST_F(ReceiptsDialogTest, TheOthersGridReadsFromTheRightAndShowsWholeDates)
{
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set PayDate=? where AccountancyID=?"), { day(2024, 12, 28), m_income });
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    QStringList faults;
    QTimer::singleShot(0, &dialog, [&] {
        if (dialog.wndReportControl->rowCount() != 0)
            faults << "the grid was read before its tab showed";
        dialog.RecTrgTabs->setCurrentIndex(1);
        QTableView* view = dialog.wndReportControl->view();
        const QAbstractItemModel* model = view->model();
        if (model->rowCount() == 0)
            faults << "no row";
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            const auto cell = Qt::Alignment(model->index(0, c).data(Qt::TextAlignmentRole).toInt());
            const auto heading = Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            if (!(cell & Qt::AlignRight) || !(heading & Qt::AlignRight))
                faults << QStringLiteral("column %1 is not aligned right").arg(c);
        }
        const GridColumn* date = dialog.wndReportControl->findColumn(4);
        const QString shown = model->index(0, 4).data().toString();
        const int room = view->horizontalHeader()->sectionSize(4);
        for (const QString& text : { shown, date->caption() })
            if (view->fontMetrics().horizontalAdvance(text) + 12 > room)
                faults << QStringLiteral("\"%1\" needs more than %2").arg(text).arg(room);
        // Every column lies inside the grid as it opens, none cut at its edge.
        const QHeaderView* header = view->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c)
            if (!view->isColumnHidden(c)
                && (header->sectionViewportPosition(c) < 0
                    || header->sectionViewportPosition(c) + header->sectionSize(c) > view->viewport()->width()))
                faults << QStringLiteral("column %1 is cut at the grid's edge").arg(c);
        screenshot(dialog, QStringLiteral("receipts-for-others"));
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'|').toStdString();
}

// Where no printer is installed, receipts printed at once or from the viewer go to the PDF file
// that the user names, and are numbered exactly as receipts printed on paper: after the same
// question and confirmation, with the numbers the printed receipts show, in one transaction. A
// name that leads through links writes the file the system leads it to (a relative link inside a
// folder reached through a link leads from the folder reached), and no other. A cancelled file
// dialog prints and numbers nothing; a file that cannot be written is told in Hebrew with its
// cause, and nothing is numbered. Printed at once, the file is asked for before the receipts are read
// and laid out, which at a large run takes minutes.
TEST_F(ReceiptsDialogTest, WithoutAPrinterReceiptsGoToTheNamedPdfFileNumberedAsOnPaper)
{
    struct Case
    {
        const char* name;
        bool printer; // an installed printer (here one that writes a file of its own)
        bool viaViewer; // previewed and printed from the viewer, else printed at once
        const char* typed; // what the user names in the file dialog; null: cancels it
        bool confirm;
        bool takenMeanwhile; // another run numbers a row between the print and the confirmation
        const char* written; // the file that holds the receipts afterwards; null: none
        int failure; // the UI text of the failure told; 0: none
    };
    const Case cases[] = {
        { "on paper", true, false, nullptr, true, false, "paper.pdf", 0 },
        { "to a PDF file named without its suffix", false, false, "receipts", true, false, "receipts.pdf", 0 },
        { "from the viewer to a PDF file", false, true, "viewed.pdf", true, false, "viewed.pdf", 0 },
        { "to a PDF file, printing not confirmed", false, false, "unconfirmed.pdf", false, false, "unconfirmed.pdf",
            0 },
        { "to a PDF file, a number taken meanwhile", false, false, "taken.pdf", true, true, "taken.pdf", 0 },
        { "to a relative link in a folder reached through a link", false, false, "u/docs/report.pdf", true, false,
            "u/real/target.pdf", 0 },
        { "file dialog cancelled", false, false, nullptr, true, false, nullptr, 0 },
        { "to a folder that is missing", false, false, "no such folder/receipts.pdf", true, false, nullptr, 3976 },
        // A file that cannot be written whole: as on a full disk.
        { "to a file that links to a full device", false, false, "full.pdf", true, false, nullptr, 3984 },
        { "from the viewer to a file that links to a full device", false, true, "full.pdf", true, false, nullptr,
            3984 },
    };
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), m_dir.filePath(QStringLiteral("full.pdf"))));
    // mkdir -p u/real/sub; ln -s real/sub u/docs; echo OLD > u/real/target.pdf; echo PRECIOUS >
    // u/target.pdf; ln -s ../target.pdf u/real/sub/report.pdf
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("u/real/sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), m_dir.filePath(QStringLiteral("u/docs"))));
    for (const auto& [name, content] :
        { std::pair { "u/real/target.pdf", "OLD\n" }, { "u/target.pdf", "PRECIOUS\n" } }) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("../target.pdf"), m_dir.filePath(QStringLiteral("u/real/sub/report.pdf"))));
    const std::vector<int> printed = { m_dues, m_offering, m_payment }; // Cohen's rows in AccountancyID order
    const auto pdfText = [](const QString& path) {
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        reader.waitForFinished();
        return QString::fromUtf8(reader.readAllStandardOutput());
    };
    const Case* now = nullptr;
    int fileDialogs = 0;
    bool rowsRead = false; // the run has begun to read and lay out its receipts
    const rpt::PdfFileDialog oldFileDialog = rpt::setPdfFileDialog([&](QWidget*) {
        ++fileDialogs;
        if (!now->viaViewer) { // printed at once
            EXPECT_FALSE(rowsRead) << "the file is asked for before the receipts are read and laid out";
        }
        return now->typed ? m_dir.filePath(QString::fromUtf8(now->typed)) : QString();
    });
    frmProduceReceipts::setPrinterSource(
        [&] { return now->printer ? pdfPrinter(m_dir.filePath(QStringLiteral("paper.pdf"))) : pdfPrinter(); });
    frmProduceReceipts::setDirectPrinter(rpt::printLaidOutReport);
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    const auto makeProgress = dialog.runner().makeProgress;
    dialog.runner().makeProgress = [&] {
        rowsRead = true;
        return makeProgress();
    };
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        fileDialogs = 0;
        rowsRead = false;
        m_confirm = c.confirm;
        m_beforeConfirm = c.takenMeanwhile ? std::function<void()>([this] {
            gdbMain->Execute(
                QStringLiteral("Update Accountancy set AutoReceiptID='000000042' where AccountancyID=?"), { m_other });
        })
                                           : std::function<void()>();
        m_messages.clear();
        m_titles.clear();
        chooseMembers(dialog, { m_cohen });
        if (c.viaViewer) {
            // The viewer's own print dialog where no printer is installed.
            const rpt::PrintDialogHandler fixtureDialog = rpt::setPrintDialogHandler(m_oldDialog);
            m_noPrinterInViewer = true;
            answerViewer();
            QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
            m_noPrinterInViewer = false;
            rpt::setPrintDialogHandler(fixtureDialog);
        } else {
            QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        }

        EXPECT_EQ(fileDialogs, c.printer ? 0 : 1);
        QStringList expected = { T(2186) };
        if (c.written)
            expected << T(2189);
        if (c.failure)
            expected << T(c.failure) + u'\n' + mdlGUI::IsolatedPath(m_dir.filePath(QString::fromUtf8(c.typed)));
        if (c.takenMeanwhile)
            expected << m_messages.value(2);
        EXPECT_EQ(m_messages, expected);
        if (c.takenMeanwhile) {
            EXPECT_TRUE(m_messages.value(2).startsWith(T(4198) + QStringLiteral("\r\n")));
        }
        if (c.failure) {
            EXPECT_EQ(m_titles.value(1), T(11));
        }
        const QString shots = qEnvironmentVariable("TAMREL_SCREENSHOTS");
        if (c.written && QString::fromUtf8(c.written) == QStringLiteral("receipts.pdf") && !shots.isEmpty()) {
            // A receipt printed to PDF, for a person to look at.
            QDir().mkpath(shots);
            QFile::remove(shots + QStringLiteral("/receipt-printed-to-pdf.pdf"));
            QFile::copy(
                m_dir.filePath(QString::fromUtf8(c.written)), shots + QStringLiteral("/receipt-printed-to-pdf.pdf"));
        }
        if (c.written) {
            const QString text = pdfText(m_dir.filePath(QString::fromUtf8(c.written)));
            for (const QString& n :
                { QStringLiteral("000000042"), QStringLiteral("000000043"), QStringLiteral("000000044") })
                EXPECT_TRUE(text.contains(n)) << "the printed receipt " << n.toStdString();
        }
        const bool numbered = c.written && c.confirm && !c.takenMeanwhile;
        for (size_t i = 0; i < printed.size(); ++i)
            EXPECT_EQ(
                number(printed[i]), numbered ? QStringLiteral("%1").arg(42 + i, 9, 10, QLatin1Char('0')) : QString())
                << "row " << i;
        // Back to no receipt number for the next case.
        gdbMain->Execute(QStringLiteral("Update Accountancy set AutoReceiptID=Null where AccountancyID In (?,?,?,?)"),
            { m_dues, m_offering, m_payment, m_other });
        dialog.LoadData(false, true);
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("no such folder"))));
    // No part of a file is left, and the link still leads to the device.
    EXPECT_EQ(
        QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QRegularExpression("^\\.")),
        QStringList());
    EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("full.pdf"))).symLinkTarget(), QStringLiteral("/dev/full"));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    EXPECT_EQ(contentOf(m_dir.filePath(QStringLiteral("u/target.pdf"))), "PRECIOUS\n")
        << "a file that the name does not lead to";
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("u/real/sub/report.pdf"))).isSymLink());
    rpt::setPdfFileDialog(oldFileDialog);
}

// Where no printer is installed the user names the receipts' PDF file in the program's save dialog.
// A name typed without ".pdf" whose PDF file stands already is not replaced unasked: the dialog asks
// about that file; No keeps it as it was and the dialog open, and a cancelled dialog then prints and
// numbers nothing; Yes replaces it with the receipts, which are numbered once confirmed.
TEST_F(ReceiptsDialogTest, AReceiptsPdfFileThatStandsIsReplacedOnlyWhenTheUserAgrees)
{
    const QString earlier = QStringLiteral("receipts printed before");
    const QString pdf = m_dir.filePath(QStringLiteral("receipts.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier.toUtf8());
    }
    const QString question = T(3983) + u'\n' + mdlGUI::IsolatedPath(pdf);
    bool replace = false;
    const auto answer = m_boxes.answer;
    m_boxes.answer = [&](const QString& prompt, int buttons) {
        if (prompt == question)
            return int(replace ? mdlGUI::vbYes : mdlGUI::vbNo);
        return answer(prompt, buttons);
    };
    const rpt::PdfFileDialog oldFileDialog = rpt::setPdfFileDialog(mdlGUI::AskPdfFileName);
    frmProduceReceipts::setPrinterSource([] { return pdfPrinter(); });
    frmProduceReceipts::setDirectPrinter(rpt::printLaidOutReport);
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    const struct
    {
        const char* name;
        bool replace;
    } cases[] = { { "answered No, then the dialog cancelled", false }, { "answered Yes", true } };
    bool stayedOpen = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replace = c.replace;
        m_messages.clear();
        m_boxes.styles.clear();
        m_boxes.titles.clear();
        stayedOpen = false;
        // The user goes to the folder, types the name without its suffix and clicks Save; after No
        // the dialog is still there, and the user leaves it.
        QTimer::singleShot(0, qApp, [&] {
            waitForModal<QFileDialog>([&](QFileDialog* files) {
                files->setDirectory(m_dir.path());
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = files->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(name && buttons);
                QTest::keyClicks(name, QStringLiteral("receipts"));
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->hide();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
                if (!files->isVisible())
                    return;
                stayedOpen = true;
                screenshot(*files, QStringLiteral("pdf-file-dialog-after-no"));
                QTest::keyClick(files, Qt::Key_Escape);
            });
        });
        chooseMembers(dialog, { m_cohen });
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);

        EXPECT_EQ(m_messages.count(question), 1) << m_messages.join("\n").toStdString();
        EXPECT_EQ(stayedOpen, !c.replace);
        const bool numbered = c.replace;
        if (c.replace) {
            EXPECT_TRUE(contentOf(pdf).startsWith("%PDF"));
        } else {
            EXPECT_EQ(contentOf(pdf), earlier.toUtf8());
        }
        EXPECT_EQ(m_messages.contains(T(2189)), numbered);
        EXPECT_EQ(number(m_dues), numbered ? QStringLiteral("000000042") : QString());
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("receipts"))));
    rpt::setPdfFileDialog(oldFileDialog);
    // The question as the user sees it.
    const int at = int(m_messages.indexOf(question));
    ASSERT_GE(at, 0);
    EXPECT_EQ(m_boxes.titles.value(at), T(11));
    EXPECT_EQ(
        m_boxes.styles.value(at) & 0xFFFF, int(mdlGUI::vbYesNo | mdlGUI::vbExclamation | mdlGUI::vbDefaultButton2));
    QMessageBox box;
    platform::win::setUpMessageBox(box, question, m_boxes.styles.value(at), T(11));
    box.show();
    screenshot(box, QStringLiteral("pdf-replace-question"));
}

// The receipts' PDF file that the user names in the file dialog is never the database: a link to it or
// another name of it (a hard link) is refused as the user chooses it, before any question to replace
// it, and the dialog stays open for another name; a file swapped for a link to it after the user
// agreed to replace it is refused by the print. Either is told with one notice naming the file, nothing is numbered,
// and the database stays the file it was (the run writes its own rows there), holds no PDF and stays writable (once a
// print replaced a database of 37,359 numbered receipts, and the numbering then failed as if the database were
// write-protected).
TEST_F(ReceiptsDialogTest, AReceiptsPdfFileThatLeadsToTheDatabaseIsRefusedEvenAfterYes)
{
    const QString database = g_sMainDbPath;
    const QString out = m_dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString pdf = out + QStringLiteral("/report.pdf");
    const QString question = T(3983) + u'\n' + mdlGUI::IsolatedPath(pdf);
    const QString notice = T(4291) + u'\n' + mdlGUI::IsolatedPath(pdf);
    const auto linkToDatabase = [&] { ASSERT_TRUE(QFile::link(database, pdf)); };
    const struct
    {
        const char* what;
        std::function<void()> before; // what stands at the name when the user chooses it
        std::function<void()> onYes; // done as the user answers Yes
        bool asked; // whether the name is still one to ask about as the user chooses it
    } cases[] = {
        { "a link to the database", linkToDatabase, [] {}, false },
        { "another name of the database",
            [&] { ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(pdf).constData()), 0); },
            [] {}, false },
        { "a file swapped for a link to the database after Yes",
            [&] {
                QFile file(pdf);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("printed before");
            },
            [&] {
                ASSERT_TRUE(QFile::remove(pdf));
                linkToDatabase();
            },
            true },
    };
    const auto answer = m_boxes.answer;
    const std::function<void()>* onYes = nullptr;
    m_boxes.answer = [&](const QString& prompt, int buttons) {
        if (prompt == question) {
            (*onYes)();
            return int(mdlGUI::vbYes);
        }
        return answer(prompt, buttons);
    };
    const rpt::PdfFileDialog oldFileDialog = rpt::setPdfFileDialog(mdlGUI::AskPdfFileName);
    frmProduceReceipts::setPrinterSource([] { return pdfPrinter(); });
    frmProduceReceipts::setDirectPrinter(rpt::printLaidOutReport);
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdf);
        c.before();
        onYes = &c.onYes;
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &before), 0);
        m_messages.clear();
        m_boxes.styles.clear();
        m_boxes.titles.clear();
        // The user goes to the folder, types the name without its suffix, clicks Save and answers
        // Yes to replacing the file that stands there.
        QTimer::singleShot(0, qApp, [&] {
            waitForModal<QFileDialog>([&](QFileDialog* files) {
                files->setDirectory(out);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = files->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(name && buttons);
                QTest::keyClicks(name, QStringLiteral("report"));
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->hide();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
                // A name refused at once leaves the dialog open for another; the user leaves it.
                if (files->isVisible())
                    QTest::keyClick(files, Qt::Key_Escape);
            });
        });
        chooseMembers(dialog, { m_cohen });
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);

        // A name that leads to the database is refused before the user is asked to replace it.
        EXPECT_EQ(m_messages.count(question), c.asked ? 1 : 0) << m_messages.join("\n").toStdString();
        EXPECT_EQ(m_messages.count(notice), 1) << m_messages.join("\n").toStdString();
        EXPECT_FALSE(m_messages.contains(T(2189)))
            << "nothing printed is numbered: " << m_messages.join("\n").toStdString();
        struct stat after;
        ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the database was replaced";
        const QByteArray content = contentOf(database);
        EXPECT_TRUE(content.startsWith("SQLite format 3"));
        EXPECT_FALSE(content.contains("%PDF")) << "a PDF went into the database";
        EXPECT_TRUE(number(m_dues).isEmpty());
        const int at = int(m_messages.indexOf(notice));
        if (at >= 0 && &c == &cases[0]) {
            EXPECT_EQ(m_boxes.titles.value(at), T(11));
            QMessageBox box;
            platform::win::setUpMessageBox(box, notice, m_boxes.styles.value(at), T(11));
            box.show();
            screenshot(box, QStringLiteral("receipts-pdf-leads-to-the-database"));
        }
    }
    rpt::setPdfFileDialog(oldFileDialog);
    // The database is whole and takes the numbers of the next print.
    EXPECT_NO_THROW(
        gdbMain->Execute(QStringLiteral("Update Accountancy set Amount=Amount where AccountancyID=?"), { m_dues }));
}

// A database file replaced under the running program (here by a PDF file renamed over it, as a print
// through a link once did) is told as replaced, naming it, when the numbering writes to it: not as a
// write-protected file, which the engine's own words blame.
TEST_F(ReceiptsDialogTest, ADatabaseReplacedUnderTheProgramIsToldAsReplacedNotAsReadOnly)
{
    const QString database = g_sMainDbPath;
    m_beforeConfirm = [&] {
        const QString replacement = m_dir.filePath(QStringLiteral("replacement.pdf"));
        QFile file(replacement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 a report of 38 pages");
        file.close();
        ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(database).constData()), 0);
    };
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    chooseMembers(dialog, { m_cohen });
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    ASSERT_FALSE(m_messages.isEmpty());
    const QString told = m_messages.last();
    const QString replaced = mdlGUI::FillPath(T(4292), QFileInfo(database).canonicalFilePath(), 1);
    EXPECT_TRUE(told.contains(replaced)) << told.toStdString();
    // The line below the headline says in the UI language which file was replaced, before the
    // engine's own reason, where it began with an English sentence of the program's own.
    EXPECT_FALSE(told.contains(QLatin1String("was replaced or removed"))) << told.toStdString();
    EXPECT_TRUE(told.contains(mdlGUI::FillPath(T(4672), QFileInfo(database).canonicalFilePath(), 1) + u' '))
        << told.toStdString();
    // The words of a write-protected file or folder, after the file's name.
    const QString readOnly = T(3952).mid(T(3952).indexOf(QStringLiteral("%%%1")) + 4);
    ASSERT_FALSE(readOnly.trimmed().isEmpty());
    EXPECT_FALSE(told.contains(readOnly)) << "not told as write protection: " << told.toStdString();
    const int at = int(m_messages.size()) - 1;
    screenshotMessage(
        told, m_boxes.styles.value(at), m_boxes.titles.value(at), QStringLiteral("numbering-database-replaced"));
}

// The PDF file dialog opens in the folder where the user last saved a PDF file during this run of the
// program (the first time in the user's documents folder): the second print's dialog opens where the
// first one's file was saved, and a name typed there is saved there.
TEST_F(ReceiptsDialogTest, ThePdfFileDialogOpensInTheFolderLastUsed)
{
    const QString chosen = QFileInfo(m_dir.filePath(QStringLiteral("chosen"))).absoluteFilePath();
    ASSERT_TRUE(QDir().mkpath(chosen));
    const rpt::PdfFileDialog oldFileDialog = rpt::setPdfFileDialog(mdlGUI::AskPdfFileName);
    frmProduceReceipts::setPrinterSource([] { return pdfPrinter(); });
    frmProduceReceipts::setDirectPrinter(rpt::printLaidOutReport);
    m_confirm = false; // nothing is numbered: the next print has the same receipts
    platform::win::loadToolkitTexts(QStringLiteral("HEB")); // the dialog's own texts, as the program has them
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QStringList opened;
    for (const QString& typed : { QStringLiteral("first"), QStringLiteral("second") }) {
        SCOPED_TRACE(typed.toStdString());
        QTimer::singleShot(0, qApp, [&] {
            waitForModal<QFileDialog>([&](QFileDialog* files) {
                opened << files->directory().absolutePath();
                screenshot(*files,
                    opened.size() == 1 ? QStringLiteral("pdf-file-dialog")
                                       : QStringLiteral("pdf-file-dialog-in-folder-last-used"));
                // Saved in the test's folder, wherever the dialog opened.
                files->setDirectory(chosen);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = files->findChild<QDialogButtonBox*>();
                ASSERT_TRUE(name && buttons);
                QTest::keyClicks(name, typed);
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->hide();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
            });
        });
        chooseMembers(dialog, { m_cohen });
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        EXPECT_TRUE(contentOf(chosen + u'/' + typed + QStringLiteral(".pdf")).startsWith("%PDF"));
    }
    rpt::setPdfFileDialog(oldFileDialog);
    platform::win::loadToolkitTexts(QString());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], chosen);
    EXPECT_EQ(opened[1], chosen);
}

TEST_F(ReceiptsDialogTest, ARunThatFailsIsToldOnceAndNumbersNothing)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    chooseMembers(dialog, { m_cohen });
    g_oAppConf->m_oReportTables.find(ReportType::ProduceReceipts)->sSourceTable = {};
    m_messages.clear();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
    EXPECT_EQ(m_messages[0], T(4196) + "\r\nReport type 16 has no source.");
    EXPECT_EQ(m_viewerPages, 0) << "no viewer opened";
    EXPECT_EQ(mdlDB::GetLongFromSql(
                  *gdbMain, QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null")),
        1);
    g_oAppConf->Initialize();
}

// A settings file that can be read but not written, with the dialog run as the ledger list runs it:
// the choices kept for the next opening are told once as in force for this run only, naming the
// file, and the receipts are produced and numbered all the same.
TEST_F(ReceiptsDialogTest, ChoicesThatCannotBeStoredAreToldAndTheReceiptsProduced)
{
    const QString folder = m_dir.filePath("conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("Tamrel.ini");
    ASSERT_TRUE(QFile::copy(m_dir.filePath("Tamrel.ini"), file));
    // The configuration the dialog is given keeps its choices in this file.
    m_ini.Initialize(file, true, true);
    const QByteArray before = contentOf(file);
    // The settings file is replaced by a new file made beside it: a folder that takes no new file
    // refuses every write of it.
    testsupport::WriteProtection shut(folder);
    if (!shut.holds())
        GTEST_SKIP() << "this file system cannot refuse the superuser a write";

    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    QTimer::singleShot(0, &dialog, [&] {
        chooseMembers(dialog, { m_cohen });
        dialog.txtCustRepFooter->setText(QStringLiteral("For this run"));
        m_messages.clear();
        answerViewer();
        QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
        dialog.reject();
    });
    dialog.exec();

    QList<int> told;
    for (int i = 0; i < m_messages.size(); ++i)
        if (m_messages[i].startsWith(T(4202)))
            told << i;
    ASSERT_EQ(told.size(), 1) << m_messages.join("\n").toStdString();
    const QString& message = m_messages[told[0]];
    EXPECT_TRUE(message.startsWith(T(4202) + "\r\n")) << message.toStdString();
    EXPECT_TRUE(message.contains(file)) << "the cause names the settings file";
    screenshotMessage(message, m_buttons[told[0]], m_titles[told[0]], QStringLiteral("receipts-choices-not-stored"));
    EXPECT_TRUE(m_viewerTexts.contains(QStringLiteral("For this run"))) << "the choice is in force for this run";
    EXPECT_EQ(number(m_dues), QStringLiteral("000000042"));
    EXPECT_EQ(number(m_payment), QStringLiteral("000000044"));
    EXPECT_EQ(contentOf(file), before) << "nothing was stored";
}

TEST_F(ReceiptsDialogTest, ANumberTakenMeanwhileStopsTheNumberingWithAMessage)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    chooseMembers(dialog, { m_cohen });
    // Between the print and the confirmation another run numbered a row: the printed numbers are
    // no longer free, so none is stored.
    m_beforeConfirm = [this] {
        gdbMain->Execute(
            QStringLiteral("Update Accountancy set AutoReceiptID='000000042' where AccountancyID=?"), { m_other });
    };
    const testsupport::GlobalsGuard keepLog(g_sLogFile);
    g_sLogFile = m_dir.filePath(QStringLiteral("receipts.log"));
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    EXPECT_TRUE(m_messages.last().startsWith(T(4198) + QStringLiteral("\r\n")));
    EXPECT_FALSE(m_messages.last().contains(QStringLiteral("CloseReceipts"))) << "the step goes to the log only";
    for (int id : { m_dues, m_offering, m_payment })
        EXPECT_TRUE(field(id, "AutoReceiptID").isNull());
    // The failure is logged once, where it happened; no line names a step that did not run.
    QFile log(g_sLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(logged.count(QStringLiteral("frmProduceReceipts::CloseReceipts>: ")), 1) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("Crashed"))) << logged.toStdString();
}

// Why the numbering stopped is told in the UI language under its headline, naming the numbers or the
// row: another copy numbered a receipt meanwhile, or deleted a printed row. Nothing is numbered.
TEST_F(ReceiptsDialogTest, WhyTheNumberingStoppedIsToldInHebrew)
{
    const struct
    {
        const char* name;
        const char* meanwhile; // what another copy stores between the print and the confirmation
        bool otherRow; // the statement concerns the row of another member, else a printed row (the offering)
        QString reason;
    } cases[] = {
        { "a number taken meanwhile", "Update Accountancy set AutoReceiptID='000000042' where AccountancyID=?", true,
            mdlGUI::FillSubject(mdlGUI::FillSubject(T(4662), QStringLiteral("42"), 1), QStringLiteral("43"), 2) },
        { "a printed row deleted meanwhile", "Update Accountancy set IsDeleted=-1 where AccountancyID=?", false,
            mdlGUI::FillSubject(T(4664), QString::number(m_offering), 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.show();
        chooseMembers(dialog, { m_cohen });
        m_beforeConfirm
            = [&] { gdbMain->Execute(QString::fromLatin1(c.meanwhile), { c.otherRow ? m_other : m_offering }); };
        m_messages.clear();
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        ASSERT_FALSE(m_messages.isEmpty());
        EXPECT_EQ(m_messages.last().toStdString(), (T(4198) + QStringLiteral("\r\n") + c.reason).toStdString());
        for (int id : { m_dues, m_offering, m_payment })
            EXPECT_TRUE(field(id, "AutoReceiptID").isNull());
        if (c.otherRow)
            screenshotMessage(m_messages.last(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11),
                QStringLiteral("receipts-number-taken-meanwhile"));
        gdbMain->Execute(QStringLiteral("Update Accountancy set AutoReceiptID=Null, IsDeleted=0 where AccountancyID "
                                        "in (?, ?)"),
            { m_other, m_offering });
    }
}

// The count of a run is known before it prints: receipts whose numbers would pass nine digits are
// refused at Print and at Preview, with the numbering's own reason under the run's headline, before
// a receipt is laid out, printed or written and before a choice is stored; nothing is numbered.
// Three receipts that end at 999999999 are printed and numbered. The dialog runs as the ledger list
// runs it.
TEST_F(ReceiptsDialogTest, ReceiptsWhoseNumbersWouldPassNineDigitsAreRefusedBeforeAnythingIsPrinted)
{
    const struct
    {
        const char* name;
        const char* lastNumber; // the cancelled receipt's, the largest stored
        bool preview; // else Print at once
        bool refused;
    } cases[] = {
        { "print, 999999999 to 1000000001", "999999998", false, true },
        { "preview, 999999999 to 1000000001", "999999998", true, true },
        { "print, 999999997 to 999999999", "999999996", false, false },
    };
    const QString ini = m_dir.filePath("Tamrel.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdbMain->Execute(QStringLiteral("Update Accountancy set AutoReceiptID=? where AccountancyID=?"),
            { QString::fromLatin1(c.lastNumber), m_cancelled });
        m_messages.clear();
        m_prints = 0;
        m_printed.reset();
        m_viewerPages = 0;
        const QByteArray settingsBefore = contentOf(ini);
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        QTimer::singleShot(0, &dialog, [&] {
            chooseMembers(dialog, { m_cohen });
            dialog.txtCustRepFooter->setText(QStringLiteral("Stored with the choices"));
            if (c.preview)
                answerViewer();
            QTest::mouseClick(c.preview ? dialog.cmdPreview : dialog.cmdSubmit, Qt::LeftButton);
            dialog.reject();
        });
        dialog.exec();
        if (c.refused) {
            ASSERT_FALSE(m_messages.isEmpty());
            EXPECT_EQ(m_messages.last().toStdString(), (T(4196) + QStringLiteral("\r\n") + T(4663)).toStdString());
            EXPECT_FALSE(m_messages.contains(T(2189))) << "no print to confirm";
            EXPECT_EQ(m_prints, 0);
            EXPECT_FALSE(m_printed) << "nothing was laid out for the printer";
            EXPECT_EQ(m_viewerPages, 0) << "no viewer shows the receipts";
            EXPECT_FALSE(QFile::exists(m_dir.filePath("direct.pdf")));
            EXPECT_EQ(contentOf(ini), settingsBefore) << "no choice was stored";
            for (int id : { m_dues, m_offering, m_payment })
                EXPECT_TRUE(field(id, "AutoReceiptID").isNull());
            if (!c.preview)
                screenshotMessage(m_messages.last(), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11),
                    QStringLiteral("receipts-beyond-nine-digits"));
        } else {
            EXPECT_EQ(m_prints, 1);
            EXPECT_EQ(number(m_dues), QStringLiteral("999999997"));
            EXPECT_EQ(number(m_payment), QStringLiteral("999999999"));
        }
    }
}

TEST_F(ReceiptsDialogTest, AReprintKeepsTheNumbersAndMarksCancelledReceipts)
{
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set AutoReceiptID='000000009' where AccountancyID=?"), { m_dues });
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set AutoReceiptID='000000010' where AccountancyID=?"), { m_other });
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.m_eReceiptReportType = ReportType::ReprintReceipts;
    dialog.show();
    EXPECT_EQ(dialog.lblCaption->text(), T(3056));
    EXPECT_TRUE(dialog.optSelAll->isChecked());
    EXPECT_FALSE(dialog.lslEventPerPersonal->isEnabled());
    dialog.chkGrayScale->setChecked(true);
    answerViewer();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    for (const char* shown : { "000000009", "000000010", "000000041" })
        EXPECT_TRUE(m_viewerTexts.contains(QString::fromLatin1(shown))) << shown;
    EXPECT_EQ(m_viewerTexts.count(T(3102)), 2); // the cancelled receipt and its copy
    EXPECT_FALSE(m_messages.contains(T(2189)));
    EXPECT_FALSE(m_messages.contains(T(2186)));
    EXPECT_EQ(number(m_dues), QStringLiteral("000000009"));
    EXPECT_EQ(number(m_cancelled), QStringLiteral("000000041"));
    EXPECT_TRUE(field(m_payment, "AutoReceiptID").isNull());

    // A number range replaces the choice of rows; 10 to 9 is refused.
    dialog.checkRecNumbers->setChecked(true);
    dialog.txtFrom->setText(QStringLiteral("10"));
    dialog.txtTo->setText(QStringLiteral("9"));
    m_messages.clear();
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList { T(3062) });
    dialog.txtFrom->setText(QStringLiteral("9"));
    dialog.txtTo->setText(QStringLiteral("10"));
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    EXPECT_TRUE(m_printedTexts.contains(QStringLiteral("000000009")));
    EXPECT_TRUE(m_printedTexts.contains(QStringLiteral("000000010")));
    EXPECT_FALSE(m_printedTexts.contains(QStringLiteral("000000041")));
}

// The preview of a run that numbers its receipts prints from the viewer's menu only, after the
// question whether to print and number them, and the viewer closes once printed; a reprint's preview
// prints as any report does: the control's button too, no question, and the viewer stays open.
TEST_F(ReceiptsDialogTest, TheViewerOfAProducedRunAsksAndClosesAReprintsPrintsAsAnyReport)
{
    gdbMain->Execute(
        QStringLiteral("Update Accountancy set AutoReceiptID='000000009' where AccountancyID=?"), { m_dues });
    for (const ReportType type : { ReportType::ProduceReceipts, ReportType::ReprintReceipts }) {
        const bool produce = type == ReportType::ProduceReceipts;
        SCOPED_TRACE(produce ? "produce" : "reprint");
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.m_eReceiptReportType = type;
        dialog.show();
        if (produce)
            chooseMembers(dialog, { m_cohen });
        m_messages.clear();
        m_prints = 0;
        m_viewerPages = 0;
        answerViewer();
        QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
        ASSERT_GT(m_viewerPages, 0);
        EXPECT_EQ(m_viewerPrintButton, !produce);
        EXPECT_EQ(m_messages.contains(T(2186)), produce);
        EXPECT_EQ(m_prints, 1) << "printed once";
        EXPECT_EQ(m_viewerOpenAfterPrint, !produce);
    }
}

// "Choose all" chooses every member the list shows, of one minyan or of all, and un-choosing it
// leaves none: the run takes the receipts of exactly the chosen members, in the list's order.
TEST_F(ReceiptsDialogTest, ChoosingAllChoosesEveryListedMemberAndUnchoosingItNone)
{
    const int mizrahi = addMember(QStringLiteral("מזרחי"), QStringLiteral("יוסף"));
    const int mizrahiPayment = addMoney(mizrahi, TransactionType::MemPayment, 54, day(2024, 2, 6));
    gdbMain->Execute(QStringLiteral("Update Members set MinyanIndex=1 where MemberID In (?,?)"), { m_levi, mizrahi });
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QListWidget* list = dialog.lslEventPerPersonal;
    const auto listed = [list] {
        QList<qint64> ids;
        for (int i = 0; i < list->count(); ++i)
            ids << list->item(i)->data(Qt::UserRole).toLongLong();
        return ids;
    };
    const auto chosen = [list] {
        QList<qint64> ids;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                ids << list->item(i)->data(Qt::UserRole).toLongLong();
        return ids;
    };

    // The second minyan: Levi and Mizrahi.
    dialog.cboMinian->setCurrentIndex(dialog.cboMinian->findData(1));
    ASSERT_EQ(listed(), QList<qint64>({ m_levi, mizrahi }));
    list->item(1)->setSelected(true); // a choice of the user's before
    QTest::mouseClick(dialog.optSelAll, Qt::LeftButton);
    ASSERT_TRUE(dialog.optSelAll->isChecked());
    EXPECT_EQ(chosen(), listed());
    EXPECT_FALSE(list->isEnabled());
    ledger::ReceiptsChoice c = dialog.choice();
    EXPECT_FALSE(c.run.allMembers);
    EXPECT_EQ(c.run.memberIds, listed());
    EXPECT_EQ(receiptRowIds(*gdbMain, c.run), std::vector<qint64>({ m_other, mizrahiPayment }));

    QTest::mouseClick(dialog.optSelAll, Qt::LeftButton);
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(dialog.choice().run.memberIds.isEmpty());
    m_messages.clear();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList { T(1950) }) << "no member is chosen";

    // Every minyan: every member.
    dialog.cboMinian->setCurrentIndex(0);
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(dialog.optSelAll, Qt::LeftButton);
    EXPECT_EQ(chosen(), listed());
    c = dialog.choice();
    EXPECT_TRUE(c.run.allMembers);
    EXPECT_EQ(c.run.memberIds, listed());
    EXPECT_EQ(receiptRowIds(*gdbMain, c.run),
        std::vector<qint64>({ m_dues, m_offering, m_payment, m_other, mizrahiPayment }));
}

TEST_F(ReceiptsDialogTest, RefusedChoicesAndTheSizes)
{
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList { T(1950) });
    chooseMembers(dialog, { m_cohen });
    dialog.chkBookNumberRange->setChecked(true);
    dialog.txtFromBookNumber->setValue(15);
    dialog.txtToBookNumber->setValue(12);
    m_messages.clear();
    QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList { T(3269) });

    // Half pages belong to the large size only.
    dialog.OptionLarge->setChecked(true);
    EXPECT_TRUE(dialog.CheckHalfPage->isEnabled());
    dialog.CheckHalfPage->setChecked(true);
    EXPECT_TRUE(dialog.choice().halfPage);
    dialog.OptionMedium->setChecked(true);
    EXPECT_FALSE(dialog.CheckHalfPage->isEnabled());
    EXPECT_FALSE(dialog.choice().halfPage);
    EXPECT_EQ(ledger::receiptPaperSize(dialog.choice()), 9);
    dialog.OptionSmall->setChecked(true);
    EXPECT_EQ(ledger::receiptPaperSize(dialog.choice()), 1);
}

// The size the dialog opens with is the stored one as its range judges it (1 large, 2 medium, 3 small),
// as start-up judged and told it: a whole number written otherwise is that size, and a value outside
// the range (told at start), or one longer than the settings file reads back whole, opens the default,
// the small size. The half page is read the same way.
TEST_F(ReceiptsDialogTest, TheStoredSizeOpensAsItsRangeJudgesIt)
{
    enum Size { Small, Medium, Large };
    const struct Case
    {
        const char* stored;
        const char* halfPage;
        Size size;
        bool half;
    } cases[] = { { "1", "1", Large, true }, { "1.0", "1.0", Large, true }, { " 1", "0", Large, false },
        { "01", " 1", Large, true }, { "2.0", "1", Medium, false }, { " 2 ", "1", Medium, false },
        { "3", "1", Small, false }, { "7", "1", Small, false }, { "x", "1", Small, false }, { "", "1", Small, false },
        { "1<long>", "1", Small, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // "<long>": blanks and a letter, longer than the settings file reads back whole.
        QString stored = QString::fromLatin1(c.stored);
        stored.replace(QStringLiteral("<long>"), QString(IniFileWrapper::kLongestValue + 100, u' ') + u'x');
        ASSERT_TRUE(m_ini.bSetValue("ReportCustomization", "SelReceiptsType", stored));
        ASSERT_TRUE(m_ini.bSetValue("ReportCustomization", "SelHalfPage", QString::fromLatin1(c.halfPage)));
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        Size shown = Small;
        bool half = false;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.OptionLarge->isChecked() ? Large : dialog.OptionMedium->isChecked() ? Medium : Small;
            half = dialog.choice().halfPage;
            dialog.reject();
        });
        dialog.exec();
        EXPECT_EQ(shown, c.size);
        EXPECT_EQ(half, c.half);
    }
}

// The three sizes, a half page and a gray reprint, written as PDF files to TAMREL_SCREENSHOTS.
TEST_F(ReceiptsDialogTest, ReceiptsRenderInEverySize)
{
    const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
    m_confirm = false;
    struct Case
    {
        const char* name;
        ReportType type;
        QRadioButton* frmProduceReceipts::*size;
        bool half;
    };
    for (const Case& c :
        { Case { "receipt-small", ReportType::ProduceReceipts, &frmProduceReceipts::OptionSmall, false },
            Case { "receipt-medium", ReportType::ProduceReceipts, &frmProduceReceipts::OptionMedium, false },
            Case { "receipt-large", ReportType::ProduceReceipts, &frmProduceReceipts::OptionLarge, false },
            Case { "receipt-large-half", ReportType::ProduceReceipts, &frmProduceReceipts::OptionLarge, true },
            Case { "receipt-reprint-gray", ReportType::ReprintReceipts, &frmProduceReceipts::OptionLarge, false } }) {
        SCOPED_TRACE(c.name);
        m_printed.reset();
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.m_eReceiptReportType = c.type;
        dialog.show();
        if (c.type == ReportType::ProduceReceipts)
            chooseMembers(dialog, { m_cohen });
        (dialog.*c.size)->setChecked(true);
        dialog.CheckHalfPage->setChecked(c.half);
        dialog.chkGrayScale->setChecked(c.type == ReportType::ReprintReceipts);
        dialog.txtCustRepFooter->setText(QStringLiteral("קבלה על תרומה"));
        dialog.txtCustRepFooter1->setText(QStringLiteral("העתק"));
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        ASSERT_TRUE(m_printed);
        EXPECT_EQ(m_printed->recordCount, c.type == ReportType::ReprintReceipts ? 1 : 3);
        EXPECT_EQ(m_printed->pages.size(), c.type == ReportType::ReprintReceipts ? 1u : 3u);
        if (!folder.isEmpty()) {
            QString error;
            QDir().mkpath(folder);
            EXPECT_TRUE(rpt::writePdf(*m_printed, folder + u'/' + QString::fromLatin1(c.name) + ".pdf", &error));
        }
    }
}

// Printing shows its pages in the program's progress dialog, at once and through the viewer; its
// Cancel stops the print, and nothing is numbered, written or told as a failure.
TEST_F(ReceiptsDialogTest, APrintCountsItsPagesInTheProgressDialogWhoseCancelNumbersNothing)
{
    frmProduceReceipts::setDirectPrinter(rpt::printLaidOutReport);
    frmProduceReceipts::setPrinterSource([this] { return pdfPrinter(m_dir.filePath("direct.pdf")); });
    const int peretz = addMember(QStringLiteral("פרץ"), QStringLiteral("יוסף"));
    addMoney(peretz, TransactionType::MemPayment, 180, day(2024, 4, 1));
    addMoney(peretz, TransactionType::MemDonation, 52, day(2024, 4, 2));
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    struct Case
    {
        const char* name;
        bool viaViewer;
        bool cancel;
        int member;
        int pages; // a receipt to a page
    } cases[] = {
        { "at once, cancelled", false, true, m_cohen, 3 },
        { "through the viewer, cancelled", true, true, m_cohen, 3 },
        { "through the viewer, to the end", true, false, m_cohen, 3 },
        { "at once, to the end", false, false, peretz, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString printedNumber
            = QStringLiteral("Select Count(*) from Accountancy where AutoReceiptID Is Not Null");
        const int numberedBefore = mdlDB::GetLongFromSql(*gdbMain, printedNumber);
        const int printsBefore = m_prints;
        QFile::remove(m_dir.filePath("direct.pdf"));
        m_confirm = true;
        m_messages.clear();
        chooseMembers(dialog, { c.member });
        // The counts that the progress dialog shows while the run goes on (the fill's steps, then the
        // pages); Cancel is pressed once it counts the pages.
        QSet<int> counted;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<frmProgressDlg*>(w); progress && progress->isVisible()) {
                    if (progress->ProgressBar1()->maximum() == c.pages && !counted.contains(c.pages))
                        screenshot(*progress, QStringLiteral("print-progress-") + QString::number(&c - cases));
                    counted << progress->ProgressBar1()->maximum();
                    if (c.cancel && progress->ProgressBar1()->maximum() == c.pages)
                        QTest::mouseClick(progress->cmdCancel(), Qt::LeftButton);
                }
        });
        watch.start(0);
        if (c.viaViewer) {
            answerViewer();
            QTest::mouseClick(dialog.cmdPreview, Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        }
        watch.stop();
        EXPECT_TRUE(counted.contains(c.pages));
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the progress dialog stays open";
        const int numbered = mdlDB::GetLongFromSql(*gdbMain, printedNumber) - numberedBefore;
        if (c.cancel) {
            EXPECT_EQ(m_messages, QStringList { T(2186) });
            EXPECT_EQ(numbered, 0);
            EXPECT_FALSE(QFile::exists(m_dir.filePath(
                c.viaViewer ? QStringLiteral("viewer%1.pdf").arg(m_prints) : QStringLiteral("direct.pdf"))));
        } else {
            EXPECT_EQ(m_messages, (QStringList { T(2186), T(2189) }));
            EXPECT_EQ(numbered, c.pages);
            EXPECT_TRUE(QFile::exists(m_dir.filePath(
                c.viaViewer ? QStringLiteral("viewer%1.pdf").arg(m_prints) : QStringLiteral("direct.pdf"))));
        }
        EXPECT_EQ(m_prints - printsBefore, c.viaViewer ? 1 : 0);
    }
}

// A long run counts its receipts in the progress dialog while it lays them out, before the print
// counts its pages, instead of a bar that runs to and fro without a count; Cancel there stops the run
// before anything is printed or numbered.
TEST_F(ReceiptsDialogTest, ALongRunCountsItsReceiptsWhileItPreparesThemAndItsCancelStopsItBeforeThePrint)
{
    const int peretz = addMember(QStringLiteral("פרץ"), QStringLiteral("יוסף"));
    constexpr int kReceipts = 450; // more than one step of the layout
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < kReceipts; ++i)
            addMoney(peretz, TransactionType::MemPayment, 10 + i, day(2024, 4, 1));
        txn.commit();
    }
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    chooseMembers(dialog, { peretz });
    m_printed.reset();
    m_messages.clear();
    bool withoutCount = false;
    QList<int> counted; // the receipts counted as laid out, while the bar holds them all
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<frmProgressDlg*>(w); progress && progress->isVisible()) {
                const QProgressBar* bar = progress->ProgressBar1();
                if (bar->maximum() == 0)
                    withoutCount = true;
                if (bar->maximum() >= kReceipts && bar->value() > 0) {
                    if (counted.isEmpty())
                        screenshot(*progress, QStringLiteral("receipts-preparation-counts"));
                    counted << bar->value();
                    QTest::mouseClick(progress->cmdCancel(), Qt::LeftButton);
                }
            }
    });
    watch.start(0);
    QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
    watch.stop();
    EXPECT_FALSE(withoutCount) << "a bar without a count was shown";
    ASSERT_FALSE(counted.isEmpty()) << "the receipts were not counted while they were laid out";
    EXPECT_LT(counted.first(), kReceipts);
    EXPECT_EQ(m_printed, nullptr) << "Cancel stopped the run before the print";
    EXPECT_EQ(m_messages, QStringList { T(2186) });
    EXPECT_EQ(mdlDB::GetLongFromSql(*gdbMain,
                  QStringLiteral("Select Count(*) from Accountancy where MemberID=? and AutoReceiptID Is Not Null"),
                  { peretz }),
        0);
}

// The choice of a run's rows and the numbering after a confirmed print each show the wait dialog,
// painted, without Cancel, counting the receipts chosen or numbered, and let the window events run
// while they work: a timer fires during each. The rows get the same numbers, in print order, as
// they always did; a row that can no longer be numbered stops the numbering at its row, and no row
// keeps a number.
TEST_F(ReceiptsDialogTest, TheChoiceAndTheNumberingCountTheirReceiptsWhileTheWindowEventsRun)
{
    const int peretz = addMember(QStringLiteral("פרץ"), QStringLiteral("יוסף"));
    constexpr int kReceipts = 300;
    std::vector<int> rows;
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < kReceipts; ++i)
            rows.push_back(addMoney(peretz, TransactionType::MemPayment, 10 + i, day(2024, 4, 1)));
        txn.commit();
    }
    // "... %%%1 ...": the words around the count of receipts chosen so far.
    const QStringList chosenWords = T(4711).split(QStringLiteral("%%%1"));
    ASSERT_EQ(chosenWords.size(), 2);
    ASSERT_FALSE(chosenWords[0].isEmpty()) << "the text is in the library";
    const auto chosenSoFar = [&](const QString& text) {
        return text.startsWith(chosenWords[0]) && text.endsWith(chosenWords[1])
            && text.size() > chosenWords[0].size() + chosenWords[1].size();
    };
    const QString firstNumbered
        = mdlGUI::FillTemplate(mdlGUI::FillTemplate(T(4710), QStringLiteral("1"), 1), QString::number(kReceipts), 2);
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    for (const bool lastRowDeleted : { true, false }) {
        SCOPED_TRACE(lastRowDeleted ? "the last row deleted meanwhile" : "every row numbered");
        chooseMembers(dialog, { peretz });
        m_messages.clear();
        // What the wait dialog shows each time a timer fires while it is up.
        int chosenSeen = 0, numberedSeen = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<frmProgressDlg*>(QApplication::activeModalWidget());
            if (!wait || wait->cmdCancel()->isVisible())
                return; // none, or a wait dialog of the print
            const QString text = wait->lblWaitMessage()->text();
            if (chosenSoFar(text) && chosenSeen++ == 0 && !lastRowDeleted)
                screenshot(*wait, QStringLiteral("receipts-rows-chosen-wait"));
            if (text == firstNumbered && numberedSeen++ == 0 && !lastRowDeleted)
                screenshot(*wait, QStringLiteral("receipts-numbering-wait"));
        });
        m_beforeConfirm = [&] {
            if (lastRowDeleted)
                gdbMain->Execute(
                    QStringLiteral("Update Accountancy set IsDeleted=-1 where AccountancyID=?"), { rows.back() });
        };
        watch.start(0);
        QTest::mouseClick(dialog.cmdSubmit, Qt::LeftButton);
        watch.stop();
        // Once as the dialog shows, then at least once while the rows are read.
        EXPECT_GE(chosenSeen, 2) << "no timer fired while the rows were chosen";
        EXPECT_GE(numberedSeen, 1) << "no timer fired while the receipts were numbered";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the wait dialog stays open";
        for (int i = 0; i < kReceipts; ++i)
            ASSERT_EQ(number(rows[size_t(i)]),
                lastRowDeleted ? QString() : QStringLiteral("%1").arg(42 + i, 9, 10, QLatin1Char('0')))
                << "row " << i;
        if (lastRowDeleted) {
            EXPECT_EQ(m_messages.last(),
                T(4198) + QStringLiteral("\r\n") + mdlGUI::FillSubject(T(4664), QString::number(rows.back()), 1));
            gdbMain->Execute(
                QStringLiteral("Update Accountancy set IsDeleted=0 where AccountancyID=?"), { rows.back() });
        }
        m_beforeConfirm = {};
        dialog.LoadData(false, true);
    }
}

namespace {

// Counts the items whose size the list's view asks for.
class SizeCounting : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int asked = 0;
};

} // namespace

// The members list of the dialog (tens of thousands of members in a large synagogue) lays out as it
// opens without measuring each member: every name is one line of one font.
TEST_F(ReceiptsDialogTest, TheMembersListLaysOutWithoutMeasuringEachMember)
{
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 300; ++i)
            addMember(QStringLiteral("משפחה %1").arg(i), QStringLiteral("שם"));
        txn.commit();
    }
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    auto* sizes = new SizeCounting(dialog.lslEventPerPersonal);
    dialog.lslEventPerPersonal->setItemDelegate(sizes);
    dialog.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    ASSERT_EQ(dialog.lslEventPerPersonal->count(), 302);
    EXPECT_TRUE(dialog.lslEventPerPersonal->visualItemRect(dialog.lslEventPerPersonal->item(0)).isValid());
    EXPECT_LE(sizes->asked, 10) << "the list measured its members one by one";
    screenshot(dialog, QStringLiteral("receipts-members-list"));
}

// The others tab of a large synagogue (a hundred thousand rows) is read in windows under the wait
// dialog, which counts the rows read while the window events run; every row shows, in the order
// the database gives them, or in the grid's stored sort order.
TEST_F(ReceiptsDialogTest, TheOthersOfManyRowsAreReadUnderTheWaitDialogInTheirOrder)
{
    constexpr int kOthers = 12000;
    std::vector<int> others { m_income };
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < kOthers; ++i)
            others.push_back(addMoney(QVariant(), TransactionType::Income, 1 + (i * 7919) % 5000, day(2024, 3, 2)));
        txn.commit();
    }
    const QStringList readWords = T(4660).split(QStringLiteral("%%%1"));
    ASSERT_EQ(readWords.size(), 2);
    ASSERT_FALSE(readWords[0].isEmpty()) << "the text is in the library";
    for (const bool sortedByAmount : { false, true }) {
        SCOPED_TRACE(sortedByAmount ? "sorted by amount, as stored" : "in the order read");
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.show();
        int countsSeen = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<frmProgressDlg*>(QApplication::activeModalWidget());
            if (wait && wait->lblWaitMessage()->text().startsWith(readWords[0]) && countsSeen++ == 0 && !sortedByAmount)
                screenshot(*wait, QStringLiteral("receipts-others-rows-read-wait"));
        });
        watch.start(0);
        dialog.RecTrgTabs->setCurrentIndex(1);
        watch.stop();
        EXPECT_GE(countsSeen, 1) << "no timer fired while the rows were read";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the wait dialog stays open";
        GridControl& grid = *dialog.wndReportControl;
        ASSERT_EQ(grid.rowCount(), kOthers + 1);
        if (sortedByAmount) {
            for (int row = 1; row < grid.rowCount(); ++row)
                ASSERT_LE(grid.rowValue(row - 1, 2).toDouble(), grid.rowValue(row, 2).toDouble()) << "row " << row;
        } else {
            for (int row = 0; row < grid.rowCount(); ++row)
                ASSERT_EQ(grid.rowValue(row, 0).toInt(), others[size_t(row)]) << "row " << row;
            // The order stored for the next opening: by amount.
            grid.clearSortOrder();
            grid.addSortColumn(grid.findColumn(2));
        }
        dialog.reject();
    }
}

// Every row of the others grid chosen (by its "choose all" or row by row) makes a run of every row
// the grid lists, chosen as a whole; with a row left out, the run is of the rows chosen.
TEST_F(ReceiptsDialogTest, EveryOtherRowChosenIsChosenAsAWholeAndOneLeftOutIsLeftOut)
{
    std::vector<qint64> others { m_income };
    for (int i = 0; i < 2; ++i)
        others.push_back(addMoney(QVariant(), TransactionType::Income, 10 + i, day(2024, 3, 2)));
    addMoney(QVariant(), TransactionType::Outcome, 5, day(2024, 3, 3)); // not listed: no receipt
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    dialog.RecTrgTabs->setCurrentIndex(1);
    GridControl& grid = *dialog.wndReportControl;
    ASSERT_EQ(grid.rowCount(), 3);
    for (const bool byCheckBox : { true, false }) {
        SCOPED_TRACE(byCheckBox ? "choose all" : "row by row");
        if (byCheckBox) {
            QTest::keyClick(dialog.selectAllGrid, Qt::Key_Space);
        } else {
            grid.view()->clearSelection();
            for (int row = 0; row < grid.rowCount(); ++row)
                grid.selectRow(row, true);
        }
        EXPECT_TRUE(dialog.ValidateReceiptsRequest());
        const ReceiptRun all = dialog.choice().run;
        EXPECT_TRUE(all.allOthers);
        EXPECT_TRUE(all.rowIds.isEmpty());
        EXPECT_EQ(receiptRowIds(*gdbMain, all), others);
        // The last row clicked out of the choice.
        const QModelIndex last = grid.view()->model()->index(2, 0);
        grid.view()->selectionModel()->select(last, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        const ReceiptRun some = dialog.choice().run;
        EXPECT_FALSE(some.allOthers);
        EXPECT_EQ(some.rowIds.size(), 2);
        EXPECT_EQ(receiptRowIds(*gdbMain, some).size(), 2u);
        if (byCheckBox)
            QTest::keyClick(dialog.selectAllGrid, Qt::Key_Space); // unchecked: none chosen
        EXPECT_EQ(byCheckBox ? 0 : 2, grid.selectedRows().size());
    }
}

// A read of the others that fails half-way is told once and leaves no row shown: some rows shown, all
// of them chosen, would make a run of every row. The read fails at the first turn of the window
// events under its wait dialog. Between two windows the table is renamed away, a while after the read
// began: that statement is none of the read's steps, and the read's wait dialog is neither made nor
// brought up to date inside it (it ran the window events inside the rename, and a second wait dialog
// made where the first was still being made stayed behind in the dialog). Inside a window's read (the
// engine's progress handler, where a statement on the connection is refused) the read is interrupted.
TEST_F(ReceiptsDialogTest, OthersReadHalfWayAreToldAndNoneShown)
{
    {
        db::WriteTransaction txn(*gdbMain);
        for (int i = 0; i < 12000; ++i)
            addMoney(QVariant(), TransactionType::Income, 10, day(2024, 3, 2));
        txn.commit();
    }
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    dialog.show();
    bool failed = false;
    bool renamed = false;
    bool renaming = false;
    bool eventsInsideRename = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (failed || !qobject_cast<frmProgressDlg*>(QApplication::activeModalWidget()))
            return;
        failed = true;
        if (gdbMain->insideProgressHandler()) {
            sqlite3_interrupt(gdbMain->handle());
            return;
        }
        QThread::msleep(50); // past the time after which the read's wait dialog is due again
        renaming = true;
        gdbMain->Execute(QStringLiteral("ALTER TABLE Accountancy RENAME TO AccountancyAway"));
        renaming = false;
        renamed = true;
    });
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { eventsInsideRename = eventsInsideRename || renaming; });
    watch.start(0);
    probe.start(0);
    m_messages.clear();
    dialog.RecTrgTabs->setCurrentIndex(1);
    watch.stop();
    probe.stop();
    ASSERT_TRUE(failed) << "the wait dialog showed during the read";
    if (renamed)
        gdbMain->Execute(QStringLiteral("ALTER TABLE AccountancyAway RENAME TO Accountancy"));
    EXPECT_FALSE(eventsInsideRename) << "the window events ran inside a statement that was no step of the read";
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith(T(4191))) << m_messages.first().toStdString();
    EXPECT_EQ(dialog.wndReportControl->rowCount(), 0);
    EXPECT_EQ(dialog.wndReportControl->recordCount(), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the wait dialog stays open";
}
