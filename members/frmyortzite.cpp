/*
 * Shows the Yortzite records of one member in a sortable grid and starts the editor for adding or
 * changing one. SetMember has to be called before the dialog is shown, because showEvent loads the
 * grid for the stored member id. LoadData is the single place that fills the grid; add and edit
 * call it again when the editor reports a change, while remove deletes the record and takes out
 * just its row. The column layout outlives reloads and closing through m_savedLayout.
 */
#include "frmyortzite.h"

#include "ui/windowkeys.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "frmnewyorzite.h"
#include "memberevents.h"
#include "platform/win/plaintext.h"
#include "storedvalues.h"
#include "ui/storedtext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace members;

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotDeleted = 4193;
} // namespace

frmYortzite::frmYortzite(const MembersContext& context, QWidget* parent)
    : QDialog(parent)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmYortzite"));
    auto* root = new QVBoxLayout(this);
    m_lblCaption = new platform::win::PlainLabel(this);
    QFont font = m_lblCaption->font();
    font.setBold(true);
    m_lblCaption->setFont(font);
    root->addWidget(m_lblCaption);
    auto* body = new QHBoxLayout;
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->setSortingEnabled(true);
    body->addWidget(m_grid, 1);
    auto* buttons = new QVBoxLayout;
    m_btnAdd = new QPushButton(this);
    m_cmdEdit = new QPushButton(this);
    m_btnRemove = new QPushButton(this);
    m_btnClose = new QPushButton(this);
    m_cmdHelp = new QPushButton(this);
    for (QPushButton* b : { m_btnAdd, m_cmdEdit, m_btnRemove, m_btnClose, m_cmdHelp })
        buttons->addWidget(b);
    buttons->addStretch(1);
    body->addLayout(buttons);
    root->addLayout(body);
    resize(560, 320);
    // The callers read m_bIsChanged as soon as runEditor returns, so a replacement must also
    // return only after the editing is finished.
    runEditor = [](frmNewYorzite& editor) { editor.exec(); };
    connect(m_btnAdd, &QPushButton::clicked, this, &frmYortzite::add);
    connect(m_cmdEdit, &QPushButton::clicked, this, &frmYortzite::edit);
    connect(m_btnRemove, &QPushButton::clicked, this, &frmYortzite::remove);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &frmYortzite::edit);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::MemorialDays));
    });
}

void frmYortzite::SetMember(long long id, const QString& strTitle)
{
    m_memberId = id;
    m_title = strTitle;
}

void frmYortzite::showEvent(QShowEvent* event)
{
    mdlGUI::SetStoredLabelText(m_lblCaption, T(450) + QStringLiteral(" - ") + m_title);
    setWindowTitle(T(450));
    m_btnClose->setText(T(1976));
    m_btnAdd->setText(T(453));
    m_btnRemove->setText(T(1957));
    m_cmdHelp->setText(T(1994));
    m_cmdEdit->setText(T(1958));
    setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
    // Forgetting what was told has to come before the load, so that each opening of the window
    // reports unreadable values afresh.
    m_toldUnread.clear();
    LoadData(false);
    QDialog::showEvent(event);
}

void frmYortzite::saveLayout() { m_savedLayout = m_grid->horizontalHeader()->saveState(); }

// With keepSettings the present header state is saved first and put back after filling. Without it
// the state saved last, if there is one, is applied instead, so column changes made since then are
// not kept.
void frmYortzite::LoadData(bool keepSettings)
{
    m_loading = true;
    if (keepSettings)
        saveLayout();
    // Sorting must be off while rows are filled. Otherwise setting the cell of the sort column
    // could move the row at once, and the remaining cells, addressed by the old row number, would
    // land in another record.
    m_grid->setSortingEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(0);
    // The captions must be set before the loop, since told reads them from the header to name the
    // column of an unreadable value.
    m_grid->setHorizontalHeaderLabels({ T(706), T(455), T(456), T(457), T(2527) });
    QList<mdlDB::KeptField> unread;
    try {
        db::Recordset st = m_ctx.database().OpenSnapshot(
            QStringLiteral("SELECT YortziteID, HebDay, HebMonth, RelationID, Comment FROM Yortzite "
                           "WHERE RelationID<>20 AND MemberID=?"),
            { m_memberId });
        for (; !st.Eof(); st.MoveNext()) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            // Each cell carries the stored value under Qt::UserRole beside its text. For column 0
            // that is the record id, which edit and remove read back.
            auto cell = [&](int column, const QString& text, const QVariant& raw) {
                auto* item = new QTableWidgetItem(text);
                item->setData(Qt::UserRole, raw);
                m_grid->setItem(row, column, item);
            };
            const QVariant day = st.value(1), month = st.value(2), relation = st.value(3);
            const QString name = mdlDB::strClearNull(st.value(4));
            // A stored value that names no day, month or relation is shown as stored and told.
            const auto told = [&](int column, const QVariant& stored) {
                QString caption = m_grid->horizontalHeaderItem(column)->text();
                if (!name.trimmed().isEmpty())
                    caption += QStringLiteral(" (") + name.trimmed() + u')';
                unread.append({ caption, stored });
            };
            const qint32 code = mdlDB::codeClearNull(relation, -1);
            const bool namesRelation = code >= 0 && code <= 15;
            cell(0, mdlDB::strClearNull(st.value(0)), st.value(0));
            cell(1, storedDayText(day), day);
            // A Null day is simply empty and not reported; only a value that is present but names
            // no day is told. The month below follows the same rule.
            if (!vb::IsNull(day) && !storedHebrewDay(day))
                told(1, day);
            cell(2, storedMonthText(month), month);
            if (!vb::IsNull(month) && !storedHebrewMonth(month))
                told(2, month);
            // Codes 0 to 15 map to the texts 1200 to 1215, so 7 shows T(1207). A stored 99 is
            // shown as it is and reported, and an invalid variant gives an empty cell.
            cell(3,
                namesRelation            ? T(1200 + code)
                    : relation.isValid() ? mdlDB::storedValueText(relation)
                                         : QString(),
                relation);
            if (relation.isValid() && !namesRelation)
                told(3, relation);
            cell(4, name, st.value(4));
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmYortzite::LoadData"));
    }
    // Values already told since the window opened are filtered out, so a reload after an edit does
    // not repeat the same notice.
    const QList<mdlDB::KeptField> untold = notToldYet(unread, m_toldUnread);
    if (!untold.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(untold)),
            QStringLiteral("frmYortzite: stored values that name no day"), mdlGUI::vbExclamation);
    m_grid->setColumnHidden(0, true);
    // The restored state includes the sort column and direction. It has to be in place before
    // sorting is switched on, because that call sorts the rows at once by the header's current
    // setting.
    if (!m_savedLayout.isEmpty())
        m_grid->horizontalHeader()->restoreState(m_savedLayout);
    m_grid->setSortingEnabled(true);
    m_loading = false;
}

void frmYortzite::add()
{
    frmNewYorzite editor(m_ctx, m_memberId, this);
    runEditor(editor);
    if (editor.m_bIsChanged)
        LoadData(true);
}

void frmYortzite::edit()
{
    // A table can have a current row while nothing is selected, so both are checked before a
    // record is taken as chosen.
    const int row = m_grid->currentRow();
    if (row < 0 || m_grid->selectedItems().isEmpty())
        return;
    frmNewYorzite editor(m_ctx, m_memberId, this);
    editor.RecID = m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    runEditor(editor);
    if (editor.m_bIsChanged) {
        LoadData(false);
        // The selection returns to the same position, clipped to the last row: with row 4 edited
        // and four rows left, row 3 is selected.
        if (m_grid->rowCount() > 0)
            m_grid->selectRow(std::min(row, m_grid->rowCount() - 1));
    }
}

void frmYortzite::remove()
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_grid->selectedItems().isEmpty())
        return;
    // The second button, No, is the default, so pressing Enter without thought deletes nothing.
    if (mdlGUI::MsgBoxEx(T(1949), rtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11)) != mdlGUI::vbYes)
        return;
    try {
        // The record is deleted before its row is removed; if the deletion throws, the row stays
        // and the grid still matches the database.
        deleteYortzite(m_ctx.database(), m_grid->item(row, 0)->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmYortzite::remove"));
        return;
    }
    m_grid->removeRow(row);
}

void frmYortzite::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        remove();
        return;
    }
    // A key not handled here must go on to QDialog, which closes the window on Escape.
    if (!mdlGUI::handleWindowKey(event, { {}, [this] {
                                             if (m_ctx.showHelp)
                                                 m_ctx.showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::MemorialDays));
                                         } }))
        QDialog::keyPressEvent(event);
}

// Both accept and reject pass through here, as does closing the window. The layout is saved before
// the rows are dropped, and the next showEvent loads them again.
void frmYortzite::done(int result)
{
    saveLayout();
    m_grid->setRowCount(0);
    QDialog::done(result);
}
