// The settings that live in tables of the main database: funds, organisation details, custom
// honours, mailing lists, roles, entity types and locked years.

#include "config/clsappconf.h"

#include "core/db/columns/accountancy.h"
#include "core/db/columns/settingslist.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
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

constexpr int kFundCount = 5;
constexpr int kMoneySubTypes = 1; // the only entity type: sub-types of money transactions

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

void clsAppConf::InitializeKibuddim()
{
    m_oKibuddimCust.clear();
    db::Recordset rs = confDatabase().OpenRecordset(QStringLiteral("Select ShevetID, Name from Shevet"));
    for (; !rs.Eof(); rs.MoveNext()) {
        // "<id><separator><name>": a row without the separator is passed over, the first row of an id wins.
        const QStringList parts = textOf(rs, QStringLiteral("Name")).split(g_sValueSeparator);
        if (parts.size() >= 2)
            m_oKibuddimCust.add(parts.at(0), parts.at(1));
    }
}

void clsAppConf::UpdateKibuddim()
{
    db::Database& database = confDatabase();
    db::WriteTransaction transaction(database);
    database.Execute(QStringLiteral("Delete * from Shevet"));
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select Name from Shevet where 1=2"));
    for (const auto& [id, name] : m_oKibuddimCust) {
        rs.AddNew();
        rs.setValue(QStringLiteral("Name"), id + g_sValueSeparator + name);
        rs.Update();
    }
    transaction.commit();
}

void clsAppConf::loadIdNameTable(const QString& table, IdNameDictionary& target)
{
    target.clear();
    db::Recordset rs
        = confDatabase().OpenRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" Order By lng1 Asc"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant id = rs.value(SettingsList::Id);
        // The writers store each id once; a row that breaks this is logged and passed over rather
        // than stopping start-up.
        if (vb::IsNull(id) || !target.add(vb::CLng(id), textOf(rs, SettingsList::Name)))
            mdlPublic::WriteLog(QStringLiteral("clsAppConf: ") + table + QStringLiteral(" row with id '")
                + (vb::IsNull(id) ? QStringLiteral("Null") : vb::CStr(id)) + QStringLiteral("' passed over"));
    }
}

void clsAppConf::rewriteIdNameTable(const QString& table, const IdNameDictionary& source)
{
    db::Database& database = confDatabase();
    db::WriteTransaction transaction(database);
    database.Execute(QStringLiteral("Delete * from ") + table);
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select * from ") + table + QStringLiteral(" where 1=2"));
    for (const auto& [id, name] : source) {
        rs.AddNew();
        rs.setValue(SettingsList::Id, id);
        rs.setValue(SettingsList::Name, name);
        rs.Update();
    }
    transaction.commit();
}

void clsAppConf::InitializeEl() { loadIdNameTable(QStringLiteral("TableR2"), m_oElCust); }

void clsAppConf::InitializeRoles() { loadIdNameTable(QStringLiteral("TableR3"), m_oRolesCust); }

void clsAppConf::UpdateEl() { rewriteIdNameTable(QStringLiteral("TableR2"), m_oElCust); }

void clsAppConf::UpdateRoles() { rewriteIdNameTable(QStringLiteral("TableR3"), m_oRolesCust); }

void clsAppConf::InitializeEntityTypes(EntityTypesDictionary& inpEntitiesTypes)
{
    inpEntitiesTypes.clear();
    inpEntitiesTypes.add(kMoneySubTypes, IdNameDictionary());
    db::Recordset rs = confDatabase().OpenRecordset(QStringLiteral("Select * from TableR4"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant type = rs.value(SettingsList::Kind);
        const QVariant id = rs.value(SettingsList::Id);
        if (vb::IsNull(type) || vb::IsNull(id)) {
            mdlPublic::WriteLog(QStringLiteral("clsAppConf: TableR4 row without a type or an id passed over"));
            continue;
        }
        IdNameDictionary* entities = inpEntitiesTypes.find(vb::CInt(type));
        if (entities)
            entities->add(vb::CLng(id), textOf(rs, SettingsList::Name));
    }
}

void clsAppConf::SaveEntityTypes(const EntityTypesDictionary& inpEntitiesTypes)
{
    db::Database& database = confDatabase();
    db::WriteTransaction transaction(database);
    database.Execute(QStringLiteral("Delete * from TableR4"));
    db::Recordset rs = database.OpenRecordset(QStringLiteral("Select * from TableR4 where 1=2"));
    if (const IdNameDictionary* entities = inpEntitiesTypes.find(kMoneySubTypes)) {
        for (const auto& [id, name] : *entities) {
            rs.AddNew();
            rs.setValue(SettingsList::Kind, kMoneySubTypes);
            rs.setValue(SettingsList::Id, id);
            rs.setValue(SettingsList::Name, name);
            rs.Update();
        }
    }
    transaction.commit();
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
            // A year met twice keeps its first row. A mark that is no lock's mark is told, and the year
            // is open for the run (as a new installation's years are), where each write in it failed.
            const QString year = textOf(rs, QStringLiteral("PaymentTypeID"));
            if (m_oLockedYearsCache.Exists(year))
                continue;
            const QString mark = textOf(rs, QStringLiteral("Description")).trimmed();
            QString notice;
            int value = 0;
            if (mark.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                value = 1; // a lock written as a word
            else if (mark.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
                value = numericsettings::numericSettingValue(numericsettings::kLockedYear, mark, &notice, year);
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
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString year = textOf(rs, QStringLiteral("PaymentTypeID"));
            if (!m_oLockedYearsCache.Exists(year))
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
