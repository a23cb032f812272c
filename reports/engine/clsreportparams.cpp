/*
 * Turns a report request's filter into typed answers and resets the request for reuse. Each reader
 * looks up the condition by its meaning, so its place in the filter is irrelevant, and passes it
 * to a shared converter that checks the value's kind. A missing condition gives an empty optional,
 * while a present but unusable one throws ValueError, so callers can tell "not asked" from "asked
 * wrongly".
 */
#include "reports/engine/clsreportparams.h"

#include "platform/db/database.h"

#include <algorithm>
#include <cmath>

namespace {

// The whole numbers of a condition's value: a number or each element of a list; ValueError for
// anything else.
std::vector<int> wholeNumbersOf(const mdlDB::FilterCondition& c)
{
    std::vector<int> numbers;
    const auto take = [&](const mdlDB::FilterValue::Item& item) {
        const double* n = std::get_if<double>(&item);
        // NaN fails the comparison with its own truncation, and the 1e9 limit stops infinity and
        // keeps the cast to int within range.
        if (!n || *n != std::trunc(*n) || std::fabs(*n) > 1e9)
            throw clsReportParams::ValueError(c.meaning);
        numbers.push_back(int(*n));
    };
    if (c.value.type() == mdlDB::FilterValue::Type::List)
        for (const mdlDB::FilterValue::Item& item : c.value.items())
            take(item);
    else if (c.value.type() == mdlDB::FilterValue::Type::Number)
        take(c.value.toNumber());
    // Reached with an empty list or a value that is neither number nor list; throwing here lets
    // callers use front() without a test.
    if (numbers.empty())
        throw clsReportParams::ValueError(c.meaning);
    return numbers;
}

std::optional<QDate> dayOf(const mdlDB::FilterCondition* c)
{
    if (!c)
        return std::nullopt;
    if (c->value.type() != mdlDB::FilterValue::Type::Date)
        throw clsReportParams::ValueError(c->meaning);
    return c->value.toDate();
}

} // namespace

std::optional<int> clsReportParams::hebrewYear() const
{
    const mdlDB::FilterCondition* year = m_filter.find(mdlDB::FilterMeaning::HebrewYear);
    // Every element is checked although only the first is used: 5784, 5785 gives 5784, but 5784,
    // 5785.5 throws.
    return year ? std::optional(wholeNumbersOf(*year).front()) : std::nullopt;
}

std::optional<int> clsReportParams::portion() const
{
    const mdlDB::FilterCondition* portion = m_filter.find(mdlDB::FilterMeaning::Portion);
    return portion ? std::optional(wholeNumbersOf(*portion).front()) : std::nullopt;
}

std::optional<std::vector<int>> clsReportParams::minyanim() const
{
    const mdlDB::FilterCondition* minyanim = m_filter.find(mdlDB::FilterMeaning::Minyanim);
    return minyanim ? std::optional(wholeNumbersOf(*minyanim)) : std::nullopt;
}

clsReportParams::Period clsReportParams::period() const
{
    return { dayOf(m_filter.find(mdlDB::FilterMeaning::PeriodStart)),
        dayOf(m_filter.find(mdlDB::FilterMeaning::PeriodEnd)) };
}

mdlDB::Filter clsReportParams::selectionWithout(std::initializer_list<mdlDB::FilterMeaning> meanings) const
{
    // Works on a copy, so the request keeps its full filter.
    mdlDB::Filter selection = m_filter;
    selection.removeConditions([&meanings](const mdlDB::FilterCondition& c) {
        return std::find(meanings.begin(), meanings.end(), c.meaning) != meanings.end();
    });
    return selection;
}

void clsReportParams::Clear()
{
    m_currentReportType = ReportType::None;
    m_filter = mdlDB::Filter();
    m_sortCriteria = Dictionary();
    m_selColumns = Dictionary();
    // Drops only this request's share of the rows; another holder keeps the cursor alive.
    m_dataRS.reset();
    m_sReportSubTitle.clear();
    m_sReportSubTitle1.clear();
    m_sReportBottomTitle.clear();
    m_bIsAscendingSort = false;
    m_ePageOrientation = rpt::Portrait;
    m_bShowVerticalLines = false;
    m_bShowHorizontalLines = false;
    m_ePaperSize = rpt::PaperA4;
    m_bShowInsraelStateHolidays = true;
    m_lFirstReceiptID = -1;
    m_receiptRows.clear();
    // 127 sets the seven lowest bits, so blocks 1, 2, 4 and 16 all start switched on.
    m_eAccSumTotalsShowHideConf = 127;
    m_bIsEmptySheet = false;
    m_bHalfPageReceipts = false;
    m_sNickNameFieldName.clear();
    m_bDisplayStickerTitles = false;
    m_bNoKupotTransfers = true;
    m_bMoedInFilterForAliyaPret = false;
}
