/*
 * Wraps the placing of a report's logo so that a standard exception becomes a message to the user
 * and does not reach the code that builds the report.
 */
#include "logoloader.h"

#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "reports/engine/reportlookups.h"

namespace reportview {

namespace {
constexpr int kReportGoesWithoutLogo = 4137;
constexpr int kLogoNotShown = 4204;
} // namespace

reportdesigns::LogoLoader tellingLogoLoader(std::function<QString()> logoPath)
{
    // The closure owns logoPath and calls it at each load, inside the try, so a path that changes
    // between reports is picked up and a failure to name it is also told.
    return [logoPath = std::move(logoPath)](rpt::ReportDesign& report, const QString& suffix) {
        try {
            mdlReportFunctionality::UpdateLogoPath(report, suffix, logoPath());
        } catch (const FileError& e) {
            mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::fileReadNotice(e) + u' '
                                    + mdlParashot::GetResString(kReportGoesWithoutLogo)),
                QStringLiteral("report logo"), mdlGUI::vbExclamation);
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kLogoNotShown, e, QStringLiteral("report logo"));
        }
    };
}

} // namespace reportview
