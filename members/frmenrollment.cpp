/*
 * Shows one member's details as a modal card of four pages and stores them on OK. The constructor
 * builds and connects the controls; the first showEvent fills the combos and then runs LoadMember,
 * which copies a stored row, a draft or derived values into the boxes. Beside the boxes the card
 * remembers what the row held (m_asRead, m_keptAsStored and the m_stored values), and draft()
 * hands both to the save. save() checks that draft and then either leaves it for the caller, as
 * the spouse card does, or writes it, with a new spouse if one was typed. ExitCode tells the
 * caller how the card was left, so it is set before accept or reject.
 */
#include "frmenrollment.h"

#include "ui/windowkeys.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "hebrewcalendar.h"
#include "nullabledateedit.h"
#include "platform/win/plaintext.h"
#include "storedvalues.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/hebdatetoggle.h"
#include "ui/fieldlimit.h"
#include "ui/picturefile.h"
#include "ui/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

using namespace members;

namespace {
using mdlParashot::T;

// What failed, in the UI language.
constexpr int kSaveFailed = 4040; // saving the member failed, nothing stored
// Told both when a stored row cannot be read and when the draft of a new spouse or child cannot be
// made.
constexpr int kNotLoaded = 4191;
constexpr int kHebrewDateFailed = 4200;
// The tick is taken back when this is told, since nobody could confirm it.
constexpr int kFamilyHeadNotChecked = 4213;

// The parent owns the label, so callers place it in a layout without keeping the pointer.
QLabel* label(int textId, QWidget* parent) { return new platform::win::PlainLabel(T(textId), parent); }

// Returns the widget in its own type, so that a control is created, named and assigned to its
// member in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The date controls need a calendar object; a failure to make one is logged, not fatal for the card.
void setToggleDate(HebDateToggle* toggle, const QVariant& value)
{
    // The exception must end here: LoadMember calls this outside its own try blocks, and a throw
    // would leave the remaining boxes unfilled.
    try {
        toggle->setSelectedDate(value);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmEnrollment: Hebrew date not shown: ") + errorDescription(e));
    }
}

// An invalid date becomes an invalid QVariant rather than a valid one that holds an invalid date,
// so "no date" has one form for the toggles.
QVariant toVariant(const QDateTime& dt) { return dt.isValid() ? QVariant(dt) : QVariant(); }

// AlignAbsolute is needed because Qt otherwise swaps left and right in a mirrored layout. With it
// the text stays at the left edge while the card around it runs right to left.
void makeLeftToRight(QLineEdit* edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

// Replaces the entries of a list and selects those whose id is in chosen. An id in chosen that
// items does not offer leaves no trace in the list; chosenIds brings it back from the stored set.
void fillIdList(QListWidget* list, const QList<IdCaption>& items, const QSet<int>& chosen)
{
    list->clear();
    for (const IdCaption& item : items) {
        // The item is created inside the list, because setSelected has no effect on an item that
        // belongs to no list view. The id travels in UserRole, where chosenIds reads it.
        auto* row = new QListWidgetItem(item.second, list);
        row->setData(Qt::UserRole, item.first);
        row->setSelected(chosen.contains(item.first));
    }
    if (list->count() > 0)
        list->scrollToItem(list->item(0));
}

// The ids chosen in the list, with the stored ids that the list does not offer: the user could not
// have changed those, so a save keeps them as stored.
QSet<int> chosenIds(const QListWidget* list, QSet<int> stored)
{
    // With 2 and 9 stored and a list offering 1, 2 and 3 of which 1 and 3 are selected, 1 and 3
    // are inserted, 2 is removed and 9 is never visited: the result is 1, 3 and 9.
    for (int i = 0; i < list->count(); ++i) {
        const int id = list->item(i)->data(Qt::UserRole).toInt();
        if (list->item(i)->isSelected())
            stored.insert(id);
        else
            stored.remove(id);
    }
    return stored;
}
} // namespace

// Builds the card without reading any member. The row is read when the card is first shown, so the
// member's number, the spouse or child mode and a draft must be set between construction and exec.
frmEnrollment::frmEnrollment(const MembersContext& context, QWidget* parent)
    : QDialog(parent)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmEnrollment"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    // The spouse card opens over this one, which stays open in its own modal run beneath it: a
    // dialog that is hidden ends its modal run, and with it the caller's card and what was typed.
    openSpouseCard = [this](const HeadValues& head) {
        // The inner card gets the head's values to start from and m_bKeepDraftOnly, which makes
        // its save() stop before the database. The outer save() then writes both people.
        frmEnrollment spouse(m_ctx, this);
        spouse.m_bOpenInSpouseMode = true;
        spouse.m_bKeepDraftOnly = true;
        spouse.m_pImportDataRS = head;
        // A spouse accepted earlier, where saving the two then failed, is shown again, so that a
        // second OK does not ask for the same details anew.
        if (m_typedSpouse)
            spouse.showDraft(*m_typedSpouse);
        spouse.exec();
        return spouse.acceptedDraft();
    };
    choosePictureFile = [](QWidget* owner, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
}

// Puts the caption, the four pages and the buttons together. The pages are built first and the
// reactions connected last, because connectReactions uses the pointers that the page builders
// assign.
void frmEnrollment::buildUi()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_lblCaption = named(new platform::win::PlainLabel(this), "lblCaption");
    QFont captionFont = m_lblCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.4);
    m_lblCaption->setFont(captionFont);
    auto* lblCardNumber = named(new platform::win::PlainLabel(this), "lblCardNumber");
    lblCardNumber->setText(T(1601));
    m_lblMemberID = named(new platform::win::PlainLabel(this), "lblMemberID");
    top->addWidget(m_lblCaption);
    top->addStretch(1);
    top->addWidget(lblCardNumber);
    top->addWidget(m_lblMemberID);
    root->addLayout(top);

    m_tabDetails = named(new QTabWidget(this), "tabDetails");
    root->addWidget(m_tabDetails, 1);
    // The order of the tabs is fixed by showRefusal, which opens a page by its index: 0 general, 1
    // communication, 2 community, 3 family. The pages are made without a parent and addTab takes
    // them over.
    m_tabDetails->addTab(buildGeneralPage(), T(1602));
    m_tabDetails->addTab(buildCommunicationPage(), T(1604));
    m_tabDetails->addTab(buildCommunityPage(), T(1605));
    m_tabDetails->addTab(buildFamilyPage(), T(1606));
    root->addLayout(buildButtons());
    resize(700, 420);
    connectReactions();
}

// The box starts as a child of the card and moves to its group box when a layout there takes it.
// maxLength holds until SetFieldLengths applies the size of the column.
QLineEdit* frmEnrollment::lineEdit(const char* name, int maxLength)
{
    auto* e = named(new QLineEdit(this), name);
    e->setMaxLength(maxLength);
    return e;
}

// ---- page 0: general ----
QWidget* frmEnrollment::buildGeneralPage()
{
    auto* general = new QWidget;
    auto* g = new QGridLayout(general);
    auto* frameMemberDet = named(new QGroupBox(general), "frameMemberDet");
    auto* det = new QGridLayout(frameMemberDet);
    m_txtLastName = lineEdit("txtLastName", 30);
    m_txtFirstName = lineEdit("txtFirstName", 30);
    m_txtID = lineEdit("txtID", 9);
    // The pattern also accepts the empty text, so typing can clear the number again. The validator
    // is a child of the box and is deleted with it.
    m_txtID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_txtID));
    m_txtMiddleName = lineEdit("txtMiddleName", 50);
    m_txtNickName = lineEdit("txtNickName", 30);
    m_dtBirthdayDate = named(new NullableDateEdit(frameMemberDet), "dtBirthdayDate");
    m_cboSedra = named(new QComboBox(frameMemberDet), "cboSedra");
    // The user can type the start of a name and have it completed. NoInsert keeps typed text from
    // becoming an entry without an id, since draft() reads the id of the current entry. The combo
    // is made editable first because completer() gives null for one that is not.
    m_cboSedra->setEditable(true);
    m_cboSedra->setInsertPolicy(QComboBox::NoInsert);
    m_cboSedra->completer()->setCompletionMode(QCompleter::InlineCompletion);
    int row = 0;
    for (auto [textId, field] : { std::pair { 1607, m_txtLastName }, std::pair { 1608, m_txtFirstName },
             std::pair { 1610, m_txtMiddleName }, std::pair { 1611, m_txtNickName }, std::pair { 1609, m_txtID } }) {
        det->addWidget(label(textId, frameMemberDet), row, 0);
        det->addWidget(field, row++, 1);
    }
    det->addWidget(label(1626, frameMemberDet), row, 0);
    det->addWidget(m_dtBirthdayDate, row++, 1);
    det->addWidget(label(1627, frameMemberDet), row, 0);
    det->addWidget(m_cboSedra, row++, 1);
    auto* pictureBox = new QVBoxLayout;
    m_imgMember = named(new platform::win::PlainLabel(frameMemberDet), "imgMember");
    m_imgMember->setFixedSize(110, 130);
    m_imgMember->setFrameShape(QFrame::Box);
    m_imgMember->setScaledContents(true);
    m_cmdAddPicture = named(new QPushButton(T(1624), frameMemberDet), "cmdAddPicture");
    m_cmdRemovePicture = named(new QPushButton(T(1625), frameMemberDet), "cmdRemovePicture");
    pictureBox->addWidget(m_imgMember);
    pictureBox->addWidget(m_cmdAddPicture);
    pictureBox->addWidget(m_cmdRemovePicture);
    pictureBox->addStretch(1);
    // row is 7 by now (five texts, the birthday and the portion), so the picture column spans all
    // rows of details beside it.
    det->addLayout(pictureBox, 0, 2, row, 1);
    g->addWidget(frameMemberDet, 0, 0, 3, 1);

    // Gender and tribe each get a group box of their own as the parent of their buttons. Radio
    // buttons exclude one another among the children of one parent, so in a shared one choosing a
    // tribe would clear the gender.
    auto* FrameGender = named(new QGroupBox(T(1612), general), "FrameGender");
    auto* gl = new QHBoxLayout(FrameGender);
    m_optMan = named(new QRadioButton(T(111), FrameGender), "optMan");
    m_optWoman = named(new QRadioButton(T(112), FrameGender), "optWoman");
    gl->addWidget(m_optMan);
    gl->addWidget(m_optWoman);
    g->addWidget(FrameGender, 0, 1);
    auto* frameShevet = named(new QGroupBox(T(1615), general), "frameShevet");
    auto* sl = new QHBoxLayout(frameShevet);
    m_optCohen = named(new QRadioButton(T(1616), frameShevet), "optCohen");
    m_optLevi = named(new QRadioButton(T(1617), frameShevet), "optLevi");
    m_optIsrael = named(new QRadioButton(T(1618), frameShevet), "optIsrael");
    sl->addWidget(m_optCohen);
    sl->addWidget(m_optLevi);
    sl->addWidget(m_optIsrael);
    g->addWidget(frameShevet, 1, 1);
    auto* hebBirth = new QHBoxLayout;
    m_btnJC = named(new QPushButton(T(121), general), "btnJC");
    m_dtBirthDayHebDateToggle = named(new HebDateToggle(general), "dtBirthDayHebDateToggle");
    m_dtBirthDayHebDateToggle->setShowHebDate(true);
    // The size the toggle has after its setup becomes its minimum, so that the layout cannot
    // squeeze the Hebrew date.
    m_dtBirthDayHebDateToggle->setMinimumSize(m_dtBirthDayHebDateToggle->size());
    hebBirth->addWidget(m_btnJC);
    hebBirth->addWidget(m_dtBirthDayHebDateToggle);
    hebBirth->addStretch(1);
    g->addLayout(hebBirth, 2, 1);
    auto* commentBox = named(new QGroupBox(general), "commentGroup");
    auto* cl = new QHBoxLayout(commentBox);
    cl->addWidget(named(new platform::win::PlainLabel(T(2172), commentBox), "lblComment"));
    m_txtComment = lineEdit("txtComment", 255);
    cl->addWidget(m_txtComment, 1);
    g->addWidget(commentBox, 3, 0, 1, 2);
    return general;
}

// ---- page 1: communication ----
QWidget* frmEnrollment::buildCommunicationPage()
{
    auto* comm = new QWidget;
    auto* c = new QHBoxLayout(comm);
    auto* FrameAddress = named(new QGroupBox(T(1603), comm), "FrameAddress");
    auto* al = new QGridLayout(FrameAddress);
    m_txtAddress = lineEdit("txtAddress", 60);
    m_txtCity = lineEdit("txtCity", 30);
    m_txtCountry = lineEdit("txtCountry", 50);
    m_txtZip = lineEdit("txtZip", 10);
    int row = 0;
    for (auto [textId, field] : { std::pair { 1635, m_txtAddress }, std::pair { 1636, m_txtCity },
             std::pair { 1637, m_txtCountry }, std::pair { 1638, m_txtZip } }) {
        al->addWidget(label(textId, FrameAddress), row, 0);
        al->addWidget(field, row++, 1);
    }
    // row is 4 here, the first row below the boxes. It takes the spare height, so the boxes stay
    // together at the top.
    al->setRowStretch(row, 1);
    c->addWidget(FrameAddress);
    auto* FrameAccessibility = named(new QGroupBox(T(1604), comm), "FrameAccessibility");
    auto* acl = new QGridLayout(FrameAccessibility);
    m_txtEmailAddress = lineEdit("txtEmailAddress", 40);
    m_txtTelHome = lineEdit("txtTelHome", 30);
    m_txtTelWork = lineEdit("txtTelWork", 30);
    m_txtMobile1 = lineEdit("txtMobile1", 30);
    m_txtFax = lineEdit("txtFax", 30);
    // The counter starts again because the second group has a grid of its own.
    row = 0;
    for (auto [textId, field] : { std::pair { 1640, m_txtEmailAddress }, std::pair { 1641, m_txtTelHome },
             std::pair { 1642, m_txtTelWork }, std::pair { 1643, m_txtMobile1 }, std::pair { 1644, m_txtFax } }) {
        acl->addWidget(label(textId, FrameAccessibility), row, 0);
        acl->addWidget(field, row++, 1);
    }
    acl->addWidget(label(3161, FrameAccessibility), row, 0);
    m_lstEl = named(new QListWidget(FrameAccessibility), "lstEl");
    // Each click switches one entry without touching the others. In a mode with a single choice
    // fillIdList could not show a member who is in several mailing lists.
    m_lstEl->setSelectionMode(QAbstractItemView::MultiSelection);
    acl->addWidget(m_lstEl, row, 1);
    c->addWidget(FrameAccessibility);
    return comm;
}

// ---- page 2: community ----
QWidget* frmEnrollment::buildCommunityPage()
{
    auto* community = new QWidget;
    auto* cm = new QHBoxLayout(community);
    auto* FrmSinagogueGen = named(new QGroupBox(community), "FrmSinagogueGen");
    auto* sg = new QGridLayout(FrmSinagogueGen);
    m_cboMinian = named(new QComboBox(FrmSinagogueGen), "cboMinian");
    m_cboMemberType = named(new QComboBox(FrmSinagogueGen), "cboMemberType");
    m_cboTradition = named(new QComboBox(FrmSinagogueGen), "cboTradition");
    m_txtRebait = lineEdit("txtRebait", 4);
    // Digits and the decimal sign of the user's locale, in which the discount is read.
    m_txtRebait->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[0-9%1]*").arg(QRegularExpression::escape(QLocale::system().decimalPoint()))),
        m_txtRebait));
    sg->addWidget(label(1653, FrmSinagogueGen), 0, 0);
    sg->addWidget(m_cboMinian, 0, 1);
    sg->addWidget(label(1654, FrmSinagogueGen), 1, 0);
    sg->addWidget(m_cboMemberType, 1, 1);
    sg->addWidget(label(1655, FrmSinagogueGen), 2, 0);
    auto* rebate = new QHBoxLayout;
    rebate->addWidget(m_txtRebait);
    rebate->addWidget(named(new platform::win::PlainLabel(QStringLiteral("%"), FrmSinagogueGen), "lblPercentMark"));
    sg->addLayout(rebate, 2, 1);
    sg->addWidget(named(label(3275, FrmSinagogueGen), "lblTradition"), 3, 0);
    sg->addWidget(m_cboTradition, 3, 1);
    sg->setRowStretch(4, 1);
    cm->addWidget(FrmSinagogueGen);
    auto* FrmRoles = named(new QGroupBox(T(1934), community), "FrmRoles");
    auto* rl = new QGridLayout(FrmRoles);
    m_chkVIP = named(new QCheckBox(T(1647), FrmRoles), "chkVIP");
    m_chkPrayer = named(new QCheckBox(T(1648), FrmRoles), "chkPrayer");
    m_chkKoreTora = named(new QCheckBox(T(1649), FrmRoles), "chkKoreTora");
    m_chkDevarTora = named(new QCheckBox(T(1650), FrmRoles), "chkDevarTora");
    m_chkKoreHTora = named(new QCheckBox(T(1651), FrmRoles), "chkKoreHTora");
    m_chkAmotaMember = named(new QCheckBox(T(1652), FrmRoles), "chkAmotaMember");
    int row = 0;
    for (QCheckBox* box : { m_chkVIP, m_chkPrayer, m_chkKoreTora, m_chkDevarTora, m_chkKoreHTora, m_chkAmotaMember })
        rl->addWidget(box, row++, 0);
    m_lstRoles = named(new QListWidget(FrmRoles), "lstRoles");
    m_lstRoles->setSelectionMode(QAbstractItemView::MultiSelection);
    // The six boxes have left row at 6, so the list stands beside them over their whole height.
    rl->addWidget(m_lstRoles, 0, 1, row, 1);
    cm->addWidget(FrmRoles, 1);
    return community;
}

// ---- page 3: family ----
QWidget* frmEnrollment::buildFamilyPage()
{
    auto* family = new QWidget;
    auto* f = new QGridLayout(family);
    auto* FrameFather = named(new QGroupBox(T(1656), family), "FrameFather");
    m_txtFatherName = lineEdit("txtFatherName", 50);
    (new QHBoxLayout(FrameFather))->addWidget(m_txtFatherName);
    auto* FrameMother = named(new QGroupBox(T(1657), family), "FrameMother");
    m_txtMotherName = lineEdit("txtMotherName", 50);
    (new QHBoxLayout(FrameMother))->addWidget(m_txtMotherName);
    f->addWidget(FrameFather, 0, 0);
    f->addWidget(FrameMother, 0, 1);
    auto* FrameStatus = named(new QGroupBox(T(1619), family), "FrameStatus");
    auto* stl = new QHBoxLayout(FrameStatus);
    // The index of a button is the status code itself: GetSelectedStatus returns it and LoadMember
    // checks a button by it. Changing the order would change the meaning of stored codes. The
    // captions follow it, from text 1620 for status 0 to 1623 for status 3.
    for (int i = 0; i < 4; ++i) {
        m_optStatus[i] = named(new QRadioButton(T(1620 + i), FrameStatus), "optStatus");
        // Replaces the common name just given, so that the four buttons can be told apart as
        // optStatus0 to optStatus3.
        m_optStatus[i]->setObjectName(QStringLiteral("optStatus%1").arg(i));
        stl->addWidget(m_optStatus[i]);
    }
    f->addWidget(FrameStatus, 1, 0);
    m_ChkFamilyHead = named(new QCheckBox(T(1664), family), "ChkFamilyHead");
    f->addWidget(m_ChkFamilyHead, 1, 1);
    // The spouse and the wedding date share this box because updateSpouseGroup enables or greys
    // them together through it.
    m_FrameSpose = named(new QGroupBox(T(1662), family), "FrameSpose");
    auto* spl = new QGridLayout(m_FrameSpose);
    m_cboSpose = named(new QComboBox(m_FrameSpose), "cboSpose");
    m_cboSpose->setEditable(true);
    m_cboSpose->setInsertPolicy(QComboBox::NoInsert);
    m_cboSpose->completer()->setCompletionMode(QCompleter::InlineCompletion);
    spl->addWidget(m_cboSpose, 0, 0, 1, 4);
    spl->addWidget(named(new platform::win::PlainLabel(T(1663), m_FrameSpose), "lblMariaageDate"), 1, 0);
    m_dtMarriageDate = named(new NullableDateEdit(m_FrameSpose), "dtMarriageDate");
    spl->addWidget(m_dtMarriageDate, 1, 1);
    m_cmdJC1 = named(new QPushButton(T(121), m_FrameSpose), "cmdJC1");
    spl->addWidget(m_cmdJC1, 1, 2);
    m_dtHebMarriageDateToggle = named(new HebDateToggle(m_FrameSpose), "dtHebMarriageDateToggle");
    m_dtHebMarriageDateToggle->setShowHebDate(true);
    m_dtHebMarriageDateToggle->setMinimumSize(m_dtHebMarriageDateToggle->size());
    spl->addWidget(m_dtHebMarriageDateToggle, 1, 3);
    f->addWidget(m_FrameSpose, 2, 0, 1, 2);
    m_frmBlessList = named(new QGroupBox(T(1665), family), "frmBlessList");
    m_txtBlessedList = lineEdit("txtBlessedList", kBlessedListSize);
    (new QHBoxLayout(m_frmBlessList))->addWidget(m_txtBlessedList);
    f->addWidget(m_frmBlessList, 3, 0, 1, 2);
    f->setRowStretch(4, 1);
    return family;
}

// ---- buttons ----
QBoxLayout* frmEnrollment::buildButtons()
{
    auto* buttons = new QHBoxLayout;
    m_cmdPrev = named(new QPushButton(T(1528), this), "cmdPrev");
    m_cmdNext = named(new QPushButton(T(1526), this), "cmdNext");
    // The two buttons start hidden, but their reactions are connected all the same and work as
    // soon as they are made visible.
    m_cmdPrev->hide();
    m_cmdNext->hide();
    m_cmdOK = named(new QPushButton(T(1629), this), "cmdOK");
    m_cmdCancel = named(new QPushButton(T(1529), this), "cmdCancel");
    m_cmdHelp = named(new QPushButton(T(1994), this), "cmdHelp");
    // Enter in a text box presses OK.
    m_cmdOK->setDefault(true);
    buttons->addWidget(m_cmdPrev);
    buttons->addWidget(m_cmdNext);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdHelp);
    return buttons;
}

// ---- reactions ----
void frmEnrollment::connectReactions()
{
    // A refused or failed save leaves the card open by itself, so its result is not needed here.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { save(); });
    // Cancel, Previous and Next all end in reject, which stores nothing that was typed. The exit
    // code alone tells them apart: 1 for Cancel, 2 for Next and 3 for Previous, while save() gives
    // 0.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        ExitCode = 1;
        reject();
    });
    connect(m_cmdPrev, &QPushButton::clicked, this, [this] {
        ExitCode = 3;
        reject();
    });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] {
        ExitCode = 2;
        reject();
    });
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowCardHelp(); });
    // The option buttons are connected by clicked, which setChecked does not send. LoadMember can
    // therefore set them freely and runs the gender rules itself afterwards.
    connect(m_optMan, &QRadioButton::clicked, this, [this] {
        ApplyGenderRules(true);
        showHonoursToStore(true);
    });
    // The rules come first, because showHonoursToStore looks at whether the honour boxes are
    // enabled to learn if they apply to a woman here.
    connect(m_optWoman, &QRadioButton::clicked, this, [this] {
        onWomanClicked();
        showHonoursToStore(false);
    });
    for (int i = 0; i < 4; ++i)
        connect(m_optStatus[i], &QRadioButton::clicked, this, [this, i] { onStatusClicked(i); });
    // Also clicked, so showing a stored tick or taking one back does not ask the database about
    // another head.
    connect(m_ChkFamilyHead, &QCheckBox::clicked, this, [this] { onFamilyHeadClicked(); });
    connect(m_cmdAddPicture, &QPushButton::clicked, this, [this] { onAddPicture(); });
    connect(m_cmdRemovePicture, &QPushButton::clicked, this, [this] { onRemovePicture(); });
    connect(m_btnJC, &QPushButton::clicked, this, [this] { onHebrewDateButton(true); });
    connect(m_cmdJC1, &QPushButton::clicked, this, [this] { onHebrewDateButton(false); });
    // A changed birthday moves the Hebrew toggle with it and proposes the portion anew, replacing
    // the one selected so far.
    connect(m_dtBirthdayDate, &NullableDateEdit::valueChanged, this, [this] {
        setToggleDate(m_dtBirthDayHebDateToggle, toVariant(m_dtBirthdayDate->value()));
        ComputeMitzvaPortion();
    });
    // draft() reads the civil date box and not the toggle, so a day chosen in the toggle has to be
    // copied back or it would not be stored.
    connect(m_dtBirthDayHebDateToggle, &HebDateToggle::Toggled, this, [this] {
        m_dtBirthdayDate->setValue(m_dtBirthDayHebDateToggle->SelectedDate().toDateTime());
        ComputeMitzvaPortion();
    });
    // The wedding date is mirrored in the same two directions, but no other field is derived from
    // it.
    connect(m_dtMarriageDate, &NullableDateEdit::valueChanged, this,
        [this] { setToggleDate(m_dtHebMarriageDateToggle, toVariant(m_dtMarriageDate->value())); });
    connect(m_dtHebMarriageDateToggle, &HebDateToggle::Toggled, this,
        [this] { m_dtMarriageDate->setValue(m_dtHebMarriageDateToggle->SelectedDate().toDateTime()); });
}

// Loads the card the first time it is shown. A show event can come again for the same dialog, and
// a second load would put the stored values over what the user has typed.
void frmEnrollment::showEvent(QShowEvent* event)
{
    if (!m_bLoaded) {
        if (gblnRTL) {
            // The card mirrors itself once; telephone, fax and discount are typed left to right.
            setLayoutDirection(Qt::RightToLeft);
            m_dtBirthDayHebDateToggle->FlipUserControl();
            m_dtHebMarriageDateToggle->FlipUserControl();
            for (QLineEdit* e : { m_txtTelHome, m_txtTelWork, m_txtMobile1, m_txtFax, m_txtRebait })
                makeLeftToRight(e);
        }
        m_tabDetails->setCurrentIndex(0);
        // The combos are filled before the load, which selects among their entries.
        InitCardCombos();
        LoadMember();
        m_bLoaded = true;
    }
    QDialog::showEvent(event);
}

// Offers the key to the common window keys first, with the same actions as the Cancel and Help
// buttons. A key they do not take goes on to QDialog, which lets Enter press the default button.
void frmEnrollment::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event,
            { [this] {
                 ExitCode = 1;
                 reject();
             },
                [this] { ShowCardHelp(); } }))
        QDialog::keyPressEvent(event);
}

// Fills the fixed lists and the portions. Each entry carries its stored code as data, and the
// captions of a fixed list are consecutive texts: code 0 of the tradition shows text 3276, code 2
// shows 3278.
void frmEnrollment::InitCardCombos()
{
    m_cboTradition->clear();
    for (int i = 0; i < 3; ++i)
        m_cboTradition->addItem(T(3276 + i), i);
    m_cboTradition->setCurrentIndex(2);
    m_cboMinian->clear();
    for (int i = 0; i < 4; ++i)
        m_cboMinian->addItem(T(1700 + i), i);
    m_cboMinian->setCurrentIndex(0);
    m_cboSedra->clear();
    // The first entry stands for no portion. draft() relies on its place and gives -1 for index 0.
    m_cboSedra->addItem(T(1977), -1);
    for (const IdCaption& p : m_ctx.portions)
        m_cboSedra->addItem(p.second, p.first);
    m_cboSedra->setCurrentIndex(0);
    m_cboMemberType->clear();
    for (int i = 0; i < 3; ++i)
        m_cboMemberType->addItem(T(1710 + i), i);
    m_cboMemberType->setCurrentIndex(0);
    m_lblCaption->setText(T(1600));
    setWindowTitle(T(1600));
    // More than a display: draft() takes the member's number from this label, and save() treats an
    // empty one as a new member.
    m_lblMemberID->setText(m_memberId);
}

// Selects the entry that carries the value, or defaultIndex when none does. A default of 0 falls
// back to the first entry, while -1 leaves the combo without a choice.
void frmEnrollment::selectByData(QComboBox* combo, int value, int defaultIndex)
{
    const int i = combo->findData(value);
    combo->setCurrentIndex(i >= 0 ? i : defaultIndex);
}

// Replaces the fixed limits given by lineEdit with the declared sizes of the columns in Members. A
// database failure passes to LoadMember, which logs it and goes on.
void frmEnrollment::SetFieldLengths()
{
    const QHash<QString, int> sizes = columnSizes(m_ctx.database(), "Members");
    // Each text box with its column and the caption that names it to the user.
    const struct
    {
        QLineEdit* box;
        const char* column;
        int captionId;
    } fields[] = { { m_txtAddress, "address", 1635 }, { m_txtBlessedList, "blessedlist", 1665 },
        { m_txtCity, "city", 1636 }, { m_txtCountry, "country", 1637 }, { m_txtEmailAddress, "email", 1640 },
        { m_txtFatherName, "fathername", 1656 }, { m_txtFax, "fax", 1644 }, { m_txtFirstName, "firstname", 1608 },
        { m_txtLastName, "family", 1607 }, { m_txtComment, Members::Comment.data(), 2172 },
        { m_txtMiddleName, "midname", 1610 }, { m_txtMobile1, "mobilephone", 1643 },
        { m_txtMotherName, "mothername", 1657 }, { m_txtNickName, "nickname", 1611 }, { m_txtTelHome, "telhome", 1641 },
        { m_txtTelWork, "telwork", 1642 }, { m_txtZip, "zip", 1638 }, { m_txtID, "id", 1609 } };
    // A column that columnSizes does not name reads as 0 from the hash. The discount below tests
    // for that itself, because a maximum length of 0 would let nothing be typed.
    for (const auto& field : fields)
        mdlGUI::LimitToColumn(field.box, sizes.value(QString::fromLatin1(field.column)), T(field.captionId));
    // The percent is a number: its column's size in bytes limits the box as it stands.
    if (const int size = sizes.value(QStringLiteral("percent")); size > 0)
        m_txtRebait->setMaxLength(size);
}

// Fills the card from a draft d. A stored member's draft comes from the row; a new card takes the
// draft handed to it, else values derived from a family head, else the defaults of MemberDraft.
// The steps are ordered: limits before texts, dates before the portion, gender rules before the
// spouse, and the notice about kept values after everything that can add to it.
void frmEnrollment::LoadMember()
{
    // Set before anything else, so that the window's close button, which runs none of the button
    // reactions, also reads as a cancel.
    ExitCode = 1;
    MemberDraft d;
    const bool isNew = m_memberId.trimmed().isEmpty();
    try {
        if (!isNew) {
            d = loadMember(m_ctx.database(), m_memberId.trimmed().toLongLong());
        } else {
            // A card without a stored row has no place among the members from which to step on or
            // back.
            m_cmdNext->setEnabled(false);
            m_cmdPrev->setEnabled(false);
            // A draft handed in goes before the head's values, so a spouse card opened again shows
            // what was typed in it and not a fresh proposal.
            if (m_draftToShow) {
                d = *m_draftToShow;
            } else if (m_pImportDataRS) {
                if (m_bOpenInSpouseMode)
                    d = newSpouseDraft(*m_pImportDataRS);
                else if (m_bOpenInChildMode)
                    d = newChildDraft(m_ctx.database(), *m_pImportDataRS);
            }
        }
    } catch (const std::exception& e) {
        // For a stored member the reject below is queued, because this runs inside showEvent,
        // before exec has started its event loop. A direct call would come before there is a modal
        // run to end.
        mdlGUI::ShowFailure(kNotLoaded, e, QStringLiteral("frmEnrollment::LoadMember"));
        // A stored member whose row could not be read is not shown as an empty card: its OK would
        // store the empty boxes over every detail the row holds.
        if (!isNew)
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // The boxes take their columns' sizes first; a stored text longer than its column is shown
    // and kept whole all the same.
    try {
        // When the sizes cannot be read the boxes keep the limits they were built with, and the
        // card stays usable.
        SetFieldLengths();
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmEnrollment: field sizes: ") + errorDescription(e));
    }
    mdlGUI::ShowStoredText(m_txtLastName, d.family);
    mdlGUI::ShowStoredText(m_txtFirstName, d.firstName);
    mdlGUI::ShowStoredText(m_txtMiddleName, d.midName);
    mdlGUI::ShowStoredText(m_txtNickName, d.nickName);
    mdlGUI::ShowStoredText(m_txtID, d.idNumber);
    (d.man ? m_optMan : m_optWoman)->setChecked(true);
    mdlGUI::ShowStoredText(m_txtBlessedList, d.blessedList);
    // These two answer for a code that no button stands for. With no button checked,
    // GetSelectedTribe and GetSelectedStatus return them, and the code goes back into the draft
    // unchanged.
    m_storedTribe = d.tribe;
    m_storedStatus = d.status;
    mdlGUI::CheckStoredCode({ m_optCohen, m_optLevi, m_optIsrael }, d.tribe);
    mdlGUI::CheckStoredCode({ m_optStatus[0], m_optStatus[1], m_optStatus[2], m_optStatus[3] }, d.status);
    m_codesNotNamed.clear();
    if (isNew) {
        selectByData(m_cboMinian, d.minyan, 0);
        selectByData(m_cboTradition, 2, -1);
    } else {
        // A stored code that names no entry shows as its number, is told with the other stored values
        // the card cannot name, and is stored again as it was.
        if (!mdlGUI::SelectStoredCode(m_cboMinian, d.minyan))
            m_codesNotNamed.insert(QStringLiteral("MinyanIndex"), d.minyan);
        if (!mdlGUI::SelectStoredCode(m_cboTradition, d.adarCustom))
            m_codesNotNamed.insert(QStringLiteral("lng2"), d.adarCustom);
    }
    // A stored date that its box cannot show shows empty and is kept as stored, with its Hebrew day.
    const auto showDate
        = [&](NullableDateEdit* box, const QDateTime& date, const QVariant& stored, const char* column) {
              // The draft of a new or redisplayed card has no stored value behind its dates, so
              // there is nothing to compare and nothing to keep.
              if (isNew || m_draftToShow) {
                  box->setValue(date);
                  return;
              }
              // A date the box cannot show is noted in d under its column. The second part of the
              // pair is the stored value, the one tellKeptAsStored names to the user.
              const mdlDB::ShownDate shown = box->showStored(stored);
              if (shown.kept)
                  d.keptAsStored.insert(QString::fromLatin1(column), { QVariant(), stored });
          };
    showDate(m_dtBirthdayDate, d.birth, d.storedBirth, "BirthdayDate");
    // The toggle follows the box and not the stored value, so a date that the box shows empty is
    // empty in the toggle too.
    setToggleDate(m_dtBirthDayHebDateToggle, toVariant(m_dtBirthdayDate->value()));
    // The portion is selected after the birthday. A change sent by the date box runs
    // ComputeMitzvaPortion, and the portion proposed there must not stand in place of the one the
    // draft holds. A negative portion means none and takes the first entry.
    if (isNew || d.parasha < 0)
        selectByData(m_cboSedra, d.parasha, 0);
    else if (!mdlGUI::SelectStoredCode(m_cboSedra, d.parasha))
        m_codesNotNamed.insert(QStringLiteral("Parasha"), d.parasha);
    if (isNew)
        selectByData(m_cboMemberType, d.membershipType, 0);
    else if (!mdlGUI::SelectStoredCode(m_cboMemberType, d.membershipType))
        m_codesNotNamed.insert(QStringLiteral("MembershipTypeID"), d.membershipType);
    m_chkAmotaMember->setChecked(d.amota);
    m_chkVIP->setChecked(d.vip);
    m_chkDevarTora->setChecked(d.devarTora);
    m_chkKoreTora->setChecked(d.koreTora);
    m_chkKoreHTora->setChecked(d.koreAftra);
    m_chkPrayer->setChecked(d.hazan);
    m_ChkFamilyHead->setChecked(d.familyHead);
    mdlGUI::ShowStoredText(m_txtTelHome, d.telHome);
    mdlGUI::ShowStoredText(m_txtTelWork, d.telWork);
    mdlGUI::ShowStoredText(m_txtMobile1, d.mobile);
    mdlGUI::ShowStoredText(m_txtFax, d.fax);
    mdlGUI::ShowStoredText(m_txtEmailAddress, d.email);
    mdlGUI::ShowStoredText(m_txtAddress, d.address);
    mdlGUI::ShowStoredText(m_txtCity, d.city);
    mdlGUI::ShowStoredText(m_txtCountry, d.country);
    mdlGUI::ShowStoredText(m_txtZip, d.zip);
    showDate(m_dtMarriageDate, d.marriage, d.storedMarriage, "MarriageDate");
    setToggleDate(m_dtHebMarriageDateToggle, toVariant(m_dtMarriageDate->value()));
    mdlGUI::ShowStoredText(m_txtComment, d.comment);
    mdlGUI::ShowStoredText(m_txtFatherName, d.fatherName);
    mdlGUI::ShowStoredText(m_txtMotherName, d.motherName);
    // The option rules run as when the user sets them.
    if (d.man)
        ApplyGenderRules(true);
    else
        onWomanClicked();
    // Selected only after the gender rules above, because they refill the list through
    // FillSpouseCandidates and end on the entry for no spouse. A spouse the list does not offer
    // falls back to that entry as well.
    selectByData(m_cboSpose, int(d.spouseId), 0);
    // A stored spouse that the list cannot show (the member himself, a number that names no member
    // or none it offers) shows no spouse and is kept as stored; a stored 0 names no spouse.
    if (!isNew && !m_draftToShow && m_cboSpose->currentIndex() <= 0)
        if (const qsizetype i = d.asRead.columns.indexOf(QStringLiteral("SpouseID"));
            i >= 0 && i < d.asRead.values.size() && !namesNoSpouse(d.asRead.values.at(i)))
            d.keptAsStored.insert(QStringLiteral("SpouseID"), { QVariant(), d.asRead.values.at(i) });
    // A stored discount longer than its box (12.25, -1.5) is shown whole: cut, it would read as another.
    mdlGUI::ShowStoredText(m_txtRebait, d.discount);
    // Kept apart from m_sPicturePath, which follows the user's choice. The save needs both to know
    // what the row named before.
    m_storedPicturePath = d.storedPicturePath;
    // A stored picture path that leads to one of the program's own files (a database, the settings) is
    // no picture: it is told, never shown, and a removal of the picture only stops naming it.
    m_pictureIsProgramFile = !isNew && !m_draftToShow && pictureIsProgramFile(d.storedPicturePath, m_ctx.picFolder);
    // draft() hands this back untouched, and showHonoursToStore asks it what the row said about
    // gender and honours.
    m_asRead = d.asRead;
    // Copied only now, because the dates and the spouse above add their entries to d. A copy taken
    // earlier would lack them, and the save would not learn of them.
    m_keptAsStored = d.keptAsStored;
    // A stored Hebrew birthday or wedding day that is not its civil date's is the day the lists show
    // and keep: the card names it, and an OK that leaves the date stores both as they were.
    m_hebrewDaysKept.clear();
    if (!isNew && !m_draftToShow)
        for (const auto& [date, day, month, year] :
            { std::tuple { "BirthdayDate", "HebBirthdayDay", "HebBirthdaymonth", "HebBirthdayYear" },
                { "MarriageDate", "HebMarriageDay", "HebMarriageMonth", "HebMarriageYear" } })
            if (const auto text = storedHebrewDayThatDiffers(m_ctx.cal(), d.asRead, date, day, month, year);
                text && !d.keptAsStored.contains(QString::fromLatin1(date)))
                m_hebrewDaysKept.insert(QString::fromLatin1(date), *text);
    // Told once the kept values, the unnamed codes, the Hebrew days and the picture flag are all
    // settled, since the one notice is put together from these four.
    tellKeptAsStored();
    m_sPicturePath = d.picturePath;
    // A draft shown again brings its own flag, so a picture chosen in it before still counts as
    // changed.
    m_bPictureIsChanged = d.pictureChanged;
    showPicture();
    // Without a source of lists both are empty. The two lists then show nothing, and chosenIds
    // returns the stored ids as they are.
    const MemberLists lists = m_ctx.memberLists ? m_ctx.memberLists() : MemberLists();
    fillIdList(m_lstRoles, lists.roles, d.roles);
    fillIdList(m_lstEl, lists.mailingLists, d.mailingLists);
    // The starting sets for chosenIds, which changes them only for ids that the lists offer.
    m_storedRoles = d.roles;
    m_storedMailingLists = d.mailingLists;
    m_ChkFamilyHead->setEnabled(true);
    updateSpouseGroup();
    // In a new spouse's card status 1 is the only one left to click, and the family head tick is
    // fixed. This must follow the setEnabled(true) above, which would otherwise free the tick
    // again.
    if (m_bOpenInSpouseMode && isNew) {
        m_optStatus[0]->setEnabled(false);
        m_optStatus[2]->setEnabled(false);
        m_optStatus[3]->setEnabled(false);
        m_ChkFamilyHead->setEnabled(false);
    }
    if (isNew)
        m_txtLastName->setFocus();
}

// Collects the values that the card shows differently from the row and tells them in one message.
// A column found in m_keptAsStored is not told a second time as an unnamed code. When nothing was
// collected no message appears.
void frmEnrollment::tellKeptAsStored()
{
    // Every field the card shows as another value than the stored one, in the card's order, in one
    // notice.
    static const std::pair<const char*, int> captions[] = { { "Gender", 1612 }, { "BirthdayDate", 1626 },
        { "Parasha", 1627 }, { "ShevetID", 1615 }, { "MinyanIndex", 1653 }, { "MembershipTypeID", 1654 },
        { "Percent", 1655 }, { "lng2", 3275 }, { "Marrid", 1619 }, { "SpouseID", 1662 }, { "MarriageDate", 1663 } };
    QList<mdlDB::KeptField> kept;
    for (const auto& [column, caption] : captions) {
        if (const auto value = m_keptAsStored.constFind(QString::fromLatin1(column));
            value != m_keptAsStored.constEnd())
            kept.append({ T(caption), value->second });
        // The Hebrew day stored beside the date, where the card shows the date's own.
        if (const auto hebrew = m_hebrewDaysKept.constFind(QString::fromLatin1(column));
            hebrew != m_hebrewDaysKept.constEnd())
            kept.append({ T(QLatin1String(column) == QLatin1String("BirthdayDate") ? 1549 : 1550), *hebrew });
        // A code that names no entry of its list, shown as its number.
        if (const auto code = m_codesNotNamed.constFind(QString::fromLatin1(column));
            code != m_codesNotNamed.constEnd() && !m_keptAsStored.contains(QString::fromLatin1(column)))
            kept.append({ T(caption), *code });
    }
    if (m_pictureIsProgramFile)
        kept.append({ T(4980), m_storedPicturePath });
    if (!kept.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
            QStringLiteral("frmEnrollment::LoadMember: stored values kept"), mdlGUI::vbExclamation);
}

// Rebuilds the spouse list for a member of the given gender. The list ends on its first entry, no
// spouse with id -1, so an earlier choice is lost and a caller that wants one selects it
// afterwards. A new member has no number and passes -1 as his own.
void frmEnrollment::FillSpouseCandidates(bool bMan)
{
    bool ok = false;
    const long long self = m_memberId.trimmed().toLongLong(&ok);
    m_cboSpose->clear();
    m_cboSpose->addItem(T(1978), -1);
    try {
        for (const SpouseCandidate& c : spouseCandidates(m_ctx.database(), bMan, ok ? self : -1))
            m_cboSpose->addItem(c.name, c.memberId);
    } catch (const std::exception& e) {
        // A failed query leaves the entry for no spouse, plus any candidates added before the
        // failure, and the user is not interrupted.
        mdlPublic::WriteLog(QStringLiteral("frmEnrollment: spouse list: ") + errorDescription(e));
    }
    mdlGUI::FitComboToStoredTexts(m_cboSpose);
    m_cboSpose->setCurrentIndex(0);
}

// Refills the spouse list and enables the blessing list and the three honour boxes for a man, or
// greys them for a woman. The ticks themselves stay as they are; showHonoursToStore changes those
// after a click.
void frmEnrollment::ApplyGenderRules(bool bMan)
{
    FillSpouseCandidates(bMan);
    for (QWidget* w : std::initializer_list<QWidget*> { m_frmBlessList, m_chkKoreHTora, m_chkKoreTora, m_chkPrayer })
        w->setEnabled(bMan);
}

// Where women are included only the spouse list changes and the honour boxes keep their enabled
// state, from which showHonoursToStore then sees that they apply to her.
void frmEnrollment::onWomanClicked()
{
    if (m_ctx.womenIncluded)
        FillSpouseCandidates(false);
    else
        ApplyGenderRules(false);
}

// Keeps the three honour ticks in step with a click on the gender. A man with the first and third
// box ticked who is made a woman has true, false, true put aside; a click back to man ticks the
// same two again.
void frmEnrollment::showHonoursToStore(bool man)
{
    // The two arrays run in parallel: a box and its column share an index, and the ticks put aside
    // use the same order.
    const std::array<QCheckBox*, 3> boxes { m_chkKoreTora, m_chkKoreHTora, m_chkPrayer };
    const std::array<const char*, 3> columns { "KoreTora", "KoreAftra", "Hazan" };
    if (man) {
        // The ticks the user left when he made the member a woman are shown, and stored, again.
        if (m_honoursBeforeWoman)
            for (std::size_t i = 0; i < boxes.size(); ++i)
                boxes[i]->setChecked((*m_honoursBeforeWoman)[i]);
        // The remembered ticks are used once. The next change to woman records the boxes anew,
        // with whatever the user has ticked since.
        m_honoursBeforeWoman.reset();
        return;
    }
    if (m_chkKoreTora->isEnabled()) // women take honours in this installation: the boxes are hers
        return;
    // Recorded on the first click only. A second click on woman finds the boxes already changed,
    // and recording them then would lose the ticks to be restored.
    if (!m_honoursBeforeWoman) {
        std::array<bool, 3> ticks {};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            ticks[i] = boxes[i]->isChecked();
        m_honoursBeforeWoman = ticks;
    }
    // A woman as the card read her keeps her roles as stored, and the greyed boxes show them so; a
    // member the user makes a woman has her roles cleared, and the boxes show them cleared.
    const bool womanAsRead = mdlDB::checkAsRead(m_asRead, QStringLiteral("Gender"), false, true);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(womanAsRead && mdlDB::checkAsRead(m_asRead, QString::fromLatin1(columns[i]), true));
}

// Gives the index of the checked button, or the code as loaded when none is checked. A stored
// status of 7, which has no button, thus comes back as 7 until the user picks another.
int frmEnrollment::GetSelectedStatus() const
{
    for (int i = 0; i < 4; ++i)
        if (m_optStatus[i]->isChecked())
            return i;
    return m_storedStatus;
}

// The same rule for the tribe: 0, 1 or 2 by the checked button, in the order in which LoadMember
// passes the buttons, else the code as loaded.
int frmEnrollment::GetSelectedTribe() const
{
    if (m_optCohen->isChecked())
        return 0;
    if (m_optLevi->isChecked())
        return 1;
    if (m_optIsrael->isChecked())
        return 2;
    return m_storedTribe;
}

// The spouse box is open for a family head whose status is 1 or 3. Greying it does not empty it:
// the spouse and the date stay in their controls, and draft() still reads them.
void frmEnrollment::updateSpouseGroup()
{
    const int status = GetSelectedStatus();
    m_FrameSpose->setEnabled(m_ChkFamilyHead->isChecked() && (status == 1 || status == 3));
}

// The index is not needed, since the button is already checked when clicked arrives and
// updateSpouseGroup asks the buttons themselves.
void frmEnrollment::onStatusClicked(int)
{
    m_ChkFamilyHead->setEnabled(true);
    updateSpouseGroup();
}

// Tests a fresh tick against the database: a member who is already entered as the spouse of
// another head cannot be made head here. The test runs for a stored member with status 1 or 3. A
// new member has no number that another row could name, so his tick stands.
void frmEnrollment::onFamilyHeadClicked()
{
    const int status = GetSelectedStatus();
    if (!m_memberId.trimmed().isEmpty() && m_ChkFamilyHead->isChecked() && (status == 1 || status == 3)) {
        std::optional<QString> head;
        try {
            head = headWhoseSpouseIs(m_ctx.database(), m_memberId.trimmed().toLongLong());
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kFamilyHeadNotChecked, e, QStringLiteral("frmEnrollment: family head"));
            // What could not be checked is not accepted. setChecked sends no clicked, so this does
            // not start the test again.
            m_ChkFamilyHead->setChecked(false);
        }
        if (head) {
            mdlGUI::MsgBoxEx(T(1953) + QLatin1Char(' ') + *head, rtlFlags(mdlGUI::vbOKOnly), T(11));
            m_ChkFamilyHead->setChecked(false);
        }
    }
    // Runs last, so that the spouse box follows the tick as it finally stands, also when it was
    // just taken back.
    updateSpouseGroup();
}

// Lets the user choose a picture and shows it. The dialog gives an empty path when it is
// cancelled. Each refusal returns before any member is changed, so the former picture and its path
// stay in force.
void frmEnrollment::onAddPicture()
{
    const QString path = choosePictureFile(this, mdlGUI::PictureFileFilter(T(2428)));
    if (path.isEmpty())
        return;
    if (path.size() > kPicturePathLimit) {
        mdlGUI::MsgBoxEx(T(1967), rtlFlags(mdlGUI::vbOKOnly), T(11));
        return;
    }
    // The file is read here to learn whether it is a usable picture, before its path is taken
    // over.
    const mdlGUI::PictureFile picture = mdlGUI::readPictureFile(path);
    if (picture.problem != mdlGUI::PictureFile::None) {
        mdlGUI::MsgBoxEx(mdlGUI::pictureProblemText(picture, path), rtlFlags(mdlGUI::vbOKOnly), T(11));
        return;
    }
    // Only the path is remembered now. The database and the picture folder come into play in
    // save(), so leaving by Cancel has nothing to undo.
    m_imgMember->setPixmap(QPixmap::fromImage(picture.image));
    m_sPicturePath = path;
    m_bPictureIsChanged = true;
}

// An empty path alone could also belong to a member who never had a picture; the flag marks it as
// a change the user made.
void frmEnrollment::onRemovePicture()
{
    m_sPicturePath.clear();
    m_imgMember->clear();
    m_bPictureIsChanged = true;
}

// Shows the picture that m_sPicturePath names. LoadMember must have set m_pictureIsProgramFile and
// the stored path before, as the first test compares them.
void frmEnrollment::showPicture()
{
    // One of the program's own files is never read as a picture.
    if (m_pictureIsProgramFile && m_sPicturePath == m_storedPicturePath) {
        m_imgMember->clear();
        return;
    }
    // A stored path that names no readable picture (gone, a pipe, damaged) shows no picture.
    const mdlGUI::PictureFile picture = mdlGUI::readPictureFile(m_sPicturePath);
    if (picture.problem == mdlGUI::PictureFile::None)
        m_imgMember->setPixmap(QPixmap::fromImage(picture.image));
    else
        m_imgMember->clear();
}

// Sets the date box and its toggle together. With fromUser false the portion is left to the
// caller, who can first see whether the day really changed.
void frmEnrollment::setBirth(const QDateTime& value, bool fromUser)
{
    m_dtBirthdayDate->setValue(value);
    setToggleDate(m_dtBirthDayHebDateToggle, toVariant(value));
    if (fromUser)
        ComputeMitzvaPortion();
}

// Opens the Hebrew calendar for the birthday or the wedding date. Leaving it without a choice
// changes nothing; a chosen day goes into both the civil box and its toggle.
void frmEnrollment::onHebrewDateButton(bool birth)
{
    NullableDateEdit* picker = birth ? m_dtBirthdayDate : m_dtMarriageDate;
    frmJewishCalendar dialog(this);
    // The calendar takes the limits of the date box, so that it is held to days the box can carry.
    dialog.setDateRange(picker->dateEdit()->minimumDate(), picker->dateEdit()->maximumDate());
    QDateTime start = picker->value();
    // An empty box opens the calendar on today: at midnight for a birthday, with the present time
    // for a wedding.
    if (!start.isValid())
        start = birth ? QDateTime(QDate::currentDate(), QTime(0, 0)) : QDateTime::currentDateTime();
    try {
        dialog.setM_oDate(start);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kHebrewDateFailed, e, QStringLiteral("frmEnrollment: Hebrew date"));
        return;
    }
    // Read back from the dialog and not taken from start, so that the later comparison uses the
    // date in the dialog's own form.
    const QDateTime opened = dialog.m_oDate();
    dialog.setShowHebDateToggle(true);
    dialog.exec();
    if (!dialog.bIsSelected)
        return;
    if (birth) {
        setBirth(dialog.m_oDate(), false);
        // Confirming the day the calendar opened on does not ask for a new portion here, so one
        // picked by hand is not replaced for the sake of an unchanged date.
        if (m_dtBirthdayDate->value() != opened)
            ComputeMitzvaPortion();
    } else {
        m_dtMarriageDate->setValue(dialog.m_oDate());
        setToggleDate(m_dtHebMarriageDateToggle, toVariant(dialog.m_oDate()));
    }
}

// Proposes the portion of the Shabbat that mitzvaShabbat derives from the birthday and the gender.
// Without a birthday, with the combo greyed or without a portion lookup in the context it leaves
// the present choice alone.
void frmEnrollment::ComputeMitzvaPortion()
{
    const QDateTime birth = m_dtBirthdayDate->value();
    if (!birth.isValid() || !m_cboSedra->isEnabled() || !m_ctx.portionOfShabbat)
        return;
    const QDate shabbat = mitzvaShabbat(m_ctx.cal(), birth, m_optMan->isChecked());
    // A portion that the combo does not offer selects the first entry, no portion.
    selectByData(m_cboSedra, m_ctx.portionOfShabbat(shabbat), 0);
}

// Without a help callback in the context the button and the help key do nothing.
void frmEnrollment::ShowCardHelp()
{
    if (m_ctx.showHelp)
        m_ctx.showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::MemberCard));
}

// Reads the controls into a draft without changing the card or asking the database. Beside the
// typed values it carries the state as read, so the save can tell what the user changed from what
// the card could not show.
MemberDraft frmEnrollment::draft() const
{
    MemberDraft d;
    // Still empty for a new member, which is how save() recognises one.
    d.memberId = m_lblMemberID->text();
    d.family = m_txtLastName->text();
    d.firstName = m_txtFirstName->text();
    d.midName = m_txtMiddleName->text();
    d.nickName = m_txtNickName->text();
    d.idNumber = m_txtID->text();
    d.man = m_optMan->isChecked();
    d.tribe = GetSelectedTribe();
    d.status = GetSelectedStatus();
    d.minyan = m_cboMinian->currentData().toInt();
    d.membershipType = m_cboMemberType->currentData().toInt();
    d.adarCustom = m_cboTradition->currentIndex() >= 0 ? m_cboTradition->currentData().toInt() : 0;
    d.birth = m_dtBirthdayDate->value();
    // Index 0 is the entry for no portion and index -1 means no entry at all; both give -1. The
    // spouse below follows the same rule, and a stored spouse that the list could not show travels
    // in keptAsStored instead.
    d.parasha = m_cboSedra->currentIndex() > 0 ? m_cboSedra->currentData().toInt() : -1;
    d.marriage = m_dtMarriageDate->value();
    d.spouseId = m_cboSpose->currentIndex() > 0 ? m_cboSpose->currentData().toLongLong() : -1;
    d.vip = m_chkVIP->isChecked();
    d.amota = m_chkAmotaMember->isChecked();
    d.devarTora = m_chkDevarTora->isChecked();
    d.koreTora = m_chkKoreTora->isChecked();
    d.koreAftra = m_chkKoreHTora->isChecked();
    d.hazan = m_chkPrayer->isChecked();
    // One box speaks for all three honours, because ApplyGenderRules enables and greys them
    // together.
    d.honourBoxesEnabled = m_chkKoreTora->isEnabled();
    d.familyHead = m_ChkFamilyHead->isChecked();
    d.telHome = m_txtTelHome->text();
    d.telWork = m_txtTelWork->text();
    d.mobile = m_txtMobile1->text();
    d.fax = m_txtFax->text();
    d.email = m_txtEmailAddress->text();
    d.address = m_txtAddress->text();
    d.city = m_txtCity->text();
    d.country = m_txtCountry->text();
    d.zip = m_txtZip->text();
    d.comment = m_txtComment->text();
    d.fatherName = m_txtFatherName->text();
    d.motherName = m_txtMotherName->text();
    d.blessedList = m_txtBlessedList->text();
    d.discount = m_txtRebait->text();
    d.picturePath = m_sPicturePath;
    d.storedPicturePath = m_storedPicturePath;
    d.pictureChanged = m_bPictureIsChanged;
    // The stored ids are passed in so that those the list does not offer survive the save.
    d.roles = chosenIds(m_lstRoles, m_storedRoles);
    d.mailingLists = chosenIds(m_lstEl, m_storedMailingLists);
    d.asRead = m_asRead;
    d.keptAsStored = m_keptAsStored;
    return d;
}

// Tells why the draft was refused and leads the user to the place. A subject text, when there is
// one, fills the first placeholder of the message.
void frmEnrollment::showRefusal(const Refusal& refusal)
{
    const QString message = refusal.subjectTextId ? mdlGUI::FillSubject(T(refusal.textId), T(refusal.subjectTextId), 1)
                                                  : T(refusal.textId);
    mdlGUI::MsgBoxEx(message, rtlFlags(mdlGUI::vbOKOnly), T(11));
    // The page is opened before the focus is set, since a box on a hidden page could not take it
    // visibly.
    m_tabDetails->setCurrentIndex(refusal.page);
    // Any field name other than these two ends at the discount box, so a new check on another
    // field needs a branch of its own here.
    QLineEdit* field = refusal.field == QLatin1String("family") ? m_txtLastName
        : refusal.field == QLatin1String("firstName")           ? m_txtFirstName
                                                                : m_txtRebait;
    field->setFocus();
}

// Returns true when the card was accepted and closes. After a refusal or a failure it returns
// false and leaves the card open with everything typed, so the user can correct it and press OK
// again.
bool frmEnrollment::save()
{
    // The draft is taken once, so the values that were checked are the ones that are stored.
    MemberDraft d = draft();
    if (auto refusal = validateMember(d)) {
        showRefusal(*refusal);
        return false;
    }
    // The spouse card ends here: its draft waits for the outer card and no database is touched.
    // The checks above have already run, so the outer card gets a draft that passed them.
    if (m_bKeepDraftOnly) {
        m_acceptedDraft = d;
        ExitCode = 0;
        accept();
        return true;
    }
    // The spouse is typed in a card of its own and saved with this one once both cards are closed,
    // so that no transaction waits on a person.
    std::optional<MemberDraft> spouse;
    const int status = d.status;
    // The offer to enter a spouse is for a new family head with status 1 or 3 who has chosen none
    // from the list. A stored member and a card opened for a child are not asked.
    if (d.memberId.isEmpty() && d.familyHead && d.spouseId < 0 && (status == 1 || status == 3) && !m_bOpenInChildMode) {
        // No is the default button, so a hasty Enter saves the member alone.
        const int answer = mdlGUI::MsgBoxEx(T(2529), rtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11));
        if (answer == mdlGUI::vbYes) {
            // A spouse card that is cancelled returns nothing, and the member is then saved
            // without a spouse. An accepted one is also put in m_typedSpouse, in case the save
            // below fails.
            spouse = openSpouseCard(headValuesOf(d));
            if (spouse)
                m_typedSpouse = spouse;
        }
    }
    // Set ahead of the save and put back to 1 in the handler, so a failed attempt does not leave
    // the code of a success behind.
    ExitCode = 0;
    try {
        const PictureStore pictures { m_ctx.picFolder };
        const long long id = spouse
            ? saveMemberWithNewSpouse(m_ctx.database(), m_ctx.cal(), d, *spouse, pictures).headId
            : saveMember(m_ctx.database(), m_ctx.cal(), d, pictures);
        // A new member gets the number under which the row was stored; with a new spouse it is the
        // head's number and not the spouse's.
        m_memberId = QString::number(id);
        // The stored path led to one of the program's own files: the row no longer names it, and the
        // file itself is left as it was.
        if (m_pictureIsProgramFile && d.pictureChanged && d.picturePath.trimmed() != m_storedPicturePath.trimmed())
            mdlGUI::MsgBoxEx(mdlGUI::FillPath(T(4981), m_storedPicturePath, 1),
                rtlFlags(mdlGUI::vbOKOnly | mdlGUI::vbExclamation), T(11));
    } catch (const std::exception& e) {
        // The card stays open after a failure, and closing it from here must read as a cancel
        // again.
        ExitCode = 1;
        mdlGUI::ShowFailure(
            kSaveFailed, e, QStringLiteral("frmEnrollment: save"), mdlGUI::vbOKOnly | mdlGUI::vbCritical);
        return false;
    }
    // Reached only once the save has returned without an exception. A card that merely kept a
    // draft left earlier and does not set it.
    m_bIsChanged = true;
    accept();
    return true;
}
