#pragma once

#include "config/reportcatalog.h"
#include "core/db/filter.h"
#include "honours/honoursenv.h"
#include "reports/engine/clsreportgenerator.h"
#include "reports/engine/reportfill.h"
#include "reports/view/frmreportview.h"

#include <QDate>

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class clsAppConf;
class clsReportParams;
namespace db {
class Database;
}
namespace rpt {
class ReportDesign;
}

// What differs from one report type to another, behind one interface: the fill of its rows, the design
// its run fills, the steps that compose and lay it out, how its viewer offers printing, its filter
// dialog and its option dialogs. The wizard and the receipts dialog reach a type only through
// reportKind(type), which finds the type's kind from its row of the catalog; the fill is the engine's
// part of the kind (reportengine::reportFill, found from the same row), which the generator runs.
namespace reportrun {

// What a filter dialog needs beside the filter it edits.
struct FilterServices
{
    clsAppConf& conf;
    db::Database& database; // the main database: the members, honours and seats the dialogs offer
    std::function<QDate()> today; // the clock of the default periods and years
    honours::HonoursEnv honours; // the honours filters' environment, dated by today
};

// A report type's filter dialog, made over the filter it edits. The one who opened it shows dialog()
// modally; when applied() the dialog has written the filter, and takeChoices() hands the request what
// the dialog offers beside the filter.
class FilterEditor
{
public:
    virtual ~FilterEditor() = default;
    virtual QDialog& dialog() = 0;
    virtual bool applied() const = 0;
    virtual void takeChoices(clsReportParams& request) const { (void)request; }
};

// What an option dialog chose that the window which opened it shows.
struct OptionsOutcome
{
    int labelSubType = -1; // the label kind (0-3), whose columns the wizard checks; -1: none chosen
};

// One report type's kind. The base gives what most types share; a kind overrides what its type does
// its own way.
class ReportKind
{
public:
    explicit ReportKind(ReportType type)
        : m_type(type)
    {
    }
    virtual ~ReportKind() = default;

    ReportType type() const { return m_type; }
    const reportcatalog::ReportTypeRow& row() const { return reportcatalog::reportTypeRow(m_type); }

    // The fill of the type's rows (one that a family of types shares: the copied rows, the candidates'
    // computation, the personal events).
    const reportengine::ReportFill& fill() const { return reportengine::reportFill(m_type); }

    // A new design of the type, as its row names it; null where the run chooses one (the receipts,
    // by their size).
    virtual std::unique_ptr<rpt::ReportDesign> newDesign() const;
    // The steps that write the design's texts (the field composer, by the type's compose rules) and lay
    // it out (the style fixer, by its style rules), once the rows are in place. reports: the database
    // that holds the working tables; conf and today outlive the steps.
    virtual DesignSteps designSteps(clsAppConf& conf, db::Database& reports, std::function<QDate()> today) const;
    // How the viewer of a run offers printing.
    virtual ReportViewOptions viewOptions() const { return {}; }

    // The filter dialog over filter (which outlives it); null for a type without one.
    virtual std::unique_ptr<FilterEditor> filterEditor(
        const FilterServices& services, mdlDB::Filter& filter, QWidget* parent) const;

    // The option dialog behind the wizard's Advanced button, shown modally; it keeps its choices in the
    // request or the configuration.
    bool hasOptions() const { return row().optionsDialog != reportcatalog::ReportOptionsDialog::None; }
    virtual OptionsOutcome showOptions(QWidget* parent, clsAppConf& conf, clsReportParams& request) const;
    // The page format dialog behind the wizard's format button (the label sheet's offsets).
    bool hasFormatOptions() const { return row().optionsDialog == reportcatalog::ReportOptionsDialog::LabelSheet; }
    virtual void showFormatOptions(QWidget* parent, clsAppConf& conf) const;

private:
    ReportType m_type;
};

// The kind of a report type, found from its row of the catalog; one for the process.
const ReportKind& reportKind(ReportType type);

} // namespace reportrun
