/*
 * Lets the user pick a report type, a Hebrew year and an optional spreadsheet output, then runs
 * the report. The constructor fills the controls and wires the generator to a progress dialog and
 * a style step; runReport builds a fresh request from the stored configuration, has the generator
 * prepare it, and hands the result to one of two replaceable callbacks, openFile or showReport.
 */
#include "reports/engine/frmreportrunner.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/shell.h"
#include "reports/engine/reportprogressdialog.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/view/frmreportview.h"
#include "reports/view/reportdesigns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

using mdlParashot::GetResString;

frmReportRunner::frmReportRunner(QWidget* parent)
    : QDialog(parent)
    , m_type(new QComboBox(this))
    , m_year(new QSpinBox(this))
    , m_excel(new QCheckBox(GetResString(3272), this))
{
    setWindowTitle(GetResString(1522));
    setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
    // The item's data is the report type itself, which runReport reads back; its caption is text
    // 820 plus the type, so type 3 shows text 823.
    for (int type = 0; type <= 14; ++type)
        m_type->addItem(GetResString(820 + type), type);
    // The range must be set before the value: a spin box clamps to its range, which by default
    // ends at 99.
    m_year->setRange(5600, 6000);
    int hebrewYear = 5786;
    try {
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(QDate::currentDate());
        hebrewYear = calendar.HebrewYear();
    } catch (const std::exception&) {
        // Without a calendar the user types the year.
    }
    m_year->setValue(hebrewYear);

    auto* form = new QFormLayout(this);
    form->addRow(m_type);
    form->addRow(GetResString(751), m_year);
    form->addRow(m_excel);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* run = buttons->addButton(GetResString(1629), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetResString(1976), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    // Only the click is connected, not the box's accepted signal, so the dialog stays open after a
    // run and another report can be chosen.
    connect(run, &QPushButton::clicked, this, [this] { runReport(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_generator.setProgressFactory([this] { return std::make_unique<ReportProgressDialog>(this); });
    m_generator.setDesignSteps({}, reportLayout::FixReportStyle);
    openFile = [](const QString& path) { platform::win::ShellExecuteOpen(path); };
    // exec blocks until the viewer closes, which keeps the design, owned by runReport, alive while
    // the viewer holds its address.
    showReport = [this](rpt::ReportDesign& design, int reportType) {
        frmReportView viewer(this);
        viewer.m_eReportType = reportType;
        viewer.SetReport(&design);
        viewer.exec();
    };
}

// Returns false when there is no configuration, when preparation fails or when the export gives no
// file path.
bool frmReportRunner::runReport()
{
    if (!g_oAppConf)
        return false;
    const int type = m_type->currentData().toInt();
    m_request.Clear();
    m_request.setCurrentReportType(type);
    m_request.setFilter(g_oAppConf->GetReportDefaultFilters(type, false));
    // Only these four types take the year from the dialog; with 5786 typed, the filter becomes
    // AliyaYear = 5786.
    if (type == rtAliaPretenders || type == rtYearlyParashiot || type == rtParashiot || type == rtMoadim) {
        const QString year = QString::number(m_year->value());
        m_request.Filter().setItem(
            QStringLiteral("AliyaYear"), mdlDB::NewFilterItem(QStringLiteral("="), year, year, mdlDB::fvkPlain));
    }
    bool defaults = false;
    const std::shared_ptr<ColumnList> columns = g_oAppConf->GetReportColSelection(type, defaults);
    Dictionary chosen;
    for (const QString& key : columns->keys())
        chosen.Add(key.toInt(), key.toInt());
    if (chosen.Count() == 0) { // no list stored: every column of the catalog
        for (const auto& [index, def] : g_oAppConf->GetReportFields(type))
            chosen.Add(index, index);
    }
    m_request.setSelColumns(&chosen);

    std::unique_ptr<rpt::ReportDesign> design
        = reportDesigns::createDesign(reportDesigns::designNameForReportType(type));
    if (!m_generator.bPrepareGenRep(m_request, design.get(), true))
        return false;
    if (m_excel->isChecked()) {
        m_lastSpreadsheet = m_generator.OpenRsInExcel(m_request, m_type->currentText());
        // An empty path is how a failed export shows itself here, so nothing is opened.
        if (m_lastSpreadsheet.isEmpty())
            return false;
        if (openFile)
            openFile(m_lastSpreadsheet);
    } else if (showReport && design) {
        showReport(*design, type);
    }
    return true;
}
