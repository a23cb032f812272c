#pragma once

#include "appsettingsstore.h"
#include "synagoguestore.h"

#include "core/db/rowasread.h"

#include <functional>
#include <optional>
#include <vector>

class clsAppConf;
class IniFileWrapper;
namespace db {
class Database;
}

// The settings dialog's store on the configuration object, the main database and the INI file.
class ConfAppSettingsStore : public AppSettingsStore
{
public:
    // databaseTest tells whether a file opens as a database of the program.
    using DatabaseTest = std::function<bool(const QString& path)>;
    ConfAppSettingsStore(
        clsAppConf& conf, db::Database& mainDatabase, IniFileWrapper& iniFile, DatabaseTest databaseTest);

    AppSettingsDraft load() override;
    bool honourInUse(const QString& id) override;
    bool roleInUse(int id) override;
    bool mailingListInUse(int id) override;
    bool entityInUse(int id) override;
    bool isProgramDatabase(const QString& path) override;
    // The settings tables and the INI keys together, each only where the draft differs from what
    // load() gave (everything when nothing was loaded): the tables in one transaction that commits
    // only after every key is written. On a failure the transaction rolls back, the keys written
    // so far get their previous values again and the configuration object keeps its settings;
    // the failure is thrown.
    void save(const AppSettingsDraft& draft) override;

private:
    void writeTables(const AppSettingsDraft& draft, const AppSettingsDraft* loaded);
    void writeFunds(const AppSettingsDraft& draft, const AppSettingsDraft* loaded);
    void writeLockedYears(const AppSettingsDraft& draft, const AppSettingsDraft* loaded);
    void writeIni(const QString& section, const QString& key, const QString& value);

    clsAppConf& m_conf;
    db::Database& m_main;
    IniFileWrapper& m_ini;
    DatabaseTest m_databaseTest;
    // The settings as load() gave them, against which save() tells what the user changed.
    std::optional<AppSettingsDraft> m_loaded;
    // The funds' rows of Banks (the first five by BankID) as load() read them.
    std::vector<mdlDB::RowAsRead> m_fundsAsRead;
};

// The synagogue details dialog's store on the first row of SynagogueInfo of the main database. load()
// remembers the row as read; save() writes only the columns whose box differs from what was read, and
// only while the row is still as read (mdlDB::RowChanged, nothing written, where another copy of the
// program changed, added or deleted it meanwhile).
class ConfSynagogueStore : public SynagogueInfoStore
{
public:
    ConfSynagogueStore(clsAppConf& conf, db::Database& mainDatabase, QString pictureFolder);

    SynagogueIdentity identity() override;
    SynagogueDetails load() override;
    SynagogueFieldSizes fieldSizes() override;
    void save(const SynagogueDetails& details, bool logoChanged) override;
    QString pictureFolder() override { return m_pictureFolder; }
    QStringList memberPictures() override;

private:
    clsAppConf& m_conf;
    db::Database& m_main;
    QString m_pictureFolder;
    // The first row as load() read it (not read: the table had no row); empty before a load().
    std::optional<mdlDB::RowAsRead> m_asRead;
};
