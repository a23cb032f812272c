/*
 * Runs each option dialog as a local object: exec blocks until it closes, and the results are read
 * before the object goes. Two dialogs work on the configuration handed to their constructor; the
 * other two report through the return value and a pointer that may be null.
 */
#include "reports/options/optiondialogs.h"

#include "reports/options/frmaccsumadvsettings.h"
#include "reports/options/frmformatstickers.h"
#include "reports/options/frmpersonalaccountingreportadvancedsettings.h"
#include "reports/options/frmstickersubtypes.h"

namespace reportlayout {

int showLabelSubType(QWidget* parent, bool* displayTitles)
{
    frmStickerSubTypes dialog(parent);
    dialog.exec();
    if (displayTitles)
        *displayTitles = dialog.m_bDisplayTitles;
    return dialog.m_eSelectedReportType;
}

void showLabelOffsets(QWidget* parent, clsAppConf& conf)
{
    frmFormatStickers dialog(conf, parent);
    dialog.exec();
}

void showPersonalAccountancyOptions(QWidget* parent, clsAppConf& conf)
{
    frmPersonalAccountingReportAdvancedSettings dialog(conf, parent);
    dialog.exec();
}

bool showAccSummaryOptions(QWidget* parent, int* mask)
{
    frmAccSumAdvSettings dialog(parent);
    // Set before exec, so that the dialog starts from the caller's mask.
    if (mask)
        dialog.m_eResults = *mask;
    dialog.exec();
    if (!dialog.m_bIsChanged)
        return false;
    if (mask)
        *mask = dialog.m_eResults;
    return true;
}

} // namespace reportlayout
