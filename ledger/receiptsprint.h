#pragma once

#include "ledger/receipts.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class clsReportParams;
namespace rpt {
class ReportDesign;
}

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
int receiptPaperSize(const ReceiptsChoice& choice);

// Fills the request for the run (type 16 or 17): paper, gray, half page, titles, the first number
// the receipts show, the filter of the run's rows, ascending sort by AccountancyID (produce) or
// AutoReceiptID (reprint) and the type's chosen columns.
void fillReceiptsRequest(clsReportParams& request, const ReceiptsChoice& choice, qint64 firstNumber);

// A new design of the run's size.
std::unique_ptr<rpt::ReportDesign> receiptsDesign(ReceiptSize size);

// The texts of a receipt design for its request: column titles and values, the two title lines,
// today's date, the half-page choice, the payment captions and the organisation's details.
void composeReceiptFields(clsReportParams& request, rpt::ReportDesign& design, const QDate& today);
// Mirrors the design for a right-to-left interface and prints it in gray when asked.
void fixReceiptStyle(clsReportParams& request, rpt::ReportDesign& design);

// Binds the design to exactly the rows that will be printed, in their print order: the selection
// shows those rows and no other; a production run numbers them from the request's first number
// in that order (the numbering gives the stored numbers the same way); a reprint marks the
// cancelled ones.
void pinReceiptRows(rpt::ReportDesign& design, const clsReportParams& request, const std::vector<qint64>& rows);

} // namespace ledger
