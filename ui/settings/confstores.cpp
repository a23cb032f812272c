#include "confstores.h"

#include "settingsqueries.h"

#include "config/clsappconf.h"
#include "config/numericsettings.h"
#include "core/db/mdldb.h"
#include "core/db/rowasread.h"
#include "core/fileerror.h"
#include "core/inifilewrapper.h"
#include "platform/db/database.h"

#include <stdexcept>
#include <vector>

namespace {
constexpr int kLedgerEntityType = 1;
constexpr int kFundCount = 5;
const QString kBanks = QStringLiteral("Banks");
const QString kBankId = QStringLiteral("BankID");
const QString kBankName = QStringLiteral("BankName");
const QString kBankAccount = QStringLiteral("BankAccount");

// The funds' rows as they stand now: the first five rows of Banks by BankID, fund 1 first.
std::vector<mdlDB::RowAsRead> fundRows(db::Database& database)
{
    std::vector<mdlDB::RowAsRead> rows;
    for (const QVector<QVariant>& id :
        database.readRows(QStringLiteral("SELECT BankID FROM Banks ORDER BY BankID LIMIT %1").arg(kFundCount)))
        rows.push_back(mdlDB::readRowAsRead(database, kBanks, kBankId, id.value(0), { kBankName, kBankAccount }));
    return rows;
}

// A year's stored lock mark as the program reads it at start: "1" locked, "0" open (a word True or
// False, a number; a mark that is neither reads as open).
QString lockMark(const QVariant& stored, const QString& year)
{
    const QString mark = mdlDB::strClearNull(stored).trimmed();
    if (mark.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (mark.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    QString notice;
    return QString::number(numericsettings::numericSettingValue(numericsettings::kLockedYear, mark, &notice, year));
}

QString fundText(const std::vector<mdlDB::RowAsRead>& rows, std::size_t fund, const QString& column)
{
    if (fund >= rows.size())
        return QString();
    return mdlDB::strClearNull(mdlDB::columnAsRead(rows[fund], column).value_or(QVariant()));
}

SettingList fromTexts(const TextDictionary& source)
{
    SettingList result;
    for (const auto& [key, name] : source)
        result.append({ key, name });
    return result;
}

SettingList fromIds(const IdNameDictionary& source)
{
    SettingList result;
    for (const auto& [id, name] : source)
        result.append({ QString::number(id), name });
    return result;
}

SettingList fromDictionary(const Dictionary& source)
{
    SettingList result;
    for (qsizetype i = 0; i < source.Keys().size(); ++i)
        result.append({ source.Keys().at(i).toString(), source.Items().at(i).toString() });
    return result;
}

Dictionary toDictionary(const SettingList& source)
{
    Dictionary result;
    for (const SettingEntry& entry : source)
        result.Add(entry.key, entry.name);
    return result;
}

TextDictionary toTexts(const SettingList& source)
{
    TextDictionary result;
    for (const SettingEntry& entry : source)
        result.add(entry.key, entry.name);
    return result;
}

IdNameDictionary toIds(const SettingList& source)
{
    IdNameDictionary result;
    for (const SettingEntry& entry : source)
        result.add(entry.key.toInt(), entry.name);
    return result;
}
} // namespace

ConfAppSettingsStore::ConfAppSettingsStore(
    clsAppConf& conf, db::Database& mainDatabase, IniFileWrapper& iniFile, DatabaseTest databaseTest)
    : m_conf(conf)
    , m_main(mainDatabase)
    , m_ini(iniFile)
    , m_databaseTest(std::move(databaseTest))
{
}

AppSettingsDraft ConfAppSettingsStore::load()
{
    AppSettingsDraft draft;
    // The funds and the lists as stored when the dialog opens (another copy of the program may have
    // changed them since this one started), remembered as read for the save, which writes only what
    // the user changed and only while it is still as read.
    EntityTypesDictionary types;
    {
        db::ReadTransaction snapshot(m_main);
        m_fundsAsRead = fundRows(m_main);
        m_conf.ReadSettingsListsAgain();
        m_conf.InitializeEntityTypes(types);
    }
    for (std::size_t i = 0; i < kFundCount; ++i) {
        draft.fundNames[i] = fundText(m_fundsAsRead, i, kBankName);
        draft.fundAccounts[i] = fundText(m_fundsAsRead, i, kBankAccount);
    }
    m_ini.bGetValue(QStringLiteral("CurrencySettings"), QStringLiteral("Sign"), draft.currencySign);
    m_ini.bGetValue(QStringLiteral("CurrencySettings"), QStringLiteral("MaxAmount"), draft.maxAmount);
    draft.signPosition = m_conf.CurrencySignPos();
    draft.lockedYears = fromDictionary(m_conf.m_oLockedYearsCache);
    draft.nickFontName = g_sNickFontName;
    draft.nickFontCharset = g_lNickFontCharset;
    draft.honours = fromTexts(m_conf.m_oKibuddimCust);
    draft.mailingLists = fromIds(m_conf.m_oElCust);
    draft.roles = fromIds(m_conf.m_oRolesCust);
    draft.honoursKeptKeys = m_conf.repeatedKeys(QStringLiteral("Shevet"));
    draft.mailingListsKeptKeys = m_conf.repeatedKeys(QStringLiteral("TableR2"));
    draft.rolesKeptKeys = m_conf.repeatedKeys(QStringLiteral("TableR3"));
    draft.entitiesKeptKeys = m_conf.repeatedKeys(QStringLiteral("TableR4"));
    if (const IdNameDictionary* entities = types.find(kLedgerEntityType))
        draft.entities = fromIds(*entities);
    m_ini.bGetValueEx(QStringLiteral("General"), QStringLiteral("DbPath"), QString(), draft.dbPath);
    draft.dbPathCut = m_ini.isValueCut(QStringLiteral("General"), QStringLiteral("DbPath"));
    m_loaded = draft;
    return draft;
}

bool ConfAppSettingsStore::honourInUse(const QString& id) { return settingsqueries::honourInUse(m_main, id); }

bool ConfAppSettingsStore::roleInUse(int id) { return settingsqueries::roleInUse(m_main, id); }

bool ConfAppSettingsStore::mailingListInUse(int id) { return settingsqueries::mailingListInUse(m_main, id); }

bool ConfAppSettingsStore::entityInUse(int id)
{
    const EntityReference* reference = m_conf.m_oEntitySettings.find(kLedgerEntityType);
    if (!reference)
        return false;
    return settingsqueries::entityInUse(m_main, reference->sTable, reference->sField, id);
}

bool ConfAppSettingsStore::isProgramDatabase(const QString& path) { return m_databaseTest && m_databaseTest(path); }

void ConfAppSettingsStore::writeFunds(const AppSettingsDraft& draft, const AppSettingsDraft* loaded)
{
    // Only the names and accounts the user changed are written, each into its own row, which must
    // still be as the dialog read it; the fund of a row is its place by BankID, so the rows must also
    // still be the ones read. A row the user left is not written (a stored text longer than its
    // column too), and every row keeps its BankID.
    const std::vector<mdlDB::RowAsRead> now = fundRows(m_main);
    const std::vector<mdlDB::RowAsRead>& asRead = loaded ? m_fundsAsRead : now;
    const auto readText = [&](std::size_t fund, const QString& column) {
        if (loaded)
            return column == kBankName ? loaded->fundNames[fund] : loaded->fundAccounts[fund];
        return fundText(asRead, fund, column);
    };
    bool anyChanged = false;
    bool rowsToAdd = false;
    for (std::size_t i = 0; i < kFundCount; ++i) {
        if (draft.fundNames[i] != readText(i, kBankName) || draft.fundAccounts[i] != readText(i, kBankAccount)) {
            anyChanged = true;
            rowsToAdd = rowsToAdd || i >= asRead.size();
        }
    }
    if (!anyChanged)
        return;
    if (now.size() < asRead.size() || (rowsToAdd && now.size() != asRead.size()))
        throw mdlDB::RowChanged();
    for (std::size_t i = 0; i < asRead.size(); ++i)
        if (now[i].key != asRead[i].key)
            throw mdlDB::RowChanged();
    for (std::size_t i = 0; i < asRead.size(); ++i) {
        const bool nameChanged = draft.fundNames[i] != readText(i, kBankName);
        const bool accountChanged = draft.fundAccounts[i] != readText(i, kBankAccount);
        if (!nameChanged && !accountChanged)
            continue;
        mdlDB::requireRowAsRead(m_main, asRead[i]);
        db::Recordset row
            = m_main.OpenRecordset(QStringLiteral("SELECT * FROM Banks WHERE BankID=?"), { asRead[i].key });
        row.Edit();
        if (nameChanged)
            row.setValue(kBankName, mdlDB::EmptyStringToNull(draft.fundNames[i]));
        if (accountChanged)
            row.setValue(kBankAccount, mdlDB::EmptyStringToNull(draft.fundAccounts[i]));
        row.Update();
        row.Close();
    }
    // A fund beyond the stored rows gets its row, and so does every fund up to the fifth, so that the
    // rows keep the funds' order.
    if (rowsToAdd) {
        db::Recordset banks = m_main.OpenRecordset(QStringLiteral("SELECT * FROM Banks WHERE 1=2"));
        for (std::size_t i = asRead.size(); i < kFundCount; ++i) {
            banks.AddNew();
            banks.setValue(kBankName, mdlDB::EmptyStringToNull(draft.fundNames[i]));
            banks.setValue(kBankAccount, mdlDB::EmptyStringToNull(draft.fundAccounts[i]));
            banks.Update();
        }
        banks.Close();
    }
}

void ConfAppSettingsStore::writeLockedYears(const AppSettingsDraft& draft, const AppSettingsDraft* loaded)
{
    // A new installation's years (none stored yet), or a save without a load: every year as the
    // draft holds it.
    if (!loaded || m_main.readRows(QStringLiteral("SELECT 1 FROM PaymentTypes LIMIT 1")).empty()
        || draft.lockedYears.size() != loaded->lockedYears.size()) {
        m_conf.m_oLockedYearsCache = toDictionary(draft.lockedYears);
        m_conf.InitLockedYearsData(true);
        return;
    }
    // Only the years the user locked or opened are written, each while its stored mark still reads as
    // it did: a year another copy of the program locked or opened meanwhile is told and nothing written.
    for (qsizetype i = 0; i < draft.lockedYears.size(); ++i) {
        const SettingEntry& year = draft.lockedYears.at(i);
        const SettingEntry& read = loaded->lockedYears.at(i);
        if (year == read)
            continue;
        // The year's first row is the one read; a second row of the year, told at start, stays as stored.
        const auto stored = m_main.readRows(
            QStringLiteral("SELECT Description, rowid FROM PaymentTypes WHERE PaymentTypeID=? ORDER BY rowid LIMIT 1"),
            { year.key.toLongLong() });
        if (stored.empty() || year.key != read.key || lockMark(stored.front().value(0), year.key) != read.name)
            throw mdlDB::RowChanged();
        m_main.Execute(QStringLiteral("UPDATE PaymentTypes SET Description=? WHERE rowid=?"),
            { year.name, stored.front().value(1) });
    }
    m_conf.m_oLockedYearsCache = toDictionary(draft.lockedYears);
}

void ConfAppSettingsStore::writeTables(const AppSettingsDraft& draft, const AppSettingsDraft* loaded)
{
    writeFunds(draft, loaded);

    if (!loaded || draft.lockedYears != loaded->lockedYears)
        writeLockedYears(draft, loaded);
    if (draft.honoursChanged) {
        m_conf.m_oKibuddimCust = toTexts(draft.honours);
        m_conf.UpdateKibuddim();
    }
    if (draft.mailingListsChanged) {
        m_conf.m_oElCust = toIds(draft.mailingLists);
        m_conf.UpdateEl();
    }
    if (draft.rolesChanged) {
        m_conf.m_oRolesCust = toIds(draft.roles);
        m_conf.UpdateRoles();
    }
    if (draft.entitiesChanged) {
        EntityTypesDictionary types;
        types.add(kLedgerEntityType, toIds(draft.entities));
        m_conf.SaveEntityTypes(types);
    }
}

void ConfAppSettingsStore::save(const AppSettingsDraft& draft)
{
    const Dictionary lockedYears = m_conf.m_oLockedYearsCache;
    const TextDictionary honours = m_conf.m_oKibuddimCust;
    const IdNameDictionary mailingLists = m_conf.m_oElCust;
    const IdNameDictionary roles = m_conf.m_oRolesCust;
    const clsAppConf::SettingsListRows listRows = m_conf.settingsListRows();
    struct Key
    {
        const char* section;
        const char* key;
        QString value;
        QString previous;
    };
    // Only the keys whose value differs from what load() gave: a key left as read keeps what the file
    // holds, even a value read only in part (a longer DbPath) or out of its range and shown as its
    // default (SignPosition 7).
    const AppSettingsDraft* loaded = m_loaded ? &*m_loaded : nullptr;
    std::vector<Key> keys;
    auto keyOf = [&](const char* section, const char* key, const QString& value, const QString& read) {
        if (!loaded || value != read)
            keys.push_back({ section, key, value, {} });
    };
    keyOf("CurrencySettings", "Sign", draft.currencySign, loaded ? loaded->currencySign : QString());
    keyOf("CurrencySettings", "MaxAmount", draft.maxAmount, loaded ? loaded->maxAmount : QString());
    keyOf("CurrencySettings", "SignPosition", QString::number(draft.signPosition),
        loaded ? QString::number(loaded->signPosition) : QString());
    keyOf("General", "nickfontname", draft.nickFontName, loaded ? loaded->nickFontName : QString());
    keyOf("General", "nickfontcharset", QString::number(draft.nickFontCharset),
        loaded ? QString::number(loaded->nickFontCharset) : QString());
    keyOf("General", "DbPath", draft.dbPath, loaded ? loaded->dbPath : QString());
    for (Key& key : keys)
        m_ini.bGetValue(QLatin1String(key.section), QLatin1String(key.key), key.previous);
    std::size_t written = 0;
    try {
        // The INI keys are written inside the tables' transaction, so that a failure on either
        // side leaves both as they were.
        db::WriteTransaction transaction(m_main);
        writeTables(draft, loaded);
        for (const Key& key : keys) {
            writeIni(QLatin1String(key.section), QLatin1String(key.key), key.value);
            ++written;
        }
        transaction.commit();
    } catch (...) {
        for (std::size_t i = 0; i < written; ++i)
            m_ini.bSetValue(QLatin1String(keys[i].section), QLatin1String(keys[i].key), keys[i].previous);
        // The transaction rolled back: the configuration keeps what the tables still hold.
        m_conf.m_oLockedYearsCache = lockedYears;
        m_conf.m_oKibuddimCust = honours;
        m_conf.m_oElCust = mailingLists;
        m_conf.m_oRolesCust = roles;
        m_conf.restoreSettingsListRows(listRows);
        throw;
    }
    db::Recordset banks = m_main.OpenRecordset(QStringLiteral("Select * from Banks order by BankID"));
    m_conf.InitializeBanksSettings(&banks);
    banks.Close();
    // What is stored now is what a next save compares with.
    {
        db::ReadTransaction snapshot(m_main);
        m_fundsAsRead = fundRows(m_main);
    }
    if (m_loaded) {
        m_loaded->fundNames = draft.fundNames;
        m_loaded->fundAccounts = draft.fundAccounts;
    }
    if (draft.entitiesChanged)
        m_conf.InitializeEntityTypes(m_conf.m_oEntitiesTypes);
    m_conf.InitializeCurrencySettings();
    g_sNickFontName = draft.nickFontName;
    g_lNickFontCharset = draft.nickFontCharset;
}

void ConfAppSettingsStore::writeIni(const QString& section, const QString& key, const QString& value)
{
    if (!m_ini.bSetValue(section, key, value))
        throw FileError::notWritten(
            QStringLiteral("The setting %1 of section %2 cannot be written to ").arg(key, section), m_ini.filePath());
}

ConfSynagogueStore::ConfSynagogueStore(clsAppConf& conf, db::Database& mainDatabase, QString pictureFolder)
    : m_conf(conf)
    , m_main(mainDatabase)
    , m_pictureFolder(std::move(pictureFolder))
{
}

SynagogueIdentity ConfSynagogueStore::identity() { return { g_sOrgTitle, g_sSynagogueName, g_sSynagogueAddress }; }

namespace {
const QString kSynagogueInfo = QStringLiteral("SynagogueInfo");
const QStringList kSynagogueColumns = { QStringLiteral("Logo"), QStringLiteral("AmotaName"), QStringLiteral("AmotaID"),
    QStringLiteral("MalkarID"), QStringLiteral("Telephone"), QStringLiteral("Fax") };

// The first row of SynagogueInfo (in the order the table keeps its rows) as it stands now: not read when
// the table has none.
mdlDB::RowAsRead firstSynagogueRow(db::Database& database)
{
    const auto first = database.readRows(QStringLiteral("SELECT rowid FROM SynagogueInfo ORDER BY rowid LIMIT 1"));
    if (first.empty())
        return {};
    return mdlDB::readRowAsRead(
        database, kSynagogueInfo, QStringLiteral("rowid"), first.front().value(0), kSynagogueColumns);
}
} // namespace

SynagogueDetails ConfSynagogueStore::load()
{
    SynagogueDetails details;
    {
        db::ReadTransaction snapshot(m_main);
        m_asRead = firstSynagogueRow(m_main);
    }
    const auto text = [this](const char* column) {
        return mdlDB::strClearNull(mdlDB::columnAsRead(*m_asRead, QLatin1String(column)).value_or(QVariant()));
    };
    if (m_asRead->isRead()) {
        details.logo = text("Logo");
        details.amotaName = text("AmotaName");
        details.amotaId = text("AmotaID");
        details.malkarId = text("MalkarID");
        details.telephone = text("Telephone");
        details.fax = text("Fax");
    }
    return details;
}

SynagogueFieldSizes ConfSynagogueStore::fieldSizes()
{
    db::Recordset row = m_main.OpenRecordset(QStringLiteral("SELECT * FROM SynagogueInfo "));
    auto size = [&row](const char* field) {
        const int index = row.fieldIndex(QLatin1String(field));
        return index < 0 ? 0 : row.fieldInfo(index).size;
    };
    return { size("AmotaName"), size("AmotaID"), size("MalkarID"), size("Telephone"), size("Fax") };
}

QStringList ConfSynagogueStore::memberPictures()
{
    QStringList pictures;
    db::ReadTransaction snapshot(m_main);
    for (const QVector<QVariant>& row : m_main.readRows(
             QStringLiteral("SELECT PicturePath FROM Members WHERE PicturePath IS NOT NULL AND PicturePath<>''")))
        pictures << row.value(0).toString();
    return pictures;
}

void ConfSynagogueStore::save(const SynagogueDetails& details, bool logoChanged)
{
    {
        db::WriteTransaction transaction(m_main);
        // The row as the dialog read it, else (a save without a load) as it stands now.
        const mdlDB::RowAsRead now = firstSynagogueRow(m_main);
        const mdlDB::RowAsRead& asRead = m_asRead ? *m_asRead : now;
        // Another copy of the program changed, deleted or added the row since the dialog read it:
        // nothing is written over what it stored.
        if (now != asRead)
            throw mdlDB::RowChanged();
        // A box that shows the column as read (a Null as empty) leaves it as stored: an OK without a
        // change writes nothing, neither an empty text over a Null nor an empty box into a new row.
        QStringList columns;
        QVariantList values;
        const auto setText = [&](const char* column, const QString& text) {
            if (!mdlDB::textAsRead(asRead, QLatin1String(column), text)) {
                columns << QLatin1String(column);
                values << text;
            }
        };
        if (logoChanged) {
            columns << QStringLiteral("Logo");
            values << details.logo;
        }
        setText("AmotaName", details.amotaName);
        setText("AmotaID", details.amotaId);
        setText("MalkarID", details.malkarId);
        setText("Telephone", details.telephone);
        setText("Fax", details.fax);
        if (!asRead.isRead()) {
            db::Recordset row = m_main.OpenRecordset(QStringLiteral("SELECT * FROM SynagogueInfo WHERE 1=2"));
            row.AddNew();
            for (qsizetype i = 0; i < columns.size(); ++i)
                row.setValue(columns.at(i), values.at(i));
            row.Update();
            row.Close();
        } else if (!columns.isEmpty()) {
            db::Recordset row
                = m_main.OpenRecordset(QStringLiteral("SELECT * FROM SynagogueInfo WHERE rowid=?"), { asRead.key });
            row.Edit();
            for (qsizetype i = 0; i < columns.size(); ++i)
                row.setValue(columns.at(i), values.at(i));
            row.Update();
            row.Close();
        }
        transaction.commit();
    }
    // What is stored now is what a next save compares with.
    load();
    m_conf.InitializeSynSettings();
}
