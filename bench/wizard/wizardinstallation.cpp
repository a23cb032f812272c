/*
 * Fills the program's global state in one pass, databases first and configuration last, because
 * the configuration object is built from both the INI file and the main database.
 */
#include "bench/wizard/wizardinstallation.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/win/module.h"

#include <QFile>

#include <memory>

namespace bench {

bool openWizardInstallation(const QString& folder)
{
    g_sProgramFolder = folder;
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    // A false return leaves the folder and language library globals set, but the INI file
    // untouched.
    if (!kadrix::testing::useTestRegistry() || !mdlDB::OpenDatabases())
        return false;
    gblnRTL = true;
    mdlParashot::InitParashOfYear();
    const QString ini = folder + QStringLiteral("/Tamrel.ini");
    // QFile::copy does not overwrite, so an INI file already in the folder would otherwise stay in
    // use.
    QFile::remove(ini);
    QFile::copy(QStringLiteral(TAMREL_DIST_DIR "/conf/Tamrel.ini"), ini);
    // The copy takes on the source's permissions, which may be read-only.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    g_oIniFile.Initialize(ini, true, true);
    g_oAppConf = std::make_unique<clsAppConf>(g_oIniFile, gdbMain);
    g_oAppConf->Initialize();
    return true;
}

} // namespace bench
