#pragma once

#include "ledger/receipts.h"
#include "platform/report/reportdesign.h"

#include <QString>

#include <memory>
#include <vector>

class clsAppConf;
class clsReportParams;

// A receipts run turned into a report request and a receipt design, without widgets.
namespace ledger {

enum class ReceiptSize { Small, Medium, Large };

// Every choice of one run of the receipts dialog.
struct ReceiptsChoice
{
    ReceiptRun run;
    ReceiptSize size = ReceiptSize::Small;
    bool halfPage = false; // large receipts two to a page
    bool grayScale = false; // reprint only
    QString title1, title2;
    QString pageSize; // the INI PageSize: the paper of large receipts when numeric
};

// The printer paper code of the run: the numeric PageSize for large receipts, else 9 (A4) for
// medium and 1 (Letter) for small and for large without a numeric PageSize.
rpt::PaperSize receiptPaperSize(const ReceiptsChoice& choice);

// Fills the request for the run (type 16 or 17): paper, gray, half page, titles, the first number
// the receipts show, the run's rows in print order (receiptRowIds: the rows that the numbering
// numbers), ascending sort by AccountancyID (produce) or AutoReceiptID (reprint) and the type's
// columns chosen in the settings (the catalog's selectable columns when none are stored).
void fillReceiptsRequest(clsReportParams& request, clsAppConf& conf, const ReceiptsChoice& choice, qint64 firstNumber,
    const std::vector<qint64>& rows);

// A new design of the run's size.
std::unique_ptr<rpt::ReportDesign> receiptsDesign(ReceiptSize size);

} // namespace ledger
