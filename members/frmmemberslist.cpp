#include "frmmemberslist.h"

#include "config/clsappconf.h"
#include "config/columnlist.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "frmenrollment.h"
#include "frmgrouping.h"
#include "frmpriveteevent.h"
#include "frmsendmail.h"
#include "frmyortzite.h"
#include "memberrecord.h"
#include "platform/mail/mail.h"
#include "storedvalues.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"
#include "ui/mirror.h"

#include <QAction>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace members;

namespace {
using enum CommandID;
using mdlParashot::T;

constexpr int kNicknameColumn = 3;

// Draws the nickname cells in the nickname font: its face unless the setting keeps the grid's
// ("Default"). The character set is recorded only: Qt picks the glyphs by script.
class NicknameFontDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (g_sNickFontName.compare(QStringLiteral("Default"), Qt::CaseInsensitive) != 0 && !g_sNickFontName.isEmpty())
            option->font.setFamily(g_sNickFontName);
    }
};

// Rows read before the first screen is drawn: more than a screen holds.
int kFirstWindow = 120;
// How long a list on screen waits for its first drawing before it reads the rest all the same.
constexpr int kDrawWaitMs = 200;
// How soon a read not started because a long statement's progress handler runs is tried again.
constexpr int kDeferredReadMs = 20;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;
constexpr int kFamilyNotOpened = 4212;

const int kCaptions[] = { 500, 501, 502, 503, 504, 505, 506, 1612 };

constexpr CommandID kMenuCommands[] = { ID_MEMBERS_ADDNEWMEMBER, ID_MEMBERS_EDITPROFILE, ID_MEMBERS_REMOVEMEMBER,
    ID_MANAGE_MEMBERSALIOT, ID_MANAGE_PERSONALEVENTS, ID_MANAGE_GROUPING, ID_MANAGE_MEMORYDAYS,
    ID_MANAGE_ACCOUNTANCYBALANCE, ID_MEMBERS_SENDEMAILTOMEMBER, ID_MEMBERS_SELECTALL };
constexpr CommandID kToolbarCommands[] = { ID_TB_ADDMEMBER, ID_TB_EDITMEMBER, ID_TB_DELETEMEMBER, ID_TB_MNGALYANDKIB,
    ID_TB_EVENTS, ID_TB_YAHRZEIT, ID_TB_MEMBERSEATS, ID_TB_GROUPING, ID_TB_ACCOUNTSTATUS, ID_TB_EMAIL };
} // namespace

// ---------------------------------------------------------------- the window

frmMembersList::frmMembersList(clsAppConf& conf, const MembersContext& context, QWidget* parent)
    : QWidget(parent)
    , m_conf(conf)
    , m_ctx(context)
    , m_grid(new GridControl(this))
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("frmMembersList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int c = 0; c < kColumns; ++c) {
        GridColumn* column = m_grid->addColumn(c, T(kCaptions[c]));
        column->setAllowEdit(false);
        if (gblnRTL) { // the cells read from the right edge of the mirrored grid
            column->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            column->setHeaderAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
    }
    mdlDBGridTranslate::TransGridBooleanColumn(m_grid->findColumn(7), 111, 112, m_grid);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    struct Cmd
    {
        CommandID id;
        int textId;
        void (frmMembersList::*run)();
    };
    const Cmd commands[] = {
        { ID_MEMBERS_ADDNEWMEMBER, 407, &frmMembersList::openAddNew },
        { ID_MEMBERS_EDITPROFILE, 406, &frmMembersList::openUpdate },
        { ID_MEMBERS_REMOVEMEMBER, 1517, &frmMembersList::openDelete },
        { ID_MANAGE_MEMBERSALIOT, 412, nullptr },
        { ID_MANAGE_PERSONALEVENTS, 402, &frmMembersList::openPrivateEvent },
        { ID_MANAGE_GROUPING, 2531, &frmMembersList::openGrouping },
        { ID_MANAGE_MEMORYDAYS, 403, &frmMembersList::openYorzeit },
        { ID_MANAGE_ACCOUNTANCYBALANCE, 411, nullptr },
        { ID_MEMBERS_SENDEMAILTOMEMBER, 506, &frmMembersList::OpenMailSender },
        { ID_MEMBERS_SELECTALL, 1974, &frmMembersList::m_oSelectAll },
    };
    for (const Cmd& c : commands) {
        auto* a = new QAction(c.textId ? T(c.textId) : QString(), this);
        a->setData(static_cast<int>(c.id));
        connect(a, &QAction::triggered, this, [this, id = c.id] { executeCommand(id); });
        m_actions.insert(c.id, a);
        m_popup->addAction(a);
    }
    m_popup->setDefaultAction(m_actions.value(ID_MEMBERS_EDITPROFILE));

    connect(m_grid, &GridControl::rowDoubleClicked, this, [this](int row) {
        if (!fullyLoaded()) {
            loadRemaining(); // a list sorted meanwhile keeps the clicked member focused
            row = focusedRow();
        }
        m_grid->selectRow(row);
        openRptCtlUpdate(row);
    });
    connect(m_grid, &GridControl::mouseUp, this, [this](Qt::MouseButton button, const QPoint& pos) {
        if (button == Qt::RightButton)
            showPopup(pos);
    });
    m_grid->setKeyHandler([this](int key, Qt::KeyboardModifiers) { return onKeyDown(key); });
    connect(m_grid, &GridControl::selectionChanged, this, &frmMembersList::UpdateCommandStates);
    connect(m_grid, &GridControl::focusedRowChanged, this, &frmMembersList::UpdateCommandStates);
    m_grid->view()->viewport()->installEventFilter(this);
    connect(m_grid, &GridControl::columnsChangedByUser, this, &frmMembersList::onColumnsChangedByUser);

    queryRows
        = [this](const QString& sql, const QVariantList& params) { return m_ctx.database().readRows(sql, params); };
    runCard = [](frmEnrollment& card) { card.exec(); };
    runYortzite = [](frmYortzite& dialog) { dialog.exec(); };
    runPrivateEvent = [](frmPriveteEvent& dialog) { dialog.exec(); };
    runGrouping = [](frmGrouping& dialog) { dialog.exec(); };
    openMailDialog = [this](const QString& addressList) {
        frmSendMail dialog(this);
        dialog.setAdressList(addressList);
        dialog.strSubject.clear();
        dialog.strBody.clear();
        dialog.exec();
    };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    saveColumnChoice = [this](const ColumnList& shown, const ColumnList& hidden) {
        m_conf.m_oMembersSelCol = shown;
        m_conf.m_oMembersAvCol = hidden;
        mdlGUI::KeepColumnChoice(
            m_conf, viewNumber(m_eViewType), QStringLiteral("Members list: column choice not kept"));
    };
    mdlGUI::ApplyFormFonts(this);
}

frmMembersList::~frmMembersList() = default;

void frmMembersList::setFirstWindow(int rows) { kFirstWindow = std::max(1, rows); }

bool frmMembersList::IsFiltered() const { return filterCondition && filterCondition().has_value(); }

void frmMembersList::viewFilters(bool bClear)
{
    if (bClear) {
        if (clearFilter)
            clearFilter();
    } else if (openFilterDialog) {
        openFilterDialog();
    }
    emit filterStateChanged(IsFiltered());
    LoadData(true);
    UpdateCommandStates();
}

void frmMembersList::LoadData(bool keepSettings)
{
    m_loading = true;
    ++m_loadGeneration; // the rest of a load still under way is not read any more
    m_restPending = false;
    m_restScheduled = false;
    if (keepSettings)
        saveLayout();
    // Every member but the inactive, one of a type stored as none among them.
    const mdlDB::SqlCondition active = mdlDB::sqlCondition(mdlDB::Filter().add(mdlDB::activeMembersCondition()));
    QString where = QStringLiteral(" WHERE ") + active.sql;
    QVariantList params = active.params;
    if (filterCondition) {
        if (const auto condition = filterCondition()) {
            where = QStringLiteral(" WHERE ") + condition->sql;
            params = condition->params;
        }
    }
    // Family, then first name and member number: the order of the names index, one order for the
    // first screen and the rows after it.
    m_listQuery = QStringLiteral("SELECT MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender "
                                 "FROM Members")
        + where + QStringLiteral(" ORDER BY Family ASC, FirstName ASC, MemberID ASC");
    m_listParams = params;
    std::vector<Row> rows;
    bool more = false;
    try {
        rows = queryRows(m_listQuery + QStringLiteral(" LIMIT ?"), QVariantList(params) << kFirstWindow);
        more = static_cast<int>(rows.size()) == kFirstWindow;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Members list: load"));
    }
    for (int c = 0; c < kColumns; ++c)
        m_grid->findColumn(c)->setCaption(T(kCaptions[c]));
    m_grid->setRecords({ QStringLiteral("MemberID"), QStringLiteral("Family"), QStringLiteral("FirstName"),
                           QStringLiteral("Nickname"), QStringLiteral("TelHome"), QStringLiteral("MobilePhone"),
                           QStringLiteral("Email"), QStringLiteral("Gender") },
        std::move(rows));
    ApplyRColInfo(false, m_selectedKeys);
    applyNicknameFont();
    restoreLayout();
    m_restPending = more;
    // A list sorted by one of its columns shows its first screen only once every row is in.
    if (more && !m_grid->sortOrder().isEmpty())
        loadRest(m_loadGeneration);
    m_grid->populate();
    if (!m_restPending)
        showRowCount();
    else
        // The rest is read once the first screen has been drawn (see eventFilter); the timer checks
        // whether a drawing is due at all, as it is not for a list that is not on screen.
        QTimer::singleShot(0, this, [this, generation = m_loadGeneration] {
            if (generation != m_loadGeneration || m_restScheduled)
                return;
            if (!m_grid->view()->viewport()->isVisible())
                loadRest(generation);
            else
                QTimer::singleShot(kDrawWaitMs, this, [this, generation] { loadRest(generation); });
        });
    if (m_grid->rowCount() > 0 && m_grid->focusedRow() < 0)
        m_grid->setFocusedRow(0);
    UpdateCommandStates();
    m_loading = false;
}

bool frmMembersList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_restPending && !m_restScheduled && watched == m_grid->view()->viewport()) {
        // After the whole drawing of this first screen.
        m_restScheduled = true;
        QTimer::singleShot(0, this, [this, generation = m_loadGeneration] { loadRest(generation); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmMembersList::loadRemaining()
{
    if (m_restPending)
        loadRest(m_loadGeneration);
}

void frmMembersList::loadRest(int generation)
{
    if (generation != m_loadGeneration || !m_restPending)
        return;
    if (m_ctx.database().insideProgressHandler()) {
        // A long statement on the connection lets the window events run from its progress handler:
        // no statement may start until it has ended, so the rest is read once it has.
        QTimer::singleShot(kDeferredReadMs, this, [this, generation] { loadRest(generation); });
        return;
    }
    m_restPending = false;
    const int read = m_grid->recordCount();
    std::vector<Row> rows;
    try {
        rows = queryRows(m_listQuery + QStringLiteral(" LIMIT -1 OFFSET ?"), QVariantList(m_listParams) << read);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Members list: load"));
    }
    const bool wasLoading = m_loading;
    m_loading = true;
    const bool sorted = !m_grid->sortOrder().isEmpty();
    m_grid->appendRecords(std::move(rows)); // shown at once in the order read while unsorted
    if (sorted && !wasLoading)
        m_grid->populateKeepingFocus(); // sorted meanwhile by a column: the whole list takes that order
    m_loading = wasLoading;
    if (!wasLoading) {
        showRowCount();
        UpdateCommandStates();
    }
    emit loadFinished();
}

void frmMembersList::showRowCount()
{
    emit statusTextChanged(mdlGUI::FillTemplate(T(2528), QString::number(m_grid->rowCount()), 1));
}

// Saves the sort order and the layout of the grid for the rest of the run. A layout that cannot be
// written is logged: the list goes on with the columns of the column choice.
void frmMembersList::saveLayout()
{
    mdlDBGridTranslate::SaveGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    mdlGUI::KeepReportControlSettings(m_grid->layoutText(), layoutKey(), QStringLiteral("Members list"));
}

// Loads the saved layout, then the remembered sort order. A damaged or unreadable layout is
// ignored, as is a sort column that is no longer in the grid.
void frmMembersList::restoreLayout()
{
    try {
        const QString layout = mdlGUI::LoadReportControlSettings(layoutKey());
        if (!layout.isEmpty() && !m_grid->loadLayout(layout))
            mdlPublic::WriteLog(QStringLiteral("Members list: the saved layout was not loaded"));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Members list: ") + errorDescription(e));
    }
    mdlDBGridTranslate::RestoreGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
}

void frmMembersList::applyNicknameFont()
{
    QAbstractItemDelegate* current = m_grid->view()->itemDelegateForColumn(kNicknameColumn);
    if (g_bUseNickFont && !current)
        m_grid->view()->setItemDelegateForColumn(kNicknameColumn, new NicknameFontDelegate(m_grid->view()));
    else if (!g_bUseNickFont && current) {
        m_grid->view()->setItemDelegateForColumn(kNicknameColumn, nullptr);
        current->deleteLater();
    }
}

void frmMembersList::onColumnsChangedByUser()
{
    if (m_loading || !saveColumnChoice)
        return;
    ColumnList shown, hidden;
    mdlDBGridTranslate::GetGridColumnsByVisibility(m_grid, shown, hidden);
    m_selectedKeys = shown.keys();
    saveColumnChoice(shown, hidden);
}

void frmMembersList::ApplyRColInfo(bool changedColumnsList, const QStringList& selectedKeys)
{
    if (changedColumnsList) {
        // A new column choice is not overridden by an old layout or sort order.
        mdlDB::DeleteReportControlSettings();
        mdlDBGridTranslate::ClearGridSortOrder(m_grid, layoutKey(), m_conf.m_oGridsLastColumnOrder);
    }
    m_selectedKeys = selectedKeys;
    if (selectedKeys.isEmpty())
        return;
    for (int c = 0; c < kColumns; ++c)
        m_grid->findColumn(c)->setVisible(selectedKeys.contains(QString::number(c)));
    int position = 0;
    for (const QString& key : selectedKeys) {
        bool ok = false;
        const int itemIndex = key.toInt(&ok);
        if (ok && itemIndex >= 0 && itemIndex < kColumns)
            m_grid->findColumn(itemIndex)->moveTo(position++);
    }
}

QList<QPair<QString, QString>> frmMembersList::ColumnsTitles() const
{
    QList<QPair<QString, QString>> titles;
    for (int c = 0; c < kColumns; ++c)
        titles.append({ QString::number(c), m_grid->findColumn(c)->caption() });
    return titles;
}

void frmMembersList::unload()
{
    ++m_loadGeneration;
    m_restPending = false;
    saveLayout();
    m_grid->clearRecords();
}

int frmMembersList::focusedRow() const { return m_grid->focusedRow(); }

long long frmMembersList::memberIdOf(int row) const { return mdlDB::lngClearNull(m_grid->rowValue(row, 0), 0); }

QString frmMembersList::captionOf(int row) const
{
    return m_grid->rowText(row, 1) + QLatin1Char(' ') + m_grid->rowText(row, 2) + QStringLiteral(" [")
        + m_grid->rowText(row, 0) + QLatin1Char(']');
}

void frmMembersList::focusRow(int row)
{
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setFocusedRow(row);
}

void frmMembersList::setAllEnabled(bool enabled)
{
    for (CommandID id : kMenuCommands)
        m_enabled[id] = enabled;
    for (CommandID id : kToolbarCommands)
        m_enabled[id] = enabled;
}

void frmMembersList::UpdateCommandStates()
{
    setAllEnabled(true);
    const int selected = int(m_grid->selectedRows().size());
    if (selected > 1) {
        setAllEnabled(false);
        m_enabled[ID_TB_EMAIL] = m_enabled[ID_MEMBERS_SENDEMAILTOMEMBER] = true;
    } else if (m_grid->rowCount() > 0) {
        const int row = focusedRow();
        if (row >= 0) {
            if (!mdlDB::boolClearNull(m_grid->rowValue(row, 7)) && !m_ctx.womenIncluded)
                m_enabled[ID_MANAGE_MEMBERSALIOT] = m_enabled[ID_TB_MNGALYANDKIB] = false;
            if (mdlDB::strClearNull(m_grid->rowValue(row, 6)).trimmed().isEmpty())
                m_enabled[ID_TB_EMAIL] = m_enabled[ID_MEMBERS_SENDEMAILTOMEMBER] = false;
            try {
                const auto head = m_ctx.database().lookup(
                    QStringLiteral("SELECT FemilyHead FROM Members WHERE MemberID=?"), { memberIdOf(row) });
                if (head && !mdlDB::boolClearNull(*head))
                    m_enabled[ID_MANAGE_GROUPING] = m_enabled[ID_TB_GROUPING] = false;
            } catch (const std::exception& e) {
                mdlPublic::WriteLog(QStringLiteral("Members list: ") + errorDescription(e));
            }
        }
    } else {
        setAllEnabled(false);
        m_enabled[ID_MEMBERS_ADDNEWMEMBER] = m_enabled[ID_TB_ADDMEMBER] = true;
    }
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(m_enabled.value(it.key()));
    emit commandStatesChanged();
}

void frmMembersList::executeCommand(CommandID id)
{
    loadRemaining(); // every command sees the whole list
    switch (id) {
    case ID_MEMBERS_ADDNEWMEMBER:
    case ID_TB_ADDMEMBER:
        openAddNew();
        break;
    case ID_MEMBERS_EDITPROFILE:
    case ID_TB_EDITMEMBER:
        openUpdate();
        break;
    case ID_MEMBERS_REMOVEMEMBER:
    case ID_TB_DELETEMEMBER:
        openDelete();
        break;
    case ID_MANAGE_PERSONALEVENTS:
    case ID_TB_EVENTS:
        openPrivateEvent();
        break;
    case ID_MANAGE_MEMORYDAYS:
    case ID_TB_YAHRZEIT:
        openYorzeit();
        break;
    case ID_MEMBERS_SENDEMAILTOMEMBER:
    case ID_TB_EMAIL:
        OpenMailSender();
        break;
    case ID_MANAGE_GROUPING:
    case ID_TB_GROUPING:
        openGrouping();
        break;
    case ID_MEMBERS_SELECTALL:
        m_oSelectAll();
        break;
    default: {
        // Honours, family group, money card and seats belong to windows of their own.
        const int row = focusedRow();
        if (openOtherWindow && row >= 0)
            openOtherWindow(id, memberIdOf(row), captionOf(row));
    }
    }
}

void frmMembersList::openAddNew()
{
    frmEnrollment card(m_ctx, this);
    runCard(card);
    if (!card.m_bIsChanged)
        return;
    LoadData(true);
    const long long id = card.MemberID().toLongLong();
    for (int row = m_grid->rowCount() - 1; row >= 0; --row) {
        if (memberIdOf(row) == id) {
            focusRow(row);
            break;
        }
    }
}

void frmMembersList::openUpdate()
{
    const int row = focusedRow();
    if (row >= 0)
        openRptCtlUpdate(row);
}

void frmMembersList::openRptCtlUpdate(int row)
{
    while (row >= 0 && row < m_grid->rowCount()) {
        frmEnrollment card(m_ctx, this);
        card.setMemberID(QString::number(memberIdOf(row)));
        if (row == 0)
            card.cmdPrev()->setEnabled(false);
        else if (row + 1 == m_grid->rowCount())
            card.cmdNext()->setEnabled(false);
        runCard(card);
        if (card.m_bIsChanged) {
            const int top = m_grid->topRow();
            LoadData(true);
            focusRow(std::min(row, m_grid->rowCount() - 1));
            m_grid->setTopRow(top);
            return;
        }
        int target;
        if (card.ExitCode == 2)
            target = row + 1 < m_grid->rowCount() ? row + 1 : 0;
        else if (card.ExitCode == 3)
            target = row - 1 >= 0 ? row - 1 : m_grid->rowCount() - 1;
        else
            return;
        focusRow(target);
        row = target;
    }
}

void frmMembersList::openDelete()
{
    const int row = focusedRow();
    if (row >= 0)
        openRptCtlDelete(row);
}

void frmMembersList::openRptCtlDelete(int row)
{
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    const long long id = memberIdOf(row);
    try {
        if (const auto refusal = deleteRefusal(m_ctx.database(), id)) {
            if (!refusal->isEmpty())
                mdlGUI::MsgBoxEx(*refusal, rtlFlags(mdlGUI::vbOKOnly), T(11));
            return;
        }
        const int flags = rtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
        if (mdlGUI::MsgBoxEx(T(1949), flags, T(11)) != mdlGUI::vbYes)
            return;
        if (mdlGUI::MsgBoxEx(T(1952), flags, T(11)) != mdlGUI::vbYes)
            return;
        deleteMember(m_ctx.database(), id);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("Members list: delete"));
        return;
    }
    LoadData(true); // the grid shows the stored rows again, without the deleted one
    if (m_grid->rowCount() > 0)
        focusRow(row > 0 ? row - 1 : 0);
    UpdateCommandStates();
}

void frmMembersList::openPrivateEvent()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    if (!m_events)
        m_events = new frmPriveteEvent(m_ctx, this);
    m_events->SetMember(memberIdOf(row), captionOf(row));
    runPrivateEvent(*m_events);
}

void frmMembersList::openYorzeit()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    if (!m_yortzite)
        m_yortzite = new frmYortzite(m_ctx, this);
    m_yortzite->SetMember(memberIdOf(row), captionOf(row));
    runYortzite(*m_yortzite);
}

void frmMembersList::OpenMailSender()
{
    using mdlParashot::GetResString;
    // A stored text that is not one address (two recipients, a line break) is never handed on:
    // the user is told which member's address it is.
    const auto refusal = [this](int row, const QString& address) {
        return mdlGUI::FillSubject(mdlGUI::FillSubject(GetResString(3990), captionOf(row), 1), address, 2);
    };
    const QList<int> rows = m_grid->selectedRows();
    if (rows.size() <= 1) {
        const int row = focusedRow();
        if (row < 0)
            return;
        const QString address = mdlDB::strClearNull(m_grid->rowValue(row, 6)).trimmed();
        if (address.isEmpty())
            return;
        if (!platform::mail::isOneAddress(address)) {
            mdlGUI::MsgBoxEx(refusal(row, address), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), GetResString(11));
            return;
        }
        // The address is the path of a mailto link, every "%" of it encoded: it never reaches a
        // shell and cannot add a header or a recipient.
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(address, QUrl::DecodedMode);
        // A desktop without a mail program takes no mailto link: say so instead of doing nothing.
        if (!openUrl(url))
            mdlGUI::MsgBoxEx(GetResString(3320), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), GetResString(11));
        return;
    }
    QString list;
    QStringList refused;
    for (int row : rows) {
        const QString address = mdlDB::strClearNull(m_grid->rowValue(row, 6));
        if (address.trimmed().isEmpty())
            continue;
        if (!platform::mail::isOneAddress(address)) {
            refused << refusal(row, address.trimmed());
            continue;
        }
        if (!list.trimmed().isEmpty())
            list += QLatin1Char(';');
        list += address;
    }
    if (!refused.isEmpty()) {
        const QString told = refused.join(QStringLiteral("\r\n"));
        if (list.isEmpty()) {
            mdlGUI::MsgBoxEx(told, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbExclamation), GetResString(11));
            return;
        }
        if (mdlGUI::MsgBoxEx(told + QStringLiteral("\r\n\r\n") + GetResString(3991),
                mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbExclamation), GetResString(11))
            != mdlGUI::vbYes)
            return;
    }
    if (openMailDialog)
        openMailDialog(list);
}

// The family group of the focused family head; afterwards the list is reloaded with the same top
// row and member, since the dialog has written its changes already.
void frmMembersList::openGrouping()
{
    const int row = focusedRow();
    if (row < 0 || !isCommandEnabled(ID_MANAGE_GROUPING))
        return;
    const long long id = memberIdOf(row);
    const int top = m_grid->topRow();
    {
        frmGrouping dialog(m_ctx, this);
        dialog.m_lMemberID = int(id);
        try {
            dialog.load();
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kFamilyNotOpened, e, QStringLiteral("Members list: family group"));
            return;
        }
        runGrouping(dialog);
    }
    LoadData(true);
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (memberIdOf(r) == id) {
            focusRow(r);
            break;
        }
    }
    m_grid->setTopRow(top);
}

void frmMembersList::m_oSelectAll()
{
    m_grid->selectAll();
    setAllEnabled(false);
    m_enabled[ID_MEMBERS_ADDNEWMEMBER] = m_enabled[ID_TB_ADDMEMBER] = m_enabled[ID_TB_EMAIL]
        = m_enabled[ID_MEMBERS_SENDEMAILTOMEMBER] = true;
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(m_enabled.value(it.key()));
    emit commandStatesChanged();
}

bool frmMembersList::onKeyDown(int key)
{
    loadRemaining();
    if (key == Qt::Key_F1) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpTopicKey());
    } else if (key == Qt::Key_Delete && isCommandEnabled(ID_MEMBERS_REMOVEMEMBER)) {
        openDelete();
    } else {
        return false;
    }
    return true;
}

void frmMembersList::showPopup(const QPoint& pos) { m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos)); }
