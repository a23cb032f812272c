/*
 * Shows the honours of all members who pass the current filter, with commands to add, edit and
 * delete them or to delete a whole year's honours. Commands arrive from executeCommand, the popup
 * menu, keys and double clicks, and end in the same few methods, which change the database and
 * call LoadData to read the list again. The filter, the column choice and the sort order live in
 * the configuration object, not in the window. LoadData also refreshes m_enabled, which the popup
 * menu and the Delete key consult. The column helpers in the honours namespace serve the single
 * member's dialog too.
 */
#include "honours/frmmngaliyotforall.h"

#include "config/clsappconf.h"
#include "config/columnlist.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "honours/frmmemberaliyot.h"
#include "honours/honourdialogs.h"
#include "honours/honourfilters.h"
#include "honours/honourrecord.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"
#include "ui/listwindow.h"
#include "ui/mirror.h"

#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

using namespace honours;

namespace {
using enum CommandID;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;

// Names both the stored layout and the saved sort order of this list; the member's dialog uses a
// different key, so the two grids do not overwrite each other.
const QString kLayoutKey = QStringLiteral("MNGALY");

// The indexes follow the field order of kGridQuery and are used as bare numbers elsewhere: 0 is
// the record key, 2, 3 and 4 are translated, and 6 gets the date formatter. ColumnsTitles also
// uses them as its keys.
const QList<RColInfo>& columnTable()
{
    static const QList<RColInfo> table = {
        { "AliyotMgmtID", T(706), "", 0, "", 60 },
        { "MemberName", T(707), "", 1, "", 180 },
        { "ParashaID", T(711), "", 2, "", 110 },
        { "AliyaTypeID", T(708), "", 3, "", 120 },
        { "AliyaYear", T(709), "", 4, "", 70 },
        { "Comment", T(710), "", 5, "", 220 },
        { "AliyaDate", T(712), "", 6, "", 90 },
    };
    return table;
}

// The inner join leaves out honours whose member does not exist. Because the joined tables form
// one subquery A, a condition appended at the end can name fields of either table. MemberID is
// selected separately since the star brings it from both tables.
const QString kGridQuery
    = QStringLiteral("SELECT A.AliyotMgmtID ,A.MemberName as [MemberName], A.ParashaID as [ParashaID], "
                     "A.AliyaTypeID as [AliyaTypeID], A.AliyaYear as [AliyaYear],A.Comment as "
                     "[Comment],A.AliyaDate as [AliyaDate] From (Select AL.MemberID as MemberID,  * "
                     "From AliyotMgmt AL INNER JOIN Members MEM On (MEM.MemberID = AL.MemberID)) A ");
// Uses the same join as kGridQuery, so that the same condition can be appended and the count
// agrees with the rows. The placeholder is filled with Count(*) in LoadData.
const QString kCountTemplate = QStringLiteral(" Select %%%1 From [Select AL.MemberID as MemberID,  * From AliyotMgmt "
                                              "AL INNER JOIN Members MEM On (MEM.MemberID = AL.MemberID)]. A ");

// Columns passed as null are skipped. The type column collects its texts from three sources: two
// built-in lists and then the custom kibuddim of the configuration, whose id is the stored value.
// Years are given Hebrew texts only in a right-to-left UI; otherwise the column is left
// untranslated.
void translateHonourColumns(GridControl* grid, const clsAppConf& conf, GridColumn* parasha, GridColumn* type,
    GridColumn* year, const QDate& today)
{
    if (parasha)
        mdlDBGridTranslate::TranslateGridParashotColumn(parasha, grid, today);
    if (type) {
        mdlDBGridTranslate::TransSimpleGridColumnByList(grid, type, 1100, 0, 9, 0, nullptr, false, QString(), 0);
        mdlDBGridTranslate::TransSimpleGridColumnByList(grid, type, 1110, 0, 28, 10, nullptr, false, QString(), 0);
        for (const auto& [id, name] : conf.m_oKibuddimCust)
            type->addConstraint(name, id.toInt());
    }
    if (year && gblnRTL)
        mdlDBGridTranslate::FillHebrewYearColumnConstraints(year, today);
}

// The hook must be tested first, because calling an empty std::function throws.
int runModal(const std::function<int(QDialog&)>& run, QDialog& dialog) { return run ? run(dialog) : dialog.exec(); }

} // namespace

namespace honours {
void addHonourColumns(GridControl* grid, const QList<RColInfo>& table)
{
    mdlDBGridTranslate::ApplyGridStyle(grid);
    for (const RColInfo& c : table) {
        GridColumn* column = grid->addColumn(c.itemIndex, c.caption, c.width);
        // AlignAbsolute is needed because Qt otherwise swaps left and right in a right-to-left
        // layout, which would turn AlignRight into left alignment.
        if (gblnRTL) {
            column->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            column->setHeaderAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
    }
}

// The caller passes its own column indexes, since the two grids order their fields differently: 2,
// 3, 4 in the list of all honours and 0, 1, 2 in the member's dialog. The columns must already
// have been added.
void translateHonourGrid(
    GridControl* grid, const clsAppConf& conf, int parashaIndex, int typeIndex, int yearIndex, const QDate& today)
{
    translateHonourColumns(
        grid, conf, grid->findColumn(parashaIndex), grid->findColumn(typeIndex), grid->findColumn(yearIndex), today);
}
} // namespace honours

frmMngAliyotForAll::frmMngAliyotForAll(HonoursEnv env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_grid(new GridControl(this))
{
    setObjectName("frmMngAliyotForAll");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    mdlGUI::ApplyFormFonts(this);
    addHonourColumns(m_grid, columnTable());
    // Honours without a date show an empty cell, and the time part of a stored date is dropped.
    m_grid->findColumn(6)->setFormatter(
        [](const QVariant& v) { return v.isNull() ? QString() : db::shortDateText(v.toDateTime().date()); });
    translateHonourGrid(m_grid, m_env.conf(), 2, 3, 4, m_env.currentDate());
    connect(m_grid, &GridControl::rowDoubleClicked, this, [this](int row) {
        m_grid->selectRow(row);
        EditSelectedHonour();
    });
    connect(m_grid, &GridControl::selectionChanged, this, [this] { UpdateCommandsForSelection(); });
    // Delete works only while its command is enabled, that is, when the list had rows at the last
    // update. Returning false leaves other keys to the grid.
    m_grid->setKeyHandler([this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete && m_enabled.value(ID_ALYIOT_REMOVEALIA))
            DeleteSelectedHonour();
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
    // Loading applies columns and layout itself. Without the m_loading check, such a change could
    // be taken for the user's and written over the stored column choice halfway through a load.
    connect(m_grid, &GridControl::columnsChangedByUser, this, [this] {
        if (m_loading)
            return;
        mdlDBGridTranslate::GetGridColumnsByVisibility(m_grid, *SelColumns(), *AvColumns());
        mdlGUI::KeepColumnChoice(
            m_env.conf(), viewNumber(ViewType::Honours), QStringLiteral("Honours list: column choice not kept"));
    });
}

frmMngAliyotForAll::~frmMngAliyotForAll() = default;

// The three accessors point into the configuration object, so a changed filter or column choice
// outlives this window and is seen by other users of that object.
mdlDB::Filter* frmMngAliyotForAll::CurrentFilter() const { return &m_env.conf().m_oAliotFilter; }
ColumnList* frmMngAliyotForAll::SelColumns() const { return &m_env.conf().m_oAliotSelCol; }
ColumnList* frmMngAliyotForAll::AvColumns() const { return &m_env.conf().m_oAliotAvCol; }
bool frmMngAliyotForAll::IsFiltered() const { return !CurrentFilter()->isEmpty(); }
int frmMngAliyotForAll::rowCount() const { return m_grid->rowCount(); }

// The keys are the column indexes as text, for example "2" for the ParashaID column.
QMap<QString, QString> frmMngAliyotForAll::ColumnsTitles() const
{
    QMap<QString, QString> titles;
    for (const RColInfo& c : columnTable())
        titles.insert(QString::number(c.itemIndex), c.caption);
    return titles;
}

// A user's filter replaces the default condition rather than adding to it, so inactive members are
// excluded here only while the filter is empty. The result carries the SQL text together with its
// parameters, and both must be passed to the query.
mdlDB::SqlCondition frmMngAliyotForAll::condition() const
{
    if (IsFiltered())
        return QStringLiteral(" WHERE ") + mdlDB::sqlCondition(*CurrentFilter());
    // The honours of every member but the inactive, one of a type stored as none among them.
    return QStringLiteral(" WHERE ") + mdlDB::sqlCondition(mdlDB::Filter().add(mdlDB::activeMembersCondition()));
}

// Reads the rows and their count, then rebuilds the view: captions, chosen columns, stored layout,
// sort order, and populate last. With keepSettings the current layout and sorting are saved first,
// since the stored versions are loaded back further down and would otherwise undo the user's
// latest changes.
void frmMngAliyotForAll::LoadData(bool keepSettings)
{
    m_loading = true;
    // The destructor clears m_loading however the function is left, even by an exception; a flag
    // left set would make the window ignore the user's column changes from then on.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_loading };
    if (keepSettings) {
        mdlDBGridTranslate::SaveGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
        mdlGUI::KeepReportControlSettings(m_grid->layoutText(), kLayoutKey, QStringLiteral("Honours list"));
    }
    const mdlDB::SqlCondition where = condition();
    // Rows that cannot be read are told, and the list shows none rather than the rows read before (a
    // deleted honour among them); the window stays open.
    try {
        // One read transaction spans both queries, so the count in the status text belongs to the
        // same state of the data as the rows.
        db::ReadTransaction burst(m_env.db());
        db::Recordset rows = m_env.db().OpenSnapshot(kGridQuery + where.sql, where.params);
        m_grid->setRecords(rows);
        const QVariant count
            = m_env.db()
                  .lookup(
                      mdlGUI::FillTemplate(kCountTemplate, QStringLiteral(" Count(*) "), 1) + where.sql, where.params)
                  .value_or(QVariant(0));
        emit statusTextChanged(mdlGUI::FillTemplate(T(2528), QString::number(count.toInt()), 1));
    } catch (const std::exception& e) {
        m_grid->clearRecords();
        // Clears the old count, which would not match the emptied list.
        emit statusTextChanged(QString());
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Honours list: load"));
    }
    mdlDBGridTranslate::SetGridColumnsCaptions(m_grid, columnTable(), int(columnTable().size()));
    ApplyRColInfo(false);
    const QString layout = mdlGUI::LoadReportControlSettings(kLayoutKey);
    if (!layout.isEmpty())
        m_grid->loadLayout(layout);
    mdlDBGridTranslate::RestoreGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
    m_grid->populate();
    // Each load ends on the first row; callers that want another row must set it after LoadData
    // returns.
    if (m_grid->rowCount() > 0)
        m_grid->setFocusedRow(0);
    UpdateCommandsForSelection();
}

// With true, the stored layout and sort order are discarded before the new selection is applied,
// because the next LoadData would load the old layout over it. LoadData itself passes false, which
// keeps them.
void frmMngAliyotForAll::ApplyRColInfo(bool changedColumnsList)
{
    if (changedColumnsList) {
        mdlDB::DeleteReportControlSettings();
        mdlDBGridTranslate::ClearGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
    }
    mdlDBGridTranslate::ApplyGridColumnsSelection(m_grid, columnTable(), *SelColumns());
}

// Adding is possible at any time, while editing and deleting, including deletion of a whole year,
// need at least one row in the list. Menu and toolbar commands have separate ids, so both ids of
// an action must be set here to stay in step.
void frmMngAliyotForAll::UpdateCommandsForSelection()
{
    const bool rows = m_grid->rowCount() > 0;
    for (CommandID id : { ID_ALYIOT_ADDALIA, ID_ALYIOT_ADDHONOR, ID_TB_ADDALIYA, ID_TB_ADDKIBBUD })
        m_enabled[id] = true;
    for (CommandID id : { ID_ALYIOT_EDITALIA, ID_ALYIOT_REMOVEALIA, ID_ALYIOT_REMOVEALLALIA, ID_TB_EDITALYIAORKIBUD,
             ID_TB_DELALIYAORKIBBUD })
        m_enabled[id] = rows;
    emit commandStatesChanged();
}

void frmMngAliyotForAll::viewFilters(bool bClear)
{
    if (bClear) {
        CurrentFilter()->clear();
    } else {
        // The dialog is given the configuration's own filter and its return value is not examined,
        // so the list is reloaded after it closes in any case.
        frmFilterAliyotAndHonor dialog(m_env, *CurrentFilter(), this);
        dialog.m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::HonoursFilter);
        runModal(runDialog, dialog);
    }
    emit filterStateChanged(IsFiltered());
    LoadData(true);
    UpdateCommandsForSelection();
}

// Menu and toolbar ids of one action lead to the same method, and unknown ids are ignored.
// m_enabled is not checked here; the edit and delete methods handle an empty list themselves.
void frmMngAliyotForAll::executeCommand(CommandID id)
{
    switch (id) {
    case ID_ALYIOT_ADDALIA:
    case ID_TB_ADDALIYA:
        AddHonoursLoop(true);
        break;
    case ID_ALYIOT_ADDHONOR:
    case ID_TB_ADDKIBBUD:
        AddHonoursLoop(false);
        break;
    case ID_ALYIOT_EDITALIA:
    case ID_TB_EDITALYIAORKIBUD:
        EditSelectedHonour();
        break;
    case ID_ALYIOT_REMOVEALIA:
    case ID_TB_DELALIYAORKIBBUD:
        DeleteSelectedHonour();
        break;
    case ID_ALYIOT_REMOVEALLALIA:
        DeleteAllOfYear();
        break;
    default:
        break;
    }
}

// Lets the user enter several honours in a row with one dialog object, reloading the list after
// each. The loop ends at the first round that leaves m_bIsChanged false, so the dialog has to set
// that flag anew on every run.
void frmMngAliyotForAll::AddHonoursLoop(bool aliyot)
{
    std::unique_ptr<frmAddHonour> dialog;
    if (aliyot)
        dialog = std::make_unique<frmAddAliya>(m_env, this);
    else
        dialog = std::make_unique<frmAddKibud>(m_env, this);
    for (;;) {
        runModal(runDialog, *dialog);
        if (!dialog->m_bIsChanged)
            return;
        LoadData(true);
        // Set from the second round on, and only after a change; the first run starts with the
        // dialog's own default.
        dialog->bUseExternalInit = true;
    }
}

// On an empty list, a double click or the edit command starts adding an aliya instead.
void frmMngAliyotForAll::EditSelectedHonour()
{
    if (m_grid->rowCount() == 0) {
        AddHonoursLoop(true);
        return;
    }
    const int row = std::max(m_grid->focusedRow(), 0);
    frmEditAliaOrKibud dialog(m_env, this);
    dialog.m_sRecordID = m_grid->rowValue(row, 0).toString();
    runModal(runDialog, dialog);
    if (!dialog.m_bIsChanged)
        return;
    // LoadData moves the focus to row 0, so the scroll position is remembered here and restored
    // after the edited line is selected again. Painting is off in between, which keeps the jump to
    // the top and back from showing.
    const int top = m_grid->topRow();
    setUpdatesEnabled(false);
    LoadData(true);
    mdlDBGridTranslate::RecoverGridLineById(m_grid, row);
    m_grid->setTopRow(top);
    setUpdatesEnabled(true);
}

void frmMngAliyotForAll::DeleteSelectedHonour()
{
    if (m_grid->rowCount() == 0)
        return;
    // No focused row gives a negative index, which becomes the first row.
    const int row = std::max(m_grid->focusedRow(), 0);
    if (mdlGUI::MsgBoxEx(T(1949), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11))
        != mdlGUI::vbYes)
        return;
    try {
        // The key is in column 0 of this grid, not in column 4 as in the member's dialog.
        deleteHonour(m_env.db(), m_grid->rowValue(row, 0).toInt());
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmMngAliyotForAll::DeleteSelectedHonour"));
        return;
    }
    LoadData(true);
    // This overrides the first-row focus set by LoadData: after deleting row 5 the focus is on row
    // 4, and after deleting row 0 it stays on row 0.
    if (m_grid->rowCount() > 0)
        m_grid->setFocusedRow(row > 0 ? row - 1 : 0);
    UpdateCommandsForSelection();
}

// Asks for a year and then for confirmation, with No as the default button. Only the year is
// passed to the deletion, so the list's current filter does not limit what is removed.
void frmMngAliyotForAll::DeleteAllOfYear()
{
    frmFilterYearlyParashiot picker(m_env, this);
    picker.setWindowTitle(T(3111));
    picker.m_bSelectingYearOnly = true;
    picker.m_sHelpLink = mdlGUI::HelpAddress(mdlGUI::HelpTopic::DeleteYearHonours);
    runModal(runDialog, picker);
    // A year of zero or less means that none was chosen, and nothing is deleted.
    if (picker.selectedYear <= 0)
        return;
    if (mdlGUI::MsgBoxEx(T(3112), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11))
        != mdlGUI::vbYes)
        return;
    try {
        deleteHonoursOfYear(m_env.db(), picker.selectedYear);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("Honours list: delete a year"));
        return;
    }
    LoadData(true);
}

// Handles Delete when the key reaches the window instead of the grid's own key handler, under the
// same condition.
void frmMngAliyotForAll::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && m_enabled.value(ID_ALYIOT_REMOVEALIA)) {
        DeleteSelectedHonour();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMngAliyotForAll::showPopup(const QPoint& pos)
{
    QMenu menu(this);
    // The ids and the text numbers run in parallel, and the loop bound of 5 must match their
    // length.
    const CommandID ids[]
        = { ID_ALYIOT_ADDALIA, ID_ALYIOT_ADDHONOR, ID_ALYIOT_EDITALIA, ID_ALYIOT_REMOVEALIA, ID_ALYIOT_REMOVEALLALIA };
    const int texts[] = { 702, 703, 1940, 704, 3111 };
    for (int i = 0; i < 5; ++i) {
        QAction* action = menu.addAction(T(texts[i]));
        action->setEnabled(m_enabled.value(ids[i]));
        // The id is captured by value, as the loop variable is gone by the time the action fires.
        connect(action, &QAction::triggered, this, [this, id = ids[i]] { executeCommand(id); });
        // Edit is the default entry because a double click on a row does the same.
        if (ids[i] == ID_ALYIOT_EDITALIA)
            menu.setDefaultAction(action);
    }
    // The position arrives in the grid's coordinates, and exec needs screen coordinates.
    menu.exec(m_grid->mapToGlobal(pos));
}

// Sort order and layout are saved while the grid still holds its records, and only then are the
// records released.
void frmMngAliyotForAll::unload()
{
    mdlDBGridTranslate::SaveGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
    // The layout is a convenience of the run; the view still closes.
    mdlGUI::KeepReportControlSettings(m_grid->layoutText(), kLayoutKey, QStringLiteral("Honours list"));
    m_grid->clearRecords();
}

namespace honoursview {

// Blocks until the dialog is closed. The dialog's runDialog hook stays empty, so its own add and
// edit dialogs run through exec.
void openMemberHonours(
    clsAppConf& conf, db::Database& mainDatabase, QWidget* owner, long long memberId, const QString& caption)
{
    frmMemberAliyot dialog(programEnv(conf, mainDatabase), owner);
    dialog.SetMember(int(memberId), caption);
    dialog.exec();
}

} // namespace honoursview
