#include "ledger/frmaccountacy.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/frmbanksexchange.h"
#include "ledger/frmcancelreceipt.h"
#include "ledger/frmmoneyrecord.h"
#include "ledger/ledgerlist.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/readmemory.h"
#include "platform/report/reportengine.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {
using enum CommandID;

using mdlParashot::T;
int rtl(int flags) { return mdlGUI::MsgBoxRtlFlags(flags); }

constexpr int kColumns = 17;
constexpr int kTypeColumn = 3;
constexpr int kAmountColumn = 4;
constexpr int kDeletedColumn = 14;
constexpr int kReceiptColumn = 15;
constexpr CommandID kManagedCommands[] = { ID_ACCOUNTANCY_ADDDUTY, ID_ACCOUNTANCY_UPDATEDUTY, ID_ACCOUNTANCY_REMOVEDUTY,
    ID_ACCOUNTANCY_PERSONALDUTY, ID_TB_ADDACCOUNTANCY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY };
// Rows of the first window (more than a screen) and of the second; each later window is made to
// take about kWindowMs to read, within the bounds.
int kFirstWindow = 120;
int kNextWindow = 5000;
constexpr qint64 kWindowMs = 40;
constexpr int kSmallestWindow = 1000;
constexpr int kLargestWindow = 200000;
// How often rows read in the background are shown while more are coming.
constexpr int kShowEveryMs = 250;
// How soon a window not read because a long statement's progress handler runs is tried again.
constexpr int kDeferredWindowMs = 20;
// Rows from which leaving the list gives back the memory of the file's pages it read.
constexpr int kLongList = 100000;
// The status text while rows are read: the rows read so far.
constexpr int kRowsReadSoFar = 4660;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;

QList<RColInfo> columnTable()
{
    QList<RColInfo> table;
    for (int i = 0; i < kColumns; ++i) {
        RColInfo info;
        info.fieldName = ledger::ledgerFieldNames().at(i);
        info.caption = T(ledger::ledgerCaptionIds().at(i));
        info.itemIndex = i;
        table << info;
    }
    return table;
}

frmAccountacy::BulkDialog& bulkCharges()
{
    static frmAccountacy::BulkDialog dialog;
    return dialog;
}
frmAccountacy::BulkDialog& bulkCredits()
{
    static frmAccountacy::BulkDialog dialog;
    return dialog;
}
frmAccountacy::ReceiptsDialog& receiptsDialog()
{
    static frmAccountacy::ReceiptsDialog dialog;
    return dialog;
}

QString dateText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return db::shortDateText(value.toDateTime().date());
}

} // namespace

frmAccountacy::frmAccountacy(clsAppConf& conf, db::Database& database, QWidget* parent)
    : QWidget(parent)
    , m_conf(conf)
    , m_db(database)
    , m_grid(new GridControl(this))
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("frmAccountacy"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QList<RColInfo> table = columnTable();
    for (const RColInfo& info : table) {
        GridColumn* column = m_grid->addColumn(info.itemIndex, info.caption);
        column->setAllowEdit(false);
        if (gblnRTL) {
            column->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            column->setHeaderAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
    }
    for (int c : { 5, 7, 10 })
        m_grid->findColumn(c)->setFormatter(dateText);
    // Coded values shown as their texts; a Null as nothing, any other code as stored.
    const Dictionary funds = mdlDBGridTranslate::fundNamesDictionary(m_conf);
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_grid, m_grid->findColumn(12), 1720, 0, 4, 0, &funds, false, QString(), 0);
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_grid, m_grid->findColumn(3), 1900, 0, 8, 1, nullptr, false, QString(), 0);
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_grid, m_grid->findColumn(8), 1500, 0, 3, 0, nullptr, false, QString(), 0);
    mdlDBGridTranslate::TransGridBooleanColumn(m_grid->findColumn(kDeletedColumn), 1942, 1943, m_grid);
    // Row colours come from the row's own cells: no database access while drawing.
    m_grid->setRowTextColour([this](int record) {
        // While a report is being made the rows keep their plain colour.
        if (g_bReportInProgress)
            return QColor();
        const ledger::RowColour colour = ledger::ledgerRowColour(
            m_grid->recordValue(record, kDeletedColumn), m_grid->recordValue(record, kReceiptColumn));
        if (colour == ledger::RowColour::Default)
            return QColor();
        return QColor(QRgb(ledger::ledgerRowRgb(colour)));
    });
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    // The popup's commands with their captions; the receipts open a group of their own.
    struct PopupItem
    {
        CommandID id;
        int textId;
        bool beginsGroup;
    };
    const PopupItem items[] = { { ID_ACCOUNTANCY_ADDDUTY, 1921, false }, { ID_ACCOUNTANCY_UPDATEDUTY, 1920, false },
        { ID_ACCOUNTANCY_REMOVEDUTY, 1922, false }, { ID_ACCOUNTANCY_PERSONALDUTY, 1771, false },
        { ID_ACCOUNTANCY_PERSONALCREDIT, 3274, false }, { ID_ACCOUNTANCY_BANKSMANAGEMENT, 3066, false },
        { ID_RECEIPTS_PRODUCE, 2193, true }, { ID_RECEIPTS_RESTORE, 3057, false },
        { ID_RECEIPTS_CANCEL, 3101, false } };
    for (const PopupItem& item : items) {
        if (item.beginsGroup)
            m_popup->addSeparator();
        QAction* a = m_popup->addAction(T(item.textId));
        a->setData(static_cast<int>(item.id));
        connect(a, &QAction::triggered, this, [this, id = item.id] { executeCommand(id); });
    }

    connect(m_grid, &GridControl::rowDoubleClicked, this, [this](int row) {
        m_grid->setFocusedRow(row);
        viewAccRecord();
    });
    connect(m_grid, &GridControl::focusedRowChanged, this, [this] { UpdateCommandsForSelection(); });
    connect(m_grid, &GridControl::selectionChanged, this, [this] { UpdateCommandsForSelection(); });
    m_grid->setKeyHandler([this](int key, Qt::KeyboardModifiers modifiers) {
        m_returnTo = 0; // the user moves on
        // Ctrl+End while rows are still read goes on to the last row as rows come in, up to the
        // last one read; the view moves to the last row shown at once.
        m_toLastRow = key == Qt::Key_End && (modifiers & Qt::ControlModifier) && !m_fullyLoaded;
        if (key == Qt::Key_Delete && isCommandEnabled(ID_ACCOUNTANCY_REMOVEDUTY))
            DeleteAccountancyRecord();
        else if (key == Qt::Key_F1)
            emit helpRequested(HelpTopicKey());
        else
            return false;
        return true;
    });
    connect(m_grid, &GridControl::mouseUp, this, [this](Qt::MouseButton button, const QPoint& pos) {
        m_returnTo = 0; // the user chose a row
        m_toLastRow = false;
        if (button != Qt::RightButton)
            return;
        for (QAction* a : m_popup->actions())
            if (const std::optional<CommandID> id = commandFromNumber(a->data().toInt()))
                a->setEnabled(isCommandEnabled(*id));
        m_popup->popup(m_grid->mapToGlobal(pos));
    });
    connect(m_grid, &GridControl::columnsChangedByUser, this, [this] {
        if (m_loading)
            return;
        mdlDBGridTranslate::GetGridColumnsByVisibility(m_grid, m_conf.m_oAccountacySelCol, m_conf.m_oAccountacyAvCol);
        mdlGUI::KeepColumnChoice(m_conf, 1, QStringLiteral("Ledger: column choice not kept"));
    });
}

frmAccountacy::~frmAccountacy() = default;

void frmAccountacy::setBulkDialogs(BulkDialog charges, BulkDialog credits)
{
    bulkCharges() = std::move(charges);
    bulkCredits() = std::move(credits);
}

void frmAccountacy::setReceiptsDialog(ReceiptsDialog dialog) { receiptsDialog() = std::move(dialog); }

mdlDB::Filter* frmAccountacy::CurrentFilter() const { return &m_conf.m_oAccountancyFilter; }

bool frmAccountacy::IsFiltered() const { return !CurrentFilter()->isEmpty(); }

void frmAccountacy::LoadData(bool keepSettings)
{
    m_loading = true;
    ++m_loadGeneration; // a load still under way stops here
    m_fullyLoaded = false;
    m_totalsKnown = false;
    m_returnTo = 0;
    m_toLastRow = false;
    m_ordering = false;
    if (keepSettings)
        saveLayout();
    try {
        m_conditions = ledger::ledgerConditions(*CurrentFilter());
        // The rows come in windows in AccountancyID order: the first screen at once, the rest in
        // the background. The count and the balance of every row come with the first screen when
        // it holds every row; otherwise the count is that of the rows read, and the balance is
        // summed window by window, so that no step reads every row.
        m_windowQuery = ledger::ledgerBaseQuery() + QStringLiteral(" WHERE (") + m_conditions.grid.sql
            + QStringLiteral(") AND AccountancyID > ? ORDER BY AccountancyID LIMIT ?");
        m_balance.clear();
        m_windowRows = kNextWindow;
        m_windowMayShrink = true;
        m_lastWindowMs = -1;
        bool more = false;
        {
            db::ReadTransaction burst(m_db);
            m_grid->setRecords(m_db, m_windowQuery, windowParams(std::numeric_limits<qint64>::min(), kFirstWindow));
            more = m_grid->recordCount() == kFirstWindow;
            m_lastLoadedId = lastRecordId(); // 0 with no rows
            addToBalance(0);
        }
        if (!more)
            showTotals(m_grid->recordCount(), m_balance.total());
        mdlDBGridTranslate::SetNULLValuesSortPriority(m_grid, nullSortedColumns(), -2, -1);
        ApplyRColInfo(false);
        restoreLayout();
        m_grid->populate();
        if (m_grid->rowCount() > 0 && m_grid->focusedRow() < 0)
            m_grid->setFocusedRow(0);
        m_loading = false;
        m_lastShown.start();
        const int generation = m_loadGeneration;
        if (more) {
            m_statusText = mdlGUI::FillTemplate(T(kRowsReadSoFar), QString::number(m_grid->recordCount()), 1);
            emit statusTextChanged(m_statusText);
            // A timer rather than a queued call, so that the first screen is drawn before the
            // next window is read.
            QTimer::singleShot(1, this, [this, generation] { loadNextWindow(generation); });
        } else {
            m_fullyLoaded = true;
        }
    } catch (const std::exception& e) {
        // The loading flag stays set, so that column changes made meanwhile are not saved.
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("LoadData accountacy"));
    }
    UpdateCommandsForSelection();
}

QVariantList frmAccountacy::windowParams(qint64 afterId, int rows) const
{
    return QVariantList(m_conditions.grid.params) << afterId << rows;
}

void frmAccountacy::addToBalance(int firstRecord)
{
    for (int r = firstRecord; r < m_grid->recordCount(); ++r)
        if (ledger::countsInBalance(m_conditions, m_grid->recordValue(r, kDeletedColumn)))
            m_balance.add(m_grid->recordValue(r, kTypeColumn), m_grid->recordValue(r, kAmountColumn));
}

void frmAccountacy::showTotals(int count, double balance)
{
    m_totalsKnown = true;
    m_statusText = mdlGUI::FillTemplate(T(2528), QString::number(count), 1);
    emit statusTextChanged(m_statusText);
    m_balanceSign = balance >= 0 ? 1 : 2;
    m_balanceText = QString::number(balance, 'f', 2);
    if (m_balanceText.endsWith(QLatin1String(".00")))
        m_balanceText.chop(3);
    else if (m_balanceText.contains(u'.') && m_balanceText.endsWith(u'0'))
        m_balanceText.chop(1);
    emit balanceChanged(m_balanceText, m_balanceSign);
}

QList<GridColumn*> frmAccountacy::nullSortedColumns() const
{
    QList<GridColumn*> columns;
    for (int c : { 10, 7, 5, 1, 15 })
        columns << m_grid->findColumn(c);
    return columns;
}

void frmAccountacy::adaptWindow(int rows, qint64 ms)
{
    if (rows < m_windowRows)
        return; // the last window
    const int before = m_windowRows;
    if (m_lastWindowMs >= 0 && before < m_lastWindowRows && ms * 4 > m_lastWindowMs * 3) {
        // Half the rows took about as long: the query costs the same whatever its rows (rows found
        // by an index and put in AccountancyID order first), and smaller windows only add to it.
        m_windowRows = m_lastWindowRows;
        m_windowMayShrink = false;
    } else if (ms * 2 < kWindowMs) {
        m_windowRows = std::min(before * 2, kLargestWindow);
    } else if (ms > 2 * kWindowMs && m_windowMayShrink) {
        m_windowRows = std::max(before / 2, std::min(before, kSmallestWindow));
    }
    m_lastWindowRows = before;
    m_lastWindowMs = ms;
}

void frmAccountacy::loadNextWindow(int generation)
{
    if (generation != m_loadGeneration || m_fullyLoaded)
        return;
    if (m_db.insideProgressHandler() || m_db.writePending()) {
        // A long statement on the connection lets the window events run from its progress handler
        // (a wait dialog that counts): no statement may start until it has ended, so the window is
        // read once it has. A write transaction whose wait dialog lets them run (the numbering of
        // receipts) would show its rows to the read before its commit, and a rollback takes them
        // back: the window is read once it has ended, as committed or as before it.
        QTimer::singleShot(kDeferredWindowMs, this, [this, generation] { loadNextWindow(generation); });
        return;
    }
    try {
        // Each showing of new rows redraws the screen, which costs about as much as reading a
        // window: the rows read are shown a few times a second and when the last one is in. The
        // rows go straight into the grid (the Null sort priorities cover them too); whether more
        // follow is known once they are in, and the last window is shown then. The balance adds
        // the rows of each window from the grid as they come, so that no row is read twice.
        QElapsedTimer time;
        time.start();
        const bool showing = m_lastShown.elapsed() >= kShowEveryMs;
        const qint64 after = m_lastLoadedId;
        const int rows = m_windowRows;
        bool more = false;
        int read = 0;
        qint64 readMs = 0;
        {
            db::ReadTransaction burst(m_db);
            const int first = m_grid->recordCount();
            read = m_grid->appendRecords(m_db, m_windowQuery, windowParams(after, rows), showing);
            more = read == rows;
            if (read > 0)
                m_lastLoadedId = lastRecordId();
            addToBalance(first);
            readMs = time.elapsed();
        }
        adaptWindow(read, readMs);
        const bool show = !more || showing;
        if (!more && !showing)
            m_grid->showAppendedRecords();
        if (show)
            m_lastShown.restart();
        if (more) {
            if (showing) {
                m_statusText = mdlGUI::FillTemplate(T(kRowsReadSoFar), QString::number(m_grid->recordCount()), 1);
                emit statusTextChanged(m_statusText);
            }
            if (showing)
                followToLastRow();
            tryReturn();
            QTimer::singleShot(0, this, [this, generation] { loadNextWindow(generation); });
            return;
        }
        // A sorted list takes its final order now, made in steps of about a window's time.
        m_ordering = true;
        m_grid->beginPopulateInSteps();
        finishLoad(generation);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("LoadData accountacy"));
    }
}

void frmAccountacy::finishLoad(int generation)
{
    if (generation != m_loadGeneration || !m_ordering)
        return;
    if (!m_grid->populateStep(int(kWindowMs))) {
        QTimer::singleShot(0, this, [this, generation] { finishLoad(generation); });
        return;
    }
    m_ordering = false;
    m_fullyLoaded = true;
    showTotals(m_grid->recordCount(), m_balance.total());
    followToLastRow();
    m_toLastRow = false;
    tryReturn();
    emit loadFinished();
}

void frmAccountacy::setWindowSizes(int first, int next)
{
    kFirstWindow = std::max(1, first);
    kNextWindow = std::max(1, next);
}

void frmAccountacy::loadRemaining()
{
    while (!m_fullyLoaded && !m_loading) {
        if (m_ordering) {
            while (!m_grid->populateStep(1000)) { }
            finishLoad(m_loadGeneration);
            continue;
        }
        const int generation = m_loadGeneration;
        const int before = m_grid->recordCount();
        loadNextWindow(generation);
        if (m_grid->recordCount() == before && !m_fullyLoaded)
            break; // the window failed (shown)
    }
}

void frmAccountacy::followToLastRow()
{
    if (m_toLastRow && m_grid->rowCount() > 0)
        m_grid->setFocusedRow(m_grid->rowCount() - 1);
}

void frmAccountacy::returnToRecord(qint64 recordId, int offset)
{
    m_returnTo = recordId;
    m_returnOffset = std::max(0, offset);
    tryReturn();
}

void frmAccountacy::tryReturn()
{
    if (m_returnTo <= 0)
        return;
    // Rows come in AccountancyID order: the record is in once the rows read reach its id. A sorted
    // list shows its final order once every row is in.
    if (!m_fullyLoaded && (!m_grid->sortOrder().isEmpty() || m_lastLoadedId < m_returnTo))
        return;
    const qint64 id = m_returnTo;
    m_returnTo = 0;
    m_grid->showAppendedRecords();
    const int row = m_grid->rowOfRecord(recordWithId(id));
    if (row < 0)
        return; // no longer listed
    m_grid->setFocusedRow(row);
    m_grid->setTopRow(std::max(0, row - m_returnOffset));
}

int frmAccountacy::recordWithId(qint64 recordId) const
{
    // The records are in AccountancyID order.
    int low = 0, high = m_grid->recordCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const qint64 id = m_grid->recordValue(middle, 0).toLongLong();
        if (id == recordId)
            return middle;
        if (id < recordId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

void frmAccountacy::saveLayout()
{
    mdlDBGridTranslate::SaveGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    mdlGUI::KeepReportControlSettings(m_grid->layoutText(), layoutKey(), QStringLiteral("Ledger"));
}

void frmAccountacy::restoreLayout()
{
    if (!g_sProgramFolder.isEmpty()) {
        const QString layout = mdlGUI::LoadReportControlSettings(layoutKey());
        if (!layout.isEmpty() && !m_grid->loadLayout(layout))
            mdlPublic::WriteLog(QStringLiteral("Ledger: the saved layout was not loaded"));
    }
    mdlDBGridTranslate::RestoreGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
}

void frmAccountacy::ApplyRColInfo(bool changedColumnsList)
{
    if (changedColumnsList) {
        mdlDB::DeleteReportControlSettings();
        mdlDBGridTranslate::ClearGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    }
    if (m_conf.m_oAccountacySelCol.isEmpty())
        return;
    const bool wasLoading = m_loading;
    m_loading = true;
    mdlDBGridTranslate::ApplyGridColumnsSelection(m_grid, columnTable(), m_conf.m_oAccountacySelCol);
    m_loading = wasLoading;
}

QList<QPair<QString, QString>> frmAccountacy::ColumnsTitles() const
{
    QList<QPair<QString, QString>> titles;
    for (int i = 0; i < kColumns; ++i)
        titles << qMakePair(QString::number(i), T(ledger::ledgerCaptionIds().at(i)));
    return titles;
}

void frmAccountacy::unload()
{
    ++m_loadGeneration; // a load still under way stops here
    m_ordering = false;
    saveLayout();
    const bool longList = m_grid->recordCount() >= kLongList;
    m_grid->clearRecords();
    // The pages of the file that reading a long list brought into the connection's page cache and
    // mapping go back to the system with the rows; later reads bring back what they need.
    if (longList) {
        db::releaseReadMemory(m_db);
        rpt::releaseFreedMemory(); // the cache's pages freed go back to the system too
    }
}

qint64 frmAccountacy::lastRecordId() const { return m_grid->recordValue(m_grid->recordCount() - 1, 0).toLongLong(); }

qint64 frmAccountacy::focusedRecordId() const
{
    const int row = m_grid->focusedRow();
    return row < 0 ? 0 : m_grid->rowValue(row, 0).toLongLong();
}

void frmAccountacy::setCommand(CommandID id, bool enabled) { m_enabled[id] = enabled; }

void frmAccountacy::UpdateCommandsForSelection()
{
    for (CommandID id : kManagedCommands)
        setCommand(id, true);
    if (m_grid->rowCount() == 0 || m_grid->focusedRow() < 0) {
        // With an empty list only adding a record and bulk charges stay.
        for (CommandID id :
            { ID_ACCOUNTANCY_UPDATEDUTY, ID_ACCOUNTANCY_REMOVEDUTY, ID_TB_VIEWACCOUNTANCY, ID_TB_DELETEACCOUNTANCY })
            setCommand(id, false);
        emit commandStatesChanged();
        return;
    }
    try {
        if (ledger::deleteRefusal(m_db, focusedRecordId(), ledger::moneyRules(m_conf))) {
            setCommand(ID_ACCOUNTANCY_REMOVEDUTY, false);
            setCommand(ID_TB_DELETEACCOUNTANCY, false);
        }
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Ledger: command states: ") + errorDescription(e));
    }
    emit commandStatesChanged();
}

void frmAccountacy::executeCommand(CommandID id)
{
    switch (id) {
    case ID_ACCOUNTANCY_ADDDUTY:
    case ID_TB_ADDACCOUNTANCY:
        AddNewRecord();
        break;
    case ID_ACCOUNTANCY_UPDATEDUTY:
    case ID_TB_VIEWACCOUNTANCY:
        viewAccRecord();
        break;
    case ID_ACCOUNTANCY_REMOVEDUTY:
    case ID_TB_DELETEACCOUNTANCY:
        DeleteAccountancyRecord();
        break;
    case ID_ACCOUNTANCY_PERSONALDUTY:
        OpenPersonalDuty();
        break;
    case ID_ACCOUNTANCY_PERSONALCREDIT:
        OpenPersonalCredit();
        break;
    case ID_ACCOUNTANCY_BANKSMANAGEMENT:
        OpenBanksExchange();
        break;
    case ID_RECEIPTS_RESTORE:
        OpenProduceReceipts(ReportType::ReprintReceipts);
        break;
    case ID_RECEIPTS_PRODUCE:
        OpenProduceReceipts(ReportType::ProduceReceipts);
        break;
    case ID_RECEIPTS_CANCEL:
        OpenCancelReceipt();
        break;
    default:
        break;
    }
}

bool frmAccountacy::viewAccRecordEx(
    const clsAppConf& conf, db::Database& database, const QString& RecID, bool lockForOneMember, QWidget* parent)
{
    frmMoneyRecord editor(conf, database, parent);
    editor.setRecordID(RecID);
    editor.m_bLockForOneMember = lockForOneMember;
    if (!editor.Load())
        return false;
    editor.exec();
    return editor.m_bIsChanged;
}

void frmAccountacy::AddNewRecord()
{
    const int offset = std::max(0, m_grid->focusedRow() - m_grid->topRow());
    frmMoneyRecord editor(m_conf, m_db, this);
    if (editor.Load())
        editor.exec();
    if (!editor.m_bIsChanged)
        return;
    // The row added last is shown selected where the focused row stood.
    setUpdatesEnabled(false);
    LoadData(true);
    returnToRecord(editor.m_lastSavedId, offset);
    setUpdatesEnabled(true);
}

void frmAccountacy::viewAccRecord()
{
    const int row = m_grid->focusedRow();
    if (row < 0)
        return;
    const int offset = row - m_grid->topRow();
    const qint64 id = focusedRecordId();
    if (!viewAccRecordEx(m_conf, m_db, QString::number(id), false, this))
        return;
    // The edited row stays selected in its place on the screen, in the same sort, once read.
    setUpdatesEnabled(false);
    LoadData(true);
    returnToRecord(id, offset);
    setUpdatesEnabled(true);
}

void frmAccountacy::DeleteAccountancyRecord()
{
    const QList<int> selected = m_grid->selectedRows();
    const int row = !selected.isEmpty() ? selected.first() : m_grid->focusedRow();
    if (row < 0)
        return;
    if (mdlGUI::MsgBoxEx(T(1949), rtl(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11)) != mdlGUI::vbYes)
        return;
    try {
        ledger::softDeleteRecord(m_db, m_grid->rowValue(row, 0).toLongLong(), ledger::moneyRules(m_conf));
    } catch (const ledger::MoneyRefused& refused) {
        mdlGUI::MsgBoxEx(refused.refusal().message, rtl(mdlGUI::vbOKOnly), T(11));
        return;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmAccountacy::DeleteAccountancyRecord"));
        return;
    }
    LoadData(true);
    if (m_grid->rowCount() > 0) {
        const int target = row > 0 ? row - 1 : 0;
        m_grid->setFocusedRow(target);
        m_grid->selectRow(target);
    }
}

void frmAccountacy::OpenPersonalDuty()
{
    if (bulkCharges() && bulkCharges()(m_conf, m_db, this))
        LoadData(true);
}

void frmAccountacy::OpenPersonalCredit()
{
    if (bulkCredits() && bulkCredits()(m_conf, m_db, this))
        LoadData(true);
}

void frmAccountacy::OpenBanksExchange()
{
    setCursor(Qt::WaitCursor);
    frmBanksExchange dialog(m_conf, m_db, this);
    unsetCursor();
    dialog.exec();
    if (dialog.m_bIsChanged)
        LoadData(true);
}

void frmAccountacy::OpenProduceReceipts(ReportType reportType)
{
    if (!receiptsDialog())
        return;
    receiptsDialog()(m_conf, reportType, this);
    LoadData(true);
    activateWindow();
}

void frmAccountacy::OpenCancelReceipt()
{
    frmCancelReceipt dialog(m_db, this);
    dialog.exec();
    if (dialog.IsChanged)
        LoadData(true);
}

void frmAccountacy::viewFilters(bool bClear)
{
    // The list is read again only for a filter that changed: Cancel on an empty filter, or an OK
    // that builds the filter the list already shows, leaves the list, its order and its place as
    // they were.
    const mdlDB::Filter shown = *CurrentFilter();
    if (bClear) {
        CurrentFilter()->clear();
    } else {
        frmFilterAccountancy dialog(m_conf, m_db, *CurrentFilter(), this);
        dialog.m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::LedgerFilter);
        dialog.exec();
    }
    emit filterStateChanged(IsFiltered());
    if (*CurrentFilter() != shown)
        LoadData(true);
}

void frmAccountacy::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && isCommandEnabled(ID_ACCOUNTANCY_REMOVEDUTY)) {
        DeleteAccountancyRecord();
        return;
    }
    QWidget::keyPressEvent(event);
}
