#include "globals.h"

QString g_sProgramFolder;
QString g_sIniFilePath;
QString g_sLogFile;
QString g_sLanguageCode;
bool g_bInIsrael = false;
bool gblnRTL = false;
bool g_bExcelRightToLeft = false;
bool g_bReduceReportFont = false;
bool g_bUseNickFont = false;
QString g_sHelpFile;
QString g_sValueSeparator = QString(QChar(28)) + QChar(29);
