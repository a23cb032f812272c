#pragma once

#include "config/reportcatalog.h"
#include "core/db/ledgerrows.h"
#include "core/helptopic.h"
#include "ledger/ledgerlist.h"
#include "ui/commandids.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class clsAppConf;
class GridColumn;
class GridControl;
class QMenu;
namespace db {
class Database;
}

// The accountancy list window: every Accountancy row in one grid, filtered by the ledger filter,
// with its row count and balance, and the ledger's commands (view type 1).
class frmAccountacy : public QWidget
{
    Q_OBJECT
public:
    // The column sets, the filter, the sort memory, the fund names and the money rules are the
    // configuration's; the rows are the database's, and the dialogs it opens are given both.
    frmAccountacy(clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    ~frmAccountacy() override;

    // ---- the list-window protocol ----
    static constexpr ViewType m_eViewType = ViewType::Accountancy;
    // (Re)loads the grid; keepSettings first keeps the layout and sort order for the reload. The
    // first screen of rows comes at once, with the row count and the balance when it holds every
    // row; otherwise the other rows follow from the event loop in windows of about 40 ms each, the
    // status text telling the rows read so far, and the count and the balance come with the last
    // window, in a sorted list once its order is made in steps of the same time
    // (statusTextChanged, balanceChanged, loadFinished).
    void LoadData(bool keepSettings = false);
    bool isFullyLoaded() const { return m_fullyLoaded; }
    bool areTotalsKnown() const { return m_totalsKnown; }
    // Reads the rows still to come, their count and the balance now.
    void loadRemaining();
    // Rows of the first window and of the second (default 120 and 5,000); each later window grows
    // or shrinks from the one before to be read in about 40 ms.
    static void setWindowSizes(int first, int next);
    // True empties the filter; False opens the filter dialog. Reloads when the filter changed.
    void viewFilters(bool bClear);
    bool IsFiltered() const;
    mdlDB::Filter* CurrentFilter() const;
    QString HelpTopicKey() const { return mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::Ledger); }
    // Shows the chosen columns (keys "0".."16") in their order; True first forgets every saved layout.
    void ApplyRColInfo(bool changedColumnsList);
    QList<QPair<QString, QString>> ColumnsTitles() const;
    void executeCommand(CommandID id);
    bool isCommandEnabled(CommandID id) const { return m_enabled.value(id, true); }
    // Saves the layout and sort order for the run and empties the grid.
    void unload();
    static QString layoutKey() { return QStringLiteral("MACC"); }

    // Opens the record editor on a row (or a new row for a RecID that is not a number) under the
    // configuration's rules and tells whether a row was saved. Needs no open ledger.
    static bool viewAccRecordEx(const clsAppConf& conf, db::Database& database, const QString& RecID,
        bool lockForOneMember, QWidget* parent = nullptr);

    // The bulk charges and bulk credits dialogs of the member accounts (commands 1037 and 1120):
    // each shows its dialog modally under the list's configuration and database and tells whether rows
    // were written.
    using BulkDialog = std::function<bool(const clsAppConf& conf, db::Database& database, QWidget* parent)>;
    static void setBulkDialogs(BulkDialog charges, BulkDialog credits);

    // The receipts dialog (commands of producing and reprinting receipts): shows it modally for the
    // given type under the list's configuration, on the databases of whoever sets it.
    using ReceiptsDialog = std::function<void(clsAppConf& conf, ReportType type, QWidget* parent)>;
    static void setReceiptsDialog(ReceiptsDialog dialog);

    GridControl* grid() const { return m_grid; }
    QString statusText() const { return m_statusText; }
    QString balanceText() const { return m_balanceText; }
    int balanceSign() const { return m_balanceSign; } // 1: zero or more, 2: negative

signals:
    void helpRequested(const QString& topic); // F1 in the grid
    void statusTextChanged(const QString& text);
    void balanceChanged(const QString& text, int sign);
    void commandStatesChanged();
    void filterStateChanged(bool filtered);
    void loadFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddNewRecord();
    void viewAccRecord();
    void DeleteAccountancyRecord();
    void OpenPersonalDuty();
    void OpenPersonalCredit();
    void OpenBanksExchange();
    void OpenProduceReceipts(ReportType reportType);
    void OpenCancelReceipt();
    void UpdateCommandsForSelection();
    void setCommand(CommandID id, bool enabled);
    void saveLayout();
    void restoreLayout();
    qint64 focusedRecordId() const;
    qint64 lastRecordId() const; // of the last record read, 0 with none
    void loadNextWindow(int generation);
    // After the last window: the next step of a sorted list's order, and once it shows, the count,
    // the balance and loadFinished.
    void finishLoad(int generation);
    // Adds the records from firstRecord on that count in the balance (ledger::countsInBalance).
    void addToBalance(int firstRecord);
    void showTotals(int count, double balance);
    // The size of the window after one of rows rows read in ms milliseconds.
    void adaptWindow(int rows, qint64 ms);
    // After a reload: the record with that AccountancyID focused and selected, offset rows below
    // the top row, once it has been read (in a sorted list once every row is in).
    void returnToRecord(qint64 recordId, int offset);
    void tryReturn();
    void followToLastRow(); // after Ctrl+End during the load: the last row shown focused
    int recordWithId(qint64 recordId) const; // -1 when no record read has it
    QList<GridColumn*> nullSortedColumns() const;
    // The values of a window of rows: the grid condition's, then the last id read and the rows to read.
    QVariantList windowParams(qint64 afterId, int rows) const;

    clsAppConf& m_conf;
    db::Database& m_db;
    GridControl* m_grid;
    QMenu* m_popup;
    QHash<CommandID, bool> m_enabled;
    bool m_loading = false;
    int m_loadGeneration = 0;
    bool m_fullyLoaded = true;
    bool m_ordering = false; // every row read, the sorted list's order still being made
    bool m_totalsKnown = false;
    ledger::LedgerConditions m_conditions;
    QElapsedTimer m_lastShown; // since rows were last shown
    qint64 m_lastLoadedId = 0;
    int m_windowRows = 0; // of the next window
    bool m_windowMayShrink = true; // false once a smaller window did not read faster
    int m_lastWindowRows = 0; // rows asked of the window before
    qint64 m_lastWindowMs = -1; // its time, -1 before the first
    mdlDB::LedgerBalance m_balance; // of the rows read
    qint64 m_returnTo = 0; // the AccountancyID tryReturn waits for, 0 with none
    bool m_toLastRow = false; // Ctrl+End pressed while rows were read, and nothing since
    int m_returnOffset = 0;
    QString m_windowQuery; // its values: windowParams
    QString m_statusText;
    QString m_balanceText;
    int m_balanceSign = 1;
};
