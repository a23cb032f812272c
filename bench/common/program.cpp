/*
 * Brings the program's global state up inside a benchmark process and shows windows until they
 * have painted. The order matters: the texts and calendar are loaded first, then the databases of
 * a folder, which openProgram does in one call. openProgramOnSynagogue puts the command line in
 * front of that and picks or generates the folder. A step that fails ends the process through
 * fail, so callers get no error to handle.
 */
#include "bench/common/program.h"

#include "bench/common/synagogue.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/win/environment.h"
#include "platform/win/module.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

void fail(const QString& what)
{
    // Without an application object there is no application name to ask for, so a fixed word
    // stands in.
    const QString program
        = QCoreApplication::instance() ? QCoreApplication::applicationName() : QStringLiteral("benchmark");
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(what));
    std::exit(1);
}

void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void openTexts()
{
    platform::win::keepSystemTimeZone(); // as the program does at start
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    if (!g_hLangDll || !kadrix::testing::useTestRegistry())
        fail(QStringLiteral("cannot load the Hebrew texts or the calendar"));
    gblnRTL = true;
    mdlParashot::InitParashOfYear();
}

void openDatabases(const QString& folder)
{
    // The folder is set before the open, which takes no path of its own.
    g_sProgramFolder = folder;
    if (!mdlDB::OpenDatabases())
        fail(QStringLiteral("cannot open the databases in ") + folder);
}

void openProgram(const QString& folder)
{
    openTexts();
    openDatabases(folder);
}

void openConfiguration(const QString& ini)
{
    // QFile::copy refuses to overwrite, so the old file has to go first.
    QFile::remove(ini);
    QFile::copy(QStringLiteral(TAMREL_DIST_DIR "/conf/Tamrel.ini"), ini);
    // A copy takes over the permissions of its source, which may be read-only; the owner is given
    // write access again.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    g_oIniFile.Initialize(ini, true, true);
    g_oAppConf = std::make_unique<clsAppConf>(g_oIniFile, gdbMain);
    g_oAppConf->Initialize();
}

namespace {
// Notes a paint of the widget it filters.
struct PaintSeen : QObject
{
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        // False lets the event go on to the widget, which still has to paint.
        return false;
    }
};
} // namespace

void showPainted(QWidget& widget)
{
    PaintSeen seen;
    widget.installEventFilter(&seen);
    widget.show();
    // A paint may need several rounds of events, so the loop waits for the event itself.
    while (!seen.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    widget.removeEventFilter(&seen);
}

QString openProgramOnSynagogue(int& argc, char** argv, int* runs)
{
    const int members = takeMemberCount(argc, argv, 5000);
    QString given;
    if (runs) {
        // With "3 /tmp/s" the runs become 3 and the folder /tmp/s; a folder whose name is only
        // digits would be read as the count.
        for (int i = 1; i < argc; ++i) {
            bool number = false;
            const int n = QString::fromLocal8Bit(argv[i]).toInt(&number);
            if (number)
                *runs = std::max(1, n);
            else
                given = QString::fromLocal8Bit(argv[i]);
        }
    } else {
        given = takeSynagogueFolder(argc, argv);
        if (argc > 1)
            fail(QStringLiteral("unknown argument ") + QString::fromLocal8Bit(argv[1]));
    }
    std::printf("%s\n", qPrintable(loadAverageText()));
    // Static, so that the folder outlives this call and is removed when the program ends.
    static QTemporaryDir scratch;
    const QString folder = synagogueFolder(given, scratch, members);
    openProgram(folder);
    return folder;
}

} // namespace bench
