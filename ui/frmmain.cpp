#include "frmmain.h"

#include "config/numericsettings.h"
#include "ui/controlhelpers.h"

#include "clsprevwndrefresh.h"
#include "commandbars.h"
#include "commandids.h"
#include "config/clsappconf.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/stylesheetscan.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "frmselecttblcolumns.h"
#include "frmshortcutbar.h"
#include "mirror.h"
#include "platform/db/jetdate.h"
#include "platform/win/regularfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

QPointer<frmMain> g_frmMainForm;

namespace {
using enum CommandID;

std::map<ViewType, ListWindowFactory>& factories()
{
    static std::map<ViewType, ListWindowFactory> registry;
    return registry;
}

const CommandID kStaticButtons[] = { ID_SELECTCOLUMNS, ID_REPORTWIZARD, ID_TB_FILTER, ID_TB_HELP };
// The view menu's items, by view number.
const CommandID kViewActions[] = { ID_VIEW_MEMBERS, ID_VIEW_ACCOUNTANCY, ID_VIEW_ALYIAHISTORY, ID_VIEW_SEATS };
// How long work waiting for the first drawing waits for a window that is not drawn (minimized).
constexpr int kFirstPaintWaitMs = 1000;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kListNotLoaded = 4191;
constexpr int kCommandFailed = 4195;
constexpr int kSheetNamesOtherFile = 4243;
constexpr int kSheetSetsText = 4620;

// The picture file a url() of the style sheet leads the toolkit to, inside folder: the file it names
// or, when that is not there, the first picture of its name with a picture format's suffix added (as
// the toolkit looks for it), or nullopt when neither is there. Throws FileError when the reader refuses
// the file; outside receives the name when the file lies out of folder.
std::optional<std::pair<QString, QByteArray>> judgedPicture(
    const QString& named, const QString& folder, const QString& root, QString& outside)
{
    const QString given = QDir(folder).absoluteFilePath(named);
    QStringList names { given };
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        names.append(given + u'.' + QString::fromLatin1(format));
    for (const QString& name : names) {
        const QFileInfo info(name);
        if (name != given && !info.exists() && !info.isSymLink())
            continue;
        const QString file = platform::win::resolvedPath(name);
        if (file.isEmpty() || !file.startsWith(root + u'/')) {
            outside = name == given ? named : name;
            return std::nullopt;
        }
        if (std::optional<QByteArray> bytes = readWholeFile(file, platform::win::FileKind::Picture))
            return std::make_pair(file, std::move(*bytes));
    }
    return std::nullopt;
}

// A path the toolkit reads back as it was written inside a quoted url().
bool quotable(const QString& path)
{
    return !path.contains(u'"') && !path.contains(u'\\') && !path.contains(u'\n') && !path.contains(u'\r')
        && !path.contains(u'\f');
}

// The style sheet with each url() naming a copy of the picture it was judged by: the picture inside
// folder (links followed) that the toolkit would open for it, read whole through the one reader and
// copied into copies, the program's own folder, so that the toolkit, which opens the file a url()
// names itself and may do so at any later drawing (or a variant of its name for a screen of more dots
// per point, or the name with a suffix added when it is not there), opens no other file (a pipe would
// hold the program up for as long as nobody writes into it). A picture that is not there is named by a
// name of copies where nothing is, as the toolkit shows nothing for it. The sheet is read as the
// toolkit reads it (core/stylesheetscan.h). Throws FileError when the reader refuses a picture;
// nullopt, with what could not be judged in outside, when a url() leads out of folder or the sheet
// cannot be handed on as judged, or with the property in property when it sets a widget property to a
// text (which may be a sheet or a page of its own, naming other files).
std::optional<QString> sheetWithJudgedUrls(
    const QString& text, const QString& folder, const QString& copies, QString& outside, QString& property)
{
    const QString root = platform::win::resolvedPath(folder);
    const stylesheet::ScannedSheet scanned = stylesheet::scanSheet(text);
    if (!scanned.plain) {
        outside = QStringLiteral("\\");
        return std::nullopt;
    }
    if (!scanned.textProperties.isEmpty()) {
        property = scanned.textProperties.first();
        return std::nullopt;
    }
    const QString& sheet = scanned.text;
    QString result;
    qsizetype from = 0;
    int index = 0;
    for (const stylesheet::SheetUrl& url : scanned.urls) {
        if (url.start < from)
            continue; // inside the arguments of a url() named anew: the toolkit never sees it
        result += QStringView(sheet).mid(from, url.start - from);
        from = url.end;
        ++index;
        // The program's own pictures, built into it: no file of the disk.
        if (url.named.startsWith(QLatin1String(":/"))) {
            result += QStringView(sheet).mid(url.start, url.end - url.start);
            continue;
        }
        if (url.named.isEmpty() || !quotable(copies)) {
            outside = url.named;
            return std::nullopt;
        }
        const auto picture = judgedPicture(url.named, folder, root, outside);
        if (!outside.isEmpty())
            return std::nullopt;
        QString copy = copies + u'/' + QString::number(index);
        if (picture) {
            static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
            const QString suffix = QFileInfo(picture->first).suffix();
            if (plainSuffix.match(suffix).hasMatch())
                copy += u'.' + suffix;
            writeWholeFile(copy, picture->second);
        }
        result += QStringLiteral("url(\"") + copy + QStringLiteral("\")");
    }
    result += QStringView(sheet).mid(from);
    return result;
}
} // namespace

frmMain::frmMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_commandBars(new CommandBars(this))
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("The Tamrel"));
    setWindowIcon(CommandBars::icon(ID_HELP_ABOUT));
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_client);
    connect(m_commandBars, &CommandBars::execute, this, &frmMain::ExecuteCommand);
}

frmMain::~frmMain()
{
    if (m_active)
        m_active->widget()->setParent(nullptr);
}

void frmMain::registerListWindow(ViewType view, ListWindowFactory factory) { factories()[view] = std::move(factory); }

void frmMain::unregisterListWindows() { factories().clear(); }

// Every step of the load runs on its own: a step that fails is shown, and logged once with the
// step's name, and the window goes on with its defaults, so it never opens without its captions or
// its first view.
void frmMain::Form_Load()
{
    const auto step = [](const char* name, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("Load GUI error: ") + QString::fromLatin1(name));
        }
    };
    step("skin", [this] { loadSkin(); });
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    step("position", [this] { loadPosition(); });
    step("command bars", [this] { buildCommandBars(); });
    step("toolbar", [this] { CreateStandardToolbar(); });
    step("status bar", [this] { buildStatusBarAndPane(); });
    step("texts", [this] { ApplyMainWindowTexts(); });
    step("first view", [this] { viewMembers(); });
}

void frmMain::runAfterFirstPaint(std::function<void()> work)
{
    m_afterFirstPaint.push_back(std::move(work));
    if (m_painted) {
        QTimer::singleShot(0, this, &frmMain::runWorkAfterPaint);
    } else if (!m_watchingPaint) {
        // Every widget of the window paints itself: the first paint of any of them is the first drawing.
        m_watchingPaint = true;
        qApp->installEventFilter(this);
        QTimer::singleShot(kFirstPaintWaitMs, this, [this] {
            m_painted = true;
            runWorkAfterPaint();
        });
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (m_watchingPaint && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        m_watchingPaint = false;
        m_painted = true;
        qApp->removeEventFilter(this);
        // After the whole drawing of this round and whatever it asked to run next.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &frmMain::runWorkAfterPaint); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::runWorkAfterPaint()
{
    if (m_watchingPaint) {
        m_watchingPaint = false;
        qApp->removeEventFilter(this);
    }
    std::vector<std::function<void()>> work;
    work.swap(m_afterFirstPaint);
    for (const auto& step : work) {
        try {
            step();
        } catch (const std::exception& e) {
            mdlPublic::WriteLog(QStringLiteral("frmMain: after the first drawing: ") + errorDescription(e));
        }
    }
}

void frmMain::loadSkin()
{
    // A skin is a style sheet in conf/Styles; a missing one leaves the platform's look. One that lies
    // outside conf/Styles (by "..", or where a link leads), is no regular file or is larger than a
    // style sheet may be is not read, and told.
    const QString name = m_services.skinName ? m_services.skinName().trimmed() : QString();
    if (name.isEmpty() || !name.endsWith(QStringLiteral(".qss"), Qt::CaseInsensitive))
        return;
    const QString folder = g_sProgramFolder + QStringLiteral("/conf/Styles");
    const QString path = folder + u'/' + name;
    const auto refuse = [](const QString& notice) {
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(notice + u' ' + mdlParashot::GetResString(4135)),
            QStringLiteral("frmMain::loadSkin"), mdlGUI::vbExclamation);
    };
    if (!platform::win::resolvedPath(path).startsWith(platform::win::resolvedPath(folder) + u'/')) {
        refuse(mdlGUI::FillSubject(mdlParashot::GetResString(4134), name, 1));
        return;
    }
    try {
        if (const std::optional<QByteArray> sheet = readWholeFile(path, platform::win::FileKind::StyleSheet)) {
            // The pictures it names are read through the reader too, inside conf/Styles.
            QString outside;
            QString property;
            m_skinPictures
                = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/TheTamrel-skin-XXXXXX"));
            if (!m_skinPictures->isValid())
                throw FileError(
                    m_skinPictures->errorString(), QDir::tempPath(), FileError::causeOfWrite(QDir::tempPath()));
            if (const std::optional<QString> judged
                = sheetWithJudgedUrls(QString::fromUtf8(*sheet), folder, m_skinPictures->path(), outside, property))
                setStyleSheet(*judged);
            else
                refuse(mdlGUI::FillSubject(
                    mdlGUI::FillSubject(
                        mdlParashot::GetResString(property.isEmpty() ? kSheetNamesOtherFile : kSheetSetsText), name, 1),
                    property.isEmpty() ? outside : property, 2));
        }
    } catch (const FileError& e) {
        refuse(mdlDB::fileReadNotice(e));
    }
}

void frmMain::loadPosition()
{
    QRect geometry(0, 0, mdlGUI::twipsToPixels(8880), mdlGUI::twipsToPixels(6180));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // With no saved position (a first start) the window takes the larger part of the screen, so
        // that the list and the shortcut pane show without scrolling; never less than its design size.
        const QRect available = screen->availableGeometry();
        geometry.setSize(geometry.size().expandedTo(available.size() * 0.8).boundedTo(available.size()));
        geometry.moveCenter(available.center());
    }
    // The stored place and size, each within its range (a value outside it is told, and the window
    // takes its own place and size).
    QStringList notices;
    if (const auto twips = numericsettings::storedWindowPlacement(m_services.readPosition, &notices))
        geometry
            = mdlGUI::PlaceOnAScreen(QRect(mdlGUI::twipsToPixels(twips->left()), mdlGUI::twipsToPixels(twips->top()),
                                         mdlGUI::twipsToPixels(twips->width()), mdlGUI::twipsToPixels(twips->height())),
                geometry);
    if (!notices.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(notices.join(QStringLiteral("\r\n"))),
            QStringLiteral("frmMain: stored window position"), mdlGUI::vbExclamation);
    resize(geometry.size());
    move(geometry.topLeft());
}

void frmMain::buildCommandBars()
{
    m_commandBars->buildFromDesign();
    m_commandBars->setChecked(ID_VIEW_MEMBERS, true);
    m_commandBars->setChecked(ID_TOOLS_FILTER, true);
    m_commandBars->setChecked(ID_TOOLBAR, true);
}

void frmMain::CreateStandardToolbar()
{
    m_standard = m_commandBars->addToolbar(QStringLiteral("Standard"));
    m_standard->setIconSize(QSize(32, 32));
    m_standard->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (CommandID id : kStaticButtons)
        AddButton(m_standard, 1, id, false, 0);
    for (CommandID id : kStaticButtons)
        m_commandBars->setVisible(id, true);
}

void frmMain::buildStatusBarAndPane()
{
    QStatusBar* bar = m_commandBars->statusBar();
    bar->setVisible(true);
    m_commandBars->setChecked(ID_STATUSBAR, true);
    m_commandBars->setVisible(ID_SHOWHIDE, false);
    for (int pane = 1; pane <= 5; ++pane)
        m_commandBars->addStatusPane(pane);
    refreshClock();
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("clockTimer"));
    connect(clock, &QTimer::timeout, this, &frmMain::refreshClock);
    clock->start(1000);

    m_shortCutPane = new QDockWidget(QStringLiteral("Shortcut Bar"), this);
    m_shortCutPane->setObjectName(QStringLiteral("ShortCutPane"));
    m_shortCutPane->setFeatures(QDockWidget::DockWidgetClosable);
    m_shortCutPane->setMinimumWidth(150);
    // The pane stands at the side where the text starts: left, or right under a right-to-left UI.
    addDockWidget(gblnRTL ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, m_shortCutPane);
    resizeDocks({ m_shortCutPane }, { 150 }, Qt::Horizontal);
    m_oShortCutBar = new frmShortCutBar([this](const QString& title) { m_shortCutPane->setWindowTitle(title); },
        [this](int item) { ShortCutSelectedTab(item); }, m_shortCutPane);
    m_shortCutPane->setWidget(m_oShortCutBar);
    m_commandBars->setChecked(ID_SHORTCUTBAR, true);
    connect(m_shortCutPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!m_unloaded && !isMinimized())
            m_commandBars->setChecked(ID_SHORTCUTBAR, visible);
    });
}

void frmMain::ApplyMainWindowTexts()
{
    SetCommandCaptions();
    SetToolbarTooltips();
    mdlGUI::ApplyFormFonts(this);
    if (m_shortCutPane)
        mdlGUI::SetDockingPaneFonts(m_shortCutPane);
    if (m_services.hebrewToday)
        m_commandBars->setPaneText(4, m_services.hebrewToday());
}

void frmMain::SetCommandCaptions()
{
    for (const CommandDef& def : commandTable())
        if (def.captionTextId > 0)
            m_commandBars->setCaption(def.id, mdlParashot::GetResString(def.captionTextId));
    m_commandBars->setChecked(ID_TOOLS_FILTER, false);
    m_commandBars->setVisible(ID_ACCOUNTANCY, false);
    m_commandBars->setVisible(ID_ALYIOT, false);
    m_commandBars->setVisible(ID_SEATS, false);
}

void frmMain::SetToolbarTooltips()
{
    for (const CommandDef& def : commandTable())
        if (def.place == CommandPlace::StaticToolbarButton && def.tooltipTextId > 0)
            m_commandBars->setTooltip(def.id, mdlParashot::GetResString(def.tooltipTextId));
}

void frmMain::setStatusPaneText(int pane, const QString& text) { m_commandBars->setPaneText(pane, text); }

void frmMain::refreshClock()
{
    const QLocale locale = QLocale::system();
    m_commandBars->setPaneText(3, locale.toString(m_services.now(), QLocale::ShortFormat));
    const QDate today = m_services.today();
    if (today == m_shownDay)
        return;
    const bool dayChanged = m_shownDay.isValid();
    m_shownDay = today;
    m_commandBars->setPaneText(2, db::shortDateText(today));
    // The Hebrew date is first set with the window's texts; after that it follows the day.
    if (dayChanged && m_services.hebrewToday)
        m_commandBars->setPaneText(4, m_services.hebrewToday());
}

QString frmMain::statusPaneText(int pane) const { return m_commandBars->paneText(pane); }

// ----------------------------------------------------------------------------------------------
// Dispatcher

void frmMain::ExecuteCommand(CommandID id)
{
    try {
        dispatchCommand(id);
    } catch (const std::exception& e) {
        setEnabled(true);
        mdlGUI::ShowFailure(kCommandFailed, e, QStringLiteral("frmMain::ExecuteCommand ") + QString::number(int(id)),
            mdlGUI::vbCritical);
    }
    // A settings file that could not be read during the command is told once, after it.
    if (const auto failure = m_services.takeSettingsFailure ? m_services.takeSettingsFailure() : std::nullopt)
        mdlGUI::ShowFailure(
            mdlGUI::UserText::composed(failure->text), QStringLiteral("frmMain: settings file"), failure->style);
}

void frmMain::dispatchCommand(CommandID id)
{
    switch (id) {
    case ID_VIEW_MEMBERS:
        mnuViewMembersClick();
        return;
    case ID_VIEW_ACCOUNTANCY:
        mnuViewLedgerClick();
        return;
    case ID_VIEW_ALYIAHISTORY:
        mnuViewAliyotClick();
        return;
    case ID_VIEW_SEATS:
        mnuViewSeatsClick();
        return;
    case ID_TOOLS_SELECTCOLUMNS:
    case ID_SELECTCOLUMNS:
        ShowSelectColumns();
        return;
    case ID_TOOLS_REPORTWIZARD:
    case ID_REPORTWIZARD:
        ShowReportWizard();
        return;
    case ID_TOOLS_FILTER:
    case ID_TB_FILTER:
        ToggleFilter();
        return;
    case ID_TOOLS_SETTINGS:
        viewSettings();
        return;
    case ID_TAMREL_SETTINGS:
        viewSinagogueDetails();
        return;
    case ID_HELP_ABOUT:
        viewAbout();
        return;
    case ID_HELP_HELP:
        showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::Contents));
        return;
    case ID_HELP_CONTENTHELP:
    case ID_TB_HELP:
        if (!m_active)
            throw std::runtime_error("no list window is open");
        showHelp(m_active->HelpTopicKey());
        return;
    case ID_TAMREL_EXIT:
        close();
        return;
    case ID_TOOLBAR:
    case ID_STATUSBAR:
    case ID_SHORTCUTBAR:
        toggle(id);
        return;
    default:
        break;
    }
    const CommandDef* def = findCommand(id);
    if (!def || !def->owner)
        return;
    // A command of a list window reaches that window only while it is the open one.
    if (m_active && m_active->m_eViewType() == def->owner)
        m_active->executeCommand(id);
}

void frmMain::toggle(CommandID id)
{
    const bool show = !m_commandBars->isChecked(id);
    m_commandBars->setChecked(id, show);
    if (id == ID_TOOLBAR && m_standard)
        m_standard->setVisible(show);
    else if (id == ID_STATUSBAR)
        m_commandBars->statusBar()->setVisible(show);
    else if (id == ID_SHORTCUTBAR && m_shortCutPane)
        m_shortCutPane->setVisible(show);
    m_commandBars->setChecked(id, show);
    m_commandBars->recalcLayout();
}

// ----------------------------------------------------------------------------------------------
// Views

void frmMain::ShortCutSelectedTab(int item)
{
    if (item >= 1 && item <= int(std::size(kViewTypes)))
        viewByType(kViewTypes[item - 1]);
}

void frmMain::viewByType(ViewType view)
{
    SwitchView(view);
    setViewChecks(activeViewType());
}

void frmMain::viewMembers() { viewByType(ViewType::Members); }

void frmMain::viewLedger() { viewByType(ViewType::Accountancy); }

void frmMain::viewAliyot() { viewByType(ViewType::Honours); }

void frmMain::viewSeats() { viewByType(ViewType::Seats); }

void frmMain::mnuViewClick(ViewType view)
{
    if (m_commandBars->isChecked(kViewActions[viewNumber(view)]) && activeViewType() == view)
        return;
    if (m_oShortCutBar)
        m_oShortCutBar->ButtonHighlightOnly(viewNumber(view) + 1, false);
    viewByType(view);
}

void frmMain::mnuViewMembersClick() { mnuViewClick(ViewType::Members); }

void frmMain::mnuViewLedgerClick() { mnuViewClick(ViewType::Accountancy); }

void frmMain::mnuViewAliyotClick() { mnuViewClick(ViewType::Honours); }

void frmMain::mnuViewSeatsClick() { mnuViewClick(ViewType::Seats); }

void frmMain::setViewChecks(std::optional<ViewType> view)
{
    for (ViewType v : kViewTypes)
        m_commandBars->setChecked(kViewActions[viewNumber(v)], v == view);
    if (m_oShortCutBar && view)
        m_oShortCutBar->ButtonHighlightOnly(viewNumber(*view) + 1, false);
}

// Replaces the open list window by a new one of the view. The window stays disabled and undrawn
// for the whole switch, and is enabled, drawn and given its pointer back whatever happens. When the
// new window cannot be loaded, the error is logged and shown and the previous view is opened again.
bool frmMain::SwitchView(ViewType view)
{
    const auto found = factories().find(view);
    if (found == factories().end() || !found->second)
        return false;

    struct Restore
    {
        frmMain* w;
        ~Restore()
        {
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
            w->setUpdatesEnabled(true);
        }
    };
    setUpdatesEnabled(false);
    setEnabled(false);
    Restore restore { this };
    clsPrevWndRefresh guard(m_standard, m_standard);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const std::optional<ViewType> previous = activeViewType();
    if (m_active) {
        std::unique_ptr<IListWindow> old = std::move(m_active);
        try {
            old->unload();
        } catch (const std::exception& e) {
            mdlPublic::WriteLog(QStringLiteral("frmMain::SwitchView(): unload failed: ") + errorDescription(e));
        }
        old->widget()->hide();
        old->widget()->setParent(nullptr);
    }

    const auto open = [this](ViewType type) -> bool {
        const auto it = factories().find(type);
        if (it == factories().end() || !it->second)
            return false;
        std::unique_ptr<IListWindow> window;
        try {
            window = it->second(*this);
            if (!window)
                return false;
            m_active = std::move(window);
            m_client->layout()->addWidget(m_active->widget());
            m_active->load();
            m_active->widget()->show();
            return true;
        } catch (const std::exception& e) {
            std::unique_ptr<IListWindow> failed = std::move(m_active);
            if (failed) {
                try {
                    failed->unload();
                } catch (const std::exception&) {
                    // the window never finished loading; its unload has nothing to save
                }
                failed->widget()->hide();
                failed->widget()->setParent(nullptr);
            }
            mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmMain: list window not opened"));
            return false;
        }
    };

    bool opened = open(view);
    if (!opened && previous && previous != view)
        open(*previous);
    emit viewSwitched(activeViewType());
    return opened;
}

// ----------------------------------------------------------------------------------------------
// Dialogs

void frmMain::ShowSelectColumns()
{
    if (!m_active)
        throw std::runtime_error("no list window is open");
    frmSelectTblColumns dialog(this);
    dialog.setAvailableColumns(m_active->AvColumns());
    dialog.setSelectedColumns(m_active->SelColumns());
    dialog.setDefaultSelCol(m_active->DefaultColumns());
    dialog.setColumnsTitles(m_active->ColumnsTitles());
    dialog.m_eViewType = m_active->m_eViewType();
    dialog.saveColumns = m_services.saveColumnChoice;
    dialog.InitDialog();
    dialog.exec();
    if (!dialog.WasCancelled() && m_active)
        m_active->ApplyRColInfo(true);
}

void frmMain::ShowReportWizard()
{
    try {
        if (m_services.showReportWizard)
            m_services.showReportWizard();
        activateWindow();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kCommandFailed, e, QStringLiteral("frmMain::ShowReportWizard"));
    }
}

void frmMain::ToggleFilter()
{
    if (!m_active)
        throw std::runtime_error("no list window is open");
    m_active->viewFilters(m_active->IsFiltered());
}

void frmMain::viewSettings()
{
    if (m_services.showSettings && m_services.showSettings() && m_active)
        m_active->LoadData();
}

void frmMain::viewSinagogueDetails()
{
    if (m_services.showSynagogueDetails)
        m_services.showSynagogueDetails();
}

void frmMain::viewAbout()
{
    frmAbout about(m_services.aboutInfo ? m_services.aboutInfo() : AboutInfo {}, this);
    about.exec();
}

// ----------------------------------------------------------------------------------------------
// Toolbar services

QAction* frmMain::AddButton(QToolBar* controls, int controlType, CommandID id, bool beginGroup, int buttonStyle)
{
    return m_commandBars->addButton(controls, controlType, id, beginGroup, buttonStyle);
}

void frmMain::ClearMainToolbarNonStaticButtons()
{
    if (!m_standard)
        return;
    const QList<CommandID> ids = m_commandBars->controlIds(m_standard);
    for (int pos = ids.size() - 1; pos >= 0; --pos)
        if (std::find(std::begin(kStaticButtons), std::end(kStaticButtons), ids[pos]) == std::end(kStaticButtons))
            m_commandBars->deleteControlAt(m_standard, pos);
}

bool frmMain::updateFiltersMenu(bool bChecked)
{
    m_commandBars->setChecked(ID_TOOLS_FILTER, bChecked);
    m_commandBars->setCaption(ID_TOOLS_FILTER, mdlParashot::GetResString(bChecked ? 1931 : 705));
    return m_commandBars->isChecked(ID_TOOLS_FILTER);
}

bool frmMain::updateFiltersTbButton(bool bPressed)
{
    m_commandBars->setIconId(ID_TB_FILTER, bPressed ? ID_TB_DATAFILTERED : ID_TB_FILTER);
    m_commandBars->setCaption(ID_TB_FILTER, mdlParashot::GetResString(bPressed ? 1931 : 679));
    m_commandBars->setChecked(ID_TB_FILTER, bPressed);
    return m_commandBars->isChecked(ID_TB_FILTER);
}

// ----------------------------------------------------------------------------------------------
// Help and unload

QString frmMain::helpPath(const QString& topic) { return mdlGUI::HelpAddress(topic); }

void frmMain::showHelp(const QString& a_sTopic)
{
    if (m_services.openHelp)
        m_services.openHelp(helpPath(a_sTopic));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    unloadSequence();
    QMainWindow::closeEvent(event);
}

void frmMain::unloadSequence()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && !qobject_cast<QMenu*>(window))
            window->close();
    if (m_active) {
        std::unique_ptr<IListWindow> old = std::move(m_active);
        old->unload();
        old->widget()->hide();
        old->widget()->setParent(nullptr);
    }
    if (m_oShortCutBar) {
        m_shortCutPane->setWidget(nullptr);
        delete m_oShortCutBar;
        m_oShortCutBar = nullptr;
    }
    if (m_services.cleanupOnExit)
        m_services.cleanupOnExit();
}
