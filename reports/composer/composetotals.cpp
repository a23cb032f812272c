// The totals of a report: the report-footer totals of the catalog, the member group totals of the
// personal accountancy report and the captions and block switches of the accounting summary.
#include "reports/composer/clsrepgenfldcomposer.h"

#include "config/clsappconf.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/helpers.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/clsreportgenerator.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportlookups.h"

using mdlParashot::GetResString;
using mdlPublic::WriteLog;

namespace {

bool isChosen(const Dictionary& columns, int index)
{
    return columns.Exists(index) || columns.Exists(QString::number(index));
}

// An SQL total as the report prints it: rounded to cents, a negative one in parentheses.
QString sqlTotalText(const QString& value)
{
    if (!vb::IsNumeric(value))
        return value;
    const double rounded = vb::Round(vb::CDbl(value), 2);
    const QString text = vb::CStr(std::fabs(rounded));
    return rounded < 0 ? u'(' + text + u')' : text;
}

} // namespace

void clsRepGenFldComposer::ComposeReportFooters()
{
    const ReportType type = m_request->CurrentReportType();
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
    if (row.compose.periodTotals)
        ComposeAccSummaryTitles();
    const ReportColumns& catalog = reportcatalog::reportColumns(type);
    if (catalog.isEmpty())
        return;
    const reportTableConf conf = source();
    int written = 0;
    for (const auto& [index, def] : catalog) {
        ReportSummaryKind kind = def.eSummaryKind;
        if (def.bSelectable && !isChosen(m_request->SelColumns(), index))
            kind = ReportSummaryKind::None;
        if (kind == ReportSummaryKind::None)
            continue;
        const int n = written + 1;
        int caption = def.lCaptionID;
        if (row.compose.periodTotals && m_request->m_bNoKupotTransfers) {
            if (caption == 3032)
                caption = 3131;
            else if (caption == 3033)
                caption = 3132;
        }
        const QString title = QStringLiteral("lblTotalsTitle%1").arg(n);
        const QString data = QStringLiteral("lblTotalsData%1").arg(n);
        if (kind == ReportSummaryKind::Footer) {
            SetFormulaString(title, GetResString(caption));
            if (caption != def.lCaptionID) {
                // Income and expenses without transfers: the transfer lines, hidden but still
                // summed into their columns, are left out of the sum as the caption says.
                const QString column = u'{' + conf.sReportTable + u'.' + def.sFieldName + u'}';
                const QString priority = u'{' + conf.sReportTable + QStringLiteral(".DisplayPriority}");
                SetFormula(data,
                    QStringLiteral("CStr(Sum(IIF(%1 = %2, 0, %3)), %4)")
                        .arg(priority, QString::number(kHiddenTransferPriority), column,
                            u'"' + clsAppConf::GetCurrencyBaseFmt() + u'"'));
            } else if (def.sFieldName.trimmed().isEmpty())
                SetFormula(data, def.sSummaryExpr);
            else
                BuildValueFormula(data, def.eFieldFormat, def.sSummaryExpr, def.sEmptyText, ReportDisplayMode::Normal,
                    conf.sReportTable + u'.' + def.sFieldName);
        } else {
            QString total;
            if (!InsertSQLQueryTotals(def, total))
                continue;
            SetFormulaString(title, GetResString(caption));
            SetFormula(data, u'\'' + sqlTotalText(total) + u'\'');
        }
        written = n;
        if (def.eFieldFormat == ReportFieldFormat::SignedMoney || def.eFieldFormat == ReportFieldFormat::Money)
            SetFormulaString((m_conf.CurrencySignPos() != 0 ? QStringLiteral("lblCurrencyBefore%1")
                                                            : QStringLiteral("lblCurrencyAfter%1"))
                                 .arg(n),
                m_conf.CurrencySign());
    }
    if (written == 0) {
        SetFormulaString(QStringLiteral("lblTotalsTitle1"), GetResString(2012));
        BuildValueFormula(QStringLiteral("lblTotalsData1"), ReportFieldFormat::Number, QStringLiteral("Count"),
            QStringLiteral("0"), ReportDisplayMode::Normal, conf.sReportTable + u'.' + conf.sKeyField);
    }
}

bool clsRepGenFldComposer::InsertSQLQueryTotals(const ReportColumnDef& column, QString& total) const
{
    WriteLog(QStringLiteral("clsRepGenFldComposer::InsertSQLQueryTotals> Beginning"));
    total.clear();
    QString sql = column.sSummaryExpr;
    QVariantList params; // the values of the filter's condition
    const bool statement = reportcatalog::reportTypeRow(m_request->CurrentReportType()).memberStatement;
    if (column.lDisplayMode == ReportDisplayMode::BalanceBefore
        || column.lDisplayMode == ReportDisplayMode::BalanceAtEnd) {
        // The balance before the period (or before its end): the filter with its period ending where
        // the total ends, and with the transaction types that the balance counts in place of those
        // the user chose.
        const clsReportParams::Period period = m_request->period();
        if (!period.first)
            return false;
        if (statement) {
            // The balance of one member, named by the filter.
            const mdlDB::FilterCondition* member = m_request->Filter().find(mdlDB::FilterMeaning::Members);
            if (!member
                || (member->value.type() == mdlDB::FilterValue::Type::List && member->value.items().size() != 1))
                return false;
        }
        if (!period.end)
            throw std::runtime_error("The report period lacks its end.");
        using mdlDB::FilterMeaning;
        mdlDB::Filter filter = m_request->selectionWithout({ FilterMeaning::PeriodStart, FilterMeaning::PeriodEnd,
            FilterMeaning::TransactionTypes, FilterMeaning::Receipt });
        // The working table's rows before the total's end, by the day each row counts at.
        const mdlDB::FilterCondition end { QStringLiteral("MovementDate"), mdlDB::FilterOp::Less,
            mdlDB::FilterValue::date(
                column.lDisplayMode == ReportDisplayMode::BalanceBefore ? *period.first : *period.end),
            QString() };
        // The statement's balance counts the rows that move the member's balance, the other totals
        // every row but the commitments.
        mdlDB::FilterCondition types { QStringLiteral("TransactionID"), mdlDB::FilterOp::In, {}, QString() };
        if (statement) {
            types.value = mdlDB::FilterValue::numbers(
                mdlDB::ledgerTypeCodes([](const mdlDB::LedgerMovement& m) { return m.memberBalanceDelta != 0; }));
        } else {
            types.op = mdlDB::FilterOp::NotIn;
            types.value = mdlDB::FilterValue::numbers(
                mdlDB::ledgerTypeCodes([](const mdlDB::LedgerMovement& m) { return m.debt != 0; }));
        }
        filter.add(mdlDB::FilterLink::And, end).add(mdlDB::FilterLink::And, types);
        const mdlDB::SqlCondition where = mdlDB::sqlCondition(filter);
        sql += QStringLiteral(" WHERE ") + where.sql;
        params = where.params;
    }
    if (sql.trimmed().isEmpty())
        return false;
    db::Recordset rows = m_reports.OpenSnapshot(sql, params);
    if (!rows.Eof())
        total = mdlDB::strClearNull(rows.value(0), QStringLiteral("0"));
    WriteLog(QStringLiteral("clsRepGenFldComposer::InsertSQLQueryTotals> Finished"));
    return true;
}

void clsRepGenFldComposer::ComposeGroupTotals()
{
    const std::pair<const char*, int> captions[] = { { "GroupTotalsTitle6", 3259 }, { "GroupTotalsTitle4", 3262 },
        { "GroupTotalsTitle1", 2178 }, { "GroupTotalsTitle2", 3143 }, { "GroupTotalsTitle3", 3141 },
        { "GroupTotalsTitle5", 3142 }, { "GroupTotalsTitle7", 2175 } };
    for (const auto& [name, text] : captions)
        SetFormulaString(QString::fromLatin1(name), GetResString(text));
    const QString family
        = m_conf.CurrencySignPos() != 0 ? QStringLiteral("lblCurrencyBefore") : QStringLiteral("lblCurrencyAfter");
    for (int i = 1; i <= 7; ++i)
        SetFormulaString(family + QString::number(i), m_conf.CurrencySign());
    SetFormula(QStringLiteral("bHideSubtotals"),
        m_conf.m_bPersAccHideSubtotals ? QStringLiteral("True") : QStringLiteral("False"));
    if (m_request->ShowPersonalAccBalance()) {
        if (!m_design->setFormulaText(QStringLiteral("lblIsTimeFilterUsed"), QStringLiteral("True")))
            throw std::runtime_error("The personal accountancy design has no formula named lblIsTimeFilterUsed.");
    }
}

void clsRepGenFldComposer::ComposeAccSummaryTitles()
{
    // The period's bounds in the pages' date form; its end is kept as the day after its last day
    // (the condition "<"), and the titles name the last day.
    const clsReportParams::Period period = m_request->period();
    if (!period.first || !period.end)
        throw std::runtime_error("The filter has no date \"PayDate\".");
    const QString from = db::shortDateText(*period.first);
    const QString to = db::shortDateText(period.end->addDays(-1));
    const auto range
        = [&](int text) { return mdlGUI::FillTemplate(mdlGUI::FillTemplate(GetResString(text), from, 1), to, 2); };
    SetFormulaString(QStringLiteral("lblTotalMemTtl"), range(3039));
    SetFormulaString(QStringLiteral("lblTotalActTtl"), range(3044));
    // The names of the three blocks of the funds' activity.
    const bool noTransfers = m_request->m_bNoKupotTransfers;
    SetFormulaString(QStringLiteral("SynActivityTotalsName"), GetResString(noTransfers ? 3132 : 3033));
    SetFormulaString(QStringLiteral("KupotActivityTotalsName"), GetResString(3031));
    SetFormulaString(QStringLiteral("ActActivityName"), GetResString(noTransfers ? 3131 : 3032));
    const int mask = m_request->m_eAccSumTotalsShowHideConf;
    const std::pair<const char*, int> blocks[] = { { "lblHideActivityTotals", 1 }, { "lblHideSynActivityTotals", 2 },
        { "lblHideKupotActivityTotals", 4 }, { "lblHideActActivity", 16 } };
    for (const auto& [name, bit] : blocks)
        SetFormula(QString::fromLatin1(name), (mask & bit) ? QStringLiteral("False") : QStringLiteral("True"));
}
