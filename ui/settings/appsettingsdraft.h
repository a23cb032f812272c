#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One entry of a settings list: its id as the dictionaries key it (decimal text) and its name.
struct SettingEntry
{
    QString key;
    QString name;
    bool operator==(const SettingEntry&) const = default;
};
using SettingList = QList<SettingEntry>;

// What the settings dialog edits: working copies of every setting, read once when it opens and
// written back together on OK.
struct AppSettingsDraft
{
    std::array<QString, 5> fundNames;
    std::array<QString, 5> fundAccounts;
    QString currencySign;
    QString maxAmount; // as typed; see isValidMaxAmount
    int signPosition = 0; // 0 the sign after the amount, 1 before it
    SettingList lockedYears; // key the civil year, name "0" open or "1" locked
    QString nickFontName;
    int nickFontCharset = 0;
    SettingList honours; // ids from 10001 up
    SettingList roles; // ids 1-30: positions in a member's role flags
    SettingList mailingLists; // ids 1-30: positions in a member's mailing-list flags
    SettingList entities; // sub-types of money transactions (entity type 1)
    // The ids of stored rows the lists do not show, which a new entry does not take (decimal text).
    QStringList honoursKeptKeys, rolesKeptKeys, mailingListsKeptKeys, entitiesKeptKeys;
    QString dbPath;
    // The settings file holds a longer path than a read gives back: dbPath is only its beginning.
    bool dbPathCut = false;
    bool honoursChanged = false;
    bool rolesChanged = false;
    bool mailingListsChanged = false;
    bool entitiesChanged = false;
};

// The most roles and the most mailing lists.
constexpr int kMaxFlagEntries = 30;
// The longest name of a custom honour, role, mailing list or money sub-type: the size of the text
// columns that hold them (an honour's name is also copied into the honour records' 50-character column).
constexpr int kMaxListNameLength = 50;

// Whether the maximum amount may be stored: empty (the default applies) or a number not below 0.
bool isValidMaxAmount(const QString& text);

// Id of a new custom honour: the largest id, at least 10000, plus one. Throws std::invalid_argument
// when an id is not a number.
QString nextHonourId(const SettingList& honours);
// Id of a new role or mailing list, with the list in ascending id order: the smallest id from 2
// upward that no entry has after the unbroken run starting at 1; id 1 is never given.
int nextFlagId(const SettingList& entries);
// The id of a new entry of a list (custom honours: nextHonourId, else nextFlagId) that neither an
// entry nor a stored row the list does not show (keptKeys) has. Throws as they do.
QString nextListId(bool honours, const SettingList& entries, const QStringList& keptKeys);
// Id of a new entity: the largest id, at least 0, plus one, of the entities and of the stored rows the
// list does not show (keptKeys).
int nextEntityId(const SettingList& entities, const QStringList& keptKeys = {});
// The entries in ascending numeric id order.
void sortByNumericKey(SettingList& entries);
