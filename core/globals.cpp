/*
 * Gives the program's shared values their storage and the state they hold until start-up fills
 * them: flags false, texts empty, except for a separator that is built here.
 */
#include "globals.h"

QString g_sProgramFolder;
QString g_sIniFilePath;
QString g_sLogFile;
QString g_sMainDbPath;
QString g_sLanguageCode;
bool g_bInIsrael = false;
bool gblnRTL = false;
bool g_bExcelRightToLeft = false;
bool g_bReportInProgress = false;
bool g_bReduceReportFont = false;
bool g_bUseNickFont = false;
QString g_hKeyboardLayout;
QString g_sHelpFile;
// The first character is made a QString so that + appends the second, giving a text of two
// characters.
QString g_sValueSeparator = QString(QChar(28)) + QChar(29);

bool g_bWomenIncluded = false;
// A reference, not a second flag: a change made through either name is seen through both.
bool& g_bWomenInHonours = g_bWomenIncluded;
QString g_sSynagogueName;
QString g_sProductionString;
QString g_sOrgTitle;
QString g_sShortProductionString;
QString g_sUrl;
QString g_sSynagogueAddress;
QString g_sProviderWebLink;
QString g_sProviderPhone;
QString g_sProviderPhoneIntl;
QString g_sProviderNameHeb;
QString g_sProviderNameEng;
QString g_sProviderPostBoxHeb;
QString g_sProviderPostBoxEng;
QString g_sProviderCityHeb;
QString g_sProviderCityEng;
QString g_sProviderPostalCodeHeb;
QString g_sProviderPostalCodeEng;
QString g_sSupportEmail;
QString g_sVersionMajor;
QString g_sVersionMinor;
