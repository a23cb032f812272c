/*
 * Edits the family of one member, the head: the spouse, the linked relatives and the relation of
 * each. load reads the group of m_lMemberID, which must be set before the window is shown, and
 * fills the spouse box and the two lists. From then on each action writes to the database at once
 * and changes the controls after the write has succeeded, so OK and the closing key merely close
 * the window. Database work started by the user runs through guarded, which shows a failure; the
 * spouse and relation boxes then go back to the value last known to be stored.
 */
#include "frmgrouping.h"

#include "ui/windowkeys.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "frmenrollment.h"
#include "grouping.h"
#include "memberrecord.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/memberscombo.h"
#include "ui/mirror.h"
#include "ui/namerows.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using mdlGUI::placeTwips;

namespace {
using mdlParashot::T;

template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// What failed, in the UI language.
enum FailedText {
    kSpouseNotSaved = 4041,
    kNotLinked = 4042,
    kNotUnlinked = 4043,
    kRelationNotSaved = 4044,
    kOtherFamilyNotChecked = 4206,
    kNewRelativeNotOpened = 4207,
    kNewSpouseNotOpened = 4208,
    kSpousesNotRefreshed = 4209,
    kRelationNotShown = 4210,
};

// Runs one action; a failure is shown once through the failure path (what failed, failedTextId, and
// why on a line of its own; place goes to the log), and the lists stay as they were.
template <class F> bool guarded(int failedTextId, const char* place, F&& action)
{
    try {
        action();
        // True says that nothing was thrown, not that the action went through to its end: an
        // action that returns early, as when the user answers No in cmdAdd, needs a flag of its
        // own.
        return true;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(failedTextId, e, QString::fromLatin1(place));
        return false;
    }
}
} // namespace

// Reads nothing from the database; that waits for load, when m_lMemberID is known.
frmGrouping::frmGrouping(const members::MembersContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmGrouping"));
    setModal(true);
    // Every member card this window opens is run through this function, so replacing it changes
    // how all of them are run. The default shows the card modally.
    runCard = [](frmEnrollment& card) { card.exec(); };
    buildUi();
}

// Positions are in twips, 1440 to the inch, and relative to the parent: the spouse box at 1440,
// 240 lies in a frame at 120, 480, so in the window it is at 1560, 720. A control moved to another
// parent needs new numbers.
void frmGrouping::buildUi()
{
    setFixedSize(mdlGUI::twipsToPixels(10410), mdlGUI::twipsToPixels(7740));
    m_lblCaption = named(new platform::win::PlainLabel(this), "lblCaption");
    placeTwips(m_lblCaption, 0, 0, 10440, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(QStringLiteral("QLabel { background-color: #1f4e9c; }"));

    m_FrameSpouse = named(new QGroupBox(this), "FrameSpouse");
    placeTwips(m_FrameSpouse, 120, 480, 10215, 735);
    m_lblSpouse = named(new platform::win::PlainLabel(m_FrameSpouse), "lblSpouse");
    placeTwips(m_lblSpouse, 120, 240, 1255, 315);
    m_cboSpose = named(new QComboBox(m_FrameSpouse), "cboSpose");
    m_cboSpose->setEditable(true);
    m_cboSpose->setInsertPolicy(QComboBox::NoInsert);
    // Typing completes through ComboAutoComplete alone: the box's own completer would complete
    // again behind it and leave the completion unselected, so that the next key is added after it.
    m_cboSpose->setCompleter(nullptr);
    placeTwips(m_cboSpose, 1440, 240, 5895, 315);
    m_cmdEditSp = named(new QPushButton(m_FrameSpouse), "cmdEditSp");
    placeTwips(m_cmdEditSp, 7560, 240, 1215, 360);
    m_cmdAddNewSp = named(new QPushButton(m_FrameSpouse), "cmdAddNewSp");
    placeTwips(m_cmdAddNewSp, 8880, 240, 1215, 360);

    m_FrameGroup = named(new QGroupBox(this), "FrameGroup");
    placeTwips(m_FrameGroup, 120, 1320, 10215, 5895);
    m_cmdAddNew = named(new QPushButton(m_FrameGroup), "cmdAddNew");
    placeTwips(m_cmdAddNew, 120, 720, 1335, 1335);
    m_cmdEditMem = named(new QPushButton(m_FrameGroup), "cmdEditMem");
    placeTwips(m_cmdEditMem, 120, 2280, 1335, 1335);
    m_lblLnkMem = named(new platform::win::PlainLabel(m_FrameGroup), "lblLnkMem");
    placeTwips(m_lblLnkMem, 1560, 240, 3735, 315);
    m_lstLinkedMembers = named(new QListWidget(m_FrameGroup), "lstLinkedMembers");
    placeTwips(m_lstLinkedMembers, 1560, 720, 3735, 4740);
    m_cmdAdd = named(new QPushButton(m_FrameGroup), "cmdAdd");
    placeTwips(m_cmdAdd, 5400, 720, 735, 735);
    m_cmdRemove = named(new QPushButton(m_FrameGroup), "cmdRemove");
    placeTwips(m_cmdRemove, 5400, 1560, 735, 735);
    m_lblAvMem = named(new platform::win::PlainLabel(m_FrameGroup), "lblAvMem");
    placeTwips(m_lblAvMem, 6240, 240, 3495, 315);
    m_lstAvMembers = named(new QListWidget(m_FrameGroup), "lstAvMembers");
    placeTwips(m_lstAvMembers, 6240, 720, 3855, 5100);
    m_lblSelectRelative = named(new platform::win::PlainLabel(m_FrameGroup), "lblSelectRelative");
    placeTwips(m_lblSelectRelative, 1560, 5520, 1335, 315);
    m_comboRelation = named(new QComboBox(m_FrameGroup), "comboRelation");
    placeTwips(m_comboRelation, 3000, 5520, 2295, 315);
    m_cmdOK = named(new QPushButton(this), "cmdOK");
    placeTwips(m_cmdOK, 3885, 7320, 1215, 360);
    m_cmdHelp = named(new QPushButton(this), "cmdHelp");
    placeTwips(m_cmdHelp, 5325, 7320, 1215, 360);
    // Without this, Enter in the spouse box could click one of these buttons, as a QDialog does
    // with auto-default ones.
    for (QPushButton* b :
        { m_cmdEditSp, m_cmdAddNewSp, m_cmdAddNew, m_cmdEditMem, m_cmdAdd, m_cmdRemove, m_cmdOK, m_cmdHelp })
        b->setAutoDefault(false);
    m_cmdAddNew->setIconSize(QSize(32, 32));
    m_cmdEditMem->setIconSize(QSize(32, 32));

    // activated is emitted for a choice by the user, not for setCurrentIndex. Filling or restoring
    // the box thus writes nothing, and code that wants its selection stored calls onSpouseChosen
    // itself.
    connect(m_cboSpose, &QComboBox::activated, this, [this] { onSpouseChosen(); });
    connect(m_cboSpose->lineEdit(), &QLineEdit::textEdited, this, [this] {
        mdlGUI::ComboAutoComplete(m_cboSpose, m_bSpouseComboBusy);
        UpdateButtons();
    });
    m_cboSpose->lineEdit()->installEventFilter(this);
    connect(m_cmdEditSp, &QPushButton::clicked, this, &frmGrouping::cmdEditSp);
    connect(m_cmdAddNewSp, &QPushButton::clicked, this, &frmGrouping::cmdAddNewSp);
    connect(m_lstAvMembers, &QListWidget::itemSelectionChanged, this, &frmGrouping::UpdateButtons);
    // Emitted for selections made in code too, so the relation box also follows the rows that
    // cmdAdd, cmdRemove and cmdAddNew select.
    connect(m_lstLinkedMembers, &QListWidget::itemSelectionChanged, this, [this] {
        UpdateButtons();
        ShowSelectedRelation();
    });
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmGrouping::cmdAdd);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmGrouping::cmdRemove);
    connect(m_cmdAddNew, &QPushButton::clicked, this, &frmGrouping::cmdAddNew);
    connect(m_cmdEditMem, &QPushButton::clicked, this, &frmGrouping::cmdEditMem);
    connect(m_comboRelation, &QComboBox::activated, this, [this] { onRelationChosen(); });
    // Nothing is left to save at this point, and no button here takes changes back.
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmGrouping::ShowHelp);
}

void frmGrouping::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        load();
    QDialog::showEvent(event);
}

// m_bLoading keeps onSpouseChosen from writing while the controls are being filled. It is cleared
// on failure as well, and the exception goes on to the caller. m_loaded is set first, so showing
// the window again does not repeat the load.
void frmGrouping::load()
{
    m_loaded = true;
    m_bLoading = true;
    try {
        FillRelations();
        LoadGroup();
    } catch (...) {
        m_bLoading = false;
        throw;
    }
    UpdateButtons();
    m_bLoading = false;
}

// The spouse combo's typing: completion keys and the exact match when it loses the focus, which
// chooses that spouse as a click would.
bool frmGrouping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cboSpose->lineEdit()) {
        if (event->type() == QEvent::FocusOut) {
            // ComboMatchOnLeave can move the index without activated being emitted, so the index
            // is compared to detect a new spouse. Without the comparison, leaving the box would
            // write the spouse even when nothing had changed.
            const int before = m_cboSpose->currentIndex();
            mdlGUI::ComboMatchOnLeave(m_cboSpose, m_bSpouseComboBusy);
            if (m_cboSpose->currentIndex() != before)
                onSpouseChosen();
            UpdateButtons();
        } else if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->text().isEmpty()
                ? 0
                : static_cast<QKeyEvent*>(event)->text().at(0).unicode();
            if (key == '.' || key == '\b' || key == '\r') {
                mdlGUI::ComboAutoCompleteKey(m_cboSpose, m_bSpouseComboBusy, key);
                UpdateButtons();
                // The call sets the key to 0 when it has used it up; the line edit must then not
                // see it as well.
                if (key == 0)
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGrouping::keyPressEvent(QKeyEvent* event)
{
    // The closing key accepts instead of rejecting, since the changes are already stored and there
    // is nothing to cancel.
    if (!mdlGUI::handleWindowKey(event, { [this] { accept(); }, [this] { ShowHelp(); } }))
        QDialog::keyPressEvent(event);
}

void frmGrouping::ShowHelp() { mdlGUI::ShowHelp(mdlGUI::HelpTopic::Grouping); }

// Sets the texts and icons of the whole window and mirrors it for right-to-left languages, besides
// filling the relation box. LoadGroup comes after it and relies on none of the entries being
// selected for a relative yet.
void frmGrouping::FillRelations()
{
    m_lblSpouse->setText(T(2146));
    m_cmdEditSp->setText(T(1958));
    m_cmdAddNewSp->setText(T(453));
    m_FrameGroup->setTitle(T(2531));
    m_cmdAddNew->setText(T(453));
    m_cmdEditMem->setText(T(1958));
    m_lblLnkMem->setText(T(2540));
    m_lblAvMem->setText(T(2541));
    m_lblSelectRelative->setText(T(457));
    m_cmdOK->setText(T(1976));
    m_cmdHelp->setText(T(1994));
    m_cmdAddNew->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_cmdEditMem->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The Add arrow has to point at the linked list. That list is on the left (1560 against 6240),
    // so Add points left; once the controls are flipped it is on the right, and both arrows turn
    // round.
    if (gblnRTL) {
        mdlGUI::FlipControls(this);
        m_cmdAdd->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
        m_cmdRemove->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    } else {
        m_cmdAdd->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
        m_cmdRemove->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    }
    m_bFillingRelations = true;
    m_comboRelation->clear();
    // Code 14 is put last, so the order is 0 to 13, 15, 14. Index and code differ at the end
    // (index 14 holds code 15), which is why a relation is found by its item data and not by its
    // index.
    for (int code = 0; code <= 15; ++code)
        if (code != 14)
            m_comboRelation->addItem(T(1200 + code), code);
    m_comboRelation->addItem(T(1214), 14);
    m_comboRelation->setCurrentIndex(0);
    m_bFillingRelations = false;
    mdlGUI::ApplyFormFonts(this);
}

void frmGrouping::LoadGroup()
{
    const members::FamilyGroup group = members::loadFamilyGroup(m_ctx.database(), m_lMemberID);
    setWindowTitle(platform::win::plainTitle(
        mdlGUI::FillTemplate(mdlGUI::FillTemplate(T(2536), group.fullName, 1), QString::number(m_lMemberID), 2)));
    // Splits the id and name pairs into two lists of the same order, as FillNameRows wants them;
    // entry i of both belongs to the same member.
    auto fill = [](QListWidget* list, const QList<members::IdText>& entries) {
        QStringList names;
        QList<int> ids;
        names.reserve(entries.size());
        ids.reserve(entries.size());
        for (const members::IdText& e : entries) {
            names << e.second;
            ids << e.first;
        }
        mdlGUI::FillNameRows(list, names, ids);
    };
    fill(m_lstLinkedMembers, group.linked);
    fill(m_lstAvMembers, group.available);
    // Must be set before FillSpouseCombo, which chooses its candidates by it.
    m_bHeadIsMale = group.headIsMale;
    FillSpouseCombo();
    // With marital status 0 or 2 the spouse row is switched off and shows its first entry. The
    // disabled box also tells UpdateButtons and cmdEditMem to leave the spouse alone.
    if (group.maritalStatus != 0 && group.maritalStatus != 2) {
        mdlGUI::SelectComboByItemData(m_cboSpose, group.spouseId, 0);
    } else {
        m_cboSpose->setCurrentIndex(0);
        for (QWidget* w : std::initializer_list<QWidget*> { m_cboSpose, m_cmdEditSp, m_cmdAddNewSp, m_lblSpouse })
            w->setEnabled(false);
    }
    // Taken after the selection is made: this is the value onSpouseChosen goes back to when a
    // write fails.
    m_shownSpouse = m_cboSpose->currentData();
    // Has to come last, because it compares the stored spouse with what the box ended up showing.
    tellKeptAsStored(group);
}

// Collects the stored values that could not be shown and reports them in one message. For example,
// a stored spouse number that is not among the candidates leaves the box at index 0 or below, and
// is listed with its number.
void frmGrouping::tellKeptAsStored(const members::FamilyGroup& group)
{
    // Stored values the window shows as others: each is written only when the user chooses anew.
    QList<mdlDB::KeptField> kept;
    if (!vb::IsNull(group.unreadStatus))
        kept.append({ T(1619), group.unreadStatus });
    // A spouse the list cannot show (the head himself, a number that names no candidate).
    if (!members::namesNoSpouse(group.storedSpouse) && m_cboSpose->currentIndex() <= 0)
        kept.append({ T(2146), group.storedSpouse });
    // One entry per relative, with the name in brackets after the label, so that the user can tell
    // which row is meant.
    for (const auto& [name, relation] : group.unreadRelations)
        kept.append({ T(457) + QStringLiteral(" (") + name + u')', relation });
    if (!kept.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
            QStringLiteral("frmGrouping::LoadGroup: stored values kept"), mdlGUI::vbExclamation);
}

// Needs m_bHeadIsMale and m_lMemberID, since both narrow the candidates. It replaces the entries,
// so a caller that wants to keep the selection must remember it by id, as cmdEditMem does.
void frmGrouping::FillSpouseCombo()
{
    mdlDB::FillMembersCombo(m_ctx.database(), m_cboSpose, false, m_bHeadIsMale ? 0 : 1, true, 0, m_lMemberID, 1978,
        members::spouseCandidateCondition(m_lMemberID));
}

void frmGrouping::UpdateButtons()
{
    // Index 0 stands for no spouse, so there is a card to edit only from index 1 on.
    m_cmdEditSp->setEnabled(m_cboSpose->isEnabled() && m_cboSpose->currentIndex() > 0);
    m_cmdAdd->setEnabled(!m_lstAvMembers->selectedItems().isEmpty());
    const bool linked = !m_lstLinkedMembers->selectedItems().isEmpty();
    m_cmdRemove->setEnabled(linked);
    m_cmdEditMem->setEnabled(linked);
}

// Writes the chosen spouse at once. An index of -1, when the typed text matches nobody, writes
// nothing; the first entry is written like any other, as the number its data converts to.
void frmGrouping::onSpouseChosen()
{
    if (m_bLoading || m_cboSpose->currentIndex() < 0)
        return;
    const QVariant chosen = m_cboSpose->currentData();
    if (guarded(kSpouseNotSaved, "frmGrouping::cboSpose_Click",
            [&] { members::setSpouse(m_ctx.database(), m_lMemberID, chosen.toInt()); }))
        m_shownSpouse = chosen;
    else
        // The change was not stored, so what the box showed before it is what is stored; it is not
        // read again, as the fault that refused the write may refuse the read too.
        mdlGUI::SelectComboByItemData(m_cboSpose, m_shownSpouse.toInt(), 0);
    UpdateButtons();
}

// Writes the link and then appends the row, with the text the database call returns. On failure it
// returns false with the list unchanged; selecting the new row is left to the caller.
bool frmGrouping::LinkChild(int memberId)
{
    return guarded(kNotLinked, "frmGrouping::LinkChild", [&] {
        const members::IdText entry = members::linkRelative(m_ctx.database(), m_lMemberID, memberId);
        mdlGUI::InsertNameRow(m_lstLinkedMembers, -1, entry.second, entry.first);
    });
}

// A relative who already belongs to another head is moved only after the user agrees. The row
// leaves the available list after the link is stored, so a failure or a No leaves both lists as
// they were.
void frmGrouping::cmdAdd()
{
    const QList<QListWidgetItem*> selected = m_lstAvMembers->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* entry = selected.first();
    const int relative = entry->data(Qt::UserRole).toInt();
    // Tells a No from a failure: after a No, guarded still returns true, and this flag is what
    // stops the link.
    bool go = true;
    const bool ok = guarded(kOtherFamilyNotChecked, "frmGrouping::cmdAdd_Click", [&] {
        const auto other = members::otherHeadOf(m_ctx.database(), relative);
        if (!other)
            return;
        const QString name = members::fullNameOf(m_ctx.database(), relative,
            QStringLiteral(" childID=") + QString::number(relative)
                + QStringLiteral(" is not existing in member database"));
        const QString question = mdlGUI::FillSubject(mdlGUI::FillSubject(T(2532), name, 1), other->fullName, 2);
        if (mdlGUI::MsgBoxEx(question, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo), T(11)) != mdlGUI::vbYes) {
            go = false;
            return;
        }
        mdlGUI::MsgBoxEx(
            mdlGUI::FillSubject(mdlGUI::FillSubject(T(2533), other->fullName, 1), QString::number(other->id), 2),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
    });
    if (!ok || !go || !LinkChild(relative))
        return;
    // LinkChild appends, so the new row is the last one. Selecting it also loads its relation into
    // the relation box, ready to be set.
    m_lstLinkedMembers->setCurrentRow(m_lstLinkedMembers->count() - 1);
    // takeItem hands the item over to the caller, so it must be deleted here. Its row is looked up
    // from the pointer at the moment of removal.
    delete m_lstAvMembers->takeItem(m_lstAvMembers->row(entry));
    UpdateButtons();
}

void frmGrouping::cmdRemove()
{
    const int position = m_lstLinkedMembers->currentRow();
    // A list can have a current row that is not selected, so both are checked before anyone is
    // unlinked.
    if (position < 0 || m_lstLinkedMembers->selectedItems().isEmpty())
        return;
    const int relative = m_lstLinkedMembers->item(position)->data(Qt::UserRole).toInt();
    QString name;
    if (!guarded(kNotUnlinked, "frmGrouping::cmdRemove_Click",
            [&] { name = members::unlinkRelative(m_ctx.database(), relative); }))
        return;
    mdlGUI::MsgBoxEx(T(2534), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
    // The name comes from unlinkRelative and not from the linked row, whose text is the one
    // setRelation and linkRelative return. The member goes to the top of the list.
    mdlGUI::InsertNameRow(m_lstAvMembers, 0, name, relative);
    delete m_lstLinkedMembers->takeItem(position);
    // The entry that moved up into the gap is selected, or the new last one: removing index 4 of 5
    // rows selects min(4, 3) = 3, removing index 1 selects index 1 again.
    if (m_lstLinkedMembers->count() > 0)
        m_lstLinkedMembers->setCurrentRow(std::min(position, m_lstLinkedMembers->count() - 1));
    UpdateButtons();
}

// Opens an empty card in child mode, supplied with the head's values, and links the new member if
// the card was saved. A cancelled card leaves newId empty and nothing is linked.
void frmGrouping::cmdAddNew()
{
    std::optional<int> newId;
    if (!guarded(kNewRelativeNotOpened, "frmGrouping::cmdAddNew_Click", [&] {
            // The name is not used; the call is there to fail with the given text when the head is
            // not in the database, before a card is opened.
            members::fullNameOf(
                m_ctx.database(), m_lMemberID, QStringLiteral("This group manager member id is not found in db"));
            frmEnrollment card(m_ctx, this);
            card.m_bOpenInChildMode = true;
            card.m_pImportDataRS = members::loadHeadValues(m_ctx.database(), m_lMemberID);
            runCard(card);
            if (card.m_bIsChanged)
                newId = card.MemberID().toInt();
        }))
        return;
    // Kept outside the guarded block because LinkChild reports its own failure: by now the member
    // exists, and what failed is the link, not the opening of the card.
    if (newId && LinkChild(*newId))
        m_lstLinkedMembers->setCurrentRow(m_lstLinkedMembers->count() - 1);
}

void frmGrouping::cmdAddNewSp()
{
    std::optional<members::IdText> spouse;
    if (!guarded(kNewSpouseNotOpened, "frmGrouping::cmdAddNewSp_Click", [&] {
            members::fullNameOf(
                m_ctx.database(), m_lMemberID, QStringLiteral("This group manager member id is not found in db"));
            frmEnrollment card(m_ctx, this);
            card.m_bOpenInSpouseMode = true;
            card.m_pImportDataRS = members::loadHeadValues(m_ctx.database(), m_lMemberID);
            runCard(card);
            if (!card.m_bIsChanged)
                return;
            const int id = card.MemberID().toInt();
            spouse = members::IdText { id,
                members::fullNameOf(m_ctx.database(), id, QStringLiteral("New spouse is not found in db")) };
        }))
        return;
    if (!spouse)
        return;
    // The box was filled before this member existed, so the entry is added by hand.
    // setCurrentIndex does not emit activated, hence the direct call that stores the spouse.
    m_cboSpose->addItem(spouse->second, spouse->first);
    m_cboSpose->setCurrentIndex(m_cboSpose->count() - 1);
    onSpouseChosen();
    // The new member can also be linked as a relative, so the available list gets a row as well,
    // whether or not the spouse was stored.
    mdlGUI::InsertNameRow(m_lstAvMembers, -1, spouse->second, spouse->first);
}

void frmGrouping::cmdEditMem()
{
    const QList<QListWidgetItem*> selected = m_lstLinkedMembers->selectedItems();
    if (selected.isEmpty())
        return;
    frmEnrollment card(m_ctx, this);
    card.setMemberID(QString::number(selected.first()->data(Qt::UserRole).toInt()));
    runCard(card);
    // A saved card can change who qualifies as spouse, so the candidates are read again, but not
    // when the spouse row is switched off or the card was left unchanged.
    if (!m_cboSpose->isEnabled() || !card.m_bIsChanged)
        return;
    const QVariant kept = m_cboSpose->currentIndex() >= 0 ? m_cboSpose->currentData() : QVariant();
    guarded(kSpousesNotRefreshed, "frmGrouping::cmdEditMem_Click", [&] { FillSpouseCombo(); });
    // The former spouse is looked up by id, as the refill may have moved the entry. If that member
    // is no longer a candidate, the box stays without a selection and nothing is written.
    m_cboSpose->setCurrentIndex(-1);
    if (kept.isValid()) {
        const int at = m_cboSpose->findData(kept);
        if (at >= 0) {
            m_cboSpose->setCurrentIndex(at);
            onSpouseChosen();
        }
    }
}

void frmGrouping::cmdEditSp()
{
    if (m_cboSpose->currentIndex() <= 0)
        return;
    frmEnrollment card(m_ctx, this);
    card.setMemberID(QString::number(m_cboSpose->currentData().toInt()));
    runCard(card);
}

// Stores the relation of the selected relative and puts the returned text in the row, so the list
// shows the new relation without being read again.
void frmGrouping::onRelationChosen()
{
    const QList<QListWidgetItem*> selected = m_lstLinkedMembers->selectedItems();
    if (selected.isEmpty() || m_comboRelation->currentIndex() < 0 || m_bFillingRelations)
        return;
    QListWidgetItem* entry = selected.first();
    const QVariant chosen = m_comboRelation->currentData();
    if (guarded(kRelationNotSaved, "frmGrouping::comboRelation_Click", [&] {
            entry->setText(members::setRelation(m_ctx.database(), entry->data(Qt::UserRole).toInt(), chosen.toInt()));
        })) {
        // Becomes the value to go back to if the next change for this relative fails.
        m_shownRelation = chosen;
        return;
    }
    // As with the spouse: the relation shown before the change is the stored one.
    m_bFillingRelations = true;
    mdlGUI::SelectComboByItemData(m_comboRelation, m_shownRelation.toInt(), 15);
    m_bFillingRelations = false;
}

// Reads the relation of the selected relative from the database, not from the row, whose data
// holds just the member id. An empty selection leaves the box as it is.
void frmGrouping::ShowSelectedRelation()
{
    const QList<QListWidgetItem*> selected = m_lstLinkedMembers->selectedItems();
    if (selected.isEmpty())
        return;
    // While this is set, onRelationChosen ignores the box, so showing a relation cannot be taken
    // for a choice and written back.
    m_bFillingRelations = true;
    guarded(kRelationNotShown, "frmGrouping::ShowSelectedRelation", [&] {
        const int relation = members::relationOf(m_ctx.database(), selected.first()->data(Qt::UserRole).toInt());
        // A stored relation that holds no whole number shows none.
        if (relation < 0)
            m_comboRelation->setCurrentIndex(-1);
        else
            mdlGUI::SelectComboByItemData(m_comboRelation, relation, 15);
    });
    m_shownRelation = m_comboRelation->currentData();
    m_bFillingRelations = false;
}
