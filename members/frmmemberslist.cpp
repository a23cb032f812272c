#include "frmmemberslist.h"

#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "frmenrollment.h"
#include "frmpriveteevent.h"
#include "frmyortzite.h"
#include "memberrecord.h"
#include "sqlrun.h"

#include <QAction>
#include <QCollator>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace members;

namespace {
QString T(int id) { return mdlParashot::GetResString(id); }

// The grid's layout and sort order for the rest of the run, kept across reloads and reopening.
QByteArray& savedLayout()
{
    static QByteArray layout;
    return layout;
}

constexpr int kMenuCommands[] = { 1045, 1046, 1047, 1049, 1050, 1051, 1052, 1053, 1054, 1055 };
constexpr int kToolbarCommands[] = { 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092 };
} // namespace

// ---------------------------------------------------------------- the model

void MembersListModel::setRows(std::vector<std::array<QVariant, kColumns>> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_man = T(111);
    m_woman = T(112);
    endResetModel();
}

void MembersListModel::removeMemberRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

QString MembersListModel::text(int row, int column) const
{
    const QVariant& v = m_rows[size_t(row)][size_t(column)];
    if (column == 7)
        return v.isValid() ? (boolOr(v) ? m_man : m_woman) : QString();
    return textOr(v);
}

QVariant MembersListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::UserRole)
        return rawValue(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeading | Qt::AlignVCenter);
    return {};
}

QVariant MembersListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MembersListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumns)
        return;
    emit layoutAboutToBeChanged();
    if (column == 0) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
            const long long x = longOr(a[0]), y = longOr(b[0]);
            return order == Qt::AscendingOrder ? x < y : y < x;
        });
    } else {
        QCollator collator { QLocale(QLocale::Hebrew) };
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QString, size_t>> keys;
        keys.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            keys.emplace_back(text(int(i), column), i);
        std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            const int c = collator.compare(a.first, b.first);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        std::vector<std::array<QVariant, kColumns>> sorted;
        sorted.reserve(m_rows.size());
        for (const auto& k : keys)
            sorted.push_back(std::move(m_rows[k.second]));
        m_rows = std::move(sorted);
    }
    emit layoutChanged();
}

// ---------------------------------------------------------------- the window

frmMembersList::frmMembersList(const MembersContext& context, QWidget* parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_grid(new QTableView(this))
    , m_model(new MembersListModel(this))
    , m_popup(new QMenu(this))
{
    setObjectName(QStringLiteral("frmMembersList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSortingEnabled(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->installEventFilter(this);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    struct Cmd
    {
        int id;
        int textId;
        void (frmMembersList::*run)();
    };
    const Cmd commands[] = {
        { 1045, 407, &frmMembersList::openAddNew },
        { 1046, 406, &frmMembersList::openUpdate },
        { 1047, 1517, &frmMembersList::openDelete },
        { 1049, 412, nullptr },
        { 1050, 402, &frmMembersList::openPrivateEvent },
        { 1051, 2531, nullptr },
        { 1052, 403, &frmMembersList::openYorzeit },
        { 1053, 411, nullptr },
        { 1054, 506, &frmMembersList::OpenMailSender },
        { 1055, 0, &frmMembersList::m_oSelectAll },
    };
    for (const Cmd& c : commands) {
        auto* a = new QAction(c.textId ? T(c.textId) : QString(), this);
        a->setData(c.id);
        connect(a, &QAction::triggered, this, [this, id = c.id] { executeCommand(id); });
        m_actions.insert(c.id, a);
        m_popup->addAction(a);
    }
    m_popup->setDefaultAction(m_actions.value(1046));

    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        m_grid->clearSelection();
        m_grid->selectRow(index.row());
        openRptCtlUpdate(index.row());
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &frmMembersList::showPopup);
    connect(
        m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmMembersList::UpdateCommandStates);
    connect(
        m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmMembersList::UpdateCommandStates);

    queryRows = [this](const QString& sql, const QVariantList& params) {
        std::vector<Row> rows;
        Statement st(m_ctx.db, sql, params);
        while (st.next()) {
            Row row;
            for (int c = 0; c < MembersListModel::kColumns; ++c)
                row[size_t(c)] = st.value(c);
            rows.push_back(std::move(row));
        }
        return rows;
    };
    runCard = [](frmEnrollment& card) { card.exec(); };
    runYortzite = [](frmYortzite& dialog) { dialog.exec(); };
    runPrivateEvent = [](frmPriveteEvent& dialog) { dialog.exec(); };
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

frmMembersList::~frmMembersList() = default;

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
    if (keepSettings)
        savedLayout() = m_grid->horizontalHeader()->saveState();
    QString where = QStringLiteral(" WHERE MembershipTypeID<>2");
    QVariantList params;
    if (filterCondition) {
        if (const auto condition = filterCondition()) {
            where = QStringLiteral(" WHERE ") + condition->sql;
            params = condition->params;
        }
    }
    std::vector<Row> rows;
    try {
        rows = queryRows(
            QStringLiteral("SELECT MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender "
                           "FROM Members")
                + where + QStringLiteral(" ORDER BY Family ASC"),
            params);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Members list: load failed: ") + QString::fromUtf8(e.what()));
        mdlGUI::MsgBoxEx(QString::fromUtf8(e.what()), rtlFlags(mdlGUI::vbOKOnly), T(11));
    }
    m_model->setCaptions({ T(500), T(501), T(502), T(503), T(504), T(505), T(506), T(1612) });
    m_model->setRows(std::move(rows));
    ApplyRColInfo(false, m_selectedKeys);
    emit statusTextChanged(mdlGUI::FillTemplate(T(2528), QString::number(m_model->rowCount()), 1));
    QHeaderView* header = m_grid->horizontalHeader();
    if (!savedLayout().isEmpty())
        header->restoreState(savedLayout());
    if (header->sortIndicatorSection() >= 0)
        m_model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_model->index(0, 1));
    UpdateCommandStates();
    m_loading = false;
}

void frmMembersList::ApplyRColInfo(bool changedColumnsList, const QStringList& selectedKeys)
{
    if (changedColumnsList)
        savedLayout().clear();
    m_selectedKeys = selectedKeys;
    if (selectedKeys.isEmpty())
        return;
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = 0; c < MembersListModel::kColumns; ++c)
        header->setSectionHidden(c, !selectedKeys.contains(QString::number(c)));
    int position = 0;
    for (const QString& key : selectedKeys) {
        bool ok = false;
        const int logical = key.toInt(&ok);
        if (!ok || logical < 0 || logical >= MembersListModel::kColumns)
            continue;
        header->moveSection(header->visualIndex(logical), position++);
    }
}

QList<QPair<QString, QString>> frmMembersList::ColumnsTitles() const
{
    QList<QPair<QString, QString>> titles;
    for (int c = 0; c < MembersListModel::kColumns; ++c)
        titles.append({ QString::number(c), m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() });
    return titles;
}

void frmMembersList::unload()
{
    savedLayout() = m_grid->horizontalHeader()->saveState();
    m_model->setRows({});
}

int frmMembersList::focusedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

long long frmMembersList::memberIdOf(int row) const { return longOr(m_model->rawValue(row, 0), 0); }

QString frmMembersList::captionOf(int row) const
{
    return m_model->index(row, 1).data().toString() + QLatin1Char(' ') + m_model->index(row, 2).data().toString()
        + QStringLiteral(" [") + m_model->index(row, 0).data().toString() + QLatin1Char(']');
}

void frmMembersList::focusRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->selectionModel()->setCurrentIndex(
        m_model->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(m_model->index(row, 1));
}

void frmMembersList::setAllEnabled(bool enabled)
{
    for (int id : kMenuCommands)
        m_enabled[id] = enabled;
    for (int id : kToolbarCommands)
        m_enabled[id] = enabled;
}

void frmMembersList::UpdateCommandStates()
{
    setAllEnabled(true);
    const int selected = m_grid->selectionModel() ? int(m_grid->selectionModel()->selectedRows().size()) : 0;
    if (selected > 1) {
        setAllEnabled(false);
        m_enabled[1092] = m_enabled[1054] = true;
    } else if (m_model->rowCount() > 0) {
        const int row = focusedRow();
        if (row >= 0) {
            if (!boolOr(m_model->rawValue(row, 7)) && !m_ctx.womenIncluded)
                m_enabled[1049] = m_enabled[1086] = false;
            if (textOr(m_model->rawValue(row, 6)).trimmed().isEmpty())
                m_enabled[1092] = m_enabled[1054] = false;
            try {
                Statement st(
                    m_ctx.db, QStringLiteral("SELECT FemilyHead FROM Members WHERE MemberID=?"), { memberIdOf(row) });
                if (st.next() && !boolOr(st.value(0)))
                    m_enabled[1051] = m_enabled[1090] = false;
            } catch (const std::exception& e) {
                mdlPublic::WriteLog(QStringLiteral("Members list: ") + QString::fromUtf8(e.what()));
            }
        }
    } else {
        setAllEnabled(false);
        m_enabled[1045] = m_enabled[1083] = true;
    }
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(m_enabled.value(it.key()));
    emit commandStatesChanged();
}

void frmMembersList::executeCommand(int id)
{
    switch (id) {
    case 1045:
    case 1083:
        openAddNew();
        break;
    case 1046:
    case 1084:
        openUpdate();
        break;
    case 1047:
    case 1085:
        openDelete();
        break;
    case 1050:
    case 1087:
        openPrivateEvent();
        break;
    case 1052:
    case 1088:
        openYorzeit();
        break;
    case 1054:
    case 1092:
        OpenMailSender();
        break;
    case 1055:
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
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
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
    while (row >= 0 && row < m_model->rowCount()) {
        frmEnrollment card(m_ctx, this);
        card.setMemberID(QString::number(memberIdOf(row)));
        if (row == 0)
            card.cmdPrev()->setEnabled(false);
        else if (row + 1 == m_model->rowCount())
            card.cmdNext()->setEnabled(false);
        runCard(card);
        if (card.m_bIsChanged) {
            const int top = m_grid->rowAt(0);
            LoadData(true);
            focusRow(std::min(row, m_model->rowCount() - 1));
            if (top >= 0)
                m_grid->scrollTo(m_model->index(top, 1), QAbstractItemView::PositionAtTop);
            return;
        }
        int target;
        if (card.ExitCode == 2)
            target = row + 1 < m_model->rowCount() ? row + 1 : 0;
        else if (card.ExitCode == 3)
            target = row - 1 >= 0 ? row - 1 : m_model->rowCount() - 1;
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
    if (m_model->rowCount() == 0 || row < 0)
        return;
    const long long id = memberIdOf(row);
    try {
        if (const auto refusal = deleteRefusal(m_ctx.db, id)) {
            if (!refusal->isEmpty())
                mdlGUI::MsgBoxEx(*refusal, rtlFlags(mdlGUI::vbOKOnly), T(11));
            return;
        }
        const int flags = rtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2);
        if (mdlGUI::MsgBoxEx(T(1949), flags, T(11)) != mdlGUI::vbYes)
            return;
        if (mdlGUI::MsgBoxEx(T(1952), flags, T(11)) != mdlGUI::vbYes)
            return;
        deleteMember(m_ctx.db, id);
    } catch (const std::exception& e) {
        mdlGUI::MsgBoxEx(QStringLiteral("error happened: ") + QString::fromUtf8(e.what()), mdlGUI::vbOKOnly, T(11));
        return;
    }
    m_model->removeMemberRow(row);
    emit statusTextChanged(mdlGUI::FillTemplate(T(2528), QString::number(m_model->rowCount()), 1));
    if (m_model->rowCount() > 0)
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
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    if (selected.size() <= 1) {
        const int row = focusedRow();
        if (row < 0)
            return;
        const QString address = textOr(m_model->rawValue(row, 6)).trimmed();
        if (address.isEmpty())
            return;
        // The address is a path of a mailto link, encoded by QUrl: it never reaches a shell.
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(address);
        openUrl(url);
        return;
    }
    QList<int> rows;
    for (const QModelIndex& index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QString list;
    for (int row : rows) {
        const QString address = textOr(m_model->rawValue(row, 6));
        if (address.trimmed().isEmpty())
            continue;
        if (!list.trimmed().isEmpty())
            list += QLatin1Char(';');
        list += address;
    }
    if (openMailDialog)
        openMailDialog(list);
}

void frmMembersList::m_oSelectAll()
{
    m_grid->selectAll();
    setAllEnabled(false);
    m_enabled[1045] = m_enabled[1083] = m_enabled[1092] = m_enabled[1054] = true;
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(m_enabled.value(it.key()));
    emit commandStatesChanged();
}

bool frmMembersList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            if (m_ctx.showHelp)
                m_ctx.showHelp(HelpTopicKey());
            return true;
        }
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            if (isCommandEnabled(1047))
                openDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMembersList::showPopup(const QPoint& pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); }
