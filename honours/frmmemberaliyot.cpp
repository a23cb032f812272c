/*
 * Shows one member's honours in a grid and lets the user add, edit or delete them. SetMember must
 * come before showing, because showEvent builds the caption and runs the query from the stored
 * member id. Changes go to the database through a dialog or deleteHonour, and
 * LoadMemberAliyot(true) then reads the list again. Editing and deleting find their record through
 * the hidden grid column 4, which holds AliyotMgmtID. The grid's layout and sort order are kept
 * under one key, saved before a reload and put back after it.
 */
#include "honours/frmmemberaliyot.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "honours/honourdialogs.h"
#include "honours/honourrecord.h"
#include "platform/db/database.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"
#include "ui/mirror.h"
#include "ui/storedtext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace honours;

namespace {

const QString kLayoutKey = QStringLiteral("MALY");
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;

// The fourth value of each row is the column's index, and it must follow the field order of the
// SELECT in LoadMemberAliyot. Other code relies on these numbers: 0, 1 and 2 are translated to
// display texts, and 4 is the record key. The table is built on the first call, so T() is not
// called during static initialisation.
const QList<RColInfo>& columnTable()
{
    static const QList<RColInfo> table = {
        { "ParashaID", T(651), "", 0, "", 90 },
        { "AliyaTypeID", T(652), "", 1, "", 90 },
        { "AliyaYear", T(654), "", 2, "", 60 },
        { "Comment", T(653), "", 3, "", 140 },
        { "AliyotMgmtID", T(706), "", 4, "", 40 },
    };
    return table;
}

} // namespace

frmMemberAliyot::frmMemberAliyot(HonoursEnv env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_grid(new GridControl(this))
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_btnAddAlia(new QPushButton(T(702), this))
    , m_btnAddKibud(new QPushButton(T(703), this))
    , m_cmdEdit(new QPushButton(T(1958), this))
    , m_btnDelete(new QPushButton(T(1957), this))
    , m_btnClose(new QPushButton(T(1529), this))
    , m_cmdHelp(new QPushButton(T(1994), this))
{
    setObjectName("frmMemberAliyot");
    setWindowTitle(T(11));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(mdlGUI::twipsToPixels(7665), mdlGUI::twipsToPixels(4305));
    mdlGUI::placeTwips(m_lblCaption, 0, 0, 7680, 345);
    mdlGUI::placeTwips(m_grid, 0, 360, 5865, 3825);
    // The two arrays run in parallel, so a new button needs an entry in both and a higher loop
    // bound.
    const int tops[] = { 480, 930, 1395, 1845, 2310, 2760 };
    QPushButton* buttons[] = { m_btnAddAlia, m_btnAddKibud, m_cmdEdit, m_btnDelete, m_btnClose, m_cmdHelp };
    for (int i = 0; i < 6; ++i)
        mdlGUI::placeTwips(buttons[i], 6000, tops[i], 1575, 360);
    QFont bold = m_lblCaption->font();
    bold.setBold(true);
    m_lblCaption->setFont(bold);
    m_lblCaption->setAlignment(Qt::AlignCenter);
    // The grid is placed after FlipControls, so its right edge ends 10 pixels from the dialog's
    // edge whatever position the flip gave it.
    if (gblnRTL) {
        mdlGUI::FlipControls(this);
        m_grid->move(width() - m_grid->width() - 10, m_grid->y());
    }
    mdlGUI::ApplyFormFonts(this);
    // The columns must be added first, since the next two calls look them up by index.
    addHonourColumns(m_grid, columnTable());
    m_grid->findColumn(4)->setVisible(false);
    translateHonourGrid(m_grid, m_env.conf(), 0, 1, 2, m_env.currentDate());

    connect(m_btnAddAlia, &QPushButton::clicked, this, [this] { addHonour(true); });
    connect(m_btnAddKibud, &QPushButton::clicked, this, [this] { addHonour(false); });
    connect(m_cmdEdit, &QPushButton::clicked, this, [this] { editFocused(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { deleteFocused(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this,
        [this] { m_env.openHelp(mdlGUI::HelpAddress(mdlGUI::HelpTopic::MemberHonours)); });
    connect(m_grid, &GridControl::rowDoubleClicked, this, [this](int row) {
        m_grid->selectRow(row);
        editFocused();
    });
    // Returning true reports the key as used; keys other than Delete are left to their normal
    // handling.
    m_grid->setKeyHandler([this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Delete)
            return false;
        deleteFocused();
        return true;
    });
}

void frmMemberAliyot::SetMember(int id, const QString& strTitle)
{
    m_memberId = id;
    m_title = strTitle;
}

// Loads with keepSettings false, because the grid still has its built-in layout when the dialog
// opens, and saving that would overwrite the stored one.
void frmMemberAliyot::showEvent(QShowEvent* event)
{
    mdlGUI::SetStoredLabelText(m_lblCaption, T(650) + QStringLiteral(" - ") + m_title);
    LoadMemberAliyot(false);
    QDialog::showEvent(event);
}

// The order matters: the user's layout and sorting are saved before the records are replaced, then
// captions, layout and sorting are applied, and populate comes last so that it works with all of
// them. After a failed read the same steps run on an empty grid.
void frmMemberAliyot::LoadMemberAliyot(bool keepSettings)
{
    if (keepSettings) {
        mdlDBGridTranslate::SaveGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
        mdlGUI::KeepReportControlSettings(m_grid->layoutText(), kLayoutKey, QStringLiteral("Member's honours"));
    }
    // Every honour of the member, whatever his membership type; the member id is the program's. Rows
    // that cannot be read are told, and the dialog shows none rather than the rows read before.
    try {
        db::Recordset rows = m_env.db().OpenSnapshot(QStringLiteral("SELECT ParashaID , AliyaTypeID , AliyaYear , "
                                                                    "Comment , AliyotMgmtID  FROM AliyotMgmt WHERE "
                                                                    "MemberID = ?"),
            { m_memberId });
        m_grid->setRecords(rows);
    } catch (const std::exception& e) {
        m_grid->clearRecords();
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Member's honours: load"));
    }
    m_grid->findColumn(4)->setVisible(false);
    mdlDBGridTranslate::SetGridColumnsCaptions(m_grid, columnTable(), int(columnTable().size()));
    const QString layout = mdlGUI::LoadReportControlSettings(kLayoutKey);
    if (!layout.isEmpty())
        m_grid->loadLayout(layout);
    mdlDBGridTranslate::RestoreGridSortOrder(m_grid, kLayoutKey, m_env.conf().m_oGridsLastColumnOrder);
    m_grid->populate();
    // A focused row is needed for the edit and delete actions to have a visible target; an empty
    // list is left without one.
    if (m_grid->rowCount() > 0 && m_grid->focusedRow() < 0)
        m_grid->setFocusedRow(0);
}

// Runs the dialog once for the member already set, unlike the list of all honours, which keeps
// offering another. The dialog's return value is ignored; m_bIsChanged alone decides whether to
// reload.
void frmMemberAliyot::addHonour(bool aliyot)
{
    std::unique_ptr<frmAddHonour> dialog;
    if (aliyot)
        dialog = std::make_unique<frmAddAliya>(m_env, this);
    else
        dialog = std::make_unique<frmAddKibud>(m_env, this);
    dialog->SetMember(m_memberId);
    runDialog ? runDialog(*dialog) : dialog->exec();
    if (dialog->m_bIsChanged)
        LoadMemberAliyot(true);
}

void frmMemberAliyot::editFocused()
{
    if (m_grid->rowCount() == 0)
        return;
    // With no focused row the index is negative, and max turns it into 0, the first row.
    const int row = std::max(m_grid->focusedRow(), 0);
    frmEditAliaOrKibud dialog(m_env, this);
    dialog.m_sRecordID = m_grid->rowValue(row, 4).toString();
    runDialog ? runDialog(dialog) : dialog.exec();
    if (!dialog.m_bIsChanged)
        return;
    LoadMemberAliyot(true);
    // The reload has replaced the rows, so the selection is restored from the row number taken
    // before editing.
    mdlDBGridTranslate::RecoverGridLineById(m_grid, row);
}

// The row number is taken before the question and used for both the key and the later focus. If
// the deletion throws, the method returns without reloading, and the list stays as it was.
void frmMemberAliyot::deleteFocused()
{
    if (m_grid->rowCount() == 0)
        return;
    const int row = std::max(m_grid->focusedRow(), 0);
    // No leaves the list and its selection as they stand.
    if (mdlGUI::MsgBoxEx(T(1949), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11))
        != mdlGUI::vbYes)
        return;
    try {
        // By the honour's own key, never by its place in the grid.
        deleteHonour(m_env.db(), m_grid->rowValue(row, 4).toInt());
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmMemberAliyot::deleteFocused"));
        return;
    }
    LoadMemberAliyot(true);
    // Focus moves to the row above the deleted one: deleting row 3 focuses row 2, and deleting row
    // 0 focuses the new row 0.
    if (m_grid->rowCount() > 0)
        m_grid->setFocusedRow(row > 0 ? row - 1 : 0);
}

// Keys that handleWindowKey does not take go on to QDialog, which closes the dialog on Escape.
void frmMemberAliyot::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { m_cmdHelp->click(); } }))
        QDialog::keyPressEvent(event);
}

// Both accepting and rejecting a QDialog end here, so the layout is saved on either way out,
// before the records are cleared.
void frmMemberAliyot::done(int result)
{
    // The layout is a convenience of the run; the dialog still closes.
    mdlGUI::KeepReportControlSettings(m_grid->layoutText(), kLayoutKey, QStringLiteral("Member's honours"));
    m_grid->clearRecords();
    QDialog::done(result);
}
