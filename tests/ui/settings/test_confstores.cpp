#include "tests/support/typeover.h"
#include "tests/ui/screenshot.h"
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
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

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
    // The first column of the rows in one line, each row's text after a blank: a table as a case
    // expects it.
    std::string rowsLine(const QString& sql)
    {
        QStringList result;
        for (const QVariant& row : column(sql))
            result << row.toString();
        return result.join(QLatin1Char(' ')).toStdString();
    }
    // The table made again as a new main database holds it, empty.
    void recreateTable(const char* name)
    {
        database->dropTable(name);
        for (const db::TableDef& table : mdlDB::MainDatabaseTables())
            if (table.name == QLatin1String(name))
                database->createTable(table);
    }
    // Runs a dialog's command as the user does; while the dialog of that kind shows, act does the
    // user's part on it and its button (OK, Save) is pressed; a dialog the press left open (its save
    // refused) is cancelled, and stayedOpen, when given, says so.
    template <typename Dialog>
    static void whileShown(const std::function<void()>& command, const std::function<void(Dialog&)>& act,
        QPushButton* (Dialog::*button)() const, bool* stayedOpen)
    {
        bool open = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible()) {
                    act(*dialog);
                    (dialog->*button)()->click();
                    open = dialog->isVisible();
                    if (open)
                        dialog->reject();
                }
        });
        command();
        if (stayedOpen)
            *stayedOpen = open;
    }
    // The settings dialog run by its command, OK pressed. Returns what the command returns: whether
    // the OK wrote.
    bool runSettings(const std::function<void(frmAppSettings&)>& act, bool* stayedOpen = nullptr)
    {
        bool written = false;
        whileShown<frmAppSettings>([&] { written = settingsdialogs::ShowAppSettings(*conf, *database, ini, nullptr); },
            act, &frmAppSettings::okButton, stayedOpen);
        return written;
    }
    // The synagogue details run by their command, Save pressed.
    void runSynagogueDetails(const std::function<void(frmSettingSynaguge&)>& act, bool* stayedOpen = nullptr)
    {
        whileShown<frmSettingSynaguge>([&] { settingsdialogs::ShowSynagogueDetails(*conf, *database, nullptr); }, act,
            &frmSettingSynaguge::saveButton, stayedOpen);
    }
    // The notice that refuses a save of a row another copy of the program changed since it was read.
    static QString changedRowNotice()
    {
        return mdlParashot::GetResString(4192) + "\r\n" + mdlParashot::GetResString(4272);
    }

    QTemporaryDir dir;
    QString iniPath;
    IniFileWrapper ini;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<clsAppConf> conf;
};

TEST_F(ConfStoresTest, OkWritesEverySettingAndItSurvivesARestart)
{
    ConfAppSettingsStore store(
        *conf, *database, ini, [](const QString& path) { return path == "/elsewhere/info1.tmr"; });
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

// The synagogue details opened by their command and saved from a timer without a change leave the
// row as stored: a Null text stays Null (its box shows it empty), a stored text with spaces stays as
// it was. A box the user types in is written alone.
TEST_F(ConfStoresTest, SynagogueDetailsSavedWithoutAChangeLeaveTheRowAsStored)
{
    const auto row = [this] {
        return column("SELECT quote(Logo) || ',' || quote(AmotaName) || ',' || quote(AmotaID) || ',' || "
                      "quote(MalkarID) || ',' || quote(Telephone) || ',' || quote(Fax) FROM SynagogueInfo")
            .value(0)
            .toString();
    };
    const char* const stored[] = {
        "NULL, NULL, NULL, NULL, NULL, NULL",
        "'pic/nologo.bmp', 'Ohel', ' 0042 ', '580-123', '02-1234567 ', NULL",
        "NULL, '', '', NULL, '', NULL",
    };
    for (const char* values : stored) {
        SCOPED_TRACE(values);
        database->Execute("DELETE FROM SynagogueInfo");
        database->Execute(
            QStringLiteral("INSERT INTO SynagogueInfo (Logo, AmotaName, AmotaID, MalkarID, Telephone, Fax) VALUES (%1)")
                .arg(values));
        const QString before = row();
        runSynagogueDetails([](frmSettingSynaguge&) {});
        EXPECT_EQ(row().toStdString(), before.toStdString());
    }
    // A box the user types in is written; the Null boxes left stay Null.
    database->Execute("DELETE FROM SynagogueInfo");
    database->Execute("INSERT INTO SynagogueInfo (Logo) VALUES (NULL)");
    runSynagogueDetails([](frmSettingSynaguge& dialog) { dialog.faxBox()->setText("04-1"); });
    EXPECT_EQ(row().toStdString(), "NULL,NULL,NULL,NULL,NULL,'04-1'");
}

// Each text box of the synagogue details typed into as a user types, the keys going to the box the
// focus is in (all selected, a whole new value typed over it), under the user's locale: what is typed
// is stored, also a value that differs from the stored one only by blanks the box showed, and an emptied
// box; a box edited and then put back as it was leaves the column as stored (a Null too).
TEST_F(ConfStoresTest, SynagogueDetailsStoreWhatTheUserTypesUnderTheUsersLocale)
{
    using Box = QLineEdit* (frmSettingSynaguge::*)() const;
    const std::pair<const char*, Box> boxes[] = { { "AmotaName", &frmSettingSynaguge::amotaNameBox },
        { "AmotaID", &frmSettingSynaguge::amotaNumberBox }, { "MalkarID", &frmSettingSynaguge::malkarNumberBox },
        { "Telephone", &frmSettingSynaguge::telephoneBox }, { "Fax", &frmSettingSynaguge::faxBox } };
    const struct
    {
        const char* what;
        const char* stored;
        const char* typed; // nullptr: a key typed and taken back
        const char* expected;
    } cases[] = {
        { "a new value over an old one", "'old'", "new 1", "'new 1'" },
        { "a value over a Null", "NULL", "7", "'7'" },
        { "the value without the blanks the box showed", "' 0042 '", "0042", "'0042'" },
        { "an emptied box", "'abc'", "", "''" },
        { "a box edited and put back", "'abc'", nullptr, "'abc'" },
        { "a Null box edited and put back", "NULL", nullptr, "NULL" },
    };
    for (const auto& [name, box] : boxes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            database->Execute("DELETE FROM SynagogueInfo");
            database->Execute(QStringLiteral("INSERT INTO SynagogueInfo (Logo, %1) VALUES ('pic/logo.png', %2)")
                                  .arg(QLatin1String(name), QLatin1String(c.stored)));
            bool typed = false;
            runSynagogueDetails([&](frmSettingSynaguge& dialog) {
                QLineEdit* edit = (dialog.*box)();
                typed = c.typed ? testsupport::typeOver(edit, QString::fromUtf8(c.typed))
                                : testsupport::typeAndTakeBack(edit, QStringLiteral("x"));
            });
            EXPECT_TRUE(typed) << "the keys reached the box";
            EXPECT_EQ(column(QStringLiteral("SELECT quote(%1) FROM SynagogueInfo").arg(QLatin1String(name)))
                          .value(0)
                          .toString()
                          .toStdString(),
                c.expected);
        }
    }
}

// A stored text longer than its column (written by another program), edited but still too long, is
// refused on save by the dialog in the UI language, naming the box's caption and the column's size,
// without the database's English words; nothing is stored and the dialog stays open with the box in
// focus. Shortened to fit, it is stored. Left as shown, it is kept whole.
TEST_F(ConfStoresTest, AnEditedTextStillTooLongForItsColumnIsToldByItsCaptionAndSize)
{
    gblnRTL = true;
    const QString longText(60, QChar('7'));
    database->Execute("DELETE FROM SynagogueInfo");
    database->Execute(QStringLiteral("INSERT INTO SynagogueInfo (Logo, AmotaID) VALUES (NULL, '%1')").arg(longText));
    const auto stored = [this] { return column("SELECT AmotaID FROM SynagogueInfo").value(0).toString(); };
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmSettingSynaguge*>(w); dialog && dialog->isVisible()) {
                QLineEdit* box = dialog->amotaNumberBox();
                box->setFocus();
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClick(box, Qt::Key_Backspace);
                ASSERT_EQ(box->text().size(), 59);
                // Save takes the focus as a press on it does.
                dialog->saveButton()->setFocus();
                dialog->saveButton()->click();
                stayedOpen = dialog->isVisible();
                EXPECT_EQ(dialog->focusWidget(), box);
                // Shortened to fit, by keys.
                for (int i = 0; i < 9; ++i)
                    QTest::keyClick(box, Qt::Key_Backspace);
                dialog->saveButton()->click();
                if (dialog->isVisible())
                    dialog->reject();
            }
    });
    settingsdialogs::ShowSynagogueDetails(*conf, *database, nullptr);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
    const QString expected
        = mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(4801), mdlParashot::GetResString(1753), 1),
            QStringLiteral("50"), 2);
    EXPECT_EQ(boxes[0], expected);
    EXPECT_FALSE(boxes[0].contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << boxes[0].toStdString();
    screenshotMessage(boxes[0], styles[0], titles[0], QStringLiteral("synagogue-details-edited-text-too-long"));
    EXPECT_EQ(stored(), QString(50, QChar('7')));
}

// The synagogue details opened by their command; while they are open another copy of the program (a
// second connection) changes, deletes or adds the row. An OK, without a change or with a box typed in,
// is refused with the changed-row notice and writes nothing: the other copy's row stays as it stored it,
// value and kind. Where the other copy changed nothing, the OK without a change writes nothing and the
// typed box alone is written.
TEST_F(ConfStoresTest, SynagogueDetailsOverwriteNothingAnotherCopyStoredWhileTheyWereOpen)
{
    const auto row = [this] {
        QStringList rows;
        for (const QVariant& value :
            column("SELECT rowid || ':' || quote(Logo) || ',' || quote(AmotaName) || ',' || quote(AmotaID) || ',' || "
                   "quote(MalkarID) || ',' || quote(Telephone) || ',' || quote(Fax) FROM SynagogueInfo ORDER BY rowid"))
            rows << value.toString();
        return rows.join(QLatin1Char('|')).toStdString();
    };
    const struct
    {
        const char* what;
        const char* stored; // the row when the dialog opens; nullptr: none
        const char* other; // what the other copy does while it is open; nullptr: nothing
        const char* typed; // typed into the fax box; nullptr: nothing
        const char* expected; // the rows after the OK
        bool refused;
    } cases[] = {
        { "telephone and fax stored by the other copy, OK without a change", "NULL, NULL, NULL, NULL, NULL, NULL",
            "UPDATE SynagogueInfo SET Telephone='02-1111111', Fax='02-2222222'", nullptr,
            "1:NULL,NULL,NULL,NULL,'02-1111111','02-2222222'", true },
        { "a number stored by the other copy, the fax typed here", "NULL, 'Ohel', '12', NULL, NULL, NULL",
            "UPDATE SynagogueInfo SET AmotaID=580", "04-1", "1:NULL,'Ohel','580',NULL,NULL,NULL", true },
        { "the row deleted by the other copy", "NULL, 'Ohel', NULL, NULL, NULL, NULL", "DELETE FROM SynagogueInfo",
            nullptr, "", true },
        { "a row added by the other copy to an empty table", nullptr,
            "INSERT INTO SynagogueInfo (AmotaName) VALUES ('Other')", "04-1", "1:NULL,'Other',NULL,NULL,NULL,NULL",
            true },
        { "nothing stored meanwhile, OK without a change", "NULL, 'Ohel', '', NULL, NULL, NULL", nullptr, nullptr,
            "1:NULL,'Ohel','',NULL,NULL,NULL", false },
        { "nothing stored meanwhile, the fax typed", "NULL, 'Ohel', '', NULL, NULL, NULL", nullptr, "04-1",
            "1:NULL,'Ohel','',NULL,NULL,'04-1'", false },
    };
    gblnRTL = true;
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recreateTable("SynagogueInfo");
        if (c.stored) {
            database->Execute(QStringLiteral("INSERT INTO SynagogueInfo (Logo, AmotaName, AmotaID, MalkarID, "
                                             "Telephone, Fax) VALUES (%1)")
                                  .arg(QLatin1String(c.stored)));
        }
        boxes.clear();
        bool stayedOpen = false;
        runSynagogueDetails(
            [&](frmSettingSynaguge& dialog) {
                if (c.other)
                    other->Execute(QString::fromUtf8(c.other));
                if (c.typed) {
                    EXPECT_TRUE(testsupport::typeOver(dialog.faxBox(), QString::fromUtf8(c.typed)));
                }
                if (&c == &cases[0])
                    screenshot(dialog, "synagogue-details-other-copy-stored-meanwhile");
            },
            &stayedOpen);
        EXPECT_EQ(row(), c.expected);
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            EXPECT_EQ(boxes, QStringList { changedRowNotice() });
            if (&c == &cases[0] && !boxes.isEmpty())
                screenshotMessage(boxes[0], styles[0], titles[0], "synagogue-details-changed-meanwhile-refused");
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
        }
    }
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
    EXPECT_EQ(iniValue("General", "nickfontcharset"), "") << "an OK without a change writes no key";
}

// An OK without a change writes nothing: every key and every settings table stays byte for byte as
// stored, even a value the dialog could read only in part or shows as its default. The dialog is
// opened by the settings command and OK pressed from a timer.
TEST_F(ConfStoresTest, AnOkWithoutAChangeLeavesTheFileAndTheTablesAsStored)
{
    // The first 998 characters of the stored path name another good database (its folder written
    // again and again as "./").
    const QString folder = dir.filePath("o");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString other = folder + "/";
    while (other.size() < IniFileWrapper::kLongestValue - 9)
        other += "./";
    other = other.left(IniFileWrapper::kLongestValue - 9) + "other.tmr";
    ASSERT_EQ(other.size(), IniFileWrapper::kLongestValue);
    if (other.at(other.size() - 10) == QChar('.'))
        other.replace(other.size() - 10, 1, QChar('/'));
    db::Database::create(folder + "/other.tmr");
    ASSERT_TRUE(QFile::exists(other));
    const QString stored = other + "x";
    for (bool rtl : { false, true }) {
        SCOPED_TRACE(rtl ? "right-to-left" : "left-to-right");
        gblnRTL = rtl;
        QFile file(iniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[CurrencySettings]\nSign='shekel'\nMaxAmount='12345678.5'\nSignPosition='7'\n"
                                  "[General]\nnickfontname='Gothic'\nnickfontcharset='177'\nDbPath='%1'\n")
                       .arg(stored)
                       .toUtf8());
        file.close();
        ini.Initialize(iniPath, false, true);
        ASSERT_TRUE(ini.isValueCut("General", "DbPath"));
        database->Execute("DELETE FROM Banks");
        database->Execute("INSERT INTO Banks (BankID, BankName, BankAccount) VALUES (7, 'general', '111'), "
                          "(9, 'a name longer than the thirty characters of the box', NULL)");
        conf = started();
        boxes.clear(); // the start tells the sign position out of its range
        auto dump = [this] {
            QStringList rows;
            db::Recordset all = database->OpenRecordset("SELECT BankID, quote(BankName), quote(BankAccount) FROM Banks "
                                                        "UNION ALL SELECT PaymentTypeID, quote(Description), 0 FROM "
                                                        "PaymentTypes ORDER BY 1, 2");
            for (; !all.Eof(); all.MoveNext())
                rows << all.value(0).toString() + "|" + all.value(1).toString() + "|" + all.value(2).toString();
            return rows;
        };
        const QStringList tablesBefore = dump();
        const QByteArray fileBefore = [&] {
            QFile read(iniPath);
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        }();
        bool noticeShown = false;
        QString noticeText;
        EXPECT_TRUE(runSettings([&](frmAppSettings& dialog) {
            noticeShown = !dialog.dbPathCutNotice()->isHidden();
            noticeText = dialog.dbPathCutNotice()->text();
            if (rtl) {
                if (auto* tabs = dialog.findChild<QTabWidget*>())
                    tabs->setCurrentIndex(tabs->indexOf(dialog.dbPathBox()->parentWidget()->parentWidget()));
                screenshot(dialog, "settings-dbpath-read-in-part");
            }
        }));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
        boxes.clear();
        EXPECT_TRUE(noticeShown) << "the box showing a path read in part says so";
        EXPECT_TRUE(noticeText.contains(QString::number(IniFileWrapper::kLongestValue))) << noticeText.toStdString();
        QFile after(iniPath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), fileBefore);
        EXPECT_EQ(dump(), tablesBefore);
    }
}

// The settings lists hold rows they cannot show: an id that is Null or no whole number, an id a row
// read before has, an honour row without the separator or with an id that is no number, an entity of
// a kind the program does not know. The start
// tells each list's such rows in Hebrew, one line a row naming it. The settings command's dialog, with
// an entry removed (the one whose id a passed-over row repeats) and one added and OK, writes only what
// changed: every row it did not show, and every row shown and unchanged, stays as stored (its row, its
// values and their kinds), and the new entry takes an id no kept row has, where the OK deleted every
// row it did not show.
TEST_F(ConfStoresTest, RowsAListCannotShowAreToldAndKeptByItsSave)
{
    const QString sep = g_sValueSeparator;
    database->Execute("DELETE FROM TableR3");
    database->Execute("INSERT INTO TableR3 (lng1, text1) VALUES (1, 'gabbai'), (2, 'hazan '), (2, 'dup'), "
                      "(NULL, 'x'), (3, '  '), ('abc', 't'), (2.5, 'half'), (5000000000, 'big'), (4, NULL)");
    database->Execute("INSERT INTO TableR2 (lng1, text1) VALUES (1, 'Newsletter'), (1, 'dup'), (NULL, 'nul'), "
                      "(2, ' Board ')");
    database->Execute("INSERT INTO TableR4 (lng1, lng2, text1) VALUES (1, 1, 'again'), (5, 2, 'other kind'), "
                      "(6, NULL, 'no kind')");
    database->Execute("INSERT INTO Shevet (Name) VALUES (?), ('garbage no separator'), (NULL), (?), (?), (?)",
        { "10001" + sep + "Gelila ", "10001" + sep + "dup", "10002" + sep + "Petiha", "1x" + sep + "odd" });
    conf = started();
    const auto line = [](int textId, const QString& name, const QString& id) {
        return mdlGUI::FillSubject(mdlGUI::FillSubject(mdlParashot::GetResString(textId), name, 1), id, 2);
    };
    const auto notice = [](int page, const char* table, const QStringList& lines) {
        return (QStringList { mdlGUI::FillSubject(
                    mdlGUI::FillSubject(mdlParashot::GetResString(4821), mdlParashot::GetResString(page), 1),
                    QString::fromLatin1(table), 2) }
            + lines + QStringList { mdlParashot::GetResString(4825) })
            .join("\r\n");
    };
    const QString empty = mdlParashot::GetResString(4627);
    const auto noId = [](const QString& name) { return mdlGUI::FillSubject(mdlParashot::GetResString(4826), name, 1); };
    const auto ofKind = [&](const QString& name, const QString& id, const QString& kind) {
        return mdlGUI::FillSubject(line(4827, name, id), kind, 3);
    };
    QStringList told;
    for (const mdlGUI::UserText& text : conf->takeSettingNotices())
        told << text.text();
    EXPECT_EQ(told,
        (QStringList {
            notice(3120, "Shevet",
                { mdlGUI::FillSubject(mdlParashot::GetResString(4824), "garbage no separator", 1),
                    mdlGUI::FillSubject(mdlParashot::GetResString(4824), empty, 1), line(4823, "dup", "10001"),
                    line(4822, "odd", "1x") }),
            notice(3161, "TableR2", { noId("nul"), line(4823, "dup", "1") }),
            notice(3174, "TableR3",
                { noId("x"), line(4823, "dup", "2"), line(4822, "half", "2.5"), line(4822, "big", "5000000000"),
                    line(4822, "t", "abc") }),
            notice(3182, "TableR4",
                { line(4823, "again", "1"), ofKind("other kind", "5", "2"), ofKind("no kind", "6", empty) }),
        }))
        << told.join("\n\n").toStdString();
    EXPECT_EQ(conf->m_oRolesCust.keys(), (QList<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(conf->m_oElCust.keys(), (QList<int> { 1, 2 }));
    EXPECT_EQ(conf->m_oKibuddimCust.keys(), (QStringList { "10001", "10002" }));

    // Every row as stored: its row number, and each value as SQL quotes it (its kind shown).
    const auto rows = [this](const char* table, const char* columns) {
        QStringList result;
        db::Recordset all = database->OpenRecordset(
            QStringLiteral("SELECT rowid || '|' || %1 FROM %2 ORDER BY rowid").arg(columns, table));
        for (; !all.Eof(); all.MoveNext())
            result << all.value(0).toString().replace(g_sValueSeparator, "<sep>");
        return result;
    };
    const struct
    {
        const char* name;
        const char* table;
        const char* columns;
        std::function<frmAppSettings::ListPage(frmAppSettings&)> page;
        int removed; // the row of the list the user removes first; -1 none
        QString gone; // the row the save deletes
        const char* added; // the row it adds, after every kept row, with %1 for the new entry's name
        int newName; // the text of a new entry's name
    } cases[] = {
        { "roles", "TableR3", "quote(lng1) || '|' || quote(text1)", [](frmAppSettings& d) { return d.roles(); }, 1,
            "2|2|'hazan '", "10|5|'%1'", 3175 },
        { "mailing lists", "TableR2", "quote(lng1) || '|' || quote(text1)",
            [](frmAppSettings& d) { return d.mailingLists(); }, 0, "1|1|'Newsletter'", "5|3|'%1'", 3163 },
        { "honours", "Shevet", "quote(ShevetID) || '|' || quote(Name)", [](frmAppSettings& d) { return d.honours(); },
            0, "1|1|'10001<sep>Gelila '", "7|7|'10003<sep>%1'", 3119 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = rows(c.table, c.columns);
        QStringList shownNames;
        QString addedName;
        boxes.clear();
        EXPECT_TRUE(runSettings([&](frmAppSettings& dialog) {
            const frmAppSettings::ListPage page = c.page(dialog);
            for (int i = 0; i < page.list->count(); ++i)
                shownNames << page.list->item(i)->text();
            page.list->setCurrentRow(c.removed);
            page.list->currentItem()->setSelected(true);
            answers.push_back(mdlGUI::vbYes);
            page.remove->click();
            page.add->click();
            addedName = page.list->currentItem()->text();
        }));
        EXPECT_EQ(boxes.size(), 1) << boxes.join("|").toStdString(); // the question before the removal
        QStringList expected = before;
        EXPECT_TRUE(expected.removeOne(c.gone)) << c.gone.toStdString();
        expected << QString::fromUtf8(c.added).arg(mdlParashot::GetResString(c.newName));
        EXPECT_EQ(rows(c.table, c.columns), expected) << rows(c.table, c.columns).join("\n").toStdString();
        EXPECT_FALSE(shownNames.isEmpty());
        EXPECT_FALSE(addedName.isEmpty());
    }
    // The money sub-types: an entity added takes an id that neither the one shown nor its kept repeat has.
    {
        const char* columns = "quote(lng1) || '|' || quote(lng2) || '|' || quote(text1)";
        const QStringList before = rows("TableR4", columns);
        EXPECT_TRUE(runSettings([](frmAppSettings& dialog) {
            dialog.entityName()->setText("donation");
            dialog.entityAdd()->click();
        }));
        EXPECT_EQ(rows("TableR4", columns), before + QStringList { "5|2|1|'donation'" });
        EXPECT_TRUE(conf->takeSettingNotices().isEmpty()) << "each list is told once, at the start";
    }
    // A restart reads the lists as written, and tells the rows kept.
    auto restarted = started();
    EXPECT_EQ(restarted->m_oRolesCust.keys(), (QList<int> { 1, 2, 3, 4, 5 })) << "the kept repeat of 2 shown now";
    EXPECT_EQ(restarted->takeSettingNotices().size(), 4);
}

// A year locked in the settings dialog, run as its caller runs it, writes that year's first row alone:
// a mark the start told and read as open for the run ('maybe'), one read with its blanks (' 1 ') and a
// year's second row, told at the start, stay as stored.
TEST_F(ConfStoresTest, AYearLockedWritesItsFirstRowAloneAndKeepsEveryOtherMark)
{
    const struct
    {
        const char* year;
        const char* expected; // rowid|year|mark after the OK
    } cases[] = {
        { "1995", "1|1995|'1' 2|2020|'maybe' 3|2021|' 1 ' 4|2022|'0' 5|2022|'0'" },
        { "2022", "1|1995|'0' 2|2020|'maybe' 3|2021|' 1 ' 4|2022|'1' 5|2022|'0'" },
    };
    const auto rows = [this] {
        return rowsLine("SELECT rowid || '|' || quote(PaymentTypeID) || '|' || quote(Description) "
                        "FROM PaymentTypes ORDER BY rowid");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        database->Execute("DELETE FROM PaymentTypes");
        database->Execute("INSERT INTO PaymentTypes (rowid, PaymentTypeID, Description) VALUES (1, 1995, '0'), "
                          "(2, 2020, 'maybe'), (3, 2021, ' 1 '), (4, 2022, '0'), (5, 2022, '0')");
        conf = started();
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), 2);
        EXPECT_TRUE(notices[1].text().startsWith(
            mdlGUI::FillStoredValue(mdlParashot::GetResString(4920).section(QStringLiteral("%%%2"), 0, 0), "2022", 1)))
            << notices[1].text().toStdString();
        boxes.clear();
        runSettings([&](frmAppSettings& dialog) {
            const QList<QListWidgetItem*> year = dialog.lockedYears()->findItems(c.year, Qt::MatchExactly);
            ASSERT_EQ(year.size(), 1);
            year.front()->setCheckState(Qt::Checked); // confirmed by the default Yes
        });
        EXPECT_EQ(boxes.size(), 1) << boxes.join("|").toStdString(); // the locking question
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(conf->m_oLockedYearsCache.Item(c.year).toString(), "1");
    }
}

namespace {
// Shows the tab of the settings dialog that holds the widget, as a user's click on the tab does.
void showTabOf(frmAppSettings& dialog, QWidget* widget)
{
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        if (dialog.tabs()->widget(i)->isAncestorOf(widget))
            dialog.tabs()->setCurrentIndex(i);
}
} // namespace

// The settings dialog opened by its command, OK pressed from a timer. The funds are read when the
// dialog opens; while it is open another copy of the program (a second connection) changes the rows.
// A fund typed here writes its own row alone: the rows the user left stay as stored (another copy's
// name, a stored name longer than its column), every row keeps its BankID. A row the user changed that
// another copy changed or deleted meanwhile is refused with the changed-row notice and nothing is
// stored; the dialog stays open.
TEST_F(ConfStoresTest, AFundTypedWritesItsRowAloneAndOverwritesNoOtherCopysChange)
{
    const QString longName(5000, QChar(0x05D0));
    const struct
    {
        const char* what;
        QString stored; // the rows when the dialog opens
        const char* other; // what the other copy does while it is open; nullptr: nothing
        int fund; // the fund typed into (0 the first)
        QString expected; // the rows after the OK
        bool refused;
    } cases[] = {
        { "another fund named by the other copy",
            "(1,NULL,NULL),(2,NULL,NULL),(3,NULL,NULL),(4,NULL,NULL),(5,NULL,NULL)",
            "UPDATE Banks SET BankName='OtherCopy3' WHERE BankID=3", 1,
            "1|NULL|NULL 2|'Fund2'|NULL 3|'OtherCopy3'|NULL 4|NULL|NULL 5|NULL|NULL", false },
        { "the same fund named by the other copy", "(1,NULL,NULL),(2,NULL,'22'),(3,NULL,NULL)",
            "UPDATE Banks SET BankName='Other2' WHERE BankID=2", 1, "1|NULL|NULL 2|'Other2'|'22' 3|NULL|NULL", true },
        { "the fund's account changed by the other copy", "(1,NULL,NULL),(2,'two','22')",
            "UPDATE Banks SET BankAccount=23 WHERE BankID=2", 1, "1|NULL|NULL 2|'two'|'23'", true },
        { "the fund's row deleted by the other copy", "(1,NULL,NULL),(2,'two',NULL),(3,NULL,NULL)",
            "DELETE FROM Banks WHERE BankID=2", 1, "1|NULL|NULL 3|NULL|NULL", true },
        { "a fund before it deleted by the other copy", "(1,'one',NULL),(2,'two',NULL),(3,NULL,NULL)",
            "DELETE FROM Banks WHERE BankID=1", 1, "2|'two'|NULL 3|NULL|NULL", true },
        { "a stored name longer than its column left", QStringLiteral("(1,'%1','1'),(2,NULL,NULL)").arg(longName),
            nullptr, 1, QStringLiteral("1|'%1'|'1' 2|'Fund2'|NULL").arg(longName), false },
        { "a fund beyond the stored rows", "(7,'general','111')", nullptr, 2,
            "7|'general'|'111' 8|NULL|NULL 9|'Fund3'|NULL 10|NULL|NULL 11|NULL|NULL", false },
        { "a row added by the other copy before a fund beyond the stored rows", "(7,'general','111')",
            "INSERT INTO Banks (BankID, BankName) VALUES (8, 'other')", 2, "7|'general'|'111' 8|'other'|NULL", true },
    };
    const auto rows = [this] {
        return rowsLine("SELECT BankID || '|' || quote(BankName) || '|' || quote(BankAccount) "
                        "FROM Banks ORDER BY BankID");
    };
    gblnRTL = true;
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        database->Execute("DELETE FROM Banks");
        database->Execute(QStringLiteral("INSERT INTO Banks (BankID, BankName, BankAccount) VALUES ") + c.stored);
        conf = started();
        boxes.clear();
        bool typed = false;
        bool stayedOpen = false;
        EXPECT_EQ(runSettings(
                      [&](frmAppSettings& dialog) {
                          if (c.other)
                              other->Execute(QString::fromUtf8(c.other));
                          showTabOf(dialog, dialog.fundName(c.fund));
                          typed = testsupport::typeOver(
                              dialog.fundName(c.fund), QStringLiteral("Fund%1").arg(c.fund + 1));
                          if (&c == &cases[0])
                              screenshot(dialog, "settings-fund-typed-other-copy-named-another");
                      },
                      &stayedOpen),
            !c.refused);
        EXPECT_TRUE(typed) << "the keys reached the box";
        EXPECT_EQ(rows(), c.expected.toStdString());
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            EXPECT_EQ(boxes, QStringList { changedRowNotice() });
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
            EXPECT_EQ(conf->m_oBanksCustomNames.value(c.fund).sName, QStringLiteral("Fund%1").arg(c.fund + 1));
        }
    }
}

// A year locked in the settings dialog writes its own mark alone: a year another copy of the program
// (a second connection) locked while the dialog was open stays locked, a mark stored as a word stays as
// stored. A year this copy locks that the other copy locked or opened meanwhile is refused with the
// changed-row notice and nothing is stored.
TEST_F(ConfStoresTest, AYearLockedWritesItsMarkAloneAndOverwritesNoOtherCopysChange)
{
    const struct
    {
        const char* what;
        const char* other;
        const char* expected;
        bool refused;
    } cases[] = {
        { "another year locked by the other copy", "UPDATE PaymentTypes SET Description='1' WHERE PaymentTypeID=2020",
            "2019|'0' 2020|'1' 2021|'1' 2022|'True'", false },
        { "the same year locked by the other copy",
            "UPDATE PaymentTypes SET Description='True' WHERE PaymentTypeID=2021",
            "2019|'0' 2020|'0' 2021|'True' 2022|'True'", true },
    };
    const auto rows = [this] {
        return rowsLine("SELECT PaymentTypeID || '|' || quote(Description) FROM PaymentTypes ORDER BY PaymentTypeID");
    };
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        database->Execute("DELETE FROM PaymentTypes");
        database->Execute("INSERT INTO PaymentTypes (PaymentTypeID, Description) VALUES (2019, '0'), (2020, '0'), "
                          "(2021, '0'), (2022, 'True')");
        conf = started();
        boxes.clear();
        bool stayedOpen = false;
        runSettings(
            [&](frmAppSettings& dialog) {
                other->Execute(QString::fromUtf8(c.other));
                const QList<QListWidgetItem*> year = dialog.lockedYears()->findItems("2021", Qt::MatchExactly);
                ASSERT_EQ(year.size(), 1);
                year.front()->setCheckState(Qt::Checked); // confirmed by the default Yes
            },
            &stayedOpen);
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(stayedOpen, c.refused);
        EXPECT_EQ(boxes.contains(changedRowNotice()), c.refused) << boxes.join("|").toStdString();
        EXPECT_EQ(conf->m_oLockedYearsCache.Item("2021").toString(), c.refused ? "0" : "1");
    }
}

// The money sub-types written by the settings dialog: only the entity added or renamed is written,
// every other row of the table stays as stored (another copy's entity added while the dialog was open,
// a row of another type, a row without an id). An entity added under an id another copy (a second
// connection) took meanwhile, or renamed after another copy renamed it, is refused with the
// changed-row notice and nothing is stored.
TEST_F(ConfStoresTest, AnEntityWrittenLeavesEveryOtherRowAndOverwritesNoOtherCopysChange)
{
    const struct
    {
        const char* what;
        const char* other;
        bool rename; // else an entity "donation" added (id 2)
        const char* expected; // the rows after the OK, rowid|lng1|lng2|text1
        bool refused;
    } cases[] = {
        { "added beside another copy's entity", "INSERT INTO TableR4 (lng1, lng2, text1) VALUES (5, 1, 'theirs')",
            false, "1|1|1|'rent' 2|3|2|'other kind' 3|NULL|1|'no id' 4|5|1|'theirs' 5|2|1|'donation'", false },
        { "added under the id another copy took", "INSERT INTO TableR4 (lng1, lng2, text1) VALUES (2, 1, 'theirs')",
            false, "1|1|1|'rent' 2|3|2|'other kind' 3|NULL|1|'no id' 4|2|1|'theirs'", true },
        { "renamed", "UPDATE TableR4 SET text1='rent' WHERE lng1=1", true,
            "1|1|1|'rental' 2|3|2|'other kind' 3|NULL|1|'no id'", false },
        { "renamed after another copy renamed it", "UPDATE TableR4 SET text1='Rent2' WHERE lng1=1", true,
            "1|1|1|'Rent2' 2|3|2|'other kind' 3|NULL|1|'no id'", true },
    };
    const auto rows = [this] {
        return rowsLine("SELECT rowid || '|' || quote(lng1) || '|' || quote(lng2) || '|' || "
                        "quote(text1) FROM TableR4 ORDER BY rowid");
    };
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recreateTable("TableR4");
        database->Execute("INSERT INTO TableR4 (lng1, lng2, text1) VALUES (1, 1, 'rent'), (3, 2, 'other kind'), "
                          "(NULL, 1, 'no id')");
        conf = started();
        boxes.clear();
        bool stayedOpen = false;
        runSettings(
            [&](frmAppSettings& dialog) {
                other->Execute(QString::fromUtf8(c.other));
                showTabOf(dialog, dialog.entities());
                dialog.entityTypes()->setCurrentRow(0);
                if (c.rename) {
                    dialog.entities()->setCurrentRow(0);
                    dialog.entities()->currentItem()->setSelected(true);
                    dialog.entityName()->setText("rental");
                    dialog.entityUpdate()->click();
                } else {
                    dialog.entityName()->setText("donation");
                    dialog.entityAdd()->click();
                }
            },
            &stayedOpen);
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            EXPECT_EQ(boxes, QStringList { changedRowNotice() });
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
        }
    }
}

// The settings lists write only the rows whose entry the user changed: a stored name longer than its
// column, left as it is, does not block an entry added; a row the user renames or removes that
// another copy of the program (a second connection) renamed, renumbered or deleted since this copy read
// it is refused with the changed-row notice, and nothing of the save is stored.
TEST_F(ConfStoresTest, AListSaveWritesOnlyTheChangedRowsAndOverwritesNoOtherCopysChange)
{
    const QString longName(5000, QChar(0x05D1));
    const auto rows = [this](const char* table) {
        QStringList result;
        for (const QVariant& row : column(QStringLiteral("SELECT rowid || '|' || quote(lng1) || '|' || quote(text1) "
                                                         "FROM %1 ORDER BY rowid")
                                              .arg(QLatin1String(table))))
            result << row.toString();
        return result;
    };
    enum Act { Add, Rename, Remove };
    const struct
    {
        const char* what;
        const char* table;
        std::function<frmAppSettings::ListPage(frmAppSettings&)> page;
        const char* other; // what the other copy does while the dialog is open; nullptr: nothing
        Act act; // on the list's second entry (Add: a new entry)
        bool refused;
    } cases[] = {
        { "roles: an entry added beside a long stored name", "TableR3", [](frmAppSettings& d) { return d.roles(); },
            nullptr, Add, false },
        { "roles: an entry renamed beside a long stored name", "TableR3", [](frmAppSettings& d) { return d.roles(); },
            nullptr, Rename, false },
        { "roles: renamed here and by the other copy", "TableR3", [](frmAppSettings& d) { return d.roles(); },
            "UPDATE TableR3 SET text1='other' WHERE lng1=2", Rename, true },
        { "roles: removed here, renumbered by the other copy", "TableR3", [](frmAppSettings& d) { return d.roles(); },
            "UPDATE TableR3 SET lng1=7 WHERE lng1=2", Remove, true },
        { "mailing lists: removed here, deleted by the other copy", "TableR2",
            [](frmAppSettings& d) { return d.mailingLists(); }, "DELETE FROM TableR2 WHERE lng1=2", Remove, true },
        { "mailing lists: renamed here, another entry renamed by the other copy", "TableR2",
            [](frmAppSettings& d) { return d.mailingLists(); }, "UPDATE TableR2 SET text1='other' WHERE lng1=1", Rename,
            false },
    };
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : { "TableR2", "TableR3" }) {
            database->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            database->Execute(
                QStringLiteral("INSERT INTO %1 (lng1, text1) VALUES (1, ?), (2, 'hazan')").arg(QLatin1String(table)),
                { longName });
        }
        conf = started();
        boxes.clear();
        QStringList afterOther;
        bool stayedOpen = false;
        runSettings(
            [&](frmAppSettings& dialog) {
                if (c.other)
                    other->Execute(QString::fromUtf8(c.other));
                afterOther = rows(c.table);
                const frmAppSettings::ListPage page = c.page(dialog);
                showTabOf(dialog, page.list);
                if (c.act == Add) {
                    page.add->click();
                } else {
                    page.list->setCurrentRow(1);
                    page.list->currentItem()->setSelected(true);
                    if (c.act == Remove) {
                        answers.push_back(mdlGUI::vbYes);
                        page.remove->click();
                    } else {
                        page.renameBox->setText("renamed");
                        page.rename->click();
                    }
                }
            },
            &stayedOpen);
        EXPECT_EQ(stayedOpen, c.refused);
        const QStringList after = rows(c.table);
        QStringList expected = afterOther;
        if (!c.refused) {
            if (c.act == Add)
                expected << QStringLiteral("3|3|'%1'").arg(mdlParashot::GetResString(3175));
            else if (c.act == Rename)
                expected[1] = "2|2|'renamed'";
            EXPECT_TRUE(boxes.isEmpty() || c.act == Remove) << boxes.join("|").toStdString();
        } else {
            EXPECT_TRUE(boxes.contains(changedRowNotice())) << boxes.join("|").toStdString();
        }
        EXPECT_EQ(after, expected) << after.join("\n").toStdString();
    }
    // The custom honours alike: an honour added beside a stored name longer than its column, and one
    // renamed here that the other copy renamed meanwhile.
    const QString sep = g_sValueSeparator;
    const auto honourRows = [this] {
        QStringList result;
        for (const QVariant& row : column("SELECT ShevetID || '|' || quote(Name) FROM Shevet ORDER BY ShevetID"))
            result << row.toString().replace(g_sValueSeparator, "<sep>");
        return result;
    };
    for (const bool rename : { false, true }) {
        SCOPED_TRACE(rename ? "honours: renamed here and by the other copy" : "honours: added beside a long name");
        database->Execute("DELETE FROM Shevet");
        database->Execute("INSERT INTO Shevet (ShevetID, Name) VALUES (1, ?), (2, ?)",
            { "10001" + sep + longName, "10002" + sep + "Petiha" });
        conf = started();
        boxes.clear();
        QStringList afterOther;
        bool stayedOpen = false;
        runSettings(
            [&](frmAppSettings& dialog) {
                if (rename)
                    other->Execute("UPDATE Shevet SET Name=? WHERE ShevetID=2", { "10002" + sep + "Other" });
                afterOther = honourRows();
                const frmAppSettings::ListPage& page = dialog.honours();
                showTabOf(dialog, page.list);
                if (rename) {
                    page.list->setCurrentRow(1);
                    page.list->currentItem()->setSelected(true);
                    page.renameBox->setText("renamed");
                    page.rename->click();
                } else {
                    page.add->click();
                }
            },
            &stayedOpen);
        EXPECT_EQ(stayedOpen, rename);
        QStringList expected = afterOther;
        if (!rename)
            expected << QStringLiteral("3|'10003<sep>%1'").arg(mdlParashot::GetResString(3119));
        EXPECT_EQ(honourRows(), expected);
        EXPECT_EQ(boxes.contains(changedRowNotice()), rename) << boxes.join("|").toStdString();
    }
}

// The settings lists show their rows as stored when the dialog opens: a role another copy of the
// program (a second connection) renamed and one it added after this copy started, a mailing list it
// added and an honour it renamed are shown as they stand, and the user's change beside them (a role
// and an honour renamed, a mailing list added) is stored with them, where the lists showed the rows
// as this copy read them at its start and the OK was refused as a change made meanwhile. The dialog
// runs as its command runs it; the user clicks the entries and types their names.
TEST_F(ConfStoresTest, TheListsShowTheirRowsAsStoredWhenTheDialogOpens)
{
    const QString sep = g_sValueSeparator;
    database->Execute("INSERT INTO TableR2 (lng1, text1) VALUES (1, 'news')");
    database->Execute("INSERT INTO Shevet (ShevetID, Name) VALUES (1, ?)", { "10001" + sep + "Petiha" });
    conf = started();
    const std::shared_ptr<db::Database> other = db::Database::open(dir.filePath("info1.tmr"));
    other->Execute("UPDATE TableR3 SET text1='treasurer' WHERE lng1=1");
    other->Execute("INSERT INTO TableR3 (lng1, text1) VALUES (2, 'hazan')");
    other->Execute("INSERT INTO TableR2 (lng1, text1) VALUES (2, 'youth')");
    other->Execute("UPDATE Shevet SET Name=? WHERE ShevetID=1", { "10001" + sep + "Maftir" });
    const auto shown = [](const QListWidget* list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    };
    // The entry of that name clicked, a new name typed over it and applied, as a user does.
    const auto rename = [](frmAppSettings& dialog, const frmAppSettings::ListPage& page, const QString& from,
                            const QString& to) {
        showTabOf(dialog, page.list);
        const QList<QListWidgetItem*> items = page.list->findItems(from, Qt::MatchExactly);
        if (items.isEmpty()) {
            ADD_FAILURE() << "no entry " << from.toStdString();
            return;
        }
        QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, page.list->visualItemRect(items.first()).center());
        EXPECT_TRUE(testsupport::typeOver(page.renameBox, to)) << from.toStdString();
        QTest::mouseClick(page.rename, Qt::LeftButton);
    };
    QStringList roles, mailingLists, honours;
    bool stayedOpen = false;
    boxes.clear();
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<frmAppSettings*>(w); dialog && dialog->isVisible()) {
                roles = shown(dialog->roles().list);
                mailingLists = shown(dialog->mailingLists().list);
                honours = shown(dialog->honours().list);
                rename(*dialog, dialog->roles(), "hazan", "cantor");
                rename(*dialog, dialog->honours(), "Maftir", "Haftara");
                showTabOf(*dialog, dialog->mailingLists().list);
                QTest::mouseClick(dialog->mailingLists().add, Qt::LeftButton);
                QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
                stayedOpen = dialog->isVisible();
                if (stayedOpen)
                    dialog->reject();
            }
    });
    settingsdialogs::ShowAppSettings(*conf, *database, ini, nullptr);
    EXPECT_EQ(roles, (QStringList { "treasurer", "hazan" }));
    EXPECT_EQ(mailingLists, (QStringList { "news", "youth" }));
    EXPECT_EQ(honours, QStringList { "Maftir" });
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_EQ(column("SELECT quote(lng1) || '|' || quote(text1) FROM TableR3 ORDER BY rowid"),
        (QVariantList { "1|'treasurer'", "2|'cantor'" }));
    EXPECT_EQ(column("SELECT quote(lng1) || '|' || quote(text1) FROM TableR2 ORDER BY rowid"),
        (QVariantList { "1|'news'", "2|'youth'", QStringLiteral("3|'%1'").arg(mdlParashot::GetResString(3163)) }));
    EXPECT_EQ(column("SELECT Name FROM Shevet ORDER BY rowid"), QVariantList { "10001" + sep + "Haftara" });
    // What the program shows elsewhere is what is stored now.
    EXPECT_EQ(conf->m_oRolesCust.find(2) ? *conf->m_oRolesCust.find(2) : QString(), "cantor");
}

// A box the user changes is written, and only its key: the path read in part stays until the user
// types another.
TEST_F(ConfStoresTest, AChangedBoxWritesItsKeyAlone)
{
    const QString stored = dir.filePath(QString(IniFileWrapper::kLongestValue, QChar('p')));
    ASSERT_TRUE(ini.bSetValue("General", "DbPath", stored));
    ASSERT_TRUE(ini.bSetValue("CurrencySettings", "SignPosition", "7"));
    ini.Initialize(iniPath, false, true);
    conf = started();
    ConfAppSettingsStore store(
        *conf, *database, ini, [](const QString& path) { return path == "/elsewhere/info1.tmr"; });
    {
        frmAppSettings dialog(store);
        dialog.show();
        EXPECT_FALSE(dialog.dbPathCutNotice()->isHidden());
        dialog.signBox()->setText("$");
        dialog.okButton()->click();
    }
    EXPECT_EQ(iniValue("CurrencySettings", "Sign"), "$");
    EXPECT_EQ(iniValue("CurrencySettings", "SignPosition"), "7");
    EXPECT_TRUE(ini.isValueCut("General", "DbPath"));
    {
        frmAppSettings dialog(store);
        dialog.show();
        dialog.dbPathBox()->setText("/elsewhere/info1.tmr");
        dialog.okButton()->click();
    }
    EXPECT_EQ(iniValue("General", "DbPath"), "/elsewhere/info1.tmr");
    EXPECT_FALSE(ini.isValueCut("General", "DbPath"));
}

TEST_F(ConfStoresTest, AnUnwritableIniFileLeavesTheTablesAsTheyWere)
{
    IniFileWrapper missing;
    missing.Initialize(dir.filePath("gone/Tamrel.ini"), false, true); // cannot be written
    ConfAppSettingsStore store(*conf, *database, missing, {});
    AppSettingsDraft draft = store.load();
    draft.fundNames[0] = "changed";
    draft.lockedYears[0].name = "1";
    draft.currencySign = "$";
    EXPECT_ANY_THROW(store.save(draft));
    EXPECT_EQ(column("Select BankName from Banks"), QVariantList { "general" });
    EXPECT_EQ(column("Select Count(*) from PaymentTypes where Description='1'"), QVariantList { 0 });
    EXPECT_EQ(conf->m_oBanksCustomNames.value(0).sName, "general");
}

// A list's save that the settings file's failure rolled back leaves the list to be written over its
// rows as they still are: the next save renames the stored role and adds one, where it took the
// rolled-back name as stored and added nothing.
TEST_F(ConfStoresTest, AListSaveRolledBackIsWrittenAgainByTheNextSave)
{
    const SettingList roles { { "1", "renamed" }, { "2", "added" } };
    {
        IniFileWrapper missing;
        missing.Initialize(dir.filePath("gone/Tamrel.ini"), false, true); // cannot be written
        ConfAppSettingsStore store(*conf, *database, missing, {});
        AppSettingsDraft draft = store.load();
        draft.roles = roles;
        draft.rolesChanged = true;
        draft.currencySign = "$";
        EXPECT_ANY_THROW(store.save(draft));
    }
    EXPECT_EQ(column("Select quote(lng1) || '|' || quote(text1) from TableR3"), QVariantList { "1|'gabbai'" });
    ConfAppSettingsStore store(*conf, *database, ini, {});
    AppSettingsDraft draft = store.load();
    draft.roles = roles;
    draft.rolesChanged = true;
    store.save(draft);
    EXPECT_EQ(column("Select quote(lng1) || '|' || quote(text1) from TableR3 order by rowid"),
        (QVariantList { "1|'renamed'", "2|'added'" }));
}
