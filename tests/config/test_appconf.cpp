#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/mdlmain.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"

namespace {

using db::FieldType;

// The settings tables of the main database.
void createSettingsTables(db::Database& database)
{
    auto text = [](const char* name, int size = 50) { return db::FieldDef { name, FieldType::Text, size, false }; };
    auto number = [](const char* name) { return db::FieldDef { name, FieldType::Long, 0, false }; };
    auto autoNumber = [](const char* name) { return db::FieldDef { name, FieldType::Long, 0, true }; };
    database.createTable({ "SynagogueInfo",
        { text("Logo", 255), text("AmotaName"), text("AmotaID"), text("MalkarID"), text("Telephone"), text("Fax") },
        {} });
    database.createTable({ "Banks", { autoNumber("BankID"), text("BankName", 30), text("BankAccount") }, {} });
    database.createTable({ "PaymentTypes", { number("PaymentTypeID"), text("Description") }, {} });
    database.createTable({ "TableR2", { number("lng1"), text("text1") }, {} });
    database.createTable({ "TableR3", { number("lng1"), text("text1") }, {} });
    database.createTable({ "TableR4", { number("lng1"), number("lng2"), text("text1") }, {} });
    database.createTable({ "Shevet", { autoNumber("ShevetID"), text("Name", 100) }, {} });
}

class AppConfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_iniPath = m_dir.filePath("Tamrel.ini");
        writeIni("");
        m_database = db::Database::create(m_dir.filePath("info1.tmr"));
        createSettingsTables(*m_database);
        g_sValueSeparator = QString(QChar(28)) + QChar(29);
        g_sLogFile = m_dir.filePath("tamrel.log");
        g_bWomenInHonours = false;
    }
    void TearDown() override
    {
        g_sLogFile.clear();
        m_ini.Clear();
    }

    void writeIni(const QByteArray& content)
    {
        QFile file(m_iniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        m_ini.Initialize(m_iniPath, false, true);
    }

    // A configuration object as start-up makes it.
    std::unique_ptr<clsAppConf> started()
    {
        auto conf = std::make_unique<clsAppConf>(m_ini, m_database);
        conf->Initialize();
        return conf;
    }

    QString iniValue(const char* section, const char* key)
    {
        IniFileWrapper reader;
        reader.Initialize(m_iniPath, false, true);
        QString value;
        reader.bGetValue(section, key, value);
        return value;
    }

    QString log() const
    {
        QFile file(g_sLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    int rowCount(const QString& table) { return m_database->lookup("Select Count(*) from " + table)->toInt(); }

    void exec(const QString& sql, const QVariantList& params = {}) { m_database->Execute(sql, params); }

    QTemporaryDir m_dir;
    QString m_iniPath;
    IniFileWrapper m_ini;
    std::shared_ptr<db::Database> m_database;
};

TEST_F(AppConfTest, EmptyIniAndTablesGiveTheDefaults)
{
    auto conf = started();
    EXPECT_EQ(g_lCharSet, 1);
    EXPECT_EQ(g_sFontName, QStringLiteral("Arial"));
    EXPECT_EQ(g_sRepFontName, QStringLiteral("David"));
    EXPECT_EQ(g_lFontSizeDelta, 0);
    EXPECT_EQ(g_sNickFontName, QString());
    EXPECT_EQ(conf->g_sUsedCJStyle, QStringLiteral("Office2007.cjstyles"));
    EXPECT_EQ(conf->g_sUsedCJStyleIni, QStringLiteral("NormalBlue.ini"));
    EXPECT_EQ(conf->MaxAmount(), 10000);
    EXPECT_EQ(conf->CurrencySignPos(), 0);
    EXPECT_EQ(conf->CurrencySign(), QString());
    EXPECT_EQ(conf->GetCurrencyFmt(), QStringLiteral("###,##0.0#"));
    for (int group = 0; group < 4; ++group)
        EXPECT_EQ(conf->PretendersWithoutHiuv(group), group < 2 ? 1 : 5);
    EXPECT_EQ(conf->m_ePersAccTitleOption, 0);
    EXPECT_FALSE(conf->m_bPersAccHideSubtotals);
    EXPECT_FALSE(conf->m_bAliaPretYorzTillSaturday);
    EXPECT_TRUE(conf->m_oBanksCustomNames.isEmpty());
    EXPECT_EQ(conf->m_oEntitiesTypes.keys(), QList<int> { 1 });
    EXPECT_TRUE(conf->m_oEntitiesTypes.value(1).isEmpty());
    EXPECT_EQ(conf->m_oEntitySettings.value(1), (EntityReference { "Accountancy", "lng5" }));
    EXPECT_EQ(conf->m_oReportTables.count(), 17);
    EXPECT_EQ(conf->GetReportFields(ReportType::Members).count(), 41);
    EXPECT_TRUE(conf->GetReportFields(ReportType::None).isEmpty());
}

TEST_F(AppConfTest, EmptyPaymentTypesGetsTheHundredYearsAllOpen)
{
    auto conf = started();
    EXPECT_EQ(rowCount("PaymentTypes"), 0) << "start-up reads before the database files are checked";
    ASSERT_EQ(conf->m_oLockedYearsCache.Count(), 100);
    conf->StoreNewInstallationYears();
    EXPECT_EQ(rowCount("PaymentTypes"), 100);
    EXPECT_EQ(m_database->lookup("Select Count(*) from PaymentTypes where Description = '0'")->toInt(), 100);
    EXPECT_EQ(m_database->lookup("Select Min(PaymentTypeID) from PaymentTypes")->toInt(), 1990);
    EXPECT_EQ(m_database->lookup("Select Max(PaymentTypeID) from PaymentTypes")->toInt(), 2089);
    ASSERT_EQ(conf->m_oLockedYearsCache.Count(), 100);
    EXPECT_EQ(conf->m_oLockedYearsCache.Keys().first(), QVariant(QStringLiteral("1990")));
    EXPECT_EQ(conf->m_oLockedYearsCache.Item(QStringLiteral("2089")), QVariant(QStringLiteral("0")));
    EXPECT_FALSE(conf->m_oLockedYearsCache.Exists(2089)); // the years are text keys

    // A second start finds the rows and adds none.
    started()->StoreNewInstallationYears();
    EXPECT_EQ(rowCount("PaymentTypes"), 100);
}

TEST_F(AppConfTest, LockingAYearOfANewInstallationBeforeItsYearsAreStoredKeepsTheLock)
{
    auto conf = started();
    conf->m_oLockedYearsCache.setItem(QStringLiteral("2020"), QStringLiteral("1"));
    conf->InitLockedYearsData(true);
    EXPECT_EQ(rowCount("PaymentTypes"), 100);
    EXPECT_EQ(m_database->lookup("Select Description from PaymentTypes where PaymentTypeID = 2020")->toString(), "1");
    conf->StoreNewInstallationYears();
    EXPECT_EQ(rowCount("PaymentTypes"), 100) << "stored once";
}

TEST_F(AppConfTest, StoringLockedYearsUpdatesOnlyTheRowsItHolds)
{
    exec("Insert into PaymentTypes (PaymentTypeID, Description) values (2019, '0'), (2020, '0'), (2021, '1')");
    auto conf = started();
    EXPECT_EQ(rowCount("PaymentTypes"), 3);
    conf->m_oLockedYearsCache.setItem(QStringLiteral("2020"), QStringLiteral("1"));
    conf->m_oLockedYearsCache.setItem(QStringLiteral("2030"), QStringLiteral("1")); // no row: not inserted
    conf->InitLockedYearsData(true);
    EXPECT_EQ(rowCount("PaymentTypes"), 3);
    EXPECT_EQ(m_database->lookup("Select Description from PaymentTypes where PaymentTypeID = 2019")->toString(), "0");
    EXPECT_EQ(m_database->lookup("Select Description from PaymentTypes where PaymentTypeID = 2020")->toString(), "1");
    EXPECT_EQ(m_database->lookup("Select Description from PaymentTypes where PaymentTypeID = 2021")->toString(), "1");
}

TEST_F(AppConfTest, IniValuesAreReadAndMalformedOnesFallBackWithALogLine)
{
    writeIni("[General]\n"
             "charSet='177'\nfontname='  '\nrepfontname=' Narkisim'\nfontsizedelta='two'\n"
             "repfontsizedelta='99999999999'\nnickfontname='Default'\nnickfontcharset='177'\n"
             "usestyleini='Blue.ini'\n"
             "[CurrencySettings]\nSign='NIS'\nMaxAmount='abc'\nSignPosition='1'\n"
             "[ReportCustomization]\nPersAccountancy_TitleOption='1'\nPersAccountancy_HideSubtotals='maybe'\n"
             "AliayPret_YorziteOption='5'\nAliayPret_BirthdayOption='1'\nAliayPret_FilteredRelativesList='1,3'\n"
             "CohanimNum='3'\nLeviimNum='x'\nRMIsraelimNum=''\nIsraelimNum='7'\n");
    auto conf = started();
    EXPECT_EQ(g_lCharSet, 177);
    EXPECT_EQ(g_sFontName, QStringLiteral("Arial"));
    EXPECT_EQ(g_sRepFontName, QStringLiteral(" Narkisim")); // kept untrimmed
    EXPECT_EQ(g_lFontSizeDelta, 0);
    EXPECT_EQ(g_lRepFontSizeDelta, 0);
    EXPECT_EQ(g_sNickFontName, QStringLiteral("Default"));
    EXPECT_EQ(g_lNickFontCharset, 177);
    EXPECT_EQ(conf->g_sUsedCJStyle, QStringLiteral("Office2007.cjstyles"));
    EXPECT_EQ(conf->g_sUsedCJStyleIni, QStringLiteral("Blue.ini"));
    EXPECT_EQ(conf->CurrencySign(), QStringLiteral("NIS"));
    EXPECT_EQ(conf->MaxAmount(), 10000);
    EXPECT_EQ(conf->CurrencySignPos(), 1);
    EXPECT_EQ(conf->m_ePersAccTitleOption, 1);
    EXPECT_FALSE(conf->m_bPersAccHideSubtotals);
    EXPECT_FALSE(conf->m_bAliaPretYorzTillSaturday) << "5 is outside -1 .. 1: the default";
    EXPECT_EQ(conf->m_eAliaPretBirthdayOption, 1);
    EXPECT_EQ(conf->m_sAliaPretRelativesList, QStringLiteral("1,3"));
    EXPECT_EQ(conf->PretendersWithoutHiuv(0), 3);
    EXPECT_EQ(conf->PretendersWithoutHiuv(1), 1);
    EXPECT_EQ(conf->PretendersWithoutHiuv(2), 5);
    EXPECT_EQ(conf->PretendersWithoutHiuv(3), 7);

    const QString lines = log();
    for (const char* key : { "fontsizedelta", "repfontsizedelta", "MaxAmount", "PersAccountancy_HideSubtotals",
             "AliayPret_YorziteOption", "LeviimNum" })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(lines.contains("RMIsraelimNum")); // empty is simply missing
}

// Every number of the settings file has its range: a value outside it (or no number) is told once,
// naming the setting and its range, and the setting's default is used, as are its values at both ends
// of the range. The locked years' marks of the database are judged the same way, naming the year.
TEST_F(AppConfTest, EveryNumberOfTheSettingsHasItsRangeAndItsDefault)
{
    using namespace numericsettings;
    // What the configuration holds of a setting, read as the program reads it.
    const auto held = [](clsAppConf& conf, NumericSettingIndex setting) {
        switch (setting) {
        case kCharSet:
            return g_lCharSet;
        case kFontSizeDelta:
            return g_lFontSizeDelta;
        case kRepFontSizeDelta:
            return g_lRepFontSizeDelta;
        case kNickFontCharset:
            return g_lNickFontCharset;
        case kMaxAmount:
            return conf.MaxAmount();
        case kSignPosition:
            return conf.CurrencySignPos();
        case kPersAccTitleOption:
            return conf.m_ePersAccTitleOption;
        case kAliaPretBirthdayOption:
            return conf.m_eAliaPretBirthdayOption;
        case kYearlyParBirthdayOption:
            return conf.m_eYearlyParBirthdayOption;
        case kCohanimNum:
        case kLeviimNum:
        case kRMIsraelimNum:
        case kIsraelimNum:
            return conf.PretendersWithoutHiuv(setting - kCohanimNum);
        case kPageSize:
            return conf.ReportPaperSize();
        default:
            return 0;
        }
    };
    for (int i = 0; i < kNumericSettings; ++i) {
        const auto setting = NumericSettingIndex(i);
        const NumericSetting& row = kNumericSettingTable[setting];
        if (row.inDatabase || row.inUserRegistry) // not in the settings file
            continue;
        SCOPED_TRACE(row.key);
        const auto startWith = [&](const QString& value) {
            writeIni("[" + QByteArray(row.section) + "]\n" + QByteArray(row.key) + "='" + value.toUtf8() + "'\n");
            return started();
        };
        const bool heldByConf = setting <= kPageSize; // the others are read where they are used
        for (const int inside : { row.minimum, row.maximum }) {
            auto conf = startWith(QString::number(inside));
            EXPECT_TRUE(conf->takeSettingNotices().isEmpty());
            if (heldByConf) {
                EXPECT_EQ(held(*conf, setting), inside);
            }
        }
        QStringList outsides { QString::number(row.maximum + 1), QString::number(row.minimum - 1),
            QStringLiteral("99999999999"), QStringLiteral("wide") };
        if (row.endsOnly)
            outsides << QString::number((row.minimum + row.maximum) / 2);
        for (const QString& outside : outsides) {
            auto conf = startWith(outside);
            const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
            ASSERT_EQ(notices.size(), 1) << outside.toStdString();
            EXPECT_TRUE(notices[0].text().contains(QLatin1String(row.key)));
            EXPECT_TRUE(notices[0].text().contains(mdlGUI::IsolatedSubject(QString::number(row.minimum))));
            EXPECT_TRUE(notices[0].text().contains(mdlGUI::IsolatedSubject(QString::number(row.maximum))));
            if (heldByConf) {
                EXPECT_EQ(held(*conf, setting), row.fallback);
            }
        }
    }
    // A year's lock mark: 0 open, 1 or -1 locked, a word of truth; any other is told and the year open.
    writeIni("");
    exec("Insert into PaymentTypes (PaymentTypeID, Description) values (2019, '1'), (2020, '7'), (2021, 'True'), "
         "(2022, 'x'), (2023, '0')");
    auto conf = started();
    const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].text().contains(mdlGUI::IsolatedSubject(QStringLiteral("2020"))));
    EXPECT_TRUE(notices[1].text().contains(mdlGUI::IsolatedSubject(QStringLiteral("2022"))));
    const QStringList marks { "1", "0", "1", "0", "0" };
    for (int year = 2019; year <= 2023; ++year)
        EXPECT_EQ(conf->m_oLockedYearsCache.Item(QString::number(year)).toString(), marks[year - 2019]) << year;
}

// A value longer than the settings file reads back whole (IniFileWrapper::kLongestValue) is not judged by
// its beginning: a number of the range followed by a long text that is no number ("1", blanks, "x") is
// told at start, naming the setting and the length, and the default is used; reading writes nothing.
TEST_F(AppConfTest, ANumberLongerThanTheFileReadsBackIsToldAndItsDefaultUsed)
{
    using namespace numericsettings;
    const auto held = [](clsAppConf& conf, NumericSettingIndex setting) -> std::optional<int> {
        switch (setting) {
        case kFontSizeDelta:
            return g_lFontSizeDelta;
        case kCharSet:
            return g_lCharSet;
        case kMaxAmount:
            return conf.MaxAmount();
        case kSignPosition:
            return conf.CurrencySignPos();
        case kPersAccTitleOption:
            return conf.m_ePersAccTitleOption;
        case kCohanimNum:
            return conf.PretendersWithoutHiuv(0);
        case kPageSize:
            return conf.ReportPaperSize();
        case kPersAccHideWebLink:
            return conf.m_bPersAccHideWebLink ? 1 : 0;
        default:
            return std::nullopt;
        }
    };
    for (int i = 0; i < kNumericSettings; ++i) {
        const auto setting = NumericSettingIndex(i);
        const NumericSetting& row = kNumericSettingTable[setting];
        if (row.inDatabase || row.inUserRegistry)
            continue;
        SCOPED_TRACE(row.key);
        // A value of the range that is not the default, and a long tail that makes the whole no number.
        const int inside = row.minimum == row.fallback ? row.maximum : row.minimum;
        const QByteArray stored = "[" + QByteArray(row.section) + "]\n" + row.key + "='" + QByteArray::number(inside)
            + QByteArray(IniFileWrapper::kLongestValue + 100, ' ') + "x'\n";
        writeIni(stored);
        auto conf = started();
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), 1);
        const QString told = notices[0].text();
        EXPECT_TRUE(told.contains(QLatin1String(row.key))) << told.toStdString();
        EXPECT_TRUE(told.contains(mdlGUI::IsolatedSubject(QString::number(IniFileWrapper::kLongestValue))))
            << told.toStdString();
        if (const std::optional<int> value = held(*conf, setting)) {
            EXPECT_EQ(*value, row.fallback);
        }
        QFile after(m_iniPath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);
    }
}

// A column choice longer than the settings file reads back whole is cut inside a column number ("345"
// read as "34"): it is told at start, naming the key and the length, and the default columns are shown
// (the catalog's for a report's default list); reading writes nothing.
TEST_F(AppConfTest, AColumnChoiceLongerThanTheFileReadsBackIsToldAndTheDefaultsShown)
{
    // "12," over and over, and a last number that the read cuts.
    QByteArray longList;
    while (longList.size() + 3 <= IniFileWrapper::kLongestValue - 2)
        longList += "12,";
    longList += "345";
    ASSERT_GT(longList.size(), IniFileWrapper::kLongestValue);
    const struct Case
    {
        const char* section;
        const char* key;
    } cases[] = { { "TblSelectedCol", "MembersSel" }, { "TblSelectedColDefaults", "MembersSel" },
        { "RepSelectedCol", "MembersSel" }, { "RepSelectedColDefaults", "MembersSel" } };
    const QString catalogDefaults = QLatin1String(reportcatalog::reportTypeRow(ReportType::Members).defaultColumns);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        // The default lists of the installation, but the one cut.
        QByteArray stored;
        if (QLatin1String(c.section) != QLatin1String("TblSelectedColDefaults"))
            stored += "[TblSelectedColDefaults]\nMembersSel='0,1,2'\n";
        if (QLatin1String(c.section) != QLatin1String("RepSelectedColDefaults"))
            stored += "[RepSelectedColDefaults]\nMembersSel='" + catalogDefaults.toLatin1() + "'\n";
        stored += "[" + QByteArray(c.section) + "]\n" + c.key + "='" + longList + "'\n";
        writeIni(stored);
        auto conf = started();
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), 1);
        const QString told = notices[0].text();
        for (const char* named : { c.key, c.section })
            EXPECT_TRUE(told.contains(QLatin1String(named))) << told.toStdString();
        EXPECT_TRUE(told.contains(mdlGUI::IsolatedSubject(QString::number(IniFileWrapper::kLongestValue))))
            << told.toStdString();
        const bool grid = QLatin1String(c.section).startsWith(QLatin1String("Tbl"));
        if (grid) {
            EXPECT_FALSE(conf->m_oMembersSelCol.contains(QStringLiteral("34")));
            EXPECT_EQ(conf->m_oMembersSelCol, conf->m_oMembersDefSelCol);
        } else {
            bool defaults = false;
            EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, defaults)->toText(), catalogDefaults);
        }
        QFile after(m_iniPath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);
    }
}

// A list of relatives longer than the settings file reads back whole ("0,0,...,0, 15" read as its
// beginning "0,0,...,0, 1", another relative) is told at start, naming the key and the length, and no
// relative is chosen, the default; reading writes nothing.
TEST_F(AppConfTest, ARelativesListLongerThanTheFileReadsBackIsToldAndItsDefaultUsed)
{
    QByteArray longList;
    while (longList.size() + 2 <= IniFileWrapper::kLongestValue - 2)
        longList += "0,";
    longList += " 15";
    ASSERT_EQ(longList.size(), IniFileWrapper::kLongestValue + 1);
    const struct Case
    {
        const char* key;
        QString clsAppConf::*list;
    } cases[] = { { "AliayPret_FilteredRelativesList", &clsAppConf::m_sAliaPretRelativesList },
        { "YearlyPar_FilteredRelativesList", &clsAppConf::m_sYearlyParRelativesList } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QByteArray stored = "[ReportCustomization]\n" + QByteArray(c.key) + "='" + longList + "'\n";
        writeIni(stored);
        auto conf = started();
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), 1);
        const QString told = notices[0].text();
        for (const char* named : { c.key, "ReportCustomization" })
            EXPECT_TRUE(told.contains(QLatin1String(named))) << told.toStdString();
        EXPECT_TRUE(told.contains(mdlGUI::IsolatedSubject(QString::number(IniFileWrapper::kLongestValue))))
            << told.toStdString();
        EXPECT_EQ((*conf).*c.list, QString());
        QFile after(m_iniPath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);
    }
}

TEST_F(AppConfTest, NumericMaxAmountAndCurrencyReread)
{
    writeIni("[CurrencySettings]\nMaxAmount='2500'\n");
    auto conf = started();
    EXPECT_EQ(conf->MaxAmount(), 2500);
    m_ini.bSetValue("CurrencySettings", "MaxAmount", "300");
    m_ini.bSetValue("CurrencySettings", "Sign", "$");
    EXPECT_EQ(conf->MaxAmount(), 2500); // the held text until it is read again
    conf->InitializeCurrencySettings();
    EXPECT_EQ(conf->MaxAmount(), 300);
    EXPECT_EQ(conf->CurrencySign(), QStringLiteral("$"));
}

TEST_F(AppConfTest, GridColumnsComeFromTheUserOrTheDefaults)
{
    writeIni("[TblSelectedColDefaults]\n"
             "MembersSel='0,1,2'\nMembersAv='3,4'\nAccountancySel='0,1'\nAccountancyAv='2'\n"
             "AliotSel='0,1,2,3'\nSeatsSel='0,1,2,3,4,5,6,7'\n"
             "[TblSelectedCol]\n"
             "MembersSel=''\nMembersAv='4,9'\n" // shown empty: both lists from the defaults
             "AccountancySel='1,0,1'\nAccountancyAv='2'\n" // a repeat keeps its first place
             "AliotSel='2,x'\nAliotAv='0'\n" // an unknown item: the defaults, logged
             "SeatsSel='3'\nSeatsAv='0,1'\n");
    auto conf = started();
    EXPECT_EQ(conf->m_oMembersSelCol.keys(), QStringList({ "0", "1", "2" }));
    EXPECT_EQ(conf->m_oMembersAvCol.keys(), QStringList({ "3", "4" }));
    EXPECT_EQ(conf->m_oAccountacySelCol.keys(), QStringList({ "1", "0" }));
    EXPECT_EQ(conf->m_oAccountacyAvCol.keys(), QStringList({ "2" }));
    EXPECT_EQ(conf->m_oAliotSelCol.keys(), QStringList({ "0", "1", "2", "3" }));
    EXPECT_TRUE(conf->m_oAliotAvCol.isEmpty());
    EXPECT_TRUE(log().contains("AliotSel"));
    EXPECT_EQ(conf->m_oSeatsSelCol.keys(), QStringList({ "3" }));
    EXPECT_EQ(conf->m_oSeatsDefSelCol.count(), 8);

    // The default list is an object of its own.
    conf->m_oMembersSelCol.add("7");
    EXPECT_EQ(conf->m_oMembersDefSelCol.keys(), QStringList({ "0", "1", "2" }));

    // Saving writes the shown and the hidden list; the next start reads them back.
    conf->m_oMembersSelCol.remove("0");
    conf->m_oMembersAvCol.add("0");
    conf->SaveTblColumnsSel(0);
    EXPECT_EQ(iniValue("TblSelectedCol", "MembersSel"), QStringLiteral("1,2,7"));
    EXPECT_EQ(iniValue("TblSelectedCol", "MembersAv"), QStringLiteral("3,4,0"));
    auto restarted = started();
    EXPECT_EQ(restarted->m_oMembersSelCol, conf->m_oMembersSelCol);
    EXPECT_EQ(restarted->m_oMembersAvCol, conf->m_oMembersAvCol);

    // A view type outside 0-3 writes nothing.
    const QByteArray before = [&] {
        QFile f(m_iniPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    conf->SaveTblColumnsSel(4);
    conf->SaveTblColumnsSel(-1);
    QFile after(m_iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// A stored column choice the program cannot read (an item with a blank) is told as a setting notice,
// naming the key and what it holds, and the list shows the defaults; reading writes nothing.
TEST_F(AppConfTest, AnUnreadableColumnChoiceIsToldAndKept)
{
    const QByteArray stored = "[TblSelectedColDefaults]\nMembersSel='0,1,2'\nMembersAv='3,4'\n"
                              "[TblSelectedCol]\nMembersSel='0, 1,2,02,99,3'\nMembersAv='7'\n";
    writeIni(stored);
    auto conf = started();
    EXPECT_EQ(conf->m_oMembersSelCol.keys(), QStringList({ "0", "1", "2" }));
    EXPECT_EQ(conf->m_oMembersAvCol.keys(), QStringList({ "3", "4" }));
    const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
    ASSERT_EQ(notices.size(), 1);
    const QString told = notices[0].text();
    EXPECT_TRUE(told.contains(QLatin1String("MembersSel"))) << told.toStdString();
    EXPECT_TRUE(told.contains(mdlGUI::IsolatedStoredValue(QStringLiteral("0, 1,2,02,99,3")))) << told.toStdString();
    QFile after(m_iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
}

// A report's stored column choice the program cannot read (an item with a blank, a letter, a column the
// report does not have) is told at start as the grid's is, naming the key, its section and what it
// holds, and that the report's next run stores the columns chosen; the wizard shows the default columns,
// and reading writes nothing.
TEST_F(AppConfTest, AnUnreadableReportColumnChoiceIsToldAndKept)
{
    const QByteArray stored = "[RepSelectedColDefaults]\nMembersSel='1,2'\n"
                              "[RepSelectedCol]\nMembersSel='0, 1,x,99'\nAccountancySel='1,2'\n";
    writeIni(stored);
    auto conf = started();
    bool defaults = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, defaults)->keys(), QStringList({ "1", "2" }));
    const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
    ASSERT_EQ(notices.size(), 1);
    const QString told = notices[0].text();
    for (const char* named : { "MembersSel", "RepSelectedCol" })
        EXPECT_TRUE(told.contains(QLatin1String(named))) << told.toStdString();
    EXPECT_TRUE(told.contains(mdlGUI::IsolatedStoredValue(QStringLiteral("0, 1,x,99")))) << told.toStdString();
    // What follows for a report: its next run stores the columns chosen (no chooser keeps the stored text).
    EXPECT_TRUE(told.contains(QLatin1String("the report's next run stores the columns chosen"))) << told.toStdString();
    QFile after(m_iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
}

// A default column list of the installation that is no list of column numbers (of the report, for a
// report's list) is told at start as the user's choice is, naming the key, its section and what it
// holds; the list is used without the items that are no column numbers, and reading writes nothing.
TEST_F(AppConfTest, ADamagedDefaultColumnListIsToldAndKept)
{
    const struct Case
    {
        const char* section;
        const char* key;
        const char* stored;
        QStringList used; // the default list as the program takes it
    } cases[] = {
        { "TblSelectedColDefaults", "MembersSel", "0, 1,2,02,99,3", { "0", "2", "02", "99", "3" } },
        { "TblSelectedColDefaults", "MembersAv", "abc", {} },
        { "TblSelectedColDefaults", "SeatsAv", "1,,2", { "1", "2" } },
        { "RepSelectedColDefaults", "MembersSel", "0, 1,2", { "0", "2" } },
        { "RepSelectedColDefaults", "AliotSel", "abc", {} },
        { "RepSelectedColDefaults", "MemCardsSel", "1,999", { "1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        const QByteArray stored = "[" + QByteArray(c.section) + "]\n" + c.key + "='" + c.stored + "'\n";
        writeIni(stored);
        auto conf = started();
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), 1);
        const QString told = notices[0].text();
        for (const char* named : { c.key, c.section })
            EXPECT_TRUE(told.contains(QLatin1String(named))) << told.toStdString();
        EXPECT_TRUE(told.contains(mdlGUI::IsolatedStoredValue(QLatin1String(c.stored)))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("the stored setting stays as it is"))) << told.toStdString();
        const QString key = QLatin1String(c.key);
        QStringList used;
        if (key == QLatin1String("MembersSel") && QLatin1String(c.section) == QLatin1String("TblSelectedColDefaults"))
            used = conf->m_oMembersDefSelCol.keys();
        else if (key == QLatin1String("MembersAv"))
            used = conf->m_oMembersAvCol.keys();
        else if (key == QLatin1String("SeatsAv"))
            used = conf->m_oSeatsAvCol.keys();
        else {
            const ReportType type = key == QLatin1String("MembersSel") ? ReportType::Members
                : key == QLatin1String("AliotSel")                     ? ReportType::Aliyot
                                                                       : ReportType::MemberCards;
            bool defaults = true;
            used = conf->GetReportColSelection(type, defaults)->keys();
        }
        EXPECT_EQ(used, c.used);
        QFile after(m_iniPath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);
    }
}

// The flags the reports and the candidates filter read take the one value their range check judges:
// a text it accepts without a word (a whole number of the range, however written) means what that whole
// number means, so that 1.0 hides the web address and -0 counts memorial days up to Friday.
TEST_F(AppConfTest, ReportFlagsUseTheValueTheirRangeJudges)
{
    struct Case
    {
        const char* stored;
        bool flag; // the whole number judged is not 0
    } cases[] = {
        { "1.0", true },
        { " 1 ", true },
        { "+1", true },
        { "-0", false },
        { "0.00", false },
    };
    struct Flag
    {
        const char* section;
        const char* key;
        numericsettings::NumericSettingIndex setting;
        bool clsAppConf::*member;
    } flags[] = {
        { "ReportCustomization", "PersAccountancy_HideWebLink", numericsettings::kPersAccHideWebLink,
            &clsAppConf::m_bPersAccHideWebLink },
        { "General", "IsraelHolidays", numericsettings::kIsraelHolidays, &clsAppConf::m_bShowIsraelStateHolidays },
        { "ReportCustomization", "AliayPret_YorziteOption", numericsettings::kAliaPretYorziteOption,
            &clsAppConf::m_bAliaPretYorzTillSaturday },
    };
    for (const Flag& f : flags) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.key) + "='" + c.stored + "'");
            writeIni("[" + QByteArray(f.section) + "]\n" + f.key + "='" + c.stored + "'\n");
            auto conf = started();
            QString judged;
            const int value = numericsettings::numericSettingValue(f.setting, QString::fromLatin1(c.stored), &judged);
            // The check accepts it without a word, and what is used is what it judged.
            EXPECT_TRUE(judged.isEmpty()) << judged.toStdString();
            EXPECT_TRUE(conf->takeSettingNotices().isEmpty());
            EXPECT_EQ((*conf).*f.member, value != 0);
            EXPECT_EQ((*conf).*f.member, c.flag);
        }
    }
}

// The flags the reports read: a value of its setting's range reads as the reports have always read it;
// any other value is told at start, naming the setting and its values, and its default is used.
TEST_F(AppConfTest, ReportFlagsReadTheirValuesAndTellTheOthers)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* stored;
        bool expected;
        bool told;
    } cases[] = {
        { "General", "IsraelHolidays", "0", false, false },
        { "General", "IsraelHolidays", "0.4", true, true },
        { "General", "IsraelHolidays", "1", true, false },
        { "General", "IsraelHolidays", "-1", true, false },
        { "General", "IsraelHolidays", "", true, false },
        { "General", "IsraelHolidays", "7", true, true },
        { "General", "IsraelHolidays", "abc", true, true },
        { "ReportCustomization", "PersAccountancy_HideWebLink", "1", true, false },
        { "ReportCustomization", "PersAccountancy_HideWebLink", " 1 ", true, false },
        { "ReportCustomization", "PersAccountancy_HideWebLink", "0", false, false },
        { "ReportCustomization", "PersAccountancy_HideWebLink", "5", false, true },
        { "ReportCustomization", "PersAccountancy_HideWebLink", "-1", false, true },
        { "ReportCustomization", "AliayPret_YorziteOption", "-1", true, false },
        { "ReportCustomization", "AliayPret_YorziteOption", "1", true, false },
        { "ReportCustomization", "AliayPret_YorziteOption", "0", false, false },
        { "ReportCustomization", "AliayPret_YorziteOption", "abc", false, true },
        { "ReportCustomization", "AliayPret_YorziteOption", "5", false, true },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "True", true, false },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "false", false, false },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "1", true, false },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "-1", true, false },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "0", false, false },
        { "ReportCustomization", "PersAccountancy_HideSubtotals", "yes", false, true },
        { "Installation", "WomenIncluded", "True", false, false },
        { "Installation", "WomenIncluded", "maybe", false, true },
        { "Installation", "InIsrael", "False", false, false },
        { "Installation", "InIsrael", "2", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "='" + c.stored + "'");
        writeIni("[" + QByteArray(c.section) + "]\n" + c.key + "='" + c.stored + "'\n");
        auto conf = started();
        const QString key = QLatin1String(c.key);
        if (key == u"IsraelHolidays") {
            EXPECT_EQ(conf->m_bShowIsraelStateHolidays, c.expected);
        } else if (key == u"PersAccountancy_HideWebLink") {
            EXPECT_EQ(conf->m_bPersAccHideWebLink, c.expected);
        } else if (key == u"AliayPret_YorziteOption") {
            EXPECT_EQ(conf->m_bAliaPretYorzTillSaturday, c.expected);
        } else if (key == u"PersAccountancy_HideSubtotals") {
            EXPECT_EQ(conf->m_bPersAccHideSubtotals, c.expected);
        }
        const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
        ASSERT_EQ(notices.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_TRUE(notices[0].text().contains(key));
            EXPECT_TRUE(notices[0].text().contains(QLatin1String(c.section)));
            EXPECT_TRUE(notices[0].text().contains(mdlGUI::IsolatedStoredValue(QString::fromLatin1(c.stored))));
        }
        // The installation's own reading takes the same values, its default for the others.
        if (QLatin1String(c.section) == u"Installation") {
            EXPECT_EQ(yesNoSetting(QString::fromLatin1(c.stored)).has_value(), !c.told);
        }
    }
}

// A setting whose range is whole numbers takes only a whole number: a fraction is not rounded ('0.6'
// grew the window font by a point, '0.4' hid the state holidays), nor is an exponent or a hexadecimal
// number read; each is told at start, naming the setting and its range, and the default used. A whole
// number written with a point and zeros, a leading zero, a sign or blanks around it, as settings files
// hold them, is that number.
TEST_F(AppConfTest, ASettingOfWholeNumbersTakesOnlyAWholeNumber)
{
    using namespace numericsettings;
    // The spellings reported: what the user saw with each.
    const struct Named
    {
        const char* section;
        const char* key;
        const char* stored;
        int used;
    } named[] = {
        { "General", "fontsizedelta", "0.6", 0 },
        { "General", "fontsizedelta", "1e0", 0 },
        { "General", "fontsizedelta", "0x1", 0 },
        { "General", "fontsizedelta", "1.0", 1 },
        { "General", "fontsizedelta", " 1", 1 },
        { "General", "IsraelHolidays", "0.4", 1 },
        { "General", "IsraelHolidays", "0.0", 0 },
        { "General", "repfontsizedelta", "1.5", 0 },
        { "General", "repfontsizedelta", "1.0", 1 },
        { "General", "charSet", " 177", 177 },
        { "General", "charSet", "177.000", 177 },
        { "General", "charSet", "1,77", 1 },
        { "ReportCustomization", "CohanimNum", "0.6", 1 },
        { "ReportCustomization", "CohanimNum", "&H3", 1 },
        { "ReportCustomization", "CohanimNum", "03", 3 },
        // The settings dialog stores the largest amount as typed, a fraction too: it is rounded.
        { "CurrencySettings", "MaxAmount", "2500.6", 2501 },
        { "CurrencySettings", "MaxAmount", "2500", 2500 },
    };
    for (const Named& c : named) {
        SCOPED_TRACE(std::string(c.key) + "='" + c.stored + "'");
        writeIni("[" + QByteArray(c.section) + "]\n" + c.key + "='" + c.stored + "'\n");
        auto conf = started();
        const QString key = QLatin1String(c.key);
        const int held = key == u"fontsizedelta" ? g_lFontSizeDelta
            : key == u"repfontsizedelta"         ? g_lRepFontSizeDelta
            : key == u"charSet"                  ? g_lCharSet
            : key == u"IsraelHolidays"           ? (conf->m_bShowIsraelStateHolidays ? 1 : 0)
            : key == u"MaxAmount"                ? conf->MaxAmount()
                                                 : conf->PretendersWithoutHiuv(0);
        EXPECT_EQ(held, c.used);
    }

    // Every setting of the range table, at a value of its range that is not its default.
    for (int i = 0; i < kNumericSettings; ++i) {
        const auto setting = NumericSettingIndex(i);
        const NumericSetting& row = kNumericSettingTable[setting];
        if (row.inDatabase || row.inUserRegistry || row.rounded)
            continue;
        const int inside = row.minimum == row.fallback ? row.maximum : row.minimum;
        const QString digits = QString::number(std::abs(inside));
        const QString sign = inside < 0 ? QStringLiteral("-") : QString();
        // A fraction that rounds to the value, toward the inside of the range.
        const QString fraction = QString::number(inside + (inside == row.minimum ? 0.4 : -0.4), 'f', 1);
        const struct Spelling
        {
            QString stored;
            bool told;
        } spellings[] = {
            { QString::number(inside), false },
            { sign + digits + QStringLiteral(".0"), false },
            { QStringLiteral(" ") + sign + digits, false },
            { sign + QStringLiteral("0") + digits, false },
            { fraction, true },
            { sign + digits + QStringLiteral("e0"), true },
            { sign + QStringLiteral("0x") + digits, true },
            { sign + QStringLiteral("&H") + digits, true },
            { sign + digits + QStringLiteral(".01"), true },
        };
        for (const Spelling& s : spellings) {
            SCOPED_TRACE(std::string(row.key) + "='" + s.stored.toStdString() + "'");
            writeIni("[" + QByteArray(row.section) + "]\n" + row.key + "='" + s.stored.toUtf8() + "'\n");
            auto conf = started();
            const QList<mdlGUI::UserText> notices = conf->takeSettingNotices();
            ASSERT_EQ(notices.size(), s.told ? 1 : 0);
            if (s.told) {
                const QString told = notices[0].text();
                EXPECT_TRUE(told.contains(QLatin1String(row.key))) << told.toStdString();
                EXPECT_TRUE(told.contains(mdlGUI::IsolatedSubject(QString::number(row.minimum)))) << told.toStdString();
                EXPECT_TRUE(told.contains(mdlGUI::IsolatedSubject(QString::number(row.maximum)))) << told.toStdString();
            }
            // A Yes/No setting gives -1 for True.
            const int value = row.yesNo && inside ? -1 : inside;
            EXPECT_EQ(numericSettingValue(setting, s.stored), s.told ? row.fallback : value);
            // The installation's own reading of its flags takes the same values.
            if (row.yesNo) {
                EXPECT_EQ(yesNoSetting(s.stored).has_value(), !s.told);
            }
        }
    }
}

TEST_F(AppConfTest, ReportColumnLists)
{
    writeIni("[RepSelectedColDefaults]\n"
             "MembersSel='1,2'\nMemCardsSel='0,1,2'\nAccSumSel='0,2,3'\nYearlyParashiotSel='1,2'\n"
             "ReceiptsSel='0,2,4'\nAliotSel='1,0'\n"
             "[RepSelectedCol]\n"
             "MembersSel='6,5'\nAccSumSel=''\nAliotSel='1,99'\n");
    auto conf = started();
    bool flag = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, flag)->keys(), QStringList({ "6", "5" }));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, flag)->keys(), QStringList({ "1", "2" }));

    // An empty user list is a copy of the default: changing it leaves the default alone.
    flag = false;
    auto summary = conf->GetReportColSelection(ReportType::AccountingSummary, flag);
    EXPECT_EQ(summary->keys(), QStringList({ "0", "2", "3" }));
    summary->add("4");
    flag = true;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::AccountingSummary, flag)->keys(), QStringList({ "0", "2", "3" }));
    flag = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::AccountingSummary, flag)->count(), 4); // the stored list itself

    // A column the catalog does not know: the default list, logged.
    flag = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::Aliyot, flag)->keys(), QStringList({ "1", "0" }));
    EXPECT_TRUE(log().contains("AliotSel"));

    // Fixed columns: the default list, and the caller's flag turns True.
    flag = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::YearlyParashiot, flag)->keys(), QStringList({ "1", "2" }));
    EXPECT_TRUE(flag);

    // The two receipt types share one list of each kind.
    for (bool useDefault : { false, true }) {
        bool a = useDefault, b = useDefault;
        EXPECT_EQ(conf->GetReportColSelection(ReportType::ProduceReceipts, a),
            conf->GetReportColSelection(ReportType::ReprintReceipts, b));
    }

    // No lists for 15 or an unknown number: a new empty list every time.
    flag = false;
    auto none1 = conf->GetReportColSelection(ReportType::None, flag);
    auto none2 = conf->GetReportColSelection(ReportType::None, flag);
    EXPECT_TRUE(none1->isEmpty());
    EXPECT_NE(none1, none2);
}

// A type's default columns come from the INI; an INI without a list for a type (one made before the
// type was added) shows the catalog's default columns, and the INI delivered with the program holds
// the catalog's lists.
TEST_F(AppConfTest, DefaultColumnsTheIniDoesNotListComeFromTheCatalog)
{
    const auto expectCatalogDefaults = [](clsAppConf& conf, ReportType except) {
        for (ReportType type : kAllReportTypes) {
            const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
            if (!*row.columnsKey || type == except)
                continue;
            SCOPED_TRACE(reportTypeCode(type));
            bool defaults = true;
            EXPECT_EQ(conf.GetReportColSelection(type, defaults)->toText(), QLatin1String(row.defaultColumns));
            // Until the user chooses, the chosen columns are the defaults.
            defaults = false;
            EXPECT_EQ(conf.GetReportColSelection(type, defaults)->toText(), QLatin1String(row.defaultColumns));
        }
    };
    {
        SCOPED_TRACE("no default lists");
        auto conf = started();
        expectCatalogDefaults(*conf, ReportType::None);
    }
    {
        SCOPED_TRACE("the delivered INI");
        QFile delivered(QStringLiteral(TAMREL_SOURCE_DIR "/app/conf/Tamrel.ini"));
        ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
        writeIni(delivered.readAll());
        auto conf = started();
        expectCatalogDefaults(*conf, ReportType::None);
    }
    {
        SCOPED_TRACE("a list of its own");
        writeIni("[RepSelectedColDefaults]\nMembersSel='1,2'\n");
        auto conf = started();
        bool defaults = true;
        EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, defaults)->toText(), QStringLiteral("1,2"));
        expectCatalogDefaults(*conf, ReportType::Members);
    }
}

TEST_F(AppConfTest, SavingReportColumnsWritesEachIndexOnce)
{
    auto conf = started();
    conf->SaveRepColumnsSel("5,2,5", ReportType::Members);
    EXPECT_EQ(iniValue("RepSelectedCol", "MembersSel"), QStringLiteral("5,2"));
    bool flag = false;
    EXPECT_EQ(conf->GetReportColSelection(ReportType::Members, flag)->keys(), QStringList({ "5", "2" }));

    conf->SaveRepColumnsSel("3,1", ReportType::ReprintReceipts);
    EXPECT_EQ(iniValue("RepSelectedCol", "ReceiptsSel"), QStringLiteral("3,1"));
    EXPECT_EQ(conf->GetReportColSelection(ReportType::ProduceReceipts, flag)->keys(), QStringList({ "3", "1" }));

    for (ReportType type : { ReportType::MemberCards, ReportType::MemberSheet, ReportType::YearlyParashiot,
             ReportType::GreetingCards, ReportType::None })
        conf->SaveRepColumnsSel("1", type);
    for (const char* key : { "MemCardsSel", "MemDetSel", "YearlyParashiotSel", "GreetingCSet" })
        EXPECT_EQ(iniValue("RepSelectedCol", key), QString()) << key;

    auto restarted = started();
    EXPECT_EQ(restarted->GetReportColSelection(ReportType::Members, flag)->keys(), QStringList({ "5", "2" }));
    EXPECT_EQ(restarted->GetReportColSelection(ReportType::ProduceReceipts, flag)->keys(), QStringList({ "3", "1" }));
}

TEST_F(AppConfTest, ReportOptionsAndLabelSheetReadBackAfterARestart)
{
    // A value out of its option's range is told, its default used, and kept by a save that did not
    // change it.
    writeIni("[ReportCustomization]\nAliayPret_YorziteOption='7'\n");
    {
        auto outside = started();
        EXPECT_EQ(outside->takeSettingNotices().size(), 1);
        EXPECT_FALSE(outside->m_bAliaPretYorzTillSaturday);
        outside->SaveCandidatesOptions();
        EXPECT_EQ(iniValue("ReportCustomization", "AliayPret_YorziteOption"), QStringLiteral("7"));
    }

    writeIni("[ReportCustomization]\nAliayPret_YorziteOption='1'\nStickRepTopOffset='300'\n");
    auto conf = started();
    EXPECT_TRUE(conf->m_bAliaPretYorzTillSaturday);
    conf->SaveCandidatesOptions();
    EXPECT_EQ(iniValue("ReportCustomization", "AliayPret_YorziteOption"), QStringLiteral("1"))
        << "an option that means what the file holds is not written again";
    conf->m_bAliaPretYorzTillSaturday = false;
    conf->SaveCandidatesOptions();
    EXPECT_EQ(iniValue("ReportCustomization", "AliayPret_YorziteOption"), QStringLiteral("0"));

    conf->m_ePersAccTitleOption = 1;
    conf->m_bPersAccHideSubtotals = true;
    conf->m_eYearlyParBirthdayOption = 1;
    conf->m_sYearlyParRelativesList = QStringLiteral(" 2,4 ");
    conf->m_eAliaPretBirthdayOption = 1; // the candidates' options are not saved again: stay as stored
    conf->SavePersonalAccountancyOptions();
    conf->SaveYearlyPortionsOptions();
    EXPECT_EQ(iniValue("ReportCustomization", "PersAccountancy_HideSubtotals"), QStringLiteral("True"));

    EXPECT_EQ(conf->labelSheetText(labelsheet::kTopOffset), QStringLiteral("300"));
    conf->setLabelSheetText(labelsheet::kTopOffset, "310");
    conf->setLabelSheetText(labelsheet::kLeftOffset, "120");
    conf->setLabelSheetText(labelsheet::kVerticalPitch, "1450");
    conf->setLabelSheetText(labelsheet::kInternalTopOffset, "90");
    conf->SaveStickersReportSettings();
    conf->setLabelSheetText(labelsheet::kLeftOffset, "999"); // memory only
    conf->setPretendersWithoutHiuv(0, 3);
    conf->SavePretendersWithoutHiuv();
    EXPECT_EQ(conf->ReportPaperSize(), -1) << "none stored";
    conf->SaveReportPageSettings(QStringLiteral(" footer "), 1);

    auto restarted = started();
    EXPECT_EQ(restarted->PretendersWithoutHiuv(0), 3);
    EXPECT_EQ(restarted->PretendersWithoutHiuv(2), 5);
    EXPECT_EQ(restarted->ReportFooter(), QStringLiteral(" footer "));
    EXPECT_EQ(restarted->ReportPaperSize(), 1);
    EXPECT_EQ(restarted->m_ePersAccTitleOption, 1);
    EXPECT_TRUE(restarted->m_bPersAccHideSubtotals);
    EXPECT_EQ(restarted->m_eYearlyParBirthdayOption, 1);
    EXPECT_EQ(restarted->m_sYearlyParRelativesList, QStringLiteral(" 2,4 "));
    EXPECT_EQ(restarted->m_eAliaPretBirthdayOption, 0);
    EXPECT_EQ(restarted->labelSheetText(labelsheet::kTopOffset), QStringLiteral("310"));
    EXPECT_EQ(restarted->labelSheetText(labelsheet::kLeftOffset), QStringLiteral("120"));
    EXPECT_EQ(restarted->labelSheetText(labelsheet::kVerticalPitch), QStringLiteral("1450"));
    EXPECT_EQ(restarted->labelSheetText(labelsheet::kInternalTopOffset), QStringLiteral("90"));
    EXPECT_EQ(iniValue("ReportCustomization", "StickRepHeight"), QStringLiteral("1450"));
}

TEST_F(AppConfTest, CandidateCountsOutsideTheFourGroupsAreRefused)
{
    auto conf = started();
    conf->setPretendersWithoutHiuv(2, 8);
    EXPECT_THROW(conf->setPretendersWithoutHiuv(4, 9), VbError);
    EXPECT_THROW(conf->PretendersWithoutHiuv(-1), VbError);
    EXPECT_EQ(conf->PretendersWithoutHiuv(2), 8);
    EXPECT_EQ(conf->PretendersWithoutHiuv(3), 5);
}

TEST_F(AppConfTest, FundsAreTheFirstFiveRowsInBankIdOrder)
{
    for (int i = 1; i <= 7; ++i)
        exec("Insert into Banks (BankID, BankName, BankAccount) values (?, ?, ?)",
            { 8 - i, i == 7 ? QVariant() : QVariant(QStringLiteral("Fund %1").arg(8 - i)),
                i == 7 ? QVariant() : QVariant(QStringLiteral("%1-000").arg(8 - i)) });
    auto conf = started();
    ASSERT_EQ(conf->m_oBanksCustomNames.keys(), (QList<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(conf->m_oBanksCustomNames.value(0), (FundName { "", "" })); // BankID 1, name and account Null
    EXPECT_EQ(conf->m_oBanksCustomNames.value(1), (FundName { "Fund 2", "2-000" }));
    EXPECT_EQ(conf->m_oBanksCustomNames.value(4), (FundName { "Fund 5", "5-000" }));

    exec("Delete from Banks where BankID > 3");
    db::Recordset rs = m_database->OpenRecordset("Select * from Banks order by BankID");
    conf->InitializeBanksSettings(&rs);
    EXPECT_EQ(conf->m_oBanksCustomNames.count(), 3);
    EXPECT_TRUE(rs.isOpen()); // a record set it was given stays open
}

TEST_F(AppConfTest, OrganisationDetails)
{
    g_sSynagogueName = QStringLiteral("Beit Knesset");
    auto conf = started();
    EXPECT_EQ(conf->m_oSynagogueSettings.keys(),
        QStringList({ "Name", "ProductionString", "OrgTitle", "ShortProductionString", "Url", "Address" }));
    EXPECT_EQ(conf->m_oSynagogueSettings.value("Name"), QStringLiteral("Beit Knesset"));
    EXPECT_FALSE(conf->m_oSynagogueSettings.contains("LogoPath"));

    exec("Insert into SynagogueInfo (Logo, AmotaName, Telephone) values ('pic/Logo.png', 'Amuta', Null)");
    conf->InitializeSynSettings();
    EXPECT_EQ(conf->m_oSynagogueSettings.count(), 12);
    EXPECT_EQ(conf->m_oSynagogueSettings.value("LogoPath"), QStringLiteral("pic/Logo.png"));
    EXPECT_EQ(conf->m_oSynagogueSettings.value("AmotaName"), QStringLiteral("Amuta"));
    EXPECT_EQ(conf->m_oSynagogueSettings.value("Telephone"), QString());
    EXPECT_TRUE(conf->m_oSynagogueSettings.contains("Telephone"));
}

TEST_F(AppConfTest, CustomHonoursAreStoredWithTheSeparator)
{
    const QString sep = g_sValueSeparator;
    const QVariantList names { "10001" + sep + "Petiha" + sep + "extra", "10002" + sep + "Hagbaha",
        "10001" + sep + "Second", "10003 no separator", QVariant() };
    for (const QVariant& name : names)
        exec("Insert into Shevet (Name) values (?)", { name });
    auto conf = started();
    EXPECT_EQ(conf->m_oKibuddimCust.keys(), QStringList({ "10001", "10002" }));
    EXPECT_EQ(conf->m_oKibuddimCust.value("10001"), QStringLiteral("Petiha"));

    // The save deletes the row shown under 10001 and adds 10004; the rows not shown (the second
    // 10001, the one without the separator, the Null) stay, and a restart shows the second 10001.
    conf->m_oKibuddimCust.remove("10001");
    conf->m_oKibuddimCust.add("10004", "Gelila");
    conf->UpdateKibuddim();
    EXPECT_EQ(rowCount("Shevet"), 5);
    EXPECT_EQ(
        m_database->lookup("Select Name from Shevet order by ShevetID desc")->toString(), "10004" + sep + "Gelila");
    auto restarted = started();
    EXPECT_EQ(restarted->m_oKibuddimCust.keys(), QStringList({ "10002", "10001", "10004" }));
    EXPECT_EQ(restarted->m_oKibuddimCust.value("10001"), QStringLiteral("Second"));

    // Emptied in the same run, the list deletes the rows it shows only: the second 10001, which it has
    // not shown, stays with the others.
    conf->m_oKibuddimCust.clear();
    conf->UpdateKibuddim();
    EXPECT_EQ(rowCount("Shevet"), 3);
}

TEST_F(AppConfTest, MailingListsAndRolesComeInIdOrder)
{
    exec("Insert into TableR2 (lng1, text1) values (3, 'Board'), (1, 'All'), (2, 'Youth')");
    exec("Insert into TableR3 (lng1, text1) values (2, 'Gabbai'), (2, 'Twice'), (1, 'Treasurer')");
    auto conf = started();
    EXPECT_EQ(conf->m_oElCust.keys(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(conf->m_oElCust.value(3), QStringLiteral("Board"));
    // A repeated id keeps its first row and is logged instead of stopping start-up.
    EXPECT_EQ(conf->m_oRolesCust.keys(), (QList<int> { 1, 2 }));
    EXPECT_EQ(conf->m_oRolesCust.value(2), QStringLiteral("Gabbai"));
    EXPECT_TRUE(log().contains("TableR3"));

    conf->m_oElCust = IdNameDictionary();
    conf->m_oElCust.add(5, "Women");
    conf->m_oElCust.add(4, "Men");
    conf->UpdateEl();
    conf->m_oRolesCust.remove(2);
    conf->UpdateRoles();
    auto restarted = started();
    EXPECT_EQ(restarted->m_oElCust.keys(), (QList<int> { 4, 5 }));
    EXPECT_EQ(restarted->m_oElCust.value(5), QStringLiteral("Women"));
    // The row the list showed under 2 is deleted; the repeat it passed over stays, shown now.
    EXPECT_EQ(restarted->m_oRolesCust.keys(), (QList<int> { 1, 2 }));
    EXPECT_EQ(restarted->m_oRolesCust.value(2), QStringLiteral("Twice"));
}

TEST_F(AppConfTest, AFailedRewriteLeavesTheOldRows)
{
    exec("Insert into TableR2 (lng1, text1) values (1, 'All'), (2, 'Youth')");
    auto conf = started();
    conf->m_oElCust.clear();
    conf->m_oElCust.add(7, "Fine");
    conf->m_oElCust.add(8, QString(60, QLatin1Char('x'))); // longer than the column: refused
    EXPECT_ANY_THROW(conf->UpdateEl());
    EXPECT_EQ(rowCount("TableR2"), 2);
    EXPECT_EQ(m_database->lookup("Select text1 from TableR2 where lng1 = 2")->toString(), QStringLiteral("Youth"));
    EXPECT_EQ(m_database->transactionDepth(), 0);

    EntityTypesDictionary types;
    conf->InitializeEntityTypes(types);
    types.find(1)->add(1, QString(60, QLatin1Char('y')));
    exec("Insert into TableR4 (lng1, lng2, text1) values (9, 1, 'Kept')");
    EXPECT_ANY_THROW(conf->SaveEntityTypes(types));
    EXPECT_EQ(rowCount("TableR4"), 1);
}

TEST_F(AppConfTest, EntityTypes)
{
    exec("Insert into TableR4 (lng1, lng2, text1) values (5, 1, 'Rent'), (6, 2, 'Other kind'), (5, 1, 'Again'), "
         "(3, 1, 'Kiddush')");
    auto conf = started();
    ASSERT_EQ(conf->m_oEntitiesTypes.keys(), QList<int> { 1 });
    const IdNameDictionary entities = conf->m_oEntitiesTypes.value(1);
    EXPECT_EQ(entities.keys(), (QList<int> { 5, 3 }));
    EXPECT_EQ(entities.value(5), QStringLiteral("Rent"));

    // A save writes over the rows the list shows only: the row of another type and the repeat of 5
    // stay as stored.
    conf->SaveEntityTypes(conf->m_oEntitiesTypes);
    EXPECT_EQ(rowCount("TableR4"), 4);
    EXPECT_EQ(m_database->lookup("Select Count(*) from TableR4 where lng2 = 2")->toInt(), 1);

    // A dictionary without type 1 deletes the rows shown; the repeat of 5 is read next.
    conf->SaveEntityTypes(EntityTypesDictionary());
    EXPECT_EQ(rowCount("TableR4"), 2);
    conf->InitializeEntityTypes(conf->m_oEntitiesTypes);
    EXPECT_EQ(conf->m_oEntitiesTypes.value(1).keys(), QList<int> { 5 });
    EXPECT_EQ(conf->m_oEntitiesTypes.value(1).value(5), QStringLiteral("Again"));
}

// A new entry of a settings list takes no id a kept row reads as a number: an honour row whose id is
// written with a leading zero, blanks or a fraction is told and kept, and its number is not taken.
TEST_F(AppConfTest, KeptRowsIdsAsNumbersReadThemAreNotTaken)
{
    const QString sep = g_sValueSeparator;
    exec("Insert into Shevet (Name) values (?), (?), (?), (?)",
        { "10001" + sep + "Shown", "010002" + sep + "LeadZero", " 10003" + sep + "Blank", "10004.0" + sep + "Real" });
    exec("Insert into TableR3 (lng1, text1) values (1, 'One'), (1, 'Twice'), (2.5, 'Half')");
    exec("Insert into TableR4 (lng1, lng2, text1) values (1, 1, 'Sub'), (7, 2, 'Other kind'), (8, NULL, 'No kind'), "
         "(4.5, 1, 'Half')");
    auto conf = started();
    EXPECT_EQ(conf->m_oKibuddimCust.keys(), QStringList { "10001" });
    EXPECT_EQ(conf->repeatedKeys("Shevet"), (QStringList { "10002", "10003", "10004" }));
    EXPECT_EQ(conf->repeatedKeys("TableR3"), (QStringList { "1", "2", "3" }));
    // A sub-type's id is its kind's: a row of another kind, or of none, keeps no id of the sub-types.
    EXPECT_EQ(conf->repeatedKeys("TableR4"), (QStringList { "4", "5" }));
}

TEST_F(AppConfTest, ShippedIniFileLoadsCleanly)
{
    QFile shipped(QStringLiteral(TAMREL_SOURCE_DIR "/app/conf/Tamrel.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeIni(shipped.readAll());
    auto conf = started();
    EXPECT_EQ(log(), QString()); // no malformed value, no unknown column

    // Every report type with lists has a default list within its column limit, of columns its
    // catalog offers in the wizard (fixed types use theirs as they are).
    for (ReportType type : kAllReportTypes) {
        if (reportcatalog::reportColumnsKey(type).isEmpty())
            continue;
        bool useDefault = true;
        const auto list = conf->GetReportColSelection(type, useDefault);
        EXPECT_LE(list->count(), reportcatalog::reportTypeRow(type).maxColumns) << "type " << reportTypeCode(type);
        EXPECT_EQ(list->isEmpty(), type == ReportType::GreetingCards) << "type " << reportTypeCode(type);
        for (const QString& key : list->keys()) {
            const ReportColumnDef* def = conf->GetReportFields(type).find(key.toInt());
            ASSERT_NE(def, nullptr) << "type " << reportTypeCode(type) << " column " << key.toStdString();
            EXPECT_TRUE(def->bSelectable) << "type " << reportTypeCode(type) << " column " << key.toStdString();
        }
    }
    EXPECT_EQ(conf->m_oMembersSelCol.count(), 8);
    EXPECT_EQ(conf->m_oAccountacyAvCol.keys(), QStringList { "14" });
}

TEST_F(AppConfTest, StartupStepCreatesTheObjectOnce)
{
    writeIni("[Installation]\nSynagogueName='Ohel Moshe'\nOrgTitle='Amutat Ohel Moshe'\n");
    g_oAppConf.reset();
    mdlMain::LoadInstallationTexts(m_ini); // as start-up reads them before this step
    appconf::InitAppConf(m_ini, m_database);
    ASSERT_TRUE(g_oAppConf);
    clsAppConf* first = g_oAppConf.get();
    EXPECT_EQ(first->m_oSynagogueSettings.value("Name"), QStringLiteral("Ohel Moshe"));
    EXPECT_EQ(first->m_oSynagogueSettings.value("OrgTitle"), QStringLiteral("Amutat Ohel Moshe"));
    appconf::InitAppConf(m_ini, m_database);
    EXPECT_EQ(g_oAppConf.get(), first);
    g_oAppConf.reset();
}

} // namespace

namespace {

TEST(ColumnList, SplitsJoinsAndKeepsTheFirstPlaceOfARepeat)
{
    EXPECT_EQ(ColumnList::fromText("a,b,a").keys(), QStringList({ "a", "b" }));
    EXPECT_TRUE(ColumnList::fromText("").isEmpty());
    EXPECT_EQ(ColumnList::fromText("3,,7, 3").keys(), QStringList({ "3", "", "7", " 3" }));
    EXPECT_EQ(ColumnList::fromText("5,2,5").toText(), QStringLiteral("5,2"));
    EXPECT_EQ(ColumnList().toText(), QString());

    ColumnList titles;
    titles.add("1", "Family");
    titles.add("0", "Card");
    titles.add("1", "Family name"); // keeps its place, takes the new item
    EXPECT_EQ(titles.keys(), QStringList({ "1", "0" }));
    EXPECT_EQ(titles.item("1"), QStringLiteral("Family name"));
    EXPECT_TRUE(titles.remove("1"));
    EXPECT_FALSE(titles.remove("1"));
}

} // namespace
