#include "tests/ui/settings/dialogsuite.h"
#include "ui/settings/confstores.h"
#include "ui/settings/frmappsettings.h"
#include "ui/settings/frmsettingsynaguge.h"
#include "ui/settings/settingsdialogs.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The tables of a new main database, without their first rows.
void createTables(db::Database& database)
{
    for (const db::TableDef& table : mdlDB::MainDatabaseTables())
        database.createTable(table);
}
} // namespace

class ConfStoresTest : public DialogSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gblnRTL = false;
        g_sValueSeparator = QString(QChar(28)) + QChar(29);
        iniPath = dir.filePath("Tamrel.ini");
        QFile file(iniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[CurrencySettings]\nSign='NIS'\nMaxAmount='2500'\nSignPosition='1'\n[General]\nnickfontname='Arial'\n");
        file.close();
        ini.Initialize(iniPath, false, true);
        database = db::Database::create(dir.filePath("info1.tmr"));
        createTables(*database);
        database->Execute("INSERT INTO TableR3 (lng1, text1) VALUES (1, 'gabbai')");
        database->Execute("INSERT INTO TableR4 (lng1, lng2, text1) VALUES (1, 1, 'rent')");
        database->Execute("INSERT INTO Banks (BankName, BankAccount) VALUES ('general', '111')");
        conf = started();
    }
    void TearDown() override { ini.Clear(); }
    std::unique_ptr<clsAppConf> started()
    {
        auto result = std::make_unique<clsAppConf>(ini, database);
        result->Initialize();
        return result;
    }
    QString iniValue(const char* section, const char* key)
    {
        IniFileWrapper reader;
        reader.Initialize(iniPath, false, true);
        QString value;
        reader.bGetValue(section, key, value);
        return value;
    }
    QVariantList column(const QString& sql)
    {
        QVariantList values;
        db::Recordset rows = database->OpenRecordset(sql);
        for (; !rows.Eof(); rows.MoveNext())
            values << rows.value(0);
        return values;
    }

    QTemporaryDir dir;
    QString iniPath;
    IniFileWrapper ini;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<clsAppConf> conf;
};

TEST_F(ConfStoresTest, OkWritesEverySettingAndItSurvivesARestart)
{
    ConfAppSettingsStore store(*conf, *database, ini, {});
    {
        frmAppSettings dialog(store);
        dialog.show();
        EXPECT_EQ(dialog.fundName(0)->text(), "general");
        EXPECT_EQ(dialog.signBox()->text(), "NIS");
        dialog.fundName(2)->setText("building");
        dialog.fundName(0)->setText("  ");
        dialog.signBox()->setText("$");
        dialog.lockedYears()->item(31)->setCheckState(Qt::Checked); // 2021, confirmed by the default Yes
        dialog.roles().add->click();
        dialog.mailingLists().add->click();
        dialog.honours().add->click();
        dialog.entityName()->setText("donation");
        dialog.entityAdd()->click();
        dialog.dbPathBox()->setText("/elsewhere/info1.tmr");
        dialog.okButton()->click();
        ASSERT_TRUE(boxes.size() == 1) << boxes.join("|").toStdString(); // the locking question
        EXPECT_TRUE(dialog.m_bIsChanged);
    }
    EXPECT_EQ(column("Select BankName from Banks order by BankID"),
        (QVariantList { QVariant(), QVariant(), "building", QVariant(), QVariant() }));
    EXPECT_EQ(column("Select Description from PaymentTypes where PaymentTypeID=2021"), QVariantList { "1" });
    EXPECT_EQ(column("Select lng1 from TableR3"), (QVariantList { 1, 2 }));
    EXPECT_EQ(column("Select lng1 from TableR2"), QVariantList { 2 });
    EXPECT_EQ(column("Select text1 from TableR4 where lng2=1 order by lng1"), (QVariantList { "rent", "donation" }));
    EXPECT_EQ(iniValue("CurrencySettings", "Sign"), "$");
    EXPECT_EQ(iniValue("CurrencySettings", "SignPosition"), "1");
    EXPECT_EQ(iniValue("General", "DbPath"), "/elsewhere/info1.tmr");
    EXPECT_EQ(iniValue("General", "nickfontname"), "Arial");
    EXPECT_EQ(conf->CurrencySign(), "$");
    EXPECT_EQ(conf->m_oBanksCustomNames.value(2).sName, "building");
    EXPECT_EQ(conf->m_oEntitiesTypes.value(1).count(), 2);

    ini.Initialize(iniPath, false, true);
    auto restarted = started();
    ConfAppSettingsStore again(*restarted, *database, ini, {});
    const AppSettingsDraft reloaded = again.load();
    EXPECT_EQ(reloaded.fundNames[2], "building");
    EXPECT_EQ(reloaded.fundNames[0], "");
    EXPECT_EQ(reloaded.currencySign, "$");
    EXPECT_EQ(reloaded.lockedYears[31], (SettingEntry { "2021", "1" }));
    EXPECT_EQ(reloaded.roles.size(), 2);
    EXPECT_EQ(reloaded.honours, (SettingList { { "10001", mdlParashot::GetResString(3119) } }));
    EXPECT_EQ(reloaded.entities.size(), 2);
    EXPECT_EQ(reloaded.dbPath, "/elsewhere/info1.tmr");
}

TEST_F(ConfStoresTest, AFailedTableWriteLeavesThePreviousSettings)
{
    ConfAppSettingsStore store(*conf, *database, ini, {});
    AppSettingsDraft draft = store.load();
    draft.fundNames[0] = "changed";
    draft.lockedYears[0].name = "1";
    draft.roles.append(SettingEntry { "2", "cantor" });
    draft.rolesChanged = true;
    draft.currencySign = "$";
    database->dropTable("TableR3"); // the roles cannot be written
    EXPECT_ANY_THROW(store.save(draft));
    EXPECT_EQ(column("Select BankName from Banks"), QVariantList { "general" });
    EXPECT_EQ(column("Select Count(*) from PaymentTypes where Description='1'"), QVariantList { 0 });
    EXPECT_EQ(conf->m_oLockedYearsCache.Item("1990").toString(), "0");
    EXPECT_EQ(conf->m_oRolesCust.count(), 1);
    EXPECT_EQ(iniValue("CurrencySettings", "Sign"), "NIS");
}

TEST_F(ConfStoresTest, EntitiesAreInUseThroughTheLedgerField)
{
    ConfAppSettingsStore store(*conf, *database, ini, {});
    database->Execute("INSERT INTO Accountancy (lng5) VALUES (1)");
    EXPECT_TRUE(store.entityInUse(1));
    EXPECT_FALSE(store.entityInUse(2));
}

TEST_F(ConfStoresTest, SynagogueDetailsAddTheRowThenEditIt)
{
    ConfSynagogueStore store(*conf, *database, dir.filePath("pic"));
    EXPECT_EQ(store.load().amotaName, "");
    const SynagogueFieldSizes sizes = store.fieldSizes();
    EXPECT_EQ(sizes.amotaName, 100);
    EXPECT_EQ(sizes.fax, 50);
    {
        frmSettingSynaguge dialog(store);
        EXPECT_EQ(dialog.amotaNumberBox()->maxLength(), 50);
        dialog.amotaNameBox()->setText("Ohel Moshe");
        dialog.saveButton()->click();
    }
    EXPECT_EQ(column("Select AmotaName from SynagogueInfo"), QVariantList { "Ohel Moshe" });
    EXPECT_EQ(conf->m_oSynagogueSettings.value("AmotaName"), "Ohel Moshe");
    {
        frmSettingSynaguge dialog(store);
        dialog.faxBox()->setText("04-1");
        dialog.saveButton()->click();
    }
    EXPECT_EQ(column("Select Count(*) from SynagogueInfo"), QVariantList { 1 });
    EXPECT_EQ(column("Select Fax from SynagogueInfo"), QVariantList { "04-1" });
    EXPECT_EQ(column("Select Logo from SynagogueInfo"), QVariantList { QVariant() }) << "the logo was not touched";
}

TEST_F(ConfStoresTest, SettingsCommandReportsWhetherOkWroteTheSettings)
{
    IniFileWrapper ini;
    ini.Initialize(iniPath, false, true);
    auto press = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<frmAppSettings*>(w); dialog && dialog->isVisible())
                    (ok ? dialog->okButton() : dialog->cancelButton())->click();
        });
    };
    press(false);
    EXPECT_FALSE(settingsdialogs::ShowAppSettings(*conf, *database, ini, nullptr));
    EXPECT_EQ(iniValue("General", "DbPath"), "");
    press(true);
    EXPECT_TRUE(settingsdialogs::ShowAppSettings(*conf, *database, ini, nullptr));
    EXPECT_EQ(iniValue("General", "nickfontcharset"), "0") << "OK writes the nickname keys in every UI language";
}

TEST_F(ConfStoresTest, AnUnwritableIniFileLeavesTheTablesAsTheyWere)
{
    IniFileWrapper missing;
    missing.Initialize(dir.filePath("gone/Tamrel.ini"), false, true); // cannot be written
    ConfAppSettingsStore store(*conf, *database, missing, {});
    AppSettingsDraft draft = store.load();
    draft.fundNames[0] = "changed";
    draft.lockedYears[0].name = "1";
    EXPECT_ANY_THROW(store.save(draft));
    EXPECT_EQ(column("Select BankName from Banks"), QVariantList { "general" });
    EXPECT_EQ(column("Select Count(*) from PaymentTypes where Description='1'"), QVariantList { 0 });
    EXPECT_EQ(conf->m_oBanksCustomNames.value(0).sName, "general");
}
