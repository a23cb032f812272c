#pragma once

#include <QString>

// Process-wide values that start-up sets once and the whole program reads.
extern QString g_sProgramFolder; // folder of the main program's file, no trailing separator
extern QString g_sIniFilePath; // <program folder>/conf/Tamrel.ini
extern QString g_sLogFile; // empty: no log
extern QString g_sMainDbPath; // the main database file actually opened
extern QString g_sLanguageCode; // UI language code as stored, e.g. "HEB"
extern bool g_bInIsrael;
extern bool gblnRTL; // right-to-left UI
extern bool g_bExcelRightToLeft;
extern bool g_bReportInProgress; // a report wizard is open, or receipts are being previewed or printed
extern bool g_bReduceReportFont;
extern bool g_bUseNickFont;
extern QString g_hKeyboardLayout; // keyboard layout name chosen for the UI language
extern QString g_sHelpFile;
extern QString g_sValueSeparator; // chars 28 and 29: separate an id from a name in one stored text

// Installation settings (section "Installation" of the INI file), read once at start-up.
extern bool g_bWomenIncluded; // women take part in honours like men
extern bool& g_bWomenInHonours; // the same value under its first name
// The synagogue's identity texts, which reports print in their headers and footers.
extern QString g_sSynagogueName;
extern QString g_sProductionString; // long credit line at the foot of reports
extern QString g_sOrgTitle;
extern QString g_sShortProductionString;
extern QString g_sUrl;
extern QString g_sSynagogueAddress;
extern QString g_sProviderWebLink;
extern QString g_sProviderPhone; // local form; reports print it in Israel
extern QString g_sProviderPhoneIntl; // international form
extern QString g_sProviderNameHeb;
extern QString g_sProviderNameEng;
extern QString g_sProviderPostBoxHeb;
extern QString g_sProviderPostBoxEng;
extern QString g_sProviderCityHeb;
extern QString g_sProviderCityEng;
extern QString g_sProviderPostalCodeHeb;
extern QString g_sProviderPostalCodeEng;
extern QString g_sSupportEmail;
extern QString g_sVersionMajor; // the version text is major "." minor
extern QString g_sVersionMinor;
