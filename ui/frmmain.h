#pragma once

#include "commandids.h"
#include "frmabout.h"
#include "listwindow.h"

#include "core/inifilewrapper.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTime>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CommandBars;
class QAction;
class QDockWidget;
class QToolBar;
class frmShortCutBar;

// What the main window needs of the rest of the program, injected so that tests and start-up
// decide: the clock, today's Hebrew date, the dialogs of other subsystems, help and clean-up.
struct MainWindowServices
{
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    std::function<QTime()> now = [] { return QTime::currentTime(); };
    // Today's Hebrew date as the status bar shows it; empty when no calendar is available.
    std::function<QString()> hebrewToday;
    // Per-user saved position of the window, in twips (read only); empty when none is stored.
    std::function<QString(const QString& key)> readPosition;
    // Opens a help file (topicPath empty: its contents) or the page "<file>::/HTML/<topic>".
    std::function<void(const QString& helpPath)> openHelp;
    // The modal dialogs of other subsystems; absent ones do nothing.
    std::function<void()> showReportWizard;
    std::function<bool()> showSettings; // True when the settings changed
    std::function<void()> showSynagogueDetails;
    std::function<AboutInfo()> aboutInfo;
    // Writes a view's column sets to the settings (the column chooser's OK).
    std::function<void(ViewType view)> saveColumnChoice;
    // The skin's style sheet in conf/Styles, as the settings name it; none or empty: the platform's look.
    std::function<QString()> skinName;
    // The shut-down clean-up that runs after every window is gone.
    std::function<void()> cleanupOnExit;
    // The failure to read the settings file kept since the last call, if any, which it forgets; told
    // after each command. None: nothing is told.
    std::function<std::optional<IniFileWrapper::Failure>()> takeSettingsFailure;
};

// Creates a fresh, not yet loaded list window of a view.
using ListWindowFactory = std::function<std::unique_ptr<IListWindow>(class frmMain& main)>;

// The main window: command bars, status bar, shortcut pane, one list window at a time, and the
// one dispatcher of every command identifier.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // The list window of a view, registered once by its subsystem; an unregistered view's command
    // does nothing.
    static void registerListWindow(ViewType view, ListWindowFactory factory);
    static void unregisterListWindows();

    // The load sequence: skin, bars, position, texts, status bar, pane, first view.
    void Form_Load();
    // Runs work once the window has first been drawn (at once after that), so that it does not delay
    // the first screen; a window that is not drawn within a moment runs it all the same. An error is
    // logged.
    void runAfterFirstPaint(std::function<void()> work);

    CommandBars& commandBars() const { return *m_commandBars; }
    QToolBar* standardToolbar() const { return m_standard; }
    QDockWidget* ShortCutPane() const { return m_shortCutPane; }
    frmShortCutBar* shortCutBar() const { return m_oShortCutBar; }
    void setStatusPaneText(int pane, const QString& text);
    // Brings the time pane, and at a change of day the civil and Hebrew date panes, up to the
    // injected clock; the window's timer calls it every second.
    void refreshClock();
    QString statusPaneText(int pane) const;

    // The open list window, nullptr during a switch or when none could be opened.
    IListWindow* activeListWindow() const { return m_active.get(); }
    std::optional<ViewType> activeViewType() const
    {
        return m_active ? std::optional(m_active->m_eViewType()) : std::nullopt;
    }

    // The one dispatcher of every executed command.
    void ExecuteCommand(CommandID id);

    void ShortCutSelectedTab(int item);
    void viewMembers();
    void viewLedger();
    void viewAliyot();
    void viewSeats();
    void mnuViewMembersClick();
    void mnuViewLedgerClick();
    void mnuViewAliyotClick();
    void mnuViewSeatsClick();
    void viewSettings();
    void viewSinagogueDetails();
    void viewAbout();

    // Toolbar services of the list windows.
    QAction* AddButton(QToolBar* controls, int controlType, CommandID id, bool beginGroup, int buttonStyle);
    void ClearMainToolbarNonStaticButtons();
    bool updateFiltersMenu(bool bChecked);
    bool updateFiltersTbButton(bool bPressed);

    // Opens the help file at a topic; a blank topic opens its contents.
    void showHelp(const QString& a_sTopic);
    // The text handed to the help viewer for a topic.
    static QString helpPath(const QString& topic);

signals:
    void viewSwitched(std::optional<ViewType> view);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSkin();
    void loadPosition();
    void buildCommandBars();
    void CreateStandardToolbar();
    void buildStatusBarAndPane();
    void ApplyMainWindowTexts();
    void SetCommandCaptions();
    void SetToolbarTooltips();
    bool SwitchView(ViewType view);
    void setViewChecks(std::optional<ViewType> view);
    void viewByType(ViewType view);
    void mnuViewClick(ViewType view);
    void ShowSelectColumns();
    void ShowReportWizard();
    void ToggleFilter();
    void toggle(CommandID id);
    void unloadSequence();
    void dispatchCommand(CommandID id);
    void runWorkAfterPaint();

    MainWindowServices m_services;
    CommandBars* m_commandBars;
    QToolBar* m_standard = nullptr;
    QDockWidget* m_shortCutPane = nullptr;
    frmShortCutBar* m_oShortCutBar = nullptr;
    QWidget* m_client;
    std::unique_ptr<IListWindow> m_active;
    // The copies of the skin's pictures that its style sheet names, for as long as the window lives.
    std::unique_ptr<QTemporaryDir> m_skinPictures;
    bool m_unloaded = false;
    QDate m_shownDay;
    std::vector<std::function<void()>> m_afterFirstPaint;
    bool m_watchingPaint = false;
    bool m_painted = false;
};

extern QPointer<frmMain> g_frmMainForm;
