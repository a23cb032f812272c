#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Every number the program reads from a setting, each with the range it may take and the value used
// when the stored text is blank, is no whole number or lies outside the range (which is told: see
// numericSettingValue). The settings file's numbers are in sections of conf/Tamrel.ini; the locked
// years' marks are rows of the main database's table PaymentTypes. The label sheet's offsets have
// ranges that depend on the sheet, and their own table (reports/layout/labelsheet.h). The main window's
// place and size are in the user's registry file.
namespace numericsettings {

enum NumericSettingIndex {
    kCharSet,
    kFontSizeDelta,
    kRepFontSizeDelta,
    kNickFontCharset,
    kMaxAmount,
    kSignPosition,
    kPersAccTitleOption,
    kAliaPretBirthdayOption,
    kYearlyParBirthdayOption,
    kCohanimNum,
    kLeviimNum,
    kRMIsraelimNum,
    kIsraelimNum,
    kPageSize,
    kSelReceiptsType,
    kSelHalfPage,
    kIsraelHolidays,
    kPersAccHideSubtotals,
    kPersAccHideWebLink,
    kAliaPretYorziteOption,
    kInIsrael,
    kWomenIncluded,
    kLockedYear,
    kMainLeft,
    kMainTop,
    kMainWidth,
    kMainHeight,
    kNumericSettings
};

struct NumericSetting
{
    const char* section; // a section of the settings file, or the database table that keeps it
    const char* key;
    int fallback;
    int minimum;
    int maximum;
    bool inDatabase = false;
    bool endsOnly = false; // a choice of two values: the minimum or the maximum, nothing between
    bool inUserRegistry = false; // a value of the user's registry file, in twips
    // A Yes/No setting (yesNoSetting): True or False, or a whole number from the minimum (-1) to the
    // maximum (1); its fallback is -1 for True, 0 for False.
    bool yesNo = false;
    // A number the program's own settings dialog stores with a fraction as typed ("12.5"): rounded to a
    // whole one as the program reads numbers (vb::CLng). Every other setting takes only a whole number.
    bool rounded = false;
};

// The settings by index (see each row for why its range is what a user needs).
inline constexpr std::array<NumericSetting, kNumericSettings> kNumericSettingTable = { {
    // A character set number of a font, as the fonts dialog of any system numbers them.
    { "General", "charSet", 1, 0, 255 },
    // Points added to every text of the windows: smaller for a small screen, far larger for weak eyes;
    // 100000 made every text an empty box.
    { "General", "fontsizedelta", 0, -4, 12 },
    // Points added to the texts of reports: their boxes hold a few points more or less; 100000 printed
    // pages without a text.
    { "General", "repfontsizedelta", 0, -4, 6 },
    { "General", "nickfontcharset", 0, 0, 255 },
    // The largest amount of one money or honour record, as the settings dialog takes it: not below
    // zero, up to seven digits, a fraction rounded.
    { "CurrencySettings", "MaxAmount", 10000, 0, 9999999, false, false, false, false, true },
    // 0: the sign after the amount, 1: before it.
    { "CurrencySettings", "SignPosition", 0, 0, 1 },
    // The report options as their dialogs store them: -1 none chosen, 0 or 1 the choice.
    { "ReportCustomization", "PersAccountancy_TitleOption", 0, -1, 1 },
    { "ReportCustomization", "AliayPret_BirthdayOption", 0, -1, 1 },
    { "ReportCustomization", "YearlyPar_BirthdayOption", 0, -1, 1 },
    // Candidates without an obligation listed for each turn group: the three digits the filter takes.
    { "ReportCustomization", "CohanimNum", 1, 0, 999 },
    { "ReportCustomization", "LeviimNum", 1, 0, 999 },
    { "ReportCustomization", "RMIsraelimNum", 5, 0, 999 },
    { "ReportCustomization", "IsraelimNum", 5, 0, 999 },
    // The paper of the wizard's reports and of large receipts, the two the program prints on: 1 Letter
    // or 9 A4; none chosen yet, the wizard offers its first.
    { "ReportCustomization", "PageSize", -1, 1, 9, false, true },
    // The receipts' size: 1 large, 2 medium, 3 small; and the large receipt on half a page (0 or 1).
    { "ReportCustomization", "SelReceiptsType", 3, 1, 3 },
    { "ReportCustomization", "SelHalfPage", 0, 0, 1 },
    // The wizard's reports show Israel's state holidays unless it is 0 (1 or -1 show them).
    { "General", "IsraelHolidays", 1, -1, 1 },
    // The personal statement without its subtotals; as its dialog stores it, True or False.
    { "ReportCustomization", "PersAccountancy_HideSubtotals", 0, -1, 1, false, false, false, true },
    // 1: the personal statement leaves out the web address; 0 shows it.
    { "ReportCustomization", "PersAccountancy_HideWebLink", 0, 0, 1 },
    // The candidates count memorial days up to the coming Saturday: -1 (as the filter stores it) or 1;
    // 0 up to Friday.
    { "ReportCustomization", "AliayPret_YorziteOption", 0, -1, 1 },
    // The installation's place (the calendar's festival days and readings) and whether women take part
    // in honours as men do: True or False.
    { "Installation", "InIsrael", -1, -1, 1, false, false, false, true },
    { "Installation", "WomenIncluded", 0, -1, 1, false, false, false, true },
    // A civil year's mark in the main database: 0 open, 1 (or -1, an older true) locked.
    { "PaymentTypes", "Description", 0, -1, 1, true, false },
    // The main window's place and size in twips (15 to a pixel at 96 dpi), as the windows read them:
    // its corner from a large screen's width to the left of or above the first screen to three large
    // screens side by side (-30720 to 92160, -2048 to 6144 pixels); its size from 100 pixels to a
    // large screen's (1500 to 61440, 4096 pixels). A size of 100000 made a window larger than the
    // screen, a corner far outside put it where no user reaches it. The fallback -1: the window's own
    // place and size.
    { "Settings", "MainLeft", -1, -30720, 92160, false, false, true },
    { "Settings", "MainTop", -1, -30720, 92160, false, false, true },
    { "Settings", "MainWidth", -1, 1500, 61440, false, false, true },
    { "Settings", "MainHeight", -1, 1500, 61440, false, false, true },
} };

// The value the program takes for a setting's stored text: the whole number it holds (wholeNumberSetting:
// a fraction such as "0.6" is no whole number, and is not rounded, but for a row marked rounded), or the
// setting's fallback when it is blank, is no whole number or lies outside the setting's range. For the
// last two, notice receives the user's notice (UI text 4621, or 4622 for a setting of the database,
// with "what" naming its row, such as the year) naming the setting, what it holds, its range (UI text
// 4623, or 4624 for a choice of two, or 4800 for a Yes/No setting, whose value used is told as True or
// False) and the value used; it is cleared otherwise. A Yes/No setting gives -1 for True and 0 for False.
int numericSettingValue(
    NumericSettingIndex setting, const QString& text, QString* notice = nullptr, const QString& what = QString());

// The value taken for a setting of the settings file whose stored text is longer than a read gives back
// whole (IniFileWrapper::kLongestValue), so that its beginning alone could pass for a value of the range:
// the setting's fallback. notice receives the user's notice (UI text 4931) naming the setting, its
// section, that length, its range and the value used.
int cutSettingValue(NumericSettingIndex setting, QString* notice = nullptr);

// The main window's place and size in twips as read (by key) from the user's registry file, each with
// its range: none when a value is missing or refused, and the window takes its own place and size.
// notices receives the notice of each refused value (UI text 4629, naming the setting, what it holds
// and its range).
std::optional<QRect> storedWindowPlacement(
    const std::function<QString(const QString& key)>& read, QStringList* notices = nullptr);

} // namespace numericsettings
