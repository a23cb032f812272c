// The settings that live in tables of the main database: funds, organisation details, custom
// honours, mailing lists, roles, entity types and locked years.

#include "config/clsappconf.h"

#include <QSet>

#include <cmath>

#include "core/db/columns/accountancy.h"
#include "core/db/columns/settingslist.h"
#include "core/db/mdldb.h"
#include "core/db/rowasread.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/database.h"

namespace {

// A field's text, "" for Null.
QString textOf(const db::Recordset& rs, const QString& field)
{
    const QVariant value = rs.value(field);
    return vb::IsNull(value) ? QString() : vb::CStr(value);
}

constexpr int kMoneySubTypes = 1; // the only entity type: sub-types of money transactions

// The settings pages that show the lists, by their captions.
constexpr int kHonoursPage = 3120;
constexpr int kMailingListsPage = 3161;
constexpr int kRolesPage = 3174;
constexpr int kEntityTypesPage = 3182;
// The notice of the rows of a list that the program cannot show: its opening line, a line for a row by
// why it is not shown, and its closing line.
constexpr int kUnshownRowsOpening = 4821;
constexpr int kIdNotWhole = 4822;
constexpr int kIdRepeated = 4823;
constexpr int kNoSeparator = 4824;
constexpr int kUnshownRowsKept = 4825;
constexpr int kNoId = 4826;
constexpr int kUnknownKind = 4827;
// The notice of a year's lock mark stored in more than one row.
constexpr int kYearRepeated = 4920;

// One stored row of a settings list as the program reads it: shown under its key, or passed over with
// the line that tells why.
struct ListRow
{
    QString key; // the id as the list keys it (decimal text); empty for a row not shown
    QString name; // the name shown
    QString told; // why the row is not shown, as a line of the notice; empty for a row shown
    QString repeatedKey; // the key of a row not shown because a row before it has that key
};

ListRow shownRow(const QString& key, const QString& name) { return { key, name, {}, {} }; }

ListRow passedOver(const QString& told, const QString& repeatedKey = QString())
{
    return { {}, {}, told, repeatedKey };
}

QString toldRow(int textId, const QVariant& name, const QVariant& id)
{
    return mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(textId), mdlDB::storedValueText(name), 1),
        mdlDB::storedValueText(id), 2);
}

// A row of a roles or mailing lists table: shown when its id is a whole number that no row before it
// (in the order the lists are read) has.
ListRow readIdNameRow(const db::Recordset& rs, QSet<QString>& keys)
{
    const QVariant id = rs.value(SettingsList::Id);
    const QVariant name = rs.value(SettingsList::Name);
    if (vb::IsNull(id))
        return passedOver(mdlGUI::FillSubject(mdlParashot::GetResString(kNoId), mdlDB::storedValueText(name), 1));
    const std::optional<qint32> number = mdlDB::storedCode(id);
    if (!number)
        return passedOver(toldRow(kIdNotWhole, name, id));
    const QString key = QString::number(*number);
    if (keys.contains(key))
        return passedOver(toldRow(kIdRepeated, name, id), key);
    keys.insert(key);
    return shownRow(key, textOf(rs, SettingsList::Name));
}

// A row of the entities table: a row of the money sub-types (kind 1) read as a roles row; a row of any
// other kind (none other is known) is not shown.
ListRow readEntityRow(const db::Recordset& rs, QSet<QString>& keys)
{
    const QVariant kind = rs.value(SettingsList::Kind);
    if (mdlDB::storedCode(kind) != kMoneySubTypes) {
        return passedOver(
            mdlGUI::FillSubject(toldRow(kUnknownKind, rs.value(SettingsList::Name), rs.value(SettingsList::Id)),
                mdlDB::storedValueText(kind), 3));
    }
    return readIdNameRow(rs, keys);
}

// A row of the custom honours, "<id><separator><name>": shown when it holds the separator and its id
// is a whole number, written as the program writes one, that no row before it has.
ListRow readHonourRow(const db::Recordset& rs, QSet<QString>& keys)
{
    const QVariant stored = rs.value(QStringLiteral("Name"));
    const QStringList parts = textOf(rs, QStringLiteral("Name")).split(g_sValueSeparator);
    if (parts.size() < 2) {
        return passedOver(
            mdlGUI::FillSubject(mdlParashot::GetResString(kNoSeparator), mdlDB::storedValueText(stored), 1));
    }
    bool whole = false;
    const int number = parts.at(0).toInt(&whole);
    if (!whole || QString::number(number) != parts.at(0))
        return passedOver(toldRow(kIdNotWhole, parts.at(1), parts.at(0)));
    if (keys.contains(parts.at(0)))
        return passedOver(toldRow(kIdRepeated, parts.at(1), parts.at(0)), parts.at(0));
    keys.insert(parts.at(0));
    return shownRow(parts.at(0), parts.at(1));
}

// The whole numbers a stored id of a row not shown reads as where the program compares ids as numbers
// ('010002', ' 10002' and 10002.0 read as 10002; 2.5 as 2 or 3): a new entry takes none of them.
QStringList numberReadings(const QString& stored)
{
    bool number = false;
    const double value = stored.trimmed().toDouble(&number);
    if (!number || !std::isfinite(value) || std::abs(value) > 1e15)
        return {};
    const QString below = QString::number(qint64(std::floor(value)));
    const QString above = QString::number(qint64(std::ceil(value)));
    return below == above ? QStringList { below } : QStringList { below, above };
}

// A year's stored lock mark as the start reads it: 1 locked, 0 open (a word True or False, a number in
// the mark's range; any other mark reads as open, and notice, when given, tells it).
int lockMark(const QString& stored, const QString& year, QString* notice)
{
    const QString mark = stored.trimmed();
    if (mark.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return 1;
    if (mark.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    QString told;
    const int value = numericsettings::numericSettingValue(numericsettings::kLockedYear, mark, &told, year);
    if (notice)
        *notice = told;
    return value;
}

constexpr int kFundCount = 5;

} // namespace

QString clsAppConf::iniFilePath() const { return m_iniFile.filePath(); }

db::Database& clsAppConf::confDatabase() const
{
    if (!m_mainDatabase)
        throw VbError(91, QStringLiteral("The main database is not open"));
    return *m_mainDatabase;
}

void clsAppConf::InitializeBanksSettings(db::Recordset* RecSet)
{
    db::Recordset own;
    if (!RecSet) {
        own = confDatabase().OpenRecordset(QStringLiteral("Select * from Banks order by BankID"));
        RecSet = &own;
    }
    m_oBanksCustomNames.clear();
    if (RecSet->Bof() && RecSet->Eof())
        return;
    RecSet->MoveFirst();
    for (int fund = 0; fund < kFundCount && !RecSet->Eof(); ++fund) {
        m_oBanksCustomNames.add(fund,
            FundName { textOf(*RecSet, QStringLiteral("BankName")), textOf(*RecSet, QStringLiteral("BankAccount")) });
        RecSet->MoveNext();
    }
}

void clsAppConf::InitializeSynSettings()
{
    m_oSynagogueSettings.clear();
    m_oSynagogueSettings.add(QStringLiteral("Name"), g_sSynagogueName);
    m_oSynagogueSettings.add(QStringLiteral("ProductionString"), g_sProductionString);
    m_oSynagogueSettings.add(QStringLiteral("OrgTitle"), g_sOrgTitle);
    m_oSynagogueSettings.add(QStringLiteral("ShortProductionString"), g_sShortProductionString);
    m_oSynagogueSettings.add(QStringLiteral("Url"), g_sUrl);
    m_oSynagogueSettings.add(QStringLiteral("Address"), g_sSynagogueAddress);

    db::Recordset rs = confDatabase().OpenRecordset(QStringLiteral("Select * from SynagogueInfo"));
    if (rs.Bof() && rs.Eof())
        return;
    rs.MoveFirst();
    for (const char* field : { "AmotaName", "AmotaID", "MalkarID", "Telephone", "Fax" })
        m_oSynagogueSettings.add(QString::fromLatin1(field), textOf(rs, QString::fromLatin1(field)));
    m_oSynagogueSettings.add(QStringLiteral("LogoPath"), textOf(rs, QStringLiteral("Logo")));
}

QStringList clsAppConf::repeatedKeys(const QString& table) const { return m_repeatedKeys.value(table); }

void clsAppConf::tellUnshownRows(int pageCaption, const QString& table, const QStringList& rows)
{
    // Each list is told once in the run, as the start reads it (the entities are read again at every
    // opening of the settings).
    if (rows.isEmpty() || m_toldLists.contains(table))
        return;
    m_toldLists.insert(table);
    const QString opening = mdlGUI::FillSubject(
        mdlGUI::FillSubject(mdlParashot::GetResString(kUnshownRowsOpening), mdlParashot::GetResString(pageCaption), 1),
        table, 2);
    const QString notice
        = (QStringList { opening } + rows + QStringList { mdlParashot::GetResString(kUnshownRowsKept) })
              .join(QStringLiteral("\r\n"));
    mdlPublic::WriteLog(QStringLiteral("clsAppConf: ") + QString::number(rows.size()) + QStringLiteral(" row(s) of ")
        + table + QStringLiteral(" passed over and kept as stored"));
    m_settingNotices.append(mdlGUI::UserText::composed(notice));
}

// A list remembers the rows it shows (by row number, with their key and name as read) so that its save
// writes only those: a row whose entry is gone is deleted, a row whose name changed gets the new name,
// a row left as read is not written, and a new entry is a new row. A row the list did not show is
// never touched, also where the row shown before it under its id is deleted meanwhile.

TextDictionary clsAppConf::loadList(const QString& table, int pageCaption)
{
    const bool honours = table == QLatin1String("Shevet");
    const bool entities = table == QLatin1String("TableR4");
    TextDictionary entries;
    QList<ShownListRow>& shown = m_shownRows[table];
    QStringList& repeated = m_repeatedKeys[table];
    shown.clear();
    repeated.clear();
    QSet<QString> keys;
    QStringList told;
    // Roles and mailing lists in the order of their ids, honours and entities as stored.
    db::Recordset rs = confDatabase().OpenSnapshot(QStringLiteral("Select rowid AS ListRowNumber, * from ") + table
        + (honours || entities ? QStringLiteral(" Order By rowid") : QStringLiteral(" Order By lng1 Asc, rowid Asc")));
    for (; !rs.Eof(); rs.MoveNext()) {
        const ListRow row = honours ? readHonourRow(rs, keys)
            : entities              ? readEntityRow(rs, keys)
                                    : readIdNameRow(rs, keys);
        if (!row.repeatedKey.isEmpty() && !repeated.contains(row.repeatedKey))
            repeated << row.repeatedKey;
        if (row.key.isEmpty()) {
            // Every id a kept row reads as, so that a new entry takes none of them; a sub-type's id is
            // its own kind's, so a row of another kind (or none) takes none.
            const bool otherKind
                = entities && mdlDB::storedCode(rs.value(SettingsList::Kind)) != std::optional<qint32>(kMoneySubTypes);
            const QString id = honours ? textOf(rs, QStringLiteral("Name")).split(g_sValueSeparator).value(0)
                                       : textOf(rs, SettingsList::Id);
            for (const QString& number : otherKind ? QStringList() : numberReadings(id))
                if (!repeated.contains(number))
                    repeated << number;
            told << row.told;
            continue;
        }
        entries.add(row.key, row.name);
        shown.append({ rs.value(QStringLiteral("ListRowNumber")).toLongLong(), row.key, row.name });
    }
    tellUnshownRows(pageCaption, table, told);
    return entries;
}

void clsAppConf::writeList(const QString& table, const TextDictionary& entries)
{
    const bool honours = table == QLatin1String("Shevet");
    const QString nameColumn = honours ? QStringLiteral("Name") : QString(SettingsList::Name);
    const auto stored = [&](const QString& key, const QString& name) {
        return honours ? QVariant(key + g_sValueSeparator + name) : QVariant(name);
    };
    db::Database& database = confDatabase();
    db::WriteTransaction transaction(database);
    QList<ShownListRow> shown;
    QSet<QString> keys;
    // A row the save deletes or renames must still hold the key and the name the list read: one that
    // another copy of the program changed or deleted meanwhile is told (mdlDB::RowChanged) and the
    // transaction rolls back, writing nothing over it.
    const auto requireAsRead = [&](const ShownListRow& row) {
        const QString idColumn = honours ? QStringLiteral("NULL") : QString(SettingsList::Id);
        const auto now = database.readRows(
            QStringLiteral("Select %1, %2 from %3 where rowid=?").arg(idColumn, nameColumn, table), { row.rowid });
        if (now.empty())
            throw mdlDB::RowChanged();
        const QVector<QVariant>& values = now.front();
        const QVariant storedName = values.value(1);
        // An honour's row read as readHonourRow reads it: its id and its name before any further separator.
        const QStringList parts = mdlDB::strClearNull(storedName).split(g_sValueSeparator);
        const bool asRead = honours ? (parts.size() >= 2 && parts.at(0) == row.key && parts.at(1) == row.name)
                                    : (mdlDB::storedCode(values.value(0)) == std::optional<qint32>(row.key.toInt())
                                        && mdlDB::textAsStored(storedName, row.name));
        if (!asRead)
            throw mdlDB::RowChanged();
    };
    for (const ShownListRow& row : m_shownRows.value(table)) {
        const QString* name = entries.find(row.key);
        if (!name || *name != row.name)
            requireAsRead(row);
        if (!name) {
            database.Execute(
                QStringLiteral("Delete * from ") + table + QStringLiteral(" where rowid=?"), { row.rowid });
            continue;
        }
        if (*name != row.name) {
            db::Recordset rs = database.OpenRecordset(
                QStringLiteral("Select * from ") + table + QStringLiteral(" where rowid=?"), { row.rowid });
            if (!rs.Eof()) {
                rs.Edit();
                rs.setValue(nameColumn, stored(row.key, *name));
                rs.Update();
            }
        }
        shown.append({ row.rowid, row.key, *name });
        keys.insert(row.key);
    }
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" where 1=2"));
    // A new entry's id that another copy of the program gave a row since the list was read is refused
    // as a change meanwhile, so that two rows never share it.
    const auto requireKeyFree = [&](const QString& key) {
        const QString sql = honours
            ? QStringLiteral("Select 1 from Shevet where substr(Name, 1, length(?))=? limit 1")
            : QStringLiteral("Select 1 from %1 where %2=?%3 limit 1")
                  .arg(table, QString(SettingsList::Id),
                      table == QLatin1String("TableR4") ? QStringLiteral(" and lng2=%1").arg(kMoneySubTypes)
                                                        : QString());
        const QString prefix = key + g_sValueSeparator;
        const auto found
            = honours ? database.readRows(sql, { prefix, prefix }) : database.readRows(sql, { key.toInt() });
        if (!found.empty())
            throw mdlDB::RowChanged();
    };
    for (const auto& [key, name] : entries) {
        if (keys.contains(key))
            continue;
        requireKeyFree(key);
        rs.AddNew();
        if (table == QLatin1String("TableR4"))
            rs.setValue(SettingsList::Kind, kMoneySubTypes);
        if (!honours)
            rs.setValue(SettingsList::Id, key.toInt());
        rs.setValue(nameColumn, stored(key, name));
        rs.Update();
        shown.append({ database.lastInsertId(), key, name });
    }
    transaction.commit();
    m_shownRows.insert(table, shown);
}

void clsAppConf::InitializeKibuddim() { m_oKibuddimCust = loadList(QStringLiteral("Shevet"), kHonoursPage); }

void clsAppConf::UpdateKibuddim() { writeList(QStringLiteral("Shevet"), m_oKibuddimCust); }

void clsAppConf::loadIdNameTable(const QString& table, int pageCaption, IdNameDictionary& target)
{
    target.clear();
    for (const auto& [key, name] : loadList(table, pageCaption))
        target.add(key.toInt(), name);
}

void clsAppConf::rewriteIdNameTable(const QString& table, const IdNameDictionary& source)
{
    TextDictionary entries;
    for (const auto& [id, name] : source)
        entries.add(QString::number(id), name);
    writeList(table, entries);
}

void clsAppConf::InitializeEl() { loadIdNameTable(QStringLiteral("TableR2"), kMailingListsPage, m_oElCust); }

void clsAppConf::InitializeRoles() { loadIdNameTable(QStringLiteral("TableR3"), kRolesPage, m_oRolesCust); }

void clsAppConf::ReadSettingsListsAgain()
{
    InitializeKibuddim();
    InitializeEl();
    InitializeRoles();
}

void clsAppConf::UpdateEl() { rewriteIdNameTable(QStringLiteral("TableR2"), m_oElCust); }

void clsAppConf::UpdateRoles() { rewriteIdNameTable(QStringLiteral("TableR3"), m_oRolesCust); }

void clsAppConf::InitializeEntityTypes(EntityTypesDictionary& inpEntitiesTypes)
{
    inpEntitiesTypes.clear();
    IdNameDictionary entities;
    for (const auto& [key, name] : loadList(QStringLiteral("TableR4"), kEntityTypesPage))
        entities.add(key.toInt(), name);
    inpEntitiesTypes.add(kMoneySubTypes, entities);
}

void clsAppConf::SaveEntityTypes(const EntityTypesDictionary& inpEntitiesTypes)
{
    TextDictionary entries;
    if (const IdNameDictionary* entities = inpEntitiesTypes.find(kMoneySubTypes))
        for (const auto& [id, name] : *entities)
            entries.add(QString::number(id), name);
    writeList(QStringLiteral("TableR4"), entries);
}

void clsAppConf::InitEntitySettings()
{
    m_oEntitySettings.clear();
    m_oEntitySettings.add(kMoneySubTypes, EntityReference { QStringLiteral("Accountancy"), Accountancy::SubType });
}

void clsAppConf::InitLockedYearsData(bool Save)
{
    db::Database& database = confDatabase();
    const QString query = QStringLiteral("Select * from PaymentTypes");
    if (!Save) {
        m_oLockedYearsCache.RemoveAll();
        db::Recordset rs = database.OpenRecordset(query);
        if (rs.Bof() && rs.Eof()) {
            // A new installation: the years 1990 to 2089, all open.
            for (int i = 0; i < 100; ++i)
                m_oLockedYearsCache.Add(QString::number(1990 + i), QStringLiteral("0"));
            m_bNewInstallationYears = true;
            return;
        }
        m_bNewInstallationYears = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            // A year met twice keeps its first row; the next is told, and kept as stored (the save
            // writes a year's first row alone). A mark that is no lock's mark is told, and the year is
            // open for the run (as a new installation's years are), where each write in it failed.
            const QString year = textOf(rs, QStringLiteral("PaymentTypeID"));
            if (m_oLockedYearsCache.Exists(year)) {
                mdlPublic::WriteLog(QStringLiteral("clsAppConf: the year ") + year
                    + QStringLiteral(" stored again in PaymentTypes, passed over and kept"));
                m_settingNotices.append(mdlGUI::UserText::composed(
                    mdlGUI::FillStoredValue(mdlGUI::FillStoredValue(mdlParashot::GetResString(kYearRepeated), year, 1),
                        textOf(rs, QStringLiteral("Description")), 2)));
                continue;
            }
            const QString mark = textOf(rs, QStringLiteral("Description")).trimmed();
            QString notice;
            const int value = lockMark(mark, year, &notice);
            if (!notice.isEmpty()) {
                mdlPublic::WriteLog(QStringLiteral("clsAppConf: malformed lock mark '") + mark
                    + QStringLiteral("' of the year ") + year + QStringLiteral(", using 0"));
                m_settingNotices.append(mdlGUI::UserText::composed(notice));
            }
            m_oLockedYearsCache.Add(year, QString::number(value));
        }
        return;
    }
    db::WriteTransaction transaction(database);
    db::Recordset rs = database.OpenRecordset(query);
    if (m_bNewInstallationYears && rs.Bof() && rs.Eof()) {
        for (const QVariant& year : m_oLockedYearsCache.Keys()) {
            rs.AddNew();
            rs.setValue(QStringLiteral("PaymentTypeID"), vb::CLng(year));
            rs.setValue(QStringLiteral("Description"), vb::CStr(m_oLockedYearsCache.Item(year)));
            rs.Update();
        }
    } else {
        // Only a year whose mark changed is written, in its first row, the one the start read: a mark
        // read as the year's value stays as stored (a blank-padded ' 1 ', a word, or one told at the
        // start and read as open for the run), and so does a year's second row.
        QSet<QString> seen;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString year = textOf(rs, QStringLiteral("PaymentTypeID"));
            if (!m_oLockedYearsCache.Exists(year) || seen.contains(year))
                continue;
            seen.insert(year);
            const QString value = vb::CStr(m_oLockedYearsCache.Item(year));
            if (QString::number(lockMark(textOf(rs, QStringLiteral("Description")), year, nullptr)) == value)
                continue;
            rs.Edit();
            rs.setValue(QStringLiteral("Description"), vb::CStr(m_oLockedYearsCache.Item(year)));
            rs.Update();
        }
    }
    transaction.commit();
    m_bNewInstallationYears = false;
}

void clsAppConf::StoreNewInstallationYears()
{
    if (m_bNewInstallationYears)
        InitLockedYearsData(true);
}

namespace appconf {
clsAppConf& programConf()
{
    if (!g_oAppConf)
        throw VbError(-1, QStringLiteral("The configuration is not loaded."));
    return *g_oAppConf;
}

void InitAppConf(IniFileWrapper& iniFile, std::shared_ptr<db::Database> mainDatabase)
{
    if (g_oAppConf)
        return;
    g_oAppConf = std::make_unique<clsAppConf>(iniFile, std::move(mainDatabase));
    g_oAppConf->Initialize();
}
} // namespace appconf
