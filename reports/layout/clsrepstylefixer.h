#pragma once

#include "core/msgbox.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <exception>

class clsAppConf;
class clsReportParams;
namespace reportcatalog {
struct ReportStyleRules;
}
namespace rpt {
class ReportDesign;
class ReportObject;
} // namespace rpt

// The layout pass of a report run, after its rows are ready and its texts composed: spreads the
// chosen columns over the page (portrait or landscape) with their divider lines, lays out label
// sheets with the user's sheet offsets, mirrors the whole report for the right-to-left interface,
// gives it the report fonts, prints it in grey when asked and folds an empty organisation title.
//
// Objects are addressed by name; an object that a design lacks is skipped, so one fixer serves
// every design. The fixer shows nothing: a failing step logs its failure with its place
// ("clsRepStyleFixer :: <step>: ", and each inner step it passed), keeps what the user is told (that
// part of the layout was not done, and the reason) and the pass goes on as far as it can, so the
// report is always shown; a label-sheet setting that the sheet cannot hold is kept as its notice
// (labelSheetValue), and its default is used. The window that ran the report shows the kept
// failures once (takeFailures). FixReport changes the design in place and must run once per design.
class clsRepStyleFixer
{
public:
    // conf: the settings the layout reads (the organisation's title, the label sheet's offsets,
    // which it reads again from the INI file before a label sheet is laid out); kept by reference.
    explicit clsRepStyleFixer(clsAppConf& conf)
        : m_conf(conf)
    {
    }

    // Keeps both references (owns neither); false, keeping nothing, when either is null.
    bool Initialize(clsReportParams* request, rpt::ReportDesign* design);
    void Clear();
    // The whole layout pass.
    void FixReport();
    // Suppresses (show false) or shows the object of that name, of any kind; nothing when absent.
    void ShowBox(const QString& name, bool show);
    // The failures kept since the last call, in the order they happened, and forgets them.
    QList<mdlGUI::UserText> takeFailures();

private:
    void keepFailure(const QString& prefix, const std::exception& e);
    void FlipReport();
    void SwapOrgAndSynagogueTitles();
    void UpdateOrientation();
    QString GetLandscapeFlipperPointName() const;
    void ShowVerticalLines(bool show);
    void ShowHorizontalLines(bool show);
    void ShowInGrayScale(bool gray);
    void ApplyStickersOffsets();
    void LayoutStickers();
    void UpdateFieldsLocations();
    void DistributeFields(const QString& prefix, int fldMax, int columns, const QString& dividerPrefix, int gap);

    // Object setters: nothing when the object is absent; an object of another kind than the
    // setter needs is an error of the calling step.
    void SetBoxFillColor(const QString& name, const QColor& color);
    void SetLineColor(const QString& name, const QColor& color);
    void DivideLineThickness(const QString& name, int divisor);
    void SetTextColor(const QString& name, const QColor& color);
    void SetBackColor(const QString& name, const QColor& color);
    void SetFontUnderline(const QString& name, bool underline);
    void SetHorAlignment(const QString& name, int alignment);
    void AddFontSize(const QString& name, int points);
    // With topAndHeight the target takes the source's Top and Height, else its Left and Width.
    void CopyPlacement(const QString& source, const QString& target, bool topAndHeight);
    void SetBoxRight(const QString& name, int right);
    void SetWidth(const QString& name, int width);
    void SetLeft(const QString& name, int left);
    void StretchRightTo(const QString& name, int right);
    void SetLineRight(const QString& name, int right);
    // With vertical the object moves down by delta, else right.
    void MoveBy(const QString& name, int delta, bool vertical);

    rpt::ReportObject* find(const QString& name) const;
    // The style rules of the request's report type.
    const reportcatalog::ReportStyleRules& style() const;
    int chosenColumnCount() const;

    clsAppConf& m_conf;
    clsReportParams* m_request = nullptr;
    rpt::ReportDesign* m_design = nullptr;
    QList<mdlGUI::UserText> m_failures;
};

namespace reportlayout {

// The style step of a report run as its caller hands it to the report generator (DesignSteps::fixStyle):
// one fixer on the settings, initialised with the request and the design, fixes the report, and its
// failures are kept on the request for the window that ran the report (clsReportParams::takeFailures).
void FixReportStyle(clsReportParams& request, rpt::ReportDesign& design, clsAppConf& conf);

// Rounds to a whole number with halves to the even neighbour, as the report engine rounds twips.
int roundTwips(double value);

} // namespace reportlayout
