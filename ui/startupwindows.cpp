#include "startupwindows.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "platform/win/registry.h"
#include "ui/commandbars.h"
#include "ui/controlhelpers.h"
#include "ui/frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <memory>

namespace uistartup {

QString hebrewDateText(const QDate& civilDate)
{
    try {
        Vemora calendar(g_bInIsrael);
        calendar.SetCivilDate(civilDate.day(), civilDate.month(), civilDate.year());
        return mdlGUI::FormatHebrewDate(
            calendar.HebrewDay(), calendar.HebrewMonth(), calendar.HebrewYear(), false, false);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmMain: no Hebrew date: ") + errorDescription(e));
        return QString();
    }
}

namespace {

// Asks the check of the database files, running beside the window, every moment whether its reading
// has ended, and then concludes it once through concluded on the program's thread. A child of the
// window: a window closed meanwhile takes it along, and with it the check, whose reading then
// stops; so does the end of the program.
class DatabaseCheckWatch : public QObject
{
public:
    using Concluded = std::function<void(mdlMain::DatabaseCheck& check)>;
    DatabaseCheckWatch(QWidget* window, std::unique_ptr<mdlMain::DatabaseCheck> check, Concluded concluded)
        : QObject(window)
        , m_check(std::move(check))
        , m_concluded(std::move(concluded))
    {
        connect(&m_poll, &QTimer::timeout, this, &DatabaseCheckWatch::poll);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            m_poll.stop();
            m_check.reset();
        });
        m_poll.start(kPollMs);
        // A check that has nothing to read beside the window ends at once.
        QTimer::singleShot(0, this, &DatabaseCheckWatch::poll);
    }

private:
    static constexpr int kPollMs = 20;

    void poll()
    {
        if (!m_check || !m_poll.isActive() || !m_check->readingEnded())
            return;
        m_poll.stop();
        m_concluded(*m_check);
        deleteLater();
    }

    std::unique_ptr<mdlMain::DatabaseCheck> m_check;
    Concluded m_concluded;
    QTimer m_poll;
};

// While the database files are checked beside the window: a moving bar and a text in the status
// bar saying so, and the busy cursor; gone again once the check has ended.
constexpr int kCheckingDatabaseFiles = 4305;
void showDatabaseCheck(frmMain& window, bool running)
{
    QStatusBar* bar = window.commandBars().statusBar();
    if (!running) {
        delete bar->findChild<QWidget*>(QStringLiteral("databaseCheck"));
        window.unsetCursor();
        return;
    }
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("databaseCheck"));
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(new platform::win::PlainLabel(mdlParashot::GetResString(kCheckingDatabaseFiles)));
    // The check tells no share of its work: the bar moves while it runs.
    auto* moving = new QProgressBar;
    moving->setRange(0, 0);
    moving->setMaximumWidth(160);
    layout->addWidget(moving);
    bar->insertWidget(0, note);
    window.setCursor(Qt::BusyCursor);
}

// The databases' failure stands alone, and the program ends with nothing written.
void refuseDatabases(const QPointer<frmMain>& window, const QString& failure)
{
    if (window)
        window->hide();
    mdlMain::TellConnectionFailure(failure);
    if (window)
        window->close();
    QCoreApplication::exit(1);
}

} // namespace

MainWindowServices defaultServices()
{
    MainWindowServices services;
    services.hebrewToday = [] { return hebrewDateText(QDate::currentDate()); };
    services.readPosition = [](const QString& key) {
        return platform::win::RegQueryValue(platform::win::RegistryScope::CurrentUser,
            QStringLiteral("Software/VB and VBA Program Settings/TamrelMDIProject/Settings"), key);
    };
    // Help that cannot be shown is told, naming the file.
    services.openHelp = [](const QString& helpPath) { mdlGUI::ShowHelp(helpPath); };
    services.aboutInfo = [] {
        AboutInfo info;
        // The installation's version, as its settings state it.
        info.versionMajor = g_sVersionMajor;
        info.versionMinor = g_sVersionMinor;
        info.supportEmail = g_sSupportEmail;
        info.contactText = mdlGUI::MakerContactText();
        info.contactLabel = mdlGUI::MakerNameText();
        return info;
    };
    services.cleanupOnExit = [] { mdlMain::CleanupOnExit(); };
    return services;
}

void wireWindowSteps(mdlMain::StartupSteps& steps, std::function<void(MainWindowServices&)> extend)
{
    static QPointer<frmSplash> splash;
    steps.showSplash = [] {
        splash = new frmSplash();
        splash->show();
        splash->Refresh();
    };
    steps.unloadSplash = [] { delete splash.data(); };
    steps.showMainWindow = [extend, settle = &steps.settle] {
        MainWindowServices services = defaultServices();
        if (extend)
            extend(services);
        auto* main = new frmMain(std::move(services));
        main->setAttribute(Qt::WA_DeleteOnClose);
        g_frmMainForm = main;
        main->hide();
        main->Form_Load();
        main->setWindowState(Qt::WindowNoState);
        // The first screen is drawn before the database files are checked; no command can start a
        // write until the check has ended. The files are read beside the window, which goes on
        // turning meanwhile, and their writes stay held until the check has found them sound.
        main->setEnabled(false);
        main->show();
        QPointer<frmMain> window(main);
        main->runAfterFirstPaint([window, settle] {
            if (!window)
                return;
            QString failure;
            std::unique_ptr<mdlMain::DatabaseCheck> check = mdlMain::StartDatabaseCheck(&failure);
            if (!check) {
                refuseDatabases(window, failure);
                return;
            }
            showDatabaseCheck(*window, true);
            new DatabaseCheckWatch(window, std::move(check), [window, settle](mdlMain::DatabaseCheck& ended) {
                QString failure;
                const bool sound = mdlMain::ConcludeDatabaseCheck(ended, &failure);
                showDatabaseCheck(*window, false);
                if (!sound) {
                    refuseDatabases(window, failure);
                    return;
                }
                window->setEnabled(true);
                if (*settle)
                    (*settle)();
            });
        });
    };
}

} // namespace uistartup
