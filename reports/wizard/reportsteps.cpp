/*
 * Hands the report wizard and the receipts dialog, through static setters, the functions that
 * compose and style their reports.
 */
#include "reports/wizard/reportsteps.h"

#include "ledger/frmproducereceipts.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/layout/optiondialogs.h"
#include "reports/wizard/clsrepgenfldcomposer.h"
#include "reports/wizard/frmwizard.h"

namespace reportsteps {

void install()
{
    frmWizard::setLayoutHooks(
        { reportLayout::FixReportStyle, reportLayout::showLabelSubType, reportLayout::showLabelOffsets,
            reportLayout::showPersonalAccountancyOptions, reportLayout::showAccSummaryOptions });
    frmProduceReceipts::setDesignSteps(
        [](clsReportParams& request, rpt::ReportDesign& design) {
            // Wrapping the clock in a lambda means today() is asked when a design is composed, not
            // when install() runs.
            reportcomposer::composeDesign(request, design, [] { return frmProduceReceipts::today(); });
        },
        reportLayout::FixReportStyle);
}

} // namespace reportsteps
