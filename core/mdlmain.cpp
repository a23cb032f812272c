#include "mdlmain.h"

#include "globals.h"
#include "inifilewrapper.h"
#include "log.h"
#include "msgbox.h"
#include "texts.h"
#include "vbconv.h"
#include "vberror.h"

#include "platform/help/htmlhelp.h"
#include "platform/win/environment.h"
#include "platform/win/instanceguard.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

const QString kInstanceMutexName = QStringLiteral("______haTAMREL___MUTEX");
const QString kInstallationSection = QStringLiteral("Installation");
// The UI language of an installation whose settings do not name one.
const QString kDefaultLanguageCode = QStringLiteral("HEB");

// The folder of the installation's lock: every copy of one installation, of whatever session, user or
// machine, takes its lock there; the databases' folder, which every user of the installation writes.
QString installationLockFolder()
{
    if (g_sProgramFolder.isEmpty())
        return QString();
    // The lock lives beside the main database as it really is: an installation whose database (or
    // database folder) is a link into another installation shares that installation's lock, so the
    // two never run on one database side by side.
    const QString database = QFileInfo(g_sProgramFolder + QStringLiteral("/db/info1.tmr")).canonicalFilePath();
    return database.isEmpty() ? g_sProgramFolder + QStringLiteral("/db") : QFileInfo(database).absolutePath();
}

std::unique_ptr<platform::win::InstanceGuard>& guardSlot()
{
    static std::unique_ptr<platform::win::InstanceGuard> guard;
    return guard;
}

// Set when this copy found another one running: the saved grid layouts then belong to that copy.
bool& refusedAsSecondCopy()
{
    static bool refused = false;
    return refused;
}

// A LogFile setting longer than the settings file reads back whole (text 4933, naming the limit as %%%2).
constexpr int kLogFileCut = 4933;

// The LogFile setting refused before the first line, and why (path "" when none was refused).
struct RefusedLogFile
{
    QString path;
    int textId = 0; // the UI text that tells it, naming the file as %%%1
};
RefusedLogFile& refusedLogFile()
{
    static RefusedLogFile refused;
    return refused;
}

// The settings may name a main database outside the installation: the lock holds the file really
// opened as well, so that a copy of another installation on that file never runs beside this one.
// False when another copy holds it.
bool holdOpenedDatabase()
{
    auto* guard = guardSlot().get();
    return !guard || guard->holdFile(g_sMainDbPath);
}

// The notice that another copy holds the installation or its database: it names that copy where the
// guard found who it is.
mdlGUI::UserText heldInstallationText(const platform::win::InstanceGuard& guard)
{
    const auto& holder = guard.holder();
    if (!holder)
        return mdlGUI::UserText(4271);
    // A holder of another installation reaches this one's database under another name (its DbPath,
    // a link, a hard link): it is named with its installation's folder.
    const auto sameFolder = [](const QString& a, const QString& b) {
        const QString realA = QFileInfo(a).canonicalFilePath();
        const QString realB = QFileInfo(b).canonicalFilePath();
        return !realA.isEmpty() && !realB.isEmpty()
            ? realA == realB
            : QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    };
    constexpr int kHeldByAnotherInstallation = 4690;
    const bool another = !holder->installation.isEmpty() && !sameFolder(holder->installation, g_sProgramFolder);
    return mdlGUI::UserText(another ? kHeldByAnotherInstallation : 4270)
        .arg(1, holder->user)
        .arg(2, holder->host)
        .arg(3, QString::number(holder->pid))
        .pathArg(4, holder->installation);
}

// True when another copy is known to hold the single-instance lock.
bool anotherCopyHoldsTheLock()
{
    const auto& guard = guardSlot();
    return refusedAsSecondCopy() || (guard && !guard->failed() && !guard->ownsLock());
}

QString installationValue(const QString& key, const QString& defaultValue)
{
    return mdlParashot::GetIniValue(kInstallationSection, key, defaultValue);
}

// A Yes/No setting of the installation; its default where it is blank or holds another text (which the
// configuration tells at start, naming the setting, its values and the default).
bool installationFlag(const QString& key, bool defaultValue)
{
    // A value longer than the file reads back whole is judged by none of its beginning.
    const std::optional<QString> value = g_oIniFile.judgedValue(kInstallationSection, key);
    return value ? yesNoSetting(*value).value_or(defaultValue) : defaultValue;
}

// A language code names its files in bin/ only when it is letters and digits: a separator or a dot
// could make it name a file anywhere.
bool isLanguageCode(const QString& code)
{
    static const QRegularExpression lettersAndDigits(QStringLiteral("^[A-Za-z0-9]+$"));
    return lettersAndDigits.match(code).hasMatch();
}

// The file behind path when it lies directly in the installation's bin folder, links resolved; empty
// otherwise, so that a link out of bin/ loads nothing.
QString fileInsideBin(const QString& path)
{
    const QString bin = QFileInfo(g_sProgramFolder + QStringLiteral("/bin")).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (bin.isEmpty() || file.isEmpty() || QFileInfo(file).absolutePath() != bin)
        return QString();
    return file;
}

// Loads the language library of the default UI language for the notices that start-up gives before
// the settings name the language, when no library is loaded yet, and the toolkit's own texts of that
// language, so that a notice's buttons speak the language of its text; InitTamrel replaces both.
void useDefaultLanguageForNotices()
{
    if (g_hLangDll)
        return;
    g_hLangDll = platform::win::LoadLibrary(
        fileInsideBin(g_sProgramFolder + QStringLiteral("/bin/") + kDefaultLanguageCode + QStringLiteral(".dll")));
    gblnRTL = kDefaultLanguageCode == QStringLiteral("HEB");
    if (g_hLangDll)
        platform::win::loadToolkitTexts(kDefaultLanguageCode);
}

[[noreturn]] void missingStep(const char* what)
{
    throw VbError(-1, QString::fromLatin1(what) + QStringLiteral(" is not available in this build"));
}

} // namespace

namespace mdlGUI {
void CreateInstanceMutex()
{
    auto& guard = guardSlot();
    // The lock holds the main database file itself as well: an installation whose database is a hard
    // link to another's shares no folder with it, and still never runs beside it.
    const QString database
        = g_sProgramFolder.isEmpty() ? QString() : g_sProgramFolder + QStringLiteral("/db/info1.tmr");
    if (!guard) {
        guard = std::make_unique<platform::win::InstanceGuard>(kInstanceMutexName, installationLockFolder(), database);
        guard->setInstallation(g_sProgramFolder);
    }
    if (!guard->create() && guard->failed() && !installationLockFolder().isEmpty()) {
        // No lock file can be made in the installation (a missing or read-only folder): this session
        // at least is guarded, as by its own runtime folder.
        guard = std::make_unique<platform::win::InstanceGuard>(kInstanceMutexName, QString(), database);
        guard->setInstallation(g_sProgramFolder);
        guard->create();
    }
}
} // namespace mdlGUI

namespace mdlDB {
const QStringList& layoutKeys()
{
    // The members, seats and ledger lists, a member's money card, a member's honours and the honours
    // list.
    static const QStringList keys { QStringLiteral("MLIST"), QStringLiteral("MSEATS"), QStringLiteral("MACC"),
        QStringLiteral("MBALLW"), QStringLiteral("MALY"), QStringLiteral("MNGALY") };
    return keys;
}

QString ownLayoutFolder()
{
    if (g_sProgramFolder.isEmpty())
        return QString();
    const QString folder = g_sProgramFolder + QStringLiteral("/conf/ReportControlSettings");
    // The conf folder may itself be reached through a link; the layout folder in it may not.
    if (QFileInfo(folder).isSymLink())
        return QString();
    return folder;
}

void DeleteReportControlSettings()
{
    const QString folder = ownLayoutFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Whatever stands at a layout's name goes, a pipe, a device node or a link included (a link
    // itself, never what it leads to), so that no such thing survives into the next run.
    for (const QString& key : layoutKeys()) {
        const QString file = folder + u'/' + key + QStringLiteral(".txt");
        // Only a layout of the program's making: a regular file of one name in the real layout folder
        // (never a database or the settings, also where conf leads to db), or any other entry itself.
        if (QFileInfo(file).isSymLink() || QFileInfo::exists(file))
            platform::win::removeCopy(QFile::encodeName(file).toStdString(), QFile::encodeName(folder).toStdString(),
                platform::win::programFiles(), true);
    }
}
} // namespace mdlDB

namespace mdlMain {

StartupSteps& startupSteps()
{
    static StartupSteps steps;
    return steps;
}

platform::win::InstanceGuard* instanceGuard() { return guardSlot().get(); }

void resetForTests()
{
    guardSlot().reset();
    refusedAsSecondCopy() = false;
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = nullptr;
    platform::win::setProgramFiles({});
}

void AddBinFolderToPath()
{
    QString path = platform::win::GetEnvironmentVariable(QStringLiteral("PATH"));
    if (!path.trimmed().isEmpty())
        path += platform::win::pathListSeparator();
    path += g_sProgramFolder + QStringLiteral("/bin");
    platform::win::SetEnvironmentVariable(QStringLiteral("PATH"), path);
}

bool IsAnotherInstanceRunning()
{
    bool result = false;
    const QString title = mdlParashot::GetResString(11);
    const QStringList captions {
        title,
        title + QStringLiteral(" - [") + mdlParashot::GetResString(1518) + u']',
        title + QStringLiteral(" - [") + mdlParashot::GetResString(400) + u']',
        title + QStringLiteral(" - [") + mdlParashot::GetResString(700) + u']',
    };
    using HandOver = platform::win::InstanceGuard::HandOver;
    platform::win::InstanceGuard* guard = instanceGuard();
    HandOver handOver = HandOver::NoAnswer;
    // The owner of the lock is the running copy itself: there is nobody else to ask.
    if (!guard || !guard->ownsLock()) {
        platform::win::InstanceGuard asker(kInstanceMutexName, installationLockFolder());
        asker.setInstallation(g_sProgramFolder);
        handOver = (guard ? *guard : asker).askRunningCopyToRaise(captions);
        if (handOver != HandOver::NoAnswer)
            result = true;
    }
    if (guard && !guard->failed() && !guard->wait()) {
        result = true;
        // No copy of this session answered: the installation is held by a copy of another session,
        // user or machine, whose window cannot be brought here. The user is told who holds it.
        if (handOver == HandOver::NoAnswer) {
            mdlGUI::ShowFailure(heldInstallationText(*guard),
                QStringLiteral("IsAnotherInstanceRunning: the installation is held"), mdlGUI::vbExclamation);
        }
    }
    if (result)
        refusedAsSecondCopy() = true;
    return result;
}

void ReleaseInstanceMutex()
{
    if (auto* guard = instanceGuard())
        guard->release();
}

bool InitTamrel()
{
    StartupSteps& steps = startupSteps();
    bool splashShown = false;
    try {
        // The saved layouts of a copy that is running are not ours to delete.
        if (!anotherCopyHoldsTheLock())
            mdlDB::DeleteReportControlSettings();
        splashShown = false;

        mdlPublic::WriteLog(QStringLiteral("InitTamrel: Load settings from Ini file"));
        g_sLanguageCode = installationValue(QStringLiteral("LanguageCode"), kDefaultLanguageCode);
        g_bInIsrael = installationFlag(QStringLiteral("InIsrael"), true);
        g_bWomenIncluded = installationFlag(QStringLiteral("WomenIncluded"), false);
        g_sVersionMajor = installationValue(QStringLiteral("VersionMajor"), QStringLiteral("1"));
        g_sVersionMinor = installationValue(QStringLiteral("VersionMinor"), QStringLiteral("0"));

        const QString code = g_sLanguageCode.trimmed().toUpper();
        gblnRTL = code == QStringLiteral("HEB");
        g_bExcelRightToLeft = gblnRTL;
        g_bReduceReportFont = QStringList { "SPA", "FRA", "DEU", "DUT", "POR" }.contains(code);
        g_bUseNickFont = code == QStringLiteral("HEB");
        g_hKeyboardLayout = platform::win::LoadKeyboardLayout(
            code == QStringLiteral("HEB") ? QStringLiteral("0000040D") : QStringLiteral("00000409"));
        // The toolkit's own buttons and dialogs speak the UI language, as the desktop's would, and
        // under the Hebrew UI its widgets name months and days in Hebrew whatever the system's
        // locale; dates and amounts keep the system's forms.
        platform::win::loadToolkitTexts(code);
        platform::win::useUiLocale(code);

        mdlPublic::WriteLog(QStringLiteral("InitTamrel: Load lang dll"));
        const QString fileCode = g_sLanguageCode.trimmed();
        const QString libraryPath = g_sProgramFolder + QStringLiteral("/bin/") + fileCode + QStringLiteral(".dll");
        mdlPublic::WriteLog(QStringLiteral("Load help file"));
        g_sHelpFile = g_sProgramFolder + QStringLiteral("/bin/") + fileCode + QStringLiteral(".chm");
        mdlPublic::WriteLog(QStringLiteral("Load library ") + libraryPath);
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = isLanguageCode(fileCode) ? platform::win::LoadLibrary(fileInsideBin(libraryPath)) : nullptr;
        // Without its language library the program would show no menu and no text at all.
        if (!g_hLangDll)
            throw VbError(-1,
                QStringLiteral("The language library %1 of the language code '%2' cannot be loaded. Set LanguageCode "
                               "of section Installation in %3 to an installed language (HEB).")
                    .arg(QDir::toNativeSeparators(libraryPath), g_sLanguageCode,
                        QDir::toNativeSeparators(g_sProgramFolder + QStringLiteral("/conf/Tamrel.ini"))));

        if (IsAnotherInstanceRunning())
            return false;

        if (const RefusedLogFile& refused = refusedLogFile(); !refused.path.isEmpty())
            mdlGUI::ShowFailure(mdlGUI::UserText(refused.textId)
                                    .pathArg(1, refused.path)
                                    .arg(2, QString::number(IniFileWrapper::kLongestValue)),
                QStringLiteral("InitTamrel: log file refused"), mdlGUI::vbExclamation);

        if (steps.registerComponents) {
            mdlPublic::WriteLog(QStringLiteral("InitTamrel: Register components"));
            if (!steps.registerComponents())
                return false;
        }

        mdlPublic::WriteLog(QStringLiteral("InitTamrel: Connecting to databases"));
        DatabasesOpened opened = DatabasesOpened::No;
        QString reason;
        try {
            if (steps.openDatabases)
                opened = steps.openDatabases();
        } catch (const std::exception& e) {
            reason = errorDescription(e);
        }
        if (opened == DatabasesOpened::UserQuit)
            return false;
        if (opened != DatabasesOpened::Yes) {
            TellConnectionFailure(reason);
            return false;
        }
        if (!holdOpenedDatabase()) {
            mdlGUI::ShowFailure(heldInstallationText(*instanceGuard()),
                QStringLiteral("InitTamrel: the database is held"), mdlGUI::vbExclamation);
            return false;
        }

        mdlPublic::WriteLog(QStringLiteral("Load Splash"));
        splashShown = true;
        if (steps.showSplash)
            steps.showSplash();

        g_sValueSeparator = QString(QChar(28)) + QChar(29);

        mdlPublic::WriteLog(QStringLiteral("InitTamrel: InitParashOfYear"));
        if (!steps.initParashOfYear)
            missingStep("InitParashOfYear");
        steps.initParashOfYear();

        mdlPublic::WriteLog(QStringLiteral("InitTamrel: Initialize application configuration data"));
        if (!steps.initAppConf)
            missingStep("clsAppConf");
        steps.initAppConf();

        if (steps.unloadSplash)
            steps.unloadSplash();
        return true;
    } catch (const std::exception& e) {
        const QString description = errorDescription(e);
        if (splashShown && steps.unloadSplash) {
            try {
                steps.unloadSplash();
            } catch (const std::exception&) {
                // the start-up error is the one to report
            }
        }
        mdlPublic::WriteLog(QStringLiteral("Init tamrel failed, reason: ") + description);
        throw VbError(-1, description);
    }
}

void TellConnectionFailure(const QString& reason)
{
    // Titled with the program's system name as it stands, in every UI language; the reason below it
    // is told in the UI language.
    mdlGUI::MsgBoxEx(
        QStringLiteral("Error connecting to DB") + (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason),
        mdlGUI::MsgBoxRtlFlags(mdlGUI::vbCritical), QStringLiteral("TheTamrel"));
}

namespace {
class ConcludedBy : public DatabaseCheck
{
public:
    explicit ConcludedBy(std::function<void()> work)
        : m_work(std::move(work))
    {
    }
    bool readingEnded() const override { return true; }
    void conclude() override { m_work(); }

private:
    std::function<void()> m_work;
};
} // namespace

std::unique_ptr<DatabaseCheck> checkConcludedBy(std::function<void()> work)
{
    return std::make_unique<ConcludedBy>(std::move(work));
}

std::unique_ptr<DatabaseCheck> StartDatabaseCheck(QString* failure)
{
    mdlPublic::WriteLog(QStringLiteral("InitTamrel: Check the databases"));
    try {
        if (!startupSteps().checkDatabases)
            missingStep("The check of the databases");
        std::unique_ptr<DatabaseCheck> check = startupSteps().checkDatabases();
        if (!check)
            missingStep("The check of the databases");
        return check;
    } catch (const std::exception& e) {
        if (failure)
            *failure = errorDescription(e);
        return nullptr;
    }
}

bool ConcludeDatabaseCheck(DatabaseCheck& check, QString* failure)
{
    try {
        check.conclude();
        return true;
    } catch (const std::exception& e) {
        if (failure)
            *failure = errorDescription(e);
        return false;
    }
}

bool CheckDatabasesBeforeWriting(QString* failure)
{
    const std::unique_ptr<DatabaseCheck> check = StartDatabaseCheck(failure);
    return check && ConcludeDatabaseCheck(*check, failure);
}

void CleanupOnExit()
{
    if (!refusedAsSecondCopy())
        mdlDB::DeleteReportControlSettings();
    if (g_hLangDll) {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
    if (auto& close = startupSteps().closeMainDatabase)
        close();
    platform::help::HtmlHelp(nullptr, QStringLiteral("0"), platform::help::HH_CLOSE_ALL, QString());
}

void LoadInstallationTexts(IniFileWrapper& iniFile)
{
    const auto read = [&](const char* key) {
        QString value;
        iniFile.bGetValue(kInstallationSection, QString::fromLatin1(key), value);
        return value;
    };
    g_sSynagogueName = read("SynagogueName");
    g_sProductionString = read("ProductionString");
    g_sOrgTitle = read("OrgTitle");
    g_sShortProductionString = read("ShortProductionString");
    g_sUrl = read("Url");
    g_sSynagogueAddress = read("SynagogueAddress");
    g_sProviderWebLink = read("ProviderWebLink");
    g_sProviderPhone = read("ProviderPhone");
    g_sProviderPhoneIntl = read("ProviderPhoneIntl");
    g_sProviderNameHeb = read("ProviderNameHeb");
    g_sProviderNameEng = read("ProviderNameEng");
    g_sProviderPostBoxHeb = read("ProviderPostBoxHeb");
    g_sProviderPostBoxEng = read("ProviderPostBoxEng");
    g_sProviderCityHeb = read("ProviderCityHeb");
    g_sProviderCityEng = read("ProviderCityEng");
    g_sProviderPostalCodeHeb = read("ProviderPostalCodeHeb");
    g_sProviderPostalCodeEng = read("ProviderPostalCodeEng");
    g_sSupportEmail = read("SupportEmail");
}

platform::win::ProgramFiles programFiles(const QString& dbPath)
{
    const auto local = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
    platform::win::ProgramFiles own;
    own.databases = { local(g_sProgramFolder + QStringLiteral("/db/info1.tmr")),
        local(g_sProgramFolder + QStringLiteral("/db/info2.tmr")), local(dbPath) };
    own.files = { local(g_sIniFilePath), local(platform::win::registryFile(platform::win::RegistryScope::CurrentUser)),
        local(platform::win::registryFile(platform::win::RegistryScope::LocalMachine)) };
    // The programs of the installation beside its folders: a print or a log there would replace or
    // change the program itself, which then no longer starts.
    for (const char* program : { "/TheTamrel", "/TheTamrelBackUp", "/TamrelMakeDb" })
        own.files.push_back(local(g_sProgramFolder + QLatin1String(program)));
    if (const auto& registry = startupSteps().componentRegistryFile)
        own.files.insert(own.files.end(), { local(registry()), local(registry() + QStringLiteral(".lock")) });
    for (const char* folder : { "/conf", "/db", "/pic", "/bin" })
        own.folders.push_back(local(g_sProgramFolder + QLatin1String(folder)));
    return own;
}

StartResult Main()
{
    try {
        mdlGUI::CreateInstanceMutex();
        AddBinFolderToPath();

        g_sIniFilePath = g_sProgramFolder + QStringLiteral("/conf/Tamrel.ini");
        // An INI file that cannot be read names no UI language: what tells it speaks the default one.
        if (const auto state = platform::win::checkRegularFile(g_sIniFilePath, platform::win::FileKind::Settings);
            state == platform::win::OpenResult::NotAFile || state == platform::win::OpenResult::TooLarge)
            useDefaultLanguageForNotices();
        g_oIniFile.Initialize(g_sIniFilePath, false, false);
        if (const auto failure = g_oIniFile.takeFailure())
            mdlGUI::ShowFailure(
                mdlGUI::UserText::composed(failure->text), QStringLiteral("Main: settings file"), failure->style);
        LoadInstallationTexts(g_oIniFile);

        // The program's own files, which no file named for output replaces or writes into (the one
        // writer of whole files judges every such file against them), nor the log.
        QString dbPath;
        g_oIniFile.bGetValue(QStringLiteral("General"), QStringLiteral("DbPath"), dbPath);
        const platform::win::ProgramFiles own = programFiles(dbPath.trimmed());
        platform::win::setProgramFiles(own);

        g_sLogFile.clear();
        QString logFile;
        g_oIniFile.bGetValue(QStringLiteral("General"), QStringLiteral("LogFile"), logFile);
        g_sLogFile = logFile.trimmed();
        // A path longer than the file reads back whole is read only in part, which may name another file.
        const bool logFileCut = g_oIniFile.isValueCut(QStringLiteral("General"), QStringLiteral("LogFile"));
        // The log writes only a file of its own: never into a database file or its journal, another
        // file the program reads or writes for a purpose of its own (the settings, the registry, a
        // layout, a style sheet, a picture), nor into anything that is not a regular file (a pipe or
        // a device could hold the program up): such a setting is refused before the first line, and
        // told once the UI texts are loaded.
        refusedLogFile() = {};
        if (logFileCut) {
            refusedLogFile() = { g_sLogFile, kLogFileCut };
            g_sLogFile.clear();
        } else if (!g_sLogFile.isEmpty()) {
            switch (mdlPublic::logFileRefusal(g_sLogFile, own)) {
            case mdlPublic::LogFileRefusal::None:
                break;
            case mdlPublic::LogFileRefusal::DatabaseFile:
                refusedLogFile() = { g_sLogFile, 3999 };
                break;
            case mdlPublic::LogFileRefusal::OwnFile:
                refusedLogFile() = { g_sLogFile, 4242 };
                break;
            case mdlPublic::LogFileRefusal::NotAFile:
                refusedLogFile() = { g_sLogFile, 4000 };
                break;
            }
            if (!refusedLogFile().path.isEmpty())
                g_sLogFile.clear();
        }

        StartResult result = StartResult::Ended;
        if (g_oIniFile.bIsInitializedSuccessfully()) {
            if (InitTamrel()) {
                auto& show = startupSteps().showMainWindow;
                if (!show)
                    missingStep("frmMain");
                show();
                result = StartResult::Running;
            } else {
                CleanupOnExit();
            }
        }
        ReleaseInstanceMutex();
        return result;
    } catch (const std::exception& e) {
        const VbError* vbError = dynamic_cast<const VbError*>(&e);
        const int number = vbError ? vbError->number() : -1;
        mdlGUI::MsgBoxEx(QStringLiteral("Run-time error '") + QString::number(number) + QStringLiteral("':\r\n\r\n")
                + errorDescription(e),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbCritical), QStringLiteral("TheTamrel"));
        return StartResult::Failed;
    }
}

} // namespace mdlMain
