/*
 * Shows the seat assignments that pass the configuration's seats filter in a grid, and adds,
 * edits, deletes and filters them. The constructor sets up columns, name formatters and signals
 * without reading a seat; load() then applies the chosen columns, reads the rows and restores the
 * layout. Later changes end in LoadData(true), which saves the layout, rereads the rows and
 * restores it. Menu, double click and Delete key meet in the same command methods, which act on
 * the grid's focused row. The column index ties together the query's field order, the captions,
 * the formatters and the key lookups.
 */
#include "seats/frmmngseats.h"

#include "config/clsappconf.h"
#include "core/db/columns/seat.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "seats/frmaddseat.h"
#include "seats/frmfilterseats.h"
#include "seats/seatrecord.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/mirror.h"

#include <QHash>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace seats;

namespace {
using enum CommandID;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;
using mdlParashot::T;

constexpr int kColumns = 8;
// The index is the grid's column id, and seatsListQuery selects its values in this same order. A
// field moved here must move in the query, in kCaptions and in the column numbers used by the
// constructor and LoadData as well.
const char* const kFields[kColumns] = { "MemID", "YearID", "HolidayID", "MinyanID", "Hall_ID", Seat::RowNumber.data(),
    "seatID", Seat::RecordId.data() };
const int kCaptions[kColumns] = { 3240, 3242, 3243, 3244, 3245, 3246, 3241, 3251 };
// Position of the seat's key in kFields; edit, delete and the refocus after an add read the key
// from this column.
constexpr int kRecIdColumn = 7;
// Paired by index with kMenuCaptions: the edit command at 1 takes text 3224. The constructor loops
// over the size of this array, so both must keep the same length.
constexpr CommandID kMenuCommands[] = { ID_SEATS_ADDSEAT, ID_SEATS_EDITSEAT, ID_SEATS_DELETESEAT };
constexpr int kMenuCaptions[] = { 3223, 3224, 3225 };

// A listed row's key (lng2) as a whole number the editor's id takes; none for a key another program
// stored as no number, one beyond a whole number or one that is not whole (never the row it would
// round to), which the editor and the delete take as stored.
std::optional<int> recordIdOf(const QVariant& stored) { return mdlDB::storedCode(stored); }

} // namespace

frmMngSeats::frmMngSeats(clsAppConf& conf, db::Database& database, SeatDialogServices services, QWidget* parent)
    : QWidget(parent)
    , m_conf(conf)
    , m_db(database)
    , m_services(std::move(services))
    , m_grid(new GridControl(this))
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("frmMngSeats"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));
    // Each column is described twice under the same index, in m_columns for the caption and
    // selection helpers and in the grid itself. Editing in the cells is off, so a seat changes
    // only through the editor, with its checks.
    for (int c = 0; c < kColumns; ++c) {
        m_columns.append(RColInfo { QString::fromLatin1(kFields[c]), T(kCaptions[c]), QString(), c, QString(), 100 });
        m_grid->addColumn(c, T(kCaptions[c]))->setAllowEdit(false);
    }
    mdlDBGridTranslate::SetGridColumnsLayout(m_grid, m_columns, kColumns);
    mdlDBGridTranslate::ApplyGridStyle(m_grid);
    // Coded columns show their names; a value without a name shows its number.
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_grid, m_grid->findColumn(4), 3229, 0, 9, 0, nullptr, false, QString(), 0);
    // Same text base and code range as fillMinyanCombo (1700, codes 0 to 3), so the list and the
    // dialogs name a minyan alike. The hall column above matches fillHallCombo in the same way
    // (3229, codes 0 to 9).
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_grid, m_grid->findColumn(3), 1700, 0, 3, 0, nullptr, false, QString(), 0);
    // The date comes from the services' clock, so a caller that supplies its own today governs
    // this column too.
    mdlDBGridTranslate::FillHebrewYearColumnConstraints(m_grid->findColumn(1), m_services.today());
    Dictionary validity;
    mdlParashot::FillMoadimDictionary(&validity, 5770, -1, true, 3252, true);
    mdlDBGridTranslate::TransSimpleGridColumnByDict(m_grid, m_grid->findColumn(2), &validity);
    // Reads m_memberNames when a cell is formatted, so the names a reload brings show without
    // setting the formatter again. An id without a name, such as 57 when no member row has it,
    // shows as 57.
    m_grid->findColumn(0)->setFormatter([this](const QVariant& value) {
        // A key that names no listed member (one that is not whole too) shows as stored.
        const std::optional<qint32> id = mdlDB::storedCode(value);
        return id ? m_memberNames.value(*id, value.toString()) : value.toString();
    });
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    for (size_t i = 0; i < std::size(kMenuCommands); ++i) {
        const CommandID id = kMenuCommands[i];
        auto* action = new QAction(T(kMenuCaptions[i]), this);
        connect(action, &QAction::triggered, this, [this, id] { executeCommand(id); });
        m_popup->addAction(action);
        m_popupActions.insert(id, action);
        if (id == ID_SEATS_ADDSEAT)
            m_popup->addSeparator(); // edit begins a new group
    }
    // The row is focused first because EditSelectedSeat takes no argument and works on the focused
    // row.
    connect(m_grid, &GridControl::rowDoubleClicked, this, [this](int row) {
        m_grid->setFocusedRow(row);
        EditSelectedSeat();
    });
    // True tells that the key was dealt with. Delete while its command is disabled, as on an empty
    // list, fails the first test and ends in false like an ordinary key.
    m_grid->setKeyHandler([this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete && isCommandEnabled(ID_SEATS_DELETESEAT))
            DeleteSelectedSeat();
        else if (key == Qt::Key_F1)
            emit helpRequested(HelpTopicKey());
        else
            return false;
        return true;
    });
    connect(m_grid, &GridControl::mouseUp, this, [this](Qt::MouseButton button, const QPoint& pos) {
        if (button == Qt::RightButton)
            showPopup(pos);
    });
    connect(m_grid, &GridControl::selectionChanged, this, &frmMngSeats::UpdateCommandStates);
    connect(m_grid, &GridControl::focusedRowChanged, this, &frmMngSeats::UpdateCommandStates);
    connect(m_grid, &GridControl::columnsChangedByUser, this, &frmMngSeats::onColumnsChangedByUser);

    // Both defaults return only when the dialog has closed. The callers read the editor's
    // m_bIsChanged or the filter right after the call, so a replacement must also have finished
    // its work when it returns.
    runEditor = [](frmAddSeat& editor) { editor.exec(); };
    runFilter = [](frmFilterSeats& filter) { filter.exec(); };
    mdlGUI::ApplyFormFonts(this);
}

frmMngSeats::~frmMngSeats() = default;

void frmMngSeats::load()
{
    ApplyRColInfo(false);
    // False, because the grid does not show the user's saved layout yet: saving at this point
    // would overwrite the stored layout with the initial one.
    LoadData(false);
    restoreLayout();
}

void frmMngSeats::unload()
{
    saveLayout();
    m_grid->clearRecords();
}

mdlDB::Filter* frmMngSeats::CurrentFilter() { return &m_conf.m_oSeatFilter; }
bool frmMngSeats::IsFiltered() { return !CurrentFilter()->isEmpty(); }
ColumnList* frmMngSeats::AvColumns() { return &m_conf.m_oSeatsAvCol; }
ColumnList* frmMngSeats::SelColumns() { return &m_conf.m_oSeatsSelCol; }
ColumnList frmMngSeats::DefaultColumns() { return m_conf.m_oSeatsDefSelCol; }
ColumnList frmMngSeats::ColumnsTitles() { return m_titles; }

// Rereads the rows under the current filter, then brings names, count, captions, layout, focus and
// command states into line with them. With keepSettings the present layout is stored first, so the
// restore further down returns what the user sees now; without it the restore returns the layout
// stored last.
void frmMngSeats::LoadData(bool keepSettings)
{
    m_loading = true;
    // Clears m_loading however the method is left, by an exception too. While it is set,
    // onColumnsChangedByUser ignores column changes, so those made during loading are not stored
    // as the user's choice.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_loading };
    if (keepSettings)
        saveLayout();
    const mdlDB::Filter& filter = *CurrentFilter();
    // Rows that cannot be read are told, and the list shows none rather than the rows read before (a
    // deleted seat among them); the window stays open.
    try {
        // One read transaction for the burst: the names, the rows and the count.
        db::ReadTransaction burst(m_db);
        const mdlDB::SqlCondition list = seatsListQuery(filter);
        QStringList fields;
        std::vector<QVector<QVariant>> rows = m_db.readRows(list.sql, list.params, &fields);
        // Only the members that hold a listed seat are named: the name column shows no other.
        QSet<int> holders;
        for (const QVector<QVariant>& row : rows)
            if (const std::optional<qint32> id = mdlDB::storedCode(row[0]))
                holders.insert(*id);
        m_memberNames.clear();
        // The members are walked once and matched against holders in memory, instead of one lookup
        // per seat. Seats held by 5, 5 and 9 give holders 5 and 9, so at most two names are kept.
        db::Recordset members
            = m_db.OpenForwardOnly(QStringLiteral("Select MemberID, Family, FirstName, MidName From Members"));
        for (; !members.Eof(); members.MoveNext()) {
            const int id = mdlDB::lngClearNull(members.value(0));
            if (holders.contains(id))
                m_memberNames.insert(
                    id, mdlDB::GetGullName(members.value(1), members.value(2), members.value(3), true));
        }
        // The rows are moved into the grid here, so code that needs them, such as the holders
        // loop, has to run earlier.
        m_grid->setRecords(fields, std::move(rows));
        const mdlDB::SqlCondition counted = seatsCountQuery(filter);
        const int count = mdlDB::lngClearNull(m_db.lookup(counted.sql, counted.params).value_or(0));
        emit statusTextChanged(mdlGUI::FillTemplate(T(2528), QString::number(count), 1));
    } catch (const std::exception& e) {
        m_grid->clearRecords();
        emit statusTextChanged(QString());
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Seats list: load"));
    }
    // Runs after a failed load too, so that captions, layout and command states also fit the
    // emptied grid.
    mdlDBGridTranslate::SetGridColumnsCaptions(m_grid, m_columns, kColumns);
    m_titles.clear();
    mdlDBGridTranslate::GetGridColumnsDict(m_grid, m_titles);
    restoreLayout();
    m_grid->populate();
    // Edit and delete act on the focused row; with rows but no focus, edit would open an empty
    // editor for a new seat instead.
    if (m_grid->rowCount() > 0 && m_grid->focusedRow() < 0)
        m_grid->setFocusedRow(0);
    UpdateCommandStates();
}

// Stores two things under layoutKey(): the sort order in the configuration's memory and the grid's
// layout text in the report control settings. restoreLayout reads the same pair, so a change to
// one method needs its match in the other.
void frmMngSeats::saveLayout()
{
    mdlDBGridTranslate::SaveGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    mdlGUI::KeepReportControlSettings(m_grid->layoutText(), layoutKey(), QStringLiteral("Seats list"));
}

// A layout that cannot be read or is not accepted is only logged, and the list goes on with the
// layout it has. The sort order is kept apart from the layout text and is restored in those cases
// too.
void frmMngSeats::restoreLayout()
{
    try {
        const QString layout = mdlGUI::LoadReportControlSettings(layoutKey());
        if (!layout.isEmpty() && !m_grid->loadLayout(layout))
            mdlPublic::WriteLog(QStringLiteral("Seats list: the saved layout was not loaded"));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Seats list: ") + errorDescription(e));
    }
    mdlDBGridTranslate::RestoreGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
}

// With changedColumnsList the stored layout and sort order are dropped before the new selection is
// applied; otherwise the next restoreLayout would lay the old arrangement over it. An empty
// selection leaves the grid's columns as they are.
void frmMngSeats::ApplyRColInfo(bool changedColumnsList)
{
    if (changedColumnsList) {
        mdlDB::DeleteReportControlSettings();
        mdlDBGridTranslate::ClearGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    }
    if (!SelColumns()->isEmpty())
        mdlDBGridTranslate::ApplyGridColumnsSelection(m_grid, m_columns, *SelColumns());
}

void frmMngSeats::onColumnsChangedByUser()
{
    if (m_loading)
        return;
    // Rewrites both of the configuration's lists from what is visible in the grid now, then has
    // the choice kept under the seats view's number.
    mdlDBGridTranslate::GetGridColumnsByVisibility(m_grid, *SelColumns(), *AvColumns());
    mdlGUI::KeepColumnChoice(m_conf, viewNumber(ViewType::Seats), QStringLiteral("Seats list: column choice not kept"));
}

// The dialog edits the configuration's filter in place, so there is no result to take back.
// However it closes, the filter's present state is announced and the list reloaded, just as after
// a clear.
void frmMngSeats::viewFilters(bool bClear)
{
    if (bClear) {
        CurrentFilter()->clear();
    } else {
        frmFilterSeats dialog(m_db, *CurrentFilter(), m_services, this);
        dialog.m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::SeatsFilter);
        runFilter(dialog);
    }
    emit filterStateChanged(IsFiltered());
    LoadData(true);
    UpdateCommandStates();
}

bool frmMngSeats::isCommandEnabled(CommandID id) const { return m_enabled.value(id, false); }

// Edit and delete depend on there being rows, not on a focused one, which is why both methods test
// the focus again themselves.
void frmMngSeats::UpdateCommandStates()
{
    const bool any = m_grid->rowCount() > 0;
    for (CommandID id : { ID_SEATS_ADDSEAT, ID_TB_ADDSEAT })
        m_enabled[id] = true;
    for (CommandID id : { ID_SEATS_EDITSEAT, ID_SEATS_DELETESEAT, ID_TB_REMOVESEAT, ID_TB_EDITSEAT })
        m_enabled[id] = any;
    for (auto it = m_popupActions.cbegin(); it != m_popupActions.cend(); ++it)
        it.value()->setEnabled(m_enabled.value(it.key()));
    emit commandStatesChanged();
}

// The ID_TB_ commands run the same methods as their ID_SEATS_ partners. m_enabled is not consulted
// here: on an empty list delete returns at once and edit turns into an add.
void frmMngSeats::executeCommand(CommandID id)
{
    switch (id) {
    case ID_SEATS_ADDSEAT:
    case ID_TB_ADDSEAT:
        AddNewSeat();
        break;
    case ID_SEATS_EDITSEAT:
    case ID_TB_EDITSEAT:
        EditSelectedSeat();
        break;
    case ID_SEATS_DELETESEAT:
    case ID_TB_REMOVESEAT:
        DeleteSelectedSeat();
        break;
    default:
        break;
    }
}

// Focuses the new seat by its key after the reload. When the seat does not pass the current filter
// no row matches, and the focus stays where LoadData left it.
void frmMngSeats::AddNewSeat()
{
    frmAddSeat editor(m_db, m_services, this);
    runEditor(editor);
    if (!editor.m_bIsChanged)
        return;
    LoadData(true);
    // A row whose id is beyond a whole number (written by another program) is not the new seat.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->rowValue(row, kRecIdColumn).toLongLong() == editor.m_lngRecID) {
            m_grid->setFocusedRow(row);
            break;
        }
}

void frmMngSeats::EditSelectedSeat()
{
    const int row = m_grid->focusedRow();
    if (m_grid->rowCount() == 0 || row < 0) {
        AddNewSeat();
        return;
    }
    frmAddSeat editor(m_db, m_services, this);
    const QVariant stored = m_grid->rowValue(row, kRecIdColumn);
    // Just one of the two is set: a key that is a whole number goes into m_lngRecID, another goes
    // unchanged into m_storedKey.
    if (const std::optional<int> id = recordIdOf(stored))
        editor.m_lngRecID = *id;
    else
        editor.m_storedKey = stored;
    runEditor(editor);
    if (!editor.m_bIsChanged)
        return;
    // The scroll position is taken before the reload and put back after it, with painting off in
    // between so that the list does not visibly jump.
    const int top = m_grid->topRow();
    setUpdatesEnabled(false);
    LoadData(true);
    // The edited seat may no longer pass the filter, so the old position is capped at the last
    // row: position 9 of ten rows becomes 8 when nine are left, and -1 when none are.
    mdlDBGridTranslate::RecoverGridLineById(m_grid, std::min(row, m_grid->rowCount() - 1));
    m_grid->setTopRow(top);
    setUpdatesEnabled(true);
}

void frmMngSeats::DeleteSelectedSeat()
{
    const int row = m_grid->focusedRow();
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    // No is the default button, so pressing Enter by habit deletes nothing.
    const int flags = mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
    if (mdlGUI::MsgBoxEx(T(1949), flags, T(11)) == mdlGUI::vbYes) {
        try {
            const QVariant stored = m_grid->rowValue(row, kRecIdColumn);
            const std::optional<int> id = recordIdOf(stored);
            deleteSeat(m_db, id ? QVariant(*id) : stored);
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmMngSeats::DeleteSelectedSeat"));
            // A failed delete leaves the rows and the focus as they were, with no reload.
            return;
        }
        LoadData(true);
        // Focus goes to the seat above the deleted one: after deleting row 4 it is row 3, after
        // deleting row 0 it is the new row 0.
        if (m_grid->rowCount() > 0)
            m_grid->setFocusedRow(row > 0 ? row - 1 : 0);
    }
    UpdateCommandStates();
}

// popup() wants screen coordinates, while pos is taken as relative to the grid's viewport.
void frmMngSeats::showPopup(const QPoint& pos) { m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos)); }
