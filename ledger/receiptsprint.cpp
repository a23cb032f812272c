/*
 * Turns the choices of a receipts run into the paper code, the report request and the design it is
 * printed with. fillReceiptsRequest clears the request before setting it, so nothing of an earlier
 * run stays in it, and takes the paper from receiptPaperSize. receiptsDesign picks the layout from
 * the size alone, so it must be given the size of the same choice.
 */
#include "ledger/receiptsprint.h"

#include "config/clsappconf.h"
#include "platform/report/reportdesign.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/clsreportparams.h"

namespace ledger {

rpt::PaperSize receiptPaperSize(const ReceiptsChoice& choice)
{
    if (choice.size == ReceiptSize::Large) {
        bool numeric = false;
        // A PageSize of " 8 " reads as code 8. A text such as "A4" reads as no number, and the
        // large receipt then gets Letter, since A4 below belongs to Medium.
        const int code = choice.pageSize.trimmed().toInt(&numeric);
        if (numeric)
            return rpt::PaperSize(code);
    }
    return choice.size == ReceiptSize::Medium ? rpt::PaperA4 : rpt::PaperLetter;
}

void fillReceiptsRequest(clsReportParams& request, clsAppConf& conf, const ReceiptsChoice& choice, qint64 firstNumber,
    const std::vector<qint64>& rows)
{
    const bool produce = choice.run.reportType == ReportType::ProduceReceipts;
    request.Clear();
    request.m_bHalfPageReceipts = choice.size == ReceiptSize::Large && choice.halfPage;
    request.setCurrentReportType(choice.run.reportType);
    request.m_ePaperSize = receiptPaperSize(choice);
    request.m_bGrayScale = !produce && choice.grayScale;
    // A nine-digit number, the longest that checkReceiptNumbersFit accepts, fits an int.
    request.m_lFirstReceiptID = static_cast<int>(firstNumber);
    request.m_receiptRows = rows;
    request.m_bIsAscendingSort = true;
    request.m_sReportSubTitle = choice.title1;
    request.m_sReportSubTitle1 = choice.title2;
    request.SortCriteria().Add(produce ? QStringLiteral("AccountancyID") : QStringLiteral("AutoReceiptID"), -1);

    Dictionary columns;
    bool defaults = false;
    const std::shared_ptr<ColumnList> chosen = conf.GetReportColSelection(choice.run.reportType, defaults);
    for (const QString& key : chosen->keys())
        columns.Add(key.toInt(), key.toInt());
    if (columns.Count() == 0) // nothing stored: the catalog's columns
        for (const auto& [index, def] : conf.GetReportFields(choice.run.reportType))
            if (def.bSelectable)
                columns.Add(index, index);
    request.setSelColumns(&columns);
}

std::unique_ptr<rpt::ReportDesign> receiptsDesign(ReceiptSize size)
{
    switch (size) {
    case ReceiptSize::Large:
        return reportdesigns::dsrReceiptsReportLarge();
    case ReceiptSize::Medium:
        return reportdesigns::dsrReceiptsReportA4();
    // Small takes the design after the switch, which also serves a value outside the enum.
    case ReceiptSize::Small:
        break;
    }
    return reportdesigns::dsrReceiptsReport();
}

} // namespace ledger
