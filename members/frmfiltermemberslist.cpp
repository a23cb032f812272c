/*
 * Lets the user choose criteria for a list of members and turns them into the filter object that
 * the caller handed in. The constructor only creates and places the controls; the first show then
 * sets the texts and the layout and fills the lists, so the mode flags must be set before that.
 * Apply collects the state of the controls in one MemberFilterChoices value, checks the age range
 * and builds the filter from it. The caller learns the outcome from the dialog result, bIsChanged
 * and m_bShowEmptySheet. Ids travel as item data under Qt::UserRole, from the fill code to
 * choices().
 */
#include "frmfiltermemberslist.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/mirror.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using mdlGUI::placeTwips;
using members::MemberFilterChoices;

namespace {
using mdlParashot::T;

// Returns the widget it was given with its own type, so that creating, naming and storing it fit
// in one expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// QRect::bottom() is the last row inside the rectangle, so one is added to get the first free y
// below it: a widget at y 10 with height 20 gives 29 + 1 = 30.
int bottomOf(const QWidget* w) { return w->geometry().bottom() + 1; }

// Whole rows the member names list shows: the design's height gives about four rows of the common
// UI font, too few to pick from a list of every member.
constexpr int kMemberListRows = 7;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kListNotLoaded = 4191;
constexpr int kFilterNotApplied = 4194;
} // namespace

// The database is held by reference and the filter by pointer, so both must outlive the dialog.
// From conf only the mailing lists and the roles are taken here; their order in conf becomes the
// order in the lists.
frmFilterMembersList::frmFilterMembersList(
    const clsAppConf& conf, db::Database& database, mdlDB::Filter& filter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(database)
    , m_filter(&filter)
{
    m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::MembersFilter);
    setObjectName(QStringLiteral("frmFilterMembersList"));
    setModal(true);
    for (const auto& [id, name] : conf.m_oElCust)
        m_mailingLists.append({ id, name });
    for (const auto& [id, name] : conf.m_oRolesCust)
        m_roles.append({ id, name });
    buildUi();
}

frmFilterMembersList::~frmFilterMembersList() = default;

// Creates every control at its design position in twips, without texts. Controls inside a group
// box are placed relative to that box, so they follow when LoadGui or growMembersList moves it.
// The signals are connected here too, before any list has content.
void frmFilterMembersList::buildUi()
{
    setFixedSize(mdlGUI::twipsToPixels(7425), mdlGUI::twipsToPixels(9855));
    m_lblCaption = named(new platform::win::PlainLabel(this), "lblCaption");
    placeTwips(m_lblCaption, 0, 0, 7440, 345);
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(
        QStringLiteral("QLabel { background-color: #1f4e9c; color: white; font-weight: bold; padding: 0 6px; }"));

    m_lblMember = named(new platform::win::PlainLabel(this), "lblMember");
    placeTwips(m_lblMember, 720, 480, 1900, 375);
    m_txtSelMember = named(new QLineEdit(this), "txtSelMember");
    placeTwips(m_txtSelMember, 2760, 480, 2295, 375);
    m_lslEventPerPersonal = named(new QListWidget(this), "lslEventPerPersonal");
    m_lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    placeTwips(m_lslEventPerPersonal, 2760, 915, 2295, 1215);
    m_checkSelectGroup = named(new QCheckBox(this), "checkSelectGroup");
    placeTwips(m_checkSelectGroup, 2760, 2160, 2295, 300);
    // Stays off until checkFamilyGroup finds that the one selected member heads a family.
    m_checkSelectGroup->setEnabled(false);
    m_lblMinian = named(new platform::win::PlainLabel(this), "lblMinian");
    placeTwips(m_lblMinian, 720, 2520, 1900, 315);
    m_cboMinian = named(new QComboBox(this), "cboMinian");
    placeTwips(m_cboMinian, 2760, 2520, 2250, 315);
    m_lblMemverType = named(new platform::win::PlainLabel(this), "lblMemverType");
    placeTwips(m_lblMemverType, 720, 3000, 1900, 315);
    m_lstMemberType = named(new QListWidget(this), "lstMemberType");
    m_lstMemberType->setSelectionMode(QAbstractItemView::MultiSelection);
    placeTwips(m_lstMemberType, 2760, 2880, 2295, 735);
    m_lblEl = named(new platform::win::PlainLabel(this), "lblEl");
    placeTwips(m_lblEl, 720, 3720, 1900, 315);
    m_lstEl = named(new QListWidget(this), "lstEl");
    m_lstEl->setSelectionMode(QAbstractItemView::MultiSelection);
    placeTwips(m_lstEl, 2760, 3720, 2295, 855);

    m_FrmRoles = named(new QGroupBox(this), "FrmRoles");
    placeTwips(m_FrmRoles, 120, 4680, 5175, 1755);
    // The role buttons get a group of their own because setRoleButtonsOff must lift its
    // exclusivity for a moment to leave them all unchecked.
    m_roleGroup = new QButtonGroup(this);
    const struct
    {
        // Points at the member variable itself, so the loop below can store each new button in its
        // member.
        QRadioButton** button;
        const char* name;
        int top;
    } roles[] = { { &m_optHazan, "optHazan", 240 }, { &m_optKoreBeHaftora, "optKoreBeHaftora", 480 },
        { &m_optVIP, "optVIP", 720 }, { &m_optAmotaMember, "optAmotaMember", 960 },
        { &m_optDevarTora, "optDevarTora", 1200 }, { &m_optKoreBeTora, "optKoreBeTora", 1440 } };
    for (const auto& r : roles) {
        *r.button = named(new QRadioButton(m_FrmRoles), r.name);
        placeTwips(*r.button, 120, r.top, 2400, 255);
        m_roleGroup->addButton(*r.button);
        // The button is captured by value because r is gone when the click comes. A click on a
        // role button drops the choice in the role list, and a click in the list drops the button.
        // Neither handler sets off the other, since clicked and itemClicked come from the user and
        // not from setChecked or clearSelection.
        connect(*r.button, &QRadioButton::clicked, this, [this, b = *r.button] {
            if (b->isChecked())
                m_lstRoles->clearSelection();
        });
    }
    m_lstRoles = named(new QListWidget(m_FrmRoles), "lstRoles");
    placeTwips(m_lstRoles, 2640, 240, 2295, 1335);
    connect(m_lstRoles, &QListWidget::itemClicked, this, [this] {
        // A click can also leave nothing selected; the role buttons are then left alone.
        if (!m_lstRoles->selectedItems().isEmpty())
            setRoleButtonsOff();
    });

    m_FrameStatus = named(new QGroupBox(this), "FrameStatus");
    placeTwips(m_FrameStatus, 5400, 4680, 1935, 1755);
    // The index of the button is the marital status code that choices() reports, and the texts in
    // LoadGui follow the same order.
    for (int i = 0; i < 4; ++i) {
        m_optStatus[i] = new QRadioButton(m_FrameStatus);
        m_optStatus[i]->setObjectName(QStringLiteral("optStatus%1").arg(i));
        placeTwips(m_optStatus[i], 120, 240 + 360 * i, 1700, 255);
    }
    m_frameShevet = named(new QGroupBox(this), "frameShevet");
    placeTwips(m_frameShevet, 120, 6480, 5175, 840);
    m_optCohen = named(new QRadioButton(m_frameShevet), "optCohen");
    placeTwips(m_optCohen, 120, 240, 900, 255);
    m_optIsrael = named(new QRadioButton(m_frameShevet), "optIsrael");
    placeTwips(m_optIsrael, 1080, 240, 900, 255);
    m_optLevi = named(new QRadioButton(m_frameShevet), "optLevi");
    placeTwips(m_optLevi, 120, 480, 900, 255);
    m_FrameGender = named(new QGroupBox(this), "FrameGender");
    placeTwips(m_FrameGender, 5400, 6480, 1935, 840);
    m_optMan = named(new QRadioButton(m_FrameGender), "optMan");
    placeTwips(m_optMan, 120, 240, 1700, 255);
    m_optWoman = named(new QRadioButton(m_FrameGender), "optWoman");
    placeTwips(m_optWoman, 120, 480, 1700, 255);

    m_FrameAgesRange = named(new QGroupBox(this), "FrameAgesRange");
    placeTwips(m_FrameAgesRange, 120, 7320, 5175, 735);
    m_lblFromAge = named(new platform::win::PlainLabel(m_FrameAgesRange), "lblFromAge");
    placeTwips(m_lblFromAge, 120, 240, 700, 315);
    m_cboFromAge = named(new QComboBox(m_FrameAgesRange), "cboFromAge");
    placeTwips(m_cboFromAge, 840, 240, 1410, 315);
    m_lblToAge = named(new platform::win::PlainLabel(m_FrameAgesRange), "lblToAge");
    placeTwips(m_lblToAge, 2760, 240, 700, 315);
    m_cboToAge = named(new QComboBox(m_FrameAgesRange), "cboToAge");
    placeTwips(m_cboToAge, 3480, 240, 1410, 315);

    m_emailFrame = named(new QGroupBox(this), "emailFrame");
    placeTwips(m_emailFrame, 5400, 7320, 1935, 735);
    m_OptWithEmail = named(new QRadioButton(m_emailFrame), "OptWithEmail");
    placeTwips(m_OptWithEmail, 120, 120, 1700, 255);
    m_OptWithoutEmail = named(new QRadioButton(m_emailFrame), "OptWithoutEmail");
    placeTwips(m_OptWithoutEmail, 120, 360, 1700, 255);

    m_ChkFamilyHead = named(new QCheckBox(this), "ChkFamilyHead");
    placeTwips(m_ChkFamilyHead, 240, 8160, 2500, 255);
    m_ChkEmptySheet = named(new QCheckBox(this), "ChkEmptySheet");
    placeTwips(m_ChkEmptySheet, 5280, 8160, 2000, 255);
    // Hidden until LoadGui finds m_bShowEmptySheet set. choices() later reads this hidden state to
    // know whether the box was offered.
    m_ChkEmptySheet->hide();

    m_FrameBalance = named(new QGroupBox(this), "FrameBalance");
    placeTwips(m_FrameBalance, 120, 8520, 7215, 855);
    m_OptionNegative = named(new QRadioButton(m_FrameBalance), "OptionNegative");
    placeTwips(m_OptionNegative, 240, 240, 4000, 255);
    m_OptionPositive = named(new QRadioButton(m_FrameBalance), "OptionPositive");
    placeTwips(m_OptionPositive, 240, 480, 4000, 255);
    // As with the empty sheet box, being hidden means that the balance was not offered, and
    // choices() then sets no balance.
    m_FrameBalance->hide();

    m_cmdApply = named(new QPushButton(this), "cmdApply");
    placeTwips(m_cmdApply, 1560, 9480, 1215, 330);
    m_cmdClear = named(new QPushButton(this), "cmdClear");
    placeTwips(m_cmdClear, 3120, 9480, 1215, 330);
    m_cmdHelp = named(new QPushButton(this), "cmdHelp");
    placeTwips(m_cmdHelp, 4680, 9480, 1215, 330);
    // Push buttons in a QDialog are auto-default, so Enter in the search box would press one of
    // them. Switching this off for all three keeps Enter from applying a half-made choice.
    m_cmdApply->setAutoDefault(false);
    m_cmdClear->setAutoDefault(false);
    m_cmdHelp->setAutoDefault(false);

    connect(m_cmdApply, &QPushButton::clicked, this, &frmFilterMembersList::Apply);
    connect(m_cmdClear, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmFilterMembersList::ShowHelp);
    // textEdited comes only from the user's typing, not from text set by the program.
    connect(m_txtSelMember, &QLineEdit::textEdited, this, &frmFilterMembersList::searchMember);
    connect(m_lslEventPerPersonal, &QListWidget::itemClicked, this, &frmFilterMembersList::checkFamilyGroup);
    connect(m_ChkEmptySheet, &QCheckBox::clicked, this, &frmFilterMembersList::onEmptySheetClicked);
}

// Loads once, at the first show and not in the constructor, so that the caller can set the mode
// flags in between. When the same dialog is shown again the earlier choices are still there, and
// only the search text is selected anew.
void frmFilterMembersList::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        bIsChanged = false;
        // Must run before LoadFilterDialog: growMembersList, called in it, puts a trial row in the
        // members list and takes row 0 out again, which relies on the list being empty.
        LoadGui();
        LoadFilterDialog();
    }
    QDialog::showEvent(event);
    mdlGUI::SelectAllText(m_txtSelMember);
}

// Sets texts and fonts and then fits the layout to the mode. An exception ends the work where it
// stands and is reported; the dialog still opens with what was done so far.
void frmFilterMembersList::LoadGui()
{
    try {
        if (gblnRTL)
            mdlGUI::FlipControls(this);
        mdlGUI::ApplyFormFonts(this);
        // Needs the final fonts, because it measures a row, and must come before the moves below,
        // which start from the positions it leaves.
        growMembersList();
        setWindowTitle(T(679));
        m_lblCaption->setText(T(679));
        m_lblMember->setText(T(672));
        m_checkSelectGroup->setText(T(2540));
        m_lblMinian->setText(T(1653));
        m_lblMemverType->setText(T(1654));
        m_lblEl->setText(T(3160));
        m_FrmRoles->setTitle(T(1934));
        m_optHazan->setText(T(1648));
        m_optKoreBeHaftora->setText(T(1651));
        m_optVIP->setText(T(1647));
        m_optAmotaMember->setText(T(1652));
        m_optDevarTora->setText(T(1650));
        m_optKoreBeTora->setText(T(1649));
        m_FrameStatus->setTitle(T(1619));
        for (int i = 0; i < 4; ++i)
            m_optStatus[i]->setText(T(1620 + i));
        m_frameShevet->setTitle(T(1615));
        m_optCohen->setText(T(1616));
        m_optIsrael->setText(T(1618));
        m_optLevi->setText(T(1617));
        m_FrameGender->setTitle(T(1612));
        m_optMan->setText(T(111));
        m_optWoman->setText(T(112));
        m_FrameAgesRange->setTitle(T(2447));
        m_lblFromAge->setText(T(2448));
        m_lblToAge->setText(T(2449));
        m_OptWithEmail->setText(T(3113));
        m_OptWithoutEmail->setText(T(3114));
        m_ChkFamilyHead->setText(T(1664));
        m_ChkEmptySheet->setText(T(3080));
        m_FrameBalance->setTitle(T(600));
        m_OptionNegative->setText(T(2194));
        m_OptionPositive->setText(T(2195));
        m_cmdApply->setText(T(1629));
        m_cmdClear->setText(T(1529));
        m_cmdHelp->setText(T(1994));

        // Mailing lists are a criterion only in table mode. Otherwise the list is greyed here and
        // LoadFilterDialog leaves it empty, so choices() reports none.
        if (!m_bTableFilteringOnly) {
            m_lblEl->setEnabled(false);
            m_lstEl->setEnabled(false);
        }
        const int gap = mdlGUI::twipsToPixels(100);
        // Moves the three buttons to one height and ends the window just under them. Only y
        // changes, so x stays as FlipControls left it. The buttons are equally high, so the bottom
        // of one serves for all.
        auto placeButtonsBelow = [&](int y) {
            for (QPushButton* b : { m_cmdApply, m_cmdClear, m_cmdHelp })
                b->move(b->x(), y);
            setFixedSize(width(), bottomOf(m_cmdApply) + mdlGUI::twipsToPixels(255));
        };
        // The short form of the dialog: only the members, the minyan, the member types and the
        // family head box remain, and the controls below move up under the member types. This mode
        // goes before the balance mode when both flags are set.
        if (m_bShowEmptySheet) {
            m_ChkEmptySheet->show();
            for (QWidget* w : std::initializer_list<QWidget*> { m_FrameGender, m_FrmRoles, m_FrameStatus, m_frameShevet,
                     m_FrameAgesRange, m_FrameBalance, m_emailFrame, m_lstEl, m_lblEl })
                w->hide();
            m_ChkFamilyHead->move(m_ChkFamilyHead->x(), bottomOf(m_lstMemberType) + gap);
            m_ChkEmptySheet->move(m_ChkEmptySheet->x(), m_ChkFamilyHead->y());
            placeButtonsBelow(bottomOf(m_ChkFamilyHead) + gap);
            // Only a starting value; the user can untick it.
            m_ChkFamilyHead->setChecked(true);
        } else if (m_bShowBalanceFilter) {
            // The buttons already stand below the balance box in the design, so nothing has to
            // move. In the last branch that box stays hidden and the buttons close the gap it
            // leaves.
            m_FrameBalance->show();
        } else {
            placeButtonsBelow(bottomOf(m_ChkFamilyHead) + gap);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("Member filter: load"));
    }
}

// Makes the members list high enough for kMemberListRows rows of the actual font. With rows of 17
// pixels, a frame of 1 and a list 81 high, it grows by 7 * 17 + 2 - 81 = 40 pixels. A list that is
// already high enough is left as it is.
void frmFilterMembersList::growMembersList()
{
    QListWidget* list = m_lslEventPerPersonal;
    list->addItem(QStringLiteral("X")); // the height of a row in the list's font
    const int row = list->sizeHintForRow(0);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(0);
    const int grow = kMemberListRows * row + 2 * list->frameWidth() - list->height();
    if (grow <= 0)
        return;
    // Everything that stands below the list moves down by what it grows, and so does the window's end.
    const int below = bottomOf(list);
    // The old bottom edge was taken before this resize; measured afterwards, it would miss the
    // controls that the grown list now covers.
    list->resize(list->width(), list->height() + grow);
    // Only direct children are moved, as those inside a group box go along with it. Hidden ones
    // move too, so the empty sheet and balance boxes are in the right place if LoadGui shows them
    // later.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != list && w->y() >= below)
            w->move(w->x(), w->y() + grow);
    setFixedSize(width(), height() + grow);
}

// Fills the lists and sets the starting choices. Each entry carries its code or id as item data,
// since choices() reads the data and not the row number.
void frmFilterMembersList::LoadFilterDialog()
{
    m_cboMinian->clear();
    // The first entry stands for no restriction. choices() recognises it by its index 0, so it has
    // to stay first.
    m_cboMinian->addItem(T(1935), -1);
    for (int i = 0; i < 4; ++i)
        m_cboMinian->addItem(T(1700 + i), i);
    m_cboMinian->setCurrentIndex(0);
    m_lstMemberType->clear();
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(T(1710 + i), m_lstMemberType);
        item->setData(Qt::UserRole, i);
        // Types 0 and 1 start out selected and type 2 does not, so an untouched dialog already
        // restricts the member types.
        item->setSelected(i < 2);
    }
    for (QComboBox* ages : { m_cboFromAge, m_cboToAge }) {
        ages->clear();
        // The first entry of both boxes means no limit and carries -1, which keeps it apart from
        // the real age 0. Age 30 therefore stands at index 31.
        ages->addItem(T(2450), -1);
        for (int age = 0; age <= 120; ++age)
            ages->addItem(QString::number(age), age);
        ages->setCurrentIndex(0);
    }
    // A failure here is reported and caught on its own, so the mailing lists and roles below are
    // still filled.
    try {
        mdlGUI::FillMembersList(m_db, m_lslEventPerPersonal, nullptr, QString(), false);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Member filter: members not listed"));
    }
    m_lstEl->clear();
    if (m_bTableFilteringOnly)
        for (const members::IdText& list : m_mailingLists)
            (new QListWidgetItem(list.second, m_lstEl))->setData(Qt::UserRole, list.first);
    m_lstRoles->clear();
    for (const members::IdText& role : m_roles)
        (new QListWidgetItem(role.second, m_lstRoles))->setData(Qt::UserRole, role.first);
}

// The order of the two actions matters: the first closes the dialog, the second opens the help. A
// key that handleWindowKey takes does not reach QDialog, so QDialog's own handling of it does not
// run as well.
void frmFilterMembersList::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { [this] { ClearAndClose(); }, [this] { ShowHelp(); } }))
        QDialog::keyPressEvent(event);
}

// The filter is emptied before the dialog is rejected, so the caller gets a rejected result
// together with a cleared filter, and bIsChanged is not set.
void frmFilterMembersList::ClearAndClose()
{
    m_filter->clear();
    reject();
}

void frmFilterMembersList::ShowHelp()
{
    if (!m_sHelpUrl.trimmed().isEmpty())
        mdlGUI::ShowHelp(m_sHelpUrl);
}

void frmFilterMembersList::searchMember() { mdlGUI::ScrollToTypedText(m_lslEventPerPersonal, m_txtSelMember->text()); }

// Decides whether the whole family of the selected member can be asked for. The box is first
// cleared and switched off, so each click in the list drops an earlier tick. It is switched on
// again only when exactly one member is selected and that member's row is marked as family head;
// with none or several selected the database is not read.
void frmFilterMembersList::checkFamilyGroup()
{
    m_checkSelectGroup->setChecked(false);
    m_checkSelectGroup->setEnabled(false);
    const QList<QListWidgetItem*> selected = m_lslEventPerPersonal->selectedItems();
    if (selected.size() != 1)
        return;
    try {
        db::Recordset rs = m_db.OpenSnapshot(
            QStringLiteral("Select * from members where memberID=?"), { selected.first()->data(Qt::UserRole) });
        if (!rs.Eof() && mdlDB::boolClearNull(rs.value(QStringLiteral("FemilyHead")), false))
            m_checkSelectGroup->setEnabled(true);
    } catch (const std::exception& e) {
        // The box stays off: the family cannot be offered without reading its head.
        mdlPublic::WriteLog(QStringLiteral("Member filter: family head not read: ") + errorDescription(e));
    }
}

// Ticking the empty sheet greys the other criteria, and unticking brings them back. Greying does
// not reset them: members that were selected and the family head tick are still reported by
// choices().
void frmFilterMembersList::onEmptySheetClicked()
{
    m_checkSelectGroup->setChecked(false);
    if (m_ChkEmptySheet->isChecked()) {
        EnableAllCriteria(false);
    } else {
        EnableAllCriteria(true);
        // Has to follow EnableAllCriteria, which switches on the family box whatever is selected;
        // this call sets it again from the current selection.
        checkFamilyGroup();
    }
    m_ChkEmptySheet->setEnabled(true);
}

void frmFilterMembersList::EnableAllCriteria(bool enabled)
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_txtSelMember, m_lslEventPerPersonal, m_checkSelectGroup, m_lblMember })
        w->setEnabled(enabled);
    EnableCriteria(enabled);
}

// Names the controls inside the frames as well as the frames. A child that was disabled by its own
// call stays disabled when its frame is enabled, so whatever is switched off here must also be
// switched on here.
void frmFilterMembersList::EnableCriteria(bool enabled)
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_FrameBalance, m_FrameGender, m_FrameStatus, m_frameShevet, m_ChkFamilyHead,
            m_cboMinian, m_lblMinian, m_lblMemverType, m_lstMemberType, m_FrmRoles, m_FrameAgesRange, m_lblFromAge,
            m_cboFromAge, m_lblToAge, m_cboToAge, m_optHazan, m_optKoreBeHaftora, m_optVIP, m_optAmotaMember,
            m_optDevarTora, m_optKoreBeTora, m_optCohen, m_optLevi, m_optIsrael, m_optMan, m_optWoman, m_OptionNegative,
            m_OptionPositive, m_optStatus[0], m_optStatus[1], m_optStatus[2], m_optStatus[3] })
        w->setEnabled(enabled);
}

void frmFilterMembersList::setRoleButtonsOff()
{
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted, the
    // buttons are cleared and the rule is restored. Without the last step several roles could be
    // checked at once.
    m_roleGroup->setExclusive(false);
    for (QAbstractButton* b : m_roleGroup->buttons())
        b->setChecked(false);
    m_roleGroup->setExclusive(true);
}

// Reads the controls into a plain value without touching the database or the filter. Where nothing
// is chosen, the field keeps its default or gets -1, as for the ages, the tribe and the gender.
MemberFilterChoices frmFilterMembersList::choices() const
{
    MemberFilterChoices c;
    c.tableMode = m_bTableFilteringOnly;
    // isHidden tells whether the box itself was hidden, not whether it is on the screen, so the
    // answer does not depend on the dialog being open.
    c.balanceShown = !m_FrameBalance->isHidden();
    c.emptySheetShown = !m_ChkEmptySheet->isHidden();
    c.emptySheet = c.emptySheetShown && m_ChkEmptySheet->isChecked();
    for (int row : mdlGUI::SelectedRows(m_lstEl))
        c.mailingLists << m_lstEl->item(row)->data(Qt::UserRole).toInt();
    // With neither button checked the email field keeps its default.
    if (!m_emailFrame->isHidden()) {
        if (m_OptWithoutEmail->isChecked())
            c.email = MemberFilterChoices::Email::Without;
        else if (m_OptWithEmail->isChecked())
            c.email = MemberFilterChoices::Email::With;
    }
    for (int row : mdlGUI::SelectedRows(m_lslEventPerPersonal)) {
        const QListWidgetItem* item = m_lslEventPerPersonal->item(row);
        // The text goes along with the id for members, member types and the minyan, while mailing
        // lists and roles are passed as ids alone.
        c.members << members::IdText { item->data(Qt::UserRole).toInt(), item->text() };
    }
    c.withFamily = m_checkSelectGroup->isChecked();
    c.fromAge = m_cboFromAge->currentData().toInt();
    c.toAge = m_cboToAge->currentData().toInt();
    for (int row : mdlGUI::SelectedRows(m_lstMemberType)) {
        const QListWidgetItem* item = m_lstMemberType->item(row);
        c.memberTypes << members::IdText { item->data(Qt::UserRole).toInt(), item->text() };
    }
    if (m_cboMinian->currentIndex() > 0) {
        c.minyan = m_cboMinian->currentData().toInt();
        c.minyanText = m_cboMinian->currentText();
    }
    c.familyHead = m_ChkFamilyHead->isChecked();
    using Role = MemberFilterChoices::RoleFlag;
    const std::pair<QRadioButton*, Role> roles[] = { { m_optHazan, Role::Hazan },
        { m_optKoreBeHaftora, Role::KoreBeHaftora }, { m_optVIP, Role::VIP }, { m_optAmotaMember, Role::AmotaMember },
        { m_optDevarTora, Role::DevarTora }, { m_optKoreBeTora, Role::KoreBeTora } };
    // The button group is exclusive, so at most one button matches; with none checked roleFlag
    // keeps its default.
    for (const auto& [button, role] : roles)
        if (button->isChecked())
            c.roleFlag = role;
    // The list has the default single selection, so the first selected item is the only one.
    if (const QList<QListWidgetItem*> role = m_lstRoles->selectedItems(); !role.isEmpty())
        c.role = role.first()->data(Qt::UserRole).toInt();
    for (int i = 0; i < 4; ++i)
        if (m_optStatus[i]->isChecked())
            c.maritalStatus = i;
    // The codes are 0 for Cohen, 1 for Levi and 2 for Israel, which is not the order in which the
    // buttons were created. With no button checked the value is -1.
    c.tribe = m_optCohen->isChecked() ? 0 : m_optLevi->isChecked() ? 1 : m_optIsrael->isChecked() ? 2 : -1;
    // 1 is a man and 0 a woman, so no choice needs -1 and must not be tested as zero.
    c.gender = m_optMan->isChecked() ? 1 : m_optWoman->isChecked() ? 0 : -1;
    if (c.balanceShown)
        c.balance = m_OptionNegative->isChecked() ? -1 : m_OptionPositive->isChecked() ? 1 : 0;
    return c;
}

// Closes the dialog only when the filter was built. A bad age range or an exception shows a
// message and returns early, with bIsChanged, m_bShowEmptySheet and the user's choices untouched.
void frmFilterMembersList::Apply()
{
    const MemberFilterChoices c = choices();
    if (!members::isAgeRangeValid(c.fromAge, c.toAge)) {
        mdlGUI::MsgBoxEx(T(2451), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        return;
    }
    try {
        *m_filter = members::buildMemberFilter(c, m_db, today());
    } catch (const std::exception& e) {
        // The filter stays as it was and the dialog stays open.
        mdlGUI::ShowFailure(kFilterNotApplied, e, QStringLiteral("frmFilterMembersList::Apply"));
        return;
    }
    // The flag changes its meaning here: before the first show it asks for the empty sheet box,
    // and from now on it tells the caller whether that box was ticked. If the box was offered but
    // left unticked, the flag turns from true to false.
    m_bShowEmptySheet = c.emptySheet;
    bIsChanged = true;
    accept();
}
