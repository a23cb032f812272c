#pragma once

#include "config/reportcatalog.h"
#include "core/db/filter.h"
#include "core/dictionary.h"
#include "core/msgbox.h"
#include "platform/report/reportdesign.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace db {
class Recordset;
}

// One report request: the report type and every choice that shapes one report, plus the rows
// the engine produced for it. The report wizard keeps one for the life of its window; the
// receipts dialog fills one afresh for every preview and print.
class clsReportParams
{
public:
    clsReportParams() { Clear(); }

    // Back to a new request's values; leaves m_bGrayScale and the personal balance flag as they are.
    void Clear();

    QString m_sReportSubTitle;
    QString m_sReportSubTitle1;
    QString m_sReportBottomTitle;
    bool m_bIsAscendingSort = false; // direction of sort entries whose direction is -1
    rpt::PaperOrientation m_ePageOrientation = rpt::Portrait;
    bool m_bShowVerticalLines = false;
    bool m_bShowHorizontalLines = false;
    rpt::PaperSize m_ePaperSize = rpt::PaperA4; // a size of no name lays out as A4
    bool m_bShowInsraelStateHolidays = true; // the festivals report includes festival codes 4 and 7
    int m_lFirstReceiptID = -1;
    // Receipts (types 16 and 17): the Accountancy rows that the run prints, in print order, as the
    // receipts dialog chose them for its numbering. The fill reads these rows and the design
    // selects them; no other choice of the run selects rows.
    std::vector<qint64> m_receiptRows;
    bool m_bGrayScale = false;
    // Totals blocks of the accounting summary: 1 members, 2 synagogue, 4 opening balance, 16 activities.
    int m_eAccSumTotalsShowHideConf = 127;
    bool m_bIsEmptySheet = false; // the member details sheet as an empty form
    bool m_bHalfPageReceipts = false;
    QString m_sNickNameFieldName;
    bool m_bDisplayStickerTitles = false;
    bool m_bNoKupotTransfers = true; // the accounting summary hides transfers between funds
    bool m_bMoedInFilterForAliyaPret = false; // the candidates filter names a festival
    bool m_ShowPersonalAccBalance = false;

    ReportType CurrentReportType() const { return m_currentReportType; }
    void setCurrentReportType(ReportType type) { m_currentReportType = type; }

    // The user's filter; never missing.
    mdlDB::Filter& Filter() { return m_filter; }
    const mdlDB::Filter& Filter() const { return m_filter; }
    void setFilter(const mdlDB::Filter& filter) { m_filter = filter; }

    // What the filter asks of the report, read from the conditions that their builders marked with
    // the meaning (mdlDB::FilterMeaning), wherever they stand in the filter; none when no condition
    // has the meaning. A value that is not what the meaning asks for (a year that is no whole
    // number) throws ValueError.
    class ValueError : public std::runtime_error
    {
    public:
        explicit ValueError(mdlDB::FilterMeaning meaning)
            : std::runtime_error("A report filter's condition holds a value of another kind than its meaning")
            , m_meaning(meaning)
        {
        }
        mdlDB::FilterMeaning meaning() const { return m_meaning; }

    private:
        mdlDB::FilterMeaning m_meaning;
    };
    // The Hebrew year (anno mundi): a whole number, or the first of a list of them.
    std::optional<int> hebrewYear() const;
    // The reading: a portion (0-59) or 100 plus a festival's index; a whole number, or the first of
    // a list of them.
    std::optional<int> portion() const;
    // The minyanim chosen: a whole number or a list of them, never empty.
    std::optional<std::vector<int>> minyanim() const;
    // The report's period: its first day and the day after its last, each none when the filter
    // leaves that side open.
    struct Period
    {
        std::optional<QDate> first;
        std::optional<QDate> end;
    };
    Period period() const;
    // The filter without the conditions of the meanings, each with the link that joined it, as a
    // selection that reads the rows for another purpose than the filter's.
    mdlDB::Filter selectionWithout(std::initializer_list<mdlDB::FilterMeaning> meanings) const;

    // Field name -> direction (-1 the request's default, 0 descending, other ascending), in priority order.
    Dictionary& SortCriteria() { return m_sortCriteria; }
    const Dictionary& SortCriteria() const { return m_sortCriteria; }

    // Column indexes of the type's catalog, in display order.
    Dictionary& SelColumns() { return m_selColumns; }
    const Dictionary& SelColumns() const { return m_selColumns; }
    void setSelColumns(const Dictionary* columns) { m_selColumns = columns ? *columns : Dictionary(); }

    // The rows the engine produced: a cursor over the filled working table (or, for the receipt
    // types, over the main database's rows); null when there are none.
    std::shared_ptr<db::Recordset> DataRS() const { return m_dataRS; }
    void setDataRS(std::shared_ptr<db::Recordset> rows) { m_dataRS = std::move(rows); }

    bool ShowPersonalAccBalance() const { return m_ShowPersonalAccBalance; }
    void setShowPersonalAccBalance(bool value) { m_ShowPersonalAccBalance = value; }

    // Failures of the run's design steps that let the run go on, as the user is told them: a step
    // keeps each one here instead of showing it (and logs it with its place), and the window that
    // ran the report shows each once after the run (mdlGUI::ShowFailures(request.takeFailures())).
    void keepFailure(const mdlGUI::UserText& text) { m_failures << text; }
    // The failures kept since the last call, in order, and forgets them.
    QList<mdlGUI::UserText> takeFailures() { return std::exchange(m_failures, QList<mdlGUI::UserText>()); }

private:
    ReportType m_currentReportType = ReportType::None;
    mdlDB::Filter m_filter;
    Dictionary m_sortCriteria;
    Dictionary m_selColumns;
    std::shared_ptr<db::Recordset> m_dataRS;
    QList<mdlGUI::UserText> m_failures;
};
