/*
 * Drives the column chooser and several small windows without a user, by calling their handlers,
 * clicking buttons or sending events, and then checks lists, flags and visibility. The application
 * object has to exist before the first widget, hence ensureApp() at the start of the fixture and
 * of each window test. The chooser works directly on the fixture's column lists, so its effects
 * are read from there. Tests that change a global flag set it back themselves, since later tests
 * run in the same process.
 */
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/ui/screenshot.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "ui/clsprevwndrefresh.h"
#include "ui/frmabout.h"
#include "ui/frmprogressdlg.h"
#include "ui/frmselecttblcolumns.h"
#include "ui/frmshortcutbar.h"
#include "ui/frmsplash.h"
#include "ui/mirror.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// sendEvent delivers at once, without the event loop, so the caller can check the effect on its
// next line.
void keyClick(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}
// Sends a press with no release, so only windows that react to the press itself respond.
void mouseClick(QWidget* w)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class ChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::ensureApp();
        m_boxes.unscripted = mdlGUI::vbOK;
        selected = ColumnList::fromKeys({ "5", "1" });
        available = ColumnList::fromKeys({ "2", "7", "3", "4" });
        dialog = std::make_unique<frmSelectTblColumns>();
        // The dialog receives pointers and edits these lists in place; they are declared before it
        // in the fixture and so outlive it.
        dialog->setAvailableColumns(&available);
        dialog->setSelectedColumns(&selected);
        dialog->setDefaultSelCol(ColumnList::fromKeys({ "1", "2" }));
        ColumnList titles;
        for (const char* k : { "1", "2", "3", "4", "5", "7" })
            titles.add(k, QStringLiteral("col %1").arg(k));
        dialog->setColumnsTitles(titles);
        dialog->m_eViewType = ViewType::Honours;
        // Stands in for the real saving and records each view it is called with, so a test can
        // tell whether and for what OK saved.
        dialog->saveColumns = [this](ViewType view) { savedViews << view; };
        // Comes last, once the lists, defaults, titles and view type are in place.
        dialog->InitDialog();
    }
    // Makes the selection exactly these rows by clearing it first. Every row must exist, because
    // item() returns null for one out of range.
    void select(QListWidget* list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        for (int r : rows)
            list->item(r)->setSelected(true);
    }

    ColumnList selected, available;
    std::unique_ptr<frmSelectTblColumns> dialog;
    testsupport::ScriptedMsgBox m_boxes;
    // Refers into m_boxes and is therefore declared after it.
    QStringList& boxes = m_boxes.prompts;
    QList<ViewType> savedViews;
};
} // namespace

TEST_F(ChooserTest, AddAppendsTheSelectedColumnsInTheirOrder)
{
    // Rows 1 and 3 of 2, 7, 3, 4 are the columns 7 and 4; they go behind 5 and 1 in that order.
    select(dialog->lstAvailableCol(), { 1, 3 });
    dialog->cmdAdd_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "5", "1", "7", "4" }));
    EXPECT_EQ(available.keys(), (QStringList { "2", "3" }));
    EXPECT_EQ(dialog->lstSelectedCol()->count(), 4);
    EXPECT_EQ(dialog->lstSelectedCol()->item(2)->text(), "col 7");
    EXPECT_TRUE(dialog->lstSelectedCol()->selectedItems().isEmpty());
}

TEST_F(ChooserTest, MovesOnlyASingleSelectedItemInsideTheList)
{
    select(dialog->lstSelectedCol(), { 0 });
    dialog->cmdMoveUp_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "5", "1" }));
    dialog->cmdMoveDown_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "1", "5" }));
    // The selection has to follow the moved column 5. Had it stayed on row 0, this second move
    // would bring back 5, 1.
    dialog->cmdMoveDown_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "1", "5" })) << "the last one stays last";
    select(dialog->lstSelectedCol(), { 0, 1 });
    dialog->cmdMoveDown_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "1", "5" })) << "two selected items do not move";
}

TEST_F(ChooserTest, ResetPutsTheDefaultsBackAndKeepsTheOthersAvailable)
{
    // With a shorter list the exchange is easy to follow: 2 becomes selected, 1 stays selected,
    // and 5 returns to the available columns ahead of 7.
    available = ColumnList::fromKeys({ "2", "7" });
    dialog->InitDialog();
    dialog->cmdReset_Click();
    EXPECT_EQ(selected.keys(), (QStringList { "1", "2" }));
    EXPECT_EQ(available.keys(), (QStringList { "5", "7" }));
}

TEST_F(ChooserTest, OkRefusesAnEmptyChoiceAndSavesAValidOne)
{
    select(dialog->lstSelectedCol(), { 0, 1 });
    // Removing both rows leaves nothing selected, so OK shows one message, saves nothing and still
    // counts as cancelled.
    dialog->cmdRemove_Click();
    dialog->OKButton_Click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(savedViews.isEmpty());
    EXPECT_TRUE(dialog->WasCancelled());
    select(dialog->lstAvailableCol(), { 0 });
    dialog->cmdAdd_Click();
    dialog->OKButton_Click();
    EXPECT_EQ(savedViews, QList<ViewType> { ViewType::Honours });
    EXPECT_FALSE(dialog->WasCancelled());
}

TEST_F(ChooserTest, CancelRestoresTheChoiceAsItWasWhenTheDialogOpened)
{
    // Reset and Add change the shared lists immediately, so Cancel has to put back both their
    // content and their order.
    dialog->cmdReset_Click();
    select(dialog->lstAvailableCol(), { 0 });
    dialog->cmdAdd_Click();
    dialog->cmdCancel_Click();
    EXPECT_TRUE(dialog->WasCancelled());
    EXPECT_TRUE(savedViews.isEmpty());
    EXPECT_EQ(selected.keys(), (QStringList { "5", "1" }));
    EXPECT_EQ(available.keys(), (QStringList { "2", "7", "3", "4" }));
}

TEST(SmallWindows, SplashClosesOnClickOrEscOnlyWhenNotShownAsSplash)
{
    testsupport::ensureApp();
    frmSplash splash;
    splash.setShowAsSplash(true);
    splash.show();
    screenshot(splash, QStringLiteral("splash"));
    // Shown as a splash, the window ignores the click and the key alike.
    mouseClick(&splash);
    keyClick(&splash, Qt::Key_Escape);
    EXPECT_TRUE(splash.isVisible());
    splash.setShowAsSplash(false);
    keyClick(&splash, Qt::Key_Escape);
    EXPECT_FALSE(splash.isVisible());
    // Esc has closed the window, so it is shown again to test the click by itself.
    splash.show();
    mouseClick(&splash);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SmallWindows, ProgressCancelOnlySetsTheFlag)
{
    testsupport::ensureApp();
    g_bProgressCancelled = false;
    frmProgressDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.ProgressBar1()->minimum(), 0);
    EXPECT_EQ(dialog.ProgressBar1()->maximum(), 1);
    dialog.cmdCancel()->click();
    // A second click must do no harm: the window stays open and the button enabled, and only the
    // flag tells of the cancelling.
    dialog.cmdCancel()->click();
    EXPECT_TRUE(g_bProgressCancelled);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.cmdCancel()->isEnabled());
    g_bProgressCancelled = false;
}

namespace {
// Counts its refreshes. Q_OBJECT makes the slot callable by name through the meta-object, and in a
// .cpp file it needs the moc include at the end.
class Refreshable : public QObject
{
    Q_OBJECT
public:
    int refreshed = 0;
public slots:
    void Refresh() { ++refreshed; }
};
} // namespace

TEST(SmallWindows, RedrawGuardSuspendsDrawingAndRefreshesOnce)
{
    testsupport::ensureApp();
    QWidget window;
    Refreshable ctrl;
    {
        // The guard works by its lifetime: the constructor stops the window's updates, and leaving
        // the braces turns them on again and refreshes the object once.
        clsPrevWndRefresh guard(&window, &ctrl);
        EXPECT_FALSE(window.updatesEnabled());
    }
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(ctrl.refreshed, 1);
    clsPrevWndRefresh nothing(nullptr, nullptr); // no window and no object: nothing to do
}

TEST(SmallWindows, AboutBoxShowsItsValuesAndOpensTheAddressAsMailLink)
{
    testsupport::ensureApp();
    QStringList opened;
    // Set on the class, not on one window; openEmail() then only records the address here.
    frmAbout::setLinkOpener([&](const QString& url) { opened << url; });
    // The layout is fixed during construction, so the flag is needed only around it and the
    // positions checked below stay mirrored.
    gblnRTL = true;
    frmAbout about(AboutInfo { "3", "12", "help@tamrel.example", "Line one\r\nLine two", "Contact" });
    gblnRTL = false;
    EXPECT_EQ(about.versionText(), "3.12");
    EXPECT_EQ(about.contactText(), "Line one\nLine two");
    const QWidget* label = about.findChild<QWidget*>("lblVersion");
    const QWidget* value = about.findChild<QWidget*>("lblVersionValue");
    EXPECT_GT(label->x(), value->x()) << "labels stand on the right under right-to-left";
    const QWidget* contact = about.findChild<QWidget*>("txtContact");
    // Mirrored, the box ends 2880 twips before the window's right edge, so its left edge is the
    // window width less that margin and less its own width.
    EXPECT_EQ(contact->x(), about.width() - mdlGUI::twipsToPixels(2880) - contact->width());
    about.openEmail();
    EXPECT_EQ(opened, QStringList { "mailto:help@tamrel.example" });
    about.show();
    screenshot(about, QStringLiteral("about"));
    about.findChild<QWidget*>("txtContact")->setFocus();
    // The key goes to the text box, not the window, because Esc must close the window even while
    // the box has the focus.
    keyClick(about.findChild<QWidget*>("txtContact"), Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(SmallWindows, AboutBoxShowsEveryLineOfTheContactBlockInsideTheWindow)
{
    testsupport::ensureApp();
    // Six combinations: a short, a middle and a long block, each in both directions.
    for (bool rtl : { false, true })
        for (int lines : { 2, 4, 6 }) {
            SCOPED_TRACE(testing::Message() << lines << " lines, right-to-left " << rtl);
            QStringList block;
            for (int i = 1; i <= lines; ++i)
                block << QStringLiteral("Address line %1").arg(i);
            gblnRTL = rtl;
            frmAbout about(
                AboutInfo { "3", "12", "help@tamrel.example", block.join(QStringLiteral("\r\n")), "Contact" });
            gblnRTL = false;
            about.show();
            // Lets pending layout work finish before sizes and scroll range are read.
            QApplication::processEvents();
            const auto* contact = about.findChild<QPlainTextEdit*>("txtContact");
            // A maximum of 0 means there is nothing to scroll to.
            EXPECT_EQ(contact->verticalScrollBar()->maximum(), 0) << "no line is scrolled out of sight";
            EXPECT_GE(contact->height(), lines * QFontMetrics(contact->font()).lineSpacing());
            EXPECT_LT(contact->geometry().bottom(), about.height()) << "the box ends inside the window";
        }
}

TEST(SmallWindows, ShortcutBarHighlightsWithoutSwitching)
{
    testsupport::ensureApp();
    QString title;
    QList<int> switched;
    frmShortCutBar bar([&](const QString& t) { title = t; }, [&](int id) { switched << id; });
    EXPECT_EQ(bar.selectedItemId(), 1);
    EXPECT_TRUE(switched.isEmpty()) << "the first selection at load switches nothing";
    // Highlighting moves the selection and sets the title but must not call the switch callback.
    bar.ButtonHighlightOnly(4, false);
    EXPECT_EQ(bar.selectedItemId(), 4);
    EXPECT_EQ(title, bar.item(4)->text());
    EXPECT_TRUE(switched.isEmpty());
    // Id 0 leaves item 4 selected.
    bar.ButtonHighlightOnly(0, false);
    EXPECT_EQ(bar.selectedItemId(), 4);
    bar.pick(2);
    // The whole list is compared, so this also proves that the highlighting before it switched
    // nothing.
    EXPECT_EQ(switched, QList<int> { 2 });
}

#include "test_dialogs.moc"
