#include "reports/engine/clsreportparams.h"

#include "platform/db/database.h"

void clsReportParams::Clear()
{
    m_currentReportType = ReportType::None;
    m_filter = mdlDB::Filter();
    m_sortCriteria = Dictionary();
    m_selColumns = Dictionary();
    m_dataRS.reset();
    m_sReportSubTitle.clear();
    m_sReportSubTitle1.clear();
    m_sReportBottomTitle.clear();
    m_bIsAscendingSort = false;
    m_ePageOrientation = rpt::Portrait;
    m_bShowVerticalLines = false;
    m_bShowHorizontalLines = false;
    m_ePaperSize = rpt::PaperA4;
    m_bShowInsraelStateHolidays = true;
    m_lFirstReceiptID = -1;
    m_receiptRows.clear();
    m_eAccSumTotalsShowHideConf = 127;
    m_bIsEmptySheet = false;
    m_bHalfPageReceipts = false;
    m_sNickNameFieldName.clear();
    m_bDisplayStickerTitles = false;
    m_bNoKupotTransfers = true;
    m_bMoedInFilterForAliyaPret = false;
}
