#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "config/columnlist.h"
#include "config/labelsheetsettings.h"
#include "config/numericsettings.h"
#include "config/orderedmap.h"
#include "config/reportcatalog.h"
#include "core/db/filter.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/msgbox.h"

class IniFileWrapper;
namespace db {
class Database;
class Recordset;
} // namespace db

// Name and account number of one fund.
struct FundName
{
    QString sName;
    QString sAccount;
    bool operator==(const FundName&) const = default;
};

// The table and field whose values refer to the entities of an entity type.
struct EntityReference
{
    QString sTable;
    QString sField;
    bool operator==(const EntityReference&) const = default;
};

// Last sort column of a grid, kept for the run: the item index of the column as decimal text and
// its ascending flag as "True" or "False".
struct GridSortMemory
{
    QString sColumnIndex;
    QString sAscending;
    bool operator==(const GridSortMemory&) const = default;
};

using TextDictionary = OrderedMap<QString, QString>;
using IdNameDictionary = OrderedMap<int, QString>; // id -> name
using EntityTypesDictionary = OrderedMap<int, IdNameDictionary>; // entity type -> its entities

// Process-wide font settings, loaded from section "General" of the INI file at start-up and
// applied to every window and report.
extern int g_lCharSet;
extern QString g_sFontName;
extern QString g_sRepFontName;
extern int g_lFontSizeDelta;
extern int g_lRepFontSizeDelta;
extern QString g_sNickFontName; // "Default" keeps the place's own font name
extern int g_lNickFontCharset;

namespace appconf {
// The display text of a coded report value (field name, value, default text, display mode), as the
// report engine words it.
using RepFieldTranslator = std::function<QString(
    const QString& fieldName, const QVariant& value, const QString& defaultText, ReportDisplayMode mode)>;
} // namespace appconf

// The one configuration object of the program: grid column choices, the report catalog and report
// options, currency, label sheet, fonts and skin from the INI file, and the settings kept in tables
// of the main database. Built once at start-up; windows read it and the settings dialogs change it
// through its methods, which write back at once.
class clsAppConf
{
public:
    // The INI file and the main database the object reads and writes; both outlive it.
    clsAppConf(IniFileWrapper& iniFile, std::shared_ptr<db::Database> mainDatabase);
    ~clsAppConf();
    clsAppConf(const clsAppConf&) = delete;
    clsAppConf& operator=(const clsAppConf&) = delete;

    // Loads everything once, in three stages: grid columns, the report catalog with the report
    // options, the settings of the main database. A database error passes to the caller.
    void Initialize();

    // --- Grid column choices (INI TblSelectedCol / TblSelectedColDefaults) ---
    ColumnList m_oAccountacySelCol;
    ColumnList m_oMembersSelCol;
    ColumnList m_oAliotSelCol;
    ColumnList m_oAccountacyAvCol;
    ColumnList m_oMembersAvCol;
    ColumnList m_oAliotAvCol;
    ColumnList m_oAccountacyDefSelCol;
    ColumnList m_oMembersDefSelCol;
    ColumnList m_oAliotDefSelCol;
    ColumnList m_oSeatsSelCol;
    ColumnList m_oSeatsAvCol;
    ColumnList m_oSeatsDefSelCol;

    // Civil year as decimal text -> "0" open, "1" locked (table PaymentTypes); texts as keys and items.
    Dictionary m_oLockedYearsCache;
    // The current filter of each list window for the run; never stored.
    mdlDB::Filter m_oMembersFilter;
    mdlDB::Filter m_oAccountancyFilter;
    mdlDB::Filter m_oAliotFilter;
    mdlDB::Filter m_oSeatFilter;
    // Fund 0-4 -> name and account (table Banks).
    OrderedMap<int, FundName> m_oBanksCustomNames;

    // --- Report options (INI ReportCustomization) ---
    int m_ePersAccTitleOption = 0; // 1: name-and-address group title; other values: regular title
    bool m_bPersAccHideSubtotals = false;
    bool m_bPersAccHideWebLink = false; // "1": the personal accountancy report leaves out the web address
    int m_eAliaPretBirthdayOption = 0;
    QString m_sAliaPretRelativesList;
    bool m_bAliaPretYorzTillSaturday = false;
    int m_eYearlyParBirthdayOption = 0;
    QString m_sYearlyParRelativesList;

    // --- Settings of the main database ---
    TextDictionary m_oKibuddimCust; // custom honour id (decimal text, above 10000) -> name (table Shevet)
    IdNameDictionary m_oElCust; // mailing list id -> name (table TableR2)
    IdNameDictionary m_oRolesCust; // role id -> name (table TableR3)
    EntityTypesDictionary m_oEntitiesTypes; // table TableR4
    OrderedMap<int, EntityReference> m_oEntitySettings; // fixed
    OrderedMap<ReportType, reportTableConf> m_oReportTables; // report type -> source entry
    bool m_bWomenInReportSources = false; // the women's part in honours when the entries were built
    OrderedMap<QString, GridSortMemory> m_oGridsLastColumnOrder; // grid layout key -> last sort column
    TextDictionary m_oSynagogueSettings; // organisation details and identity texts

    // INI General IsraelHolidays: the reports show Israel's state holidays unless it is a number of its
    // range (-1 to 1) whose whole part is 0.
    bool m_bShowIsraelStateHolidays = true;

    // --- Skin (INI General usestyle / usestyleini) ---
    QString g_sUsedCJStyle;
    QString g_sUsedCJStyleIni;

    // A new filter with the default criteria of a report type, built from today's date
    // (the clock's when none is given). For the candidates report with bReset, the candidate counts
    // go back to 1, 1, 5 and 5 in memory. A coded value shown in the filter's text is worded by
    // translate; without it a portion or festival-reading identifier is named by the portion tables
    // and every other value gets the default text. Calendar errors pass to the caller.
    mdlDB::Filter GetReportDefaultFilters(ReportType a_eRepType, bool bReset, QDate today = QDate(),
        const appconf::RepFieldTranslator& translate = appconf::RepFieldTranslator());

    // Write the options of the personal accountancy report, of the aliya candidates report and of
    // the yearly portions report that mean otherwise than the file held when it was read or last
    // written (an option its dialog showed and the user left is not written, the stored text staying as
    // it is, one the program could not read too); each throws FileError when they cannot be written,
    // and the options stay in memory for this run all the same.
    void SavePersonalAccountancyOptions();
    void SaveCandidatesOptions();
    void SaveYearlyPortionsOptions();

    // Rebuilds the fund names from a record set over Banks that the caller positioned, or, with
    // none, from the main database's Banks rows in BankID order. At most five funds are read.
    void InitializeBanksSettings(db::Recordset* RecSet = nullptr);
    void InitializeSynSettings();
    // Fills the given dictionary with the entity types and their entities from TableR4; rows of
    // another type, or that the list cannot show as the roles, are told as theirs are and kept.
    void InitializeEntityTypes(EntityTypesDictionary& inpEntitiesTypes);
    // Writes the money sub-types of the dictionary over the rows of TableR4 that the list shows, in one
    // transaction, as UpdateRoles does.
    void SaveEntityTypes(const EntityTypesDictionary& inpEntitiesTypes);
    void InitializeRoles();
    void InitializeEl();
    // Reads the custom honours, the mailing lists and the roles again from their tables, as they are
    // stored now (another copy of the program may have changed them since this one read them): the
    // rows read are the ones their saves compare with.
    void ReadSettingsListsAgain();
    // The ids of the rows of a list (table TableR2, TableR3, TableR4 or Shevet) not shown because a row read
    // before each has its id, as decimal text: a new entry takes none of them.
    QStringList repeatedKeys(const QString& table) const;
    // A row a settings list shows: its row number, its key and its name as read or last written.
    struct ShownListRow
    {
        qint64 rowid = 0;
        QString key;
        QString name;
    };
    using SettingsListRows = QHash<QString, QList<ShownListRow>>; // table -> the rows its list shows
    // The rows the lists show, which their saves write over; a caller whose transaction around the
    // saves rolled back puts back what it took before them, as it does the lists themselves.
    SettingsListRows settingsListRows() const { return m_shownRows; }
    void restoreSettingsListRows(SettingsListRows rows) { m_shownRows = std::move(rows); }
    // Write TableR3, TableR2 and Shevet from the members, each in one transaction (a failure leaves
    // the old rows): a row the list showed is deleted when its entry is gone and its name written when
    // it changed; a new entry is added. A row the list did not show (a Null id or one that is not a
    // whole number, an id a row before it has, an honour row without the separator), told when it was
    // read, stays as stored.
    void UpdateRoles();
    void UpdateEl();
    void UpdateKibuddim();
    // False: loads the locked years; an empty table (a new installation) gives the years 1990-2089,
    // all open, in memory only: start-up reads before it may write (StoreNewInstallationYears).
    // True: stores the flag of every year row that the cache holds (the new installation's years
    // are added as rows first).
    void InitLockedYearsData(bool Save);
    // Adds the rows of the new installation's years that InitLockedYearsData(false) gave in memory;
    // nothing when the table had rows. One transaction.
    void StoreNewInstallationYears();

    // --- Label sheet (INI ReportCustomization); assigning changes memory only ---
    void ReInitializeStickersReportSettings();
    // Writes the label sheet settings to the INI file; throws FileError when they cannot be written.
    void SaveStickersReportSettings();
    // Writes only the given label sheet settings (by labelsheet index) to the INI file, the others left
    // as the file holds them; throws FileError when they cannot be written.
    void SaveLabelSheetSettings(const QList<int>& settings);
    // The label sheet's settings as stored texts (labelsheet::LabelSheetSettingIndex), kept for the run; a
    // value longer than the file reads back whole as its beginning and an ellipsis, which is no number.
    const labelsheet::LabelSheetTexts& labelSheet() const { return m_labelSheet; }
    QString labelSheetText(labelsheet::LabelSheetSettingIndex setting) const { return m_labelSheet[setting]; }

    // The notices of the settings read so far that held a value outside their range (each naming the
    // setting, its range and the default used instead), handed over once for the user to be told.
    QList<mdlGUI::UserText> takeSettingNotices() { return std::exchange(m_settingNotices, {}); }
    // The path of the INI file the object reads and writes.
    QString iniFilePath() const;
    void setLabelSheetText(labelsheet::LabelSheetSettingIndex setting, const QString& value)
    {
        m_labelSheet[setting] = value;
    }
    // StickRepWidth, which the layout has no use for: kept as read and written back with the others.
    QString StickRepHorDist() const { return m_sStickRepHorDist; }
    void setStickRepHorDist(const QString& value) { m_sStickRepHorDist = value; }

    // --- The printer last chosen in the report viewer's printer set-up; kept for the run only ---
    QString PrinterName() const { return m_sPrinterName; }
    void setPrinterName(const QString& value) { m_sPrinterName = value; }
    QString PrinterDriver() const { return m_sPrinterDriver; }
    void setPrinterDriver(const QString& value) { m_sPrinterDriver = value; }
    QString PrinterPort() const { return m_sPrinterPort; }
    void setPrinterPort(const QString& value) { m_sPrinterPort = value; }

    // --- Currency (INI CurrencySettings) ---
    void InitializeCurrencySettings();
    QString CurrencySign() const { return m_sCurrencySign; }
    int MaxAmount() const; // 10000 unless the stored text is a number
    int CurrencySignPos() const; // 0: the sign follows the amount; 1: it precedes it
    QString GetCurrencyFmt() const { return GetCurrencyBaseFmt(); }
    static QString GetCurrencyBaseFmt() { return QStringLiteral("###,##0.0#"); }

    // --- Report catalog ---
    // The column catalog of a report type (reportcatalog::reportColumns).
    const ReportColumns& GetReportFields(ReportType repType) const;
    // The source entry of a report type as the report engine reads it; an empty entry for a type
    // without one (15).
    reportTableConf reportSource(ReportType repType) const;
    // The base condition of a report type's source, without WHERE, as the women's part in honours
    // stood when the entries were built; empty for none.
    QString reportBaseWhere(ReportType repType) const;
    // The column list to use for a report type: the default list when bDefault is True or the type's
    // columns are fixed (bDefault is then set True), else the user's list. The stored list itself is
    // returned (types 16 and 17 share one); a type without lists gets a new empty one.
    std::shared_ptr<ColumnList> GetReportColSelection(ReportType repType, bool& bDefault);
    // Candidate count of a turn group 0-3 (Cohen, Levi, Israel family head, other Israel);
    // throws VbError 9 outside 0-3 and changes nothing.
    int PretendersWithoutHiuv(int shevetType) const;
    void setPretendersWithoutHiuv(int shevetType, int vNewValue);
    // Writes the four candidate counts; throws FileError when they cannot be written.
    void SavePretendersWithoutHiuv();

    // Replaces the user's column list of a report type with a column choice and writes it; throws
    // FileError when it cannot be written, the choice staying in memory for this run.
    void SaveRepColumnsSel(const QString& columns, ReportType repType);

    // The footer line and the paper size code of the wizard's reports: what the user chose in this
    // run, else what the INI file holds (the paper size: -1 when missing or malformed).
    QString ReportFooter() const;
    int ReportPaperSize() const;
    // Keeps the footer line and the paper size for this run and writes them; throws FileError when
    // they cannot be written.
    void SaveReportPageSettings(const QString& footer, int paperSize);
    // A choice of the receipts dialog kept for its next opening (titles, size, half page: keys of
    // section ReportCustomization), as the INI file holds it now; empty when missing.
    QString ReceiptsChoice(const QString& key) const;
    // A number of the settings file as it holds it now, judged by its range (config/numericsettings.h):
    // its default when it is missing or refused. Nothing is told: start-up told a refused value.
    int settingNumber(numericsettings::NumericSettingIndex setting) const;
    // Writes the receipts dialog's choices (key, value); throws FileError when they cannot be written.
    void SaveReceiptsChoices(const QList<std::pair<QString, QString>>& choices);
    // Writes the shown and hidden columns of a list grid: 0 members, 1 accountancy, 2 honours, 3 seats.
    // Writes a view's column sets to the INI file; throws FileError when they cannot be written.
    void SaveTblColumnsSel(int tableType);

private:
    bool m_bNewInstallationYears = false; // the years of an empty table are not yet rows
    void LoadTblColumnsSel();
    void LoadRepColumnsSelDefaults();
    void LoadRepColumnsSel();
    void LoadCandidateCounts();
    void LoadFontSettings();
    void LoadReportCustomizations();
    void LoadSkinSettings();
    void BuildReportTables();
    void InitializeKibuddim();
    void InitEntitySettings();
    // A list's entries (key as decimal text -> name) from its table (TableR2, TableR3 or Shevet); the
    // rows it cannot show are told (tellUnshownRows) and kept.
    TextDictionary loadList(const QString& table, int pageCaption);
    // Writes the list's entries over the rows it shows, in one transaction; other rows stay as stored.
    void writeList(const QString& table, const TextDictionary& entries);
    void loadIdNameTable(const QString& table, int pageCaption, IdNameDictionary& target);
    // Keeps the notice of a list's rows that were read but not shown (one line each), for the user.
    void tellUnshownRows(int pageCaption, const QString& table, const QStringList& rows);
    void rewriteIdNameTable(const QString& table, const IdNameDictionary& source);

    QString iniText(const QString& section, const QString& key) const;
    // A value the program judges (a number, a flag, a column list): none when it is longer than the
    // settings file reads back whole (IniFileWrapper::judgedValue).
    std::optional<QString> judgedText(const QString& section, const QString& key) const;
    // Writes the keys of a section in turn; throws the FileError of the INI file, naming what was
    // written, at the first key that cannot be written.
    void storeSettings(
        const QString& section, std::initializer_list<std::pair<QString, QString>> values, const char* what);
    // The setting's value (config/numericsettings.h): its whole number, or its default when it is
    // missing, malformed or out of its range. The last two are logged and kept for the user (notices).
    // refused, when given, is set when the stored text was told.
    int iniNumber(numericsettings::NumericSettingIndex setting, bool* refused = nullptr);
    // A stored column list; none, told (the default columns are shown), when it is longer than the
    // settings file reads back whole.
    std::optional<ColumnList> iniColumnList(const QString& section, const QString& key);
    // A stored list of relation codes of the report options; the default, no relative, told, when it is
    // longer than the settings file reads back whole (its beginning could end inside a code).
    QString iniRelativesList(const QString& key);
    // Logs and keeps for the user the notice of a stored column choice that cannot be read (UI text
    // textId, or the English words without the language library, naming the key, its section and what
    // it holds).
    void tellUnreadColumnChoice(const QString& section, const QString& key, int textId, const char* english);
    // A report option as written (text) and as the reports and its dialog take it (meaning).
    struct StoredOption
    {
        QString key;
        QString text;
        QString meaning;
    };
    QList<StoredOption> personalAccountancyOptions() const;
    QList<StoredOption> candidatesOptions() const;
    QList<StoredOption> yearlyPortionsOptions() const;
    // Writes those of the options whose meaning differs from the file's (m_optionMeaningsInFile), and
    // then takes them as the file's; nothing when none differs.
    void storeChangedOptions(const QList<StoredOption>& options, const char* what);
    // The main database this object was given when it was made (never the process's global one);
    // throws VbError 91 when none was given.
    db::Database& confDatabase() const;

    IniFileWrapper& m_iniFile;
    std::shared_ptr<db::Database> m_mainDatabase;

    PerReportType<std::shared_ptr<ColumnList>> m_repDefaultColumns;
    PerReportType<std::shared_ptr<ColumnList>> m_repUserColumns;
    std::array<int, 4> m_aPretendersWithoutHiuv { 1, 1, 5, 5 };
    std::optional<QString> m_reportFooter; // chosen in this run
    std::optional<int> m_reportPaperSize;
    // Report option key -> its meaning as the settings file holds it (StoredOption::meaning).
    QHash<QString, QString> m_optionMeaningsInFile;

    QString m_sCurrencySign;
    QList<mdlGUI::UserText> m_settingNotices;
    QHash<QString, QStringList> m_repeatedKeys; // table -> repeatedKeys()
    QSet<QString> m_toldLists; // the tables whose rows not shown were told
    SettingsListRows m_shownRows;
    QString m_sMaxAmount;
    QString m_sSignPosition;

    labelsheet::LabelSheetTexts m_labelSheet;
    QString m_sStickRepHorDist; // StickRepWidth: read and written back as it is; the layout has no use for it
    QString m_sPrinterName;
    QString m_sPrinterDriver;
    QString m_sPrinterPort;
};

// The configuration object of the process; null until start-up creates it.
extern std::unique_ptr<clsAppConf> g_oAppConf;

namespace appconf {
// The configuration object of the process, for the windows that hand it to the report code; throws
// VbError ("The configuration is not loaded.") before start-up made it.
clsAppConf& programConf();
// The start-up step: creates g_oAppConf on the INI file and the main database of the process when
// it does not exist and initialises it once. Start-up has read the installation's texts before
// (mdlMain::LoadInstallationTexts).
void InitAppConf(IniFileWrapper& iniFile, std::shared_ptr<db::Database> mainDatabase);
} // namespace appconf
