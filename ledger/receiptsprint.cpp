#include "ledger/receiptsprint.h"

#include "reports/engine/reportlookups.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportmirror.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/clsreportparams.h"

#include <algorithm>

namespace ledger {

namespace {

using mdlParashot::T;

// A text as a literal of the report formulas.
QString literal(QString text) { return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString idList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return u'(' + parts.join(u',') + u')';
}

// Adds the connector and the condition under keys that stay unique in the dictionary.
class FilterWriter
{
public:
    explicit FilterWriter(Dictionary& filter)
        : m_filter(filter)
    {
    }
    void add(const QString& key, const QString& op, const QString& value, int kind, const QString& display = QString(),
        const QString& connector = QString())
    {
        QString marker = connector;
        while (marker.isEmpty() || m_filter.Exists(marker))
            marker = QStringLiteral("___And_receipts%1").arg(++m_count);
        m_filter.Add(marker, mdlDB::NewFilterItem());
        m_filter.setItem(key, mdlDB::NewFilterItem(op, value, display, kind));
    }

private:
    Dictionary& m_filter;
    int m_count = 0;
};

// The receipt types' columns in the request's order: (position on the receipt from 1, column).
std::vector<std::pair<int, ReportColumnDef>> chosenColumns(const clsReportParams& request)
{
    std::vector<std::pair<int, ReportColumnDef>> columns;
    if (!g_oAppConf)
        return columns;
    const ReportColumns& catalog = g_oAppConf->GetReportFields(request.CurrentReportType());
    const int maximum = 11;
    int n = 0;
    for (const QVariant& key : request.SelColumns().Keys()) {
        if (n >= maximum)
            break;
        bool ok = false;
        const int index = key.toInt(&ok);
        if (!ok || !catalog.contains(index))
            continue;
        columns.emplace_back(++n, catalog.value(index));
    }
    return columns;
}

// The number a production run prints on its n-th receipt.
QString numberFormula(qint64 firstNumber)
{
    return QStringLiteral("CStr(RecordNumber - 1 + %1, \"000000000\")").arg(firstNumber);
}

} // namespace

int receiptPaperSize(const ReceiptsChoice& choice)
{
    if (choice.size == ReceiptSize::Large) {
        bool numeric = false;
        const int code = choice.pageSize.trimmed().toInt(&numeric);
        if (numeric)
            return code;
    }
    return choice.size == ReceiptSize::Medium ? 9 : 1;
}

void fillReceiptsRequest(clsReportParams& request, const ReceiptsChoice& choice, qint64 firstNumber)
{
    const ReceiptRun& run = choice.run;
    const bool produce = run.reportType == kProduceReceipts;
    request.Clear();
    request.m_bHalfPageReceipts = choice.size == ReceiptSize::Large && choice.halfPage;
    request.setCurrentReportType(run.reportType);
    request.m_ePaperSize = receiptPaperSize(choice);
    request.m_bGrayScale = !produce && choice.grayScale;
    request.m_lFirstReceiptID = static_cast<int>(firstNumber);

    Dictionary filter;
    if (g_oAppConf)
        filter = g_oAppConf->GetReportDefaultFilters(run.reportType, false);
    FilterWriter add(filter);
    if (run.membersTab) {
        add.add(QStringLiteral(" MemberID  "), QStringLiteral("<>"), QStringLiteral("Null"), mdlDB::fvkNullTest);
        add.add(QStringLiteral("  MemberID  "), QStringLiteral(">="), QStringLiteral("0"), mdlDB::fvkPlain);
        add.add(QStringLiteral("TransactionID"), QStringLiteral("IN"), QStringLiteral("(3,4,9)"), mdlDB::fvkIdList);
        if (!run.allMembers)
            add.add(QStringLiteral("MemberID"), QStringLiteral("IN"), idList(run.memberIds), mdlDB::fvkIdList);
    } else {
        if (produce || !run.numberRange) {
            add.add(QStringLiteral(" MemberID"), QStringLiteral("="), QStringLiteral("Null"), mdlDB::fvkNullTest);
            add.add(QStringLiteral("AccountancyID"), QStringLiteral("IN"), idList(run.rowIds), mdlDB::fvkIdList);
        }
        add.add(QStringLiteral(" MemberID  "), QStringLiteral("="), QStringLiteral("Null"), mdlDB::fvkNullTest);
    }
    if (run.books) {
        add.add(QStringLiteral("lng6 "), QStringLiteral(">="), QString::number(run.books->first), mdlDB::fvkPlain,
            T(3268), QStringLiteral("___Andlng6"));
        add.add(QStringLiteral("lng6  "), QStringLiteral("<="), QString::number(run.books->second), mdlDB::fvkPlain);
    }
    if (!produce && run.numberRange) {
        if (run.fromNumber)
            add.add(QStringLiteral("AutoReceiptID "), QStringLiteral(">="),
                mdlDB::GetFormattedReceiptNumber(static_cast<qint32>(*run.fromNumber)), mdlDB::fvkQuoted);
        if (run.toNumber)
            add.add(QStringLiteral("AutoReceiptID  "), QStringLiteral("<="),
                mdlDB::GetFormattedReceiptNumber(static_cast<qint32>(*run.toNumber)), mdlDB::fvkQuoted);
    }
    request.setFilter(filter);
    request.m_bIsAscendingSort = true;
    request.m_sReportSubTitle = choice.title1;
    request.m_sReportSubTitle1 = choice.title2;
    request.SortCriteria().Add(produce ? QStringLiteral("AccountancyID") : QStringLiteral("AutoReceiptID"), -1);

    Dictionary columns;
    if (g_oAppConf) {
        bool defaults = false;
        const std::shared_ptr<ColumnList> chosen = g_oAppConf->GetReportColSelection(run.reportType, defaults);
        for (const QString& key : chosen->keys())
            columns.Add(key.toInt(), key.toInt());
        if (columns.Count() == 0) // nothing stored: the catalog's columns
            for (const auto& [index, def] : g_oAppConf->GetReportFields(run.reportType))
                if (def.bSelectable)
                    columns.Add(index, index);
    }
    request.setSelColumns(&columns);
}

std::unique_ptr<rpt::ReportDesign> receiptsDesign(ReceiptSize size)
{
    switch (size) {
    case ReceiptSize::Large:
        return reportDesigns::dsrReceiptsReportLarge();
    case ReceiptSize::Medium:
        return reportDesigns::dsrReceiptsReportA4();
    case ReceiptSize::Small:
        break;
    }
    return reportDesigns::dsrReceiptsReport();
}

void composeReceiptFields(clsReportParams& request, rpt::ReportDesign& design, const QDate& today)
{
    const auto set = [&](const QString& name, const QString& text) {
        if (design.formula(name))
            design.setFormulaText(name, text);
    };
    const auto setting = [](const char* key) {
        return g_oAppConf ? g_oAppConf->m_oSynagogueSettings.value(QString::fromLatin1(key)) : QString();
    };
    set(QStringLiteral("lblOrgName"), literal(setting("OrgTitle")));
    set(QStringLiteral("lblSynagogue"), literal(setting("Name")));
    set(QStringLiteral("lblSynagogueDetailsAddrTtl"), literal(T(2011)));
    set(QStringLiteral("lblSynagogueDetailsAssTtl"), literal(T(2019)));
    set(QStringLiteral("lblSynagogueDetailsMalKarTtl"), literal(T(2020)));
    set(QStringLiteral("lblSynagogueDetailsTelTtl"), literal(T(2021)));
    set(QStringLiteral("lblSynagogueDetailsAddr"), literal(setting("Address")));
    set(QStringLiteral("lblSynagogueDetailsAssNum"), literal(setting("AmotaID")));
    set(QStringLiteral("lblSynagogueDetailsMalKar"), literal(setting("MalkarID")));
    set(QStringLiteral("lblSynagogueDetailsTel"), literal(setting("Telephone")));
    set(QStringLiteral("lblUserSubTitle"), literal(request.m_sReportSubTitle));
    set(QStringLiteral("lblUserSubTitle1"), literal(request.m_sReportSubTitle1));
    set(QStringLiteral("TodaysDate"), literal(db::shortDateText(today)));
    set(QStringLiteral("IsHalfPage"), request.m_bHalfPageReceipts ? QStringLiteral("True") : QStringLiteral("False"));
    set(QStringLiteral("lblShortProductionString"), literal(g_sShortProductionString));
    if (g_oAppConf)
        set(g_oAppConf->CurrencySignPos() != 0 ? QStringLiteral("lblCurrencyBefore")
                                               : QStringLiteral("lblCurrencyAfter"),
            literal(g_oAppConf->CurrencySign()));

    for (const auto& [n, column] : chosenColumns(request)) {
        set(QStringLiteral("lblFieldTtl%1").arg(n), literal(T(column.lCaptionID) + column.sCaptionSuffix));
        const QString data = QStringLiteral("lblFieldData%1").arg(n);
        if (column.sFieldName.trimmed().isEmpty()) {
            set(data, literal(column.sEmptyText));
            continue;
        }
        const QString v = QStringLiteral("{Accountancy.%1}").arg(column.sFieldName);
        const QString empty = literal(column.sEmptyText);
        switch (column.eFieldFormat) {
        case rffDate:
            set(data, QStringLiteral("If IsNull(%1) Then %2 Else CStr(DateValue(%1))").arg(v, empty));
            break;
        case rffSignedMoney:
        case rffMoney:
            set(data, QStringLiteral("CStr(Abs(%1), \"###,##0.00\")").arg(v));
            break;
        default:
            set(data, QStringLiteral("If IsNull(%1) Then %2 Else CStr(%1)").arg(v, empty));
            break;
        }
    }

    // Each half of a receipt says once whether it is the original or the copy.
    for (const auto& mark : mdlReportFunctionality::receiptMarks(request)) {
        set(QStringLiteral("lblFieldTtl%1").arg(mark.n), literal(mark.originalTitle));
        set(QStringLiteral("lblCopyTtl%1").arg(mark.n), literal(mark.copyTitle));
        set(QStringLiteral("lblFieldData%1").arg(mark.n), literal(QString()));
        set(QStringLiteral("lblCopyData%1").arg(mark.n), literal(QString()));
    }

    // The payment captions hold placeholder words for the names of the payment means.
    const auto replaced = [&](const QString& name, const QList<std::pair<QString, QString>>& words) {
        rpt::FormulaField* f = design.formula(name);
        if (!f)
            return;
        QString text = f->Text;
        for (const auto& [word, by] : words)
            text.replace(word, by);
        design.FormulaSyntax = rpt::BasicSyntax;
        design.setFormulaText(name, text);
        design.FormulaSyntax = rpt::CrystalSyntax;
    };
    replaced(QStringLiteral("lblPaymentTypeTitle"), { { QStringLiteral("@ReplaceMe1"), T(804) } });
    replaced(QStringLiteral("lblPaymentTypeDetails"),
        { { QStringLiteral("@ReplaceMe1Title2"), T(806) }, { QStringLiteral("@ReplaceMe3Title1"), T(3266) } });
    replaced(QStringLiteral("lblPaymentTypeData"),
        { { QStringLiteral("@ReplaceMe0"), T(1500) }, { QStringLiteral("@ReplaceMe1"), T(1501) },
            { QStringLiteral("@ReplaceMe2"), T(1502) }, { QStringLiteral("@ReplaceMe3"), T(1503) } });
}

void fixReceiptStyle(clsReportParams& request, rpt::ReportDesign& design)
{
    if (gblnRTL) {
        design.setFormulaText(QStringLiteral("bIsRtl"), QStringLiteral("True"));
        if (const rpt::ReportObject* point = design.object(QStringLiteral("flipperPoint"))) {
            const int width = point->right();
            mdlGUI::FlipRepControls(design, width, width);
        }
    }
    if (request.m_bGrayScale) {
        for (rpt::ReportObject* o : design.allObjects()) {
            o->TextColor = QColor(qGray(o->TextColor.rgb()), qGray(o->TextColor.rgb()), qGray(o->TextColor.rgb()));
            o->LineColor = Qt::gray;
            o->FillColor = o->FillColor.alpha() == 0 ? o->FillColor : QColor(Qt::white);
        }
    }
}

void pinReceiptRows(rpt::ReportDesign& design, const clsReportParams& request, const std::vector<qint64>& rows)
{
    // Exactly the rows of the run: checked by range first, so that the list is searched only for
    // rows that can be in it.
    QString selection = QStringLiteral("False");
    if (!rows.empty()) {
        const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
        QStringList ids;
        for (qint64 id : rows)
            ids << QString::number(id);
        selection = QStringLiteral("{Accountancy.AccountancyID} >= %1 And {Accountancy.AccountancyID} <= %2 And "
                                   "{Accountancy.AccountancyID} In [%3]")
                        .arg(*low)
                        .arg(*high)
                        .arg(ids.join(u','));
    }
    design.RecordSelectionFormula = selection;
    // The print order is the order of the rows given: a reprint by receipt number.
    design.RecordSortFields.clear();
    design.RecordSortFields.push_back(
        { request.CurrentReportType() == kProduceReceipts ? QStringLiteral("{Accountancy.AccountancyID}")
                                                          : QStringLiteral("{Accountancy.AutoReceiptID}"),
            rpt::SortAscending });
    for (const auto& [n, column] : chosenColumns(request)) {
        if (column.sFieldName.trimmed().compare(QStringLiteral("AutoReceiptID"), Qt::CaseInsensitive) != 0)
            continue;
        if (request.CurrentReportType() == kProduceReceipts)
            design.setFormulaText(QStringLiteral("lblFieldData%1").arg(n), numberFormula(request.m_lFirstReceiptID));
    }
    if (design.formula(QStringLiteral("IsCancelled")))
        design.setFormulaText(QStringLiteral("IsCancelled"),
            request.CurrentReportType() == kReprintReceipts
                ? QStringLiteral("IIF({Accountancy.IsDeleted}, %1, \"\")").arg(literal(T(3102)))
                : QStringLiteral("\"\""));
}

} // namespace ledger
