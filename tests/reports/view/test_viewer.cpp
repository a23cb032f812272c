#include "../designs/designfixture.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/writeprotection.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/module.h"
#include "platform/win/msgboxdialog.h"
#include "platform/win/ownfiles.h"
#include "reports/view/frmreportview.h"
#include "reports/view/frmrepsearch.h"
#include "tests/ui/screenshot.h"
#include "ui/frmprogressdlg.h"
#include "ui/frmsplash.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <unistd.h>

using namespace rpt;

namespace {

QApplication& app() { return *testsupport::ensureApp(); }

// A report of rows "row 1" .. "row n", five to a page.
class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        m_boxes.unscripted = mdlGUI::vbOK;
        m_oldPrint = setPrintDialogHandler([this](QPrinter& p, QWidget*) {
            ++printDialogs;
            if (!acceptPrint)
                return false;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(db.path() + ".pdf");
            return true;
        });
    }
    void TearDown() override { setPrintDialogHandler(m_oldPrint); }

    std::unique_ptr<ReportDesign> design(int rows)
    {
        db.exec("CREATE TABLE IF NOT EXISTS N (V INTEGER)");
        for (int i = 1; i <= rows; ++i)
            db.insert("N", { "V" }, { i });
        auto d = std::make_unique<ReportDesign>("numbers");
        d->addTable("N").setLocation(db.database());
        auto& o = d->addArea(AreaKind::Details, "D").addSection("detailsSection", 3000).add(ObjectKind::Field, "n");
        o.text = "\"row \" & CStr({N.V})";
        o.Width = 3000;
        o.Height = 300;
        return d;
    }

    // A report of rows "row 1" .. "row n" written at once, for a report long enough to be laid out in
    // the background.
    std::unique_ptr<ReportDesign> longDesign(int rows)
    {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS N; CREATE TABLE N (V INTEGER); INSERT INTO N (V) WITH RECURSIVE "
                               "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c")
                    .arg(rows));
        return design(0);
    }

    ReportFixtureDb db;
    testsupport::ScriptedMsgBox m_boxes;
    QStringList& boxes = m_boxes.prompts;
    QStringList& boxTitles = m_boxes.titles;
    QList<int>& boxStyles = m_boxes.styles;
    int& answer = m_boxes.unscripted; // the answer to every box
    bool acceptPrint = true;
    int printDialogs = 0;
    PrintDialogHandler m_oldPrint; // the viewer's own print dialog
    IniFileWrapper m_ini;
    clsAppConf m_conf { m_ini, nullptr }; // keeps the printer chosen for the run
};

} // namespace

TEST_F(ViewerTest, ZoomStepsBetweenItsLimits)
{
    auto d = design(3);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    EXPECT_EQ(view.zoom(), 95);
    for (int expected = 120; expected <= 420; expected += 25) {
        ASSERT_TRUE(view.command(1031)->isEnabled());
        view.runCommand(1031);
        EXPECT_EQ(view.zoom(), expected);
    }
    EXPECT_FALSE(view.command(1031)->isEnabled());
    view.runCommand(1033);
    EXPECT_EQ(view.zoom(), 95);
    EXPECT_TRUE(view.command(1031)->isEnabled());
    for (int expected : { 70, 45, 20 }) {
        view.runCommand(1032);
        EXPECT_EQ(view.zoom(), expected);
    }
    EXPECT_FALSE(view.command(1032)->isEnabled());
    EXPECT_TRUE(view.command(1031)->isEnabled());
    // A level chosen with the control's own zoom tools.
    emit view.CRViewer1->zoomChanged(400);
    EXPECT_FALSE(view.command(1031)->isEnabled());
    emit view.CRViewer1->zoomChanged(25);
    EXPECT_TRUE(view.command(1031)->isEnabled());
    EXPECT_FALSE(view.command(1032)->isEnabled());
}

TEST_F(ViewerTest, PagesThroughTheReport)
{
    auto d = design(12);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    EXPECT_EQ(view.CRViewer1->pageCount(), 3);
    view.runCommand(1027);
    EXPECT_EQ(view.CRViewer1->currentPage(), 2);
    view.runCommand(1029);
    EXPECT_EQ(view.CRViewer1->currentPage(), 3);
    view.runCommand(1028);
    EXPECT_EQ(view.CRViewer1->currentPage(), 2);
    view.runCommand(1026);
    EXPECT_EQ(view.CRViewer1->currentPage(), 1);
}

TEST_F(ViewerTest, ReceiptsArePrintedOnlyAfterYesAndAnAcceptedPrintDialog)
{
    struct Case
    {
        int answer;
        bool acceptDialog;
        bool printed;
        int dialogs;
    } cases[] = {
        { mdlGUI::vbNo, true, false, 0 },
        { mdlGUI::vbYes, false, false, 1 },
        { mdlGUI::vbYes, true, true, 1 },
    };
    for (const Case& c : cases) {
        auto d = design(2);
        frmReportView view(
            m_conf, nullptr, { .controlPrintButton = false, .printQuestion = 2186, .closeAfterPrint = true });
        view.SetReport(d.get());
        ASSERT_TRUE(view.Load());
        EXPECT_FALSE(view.CRViewer1->printButtonEnabled()) << "no print button of the control for receipts";
        view.show();
        boxes.clear();
        boxStyles.clear();
        answer = c.answer;
        acceptPrint = c.acceptDialog;
        printDialogs = 0;
        view.runCommand(1023);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxStyles[0] & 0xFFFF, mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
        EXPECT_EQ(view.m_bIsPrinted, c.printed);
        EXPECT_EQ(printDialogs, c.dialogs);
        // Answered No the window stays; otherwise it closes and the caller reads the flag.
        EXPECT_EQ(view.isVisible(), c.answer == mdlGUI::vbNo);
    }
}

TEST_F(ViewerTest, OtherReportsPrintWithoutAQuestionAndStayOpen)
{
    auto d = design(2);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    view.show();
    view.runCommand(1023);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(view.m_bIsPrinted);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.CRViewer1->printButtonEnabled());
}

// A print that cannot be written is told in the user's language with the file and its cause, and
// does not count as printed: a file whose folder is missing, a file that cannot be written whole (a
// name that links to a device that is full, as a full disk), a folder that lets no new file be made
// in it, named on lines of its own as the cause (a file standing there that could itself be written
// is told so: it is replaced only by a whole new file), and a file that may not be written.
TEST_F(ViewerTest, APrintToAFileThatCannotBeWrittenIsToldWithItsCauseAndDoesNotCountAsPrinted)
{
    ASSERT_EQ(g_hLangDll, nullptr);
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    struct Unload
    {
        ~Unload()
        {
            platform::win::FreeLibrary(g_hLangDll);
            g_hLangDll = nullptr;
        }
    } unload;
    const auto T = [](int id) { return mdlParashot::GetResString(id); };
    const auto line = [](const QString& path) { return u'\n' + mdlGUI::IsolatedPath(path); };
    const QString shut = db.path() + "-shut";
    ASSERT_TRUE(QDir().mkpath(shut));
    const QString shutFolder = QFileInfo(shut).canonicalFilePath();
    const struct
    {
        const char* what;
        QString pdf;
        bool linkToAFullDevice;
        QString protect; // the folder or file made to refuse writes
        bool standing; // a file stands under the name
        QString told;
        const char* shot; // the name of its picture; null none
    } cases[] = {
        { "a missing folder", db.path() + "-missing-folder/report.pdf", false, QString(), false,
            T(3976) + line(db.path() + "-missing-folder/report.pdf"), nullptr },
        { "a full disk", db.path() + "-full.pdf", true, QString(), false, T(3984) + line(db.path() + "-full.pdf"),
            nullptr },
        { "a new file in a folder that takes no new file", shut + "/new.pdf", false, shut, false,
            T(4160) + line(shut + "/new.pdf") + u'\n' + T(4161) + line(shutFolder), "print-folder-takes-no-new-file" },
        { "a writable file in a folder that takes no new file", shut + "/standing.pdf", false, shut, true,
            T(4162) + line(shut + "/standing.pdf") + u'\n' + T(4161) + line(shutFolder),
            "print-writable-file-in-folder-that-takes-no-new-file" },
        { "a file that may not be written", db.path() + "-protected.pdf", false, db.path() + "-protected.pdf", true,
            T(4163) + line(db.path() + "-protected.pdf"), "print-file-may-not-be-written" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        boxTitles.clear();
        if (c.linkToAFullDevice) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), c.pdf));
        }
        if (c.standing) {
            QFile file(c.pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("printed before");
        }
        std::optional<testsupport::WriteProtection> protection;
        if (!c.protect.isEmpty()) {
            protection.emplace(c.protect);
            if (!protection->holds())
                GTEST_SKIP() << "this file system does not let a folder or a file refuse the superuser";
        }
        const auto fixtureDialog = setPrintDialogHandler([&c](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(c.pdf);
            return true;
        });
        auto d = design(2);
        frmReportView view(m_conf);
        view.SetReport(d.get());
        ASSERT_TRUE(view.Load());
        view.show();
        view.runCommand(1023);
        setPrintDialogHandler(fixtureDialog);
        ASSERT_EQ(boxes.size(), 1) << "a failed print is never silent";
        EXPECT_EQ(boxes[0].toStdString(), c.told.toStdString());
        EXPECT_EQ(boxTitles[0], mdlParashot::GetResString(11));
        EXPECT_FALSE(view.m_bIsPrinted);
        EXPECT_TRUE(view.isVisible());
        // Nothing is left where the file was to be, a link stays the link it was, and a file that
        // stood is left as it was.
        if (c.linkToAFullDevice) {
            EXPECT_EQ(QFileInfo(c.pdf).symLinkTarget(), QStringLiteral("/dev/full"));
        } else if (c.standing) {
            QFile file(c.pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "printed before");
        } else {
            EXPECT_FALSE(QFile::exists(c.pdf));
        }
        if (c.shot) {
            QMessageBox box;
            platform::win::setUpMessageBox(
                box, boxes[0], boxStyles[0] | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, boxTitles[0]);
            box.show();
            screenshot(box, QString::fromLatin1(c.shot));
        }
    }
}

// A print to a file that is, or leads to, a file of the program (here the database the report reads)
// writes nothing there and is told once, naming the file: a link named in the print dialog, another
// name of the file (a hard link), a link in a folder reached through a link, and a link that came
// under the name only after it was chosen (the file dialog saw no file there). The database keeps
// every byte, and the report is not counted as printed.
TEST_F(ViewerTest, APrintToAFileOfTheProgramIsRefusedAndTheFileKeepsEveryByte)
{
    ASSERT_EQ(g_hLangDll, nullptr);
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    struct Unload
    {
        ~Unload()
        {
            platform::win::FreeLibrary(g_hLangDll);
            g_hLangDll = nullptr;
            platform::win::setProgramFiles({});
        }
    } unload;
    auto d = design(2);
    const QString database = db.path();
    const QString folder = QFileInfo(database).absolutePath();
    platform::win::setProgramFiles({ { QFile::encodeName(database).toStdString() }, {}, {} });
    const auto contentOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    db.database()->lookup(QStringLiteral("Select Count(*) from N")); // open before its bytes are kept
    const QByteArray before = contentOf(database);
    ASSERT_TRUE(before.startsWith("SQLite format 3"));
    ASSERT_TRUE(QDir().mkpath(folder + "/out"));
    ASSERT_TRUE(QFile::link(folder, folder + "/out/linked"));
    const struct
    {
        const char* what;
        QString pdf;
        std::function<void()> make; // what stands at the name before the print
        bool madeAfterTheDialog;
        const char* shot;
    } cases[] = {
        { "a link to the database", folder + "/out/report.pdf",
            [&] { ASSERT_TRUE(QFile::link(database, folder + "/out/report.pdf")); }, false,
            "print-to-a-link-to-the-database" },
        { "another name of the database", folder + "/out/hard.pdf",
            [&] {
                ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                              QFile::encodeName(folder + "/out/hard.pdf").constData()),
                    0);
            },
            false, nullptr },
        { "the database through a linked folder", folder + "/out/linked/" + QFileInfo(database).fileName(), [] {},
            false, nullptr },
        { "a link that came after the file was chosen", folder + "/out/later.pdf",
            [&] { ASSERT_TRUE(QFile::link(database, folder + "/out/later.pdf")); }, true, nullptr },
    };
    const auto T = [](int id) { return mdlParashot::GetResString(id); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        boxTitles.clear();
        boxStyles.clear();
        frmReportView view(m_conf);
        view.SetReport(d.get());
        ASSERT_TRUE(view.Load());
        view.show();
        PrintDialogHandler fixtureDialog;
        PdfFileDialog oldFileDialog;
        if (c.madeAfterTheDialog) {
            // As on a machine without a printer: the file dialog names a file that is not there yet.
            fixtureDialog = setPrintDialogHandler(m_oldPrint);
            view.CRViewer1->printer().setOutputFormat(QPrinter::PdfFormat);
            view.CRViewer1->printer().setOutputFileName(QString());
            oldFileDialog = setPdfFileDialog([&c](QWidget*) {
                EXPECT_FALSE(QFileInfo(c.pdf).exists() || QFileInfo(c.pdf).isSymLink());
                c.make();
                return c.pdf;
            });
        } else {
            c.make();
            fixtureDialog = setPrintDialogHandler([&c](QPrinter& p, QWidget*) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(c.pdf);
                return true;
            });
        }
        view.runCommand(1023);
        setPrintDialogHandler(fixtureDialog);
        if (c.madeAfterTheDialog)
            setPdfFileDialog(oldFileDialog);
        ASSERT_EQ(boxes.size(), 1) << "a refused print is never silent";
        EXPECT_EQ(boxes[0].toStdString(), (T(4291) + u'\n' + mdlGUI::IsolatedPath(c.pdf)).toStdString());
        EXPECT_EQ(boxTitles[0], T(11));
        EXPECT_FALSE(view.m_bIsPrinted);
        EXPECT_TRUE(contentOf(database) == before) << "the database was written";
        EXPECT_FALSE(QFile::exists(database + "-journal"));
        EXPECT_EQ(
            QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(database).fileName() + ".").size(), 0)
            << "no new file is left beside the database";
        if (c.shot) {
            QMessageBox box;
            platform::win::setUpMessageBox(
                box, boxes[0], boxStyles[0] | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading, boxTitles[0]);
            box.show();
            screenshot(box, QString::fromLatin1(c.shot));
        }
    }
    EXPECT_EQ(db.database()->lookup(QStringLiteral("Select Count(*) from N")).value_or(QVariant()).toInt(), 2)
        << "the database is still read";
}

// Where no printer is installed the viewer's print asks for the PDF file to write, every print
// anew; a cancelled file dialog prints nothing and tells nothing.
TEST_F(ViewerTest, WithoutAPrinterEveryPrintGoesToThePdfFileTheUserNames)
{
    const PrintDialogHandler fixtureDialog = setPrintDialogHandler(m_oldPrint);
    QStringList typed = { db.path() + "-first", db.path() + "-second.pdf", QString() };
    int asked = 0;
    const PdfFileDialog oldFileDialog = setPdfFileDialog([&](QWidget*) { return typed.value(asked++); });
    auto d = design(2);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    view.show();
    // As on a machine without an installed printer: the printer writes PDF and has no file yet.
    view.CRViewer1->printer().setOutputFormat(QPrinter::PdfFormat);
    view.CRViewer1->printer().setOutputFileName(QString());
    const struct
    {
        const char* written; // null: the file dialog is cancelled
    } prints[] = { { "-first.pdf" }, { "-second.pdf" }, { nullptr } };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.written ? p.written : "cancelled");
        view.m_bIsPrinted = false;
        view.runCommand(1023);
        EXPECT_EQ(view.m_bIsPrinted, p.written != nullptr);
        if (p.written) {
            EXPECT_GT(QFileInfo(db.path() + p.written).size(), 0);
        }
    }
    EXPECT_EQ(asked, 3) << "each print asks for its file";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(view.isVisible());
    setPdfFileDialog(oldFileDialog);
    setPrintDialogHandler(fixtureDialog);
}

TEST_F(ViewerTest, NoPrintButtonHidesPrintingButKeepsPrinterSettings)
{
    auto d = design(2);
    frmReportView view(m_conf);
    view.m_bShowPrintButton = false;
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    EXPECT_FALSE(view.command(1023)->isVisible());
    EXPECT_TRUE(view.command(1022)->isVisible());
    EXPECT_FALSE(view.CRViewer1->printButtonEnabled());
    view.runCommand(1023);
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(ViewerTest, AnEmptyReportClosesUnlessItIsToBeShown)
{
    for (bool showEmpty : { false, true }) {
        auto d = design(0);
        frmReportView view(m_conf);
        view.m_bShowEmptyReport = showEmpty;
        view.SetReport(d.get());
        if (showEmpty) {
            QTimer::singleShot(0, &view, &QWidget::close);
            view.exec();
            EXPECT_FALSE(view.IsEmpty);
        } else {
            EXPECT_EQ(view.exec(), QDialog::Rejected); // returns at once
            EXPECT_TRUE(view.IsEmpty);
        }
    }
}

// Each faulty formula of a design is told once, with why; its name and text, which are the
// design's own, go to the log with it.
TEST_F(ViewerTest, FaultyFormulasAreReportedOneBoxEachAndLoggedWithTheirName)
{
    QTemporaryDir dir;
    const QString savedLog = g_sLogFile;
    g_sLogFile = dir.filePath("log.txt");
    auto d = design(2);
    d->addFormula("good", "1 + 1");
    d->addFormula("bad1", "CStr(");
    d->addFormula("bad2", "{N.Missing}");
    frmReportView view(m_conf);
    view.SetReport(d.get());
    g_sLogFile = savedLog;
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& box : boxes) {
        EXPECT_FALSE(box.isEmpty());
        EXPECT_FALSE(box.contains("bad1") || box.contains("bad2")) << "no formula's name: " << box.toStdString();
    }
    EXPECT_EQ(boxTitles[0], mdlParashot::GetResString(11));
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(logged.count("frmReportView: formula bad1 - CStr(: "), 1) << logged.toStdString();
    EXPECT_EQ(logged.count("frmReportView: formula bad2 - {N.Missing}: "), 1) << logged.toStdString();
    // The report is attached all the same; its layout then fails without a crash, and the
    // failure is not told a second time: the window does not open.
    EXPECT_FALSE(view.Load());
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(view.IsEmpty);
}

TEST_F(ViewerTest, SearchDialogFindsPageByPageAndClosesOnEsc)
{
    auto d = design(12);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    frmRepSearch search(&view);
    search.crViewer = view.CRViewer1;
    search.show();
    EXPECT_TRUE(search.txtSearchFor->text().isEmpty());
    QTest::keyClicks(search.txtSearchFor, "row 1");
    QTest::keyClick(search.txtSearchFor, Qt::Key_Return);
    EXPECT_EQ(view.CRViewer1->currentPage(), 1);
    QTest::keyClick(search.txtSearchFor, Qt::Key_Return);
    EXPECT_EQ(view.CRViewer1->currentPage(), 2); // "row 10"
    search.cmdFindNext->click();
    EXPECT_EQ(view.CRViewer1->currentPage(), 3); // "row 11"
    EXPECT_TRUE(search.isVisible());
    QTest::keyClick(search.cmdFindNext, Qt::Key_Escape);
    EXPECT_FALSE(search.isVisible());
}

// The search dialog's find walks the pages under the wait dialog, whose bar counts the pages to
// search and whose Cancel stops the walk where the viewer stood; found on the last page, the text is
// shown marked there; a text that no page holds leaves the viewer on its page, nothing marked.
TEST_F(ViewerTest, SearchShowsItsProgressAndItsCancelStopsIt)
{
    auto d = design(60); // twelve pages
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    view.show();
    view.CRViewer1->finishLayout(); // the user waits for the layout to end
    frmRepSearch search(&view);
    search.crViewer = view.CRViewer1;
    search.show();
    QTest::keyClicks(search.txtSearchFor, "row 60");
    for (bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "cancelled" : "searched to the end");
        int counted = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<frmProgressDlg*>(w); progress && progress->isVisible()) {
                    if (counted < 0 && cancel) {
                        screenshot(*progress, QStringLiteral("search-progress"));
                        if (const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS"); !folder.isEmpty())
                            QGuiApplication::primaryScreen()->grabWindow(0).save(
                                folder + "/search-progress-screen.png");
                    }
                    counted = progress->ProgressBar1()->maximum();
                    if (cancel)
                        QTest::mouseClick(progress->cmdCancel(), Qt::LeftButton);
                }
        });
        watch.start(0);
        QTest::mouseClick(search.cmdFindNext, Qt::LeftButton);
        watch.stop();
        EXPECT_EQ(counted, 12) << "the bar counts the pages to search";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the progress dialog stays open";
        EXPECT_FALSE(view.CRViewer1->isBusy());
        EXPECT_EQ(view.CRViewer1->currentPage(), cancel ? 1 : 12);
        EXPECT_EQ(view.CRViewer1->marked().isEmpty(), cancel);
    }
    search.txtSearchFor->setText("absent");
    QTest::mouseClick(search.cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(view.CRViewer1->currentPage(), 12);
    EXPECT_TRUE(view.CRViewer1->marked().isEmpty());
    EXPECT_TRUE(search.isVisible());
}

namespace {

// The visible window of a type, or null.
template <class Window> Window* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Runs steps in turn while a modal window runs its own loop: each step acts once the turn of the event
// loop finds it ready. A step's action may run a loop of its own (a window, a search, a layout that
// lets events run): the steps after it act within it.
struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};
class Script : public QObject
{
public:
    explicit Script(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        // A timer is not told again while it is being told: each action runs from a timer of its own,
        // and the next step waits until it has begun.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_acting || m_next >= m_steps.size() || !m_steps[m_next].ready())
                return;
            m_acting = true;
            QTimer::singleShot(0, this, [this, step = m_next++] {
                m_acting = false;
                m_steps[step].act();
            });
        });
        m_timer.start(0);
        // A step that is never ready fails the test instead of holding it: its windows are closed.
        QTimer::singleShot(60000, this, [] {
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    bool done() const { return m_next == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_acting = false;
    QTimer m_timer;
};

// Counts the turns of the event loop while it lives.
struct LoopTurns
{
    LoopTurns()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++turns; });
        timer.start(0);
    }
    int turns = 0;
    QTimer timer;
};

// The widget that a user's key reaches: the focus of the modal window on top, or the window itself.
QWidget* keyTarget()
{
    QWidget* window = QApplication::activeModalWidget();
    return window && window->focusWidget() ? window->focusWidget() : window;
}

// The keys as a user types them.
void typeToFocus(const QString& text, Qt::Key key)
{
    QWidget* focus = keyTarget();
    ASSERT_NE(focus, nullptr);
    if (!text.isEmpty())
        QTest::keyClicks(focus, text);
    QTest::keyClick(focus, key);
}

// The language library loaded while it lives, as the program loads it.
struct HebrewTexts
{
    HebrewTexts() { g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll")); }
    ~HebrewTexts()
    {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
};

constexpr int kFindCommand = 1021;
constexpr int kLastPageCommand = 1029;

} // namespace

// A search that reaches the report's end without finding its text tells so in the user's language,
// naming the text: from the last page, from the first page of a report without it, and after the
// last match; the next Find Next starts again from the page shown. The viewer is run by its exec,
// the search opened by its command and typed into as the user types.
TEST_F(ViewerTest, ASearchThatFindsNothingMoreTellsSoAndTheNextStartsFromThePageShown)
{
    const HebrewTexts hebrew;
    ASSERT_NE(g_hLangDll, nullptr);
    const auto notFound = [](const QString& text) { return mdlGUI::UserText(4650).arg(1, text).text(); };
    ASSERT_TRUE(notFound("absent").contains(QStringLiteral("absent")));
    ASSERT_GT(notFound("absent").size(), QStringLiteral("absent").size() + 10) << "the text is in the library";

    struct Case
    {
        const char* name;
        bool fromLastPage; // else from the first page
        const char* text;
        std::vector<int> pages; // the page shown after each Find Next
        int told; // "not found" boxes
    };
    const Case cases[] = {
        { "absent, from the last page", true, "absent", { 3 }, 1 },
        { "absent, from the first page", false, "absent", { 1 }, 1 },
        // "row 11" and "row 12" on page 3; then nothing more, then again from page 3.
        { "after the last match", true, "row 1", { 3, 3, 3, 3 }, 1 },
        { "on the first page only", false, "row 2", { 1, 1, 1 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        db.exec("DROP TABLE IF EXISTS N");
        auto d = design(12); // three pages
        frmReportView view(m_conf);
        view.SetReport(d.get());
        std::vector<int> shown;
        const auto idle = [&] { return !view.CRViewer1->isBusy(); };
        std::vector<Step> steps;
        steps.push_back({ [&] { return view.isVisible(); },
            [&] {
                if (c.fromLastPage)
                    view.command(kLastPageCommand)->trigger();
                view.command(kFindCommand)->trigger(); // the search window's loop runs the steps that follow
            } });
        steps.push_back({ [] { return shownWindow<frmRepSearch>() != nullptr; },
            [&] { QTest::keyClicks(keyTarget(), QString::fromLatin1(c.text)); } });
        for (size_t press = 0; press < c.pages.size(); ++press)
            steps.push_back({ idle, [&] {
                                 typeToFocus(QString(), Qt::Key_Return);
                                 shown.push_back(view.CRViewer1->currentPage());
                             } });
        steps.push_back({ idle, [] { typeToFocus(QString(), Qt::Key_Escape); } }); // closes the search
        steps.push_back({ [] { return !shownWindow<frmRepSearch>(); }, [&] { view.close(); } });
        Script script(std::move(steps));
        view.exec();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(shown, c.pages);
        EXPECT_EQ(boxes, QStringList(c.told, notFound(QString::fromLatin1(c.text))));
        if (c.fromLastPage && !boxes.isEmpty())
            screenshotMessage(boxes.first(), boxStyles.first(), boxTitles.first(), QStringLiteral("search-not-found"));
    }
}

// The search of a long report walks its pages as they are laid out, under the wait dialog titled for
// a search: the window's events run while it searches, and the dialog's Cancel stops it well before the report's
// end, the viewer on its page with nothing told.
TEST_F(ViewerTest, ASearchOfALongReportLetsTheWindowRunAndItsCancelStopsItBeforeTheEnd)
{
    const HebrewTexts hebrew;
    ASSERT_FALSE(mdlParashot::GetResString(4712).isEmpty()) << "the text is in the library";
    // Long enough that the background layout cannot reach the end between the Cancel and the next
    // search, however the steps of this script are spread out by a busy machine.
    auto d = longDesign(300000); // 60,000 pages
    frmReportView view(m_conf);
    view.SetReport(d.get());
    std::optional<LoopTurns> loop;
    int turnsWhenCancelled = -1;
    int pagesWhenCancelled = -1;
    bool searchReturned = false;
    bool layingOutWhenStopped = false;
    int pageAfterCancel = -1;
    bool markedAfterCancel = true;
    int foundPage = -1;
    bool layingOutBeforeFound = false;
    bool layingOutWhenFound = false;
    QString waitTitle;
    std::vector<Step> steps;
    steps.push_back({ [&] { return view.isVisible(); }, [&] { view.command(kFindCommand)->trigger(); } });
    steps.push_back({ [] { return shownWindow<frmRepSearch>() != nullptr; },
        [&] {
            loop.emplace();
            typeToFocus(QStringLiteral("absent"), Qt::Key_Return); // returns once the search stopped
            searchReturned = true;
            layingOutWhenStopped = view.CRViewer1->isLayingOut();
        } });
    // Within the search: Cancel is pressed on its wait dialog once it shows.
    steps.push_back({ [&] { return searchReturned || shownWindow<frmProgressDlg>(); },
        [&] {
            ASSERT_FALSE(searchReturned) << "the wait dialog showed";
            turnsWhenCancelled = loop->turns;
            pagesWhenCancelled = view.CRViewer1->pagesLaidOut();
            waitTitle = shownWindow<frmProgressDlg>()->windowTitle();
            QTest::mouseClick(shownWindow<frmProgressDlg>()->cmdCancel(), Qt::LeftButton);
        } });
    // A text of a near page is found without waiting for the report's end.
    steps.push_back({ [&] { return !view.CRViewer1->isBusy(); },
        [&] {
            pageAfterCancel = view.CRViewer1->currentPage();
            markedAfterCancel = !view.CRViewer1->marked().isEmpty();
            QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
            layingOutBeforeFound = view.CRViewer1->isLayingOut();
            typeToFocus(QStringLiteral("row 12"), Qt::Key_Return);
            foundPage = view.CRViewer1->currentPage();
            layingOutWhenFound = view.CRViewer1->isLayingOut();
        } });
    steps.push_back({ [&] { return !view.CRViewer1->isBusy(); }, [] { typeToFocus(QString(), Qt::Key_Escape); } });
    steps.push_back({ [] { return !shownWindow<frmRepSearch>(); }, [&] { view.close(); } });
    Script script(std::move(steps));
    view.exec();
    EXPECT_TRUE(script.done());
    EXPECT_GT(turnsWhenCancelled, 0) << "the event loop turns while the search runs";
    EXPECT_EQ(waitTitle, mdlParashot::GetResString(4712)) << "the wait dialog is titled for a search";
    EXPECT_GT(pagesWhenCancelled, 0);
    EXPECT_TRUE(layingOutWhenStopped) << "the search stopped before the report's end";
    EXPECT_EQ(pageAfterCancel, 1);
    EXPECT_FALSE(markedAfterCancel);
    EXPECT_EQ(foundPage, 3); // "row 12"
    ASSERT_TRUE(layingOutBeforeFound) << "the layout still had pages to make when the text was searched";
    EXPECT_TRUE(layingOutWhenFound) << "the text was found without laying the report out to its end";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_EQ(shownWindow<frmProgressDlg>(), nullptr);
}

// The search dialog raised and activated while its search runs (a click on it, the window
// manager) does not hide the wait dialog: the wait dialog comes back to the front, active, and keeps
// the search dialog from the user's input, so that its Cancel stays in sight and stops the search.
TEST_F(ViewerTest, TheSearchDialogRaisedDuringItsSearchLeavesTheWaitDialogOnTop)
{
    auto d = longDesign(300000); // 60,000 pages
    frmReportView view(m_conf);
    view.SetReport(d.get());
    bool searchReturned = false;
    frmProgressDlg* wait = nullptr;
    QWidget* modalWhenRaised = nullptr;
    std::vector<Step> steps;
    steps.push_back({ [&] { return view.isVisible(); }, [&] { view.command(kFindCommand)->trigger(); } });
    steps.push_back({ [] { return shownWindow<frmRepSearch>() != nullptr; },
        [&] {
            typeToFocus(QStringLiteral("absent"), Qt::Key_Return); // returns once the search stopped
            searchReturned = true;
        } });
    // Within the search, once its wait dialog is the active window: the search dialog is brought
    // to the front and activated.
    QElapsedTimer sinceRaised;
    bool activeAgain = false;
    steps.push_back(
        { [&] {
             return searchReturned
                 || (shownWindow<frmProgressDlg>() && QApplication::activeWindow() == shownWindow<frmProgressDlg>());
         },
            [&] {
                ASSERT_FALSE(searchReturned) << "the wait dialog showed";
                wait = shownWindow<frmProgressDlg>();
                frmRepSearch* search = shownWindow<frmRepSearch>();
                search->raise();
                search->activateWindow();
                modalWhenRaised = QApplication::activeModalWidget();
                sinceRaised.start();
            } });
    // The wait dialog is active again (the test gives up waiting after a few seconds); its Cancel
    // stops the search.
    steps.push_back({ [&] {
                         activeAgain = QApplication::activeWindow() == wait;
                         return searchReturned || activeAgain || sinceRaised.elapsed() > 5000;
                     },
        [&] {
            ASSERT_FALSE(searchReturned) << "the search still ran";
            QTest::mouseClick(wait->cmdCancel(), Qt::LeftButton);
        } });
    steps.push_back({ [&] { return searchReturned; }, [] { typeToFocus(QString(), Qt::Key_Escape); } });
    steps.push_back({ [] { return !shownWindow<frmRepSearch>(); }, [&] { view.close(); } });
    Script script(std::move(steps));
    view.exec();
    EXPECT_TRUE(script.done());
    EXPECT_NE(wait, nullptr);
    EXPECT_EQ(modalWhenRaised, wait) << "the search dialog takes no input while its wait dialog shows";
    EXPECT_TRUE(activeAgain) << "the wait dialog came back to the front";
    EXPECT_TRUE(view.CRViewer1->searchCancelled()) << "the wait dialog's Cancel stopped the search";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// The last page of a report still being laid out is reached under the wait dialog: the window's
// events run meanwhile, and Cancel leaves the viewer on its page while the layout goes on in the
// background; pressed again and left to run, it shows the last page.
TEST_F(ViewerTest, TheLastPageDuringTheLayoutShowsItsProgressAndItsCancelStaysOnThePage)
{
    const HebrewTexts hebrew;
    auto d = longDesign(300000); // 60,000 pages, so that the last page is not reached within a turn or two
    frmReportView view(m_conf);
    view.SetReport(d.get());
    int pagesWhenCancelled = -1;
    bool returned = false;
    int pageAfterCancel = -1;
    bool layingOutAfterCancel = false;
    int maximum = -1;
    std::vector<Step> steps;
    steps.push_back({ [&] { return view.isVisible(); },
        [&] {
            view.command(kLastPageCommand)->trigger(); // returns once the layout to the last page stopped
            returned = true;
            pageAfterCancel = view.CRViewer1->currentPage();
            layingOutAfterCancel = view.CRViewer1->isLayingOut();
        } });
    steps.push_back({ [&] { return returned || shownWindow<frmProgressDlg>(); },
        [&] {
            ASSERT_FALSE(returned) << "the wait dialog showed";
            maximum = shownWindow<frmProgressDlg>()->ProgressBar1()->maximum();
            screenshot(*shownWindow<frmProgressDlg>(), QStringLiteral("last-page-progress"));
            if (const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS"); !folder.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/last-page-progress-screen.png");
            pagesWhenCancelled = view.CRViewer1->pagesLaidOut();
            QTest::mouseClick(shownWindow<frmProgressDlg>()->cmdCancel(), Qt::LeftButton);
        } });
    steps.push_back({ [&] { return !view.CRViewer1->isBusy(); },
        [&] {
            view.command(kLastPageCommand)->trigger();
            view.close();
        } });
    Script script(std::move(steps));
    view.exec();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(maximum, 300000) << "the bar counts the rows laid out";
    EXPECT_GT(pagesWhenCancelled, 0);
    EXPECT_EQ(pageAfterCancel, 1);
    EXPECT_TRUE(layingOutAfterCancel) << "the layout goes on in the background";
    EXPECT_EQ(view.CRViewer1->currentPage(), 60000);
    EXPECT_EQ(view.CRViewer1->pageCount(), 60000);
}

// The check of long formulas (a receipts run names each row it prints) shows a wait dialog without
// Cancel while it runs, whose window events run between two formulas; short formulas are checked
// without it. Either way a faulty formula is told once.
TEST_F(ViewerTest, LongFormulasAreCheckedUnderAWaitDialog)
{
    for (const bool longFormulas : { false, true }) {
        SCOPED_TRACE(longFormulas ? "long" : "short");
        auto d = design(2);
        QStringList ids;
        for (int i = 0; i < (longFormulas ? 30000 : 10); ++i)
            ids << QString::number(100000 + i);
        d->addFormula("chosen", "{N.V} In [" + ids.join(u',') + "]");
        d->addFormula("next", "1 + 1");
        d->addFormula("bad", "CStr(");
        frmReportView view(m_conf);
        bool waitShown = false;
        bool cancelShown = true;
        QTimer::singleShot(0, [&] {
            if (frmProgressDlg* wait = shownWindow<frmProgressDlg>()) {
                waitShown = true;
                cancelShown = wait->cmdCancel()->isVisible();
            }
        });
        boxes.clear();
        view.SetReport(d.get());
        EXPECT_EQ(waitShown, longFormulas);
        EXPECT_TRUE(!longFormulas || !cancelShown) << "the wait shows no Cancel";
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_EQ(shownWindow<frmProgressDlg>(), nullptr);
        QTest::qWait(1); // the timer of a short check
    }
}

namespace {

// A window system that exposes each wait dialog late, as one does after a round trip to the window
// manager: the dialog's first exposure is held back and comes a moment later; until then the
// dialog cannot paint. Counts the dialog's own paints once it is exposed.
class LateExposure : public QObject
{
public:
    LateExposure() { qApp->installEventFilter(this); }
    ~LateExposure() override { qApp->removeEventFilter(this); }

    int dialogPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<frmProgressDlg*>(watched))
            ++dialogPaints;
        if (event->type() != QEvent::Expose || !watched->isWindowType() || m_heldBack.contains(watched))
            return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmProgressDlg*>(w) && w->windowHandle() == watched) {
                m_heldBack << watched;
                QPointer<QWindow> window = static_cast<QWindow*>(watched);
                QTimer::singleShot(50, this, [window] {
                    if (!window)
                        return;
                    QExposeEvent exposed(QRect(QPoint(), window->size()));
                    QCoreApplication::sendEvent(window, &exposed);
                });
                return true;
            }
        return false;
    }

private:
    QList<const QObject*> m_heldBack; // the windows whose first exposure was held back
};

} // namespace

// The wait dialog of a long check paints before the first formula is checked, also where the window
// system exposes it late: the check runs no window events for a while, and the user would meanwhile
// see an empty frame. The first formula is faulty, so that its message comes right after its check.
TEST_F(ViewerTest, TheWaitDialogOfALongCheckHasPaintedBeforeTheFirstFormula)
{
    auto d = design(2);
    QStringList ids;
    for (int i = 0; i < 30000; ++i)
        ids << QString::number(100000 + i);
    d->addFormula("bad", "CStr(");
    d->addFormula("chosen", "{N.V} In [" + ids.join(u',') + "]");
    LateExposure late;
    int paintsAtTheFirstMessage = -1;
    m_boxes.answer = [&](const QString&, int) {
        if (paintsAtTheFirstMessage < 0)
            paintsAtTheFirstMessage = late.dialogPaints;
        return int(mdlGUI::vbOK);
    };
    frmReportView view(m_conf);
    view.SetReport(d.get());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_GT(paintsAtTheFirstMessage, 0) << "the wait dialog painted before the check";
    EXPECT_EQ(shownWindow<frmProgressDlg>(), nullptr);
}

// Closing the viewer while it still lays out stops the layout at once and hands control back to
// its caller: by Esc while the rest is laid out in the background, and by its close while it lays
// out to the last page under the wait dialog. No layout goes on after the viewer closed. The report
// is long enough that its layout to the last page takes more than a turn or two of the window's events.
TEST_F(ViewerTest, ClosingTheViewerStopsItsLayoutAtOnce)
{
    constexpr int kPages = 60000;
    for (bool duringLastPage : { false, true }) {
        SCOPED_TRACE(duringLastPage ? "closed while it lays out to the last page" : "Esc while it lays out");
        auto d = longDesign(kPages * 5);
        frmReportView view(m_conf);
        view.SetReport(d.get());
        int pagesWhenClosed = -1;
        bool layingOut = false;
        bool returned = false;
        std::vector<Step> steps;
        steps.push_back({ [&] { return view.isVisible(); },
            [&] {
                layingOut = view.CRViewer1->isLayingOut();
                if (duringLastPage) {
                    view.command(kLastPageCommand)->trigger(); // returns once the close stopped it
                    returned = true;
                } else {
                    pagesWhenClosed = view.CRViewer1->pagesLaidOut();
                    typeToFocus(QString(), Qt::Key_Escape);
                }
            } });
        if (duringLastPage)
            steps.push_back({ [&] { return returned || shownWindow<frmProgressDlg>(); },
                [&] {
                    ASSERT_FALSE(returned) << "the wait dialog showed";
                    pagesWhenClosed = view.CRViewer1->pagesLaidOut();
                    view.close(); // the window's close button
                } });
        Script script(std::move(steps));
        view.exec();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(layingOut);
        EXPECT_FALSE(view.isVisible());
        const int pagesAfterClose = view.CRViewer1->pagesLaidOut();
        EXPECT_GT(pagesWhenClosed, 0);
        EXPECT_LT(pagesAfterClose, kPages) << "the layout stopped";
        EXPECT_FALSE(view.CRViewer1->isLayingOut());
        QTest::qWait(50);
        EXPECT_EQ(view.CRViewer1->pagesLaidOut(), pagesAfterClose) << "nothing is laid out after the close";
        EXPECT_EQ(shownWindow<frmProgressDlg>(), nullptr);
    }
}

// The rows of a long report are read under the wait dialog, whose bar counts the rows read of the
// table's and whose Cancel stops the reading: the viewer does not open and nothing is told. Read to
// the end, the viewer opens on its first page. A short report is shown without the dialog.
TEST_F(ViewerTest, ReadingALongReportShowsItsProgressAndItsCancelStopsIt)
{
    struct Case
    {
        const char* name;
        int rows; // the rows of the table
        bool cancel;
        int maximum; // the bar's count, -1 where the dialog does not show
        bool opened;
    };
    const Case cases[] = {
        { "cancelled", 3000, true, 3000, false },
        { "read to the end", 3000, false, 3000, true },
        { "short", 100, false, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS N; CREATE TABLE N (V INTEGER); INSERT INTO N (V) WITH RECURSIVE "
                               "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c")
                    .arg(c.rows));
        auto d = design(0);
        frmReportView view(m_conf);
        view.SetReport(d.get());
        int maximum = -1;
        int pagesWhenShown = -1;
        int pagesLaidOut = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<frmProgressDlg*>(w); progress && progress->isVisible()) {
                    maximum = progress->ProgressBar1()->maximum();
                    if (c.cancel)
                        QTest::mouseClick(progress->cmdCancel(), Qt::LeftButton);
                }
            // The viewer shows its first page while the rest is laid out beside it; it is closed once
            // every page read is laid out, for closing it stops its layout.
            if (view.isVisible()) {
                if (pagesWhenShown < 0)
                    pagesWhenShown = view.CRViewer1->pagesLaidOut();
                if (!view.CRViewer1->isLayingOut()) {
                    pagesLaidOut = view.CRViewer1->pageCount();
                    view.close();
                }
            }
        });
        watch.start(0);
        const int result = view.exec();
        watch.stop();
        EXPECT_EQ(pagesWhenShown >= 0, c.opened);
        EXPECT_EQ(result, QDialog::Rejected); // cancelled, or closed by the user
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgressDlg*>(w) && w->isVisible()) << "the progress dialog stays open";
        if (c.opened) {
            EXPECT_GE(pagesWhenShown, 1);
            EXPECT_EQ(view.CRViewer1->currentPage(), 1);
            EXPECT_EQ(pagesLaidOut, c.rows / 5);
        }
    }
}

TEST_F(ViewerTest, EscClosesTheViewer)
{
    auto d = design(2);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    view.show();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

// Help, About shows the program's splash window modally as its about picture; Esc closes it.
TEST_F(ViewerTest, AboutShowsTheSplashWindowUntilItIsClosed)
{
    auto d = design(2);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    view.show();
    bool shownModal = false;
    QTimer::singleShot(50, qApp, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(w); splash && splash->isVisible()) {
                shownModal = splash->isModal() && !splash->ShowAsSplash();
                QTest::keyClick(splash, Qt::Key_Escape);
            }
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash*>(w))
                w->close(); // never leave the test waiting
    });
    guard.start(3000);
    view.runCommand(1036);
    EXPECT_TRUE(shownModal);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmSplash*>(w) && w->isVisible());
}

TEST_F(ViewerTest, PrinterSettingsKeepTheChosenPrinter)
{
    auto d = design(2);
    frmReportView view(m_conf);
    view.SetReport(d.get());
    ASSERT_TRUE(view.Load());
    const auto stored = [this] {
        return QStringList { m_conf.PrinterName(), m_conf.PrinterDriver(), m_conf.PrinterPort() };
    };
    bool accept = false;
    const QString file = QDir::temp().filePath(QStringLiteral("chosen-printer.pdf"));
    auto old = frmReportView::setPrinterSetupHandler([&accept, &file](QPrinter& p, QWidget*) {
        p.setPrinterName(QString());
        p.setOutputFileName(file);
        return accept;
    });
    view.runCommand(1022);
    EXPECT_EQ(stored(), QStringList(3)) << "a cancelled set-up keeps nothing";
    accept = true;
    view.runCommand(1022);
    // Name, driver and port of the chosen printer (here the file writer and its file).
    EXPECT_EQ(stored(), (QStringList { QString(), QStringLiteral("PDF"), file }));
    frmReportView::setPrinterSetupHandler(old);
}
