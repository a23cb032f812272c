/*
 * Gives each report type one object that makes its design, its layout steps, its filter dialog and
 * its option dialogs. reportKind looks the object up in a table built at first use, for which
 * makeKind picks the class from the type's catalog row. FilteredKind ties a kind to an editor
 * class, and DialogEditor ties that editor to the dialog it owns. An editor sets the dialog's role
 * in its constructor, before the caller shows it; takeChoices afterwards carries what the filter
 * does not hold into the request.
 */
#include "reports/run/reportkind.h"

#include "config/clsappconf.h"
#include "core/helptopic.h"
#include "honours/honourfilters.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "members/frmfiltermemberslist.h"
#include "members/frmfilterpersonalevents.h"
#include "platform/report/reportdesign.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/clsreportparams.h"
#include "reports/layout/clsrepstylefixer.h"
#include "reports/options/optiondialogs.h"
#include "seats/frmfilterseats.h"

#include <array>

namespace reportrun {

using reportcatalog::ReportFilterDialog;
using reportcatalog::ReportOptionsDialog;
using reportcatalog::ReportRows;

std::unique_ptr<rpt::ReportDesign> ReportKind::newDesign() const
{
    return reportdesigns::createDesign(reportdesigns::designNameForReportType(m_type));
}

DesignSteps ReportKind::designSteps(clsAppConf& conf, db::Database& reports, std::function<QDate()> today) const
{
    DesignSteps steps;
    // conf and reports are captured by reference, so both must outlive the returned steps; today
    // is copied into the closure.
    steps.compose = [&conf, &reports, today](clsReportParams& request, rpt::ReportDesign& design) {
        reportcomposer::composeDesign(request, design, reports, conf, today);
    };
    steps.fixStyle = [&conf](clsReportParams& request, rpt::ReportDesign& design) {
        reportlayout::FixReportStyle(request, design, conf);
    };
    return steps;
}

std::unique_ptr<FilterEditor> ReportKind::filterEditor(const FilterServices&, mdlDB::Filter&, QWidget*) const
{
    return nullptr;
}

OptionsOutcome ReportKind::showOptions(QWidget*, clsAppConf&, clsReportParams&) const { return {}; }

void ReportKind::showFormatOptions(QWidget*, clsAppConf&) const { }

namespace {

// A filter editor over a dialog of type Dialog, which it owns; applied when the dialog says so.
template <typename Dialog> class DialogEditor : public FilterEditor
{
public:
    // Builds the dialog in place, as a widget cannot be copied. Forwarding keeps references as
    // references, so the dialog's constructor is handed the caller's own filter and not a copy.
    template <typename... Args>
    explicit DialogEditor(Args&&... args)
        : m_dialog(std::forward<Args>(args)...)
    {
    }
    QDialog& dialog() override { return m_dialog; }
    bool applied() const override { return m_dialog.bIsChanged; }

protected:
    // Held by value, so it lives exactly as long as the editor. If it has a Qt parent, the editor
    // must be destroyed before that parent, which would otherwise delete a member.
    Dialog m_dialog;
};

// A kind whose filter dialog is Editor's, made in the role the type's row gives it.
template <typename Editor> class FilteredKind : public ReportKind
{
public:
    using ReportKind::ReportKind;
    // Hands itself over as the kind, so that one editor class can serve several types and tell
    // them apart by their row's filterDialog.
    std::unique_ptr<FilterEditor> filterEditor(
        const FilterServices& services, mdlDB::Filter& filter, QWidget* parent) const override
    {
        return std::make_unique<Editor>(services, filter, *this, parent);
    }
};

// ---- the members reports: the members filter, and the label sheet's options

class MembersFilterEditor : public DialogEditor<frmFilterMembersList>
{
public:
    MembersFilterEditor(const FilterServices& services, mdlDB::Filter& filter, const ReportKind& kind, QWidget* parent)
        : DialogEditor(services.conf, services.database, filter, parent)
        , m_sheet(kind.row().filterDialog == ReportFilterDialog::MemberSheet)
    {
        m_dialog.today = services.today;
        // This field works both ways: set here before the dialog shows, and read back by
        // takeChoices as the answer. m_sheet therefore keeps the role apart from it.
        m_dialog.m_bShowEmptySheet = m_sheet;
        m_dialog.m_bShowBalanceFilter = !m_sheet;
    }
    void takeChoices(clsReportParams& request) const override
    {
        // For a type that is not a member sheet, the request's own value stays as it was.
        if (m_sheet)
            request.m_bIsEmptySheet = m_dialog.m_bShowEmptySheet;
    }

private:
    bool m_sheet;
};

// Chosen by the row's LabelSheet options, the same value that hasFormatOptions tests, so the
// format button has a dialog wherever it is offered.
class LabelSheetKind : public FilteredKind<MembersFilterEditor>
{
public:
    using FilteredKind::FilteredKind;
    OptionsOutcome showOptions(QWidget* parent, clsAppConf&, clsReportParams& request) const override
    {
        bool titles = request.m_bDisplayStickerTitles;
        OptionsOutcome outcome;
        // titles is overwritten however the dialog closes: on Cancel the outcome carries -1 and
        // the request's flag becomes false.
        outcome.labelSubType = reportlayout::showLabelSubType(parent, &titles);
        request.m_bDisplayStickerTitles = titles;
        return outcome;
    }
    void showFormatOptions(QWidget* parent, clsAppConf& conf) const override
    {
        reportlayout::showLabelOffsets(parent, conf);
    }
};

// ---- the ledger's reports: the ledger filter, and the statement's and summary's options

class LedgerFilterEditor : public DialogEditor<frmFilterAccountancy>
{
public:
    LedgerFilterEditor(const FilterServices& services, mdlDB::Filter& filter, const ReportKind& kind, QWidget* parent)
        : DialogEditor(services.conf, services.database, filter, parent)
    {
        m_dialog.m_bIsReportFilter = true;
        // At most one of the two roles is set. For a plain Ledger row both are false, and
        // takeChoices then leaves the request alone.
        m_dialog.m_bIsUsedForPersonalAccRep = kind.row().filterDialog == ReportFilterDialog::PersonalStatement;
        m_dialog.m_bIsUsedForAccSumRep = kind.row().filterDialog == ReportFilterDialog::AccountingSummary;
    }
    void takeChoices(clsReportParams& request) const override
    {
        if (m_dialog.m_bIsUsedForPersonalAccRep)
            request.setShowPersonalAccBalance(m_dialog.ShowPersonalAccBalance());
        if (m_dialog.m_bIsUsedForAccSumRep)
            request.m_bNoKupotTransfers = m_dialog.m_bNoKupotTransfers;
    }
};

// Adds only the option dialog; the filter's role still comes from the row's filterDialog, not from
// this class.
class StatementKind : public FilteredKind<LedgerFilterEditor>
{
public:
    using FilteredKind::FilteredKind;
    OptionsOutcome showOptions(QWidget* parent, clsAppConf& conf, clsReportParams&) const override
    {
        reportlayout::showPersonalAccountancyOptions(parent, conf);
        // The choices went into conf, so the outcome keeps its default and the request is not
        // touched.
        return {};
    }
};

class SummaryKind : public FilteredKind<LedgerFilterEditor>
{
public:
    using FilteredKind::FilteredKind;
    OptionsOutcome showOptions(QWidget* parent, clsAppConf&, clsReportParams& request) const override
    {
        // Works on a copy that starts from the request's mask, so closing without OK leaves the
        // request unchanged.
        int mask = request.m_eAccSumTotalsShowHideConf;
        if (reportlayout::showAccSummaryOptions(parent, &mask))
            request.m_eAccSumTotalsShowHideConf = mask;
        return {};
    }
};

// ---- the honours reports: the candidates, honours and yearly portions filters

class CandidatesFilterEditor : public DialogEditor<frmFilterAliyotPret>
{
public:
    // The kind is unnamed because this dialog has a single role; the parameter stays because
    // FilteredKind passes the same four arguments to each editor.
    CandidatesFilterEditor(const FilterServices& services, mdlDB::Filter& filter, const ReportKind&, QWidget* parent)
        : DialogEditor(services.honours, filter, parent)
    {
    }
    void takeChoices(clsReportParams& request) const override
    {
        request.m_bMoedInFilterForAliyaPret = m_dialog.m_bMoedInFilterForAliyaPret;
    }
};

// Has no takeChoices of its own: the base's empty one runs, and the filter alone carries the
// choices.
class HonoursFilterEditor : public DialogEditor<frmFilterAliyotAndHonor>
{
public:
    HonoursFilterEditor(const FilterServices& services, mdlDB::Filter& filter, const ReportKind& kind, QWidget* parent)
        : DialogEditor(services.honours, filter, parent)
    {
        m_dialog.m_bFilterParashiotReport = kind.row().filterDialog == ReportFilterDialog::PortionDates;
    }
};

class YearlyPortionsFilterEditor : public DialogEditor<frmFilterYearlyParashiot>
{
public:
    YearlyPortionsFilterEditor(
        const FilterServices& services, mdlDB::Filter& filter, const ReportKind& kind, QWidget* parent)
        : DialogEditor(services.honours, filter, parent)
    {
        m_dialog.m_bLoadBarMizvaTitle = true;
        // The filter has no page of its own in the report's use: F1 and Help open the report's page.
        m_dialog.m_sHelpLink = mdlGUI::HelpAddress(reportcatalog::reportHelpTopic(kind.type()));
    }
};

// ---- the personal events and the greeting cards

class PersonalEventsFilterEditor : public DialogEditor<frmFilterPersonalEvents>
{
public:
    PersonalEventsFilterEditor(
        const FilterServices& services, mdlDB::Filter& filter, const ReportKind& kind, QWidget* parent)
        : DialogEditor(services.database, filter, parent)
    {
        // One test drives both flags: a GreetingCards row turns them on together, a PersonalEvents
        // row turns them off together.
        const bool cards = kind.row().filterDialog == ReportFilterDialog::GreetingCards;
        m_dialog.today = services.today;
        m_dialog.IsGreetingsReport = cards;
        m_dialog.DontShowMembers = cards;
    }
};

// ---- the seats

class SeatsFilterEditor : public DialogEditor<frmFilterSeats>
{
public:
    SeatsFilterEditor(const FilterServices& services, mdlDB::Filter& filter, const ReportKind&, QWidget* parent)
        : DialogEditor(services.database, filter, seatServices(services), parent)
    {
    }

private:
    // Static because it runs while the base class is still being constructed, before this object
    // may be used. It starts from the program's seat services and replaces only the clock, so that
    // the dialog follows the caller's date.
    static seats::SeatDialogServices seatServices(const FilterServices& services)
    {
        seats::SeatDialogServices seatServices = seats::programSeatServices();
        seatServices.today = services.today;
        return seatServices;
    }
};

// ---- the receipts: a design of their size, chosen by the receipts dialog

class ReceiptsKind : public ReportKind
{
public:
    using ReportKind::ReportKind;
    // ReportRunner::run asks for this only when its caller passed no design. With null, its page
    // and print branches put nothing out, so a receipts run has to bring its own.
    std::unique_ptr<rpt::ReportDesign> newDesign() const override { return nullptr; }
    // A run that numbers its receipts prints from the viewer's menu only, after the question whether to
    // print and number them (UI text 2186), and the viewer closes once it printed, for the dialog to
    // number what was printed; a reprint prints as any report does.
    ReportViewOptions viewOptions() const override
    {
        if (type() != ReportType::ProduceReceipts)
            return {};
        return { .controlPrintButton = false, .printQuestion = 2186, .closeAfterPrint = true };
    }
};

// The kind of a type, from its row: its rows, its filter dialog and its option dialog.
std::unique_ptr<ReportKind> makeKind(ReportType type)
{
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
    // Tested first, so a receipts row becomes a ReceiptsKind whatever dialogs it names.
    if (row.printsReceipts())
        return std::make_unique<ReceiptsKind>(type);
    // Options are matched before filters because each of these classes already fixes its filter
    // editor. A row with LabelSheet options gets the members filter whatever its filterDialog
    // says, so the two columns of a row must agree. With no default label, a compiler that warns
    // about switches can point out an unhandled new value.
    switch (row.optionsDialog) {
    case ReportOptionsDialog::LabelSheet:
        return std::make_unique<LabelSheetKind>(type);
    case ReportOptionsDialog::PersonalStatement:
        return std::make_unique<StatementKind>(type);
    case ReportOptionsDialog::AccountingSummary:
        return std::make_unique<SummaryKind>(type);
    case ReportOptionsDialog::None:
        break;
    }
    switch (row.filterDialog) {
    case ReportFilterDialog::Members:
    case ReportFilterDialog::MemberSheet:
        return std::make_unique<FilteredKind<MembersFilterEditor>>(type);
    // All three open the same ledger dialog; LedgerFilterEditor reads the row again to set the
    // role.
    case ReportFilterDialog::Ledger:
    case ReportFilterDialog::PersonalStatement:
    case ReportFilterDialog::AccountingSummary:
        return std::make_unique<FilteredKind<LedgerFilterEditor>>(type);
    case ReportFilterDialog::Candidates:
        return std::make_unique<FilteredKind<CandidatesFilterEditor>>(type);
    case ReportFilterDialog::Honours:
    case ReportFilterDialog::PortionDates:
        return std::make_unique<FilteredKind<HonoursFilterEditor>>(type);
    case ReportFilterDialog::YearlyPortions:
        return std::make_unique<FilteredKind<YearlyPortionsFilterEditor>>(type);
    case ReportFilterDialog::PersonalEvents:
    case ReportFilterDialog::GreetingCards:
        return std::make_unique<FilteredKind<PersonalEventsFilterEditor>>(type);
    case ReportFilterDialog::Seats:
        return std::make_unique<FilteredKind<SeatsFilterEditor>>(type);
    case ReportFilterDialog::None:
        break;
    }
    // Reached by a row with neither receipts nor dialogs: the base kind returns a null
    // filterEditor, which callers must check for.
    return std::make_unique<ReportKind>(type);
}

} // namespace

const ReportKind& reportKind(ReportType type)
{
    // Built once, on the first call, and constant afterwards, so the returned references stay good
    // while the program runs. makeKind must not call reportKind, as entering a static's
    // initialisation again is undefined.
    static const PerReportType<std::unique_ptr<ReportKind>> kinds = [] {
        PerReportType<std::unique_ptr<ReportKind>> all;
        // The lookup below dereferences without a check, so a type has to be in kAllReportTypes to
        // have a kind.
        for (ReportType each : kAllReportTypes)
            all[each] = makeKind(each);
        return all;
    }();
    return *kinds[type];
}

} // namespace reportrun
