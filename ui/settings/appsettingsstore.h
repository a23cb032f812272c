#pragma once

#include "appsettingsdraft.h"

// Where the settings dialog reads its settings, asks whether an entry is in use, and stores the
// result: the configuration object, the main database and the INI file of the program.
class AppSettingsStore
{
public:
    virtual ~AppSettingsStore() = default;
    // Copies of the settings as they are in force now.
    virtual AppSettingsDraft load() = 0;
    // Whether an honour record uses the custom honour.
    virtual bool honourInUse(const QString& id) = 0;
    // Whether a member holds the role (flag position id of the role flags).
    virtual bool roleInUse(int id) = 0;
    // Whether a member is on the mailing list (flag position id of the mailing-list flags).
    virtual bool mailingListInUse(int id) = 0;
    // Whether a money record, deleted ones included, refers to the entity of type 1.
    virtual bool entityInUse(int id) = 0;
    // Whether the file opens as a database of the program.
    virtual bool isProgramDatabase(const QString& path) = 0;
    // Writes the settings of the draft that differ from what load() gave and puts them in force; a
    // setting left as loaded is not written, so that a value read in part or read out of its range
    // and shown as its default stays as stored. The settings tables are written in one transaction; throws when
    // something cannot be stored, and the tables and the configuration then keep their previous settings.
    virtual void save(const AppSettingsDraft& draft) = 0;
};
