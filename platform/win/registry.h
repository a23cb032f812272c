#pragma once

#include <QString>

// Settings values in place of the system registry. Per-user values live in the user's configuration
// folder; machine-wide values are looked up in the user's and then the system's configuration folders
// (so a per-user installation can record them too) and written to the user's.
namespace platform::win {

enum class RegistryScope { CurrentUser, LocalMachine };

// The value name under key (a path such as "Software/TheTamrel/Settings"), or defaultValue.
QString RegQueryValue(
    RegistryScope scope, const QString& key, const QString& name, const QString& defaultValue = QString());
bool RegSetValue(RegistryScope scope, const QString& key, const QString& name, const QString& value);

// The file that holds the values of a scope for reading.
QString registryFile(RegistryScope scope);

} // namespace platform::win
