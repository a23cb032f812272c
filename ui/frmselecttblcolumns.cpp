/*
 * Lets the user split a list's columns between a hidden and a shown list and order the shown ones.
 * The caller hands in the two sets, the defaults and the titles, then calls InitDialog, which
 * snapshots the sets and fills both lists. From then on a move, reorder or reset changes the sets
 * at once, and the rows are tied to them by the key stored in Qt::UserRole. OK keeps the sets and
 * may save them; rejecting the dialog copies the snapshots back.
 */
#include "frmselecttblcolumns.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "mirror.h"
#include "platform/win/plaintext.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {
// Codes 1 to 3 give the right, left and up arrows; other values, including the 4 used for moving
// down, give the down arrow.
QIcon buttonIcon(int iconId)
{
    QStyle* style = qApp->style();
    switch (iconId) {
    case 1:
        return style->standardIcon(QStyle::SP_ArrowRight);
    case 2:
        return style->standardIcon(QStyle::SP_ArrowLeft);
    case 3:
        return style->standardIcon(QStyle::SP_ArrowUp);
    default:
        return style->standardIcon(QStyle::SP_ArrowDown);
    }
}
} // namespace

frmSelectTblColumns::frmSelectTblColumns(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_lblAvailable(new platform::win::PlainLabel(this))
    , m_lblSelected(new platform::win::PlainLabel(this))
    , m_lstAvailable(new QListWidget(this))
    , m_lstSelected(new QListWidget(this))
    , m_cmdMoveUp(new QPushButton(this))
    , m_cmdMoveDown(new QPushButton(this))
    , m_cmdAdd(new QPushButton(this))
    , m_cmdRemove(new QPushButton(this))
    , m_OKButton(new QPushButton(this))
    , m_cmdCancel(new QPushButton(this))
    , m_cmdReset(new QPushButton(this))
{
    setModal(true);
    m_available = &m_ownAvailable;
    m_selected = &m_ownSelected;
    setFixedSize(mdlGUI::twipsToPixels(8010), mdlGUI::twipsToPixels(3825));
    const struct
    {
        QWidget* w;
        const char* name;
        int l, t, wd, h;
    } layout[] = {
        { m_lblCaption, "lblCaption", 0, 0, 8040, 345 },
        { m_lblAvailable, "lblAvailableCol", 120, 360, 2655, 315 },
        { m_lstAvailable, "lstAvailableCol", 120, 660, 2775, 3015 },
        { m_cmdMoveUp, "cmdMoveUp", 3000, 660, 675, 675 },
        { m_cmdMoveDown, "cmdMoveDown", 3000, 1365, 675, 675 },
        { m_cmdAdd, "cmdAdd", 3000, 2280, 675, 675 },
        { m_cmdRemove, "cmdRemove", 3000, 3000, 675, 675 },
        { m_lblSelected, "lblSelectedCol", 4080, 360, 2655, 315 },
        { m_lstSelected, "lstSelectedCol", 3840, 660, 2775, 3015 },
        { m_OKButton, "OKButton", 6720, 720, 1215, 300 },
        { m_cmdCancel, "cmdCancel", 6720, 1080, 1215, 300 },
        { m_cmdReset, "cmdReset", 6720, 1440, 1215, 300 },
    };
    for (const auto& e : layout) {
        e.w->setObjectName(QString::fromLatin1(e.name));
        mdlGUI::placeTwips(e.w, e.l, e.t, e.wd, e.h);
    }
    for (QLabel* label : { m_lblCaption, m_lblAvailable, m_lblSelected })
        label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_lblCaption->setStyleSheet(
        "QLabel { background-color: #1f4e9c; color: white; font-weight: bold; padding: 0 6px; }");
    m_lstAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QPushButton* b : { m_cmdMoveUp, m_cmdMoveDown, m_cmdAdd, m_cmdRemove })
        b->setIconSize(QSize(24, 24));

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmSelectTblColumns::cmdAdd_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmSelectTblColumns::cmdRemove_Click);
    connect(m_cmdMoveUp, &QPushButton::clicked, this, &frmSelectTblColumns::cmdMoveUp_Click);
    connect(m_cmdMoveDown, &QPushButton::clicked, this, &frmSelectTblColumns::cmdMoveDown_Click);
    connect(m_cmdReset, &QPushButton::clicked, this, &frmSelectTblColumns::cmdReset_Click);
    connect(m_OKButton, &QPushButton::clicked, this, &frmSelectTblColumns::OKButton_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSelectTblColumns::cmdCancel_Click);
}

// Keeps the pointer, not a copy, so the caller's set must outlive the dialog's use of it; null
// switches back to the dialog's own set.
void frmSelectTblColumns::setAvailableColumns(ColumnList* set) { m_available = set ? set : &m_ownAvailable; }

void frmSelectTblColumns::setSelectedColumns(ColumnList* set) { m_selected = set ? set : &m_ownSelected; }

void frmSelectTblColumns::InitDialog()
{
    m_wasCancelled = true;
    // Both snapshots have to be taken before the user can edit: OK compares against them and
    // reject copies them back.
    m_openingAvailable = *m_available;
    m_openingSelected = *m_selected;
    m_cmdMoveUp->setIcon(buttonIcon(3));
    m_cmdMoveDown->setIcon(buttonIcon(4));
    // Right to left, the two lists change sides, so the add and remove arrows swap too and still
    // point at the list they fill.
    if (gblnRTL) {
        mdlGUI::FlipControls(this);
        m_cmdAdd->setIcon(buttonIcon(2));
        m_cmdRemove->setIcon(buttonIcon(1));
    } else {
        m_cmdAdd->setIcon(buttonIcon(1));
        m_cmdRemove->setIcon(buttonIcon(2));
    }
    mdlGUI::ApplyFormFonts(this);
    m_lblCaption->setText(mdlParashot::GetResString(3123));
    m_lblAvailable->setText(mdlParashot::GetResString(3126));
    m_lblSelected->setText(mdlParashot::GetResString(3127));
    m_OKButton->setText(mdlParashot::GetResString(1911));
    m_cmdCancel->setText(mdlParashot::GetResString(1529));
    m_cmdReset->setText(mdlParashot::GetResString(1930));
    setWindowTitle(mdlParashot::GetResString(3123));
    fillListFromDict(m_lstAvailable, m_available);
    fillListFromDict(m_lstSelected, m_selected);
}

void frmSelectTblColumns::fillListFromDict(QListWidget* list, const ColumnList* set)
{
    list->clear();
    if (!set)
        return;
    for (const QString& key : set->keys()) {
        auto* item = new QListWidgetItem(m_titles.item(key));
        item->setData(Qt::UserRole, key);
        list->addItem(item);
    }
}

// Moves the selected rows and their set entries together, keeping list and set in step; rows
// arrive at the end of the target list in their source order.
void frmSelectTblColumns::moveSelectedItems(
    QListWidget* source, QListWidget* target, ColumnList* sourceSet, ColumnList* targetSet)
{
    int i = 0;
    // The index advances only past unselected rows, because taking a row out brings the next one
    // to the same index. With rows A, B, C and A and C selected: A goes at 0, B is then at 0 and
    // skipped, C goes at 1, and the empty selection ends the loop.
    while (i < source->count() && !source->selectedItems().isEmpty()) {
        QListWidgetItem* item = source->item(i);
        if (!item->isSelected()) {
            ++i;
            continue;
        }
        const QString key = item->data(Qt::UserRole).toString();
        targetSet->add(key, sourceSet->contains(key) ? sourceSet->item(key) : key);
        sourceSet->remove(key);
        // takeItem gives up the list's ownership, so the row must be deleted here; its key was
        // copied out beforehand.
        delete source->takeItem(i);
        auto* moved = new QListWidgetItem(m_titles.item(key));
        moved->setData(Qt::UserRole, key);
        target->addItem(moved);
    }
    target->clearSelection();
}

void frmSelectTblColumns::cmdAdd_Click() { moveSelectedItems(m_lstAvailable, m_lstSelected, m_available, m_selected); }

void frmSelectTblColumns::cmdRemove_Click()
{
    moveSelectedItems(m_lstSelected, m_lstAvailable, m_selected, m_available);
}

// Makes the set follow the order of the rows by refilling it from the top; each key becomes its
// own value, whatever value it had before.
void frmSelectTblColumns::rebuildSelectedFromList()
{
    m_selected->clear();
    for (int i = 0; i < m_lstSelected->count(); ++i) {
        const QString key = m_lstSelected->item(i)->data(Qt::UserRole).toString();
        m_selected->add(key, key);
    }
}

// Shifts the one selected column by delta rows and does nothing when none or several are selected
// or the target row is outside the list. With three rows, row 2 and delta +1 give 3, which is
// refused; delta -1 puts it at row 1.
void frmSelectTblColumns::moveSelected(int delta)
{
    if (m_lstSelected->selectedItems().size() != 1)
        return;
    const int idx = m_lstSelected->row(m_lstSelected->selectedItems().first());
    const int to = idx + delta;
    if (idx < 0 || to < 0 || to >= m_lstSelected->count())
        return;
    QListWidgetItem* item = m_lstSelected->takeItem(idx);
    m_lstSelected->insertItem(to, item);
    m_lstSelected->clearSelection();
    m_lstSelected->setCurrentItem(item);
    item->setSelected(true);
    rebuildSelectedFromList();
}

void frmSelectTblColumns::cmdMoveUp_Click() { moveSelected(-1); }

void frmSelectTblColumns::cmdMoveDown_Click() { moveSelected(+1); }

void frmSelectTblColumns::cmdReset_Click()
{
    // The copies come first because both sets are emptied next and still have to supply the hidden
    // columns. Shown C, A and hidden B, D with defaults A, B end as shown A, B and hidden C, D.
    const ColumnList selectedCopy = *m_selected;
    const ColumnList availableCopy = *m_available;
    m_selected->clear();
    m_available->clear();
    for (const ColumnList* copy : { &selectedCopy, &availableCopy })
        for (const QString& key : copy->keys())
            if (!m_defaults.contains(key))
                m_available->add(key, key);
    for (const QString& key : m_defaults.keys())
        m_selected->add(key, key);
    fillListFromDict(m_lstAvailable, m_available);
    fillListFromDict(m_lstSelected, m_selected);
}

// Refuses an empty shown set with a message and keeps the dialog open; otherwise it saves if
// needed and closes as accepted.
void frmSelectTblColumns::OKButton_Click()
{
    if (m_selected->isEmpty()) {
        int flags = mdlGUI::vbOKOnly;
        if (gblnRTL)
            flags |= mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading;
        mdlGUI::MsgBoxEx(mdlParashot::GetResString(1912), flags, mdlParashot::GetResString(11));
        return;
    }
    // An OK without a change writes nothing: a stored choice the list could not read, or none, stays
    // as stored.
    if (saveColumns && (*m_selected != m_openingSelected || *m_available != m_openingAvailable))
        saveColumns(m_eViewType);
    m_wasCancelled = false;
    accept();
}

void frmSelectTblColumns::cmdCancel_Click() { reject(); }

// Writes through the pointers into the sets in use, so InitDialog must have taken the snapshots
// first.
void frmSelectTblColumns::restoreOpeningChoice()
{
    *m_available = m_openingAvailable;
    *m_selected = m_openingSelected;
}

void frmSelectTblColumns::reject()
{
    // Cancel, Esc and the close box leave the column choice as it was when the dialog opened.
    restoreOpeningChoice();
    m_wasCancelled = true;
    QDialog::reject();
}
