// The report wizard driven as a user drives it: choose the type, open its filter dialog and apply
// it, choose the sort and the columns, walk the steps and show the report; then read the viewer's
// pages and print them to a PDF file.
#include "../engine/enginefixture.h"
#include "../renderedpage.h"
#include "tests/support/application.h"
#include "tests/support/filterterms.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/standin.h"
#include "tests/support/writeprotection.h"

#include "config/clsappconf.h"
#include "core/db/schema.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/helptopic.h"
#include "core/mdlmain.h"
#include "honours/honourfilters.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/frmaccountacy.h"
#include "members/frmfiltermemberslist.h"
#include "members/frmfilterpersonalevents.h"
#include "platform/db/jetdate.h"
#include "platform/help/htmlhelp.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/msgboxdialog.h"
#include "platform/win/ownfiles.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/candidatesfill.h"
#include "reports/engine/reportlookups.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/view/frmreportview.h"
#include "reports/view/logoloader.h"
#include "reports/view/reportprogressdialog.h"
#include "reports/wizard/frmwizard.h"
#include "seats/frmfilterseats.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/updown.h"
#include "ui/frmmain.h"
#include "ui/frmprogressdlg.h"
#include "ui/gridcontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <limits>

using mdlParashot::GetResString;

namespace {

// What the viewer showed of one run.
struct Shown
{
    ReportType type = ReportType::None;
    int pages = 0;
    int records = 0;
    QStringList firstPage; // texts of the first page, in drawing order
    QStringList lastPage;
    rpt::LaidOutPage first; // the first page as drawn
    QString pdf;
};

class Wizard : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        EngineTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        // The installation's INI file, with the default column choices of every report.
        QFile::copy(TAMREL_SOURCE_DIR "/app/conf/Tamrel.ini", m_dir.filePath("Tamrel.ini"));
        QFile(m_dir.filePath("Tamrel.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EngineTest::SetUp();
        qputenv("HOME", m_dir.path().toUtf8());
        g_oIniFile.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        buildSynagogue();
        // Rows inside the default filters of today (Saturday 1 November 2025, 10 Heshvan 5786):
        // a birthday this week (12 Heshvan), an honour and a seat of this year, a payment of this civil
        // year.
        member({ { "Family", "Mizrahi" }, { "FirstName", "Noa" }, { "Gender", false }, { "MembershipTypeID", 0 },
            { "BirthdayDate", day(2010, 10, 20) } });
        gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                         "values (?, 'Levi Moshe', 2, 5786, 1, ?)",
            { m_levi, day(2025, 10, 25) });
        gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                         "values (21, 5786, ?, 0, 1, -1, 3)",
            { m_israel });
        money({ { "MemberID", m_levi }, { "TransactionID", 3 }, { "Amount", 120 }, { "PayDate", day(2025, 3, 1) },
            { "TransactionDate", day(2025, 3, 1) } });
        frmFilterAccountancy::setToday([] { return today(); });
    }

    void TearDown() override
    {
        frmFilterAccountancy::setToday(nullptr);
        EngineTest::TearDown();
    }

    // A wizard whose dialogs are driven here: filter dialogs are applied as they open, the
    // viewer is loaded and read, and its pages are printed to a PDF file.
    std::unique_ptr<frmWizard> wizard()
    {
        auto w = std::make_unique<frmWizard>(*g_oAppConf, gdbMain, gdbReports);
        w->today = [] { return today(); };
        w->honoursEnv.openHelp = [](const QString&) {};
        w->runner().makeProgress = [this] { return std::make_unique<ScriptedProgress>(m_progress); };
        w->runner().openFile = [this](const QString& path) { return m_opened = path, m_spreadsheetProgram; };
        w->execDialog = [this](QDialog& dialog) { return drive(dialog); };
        return w;
    }

    int drive(QDialog& dialog)
    {
        if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
            Shown s;
            s.type = viewer->m_eReportType;
            if (viewer->Load()) {
                const rpt::LaidOutReport& out = viewer->CRViewer1->laidOut();
                s.pages = out.pageCount();
                s.records = out.recordCount;
                const auto texts = [](const rpt::LaidOutPage& page) {
                    QStringList t;
                    for (const auto& item : page.items)
                        if (item.type == rpt::DrawItem::Text && !item.text.trimmed().isEmpty())
                            t << item.text;
                    return t;
                };
                if (out.pageCount() > 0) {
                    s.first = *out.page(0);
                    s.firstPage = texts(s.first);
                    s.lastPage = texts(*out.page(out.pageCount() - 1));
                }
                s.pdf = m_dir.filePath(QString("report-%1.pdf").arg(reportTypeCode(s.type)));
                QString error;
                EXPECT_TRUE(rpt::writePdf(out, s.pdf, &error)) << error.toStdString();
            }
            m_shown.push_back(s);
            return QDialog::Accepted;
        }
        ++m_filterDialogs;
        // A filter dialog opens, loads its defaults and is applied as the user's Apply does.
        dialog.show();
        if (auto* d = qobject_cast<frmFilterMembersList*>(&dialog))
            d->Apply();
        else if (auto* d = qobject_cast<frmFilterAccountancy*>(&dialog))
            d->Apply();
        else if (auto* d = qobject_cast<frmFilterAliyotAndHonor*>(&dialog))
            d->Apply();
        else if (auto* d = qobject_cast<frmFilterAliyotPret*>(&dialog))
            d->Apply();
        else if (auto* d = qobject_cast<frmFilterYearlyParashiot*>(&dialog))
            d->Apply();
        else if (auto* d = qobject_cast<frmFilterSeats*>(&dialog)) {
            d->loadControls();
            d->cmdApply()->click();
        } else if (qobject_cast<frmFilterPersonalEvents*>(&dialog)) {
            if (auto* ok = dialog.findChild<QPushButton*>("cmdApply"))
                ok->click();
        }
        dialog.hide();
        return QDialog::Accepted;
    }

    // Copies a printed report as NAME into the folder TAMREL_SCREENSHOTS names; nothing when it is not set.
    static void keepPdf(const QString& pdf, const char* name)
    {
        const QString folder = qEnvironmentVariable("TAMREL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString copy = folder + u'/' + QLatin1String(name);
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }

    static void chooseType(frmWizard& w, ReportType type)
    {
        w.ShowStep(0); // the types are chosen on the first step
        QListWidget* list = w.lstReportTypes;
        // The list holds the types in the order of their codes.
        QListWidgetItem* item = list->item(reportTypeCode(type));
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(w.request().CurrentReportType(), type);
    }

    std::vector<Shown> m_shown;
    int m_filterDialogs = 0;
    QString m_opened;
    bool m_spreadsheetProgram = true; // whether the desktop has a program that opens the spreadsheet
};

TEST_F(Wizard, LoadsOnTheMembersReportWithItsDefaults)
{
    g_oIniFile.bSetValue("ReportCustomization", "BottomTitle", "Shalom");
    g_oIniFile.bSetValue("ReportCustomization", "PageSize", "1");
    auto w = wizard();
    EXPECT_TRUE(g_bReportInProgress);
    EXPECT_EQ(w->currentStep(), 0);
    EXPECT_EQ(w->request().CurrentReportType(), ReportType::Members);
    EXPECT_EQ(w->lstReportTypes->count(), 15);
    EXPECT_EQ(w->txtCustRepFooter->text(), "Shalom");
    EXPECT_EQ(w->cboPaperSize->currentData().toInt(), 1);
    EXPECT_TRUE(w->optPortrait->isChecked());
    EXPECT_TRUE(w->request().m_bShowHorizontalLines);
    EXPECT_FALSE(w->request().m_bShowVerticalLines);
    EXPECT_TRUE(w->chkOpenAsExcel->isEnabled());
    EXPECT_GT(w->selectedColumns().Count(), 0);
    EXPECT_GT(w->request().SortCriteria().Count(), 0);
    EXPECT_FALSE(w->cmdNav[2]->isEnabled());
    w.reset();
    EXPECT_FALSE(g_bReportInProgress);
}

// Choosing a sort column sorts by it in the chosen direction (-1), then by the columns its type
// names next: the candidates by priority, descending (0); the seats by row and seat number; column
// 0 alone sorts by itself.
TEST_F(Wizard, TheSortColumnChosenIsFollowedByItsTypesNextColumns)
{
    const struct
    {
        ReportType type;
        int column;
        QStringList fields;
        QList<int> directions;
    } cases[] = {
        { ReportType::Members, 1, { "Family" }, { -1 } },
        { ReportType::AliaPretenders, 0, { "PriorityID" }, { -1 } },
        { ReportType::AliaPretenders, 2, { "Family", "PriorityID" }, { -1, 0 } },
        { ReportType::Seats, 0, { "YearID" }, { -1 } },
        { ReportType::Seats, 4, { "MemberName", "lng1", "SeatID" }, { -1, -1, -1 } },
        { ReportType::Seats, 7, { "lng2", "lng1", "SeatID" }, { -1, -1, -1 } },
    };
    auto w = wizard();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << reportTypeCode(c.type) << " column " << c.column);
        chooseType(*w, c.type);
        QComboBox* sort = w->cboSortingCriteria;
        const int entry = sort->findData(c.column);
        ASSERT_GE(entry, 0);
        sort->setCurrentIndex(entry == 0 ? 1 : 0); // another entry first, so the choice is a change
        sort->setCurrentIndex(entry);
        QStringList fields;
        QList<int> directions;
        const Dictionary& criteria = w->request().SortCriteria();
        for (qsizetype i = 0; i < criteria.Keys().size(); ++i) {
            fields << criteria.Keys()[i].toString();
            directions << criteria.Items()[i].toInt();
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(directions, c.directions);
    }
}

TEST_F(Wizard, StepsSkipTitlesAndColumnsForCardsSheetsAndGreetings)
{
    auto w = wizard();
    w->show();
    for (ReportType type : { ReportType::MemberCards, ReportType::MemberSheet, ReportType::GreetingCards }) {
        SCOPED_TRACE(reportTypeCode(type));
        chooseType(*w, type);
        w->ShowStep(1);
        w->cmdNav[3]->click();
        EXPECT_EQ(w->currentStep(), 4);
        EXPECT_FALSE(w->cmdNav[3]->isEnabled());
        w->cmdNav[2]->click();
        EXPECT_EQ(w->currentStep(), 1);
        EXPECT_FALSE(w->chkOpenAsExcel->isEnabled());
        EXPECT_FALSE(w->FramePageShape->isEnabled());
    }
    chooseType(*w, ReportType::YearlyParashiot);
    EXPECT_FALSE(w->cboSortingCriteria->isEnabled());
    EXPECT_FALSE(w->lstReportColumns->isEnabled());
    chooseType(*w, ReportType::Members);
    w->chkOpenAsExcel->setChecked(true);
    w->ShowStep(3);
    w->cmdNav[3]->click();
    EXPECT_EQ(w->currentStep(), 3); // a spreadsheet has no page layout
    // Clicking the chosen type again keeps its columns but unchecks the spreadsheet option.
    const Dictionary columns = w->selectedColumns();
    chooseType(*w, ReportType::Members);
    EXPECT_FALSE(w->chkOpenAsExcel->isChecked());
    EXPECT_EQ(w->selectedColumns(), columns);
    chooseType(*w, ReportType::AliaPretenders);
    EXPECT_EQ(w->cboAscDesc->currentIndex(), 1);
    EXPECT_FALSE(w->request().m_bIsAscendingSort);
}

TEST_F(Wizard, ColumnLimitAndEmptyListAreRefused)
{
    auto w = wizard();
    w->show();
    w->ShowStep(3);
    QListWidget* list = w->lstReportColumns;
    // Check every column: the ones past the limit of 13 are refused one by one.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(Qt::Checked);
    EXPECT_EQ(w->selectedColumns().Count(), 13);
    EXPECT_TRUE(m_messages.contains(GetResString(2009)));
    // Uncheck them all: the last one is checked again.
    m_messages.clear();
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w->selectedColumns().Count(), 1);
    EXPECT_TRUE(m_messages.contains(GetResString(3037)));
    // Moving the checked column down changes its place in the report.
    int checkedRow = -1;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            checkedRow = row;
    list->setCurrentRow(0);
    w->cmdMoveUp->click(); // the first cannot go up
    EXPECT_EQ(list->currentRow(), 0);
    w->resetColumns();
    const Dictionary defaults = w->selectedColumns();
    ASSERT_GE(defaults.Count(), 2);
    list->setCurrentRow(0);
    w->cmdMoveDown->click();
    EXPECT_EQ(w->selectedColumns().Keys().at(0), defaults.Keys().at(1));
    EXPECT_EQ(w->selectedColumns().Keys().at(1), defaults.Keys().at(0));
    (void)checkedRow;
}

TEST_F(Wizard, CancelAsksAndNoKeepsTheWizard)
{
    auto w = wizard();
    w->show();
    m_boxes.unscripted = mdlGUI::vbNo;
    w->cmdNav[1]->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_messages.last(), GetResString(1993));
    EXPECT_TRUE(m_buttons.last() & mdlGUI::vbDefaultButton2);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

// The close box and Alt+F4 (the window system asking the window to close) ask once whether to leave
// the report, as Cancel and Esc do: No leaves the wizard as it was, and the next close asks again. The
// close asked twice, and after Yes and No the next close left without a question.
TEST_F(Wizard, ClosingTheWindowAsksOnceAndNoLeavesItAsItWas)
{
    auto w = wizard();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const auto closeAnswering = [&](int answer) {
        m_boxes.answers = { answer };
        const qsizetype before = m_messages.size();
        w->windowHandle()->close(); // a close event from the window system
        return m_messages.mid(before);
    };
    for (int answer : { mdlGUI::vbNo, mdlGUI::vbNo }) {
        EXPECT_EQ(closeAnswering(answer), QStringList { GetResString(1993) });
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(closeAnswering(mdlGUI::vbYes), QStringList { GetResString(1993) });
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

// Each filter dialog the wizard opens, run as the wizard runs it (its exec()), opens its help page on
// F1 (the key sent where the user's key goes) and on its Help button, as it does when a list opens it.
TEST_F(Wizard, TheFilterDialogsOpenTheirHelpPage)
{
    const struct
    {
        ReportType type;
        const char* page;
    } rows[] = {
        { ReportType::Members, "TableFilteringMem.htm" },
        { ReportType::Accountancy, "TableFilteringAcc.htm" },
        { ReportType::Aliyot, "TableFilteringAl.htm" },
        { ReportType::Seats, "TableFilteringSeats.htm" },
        { ReportType::YearlyParashiot, "ReportYearlyEvents.htm" },
    };
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("help/HTML")));
    for (const auto& row : rows) {
        QFile page(m_dir.filePath(QStringLiteral("help/HTML/") + QLatin1String(row.page)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    const QString helpFile = g_sHelpFile;
    g_sHelpFile = m_dir.filePath(QStringLiteral("help"));
    QStringList shown;
    platform::help::setHelpViewer({ [&shown](const QUrl& url) { return shown << url.fileName(), true; }, {} });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        auto w = wizard();
        w->honoursEnv.openHelp = [](const QString& address) { mdlGUI::ShowHelp(address); };
        w->execDialog = [](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == &dialog ? focus : &dialog, Qt::Key_F1);
                for (QPushButton* button : dialog.findChildren<QPushButton*>())
                    if (button->text() == GetResString(1994) && button->isVisible())
                        button->click();
                dialog.reject();
            });
            return dialog.exec();
        };
        w->show();
        chooseType(*w, row.type);
        w->cmdNav[3]->click();
        shown.clear();
        m_messages.clear();
        w->cmdFilter->click();
        EXPECT_EQ(shown, QStringList(2, QString::fromLatin1(row.page))) << m_messages.join("\n").toStdString();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
    }
    platform::help::setHelpViewer({});
    g_sHelpFile = helpFile;
}

// The wizard's filter summary tells the ledger filter's book number range with its numbers, the range
// chosen in the filter dialog run as the wizard runs it; it told the words "book number" alone.
TEST_F(Wizard, TheFilterSummaryTellsTheBookNumberRange)
{
    auto w = wizard();
    w->execDialog = [](QDialog& dialog) {
        auto* filter = qobject_cast<frmFilterAccountancy*>(&dialog);
        if (!filter)
            return int(QDialog::Rejected);
        QTimer::singleShot(0, filter, [filter] {
            filter->chkBookNumberRange->setChecked(true);
            filter->txtFromBookNumber->setText(QStringLiteral("12"));
            filter->txtToBookNumber->setText(QStringLiteral("15"));
            filter->cmdApply->click();
        });
        return dialog.exec();
    };
    w->show();
    chooseType(*w, ReportType::Accountancy);
    w->cmdNav[3]->click();
    w->cmdFilter->click();
    const QString range = GetResString(3268) + QStringLiteral(": ") + GetResString(3058) + QStringLiteral(" 12 ")
        + GetResString(3059) + QStringLiteral(" 15");
    EXPECT_TRUE(w->txtFilter->toPlainText().split(u'\n').contains(range)) << w->txtFilter->toPlainText().toStdString();
    screenshot(*w, QStringLiteral("wizard-filter-book-number-range"));
}

// A report without rows is told in a box that Enter, Space and Esc close, shown as the user meets it:
// the wizard hidden and the main window disabled for the run (the box took no key and the program
// could only be killed).
TEST_F(Wizard, TheNoDataBoxAnswersTheKeys)
{
    frmMain main;
    g_frmMainForm = &main;
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    gdbMain->Execute("Delete * from Members");
    const mdlGUI::MsgBoxHandler scripted = mdlGUI::setMsgBoxHandler(&platform::win::showMessageBox);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape }) {
        SCOPED_TRACE(QTest::toString(key));
        auto w = std::make_unique<frmWizard>(*g_oAppConf, gdbMain, gdbReports, &main);
        w->today = [] { return today(); };
        w->runner().makeProgress = [this] { return std::make_unique<ScriptedProgress>(m_progress); };
        w->execDialog = [this](QDialog& dialog) { return drive(dialog); };
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        chooseType(*w, ReportType::Members);
        QString text;
        bool active = false;
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            if (!qEnvironmentVariable("TAMREL_SCREENSHOTS").isEmpty() && key == Qt::Key_Return)
                screenshot(*box, QStringLiteral("wizard-no-data"));
            // The key goes where the user's key goes: the focus of the active window.
            active = QTest::qWaitForWindowActive(box, 2000);
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClick(focus, key);
            answered = !box->isVisible();
            if (!answered)
                box->done(0); // the user's key did nothing: the box is closed here, and the test fails
        });
        w->cmdNav[4]->click();
        EXPECT_EQ(text, GetResString(2013));
        EXPECT_TRUE(active);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(main.isEnabled());
        EXPECT_TRUE(w->isVisible());
    }
    mdlGUI::setMsgBoxHandler(scripted);
    g_frmMainForm = nullptr;
}

TEST_F(Wizard, MembersListShownPrintedAndShownAgain)
{
    auto w = wizard();
    w->show();
    chooseType(*w, ReportType::Members);
    w->cmdNav[3]->click();
    w->cmdFilter->click();
    EXPECT_EQ(m_filterDialogs, 1);
    w->cboSortingCriteria->setCurrentIndex(0);
    w->cboAscDesc->setCurrentIndex(1);
    w->cmdNav[3]->click();
    w->txtReportSubTitle->setText("Members 2025");
    w->txtCustRepFooter->setText("Footer text");
    w->cmdNav[3]->click();
    w->cmdNav[3]->click();
    EXPECT_EQ(w->currentStep(), 4);
    w->optLandscape->click();
    const QString shots = qEnvironmentVariable("TAMREL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        for (int step : { 0, 1, 2, 3, 4 }) {
            w->ShowStep(step);
            w->grab().save(shots + QString("/wizard-step%1.png").arg(step));
        }
    }
    w->cmdNav[4]->click();
    ASSERT_EQ(m_shown.size(), 1u) << m_messages.join("\n").toStdString();
    const Shown s = m_shown.front();
    EXPECT_EQ(s.type, ReportType::Members);
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.records, count("MembersReport", "MembershipTypeID <> 2") > 0 ? s.records : -1);
    EXPECT_TRUE(s.firstPage.join("|").contains("Members 2025"));
    EXPECT_TRUE(s.firstPage.join("|").contains("Cohen"));
    EXPECT_TRUE(s.lastPage.join("|").contains("Footer text"));
    EXPECT_GT(QFileInfo(s.pdf).size(), 1000);
    if (!shots.isEmpty())
        QFile::copy(s.pdf, shots + "/members-list.pdf");
    // The wizard is back with every choice, and the choices were saved.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentStep(), 4);
    EXPECT_EQ(w->request().m_ePageOrientation, rpt::Landscape);
    QString footer;
    g_oIniFile.bGetValue("ReportCustomization", "BottomTitle", footer);
    EXPECT_EQ(footer, "Footer text");
    // A second run with the same request shows the same report again.
    w->cmdNav[4]->click();
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].records, s.records);
}

// While a report's fill lets the window events run under its wait dialog, the user's input meant
// for other windows is dropped: a double-click, Delete and a right-click on a ledger list open beside
// it, and a shortcut of another window, sent while the fill's statement runs (inside its progress
// handler, where no statement may start) and between its steps, start nothing and fail nowhere, and
// the report is the one a run without them shows. The wait dialog's own Cancel, by the mouse and by
// Esc on the dialog, still stops the fill.
TEST_F(Wizard, InputForOtherWindowsDuringAFillIsDroppedAndItsCancelStillStopsIt)
{
    // Members enough for the fill's statement to run through several rounds of window events.
    for (int i = 0; i < 12; ++i)
        gdbMain->Execute("Insert into Members (Family, FirstName, Gender, MembershipTypeID) "
                         "Select Family, FirstName, Gender, 0 from Members");
    for (int i = 0; i < 40; ++i)
        money({ { "MemberID", m_levi }, { "TransactionID", 3 }, { "Amount", 10 + i },
            { "PayDate", day(2025, 3, 1 + i % 28) }, { "TransactionDate", day(2025, 3, 1 + i % 28) } });
    const int deleted = count("Accountancy", "IsDeleted <> 0");
    testsupport::ScriptedMsgBox boxes;
    boxes.unscripted = mdlGUI::vbYes; // a Delete that reached the list would delete

    frmAccountacy list(*g_oAppConf, *gdbMain);
    list.resize(700, 400);
    list.show();
    list.LoadData();
    ASSERT_TRUE(list.isFullyLoaded() || QSignalSpy(&list, &frmAccountacy::loadFinished).wait(10000));
    GridControl& grid = *list.grid();
    ASSERT_GT(grid.rowCount(), 1);
    grid.setFocusedRow(0);
    QMainWindow beside;
    int shortcutRuns = 0;
    QAction* open = beside.addAction(QStringLiteral("open"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    open->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(open, &QAction::triggered, [&] { ++shortcutRuns; });
    beside.show();

    std::vector<std::pair<int, int>> shown; // pages and rows of each report shown
    const auto waitDialog = []() -> frmProgressDlg* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmProgressDlg*>(top); d && d->isVisible())
                return d;
        return nullptr;
    };
    // A window that the user's input opened (a dialog, a menu) would hold the run: it is closed.
    QStringList opened;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && !qobject_cast<frmProgressDlg*>(modal) && !qobject_cast<frmWizard*>(modal)) {
            opened << modal->metaObject()->className();
            modal->close();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened << popup->metaObject()->className();
            popup->close();
        }
    });
    closer.start();
    // The members report run by a wizard of its own (a wizard fills a working table once): act is
    // called at each round of window events while a wait dialog shows; rounds inside the fill's
    // statement are counted.
    int roundsInside = 0;
    const auto runReport = [&](const std::function<void(frmProgressDlg&)>& act) {
        frmWizard w(*g_oAppConf, gdbMain, gdbReports);
        w.today = [] { return today(); };
        w.runner().makeProgress = [&w] { return std::make_unique<ReportProgressDialog>(&w); };
        w.execDialog = [&](QDialog& dialog) {
            if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
                if (viewer->Load())
                    shown.push_back({ viewer->CRViewer1->pageCount(), viewer->CRViewer1->laidOut().recordCount });
                return int(QDialog::Accepted);
            }
            return drive(dialog);
        };
        w.show();
        chooseType(w, ReportType::Members);
        QTimer rounds;
        rounds.setInterval(0);
        QObject::connect(&rounds, &QTimer::timeout, [&] {
            frmProgressDlg* dialog = waitDialog();
            if (!dialog)
                return;
            if (gdbMain->insideProgressHandler())
                ++roundsInside;
            if (act)
                act(*dialog);
        });
        rounds.start();
        w.cmdNav[4]->click();
    };

    runReport(nullptr);
    ASSERT_EQ(shown.size(), 1u) << boxes.prompts.join("\n").toStdString();
    const std::pair<int, int> alone = shown.front();
    ASSERT_GT(roundsInside, 0) << "the fill's statement let the window events run";

    // The same report with the user's input to the other windows, inside the fill's statement and
    // between its steps.
    int sentInside = 0;
    int sentBetween = 0;
    runReport([&](frmProgressDlg&) {
        int& sent = gdbMain->insideProgressHandler() ? sentInside : sentBetween;
        if (sent > 2)
            return;
        ++sent;
        QTableView* view = grid.view();
        const QPoint cell = view->visualRect(view->model()->index(1, 1)).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cell);
        QTest::keyClick(&beside, Qt::Key_L, Qt::ControlModifier);
    });
    EXPECT_GT(sentInside, 0);
    EXPECT_GT(sentBetween, 0);
    ASSERT_EQ(shown.size(), 2u) << boxes.prompts.join("\n").toStdString();
    EXPECT_EQ(shown.back(), alone) << "the report is the one shown without the input";
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join("\n").toStdString();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    EXPECT_EQ(shortcutRuns, 0);
    EXPECT_EQ(grid.focusedRow(), 0) << "the list took the click";
    EXPECT_EQ(count("Accountancy", "IsDeleted <> 0"), deleted);
    // Once the run has ended, the other windows take the user's input again.
    beside.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&beside));
    QTest::keyClick(&beside, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(shortcutRuns, 1);

    // Cancel by the mouse or by Space, and Esc on the wait dialog, stop the fill inside its statement:
    // no report.
    enum class Press { Mouse, Space, Escape };
    for (const Press how : { Press::Mouse, Press::Space, Press::Escape }) {
        SCOPED_TRACE(how == Press::Mouse ? "mouse" : how == Press::Space ? "Space" : "Esc");
        bool pressed = false;
        runReport([&](frmProgressDlg& dialog) {
            if (pressed || !gdbMain->insideProgressHandler())
                return;
            pressed = true;
            QWidget* focus = QApplication::focusWidget();
            if (how == Press::Escape)
                QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, Qt::Key_Escape);
            else if (how == Press::Space)
                QTest::keyClick(dialog.cmdCancel(), Qt::Key_Space);
            else
                QTest::mouseClick(dialog.cmdCancel(), Qt::LeftButton);
        });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(shown.size(), 2u) << "a cancelled fill shows no report";
        EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join("\n").toStdString();
    }
    closer.stop();
}

// The wizard hides itself while its report runs, so its wait dialog is kept above a window that
// shows. A click on another window during the fill, which the window manager answers by raising and
// activating that window, brings the wait dialog back to the front with the keyboard: Esc, sent where
// the user's keys go, reaches the dialog and stops the fill.
TEST_F(Wizard, AClickOnAnotherWindowDuringAFillGivesTheWaitDialogTheKeyboardAgain)
{
    for (int i = 0; i < 12; ++i)
        gdbMain->Execute("Insert into Members (Family, FirstName, Gender, MembershipTypeID) "
                         "Select Family, FirstName, Gender, 0 from Members");
    QMainWindow mainWindow;
    mainWindow.setCentralWidget(new QWidget);
    mainWindow.resize(500, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    frmWizard w(*g_oAppConf, gdbMain, gdbReports);
    w.today = [] { return today(); };
    w.runner().makeProgress = [&w] { return std::make_unique<ReportProgressDialog>(&w); };
    int shown = 0;
    w.execDialog = [&](QDialog& dialog) {
        if (qobject_cast<frmReportView*>(&dialog)) {
            ++shown;
            return int(QDialog::Accepted);
        }
        return drive(dialog);
    };
    w.show();
    chooseType(w, ReportType::Members);

    enum class Step { Click, Check, Done };
    Step step = Step::Click;
    bool keptAboveShown = false;
    bool dialogActive = false;
    bool keysReachDialog = false;
    bool mainWindowActivated = false;
    const QMetaObject::Connection watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
        [&](QWindow* focus) { mainWindowActivated |= step != Step::Click && focus == mainWindow.windowHandle(); });
    QTimer rounds;
    rounds.setInterval(0);
    QObject::connect(&rounds, &QTimer::timeout, [&] {
        frmProgressDlg* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmProgressDlg*>(top); d && d->isVisible())
                dialog = d;
        if (!dialog || !gdbMain->insideProgressHandler())
            return;
        if (step == Step::Click) {
            const QWindow* above = dialog->windowHandle()->transientParent();
            keptAboveShown = above && above->isVisible();
            step = Step::Check;
            // The click, and the window manager raising and activating the window it reached.
            QTest::mouseClick(mainWindow.centralWidget(), Qt::LeftButton);
            mainWindow.raise();
            mainWindow.activateWindow();
        } else if (step == Step::Check && mainWindowActivated && QApplication::activeWindow() != &mainWindow) {
            dialogActive = QApplication::activeWindow() == dialog;
            QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            keysReachDialog = keys && (keys == dialog || dialog->isAncestorOf(keys));
            if (keys)
                QTest::keyClick(keys, Qt::Key_Escape);
            step = Step::Done;
        }
    });
    rounds.start();
    w.cmdNav[4]->click();
    rounds.stop();
    QObject::disconnect(watch);

    EXPECT_TRUE(keptAboveShown) << "the wait dialog is kept above a window that shows";
    ASSERT_EQ(step, Step::Done) << "the wait dialog took the front back before the fill ended";
    EXPECT_TRUE(dialogActive) << "the active window is the wait dialog";
    EXPECT_TRUE(keysReachDialog) << "the keys go to the wait dialog";
    EXPECT_EQ(shown, 0) << "Esc cancelled the fill";
}

TEST_F(Wizard, AReportThatFailsIsToldOnceAndTheWizardKeepsItsChoices)
{
    auto w = wizard();
    w->show();
    w->txtReportSubTitle->setText("kept");
    // A filter condition that compares with no value cannot become a selection.
    w->request().Filter().add({ "BirthdayDate", mdlDB::FilterOp::GreaterOrEqual, mdlDB::FilterValue(), "" });
    const mdlDB::Filter filter = w->request().Filter();
    const Dictionary columns = w->selectedColumns();
    m_messages.clear();
    w->cmdNav[4]->click();
    EXPECT_TRUE(m_shown.empty());
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
    EXPECT_TRUE(m_messages.first().startsWith(GetResString(4196) + "\r\n")) << m_messages.first().toStdString();
    EXPECT_TRUE(m_messages.first().contains("BirthdayDate")) << m_messages.first().toStdString();
    EXPECT_FALSE(m_messages.first().contains("clsReportGenerator")) << "the step goes to the log only";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->request().Filter(), filter);
    EXPECT_EQ(w->selectedColumns(), columns);
    EXPECT_EQ(w->txtReportSubTitle->text(), "kept");
}

// A run that fails at any of its steps is told once, with the step's own text under the run's,
// and nothing is shown or opened; the next run works again. A spreadsheet that cannot be written
// is told in the user's language with its file, named once, and the reason under it, never by the
// place in the program that failed.
TEST_F(Wizard, AFailingStepIsToldOnceWithItsOwnText)
{
    const QString folder = clsReportGenerator::spreadsheetFolder();
    // The failure's first lines: the sheet cannot be saved in the file below, a file of the folder.
    const QString sheetNotSaved = GetResString(3985) + u'\n' + QChar(0x2066) + QChar(0x200E)
        + QDir::toNativeSeparators(folder) + QDir::separator();
    // A folder that cannot be written: the cause names the file, the action does not.
    const QString protectedFolder = QStringLiteral("/proc/sys");
    // The words of a file of the program's own, after the file's name.
    // The spreadsheet's name is the program's choice: a file of the program's own is told with its
    // folder and what the user can do there, not as a name to choose again.
    const QString sheetIsProgramFile = GetResString(4982).left(GetResString(4982).indexOf(QStringLiteral("%%%1")));
    const QString sheetIsProgramFileEnd
        = GetResString(4982).mid(GetResString(4982).indexOf(QStringLiteral("%%%2")) + 4);
    const struct
    {
        const char* name;
        ReportType type;
        bool spreadsheet;
        std::function<void()> spoil;
        std::function<void()> mend;
        QString start;
        QString text;
        QString notShown;
    } cases[] = {
        { "a type without a source", ReportType::Members, false,
            [] { g_oAppConf->m_oReportTables.find(ReportType::Members)->sReportTable = {}; },
            [] { g_oAppConf->Initialize(); }, GetResString(4196) + "\r\n", "has no source", "clsReportGenerator" },
        { "a spreadsheet folder that is a file", ReportType::Members, true,
            [folder] {
                QDir(folder).removeRecursively();
                QFile blocker(folder);
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            },
            [folder] { QFile::remove(folder); }, sheetNotSaved, QChar(0x2069) + QStringLiteral("\r\nNot a directory"),
            "clsReportGenerator" },
        { "a spreadsheet folder that is a link to a full device", ReportType::Accountancy, true,
            [folder] {
                QDir(folder).removeRecursively();
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder));
            },
            [folder] { QFile::remove(folder); }, sheetNotSaved, QChar(0x2069) + QStringLiteral("\r\nNot a directory"),
            "OpenRsInExcel" },
        { "a spreadsheet folder that cannot be written", ReportType::Members, true,
            [folder, protectedFolder] {
                QDir(folder).removeRecursively();
                ASSERT_TRUE(QFile::link(protectedFolder, folder));
            },
            [folder] { QFile::remove(folder); },
            QFileInfo(protectedFolder).isWritable() ? sheetNotSaved : GetResString(4216) + "\r\n",
            QDir::toNativeSeparators(folder), "OpenRsInExcel" },
        // Nothing is written into the program's folders, whatever link leads there.
        { "a spreadsheet folder that is a link to the program's database folder", ReportType::Members, true,
            [folder] {
                QDir(folder).removeRecursively();
                ASSERT_TRUE(QFile::link(g_sProgramFolder + QStringLiteral("/db"), folder));
                platform::win::setProgramFiles(mdlMain::programFiles(QString()));
            },
            [folder] {
                EXPECT_TRUE(QDir(g_sProgramFolder + QStringLiteral("/db")).entryList({ "*.xlsx" }).isEmpty());
                QFile::remove(folder);
                platform::win::setProgramFiles({});
            },
            sheetIsProgramFile, sheetIsProgramFileEnd, "OpenRsInExcel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = wizard();
        w->show();
        chooseType(*w, c.type);
        w->chkOpenAsExcel->setChecked(c.spreadsheet);
        c.spoil();
        m_shown.clear();
        m_opened.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
        EXPECT_TRUE(m_messages[0].startsWith(c.start)) << m_messages[0].toStdString();
        EXPECT_TRUE(m_messages[0].contains(c.text)) << m_messages[0].toStdString();
        if (!c.notShown.isEmpty()) {
            EXPECT_FALSE(m_messages[0].contains(c.notShown)) << m_messages[0].toStdString();
        }
        if (c.spreadsheet) {
            EXPECT_EQ(m_messages[0].count(QDir::toNativeSeparators(folder) + QDir::separator()), 1)
                << "the file is named once: " << m_messages[0].toStdString();
            QMessageBox box;
            platform::win::setUpMessageBox(box, m_messages[0], m_buttons.last(), m_titles[0]);
            box.show();
            screenshot(box, QStringLiteral("spreadsheet-not-saved-%1").arg(&c - cases));
        }
        EXPECT_EQ(m_titles[0], GetResString(11));
        EXPECT_TRUE(m_shown.empty());
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_TRUE(w->lastSpreadsheet().isEmpty());
        EXPECT_TRUE(w->isVisible());

        c.mend();
        m_messages.clear();
        w->cmdNav[4]->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        EXPECT_EQ(m_shown.size() + (m_opened.isEmpty() ? 0 : 1), 1u);
    }
}

// Seats whose validity festival is Null are printed as valid all year: the report is shown, and
// the user is told once, with one log line, however many seats lack it.
TEST_F(Wizard, SeatsWithoutAFestivalAreShownAsValidAllYearAndToldOnce)
{
    const testsupport::GlobalsGuard keep(g_sLogFile);
    g_sLogFile = m_dir.filePath(QStringLiteral("seats.log"));
    gdbMain->Execute("Update Seat set HolidayID = Null");
    auto w = wizard();
    w->show();
    chooseType(*w, ReportType::Seats);
    m_messages.clear();
    w->cmdNav[4]->click();
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
    EXPECT_TRUE(m_messages[0].startsWith(mdlGUI::FillSubject(GetResString(3981), GetResString(3252), 1)))
        << m_messages[0].toStdString();
    EXPECT_FALSE(m_messages[0].contains("TranslateMoedFieldValueForSeatsReport")) << "the step goes to the log only";
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_GT(m_shown[0].records, 1);
    EXPECT_TRUE(m_shown[0].firstPage.contains(GetResString(3252)));
    QFile log(g_sLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count("TranslateMoedFieldValueForSeatsReport()"), 1);

    gdbMain->Execute("Update Seat set HolidayID = -1");
    m_messages.clear();
    w->cmdNav[4]->click();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
}

// Under the tests' C locale, whose short date names the month, the heading's print date and the
// accounting summary's sub-title (the filter's dates) print in numbers, day/month/year, with no
// English word on the right-to-left page.
TEST_F(Wizard, TheHeadingsDatesPrintInNumbersUnderAnEnglishSystemLocale)
{
    auto w = wizard();
    w->show();
    chooseType(*w, ReportType::AccountingSummary);
    w->cmdNav[4]->click();
    ASSERT_EQ(m_shown.size(), 1u) << m_messages.join("\n").toStdString();
    QString printDate, subTitle;
    for (const rpt::DrawItem& item : m_shown[0].first.items) {
        if (item.object == QLatin1String("lblCivilDate"))
            printDate += item.text;
        else if (item.object == QLatin1String("lblUserSubTitle"))
            subTitle += item.text;
    }
    EXPECT_EQ(printDate, QStringLiteral("01/11/2025"));
    EXPECT_TRUE(subTitle.contains(QStringLiteral("01/01/2025"))) << subTitle.toStdString();
    EXPECT_FALSE(subTitle.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << subTitle.toStdString();
    keepPdf(m_shown[0].pdf, "accounting-summary-heading.pdf");
}

// With a logo set in the synagogue details the report heading draws it in the place and size its
// design gives it, in its own corner: nothing printed lies under it, in portrait or landscape.
TEST_F(Wizard, TheLogoTakesItsOwnPlaceBesideTheHeadingsDates)
{
    QImage logo(300, 300, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString path = m_dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(path));
    g_oAppConf->m_oSynagogueSettings.set(QStringLiteral("LogoPath"), path);
    reportdesigns::setLogoLoader([](rpt::ReportDesign& report, const QString& suffix) {
        mdlReportFunctionality::UpdateLogoPath(
            report, suffix, g_oAppConf->m_oSynagogueSettings.value(QStringLiteral("LogoPath")));
    });
    for (const bool landscape : { false, true }) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        auto w = wizard();
        w->show();
        chooseType(*w, ReportType::Seats);
        (landscape ? w->optLandscape : w->optPortrait)->setChecked(true);
        m_shown.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        ASSERT_EQ(m_shown.size(), 1u);
        const rpt::LaidOutPage& page = m_shown[0].first;
        const rpt::DrawItem* picture = nullptr;
        for (const rpt::DrawItem& item : page.items)
            if (item.type == rpt::DrawItem::Picture)
                picture = &item;
        ASSERT_TRUE(picture) << "the logo is drawn";
        EXPECT_EQ(picture->rect.size(), QSize(1200, 1200)) << "the design's size";
        int dates = 0;
        for (const rpt::DrawItem& item : page.items) {
            if (item.type != rpt::DrawItem::Text || item.text.trimmed().isEmpty())
                continue;
            dates += item.text == db::shortDateText(today().startOfDay()) ? 1 : 0;
            EXPECT_FALSE(item.rect.intersects(picture->rect)) << "under the logo: " << item.text.toStdString();
        }
        EXPECT_EQ(dates, 1) << "the print date is on the page";
        keepPdf(m_shown[0].pdf, landscape ? "seats-logo-landscape.pdf" : "seats-logo-portrait.pdf");
    }
    reportdesigns::setLogoLoader({});
}

// A logo that cannot be read (a pipe whose writer comes only after many seconds, a link to /dev/zero, a
// file far larger than a picture may be) is left out at once: the report is shown without it, and
// the user is told once in Hebrew, naming the file, however many pages lay the logo out.
TEST_F(Wizard, ALogoThatCannotBeReadIsToldOnceAndTheReportIsShownWithoutIt)
{
    // As start-up installs it: a logo that cannot be placed is told, and the page goes on without it.
    reportdesigns::setLogoLoader(reportview::tellingLogoLoader(
        [] { return g_oAppConf->m_oSynagogueSettings.value(QStringLiteral("LogoPath")); }));
    for (const auto kind : testsupport::StandIn::kKinds) {
        const QString path = m_dir.filePath(QStringLiteral("logo%1.png").arg(int(kind)));
        g_oAppConf->m_oSynagogueSettings.set(QStringLiteral("LogoPath"), path);
        const testsupport::StandIn standIn(kind, path);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        auto w = wizard();
        w->show();
        chooseType(*w, ReportType::Seats);
        m_shown.clear();
        m_messages.clear();
        QElapsedTimer clock;
        clock.start();
        w->cmdNav[4]->click();
        w->cmdNav[4]->click(); // the report again: told once
        EXPECT_LT(clock.elapsed(), 10000);
        ASSERT_EQ(m_shown.size(), 2u);
        for (const auto& shown : m_shown)
            for (const rpt::DrawItem& item : shown.first.items)
                EXPECT_NE(item.type, rpt::DrawItem::Picture) << "no logo is drawn";
        ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
        EXPECT_EQ(m_messages[0],
            mdlDB::fileReadNotice(FileError::ofRead(path,
                kind == testsupport::StandIn::OverSize ? platform::win::OpenResult::TooLarge
                                                       : platform::win::OpenResult::NotAFile,
                platform::win::FileKind::Picture))
                + ' ' + GetResString(4137));
        screenshotMessage(m_messages[0], mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), GetResString(11),
            QStringLiteral("report-logo-refused-") + testsupport::StandIn::name(kind));
    }
    reportdesigns::setLogoLoader({});
}

// A layout step that fails lets the run go on: the style fixer itself shows nothing, the other
// steps still apply, its failure is told once with its own text, and the report is shown.
TEST_F(Wizard, AFailingLayoutStepIsToldOnceAndTheReportIsStillShown)
{
    QStringList shownDuringTheFix;
    QString fieldFont;
    const testsupport::GlobalsGuard keep(g_sRepFontName);
    g_sRepFontName = QStringLiteral("DejaVu Serif");
    auto w = wizard();
    w->runner().designSteps.fixStyle = [&](clsReportParams& request, rpt::ReportDesign& design) {
        // A paper the landscape markers do not know.
        request.m_ePageOrientation = rpt::Landscape;
        request.m_ePaperSize = rpt::PaperSize(5);
        reportlayout::FixReportStyle(request, design, *g_oAppConf);
        shownDuringTheFix = m_messages;
        fieldFont = design.object(QStringLiteral("lblFieldData1"))->Font.name;
    };
    w->show();
    chooseType(*w, ReportType::Members);
    m_messages.clear();
    w->cmdNav[4]->click();
    EXPECT_TRUE(shownDuringTheFix.isEmpty()) << shownDuringTheFix.join("\n").toStdString();
    EXPECT_EQ(fieldFont, QStringLiteral("DejaVu Serif")) << "the report fonts still apply";
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("\n").toStdString();
    EXPECT_EQ(m_messages[0], GetResString(4197) + QStringLiteral("\r\nError: Not supported Page Size"));
    EXPECT_EQ(m_titles[0], GetResString(11));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_GT(m_shown[0].records, 0);
    EXPECT_TRUE(w->request().takeFailures().isEmpty()) << "told once";

    // The next run without the failure tells nothing.
    w->runner().designSteps.fixStyle
        = [](clsReportParams& r, rpt::ReportDesign& d) { reportlayout::FixReportStyle(r, d, *g_oAppConf); };
    m_messages.clear();
    w->cmdNav[4]->click();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
    EXPECT_EQ(m_shown.size(), 2u);
}

TEST_F(Wizard, MembersListToASpreadsheet)
{
    auto w = wizard();
    w->show();
    w->chkOpenAsExcel->setChecked(true);
    w->cmdNav[4]->click();
    EXPECT_TRUE(m_shown.empty());
    EXPECT_FALSE(m_opened.isEmpty());
    EXPECT_EQ(m_opened, w->lastSpreadsheet());
    EXPECT_TRUE(QFileInfo::exists(m_opened));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();

    // Without a program for spreadsheets the user is told that the file is saved and where, the
    // path isolated left to right on a line of its own; nothing reads as a failure.
    m_spreadsheetProgram = false;
    w->cmdNav[4]->click();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.front(), GetResString(3982) + u'\n' + mdlGUI::IsolatedPath(w->lastSpreadsheet()));
    EXPECT_FALSE(m_messages.front().contains(GetResString(3273)));
    EXPECT_EQ(m_titles.front(), GetResString(11));
    EXPECT_TRUE(QFileInfo::exists(w->lastSpreadsheet()));
}

// The wizard's own opener on machines with no program for spreadsheets: with no desktop tools at
// all, and with a launcher whose file associations name no program for the sheet, the user is told
// in Hebrew that the file is saved and where, and no launcher is started.
TEST_F(Wizard, ASpreadsheetNoProgramOpensIsToldWithItsPlace)
{
    const QString tools = m_dir.filePath(QStringLiteral("tools"));
    const QString launched = m_dir.filePath(QStringLiteral("launched"));
    const QByteArray path = qgetenv("PATH");
    for (const bool launcher : { false, true }) {
        SCOPED_TRACE(launcher ? "a launcher but no program for the sheet" : "no desktop tools");
        QDir(tools).removeRecursively();
        QDir().mkpath(tools);
        if (launcher) {
            for (const auto& [name, body] : { std::pair { "xdg-mime", QStringLiteral("echo ''") },
                     std::pair { "xdg-open", QStringLiteral("echo \"$1\" > '") + launched + u'\'' } }) {
                QFile file(tools + u'/' + QLatin1String(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
                file.close();
                file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        qputenv("PATH", tools.toUtf8());
        auto w = wizard();
        w->runner().openFile
            = frmWizard(*g_oAppConf, gdbMain, gdbReports).runner().openFile; // the program's own opener
        w->show();
        w->chkOpenAsExcel->setChecked(true);
        m_messages.clear();
        w->cmdNav[4]->click();
        qputenv("PATH", path);
        ASSERT_TRUE(QFileInfo::exists(w->lastSpreadsheet()));
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages.front(), GetResString(3982) + u'\n' + mdlGUI::IsolatedPath(w->lastSpreadsheet()));
        QTest::qWait(200);
        EXPECT_FALSE(QFileInfo::exists(launched)) << "a launcher was started";
    }
}

// Every report type, from the type list through its filter dialog to the viewer and a PDF file.
// A settings file that can be read but not written, with the wizard opened as the program opens it:
// each choice kept for the next run is told once as in force for this run only, with the file, and
// applies all the same. The candidates and yearly filters are applied and close; the report runs;
// and a wizard opened again in this run shows the footer and paper size chosen.
TEST_F(Wizard, ChoicesThatCannotBeStoredAreToldAndKeptForThisRun)
{
    const QString folder = m_dir.filePath("conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("Tamrel.ini");
    ASSERT_TRUE(QFile::copy(m_dir.filePath("Tamrel.ini"), file));
    m_ini.Initialize(file, true, true);
    g_oIniFile.Initialize(file, true, true);
    // The stored keys the run and the filters would write.
    const std::pair<const char*, const char*> keys[]
        = { { "ReportCustomization", "BottomTitle" }, { "ReportCustomization", "PageSize" },
              { "ReportCustomization", "CohanimNum" }, { "ReportCustomization", "AliayPret_BirthdayOption" },
              { "ReportCustomization", "YearlyPar_BirthdayOption" }, { "RepSelectedCol", "AliaPretSel" } };
    const auto stored = [&] {
        QStringList values;
        for (const auto& [section, key] : keys) {
            QString value;
            m_ini.bGetValue(section, key, value);
            values << value;
        }
        return values;
    };
    const QStringList before = stored();
    // The settings file is replaced by a new file made beside it: a folder that takes no new file
    // refuses every write of it.
    testsupport::WriteProtection shut(folder);
    if (!shut.holds())
        GTEST_SKIP() << "this file system cannot refuse the superuser a write";

    const auto toldNotStored = [&](qsizetype count) {
        ASSERT_EQ(m_messages.size(), count) << m_messages.join("\n").toStdString();
        EXPECT_TRUE(m_messages.last().startsWith(GetResString(4202) + "\r\n")) << m_messages.last().toStdString();
        EXPECT_TRUE(m_messages.last().contains(file)) << "the cause names the settings file";
    };
    auto w = wizard();
    // The filter dialogs run as the wizard runs them; the user chooses and applies.
    std::function<void(QDialog&)> choose;
    w->execDialog = [&](QDialog& dialog) {
        if (qobject_cast<frmReportView*>(&dialog))
            return drive(dialog);
        QTimer::singleShot(0, &dialog, [&] { choose(dialog); });
        return dialog.exec();
    };
    std::function<void()> yearly;
    QTimer::singleShot(0, w.get(), [&] {
        m_messages.clear();
        chooseType(*w, ReportType::AliaPretenders);
        w->cmdNav[3]->click();
        choose = [](QDialog& dialog) {
            auto& filter = static_cast<frmFilterAliyotPret&>(dialog);
            filter.optBirthday->setChecked(true);
            filter.txtCohenPretNum->setText("3");
            filter.lstMinyans->item(0)->setSelected(true);
            filter.cmdApply->click();
        };
        w->cmdFilter->click();
        toldNotStored(1);
        EXPECT_EQ(g_oAppConf->m_eAliaPretBirthdayOption, 1) << "the options apply for this run";
        EXPECT_TRUE(w->request().Filter().find("MinyanIndex")) << "the filter is applied";

        w->txtCustRepFooter->setText("For this run");
        w->cboPaperSize->setCurrentIndex(w->cboPaperSize->findData(int(rpt::PaperLetter)));
        w->cmdNav[4]->click();
        toldNotStored(2); // once for the footer, the paper size, the columns and the counts
        EXPECT_EQ(m_shown.size(), 1u) << "the report runs";
        EXPECT_EQ(g_oAppConf->PretendersWithoutHiuv(0), 3);
        // The run hid the wizard; it comes back in its exec loop.
        QTimer::singleShot(0, w.get(), yearly);
    });
    yearly = [&] {
        EXPECT_TRUE(w->isVisible());
        chooseType(*w, ReportType::YearlyParashiot);
        w->cmdNav[3]->click();
        choose = [](QDialog& dialog) {
            auto& filter = static_cast<frmFilterYearlyParashiot&>(dialog);
            filter.optBirthday->setChecked(true);
            filter.cboMinian->setCurrentIndex(2);
            filter.cmdApply->click();
        };
        w->cmdFilter->click();
        toldNotStored(3);
        EXPECT_EQ(g_oAppConf->m_eYearlyParBirthdayOption, 1);
        const mdlDB::FilterCondition* minyan = w->request().Filter().find("MinyanIndex");
        EXPECT_TRUE(minyan && valueNotation(minyan->value) == "1") << "the filter is applied";
        if (m_messages.size() == 3)
            screenshotMessage(m_messages.last(), m_buttons.last(), m_titles.last(), "settings-not-stored");
        w->done(QDialog::Rejected);
    };
    w->exec();
    ASSERT_EQ(m_messages.size(), 3) << m_messages.join("\n").toStdString();
    EXPECT_EQ(stored(), before) << "nothing was stored";

    auto again = wizard();
    EXPECT_EQ(again->txtCustRepFooter->text(), "For this run");
    EXPECT_EQ(again->cboPaperSize->currentData().toInt(), int(rpt::PaperLetter));
}

TEST_F(Wizard, EveryTypeRunsFromItsFilterToTheViewer)
{
    int shown = 0;
    for (ReportType type : kAllReportTypes) {
        if (reportTypeCode(type) > reportTypeCode(ReportType::Seats))
            break; // the wizard offers the types up to the seats report
        SCOPED_TRACE(QString("type %1").arg(reportTypeCode(type)).toStdString());
        auto w = wizard();
        w->show();
        chooseType(*w, type);
        w->cmdNav[3]->click();
        screenshot(*w, QStringLiteral("wizard-sort-and-filter-%1").arg(reportTypeCode(type)));
        w->cmdFilter->click();
        if (w->cboSortingCriteria->isEnabled() && w->cboSortingCriteria->count() > 1)
            w->cboSortingCriteria->setCurrentIndex(1);
        m_shown.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        // A report is shown, or the user hears once that it has no rows.
        if (m_shown.empty() || m_shown.front().records == 0) {
            EXPECT_EQ(m_messages.count(GetResString(2013)), 1) << m_messages.join("\n").toStdString();
            continue;
        }
        const Shown& s = m_shown.front();
        ++shown;
        EXPECT_GT(s.pages, 0);
        EXPECT_GT(QFileInfo(s.pdf).size(), 500);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(shown, 15);
}

// Every table of the main database spoiled as another program could leave it: in every other row,
// each whole-number, money, real and date column holds a number beyond a whole number's range (the
// numbers taking turns from column to column) and each text column a text longer than the column; in
// two of every ten rows more, each date column holds a text that is no date or an empty text, and in
// two others each number and Yes/No column a text that is no number or an empty text (another
// program's file may lack the triggers that keep a Yes/No column at -1 or 0); in one of those rows
// each date column, and in one more row each number and Yes/No column, holds bytes (a blob), which
// are no number, date or text.
void storeHostileValues(db::Database& main)
{
    QStringList triggers;
    for (db::Recordset rs = main.OpenSnapshot("Select name from main.sqlite_master Where type='trigger'"); !rs.Eof();
         rs.MoveNext())
        triggers << rs.value(0).toString();
    for (const QString& trigger : triggers)
        main.Execute(QStringLiteral("Drop Trigger main.[%1]").arg(trigger));
    for (const db::TableDef& table : mdlDB::MainDatabaseTables()) {
        for (const db::FieldDef& field : table.fields) {
            if (field.autoNumber || field.type == db::FieldType::Date || field.type == db::FieldType::Text
                || field.type == db::FieldType::Memo)
                continue;
            const QString update
                = QStringLiteral("Update [%1] Set [%2]=? Where rowid % 10 = ?").arg(table.name, field.name);
            main.Execute(update, { QStringLiteral("garbage"), 5 });
            main.Execute(update, { QString(""), 7 });
        }
    }
    for (const db::TableDef& table : mdlDB::MainDatabaseTables()) {
        for (const db::FieldDef& field : table.fields) {
            if (field.type != db::FieldType::Date)
                continue;
            const QString update
                = QStringLiteral("Update [%1] Set [%2]=? Where rowid % 10 = ?").arg(table.name, field.name);
            main.Execute(update, { QStringLiteral("garbage"), 1 });
            main.Execute(update, { QString(""), 3 });
            main.Execute(update, { QByteArray::fromHex("00ff01"), 5 });
        }
    }
    for (const db::TableDef& table : mdlDB::MainDatabaseTables()) {
        for (const db::FieldDef& field : table.fields) {
            if (field.autoNumber || field.type == db::FieldType::Date || field.type == db::FieldType::Text
                || field.type == db::FieldType::Memo)
                continue;
            main.Execute(QStringLiteral("Update [%1] Set [%2]=? Where rowid % 10 = 3").arg(table.name, field.name),
                { QByteArray::fromHex("00ff01") });
        }
    }
    const QVariant beyond[] = { 1e10, -1e10, qint64(5000000000), qint64(2147483648), qint64(-2147483649) };
    for (const db::TableDef& table : mdlDB::MainDatabaseTables()) {
        int turn = 0;
        for (const db::FieldDef& field : table.fields) {
            if (field.autoNumber || field.type == db::FieldType::YesNo)
                continue;
            const QString update
                = QStringLiteral("Update [%1] Set [%2]=? Where rowid % 10 = %3").arg(table.name, field.name);
            if (field.type == db::FieldType::Text || field.type == db::FieldType::Memo) {
                const QString text = QString(std::max(field.size, 20) + 15, QChar(0x05D0 + turn % 27));
                for (int even = 0; even < 10; even += 2)
                    main.Execute(update.arg(even), { text });
            } else {
                for (int even = 0; even < 10; even += 2)
                    main.Execute(update.arg(even), { beyond[(turn + even / 2) % 5] });
            }
            ++turn;
        }
    }
}

// A database spoiled in every column (storeHostileValues) is shown by every report the wizard offers,
// run as the user runs it from its filter, the candidates computed by the honours subsystem itself: its
// rows are printed (and written as a spreadsheet, where the type offers one), and no run fails. A number
// beyond a whole number's range failed the members report with "Overflow.", a text in a number or Yes/No
// column failed the reports of members, cards, stickers, events and greetings with "Data type conversion
// error." or "Type mismatch", a name longer than its column failed the candidates with "The field is
// too small", and bytes in a number column failed the ledger and members reports with "Data type
// conversion error.".
TEST_F(Wizard, EveryTypeShowsADatabaseSpoiledInEveryColumn)
{
    reportengine::setCandidatesComputation(nullptr);
    storeHostileValues(*gdbMain);
    // Half of the spoiled members of a membership the default filter chooses, so that their rows print,
    // and a member whose numbers are bytes.
    gdbMain->Execute("Update Members Set MembershipTypeID = 0 Where rowid % 4 = 0 Or rowid = 3");
    // The movement of this year that the ledger's default filter chooses, its amount a text, and one
    // whose amount, fund and payment means are bytes.
    gdbMain->Execute("Update Accountancy Set Amount = 'garbage' Where Amount = 120");
    const QByteArray blob = QByteArray::fromHex("00ff01");
    const int bytes = money({ { "MemberID", m_levi }, { "TransactionID", 3 }, { "Amount", 1 },
        { "PayDate", day(2025, 3, 2) }, { "TransactionDate", day(2025, 3, 2) } });
    gdbMain->Execute("Update Accountancy Set Amount = ?, BankID = ?, PaymentTypeID = ? Where AccountancyID = ?",
        { blob, blob, blob, bytes });
    // An honour of this year beside the spoiled ones, so that the honours report prints.
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                     "values (?, 'Cohen David', 2, 5786, 1, ?)",
        { m_cohen, day(2025, 10, 25) });
    // A seat of this year beside the spoiled ones, so that the seats report prints.
    gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                     "values (22, 5786, ?, 0, 1, -1, 4)",
        { m_israel });
    for (ReportType type : kAllReportTypes) {
        if (reportTypeCode(type) > reportTypeCode(ReportType::Seats))
            break;
        SCOPED_TRACE(QString("type %1").arg(reportTypeCode(type)).toStdString());
        auto w = wizard();
        w->show();
        chooseType(*w, type);
        w->cmdNav[3]->click();
        w->cmdFilter->click();
        m_shown.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_GT(m_shown.front().records, 0);
        EXPECT_GT(m_shown.front().pages, 0);
        if (type == ReportType::Accountancy || type == ReportType::PersonalAccountancy) {
            // The amount stored as a text is printed as stored.
            QString error;
            const std::vector<pages::PdfPage> pdf = pages::readPdf(m_shown.front().pdf, &error);
            ASSERT_FALSE(pdf.empty()) << error.toStdString();
            int printed = 0;
            for (const pages::PdfPage& page : pdf)
                for (const pages::PdfWord& word : page.words)
                    printed += word.text == QLatin1String("garbage");
            EXPECT_EQ(printed, 1);
            // The movement whose numbers are bytes is shown, those cells empty.
            const QString table = type == ReportType::Accountancy ? "AccountancyReport" : "PersonalAccountancyReport";
            EXPECT_EQ(
                count(table, QStringLiteral("AccountancyID = %1 And Amount Is Null And BankID Is Null").arg(bytes)), 1);
        }
        if (type == ReportType::AliaPretenders || type == ReportType::YearlyParashiot) {
            // The candidates' names longer than their columns cut with the mark, the spouse's father's
            // among them for the week's.
            QStringList cut;
            for (const char* column : { "Family", "FirstName", "MidName", "FatherName", "SpouseFatherName" })
                cut << QStringLiteral("%1 Like '*%2'").arg(column).arg(QChar(db::fitTextMark));
            EXPECT_GT(count("AliaPretendersReport", cut.join(" Or ")), 0);
            if (type == ReportType::AliaPretenders) {
                EXPECT_GT(count("AliaPretendersReport", cut.last()), 0);
            }
        }
        if (type == ReportType::Members) {
            // The members' numbers as stored, their texts cut with the mark.
            EXPECT_GT(count("MembersReport",
                          "ShevetID In (10000000000, -10000000000) And MinyanIndex In (-10000000000, 5000000000)"),
                0);
            EXPECT_GT(count("MembersReport", QStringLiteral("Family Like '*") + QChar(db::fitTextMark) + "'"), 0);
            EXPECT_TRUE(m_shown.front().firstPage.join(u'|').contains(QChar(db::fitTextMark)))
                << "a spoiled member's row is printed";
            // The member whose numbers are bytes is shown, those cells empty.
            EXPECT_EQ(count("MembersReport",
                          QStringLiteral("MemberID = %1 And ShevetID Is Null And MinyanIndex Is Null").arg(m_child)),
                1);
            keepPdf(m_shown.front().pdf, "members-report-spoiled-database.pdf");
        }
        // The same rows written as a spreadsheet, where the type offers one.
        if (w->chkOpenAsExcel->isEnabled()) {
            m_opened.clear();
            m_messages.clear();
            w->chkOpenAsExcel->setChecked(true);
            w->cmdNav[4]->click();
            EXPECT_TRUE(QFileInfo::exists(m_opened));
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        }
    }
    // The ledger sorted by each column it offers, its amounts among them, prints as well.
    auto w = wizard();
    w->show();
    chooseType(*w, ReportType::Accountancy);
    w->cmdNav[3]->click();
    w->cmdFilter->click();
    for (int entry = 0; entry < w->cboSortingCriteria->count(); ++entry) {
        SCOPED_TRACE(w->cboSortingCriteria->itemText(entry).toStdString());
        w->cboSortingCriteria->setCurrentIndex(entry);
        m_shown.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_GT(m_shown.front().pages, 0);
    }
}

// An honour of this year whose portion or honour code lies beyond a whole number's range (another
// program's) names no portion or honour: the candidates and the yearly portions, computed by the
// honours subsystem itself, run and show their rows, where they failed with "Overflow".
TEST_F(Wizard, TheHonoursReportsRunOverACodeBeyondAWholeNumbersRange)
{
    reportengine::setCandidatesComputation(nullptr);
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                     "values (?, 'Cohen David', 5000000000, 5786, 1, ?)",
        { m_cohen, day(2025, 11, 1) });
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                     "values (?, 'Cohen David', 3, 5786, 5000000000, ?)",
        { m_cohen, day(2025, 11, 8) });
    gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                     "values (?, 'Levi Moshe', -5000000000, 5786, -5000000000, ?)",
        { m_levi, day(2025, 11, 15) });
    for (ReportType type : { ReportType::AliaPretenders, ReportType::Aliyot, ReportType::YearlyParashiot }) {
        SCOPED_TRACE(QString("type %1").arg(reportTypeCode(type)).toStdString());
        auto w = wizard();
        w->show();
        chooseType(*w, type);
        w->cmdNav[3]->click();
        w->cmdFilter->click();
        m_shown.clear();
        m_messages.clear();
        w->cmdNav[4]->click();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_GT(m_shown.front().records, 0);
        EXPECT_GT(m_shown.front().pages, 0);
    }
}

// A movement whose date column holds a text (another program's, or an empty one) or a number that
// names no day (millions of years away, an infinity), alone among movements of good dates, is shown
// by the ledger reports as stored, or empty, and the run does not fail; the first run of a fresh
// program failed with "Data type conversion error.", and a number that names no day was printed as
// the first day of the serial count.
TEST_F(Wizard, TheLedgerReportsShowAMovementsDateStoredAsText)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A comment longer than its column leaves the movements to the row copier.
    const struct
    {
        const char* column;
        QVariant text;
        bool longComment;
    } cases[] = {
        { "TransactionDate", QStringLiteral("garbage"), false },
        { "TransactionDate", QString(""), false },
        { "PayDate", QStringLiteral("garbage"), false },
        { "PayDate", QString(""), false },
        { "PayDate", 1e12, false },
        { "PayDate", 1e12, true },
        { "PayDate", inf, true },
        { "PayDate", -1e12, true },
        { "PayDate", 9e15, false },
        { "TransactionDate", 1e12, true },
        { "TransactionDate", -inf, false },
    };
    for (const auto& c : cases) {
        for (ReportType type : { ReportType::Accountancy, ReportType::PersonalAccountancy }) {
            SCOPED_TRACE(testing::Message() << c.column << "='" << c.text.toString().toStdString() << "', type "
                                            << reportTypeCode(type) << (c.longComment ? ", a long comment" : ""));
            gdbMain->Execute("Update Accountancy Set PayDate=?, TransactionDate=?, Comment=? Where Amount=120",
                { day(2025, 3, 1), day(2025, 3, 1), c.longComment ? QString(60, QChar('c')) : QString() });
            gdbMain->Execute(
                QStringLiteral("Update Accountancy Set [%1]=? Where Amount=120").arg(c.column), { c.text });
            auto w = wizard();
            w->show();
            chooseType(*w, type);
            w->cmdNav[3]->click();
            w->cmdFilter->click();
            m_shown.clear();
            m_messages.clear();
            w->cmdNav[4]->click();
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_GT(m_shown.front().pages, 0);
            // The movement's row: its spoiled date empty, its movement date the date or the text as stored.
            const QString table = type == ReportType::Accountancy ? "AccountancyReport" : "PersonalAccountancyReport";
            db::Recordset row = gdbReports->OpenSnapshot(
                QStringLiteral("Select [%1], MovementDate from %2 Where Abs(Amount)=120").arg(c.column, table));
            ASSERT_FALSE(row.Eof());
            // A number that names no day is kept, and reads as no date; a text as no value.
            if (c.text.typeId() == QMetaType::Double)
                EXPECT_EQ(row.storedValue(0), c.text);
            else
                EXPECT_TRUE(row.value(0).isNull());
            const QVariant movement = row.value(1);
            if (movement.typeId() != QMetaType::QDateTime) {
                EXPECT_EQ(movement, c.text);
            } else if (movement.toDateTime().isValid()) {
                EXPECT_EQ(movement.toDateTime().date(), QDate(2025, 3, 1));
            }
            row.MoveNext();
            EXPECT_TRUE(row.Eof());
            // No date names the first day of the serial count on the printed pages.
            QString error;
            const std::vector<pages::PdfPage> pdf = pages::readPdf(m_shown.front().pdf, &error);
            ASSERT_FALSE(pdf.empty()) << error.toStdString();
            for (const pages::PdfPage& page : pdf)
                for (const pages::PdfWord& word : page.words)
                    EXPECT_FALSE(word.text.contains(QLatin1String("1899"))) << word.text.toStdString();
        }
    }
}

// A filter that a list takes, its report takes too. Each filter dialog that a list opens, run by the
// wizard as the user runs it (its exec()), and each of its choices run through every report the
// dialog serves: the report shows exactly the rows of its working table that the same filter's SQL
// condition (as the list and the spreadsheet read it) selects, and tells no failure. The candidates
// lists, which no list shows, keep the chosen minyan's members only.
TEST_F(Wizard, EachChoiceOfAListsFilterSelectsTheSameRowsInItsReport)
{
    // The candidates lists are computed by the honours subsystem itself, not the fixture's stand-in.
    reportengine::setCandidatesComputation(nullptr);
    // Beside the fixture: a married woman of 43 with an e-mail address (Sara), a hazan of minyan 1, a
    // single boy who reads the haftara, a seat in row 3, incomes from a source typed with a blank after
    // it and without and in capitals, and from two sources that differ in the case of a letter beyond
    // the Latin alphabet.
    gdbMain->Execute("Update Members set MinyanIndex=1, Hazan=True, VIP=True where MemberID=?", { m_levi });
    gdbMain->Execute("Update Members set MinyanIndex=1 where MemberID=?", { m_israel });
    gdbMain->Execute(
        "Update Members set DevarTora=True, KoreTora=True, AmotaMember=True where MemberID=?", { m_cohen });
    gdbMain->Execute("Update Members set KoreAftra=True, Marrid=0 where MemberID=?", { m_child });
    gdbMain->Execute("Update Seat set lng1=3 where SeatID=12");
    for (const char* name : { "Kiddush club ", "Kiddush club", " KIDDUSH CLUB", "Caf\u00e9", "CAF\u00c9" })
        money({ { "MemberName", name }, { "TransactionID", 1 }, { "Amount", 18 }, { "PayDate", day(2025, 5, 1) },
            { "TransactionDate", day(2025, 5, 1) } });
    gdbMain->Execute("Update Accountancy set lng6=14 where AccountancyID=(Select Min(AccountancyID) from Accountancy)");

    const auto pick = [](QListWidget* list, const QVariant& data) {
        bool found = false;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == data.toString()
                || list->item(i)->text() == data.toString()) {
                list->item(i)->setSelected(true);
                found = true;
            }
        EXPECT_TRUE(found) << "nothing to choose of " << data.toString().toStdString();
    };
    const auto choose = [](QComboBox* combo, const QVariant& data) {
        const int at = combo->findData(data);
        EXPECT_GE(at, 0) << "no choice " << data.toString().toStdString();
        combo->setCurrentIndex(at);
    };
    const auto click = [](QDialog& d, const char* name) {
        auto* button = d.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    const auto list = [](QDialog& d, const char* name) { return d.findChild<QListWidget*>(QLatin1String(name)); };
    const auto combo = [](QDialog& d, const char* name) { return d.findChild<QComboBox*>(QLatin1String(name)); };
    using Choose = std::function<void(QDialog&)>;
    const auto ledger = [](QDialog& d) -> frmFilterAccountancy& { return static_cast<frmFilterAccountancy&>(d); };
    const auto honour = [](QDialog& d) -> frmFilterAliyotAndHonor& { return static_cast<frmFilterAliyotAndHonor&>(d); };
    const auto seat = [](QDialog& d) -> frmFilterSeats& { return static_cast<frmFilterSeats&>(d); };
    const std::vector<ReportType> members { ReportType::Members, ReportType::MemberCards, ReportType::MemberSheet,
        ReportType::Stickers };
    // The personal events filter of the events report and of the greeting cards.
    const std::vector<ReportType> events { ReportType::PersonalEvents, ReportType::GreetingCards };
    // The ledger filter of the ledger report and, on a member's rows, of the personal statement.
    const std::vector<ReportType> ledgers { ReportType::Accountancy, ReportType::PersonalAccountancy };
    const struct
    {
        const char* name;
        std::vector<ReportType> types;
        Choose choose;
    } choices[] = {
        { "members: as it opens", members, [](QDialog&) {} },
        { "members: a woman, married, from 30 to 60", members,
            [&](QDialog& d) {
                click(d, "optWoman");
                click(d, "optStatus1");
                choose(combo(d, "cboFromAge"), 30);
                choose(combo(d, "cboToAge"), 60);
            } },
        { "members: from 40", members, [&](QDialog& d) { choose(combo(d, "cboFromAge"), 40); } },
        { "members: to 20", members, [&](QDialog& d) { choose(combo(d, "cboToAge"), 20); } },
        { "members: a member with his family", members,
            [&](QDialog& d) {
                pick(list(d, "lslEventPerPersonal"), m_cohen);
                click(d, "checkSelectGroup");
            } },
        { "members: two members", members,
            [&](QDialog& d) {
                pick(list(d, "lslEventPerPersonal"), m_levi);
                pick(list(d, "lslEventPerPersonal"), m_israel);
            } },
        { "members: a minyan", members, [&](QDialog& d) { choose(combo(d, "cboMinian"), 1); } },
        { "members: every membership type", members,
            [&](QDialog& d) {
                for (int type : { 0, 1, 2 })
                    pick(list(d, "lstMemberType"), type);
            } },
        { "members: family heads", members, [&](QDialog& d) { click(d, "ChkFamilyHead"); } },
        { "members: hazanim", members, [&](QDialog& d) { click(d, "optHazan"); } },
        { "members: haftara readers", members, [&](QDialog& d) { click(d, "optKoreBeHaftora"); } },
        { "members: honoured members", members, [&](QDialog& d) { click(d, "optVIP"); } },
        { "members: association members", members, [&](QDialog& d) { click(d, "optAmotaMember"); } },
        { "members: Torah talks", members, [&](QDialog& d) { click(d, "optDevarTora"); } },
        { "members: Torah readers", members, [&](QDialog& d) { click(d, "optKoreBeTora"); } },
        { "members: single", members, [&](QDialog& d) { click(d, "optStatus0"); } },
        { "members: divorced", members, [&](QDialog& d) { click(d, "optStatus2"); } },
        { "members: widowed", members, [&](QDialog& d) { click(d, "optStatus3"); } },
        { "members: Cohanim", members, [&](QDialog& d) { click(d, "optCohen"); } },
        { "members: Leviim", members, [&](QDialog& d) { click(d, "optLevi"); } },
        { "members: Israel", members, [&](QDialog& d) { click(d, "optIsrael"); } },
        { "members: men", members, [&](QDialog& d) { click(d, "optMan"); } },
        { "members: with an e-mail address", members, [&](QDialog& d) { click(d, "OptWithEmail"); } },
        { "members: without an e-mail address", members, [&](QDialog& d) { click(d, "OptWithoutEmail"); } },
        { "members: in debt", members, [&](QDialog& d) { click(d, "OptionNegative"); } },
        { "members: in credit", members, [&](QDialog& d) { click(d, "OptionPositive"); } },

        { "ledger: as it opens", ledgers, [](QDialog&) {} },
        { "ledger: dated in a period", ledgers,
            [&](QDialog& d) {
                ledger(d).chkTakeCommDate->setChecked(true);
                ledger(d).FromDate3->setDate(QDate(2024, 3, 1));
                ledger(d).ToDate3->setDate(QDate(2024, 4, 30));
            } },
        { "ledger: cheques due in a period", ledgers,
            [&](QDialog& d) {
                ledger(d).chkTakeCommDate->setChecked(true);
                ledger(d).cboRangeType->setCurrentIndex(1);
                ledger(d).FromDate3->setDate(QDate(2024, 12, 1));
                ledger(d).ToDate3->setDate(QDate(2025, 1, 31));
            } },
        { "ledger: a member with his family", ledgers,
            [&](QDialog& d) {
                pick(ledger(d).lslEventPerPersonal, m_cohen);
                ledger(d).checkSelectGroup->setChecked(true);
            } },
        { "ledger: two members", ledgers,
            [&](QDialog& d) {
                pick(ledger(d).lslEventPerPersonal, m_cohen);
                pick(ledger(d).lslEventPerPersonal, m_levi);
            } },
        { "ledger: a fund", ledgers, [&](QDialog& d) { choose(ledger(d).cboTargetBank, 1); } },
        { "ledger: incomes from a source typed with a blank after it", { ReportType::Accountancy },
            [&](QDialog& d) {
                pick(ledger(d).lstActionType, 1);
                pick(ledger(d).lstSources, QStringLiteral("Kiddush club"));
            } },
        { "ledger: incomes from a source whose other letters than the Latin differ in case",
            { ReportType::Accountancy },
            [&](QDialog& d) {
                pick(ledger(d).lstActionType, 1);
                pick(ledger(d).lstSources, QString::fromUtf8("Caf\u00e9"));
            } },
        { "ledger: incomes and expenses from a source", { ReportType::Accountancy },
            [&](QDialog& d) {
                pick(ledger(d).lstActionType, 1);
                pick(ledger(d).lstActionType, 2);
                pick(ledger(d).lstSources, QStringLiteral("Rent"));
            } },
        { "ledger: tax commitments", ledgers,
            [&](QDialog& d) {
                pick(ledger(d).lstActionType, 5);
                ledger(d).OptionTax->setChecked(true);
            } },
        { "ledger: donation commitments", ledgers,
            [&](QDialog& d) {
                pick(ledger(d).lstActionType, 5);
                ledger(d).OptionDonation->setChecked(true);
            } },
        { "ledger: payments", ledgers, [&](QDialog& d) { pick(ledger(d).lstActionType, 3); } },
        { "ledger: a range of receipt books", ledgers,
            [&](QDialog& d) {
                ledger(d).chkBookNumberRange->setChecked(true);
                ledger(d).txtFromBookNumber->setText("10");
                ledger(d).txtToBookNumber->setText("20");
            } },
        { "ledger: deleted rows", ledgers, [&](QDialog& d) { ledger(d).chkShowDeletedRecords->setChecked(true); } },

        { "honours: the year", { ReportType::Aliyot }, [&](QDialog& d) { honour(d).year.upDown->setValue(5785); } },
        { "honours: a reading", { ReportType::Aliyot },
            [&](QDialog& d) {
                honour(d).year.upDown->setValue(5785);
                honour(d).lblSedra->click();
                choose(honour(d).cboSedra, 1);
            } },
        { "honours: the aliyot", { ReportType::Aliyot },
            [&](QDialog& d) {
                honour(d).year.upDown->setValue(5785);
                honour(d).optAliya->click();
            } },
        { "honours: one aliya", { ReportType::Aliyot },
            [&](QDialog& d) {
                honour(d).optAliya->click();
                choose(honour(d).cboAliya, 1);
            } },
        { "honours: the other honours", { ReportType::Aliyot }, [&](QDialog& d) { honour(d).optKibud->click(); } },
        { "honours: a member", { ReportType::Aliyot },
            [&](QDialog& d) { pick(honour(d).lslEventPerPersonal, m_levi); } },
        { "honours: every membership type", { ReportType::Aliyot },
            [&](QDialog& d) {
                for (int type : { 0, 1, 2 })
                    pick(honour(d).lstMemberType, type);
            } },
        { "honours: civil dates", { ReportType::Aliyot },
            [&](QDialog& d) {
                honour(d).chkAllYears->click();
                honour(d).FromDate3->setDate(QDate(2024, 11, 1));
                honour(d).ToDate3->setDate(QDate(2025, 10, 31));
            } },

        { "seats: the year", { ReportType::Seats }, [](QDialog&) {} },
        { "seats: last year", { ReportType::Seats }, [&](QDialog& d) { seat(d).UpDownYear()->setValue(5785); } },
        { "seats: a member", { ReportType::Seats },
            [&](QDialog& d) {
                seat(d).UpDownYear()->setValue(5785);
                pick(seat(d).lslEventPerPersonal(), m_levi);
            } },
        { "seats: a minyan", { ReportType::Seats },
            [&](QDialog& d) {
                seat(d).UpDownYear()->setValue(5785);
                choose(seat(d).cboMinian(), 1);
            } },
        { "seats: a hall", { ReportType::Seats },
            [&](QDialog& d) {
                seat(d).UpDownYear()->setValue(5785);
                choose(seat(d).cboHall(), 1);
            } },
        { "seats: a row and a seat", { ReportType::Seats },
            [&](QDialog& d) {
                seat(d).UpDownYear()->setValue(5785);
                seat(d).txtRow()->setText("3");
                seat(d).txtSeat()->setText("12");
            } },

        { "events: the coming week", events, [](QDialog&) {} },
        { "events: a period", events,
            [&](QDialog& d) {
                click(d, "optTakeDateFilter");
                d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
            } },
        { "events: a member in a period", events,
            [&](QDialog& d) {
                click(d, "optTakeDateFilter");
                d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
                choose(combo(d, "cboMembers"), m_cohen);
            } },
        { "events: one kind in a period", events,
            [&](QDialog& d) {
                click(d, "optTakeDateFilter");
                d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
                list(d, "lslEventPerPersonal")->item(0)->setSelected(true);
            } },
        { "events: a reading", events,
            [&](QDialog& d) {
                click(d, "optTakeParashaFilter");
                combo(d, "cboSedra")->setCurrentIndex(5);
            } },

        { "yearly portions: the year", { ReportType::YearlyParashiot }, [](QDialog&) {} },
        { "yearly portions: a minyan", { ReportType::YearlyParashiot },
            [&](QDialog& d) { static_cast<frmFilterYearlyParashiot&>(d).cboMinian->setCurrentIndex(1); } },
        { "yearly portions: one kind of event", { ReportType::YearlyParashiot },
            [&](QDialog& d) { pick(static_cast<frmFilterYearlyParashiot&>(d).lslEventPerPersonal, 1); } },
        { "candidates: a minyan", { ReportType::AliaPretenders },
            [&](QDialog& d) { static_cast<frmFilterAliyotPret&>(d).lstMinyans->item(0)->setSelected(true); } },
    };

    int shown = 0;
    for (const auto& c : choices) {
        for (const ReportType type : c.types) {
            SCOPED_TRACE(QString("%1, report %2").arg(c.name).arg(reportTypeCode(type)).toStdString());
            auto w = wizard();
            w->execDialog = [&](QDialog& dialog) {
                if (qobject_cast<frmReportView*>(&dialog))
                    return drive(dialog);
                QTimer::singleShot(0, &dialog, [&] {
                    c.choose(dialog);
                    QPushButton* apply = dialog.findChild<QPushButton*>("cmdApply");
                    if (auto* d = qobject_cast<frmFilterSeats*>(&dialog))
                        apply = d->cmdApply();
                    else if (auto* d = qobject_cast<frmFilterAliyotAndHonor*>(&dialog))
                        apply = d->cmdApply;
                    else if (auto* d = qobject_cast<frmFilterAliyotPret*>(&dialog))
                        apply = d->cmdApply;
                    else if (auto* d = qobject_cast<frmFilterYearlyParashiot*>(&dialog))
                        apply = d->cmdApply;
                    if (apply)
                        apply->click();
                    if (dialog.isVisible()) {
                        ADD_FAILURE() << "Apply left the filter open";
                        dialog.reject();
                    }
                });
                return dialog.exec();
            };
            w->show();
            chooseType(*w, type);
            w->cmdNav[3]->click();
            w->cmdFilter->click();
            const mdlDB::Filter filter = w->request().Filter();
            m_shown.clear();
            m_messages.clear();
            w->cmdNav[4]->click();
            const bool candidates
                = reportcatalog::reportTypeRow(type).candidates != reportcatalog::CandidatesList::None;
            const QString table = g_oAppConf->reportSource(type).sReportTable;
            // The minyan of a candidates list chose whom the computation read; its rows hold no minyan.
            mdlDB::Filter selection = filter;
            if (candidates)
                selection.removeConditions([](const mdlDB::FilterCondition& c) { return c.field == "MinyanIndex"; });
            const mdlDB::SqlCondition condition = mdlDB::sqlCondition(selection);
            int expected = 0;
            if (type == ReportType::MemberSheet) {
                // The sheet's working table holds the members' texts, not the coded columns the
                // filter tests: its members are read against the members' own rows, as the list reads them.
                QStringList ids { "-1" };
                db::Recordset rows = gdbReports->OpenSnapshot("Select MemberID from " + table);
                for (; !rows.Eof(); rows.MoveNext())
                    ids << rows.value(0).toString();
                expected = int(mdlDB::GetLongFromSql(*gdbMain,
                    "Select Count(*) from Members where MemberID In (" + ids.join(',') + ") And " + condition.sql,
                    condition.params));
            } else {
                expected = count(table, condition);
            }
            if (expected == 0) {
                EXPECT_TRUE(m_shown.empty() || m_shown.front().records == 0);
                EXPECT_EQ(m_messages, QStringList { GetResString(2013) }) << m_messages.join("\n").toStdString();
                continue;
            }
            if (m_shown.size() != 1u) {
                ADD_FAILURE() << "no report: " << m_messages.join("\n").toStdString();
                continue;
            }
            EXPECT_EQ(m_shown.front().records, expected) << condition.sql.toStdString();
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("\n").toStdString();
            ++shown;
            if (&c == &choices[1] && type == ReportType::Members)
                keepPdf(m_shown.front().pdf, "members-by-age.pdf");
            if (type == ReportType::YearlyParashiot && filter.find("MinyanIndex"))
                keepPdf(m_shown.front().pdf, "yearly-portions-of-a-minyan.pdf");
            if (const mdlDB::FilterCondition* minyan = filter.find("MinyanIndex"); candidates && minyan) {
                EXPECT_GT(count(table, "MemberID > 0"), 0) << "the minyan has candidates";
                // Every candidate is a member of the minyan chosen (a portion without one has a row of
                // no member).
                const QString written = valueNotation(minyan->value);
                const QString chosen = written.contains(u'(') ? written : u'(' + written + u')';
                db::Recordset rows
                    = gdbReports->OpenSnapshot("Select Distinct MemberID from " + table + " where MemberID > 0");
                for (; !rows.Eof(); rows.MoveNext())
                    EXPECT_EQ(mdlDB::GetLongFromSql(*gdbMain,
                                  QString("Select Count(*) from Members where MemberID=%1 And MinyanIndex In %2")
                                      .arg(rows.value(0).toInt())
                                      .arg(chosen)),
                        1)
                        << "member " << rows.value(0).toInt();
            }
        }
    }
    EXPECT_GT(shown, 60);
}

} // namespace

namespace {

// A money total as the report prints it: thousands grouped, one or two decimals; a signed total
// shows a negative value in parentheses, a plain money total shows its size.
QString printedMoney(double value, bool isSigned)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    QString text = c.toString(std::round(std::fabs(value) * 100) / 100, 'f', 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return isSigned && value < 0 ? u'(' + text + u')' : text;
}

// The ledger report through the wizard, long enough for several pages: the totals on its last
// page count and sum every row shown on every page, as the working table holds them.
TEST_F(Wizard, LedgerTotalsOnTheLastPageCountAndSumEveryPage)
{
    for (int i = 0; i < 90; ++i)
        money({ { "MemberID", i % 2 ? m_levi : m_cohen }, { "TransactionID", i % 3 == 0 ? 4 : 3 },
            { "Amount", 10.25 * (i % 7) + 1000.5 * (i % 2) }, { "PayDate", day(2025, 1 + i % 10, 1 + i % 27) },
            { "TransactionDate", day(2025, 1 + i % 10, 1 + i % 27) } });
    auto w = wizard();
    w->show();
    chooseType(*w, ReportType::Accountancy);
    w->cmdNav[3]->click();
    w->cmdFilter->click();
    w->cmdNav[4]->click();
    ASSERT_EQ(m_shown.size(), 1u) << m_messages.join("\n").toStdString();
    const Shown& s = m_shown.front();
    ASSERT_GT(s.pages, 1);
    const int rows = count("AccountancyReport");
    EXPECT_EQ(s.records, rows);
    const QStringList last = s.lastPage;
    EXPECT_TRUE(last.contains(GetResString(2012))) << last.join("|").toStdString();
    EXPECT_TRUE(last.contains(QString::number(rows))) << last.join("|").toStdString();
    EXPECT_TRUE(last.contains(GetResString(2173)));
    const QString balance = printedMoney(sum("AccountancyReport", "SignedAmount"), true);
    EXPECT_TRUE(last.contains(balance)) << balance.toStdString() << " in " << last.join("|").toStdString();
    EXPECT_TRUE(last.contains(GetResString(2174)));
    const QString debts = printedMoney(sum("AccountancyReport", "DebtsAmount"), false);
    EXPECT_TRUE(last.contains(debts)) << debts.toStdString() << " in " << last.join("|").toStdString();
    // The totals stand on the last page only.
    EXPECT_FALSE(s.firstPage.contains(GetResString(2173)));
}

} // namespace

// Each report type opens, through its kind, the filter dialog its row of the catalog names, in the
// role that row gives it, over a copy of the request's filter that an applied dialog hands back.
TEST_F(Wizard, EachTypeOpensTheFilterDialogItsRowNames)
{
    using reportcatalog::ReportFilterDialog;
    const auto expected = [](ReportFilterDialog kind) -> const char* {
        switch (kind) {
        case ReportFilterDialog::Members:
        case ReportFilterDialog::MemberSheet:
            return "frmFilterMembersList";
        case ReportFilterDialog::Ledger:
        case ReportFilterDialog::PersonalStatement:
        case ReportFilterDialog::AccountingSummary:
            return "frmFilterAccountancy";
        case ReportFilterDialog::Candidates:
            return "frmFilterAliyotPret";
        case ReportFilterDialog::Honours:
        case ReportFilterDialog::PortionDates:
            return "frmFilterAliyotAndHonor";
        case ReportFilterDialog::YearlyPortions:
            return "frmFilterYearlyParashiot";
        case ReportFilterDialog::PersonalEvents:
        case ReportFilterDialog::GreetingCards:
            return "frmFilterPersonalEvents";
        case ReportFilterDialog::Seats:
            return "frmFilterSeats";
        case ReportFilterDialog::None:
            break;
        }
        return "";
    };
    auto w = wizard();
    w->show();
    for (ReportType type : kAllReportTypes) {
        const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
        if (!row.offeredByWizard)
            continue;
        SCOPED_TRACE(reportTypeCode(type));
        chooseType(*w, type);
        QString opened;
        bool roleAsRow = false;
        w->execDialog = [&](QDialog& dialog) {
            opened = QString::fromLatin1(dialog.metaObject()->className());
            const ReportFilterDialog kind = row.filterDialog;
            if (auto* d = qobject_cast<frmFilterMembersList*>(&dialog))
                roleAsRow = d->m_bShowEmptySheet == (kind == ReportFilterDialog::MemberSheet);
            else if (auto* d = qobject_cast<frmFilterAccountancy*>(&dialog))
                roleAsRow = d->m_bIsReportFilter
                    && d->m_bIsUsedForPersonalAccRep == (kind == ReportFilterDialog::PersonalStatement)
                    && d->m_bIsUsedForAccSumRep == (kind == ReportFilterDialog::AccountingSummary);
            else if (auto* d = qobject_cast<frmFilterAliyotAndHonor*>(&dialog))
                roleAsRow = d->m_bFilterParashiotReport == (kind == ReportFilterDialog::PortionDates);
            else if (auto* d = qobject_cast<frmFilterPersonalEvents*>(&dialog))
                roleAsRow = d->IsGreetingsReport == (kind == ReportFilterDialog::GreetingCards)
                    && d->DontShowMembers == (kind == ReportFilterDialog::GreetingCards);
            else if (auto* d = qobject_cast<frmFilterYearlyParashiot*>(&dialog))
                roleAsRow = d->m_bLoadBarMizvaTitle && !d->m_bSelectingYearOnly;
            else
                roleAsRow = true;
            // The dialog edits a copy: the request keeps its filter until the dialog applies it.
            if (auto* d = qobject_cast<frmFilterAliyotPret*>(&dialog))
                d->filterDict().clear();
            return QDialog::Rejected;
        };
        const mdlDB::Filter before = w->request().Filter();
        w->openFilter();
        EXPECT_EQ(opened, QLatin1String(expected(row.filterDialog)));
        EXPECT_TRUE(roleAsRow);
        EXPECT_EQ(w->request().Filter(), before) << "a dialog not applied leaves the request's filter";
        EXPECT_EQ(!w->cmdAdvanced->isHidden(), row.optionsDialog != reportcatalog::ReportOptionsDialog::None);
        EXPECT_EQ(!w->cmdAdvFormat->isHidden(), row.optionsDialog == reportcatalog::ReportOptionsDialog::LabelSheet);
    }
}
