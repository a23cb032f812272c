#include "config/clsappconf.h"

#include "core/fileerror.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

int g_lCharSet = 1;
QString g_sFontName = QStringLiteral("Arial");
QString g_sRepFontName = QStringLiteral("David");
int g_lFontSizeDelta = 0;
int g_lRepFontSizeDelta = 0;
QString g_sNickFontName;
int g_lNickFontCharset = 0;

std::unique_ptr<clsAppConf> g_oAppConf;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kCurrency = QStringLiteral("CurrencySettings");
const QString kCustomization = QStringLiteral("ReportCustomization");
const QString kRepSelected = QStringLiteral("RepSelectedCol");
const QString kRepSelectedDefaults = QStringLiteral("RepSelectedColDefaults");
const QString kTblSelected = QStringLiteral("TblSelectedCol");
const QString kTblSelectedDefaults = QStringLiteral("TblSelectedColDefaults");
// A stored column choice that is no list of column numbers: shown as the defaults, told.
constexpr int kUnreadColumnChoice = 4761;
constexpr int kUnreadReportColumnChoice = 4802;
// A stored column choice longer than the settings file reads back whole: the default columns are shown.
constexpr int kCutColumnChoice = 4932;
// A stored list of relatives longer than the settings file reads back whole: no relative is chosen.
constexpr int kCutRelativesList = 4934;
// A default column list of the installation with items that are no column numbers: those are left out.
constexpr int kUnreadDefaultColumns = 4930;
constexpr const char* kUnreadDefaultColumnsEnglish
    = "%%%2 %%%1 = %%%3 is no list of column numbers; the default columns are its items that are column "
      "numbers, and the stored setting stays as it is";
// How much of a label sheet value longer than the file reads back whole its notices show.
constexpr int kShownBeginning = 40;
// The keys of the candidate counts of the turn groups 0-3.
constexpr const char* kCandidateCountKeys[] = { "CohanimNum", "LeviimNum", "RMIsraelimNum", "IsraelimNum" };

void logMalformed(const QString& section, const QString& key, const QString& value, const QString& fallback)
{
    mdlPublic::WriteLog(QStringLiteral("clsAppConf: malformed value '") + value + QStringLiteral("' of [") + section
        + QStringLiteral("] ") + key + QStringLiteral(", using ") + fallback);
}

// A whole number of the column lists: decimal digits only.
bool isColumnIndexText(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The items of a list that are not column indexes (of the catalog, when one is given).
QStringList unknownItems(const ColumnList& list, const ReportColumns* catalog)
{
    QStringList unknown;
    for (const QString& key : list.keys())
        if (!isColumnIndexText(key) || (catalog && !catalog->contains(key.toInt())))
            unknown.append(key);
    return unknown;
}

// What a report option of two choices means: 1 the choice its dialog offers, any other value the
// regular one (the reports and the dialogs take only 1 as the choice).
QString choiceMeaning(int option) { return option == 1 ? QStringLiteral("1") : QStringLiteral("0"); }

QString flagMeaning(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

// The relation codes a list of relatives names, as the filters show it: the codes 0-15 they offer,
// each once, in order.
QString relativesMeaning(const QString& list)
{
    QList<int> codes;
    for (const QString& part : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        if (ok && code >= 0 && code <= 15 && !codes.contains(code))
            codes << code;
    }
    std::sort(codes.begin(), codes.end());
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return texts.join(u',');
}

struct GridKeys
{
    const char* shown;
    const char* hidden;
};

} // namespace

clsAppConf::clsAppConf(IniFileWrapper& iniFile, std::shared_ptr<db::Database> mainDatabase)
    : m_iniFile(iniFile)
    , m_mainDatabase(std::move(mainDatabase))
{
}

clsAppConf::~clsAppConf() = default;

void clsAppConf::Initialize()
{
    LoadTblColumnsSel();

    // The report catalog stage.
    LoadRepColumnsSelDefaults();
    LoadRepColumnsSel();
    BuildReportTables();
    LoadCandidateCounts();
    LoadFontSettings();
    InitLockedYearsData(false);
    LoadReportCustomizations();

    // The settings stage.
    InitializeBanksSettings(nullptr);
    InitializeSynSettings();
    InitializeCurrencySettings();
    ReInitializeStickersReportSettings();
    InitializeKibuddim();
    InitializeEl();
    InitializeRoles();
    InitializeEntityTypes(m_oEntitiesTypes);
    InitEntitySettings();
    LoadSkinSettings();
}

// --- INI access ---

QString clsAppConf::iniText(const QString& section, const QString& key) const
{
    QString value;
    m_iniFile.bGetValue(section, key, value);
    return value;
}

std::optional<QString> clsAppConf::judgedText(const QString& section, const QString& key) const
{
    return m_iniFile.judgedValue(section, key);
}

void clsAppConf::storeSettings(
    const QString& section, std::initializer_list<std::pair<QString, QString>> values, const char* what)
{
    m_iniFile.storeValues(section, values, what);
}

int clsAppConf::iniNumber(numericsettings::NumericSettingIndex setting, bool* refused)
{
    const numericsettings::NumericSetting& row = numericsettings::kNumericSettingTable[setting];
    const QString section = QString::fromLatin1(row.section);
    const QString key = QString::fromLatin1(row.key);
    const std::optional<QString> text = judgedText(section, key);
    QString notice;
    const int value = text ? numericsettings::numericSettingValue(setting, *text, &notice)
                           : numericsettings::cutSettingValue(setting, &notice);
    if (refused)
        *refused = !notice.isEmpty();
    if (!notice.isEmpty()) {
        logMalformed(
            section, key, text ? *text : QStringLiteral("(a value longer than it reads back)"), QString::number(value));
        m_settingNotices.append(mdlGUI::UserText::composed(notice));
    }
    return value;
}

std::optional<ColumnList> clsAppConf::iniColumnList(const QString& section, const QString& key)
{
    if (const std::optional<QString> text = judgedText(section, key))
        return ColumnList::fromText(*text);
    logMalformed(
        section, key, QStringLiteral("(a value longer than it reads back)"), QStringLiteral("the default columns"));
    QString told = mdlParashot::GetResString(kCutColumnChoice);
    if (told.isEmpty())
        told = QStringLiteral("%%%2 %%%1 is longer than %%%3 characters, which the settings file reads back whole; "
                              "the default columns are shown and the stored setting stays as it is");
    const QString subjects[] = { key, section, QString::number(IniFileWrapper::kLongestValue) };
    for (int n = 1; n <= 3; ++n)
        told = mdlGUI::FillSubject(told, subjects[n - 1], n);
    m_settingNotices.append(mdlGUI::UserText::composed(told));
    return std::nullopt;
}

QString clsAppConf::iniRelativesList(const QString& key)
{
    if (const std::optional<QString> text = judgedText(kCustomization, key))
        return *text;
    logMalformed(
        kCustomization, key, QStringLiteral("(a value longer than it reads back)"), QStringLiteral("no relative"));
    QString told = mdlParashot::GetResString(kCutRelativesList);
    if (told.isEmpty())
        told = QStringLiteral("%%%2 %%%1 is longer than %%%3 characters, which the settings file reads back whole; "
                              "no relative is chosen and the stored setting stays as it is");
    const QString subjects[] = { key, kCustomization, QString::number(IniFileWrapper::kLongestValue) };
    for (int n = 1; n <= 3; ++n)
        told = mdlGUI::FillSubject(told, subjects[n - 1], n);
    m_settingNotices.append(mdlGUI::UserText::composed(told));
    return QString();
}

// --- Grid column choices ---

void clsAppConf::LoadTblColumnsSel()
{
    struct Grid
    {
        GridKeys keys;
        ColumnList* defaults;
        ColumnList* shown;
        ColumnList* hidden;
    };
    const Grid grids[] = {
        { { "AccountancySel", "AccountancyAv" }, &m_oAccountacyDefSelCol, &m_oAccountacySelCol, &m_oAccountacyAvCol },
        { { "AliotSel", "AliotAv" }, &m_oAliotDefSelCol, &m_oAliotSelCol, &m_oAliotAvCol },
        { { "MembersSel", "MembersAv" }, &m_oMembersDefSelCol, &m_oMembersSelCol, &m_oMembersAvCol },
        { { "SeatsSel", "SeatsAv" }, &m_oSeatsDefSelCol, &m_oSeatsSelCol, &m_oSeatsAvCol },
    };
    for (const Grid& grid : grids) {
        const QString shownKey = QString::fromLatin1(grid.keys.shown);
        const QString hiddenKey = QString::fromLatin1(grid.keys.hidden);
        // The defaults come with the installation. A list with an item that is no column index is told,
        // once, and shown without the item; the stored text stays as it is.
        auto defaultList = [&](const QString& key) {
            ColumnList list = iniColumnList(kTblSelectedDefaults, key).value_or(ColumnList());
            const QStringList unknown = unknownItems(list, nullptr);
            if (!unknown.isEmpty())
                tellUnreadColumnChoice(kTblSelectedDefaults, key, kUnreadDefaultColumns, kUnreadDefaultColumnsEnglish);
            for (const QString& bad : unknown)
                list.remove(bad);
            return list;
        };
        const ColumnList shownDefaults = defaultList(shownKey);
        const ColumnList hiddenDefaults = defaultList(hiddenKey);
        *grid.defaults = shownDefaults;
        const std::optional<ColumnList> shown = iniColumnList(kTblSelected, shownKey);
        const std::optional<ColumnList> hidden = iniColumnList(kTblSelected, hiddenKey);
        *grid.shown = shown.value_or(ColumnList());
        *grid.hidden = hidden.value_or(ColumnList());

        // A choice longer than the file reads back whole was told: the defaults are shown.
        bool useDefaults = grid.shown->isEmpty() || !shown || !hidden;
        for (const auto& [key, list] : { std::pair { shownKey, grid.shown }, std::pair { hiddenKey, grid.hidden } }) {
            if (!useDefaults && !unknownItems(*list, nullptr).isEmpty()) {
                // The stored choice stays in the file until the user chooses the columns.
                tellUnreadColumnChoice(kTblSelected, key, kUnreadColumnChoice,
                    "%%%2 %%%1 = %%%3 is no list of column numbers; the default columns are shown");
                useDefaults = true;
            }
        }
        if (useDefaults) {
            *grid.shown = shownDefaults;
            *grid.hidden = hiddenDefaults;
        }
    }
}

void clsAppConf::tellUnreadColumnChoice(const QString& section, const QString& key, int textId, const char* english)
{
    const QString stored = iniText(section, key);
    logMalformed(section, key, stored, QStringLiteral("the default columns"));
    // Told as every setting the program cannot read is.
    QString told = mdlParashot::GetResString(textId);
    if (told.isEmpty())
        told = QString::fromLatin1(english);
    const QString subjects[] = { key, section, stored };
    for (int n = 1; n <= 3; ++n)
        told = n == 3 ? mdlGUI::FillStoredValue(told, stored, n) : mdlGUI::FillSubject(told, subjects[n - 1], n);
    m_settingNotices.append(mdlGUI::UserText::composed(told));
}

void clsAppConf::SaveTblColumnsSel(int tableType)
{
    struct Grid
    {
        GridKeys keys;
        const ColumnList* shown;
        const ColumnList* hidden;
    };
    const Grid grids[] = {
        { { "MembersSel", "MembersAv" }, &m_oMembersSelCol, &m_oMembersAvCol },
        { { "AccountancySel", "AccountancyAv" }, &m_oAccountacySelCol, &m_oAccountacyAvCol },
        { { "AliotSel", "AliotAv" }, &m_oAliotSelCol, &m_oAliotAvCol },
        { { "SeatsSel", "SeatsAv" }, &m_oSeatsSelCol, &m_oSeatsAvCol },
    };
    if (tableType < 0 || tableType > 3)
        return;
    const Grid& grid = grids[tableType];
    storeSettings(kTblSelected,
        { { QString::fromLatin1(grid.keys.shown), grid.shown->toText() },
            { QString::fromLatin1(grid.keys.hidden), grid.hidden->toText() } },
        "The column choice");
}

// --- Report column lists ---

void clsAppConf::LoadRepColumnsSelDefaults()
{
    // Types whose rows name one key share one list (the two receipt types).
    QHash<QString, std::shared_ptr<ColumnList>> byKey;
    for (ReportType type : kAllReportTypes) {
        m_repDefaultColumns[type].reset();
        const QString key = reportcatalog::reportColumnsKey(type);
        if (key.isEmpty())
            continue;
        if (const auto shared = byKey.value(key)) {
            m_repDefaultColumns[type] = shared;
            continue;
        }
        auto list = std::make_shared<ColumnList>(iniColumnList(kRepSelectedDefaults, key).value_or(ColumnList()));
        // An installation whose INI has no list for the type (one made before the type was added)
        // shows the catalog's default columns.
        if (list->isEmpty())
            *list = ColumnList::fromText(QString::fromLatin1(reportcatalog::reportTypeRow(type).defaultColumns));
        // A list with an item that is no column of the report is told, as the user's list is, and used
        // without the item; the stored text stays as it is.
        const QStringList unknown = unknownItems(*list, &reportcatalog::reportColumns(type));
        if (!unknown.isEmpty())
            tellUnreadColumnChoice(kRepSelectedDefaults, key, kUnreadDefaultColumns, kUnreadDefaultColumnsEnglish);
        for (const QString& bad : unknown)
            list->remove(bad);
        m_repDefaultColumns[type] = list;
        byKey.insert(key, list);
    }
}

void clsAppConf::LoadRepColumnsSel()
{
    QHash<QString, std::shared_ptr<ColumnList>> byKey;
    for (ReportType type : kAllReportTypes) {
        m_repUserColumns[type].reset();
        if (!reportcatalog::hasColumnChoice(type))
            continue;
        const QString key = reportcatalog::reportColumnsKey(type);
        if (const auto shared = byKey.value(key)) {
            m_repUserColumns[type] = shared;
            continue;
        }
        auto list = std::make_shared<ColumnList>(iniColumnList(kRepSelected, key).value_or(ColumnList()));
        if (!list->isEmpty() && !unknownItems(*list, &reportcatalog::reportColumns(type)).isEmpty()) {
            // The wizard shows the default columns; its next run of the type writes the columns chosen.
            tellUnreadColumnChoice(kRepSelected, key, kUnreadReportColumnChoice,
                "%%%2 %%%1 = %%%3 is no list of column numbers; the wizard shows the default columns and "
                "the report's next run stores the columns chosen");
            list->clear();
        }
        if (list->isEmpty())
            *list = m_repDefaultColumns[type] ? *m_repDefaultColumns[type] : ColumnList();
        m_repUserColumns[type] = list;
        byKey.insert(key, list);
    }
}

std::shared_ptr<ColumnList> clsAppConf::GetReportColSelection(ReportType repType, bool& bDefault)
{
    if (reportcatalog::reportColumnsKey(repType).isEmpty())
        return std::make_shared<ColumnList>();
    if (!reportcatalog::hasColumnChoice(repType))
        bDefault = true;
    auto& lists = bDefault ? m_repDefaultColumns : m_repUserColumns;
    if (!lists[repType]) {
        // Created empty on first request and kept, for every type whose row names the same key.
        const QString key = reportcatalog::reportColumnsKey(repType);
        const auto list = std::make_shared<ColumnList>();
        for (ReportType type : kAllReportTypes)
            if (reportcatalog::reportColumnsKey(type) == key)
                lists[type] = list;
    }
    return lists[repType];
}

void clsAppConf::SaveRepColumnsSel(const QString& columns, ReportType repType)
{
    if (!reportcatalog::hasColumnChoice(repType))
        return;
    const ColumnList chosen = ColumnList::fromText(columns);
    bool userList = false;
    auto list = GetReportColSelection(repType, userList);
    *list = chosen;
    storeSettings(
        kRepSelected, { { reportcatalog::reportColumnsKey(repType), chosen.toText() } }, "The report's column choice");
}

QString clsAppConf::ReportFooter() const
{
    return m_reportFooter ? *m_reportFooter : iniText(kCustomization, QStringLiteral("BottomTitle"));
}

int clsAppConf::ReportPaperSize() const
{
    return m_reportPaperSize ? *m_reportPaperSize : settingNumber(numericsettings::kPageSize);
}

void clsAppConf::SaveReportPageSettings(const QString& footer, int paperSize)
{
    m_reportFooter = footer;
    m_reportPaperSize = paperSize;
    storeSettings(kCustomization,
        { { QStringLiteral("BottomTitle"), footer }, { QStringLiteral("PageSize"), QString::number(paperSize) } },
        "The report's footer and paper size");
}

QString clsAppConf::ReceiptsChoice(const QString& key) const { return iniText(kCustomization, key); }

int clsAppConf::settingNumber(numericsettings::NumericSettingIndex setting) const
{
    const numericsettings::NumericSetting& row = numericsettings::kNumericSettingTable[setting];
    const std::optional<QString> text = judgedText(QString::fromLatin1(row.section), QString::fromLatin1(row.key));
    return text ? numericsettings::numericSettingValue(setting, *text) : numericsettings::cutSettingValue(setting);
}

void clsAppConf::SaveReceiptsChoices(const QList<std::pair<QString, QString>>& choices)
{
    m_iniFile.storeValues(kCustomization, choices, "The receipts choices");
}

// --- Report catalog ---

void clsAppConf::BuildReportTables()
{
    m_oReportTables.clear();
    m_bWomenInReportSources = g_bWomenInHonours;
    for (ReportType type : kAllReportTypes) {
        const reportTableConf& entry = reportcatalog::reportTypeRow(type).source;
        if (!entry.sReportTable.isEmpty())
            m_oReportTables.add(type, entry);
    }
}

const ReportColumns& clsAppConf::GetReportFields(ReportType repType) const
{
    return reportcatalog::reportColumns(repType);
}

reportTableConf clsAppConf::reportSource(ReportType repType) const { return m_oReportTables.value(repType); }

QString clsAppConf::reportBaseWhere(ReportType repType) const
{
    return reportSource(repType).baseWhere(m_bWomenInReportSources);
}

// --- Candidate counts ---

void clsAppConf::LoadCandidateCounts()
{
    for (int group = 0; group < 4; ++group)
        m_aPretendersWithoutHiuv[group]
            = iniNumber(numericsettings::NumericSettingIndex(numericsettings::kCohanimNum + group));
}

void clsAppConf::SavePretendersWithoutHiuv()
{
    const auto key = [](int group) { return QString::fromLatin1(kCandidateCountKeys[group]); };
    const auto& counts = m_aPretendersWithoutHiuv;
    storeSettings(kCustomization,
        { { key(0), QString::number(counts[0]) }, { key(1), QString::number(counts[1]) },
            { key(2), QString::number(counts[2]) }, { key(3), QString::number(counts[3]) } },
        "The candidate counts");
}

int clsAppConf::PretendersWithoutHiuv(int shevetType) const
{
    if (shevetType < 0 || shevetType > 3)
        throw VbError(9, QStringLiteral("Subscript out of range"));
    return m_aPretendersWithoutHiuv[shevetType];
}

void clsAppConf::setPretendersWithoutHiuv(int shevetType, int vNewValue)
{
    if (shevetType < 0 || shevetType > 3)
        throw VbError(9, QStringLiteral("Subscript out of range"));
    m_aPretendersWithoutHiuv[shevetType] = vNewValue;
}

// --- Fonts, skin and report options ---

void clsAppConf::LoadFontSettings()
{
    g_lCharSet = iniNumber(numericsettings::kCharSet);
    const QString fontName = iniText(kGeneral, QStringLiteral("fontname"));
    g_sFontName = fontName.trimmed().isEmpty() ? QStringLiteral("Arial") : fontName;
    const QString repFontName = iniText(kGeneral, QStringLiteral("repfontname"));
    g_sRepFontName = repFontName.trimmed().isEmpty() ? QStringLiteral("David") : repFontName;
    g_lFontSizeDelta = iniNumber(numericsettings::kFontSizeDelta);
    g_lRepFontSizeDelta = iniNumber(numericsettings::kRepFontSizeDelta);
    g_sNickFontName = iniText(kGeneral, QStringLiteral("nickfontname"));
    g_lNickFontCharset = iniNumber(numericsettings::kNickFontCharset);
}

void clsAppConf::LoadSkinSettings()
{
    g_sUsedCJStyle = iniText(kGeneral, QStringLiteral("usestyle"));
    if (g_sUsedCJStyle.isEmpty())
        g_sUsedCJStyle = QStringLiteral("Office2007.cjstyles");
    g_sUsedCJStyleIni = iniText(kGeneral, QStringLiteral("usestyleini"));
    if (g_sUsedCJStyleIni.isEmpty())
        g_sUsedCJStyleIni = QStringLiteral("NormalBlue.ini");
}

void clsAppConf::LoadReportCustomizations()
{
    m_ePersAccTitleOption = iniNumber(numericsettings::kPersAccTitleOption);

    // The flags, each read as its range judges it (config/numericsettings.h): the value the check
    // accepts is the value used, and a value outside the range is told and its default used.
    m_bPersAccHideSubtotals = iniNumber(numericsettings::kPersAccHideSubtotals) != 0;
    m_bPersAccHideWebLink = iniNumber(numericsettings::kPersAccHideWebLink) != 0;
    m_bShowIsraelStateHolidays = iniNumber(numericsettings::kIsraelHolidays) != 0;
    m_bAliaPretYorzTillSaturday = iniNumber(numericsettings::kAliaPretYorziteOption) != 0;

    m_eAliaPretBirthdayOption = iniNumber(numericsettings::kAliaPretBirthdayOption);
    m_sAliaPretRelativesList = iniRelativesList(QStringLiteral("AliayPret_FilteredRelativesList"));
    m_eYearlyParBirthdayOption = iniNumber(numericsettings::kYearlyParBirthdayOption);
    m_sYearlyParRelativesList = iniRelativesList(QStringLiteral("YearlyPar_FilteredRelativesList"));
    // The paper and the receipts' settings are read where they are used (the wizard, the receipts
    // dialog), the installation's flags at start before the texts that tell them are loaded (by the
    // same rule, yesNoSetting): judged here once, to be told.
    for (const auto setting : { numericsettings::kPageSize, numericsettings::kSelReceiptsType,
             numericsettings::kSelHalfPage, numericsettings::kInIsrael, numericsettings::kWomenIncluded })
        iniNumber(setting);

    // What the options mean as read: a dialog's OK writes only an option the user changed from it.
    m_optionMeaningsInFile.clear();
    for (const auto& options : { personalAccountancyOptions(), candidatesOptions(), yearlyPortionsOptions() })
        for (const StoredOption& option : options)
            m_optionMeaningsInFile.insert(option.key, option.meaning);
}

QList<clsAppConf::StoredOption> clsAppConf::personalAccountancyOptions() const
{
    return { { QStringLiteral("PersAccountancy_TitleOption"), QString::number(m_ePersAccTitleOption),
                 choiceMeaning(m_ePersAccTitleOption) },
        { QStringLiteral("PersAccountancy_HideSubtotals"),
            m_bPersAccHideSubtotals ? QStringLiteral("True") : QStringLiteral("False"),
            flagMeaning(m_bPersAccHideSubtotals) } };
}

QList<clsAppConf::StoredOption> clsAppConf::candidatesOptions() const
{
    return { { QStringLiteral("AliayPret_BirthdayOption"), QString::number(m_eAliaPretBirthdayOption),
                 choiceMeaning(m_eAliaPretBirthdayOption) },
        { QStringLiteral("AliayPret_FilteredRelativesList"), m_sAliaPretRelativesList,
            relativesMeaning(m_sAliaPretRelativesList) },
        { QStringLiteral("AliayPret_YorziteOption"),
            m_bAliaPretYorzTillSaturday ? QStringLiteral("-1") : QStringLiteral("0"),
            flagMeaning(m_bAliaPretYorzTillSaturday) } };
}

QList<clsAppConf::StoredOption> clsAppConf::yearlyPortionsOptions() const
{
    return { { QStringLiteral("YearlyPar_BirthdayOption"), QString::number(m_eYearlyParBirthdayOption),
                 choiceMeaning(m_eYearlyParBirthdayOption) },
        { QStringLiteral("YearlyPar_FilteredRelativesList"), m_sYearlyParRelativesList,
            relativesMeaning(m_sYearlyParRelativesList) } };
}

void clsAppConf::storeChangedOptions(const QList<StoredOption>& options, const char* what)
{
    QList<std::pair<QString, QString>> values;
    for (const StoredOption& option : options)
        if (m_optionMeaningsInFile.value(option.key) != option.meaning)
            values.append({ option.key, option.text });
    if (values.isEmpty())
        return;
    m_iniFile.storeValues(kCustomization, values, what);
    for (const StoredOption& option : options)
        m_optionMeaningsInFile.insert(option.key, option.meaning);
}

void clsAppConf::SavePersonalAccountancyOptions()
{
    storeChangedOptions(personalAccountancyOptions(), "The personal accountancy options");
}

void clsAppConf::SaveCandidatesOptions() { storeChangedOptions(candidatesOptions(), "The aliya candidates options"); }

void clsAppConf::SaveYearlyPortionsOptions()
{
    storeChangedOptions(yearlyPortionsOptions(), "The yearly portions options");
}

// --- Currency and label sheet ---

void clsAppConf::InitializeCurrencySettings()
{
    m_sCurrencySign = iniText(kCurrency, QStringLiteral("Sign"));
    // The texts are kept as read and converted at each use; one outside its range, or longer than the file
    // reads back whole (kept as none, its default), is told once here.
    m_sMaxAmount = judgedText(kCurrency, QStringLiteral("MaxAmount")).value_or(QString());
    m_sSignPosition = judgedText(kCurrency, QStringLiteral("SignPosition")).value_or(QString());
    iniNumber(numericsettings::kMaxAmount);
    iniNumber(numericsettings::kSignPosition);
}

int clsAppConf::MaxAmount() const
{
    return numericsettings::numericSettingValue(numericsettings::kMaxAmount, m_sMaxAmount);
}

int clsAppConf::CurrencySignPos() const
{
    return numericsettings::numericSettingValue(numericsettings::kSignPosition, m_sSignPosition);
}

void clsAppConf::ReInitializeStickersReportSettings()
{
    for (int setting = 0; setting < labelsheet::kLabelSheetSettings; ++setting) {
        const QString key = labelsheet::labelSheetKey(setting);
        // A value longer than the file reads back whole is held as its beginning and an ellipsis, which no
        // number holds: the sheet's readers tell it and use the default, and the file keeps it until the
        // user changes the setting.
        const std::optional<QString> text = judgedText(kCustomization, key);
        m_labelSheet[setting] = text ? *text : iniText(kCustomization, key).left(kShownBeginning) + QChar(0x2026);
    }
    m_sStickRepHorDist = iniText(kCustomization, QStringLiteral("StickRepWidth"));
}

void clsAppConf::SaveStickersReportSettings()
{
    QList<std::pair<QString, QString>> values;
    for (int setting = 0; setting < labelsheet::kLabelSheetSettings; ++setting)
        values.append({ labelsheet::labelSheetKey(setting), m_labelSheet[setting] });
    values.append({ QStringLiteral("StickRepWidth"), m_sStickRepHorDist });
    m_iniFile.storeValues(kCustomization, values, "The label sheet settings");
}

void clsAppConf::SaveLabelSheetSettings(const QList<int>& settings)
{
    QList<std::pair<QString, QString>> values;
    for (int setting : settings)
        values.append({ labelsheet::labelSheetKey(setting), m_labelSheet[setting] });
    if (!values.isEmpty())
        m_iniFile.storeValues(kCustomization, values, "The label sheet settings");
}
