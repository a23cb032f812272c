// Built with AddressSanitizer together with the viewer window's own sources, so that a write into a
// destroyed report design is caught where it happens.
#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "platform/report/reportdesign.h"
#include "reports/view/frmreportview.h"
#include "tests/support/application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
using testsupport::ensureApp;
} // namespace

TEST(ReportViewLifetime, DesignAndViewMayBeDestroyedInEitherOrder)
{
    ensureApp();
    IniFileWrapper ini;
    clsAppConf conf(ini, nullptr);
    {
        SCOPED_TRACE("the design first");
        auto design = std::make_unique<rpt::ReportDesign>(QStringLiteral("first"));
        auto view = std::make_unique<frmReportView>(conf);
        view->SetReport(design.get());
        design.reset();
        view.reset();
    }
    {
        SCOPED_TRACE("the view first");
        auto design = std::make_unique<rpt::ReportDesign>(QStringLiteral("second"));
        auto view = std::make_unique<frmReportView>(conf);
        view->SetReport(design.get());
        view.reset();
        // The design's event after the view is gone reaches nobody.
        for (const auto& listener : design->noDataListeners)
            listener();
        design.reset();
    }
}
