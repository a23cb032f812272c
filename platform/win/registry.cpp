/*
 * Keeps registry-style values in one INI file per scope, with the key as section name, and leaves
 * parsing and writing to the profile functions.
 */
#include "registry.h"

#include "profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::win {

namespace {
const char* fileNameOf(RegistryScope scope)
{
    return scope == RegistryScope::CurrentUser ? "TheTamrel/user-registry.ini" : "TheTamrel/machine-registry.ini";
}

QString writableFile(RegistryScope scope)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(fileNameOf(scope));
}

// Both separators reach one section: A\B and A/B become A/B.
QString sectionOf(QString key) { return key.replace(u'\\', u'/'); }
} // namespace

QString registryFile(RegistryScope scope)
{
    // Only the first file found is read, without merging, so a machine file in the user's folder
    // hides the system's.
    if (scope == RegistryScope::LocalMachine) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, fileNameOf(scope));
        if (!found.isEmpty())
            return found;
    }
    return writableFile(scope);
}

QString RegQueryValue(RegistryScope scope, const QString& key, const QString& name, const QString& defaultValue)
{
    // A value that is not found reads as the default; blanks of a stored value are kept by quoting.
    return GetPrivateProfileString(sectionOf(key), name, defaultValue, 32768, registryFile(scope));
}

bool RegSetValue(RegistryScope scope, const QString& key, const QString& name, const QString& value)
{
    const QString file = writableFile(scope);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Reading drops one pair of quotes, so the pair added here preserves outer blanks and the
    // value's own quotes: "a" is stored as ""a"" and reads back as "a".
    return WritePrivateProfileString(sectionOf(key), name, u'"' + value + u'"', file);
}

} // namespace platform::win
