/*
 * Enters one charge or credit for many members at once. The base dialog builds the controls in its
 * constructor and fills them on first show; from then on a filter change reloads the member list
 * and the map of member details beside it, which share the member id as key. Submit reads the
 * rules and the amount, checks them with the marked members, asks the derived dialog for the rows
 * and hands them to one save. The derived dialogs add their own fields to a column of the base and
 * turn the controls into drafts.
 */
#include "accounts/bulkmembersdialog.h"
#include "accounts/dialogsupport.h"
#include "accounts/frmpersonalcredit.h"
#include "accounts/frmpersonalduty.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/plaintext.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/fieldlimit.h"
#include "ui/mirror.h"
#include "ui/windowkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using mdlParashot::T;

// The six flag boxes in the order their conditions are written, with their captions.
constexpr int kFlagCaptions[6] = { 1652, 1650, 1651, 1649, 1648, 1647 };
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotSaved = 4192;

void showMessage(int textId) { mdlGUI::MsgBoxEx(T(textId), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11)); }

} // namespace

// What depends on the derived dialog, such as the heading and the data of its own fields, waits
// for LoadGui: virtual calls made here would not reach the derived class. m_ownColumn must exist
// by the end of this constructor, because the derived constructors add to it.
BulkMembersDialog::BulkMembersDialog(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
    , m_ownColumn(new QVBoxLayout)
    , m_dtpGdate(new QDateTimeEdit(this))
    , m_txtAmount(new QLineEdit(this))
    , m_txtCommitmentReason(new QLineEdit(this))
    , m_lblCaption1(new platform::win::PlainLabel(this))
    , m_cboMinian(new QComboBox(this))
    , m_cboMemberType(new QComboBox(this))
    , m_FrmRoles(new QGroupBox(this))
    , m_lstRoles(new QListWidget(m_FrmRoles))
    , m_FrameStatus(new QGroupBox(this))
    , m_optSelAll(new QCheckBox(this))
    , m_cmdSelFamilyH(new QPushButton(this))
    , m_lslEventPerPersonal(new QListWidget(this))
    , m_lblDate(new platform::win::PlainLabel(this))
    , m_lblReason(new platform::win::PlainLabel(this))
    , m_cboSubType(new QComboBox(this))
    , m_btnJC(new QPushButton(this))
    , m_prgDuty(new QProgressBar(this))
    , m_cmdSubmit(new QPushButton(this))
    , m_cmdBack(new QPushButton(this))
    , m_cmdHelp(new QPushButton(this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (gblnRTL) {
        setLayoutDirection(Qt::RightToLeft);
        m_txtAmount->setLayoutDirection(Qt::LeftToRight); // the amount reads left to right
    }
    setMinimumSize(780, 620);
    m_txtAmount->setObjectName(QStringLiteral("txtAmount"));
    m_lslEventPerPersonal->setObjectName(QStringLiteral("lslEventPerPersonal"));
    m_lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lstRoles->setSelectionMode(QAbstractItemView::MultiSelection);
    datectl::setUpDateEdit(m_dtpGdate);

    auto* outer = new QVBoxLayout(this);
    QFont headingFont = m_lblCaption1->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    m_lblCaption1->setFont(headingFont);
    outer->addWidget(m_lblCaption1);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // Filters.
    auto* filters = new QVBoxLayout;
    auto* filterForm = new QFormLayout;
    platform::win::addPlainRow(filterForm, T(1653), m_cboMinian);
    platform::win::addPlainRow(filterForm, T(1654), m_cboMemberType);
    filters->addLayout(filterForm);
    auto* roles = new QVBoxLayout(m_FrmRoles);
    // The m_flags array gets its boxes here, not in the initialiser list. Unlike toggled, clicked
    // is not emitted by setChecked, so only a click reloads the list.
    for (int i = 0; i < 6; ++i) {
        m_flags[i] = new QCheckBox(m_FrmRoles);
        connect(m_flags[i], &QCheckBox::clicked, this, &BulkMembersDialog::FillDutyMembersList);
    }
    // Display order only: it gives the caption ids 1647 to 1652 from top to bottom, while the
    // index stays the one selectionFilter reads.
    for (int i : { 5, 4, 3, 1, 2, 0 }) // VIP, cantor, reader, words of Torah, haftarah, association
        roles->addWidget(m_flags[i]);
    roles->addWidget(m_lstRoles);
    filters->addWidget(m_FrmRoles);
    auto* statuses = new QVBoxLayout(m_FrameStatus);
    for (int i = 0; i < 4; ++i) {
        m_optStatus[i] = new QRadioButton(m_FrameStatus);
        statuses->addWidget(m_optStatus[i]);
        connect(m_optStatus[i], &QRadioButton::clicked, this, &BulkMembersDialog::FillDutyMembersList);
    }
    filters->addWidget(m_FrameStatus);
    filters->addStretch(1);
    columns->addLayout(filters);

    // List commands.
    auto* commands = new QVBoxLayout;
    m_optSelAll->setMinimumWidth(130);
    m_cmdSelFamilyH->setMinimumWidth(130);
    commands->addWidget(m_optSelAll);
    commands->addWidget(m_cmdSelFamilyH);
    commands->addStretch(1);
    columns->addLayout(commands);

    // The member list and the fields of the rows.
    auto* right = new QVBoxLayout;
    right->addWidget(m_lslEventPerPersonal, 1);
    auto* fields = new QFormLayout;
    platform::win::addPlainRow(fields, T(1781), m_txtAmount);
    right->addLayout(fields);
    // The column was made without a parent; adding it here gives it one, and places the derived
    // fields between the amount and the sub type.
    right->addLayout(m_ownColumn);
    auto* more = new QFormLayout;
    platform::win::addPlainRow(more, T(3183), m_cboSubType);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dtpGdate, 1);
    dateRow->addWidget(m_btnJC);
    more->addRow(m_lblDate, dateRow);
    more->addRow(m_lblReason, m_txtCommitmentReason);
    right->addLayout(more);
    columns->addLayout(right, 1);

    outer->addWidget(m_prgDuty);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Without auto default, QDialog's handling of Enter does not press these buttons, so Enter in
    // the amount box does not start a save through it.
    for (QPushButton* button : { m_cmdSubmit, m_cmdBack, m_cmdHelp }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    connect(m_cboMinian, &QComboBox::currentIndexChanged, this, &BulkMembersDialog::FillDutyMembersList);
    connect(m_cboMemberType, &QComboBox::currentIndexChanged, this, &BulkMembersDialog::FillDutyMembersList);
    connect(m_lstRoles, &QListWidget::itemSelectionChanged, this, &BulkMembersDialog::FillDutyMembersList);
    connect(m_optSelAll, &QCheckBox::toggled, this, &BulkMembersDialog::onSelectAll);
    connect(m_cmdSelFamilyH, &QPushButton::clicked, this, &BulkMembersDialog::selectFamilyHeads);
    connect(m_btnJC, &QPushButton::clicked, this, [this] { mdlPublic::PickDateFromJewishCalendar(m_dtpGdate); });
    connect(m_cmdSubmit, &QPushButton::clicked, this, &BulkMembersDialog::submit);
    connect(m_cmdBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, &BulkMembersDialog::ShowHelp);
}

// Loads once; a later show keeps the entries and the change flag and only resets the progress bar.
void BulkMembersDialog::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        LoadGui();
        // Set after LoadGui, so that the combo changes made while filling do not each query the
        // members.
        m_loaded = true;
        m_bIsChanged = false;
    }
    m_prgDuty->setValue(0);
    QDialog::showEvent(event);
}

void BulkMembersDialog::LoadGui()
{
    m_lblCaption1->setText(T(headingTextId()));
    setWindowTitle(T(headingTextId()));
    mdlGUI::ApplyFormFonts(this);
    m_FrmRoles->setTitle(T(1934));
    for (int i = 0; i < 6; ++i)
        m_flags[i]->setText(T(kFlagCaptions[i]));
    m_FrameStatus->setTitle(T(1619));
    for (int i = 0; i < 4; ++i)
        m_optStatus[i]->setText(T(1620 + i));
    m_optSelAll->setText(T(1974));
    m_cmdSelFamilyH->setText(T(2523));
    m_lblDate->setText(T(dateLabelTextId()));
    m_btnJC->setText(T(121));
    m_lblReason->setText(T(reasonLabelTextId()));
    m_cmdSubmit->setText(T(1911));
    m_cmdBack->setText(T(1529));
    m_cmdHelp->setText(T(1994));
    m_dtpGdate->setDate(accounts::todaySource()());
    m_cboSubType->clear();
    mdlGUI::FillEntityTypesCombo(m_conf, 1, m_cboSubType, -1);
    // Nothing is chosen at first, and chosenSubType then gives a null QVariant.
    m_cboSubType->setCurrentIndex(-1);
    m_cboMemberType->clear();
    // The first entry carries -1, the value selectionFilter also gives with no entry chosen; type
    // 2 shows text 1712 and carries 2.
    m_cboMemberType->addItem(T(1936), -1);
    for (int type = 0; type <= 2; ++type)
        m_cboMemberType->addItem(T(1710 + type), type);
    m_cboMemberType->setCurrentIndex(0);
    m_lstRoles->clear();
    for (const auto& [id, name] : m_conf.m_oRolesCust) {
        auto* item = new QListWidgetItem(name, m_lstRoles);
        item->setData(Qt::UserRole, id);
    }
    m_cboMinian->clear();
    m_cboMinian->addItem(T(1935), -1);
    for (int minyan = 0; minyan <= 3; ++minyan)
        m_cboMinian->addItem(T(1700 + minyan), minyan);
    m_cboMinian->setCurrentIndex(0);
    // accountancyFieldSize gives 0 for an unknown size, which max raises to 1; a size of 50 would
    // pass unchanged.
    mdlGUI::LimitToColumn(m_txtCommitmentReason,
        std::max(1, accounts::accountancyFieldSize(m_db, QStringLiteral("Comment"))), m_lblReason);
    LoadOwnControls();
    // One call fills the list and m_members together. This first fill takes its filter from
    // initialMemberFilter, not from the controls.
    mdlGUI::FillMembersList(m_db, m_lslEventPerPersonal, &m_members, accounts::initialMemberFilter(), false);
}

accounts::MemberSelectionFilter BulkMembersDialog::selectionFilter() const
{
    accounts::MemberSelectionFilter filter;
    filter.minyan = m_cboMinian->currentIndex() < 0 ? -1 : m_cboMinian->currentData().toInt();
    filter.membershipType = m_cboMemberType->currentIndex() < 0 ? -1 : m_cboMemberType->currentData().toInt();
    // With no status button checked, maritalStatus keeps the default of MemberSelectionFilter.
    for (int i = 0; i < 4; ++i) {
        if (m_optStatus[i]->isChecked())
            filter.maritalStatus = i;
    }
    // The indexes follow kFlagCaptions, so a change to the order of that array must be made here
    // too: index 0 has caption 1652 and sets amotaMember.
    filter.amotaMember = m_flags[0]->isChecked();
    filter.devarTora = m_flags[1]->isChecked();
    filter.koreAftra = m_flags[2]->isChecked();
    filter.koreTora = m_flags[3]->isChecked();
    filter.hazan = m_flags[4]->isChecked();
    filter.vip = m_flags[5]->isChecked();
    for (int row : mdlGUI::SelectedRows(m_lstRoles))
        filter.roles.append(m_lstRoles->item(row)->data(Qt::UserRole).toInt());
    return filter;
}

// Reloads the list for the filters now shown, then puts select all back to unchecked, because its
// state described the previous rows. This happens after a failed load as well.
void BulkMembersDialog::FillDutyMembersList()
{
    if (!m_loaded)
        return;
    try {
        mdlGUI::FillMembersList(
            m_db, m_lslEventPerPersonal, &m_members, accounts::memberSelectionFilter(selectionFilter()), false);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("Bulk money: members"));
    }
    // Without the blocker, unchecking would run onSelectAll and deselect the rows; with it, the
    // caption that onSelectAll sets has to be restored by hand.
    const QSignalBlocker quiet(m_optSelAll);
    m_optSelAll->setChecked(false);
    m_optSelAll->setText(T(1974));
}

// The caption of the box follows its state: 1975 while checked, 1974 while not. Painting is
// suspended during the pass so that a long list is not redrawn row by row.
void BulkMembersDialog::onSelectAll()
{
    const bool all = m_optSelAll->isChecked();
    m_optSelAll->setText(T(all ? 1975 : 1974));
    m_lslEventPerPersonal->setUpdatesEnabled(false);
    mdlGUI::SelectAllItems(m_lslEventPerPersonal, all);
    m_lslEventPerPersonal->setUpdatesEnabled(true);
}

void BulkMembersDialog::selectFamilyHeads()
{
    m_lslEventPerPersonal->setUpdatesEnabled(false);
    mdlGUI::SelectMoreItems(m_lslEventPerPersonal, [this](int row) {
        // Goes from row to item, from item to member id, from id to details: a row carrying 57 is
        // picked when m_members holds 57 with familyHead true. An id absent from the map gives a
        // default detail.
        return m_members.value(m_lslEventPerPersonal->item(row)->data(Qt::UserRole).toInt()).familyHead;
    });
    m_lslEventPerPersonal->scrollToTop();
    m_lslEventPerPersonal->setUpdatesEnabled(true);
}

// Joins the two halves of the member data: the list has the id and the text shown, m_members the
// percent. Details are looked up by id, not by position, so the order of the map does not matter.
std::vector<accounts::BulkMember> BulkMembersDialog::markedMembers() const
{
    std::vector<accounts::BulkMember> marked;
    for (int row : mdlGUI::SelectedRows(m_lslEventPerPersonal)) {
        const QListWidgetItem* item = m_lslEventPerPersonal->item(row);
        const int id = item->data(Qt::UserRole).toInt();
        marked.push_back({ id, item->text(), m_members.value(id).percent });
    }
    return marked;
}

// A null QVariant means that no sub type was chosen, which keeps this case apart from an entry
// whose data is 0.
QVariant BulkMembersDialog::chosenSubType() const
{
    return m_cboSubType->currentIndex() < 0 ? QVariant() : m_cboSubType->currentData();
}

// Goes through rules, checks, rows and save in that order; an early return before the save leaves
// nothing written. Refusals keep the dialog open with the input in place, while a failed save
// closes it as cancelled.
void BulkMembersDialog::submit()
{
    ledger::MoneyRules rules;
    try {
        rules = accounts::moneyRulesSource()(m_conf);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("Bulk money rows: rules"));
        return;
    }
    const std::vector<accounts::BulkMember> marked = markedMembers();
    // Read once, so that the amount checked is the one the rows are built from; an empty optional
    // goes to validateBulk like any other value.
    const std::optional<double> amount = ledger::readAmount(m_txtAmount->text());
    if (auto refusal = accounts::validateBulk(amount, m_dtpGdate->date(), marked.size(), rules)) {
        accounts::showRefusal(refusal->refusal);
        if (refusal->field == accounts::BulkField::Amount)
            m_txtAmount->setFocus();
        else if (refusal->field == accounts::BulkField::Members)
            m_lslEventPerPersonal->setFocus();
        return;
    }
    try {
        const std::vector<ledger::MoneyDraft> rows = rowsToSave(amount, rules);
        m_prgDuty->setMinimum(0);
        // One step more than the rows: for 40 rows the maximum is 41, and the last step is taken
        // only when saveBulkRows has returned, so a full bar means that the save is complete.
        m_prgDuty->setMaximum(int(rows.size()) + 1);
        accounts::saveBulkRows(m_db, rows, rules, [this](int stored) { m_prgDuty->setValue(stored); });
        m_prgDuty->setValue(m_prgDuty->maximum());
    } catch (const ledger::MoneyRefused& refused) {
        // A refused row refuses the run: nothing was written, and the user may mend the input.
        m_prgDuty->setValue(0);
        accounts::showRefusal(refused.refusal());
        return;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("Bulk money rows: save"));
        // m_bIsChanged is not set on this path, so the caller has no reason to reload its list.
        reject();
        return;
    }
    // Set only on this path; openPersonalDuty and openPersonalCredit return it to their caller.
    m_bIsChanged = true;
    accept();
}

void BulkMembersDialog::ShowHelp() { mdlGUI::ShowHelp(mdlGUI::HelpTopic::BulkMoney); }

// The help action goes to handleWindowKey; a key it does not take falls through to QDialog, which
// handles Esc.
void BulkMembersDialog::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { ShowHelp(); } }))
        QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- bulk charges

frmPersonalDuty::frmPersonalDuty(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : BulkMembersDialog(conf, database, parent)
    , m_FrameCType(new QGroupBox(this))
    , m_OptionTax(new QRadioButton(m_FrameCType))
    , m_OptionDonation(new QRadioButton(m_FrameCType))
    , m_chkRduc(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmPersonalDuty"));
    auto* kinds = new QHBoxLayout(m_FrameCType);
    kinds->addWidget(m_OptionTax);
    kinds->addWidget(m_OptionDonation);
    m_ownColumn->addWidget(m_FrameCType);
    m_ownColumn->addWidget(m_chkRduc);
    connect(m_chkRduc, &QCheckBox::toggled, this, [this](bool checked) {
        // The notice answers a tick made by the user; a change before the dialog is visible passes
        // silently.
        if (checked && isVisible())
            showMessage(1972);
    });
}

void frmPersonalDuty::LoadOwnControls()
{
    m_FrameCType->setTitle(T(2547));
    m_OptionTax->setText(T(2545));
    m_OptionDonation->setText(T(2546));
    m_OptionDonation->setChecked(true);
    m_chkRduc->setText(T(1973));
}

// Gathers the controls into one charge for all marked members, from which bulkChargeDrafts makes
// the rows. The discount flag applies to the whole run, while each member brings its own percent
// from markedMembers.
accounts::BulkChargeDraft frmPersonalDuty::draft(std::optional<double> amount) const
{
    accounts::BulkChargeDraft draft;
    draft.amount = amount;
    draft.chargeDate = m_dtpGdate->date();
    draft.comment = m_txtCommitmentReason->text();
    draft.subType = chosenSubType();
    // There are two kinds only: whatever is not Tax is taken as a donation, which is also the
    // preset.
    draft.kind = m_OptionTax->isChecked() ? ledger::CommitmentKind::Dues : ledger::CommitmentKind::Donation;
    draft.applyDiscount = m_chkRduc->isChecked();
    draft.members = markedMembers();
    return draft;
}

std::vector<ledger::MoneyDraft> frmPersonalDuty::rowsToSave(
    std::optional<double> amount, const ledger::MoneyRules& rules) const
{
    return accounts::bulkChargeDrafts(draft(amount), rules);
}

// ---------------------------------------------------------------- bulk credits

frmPersonalCredit::frmPersonalCredit(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : BulkMembersDialog(conf, database, parent)
    , m_cboTransactionID(new QComboBox(this))
    , m_cboTargetBank(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmPersonalCredit"));
    m_cboTransactionID->setObjectName(QStringLiteral("cboTransactionID"));
    m_cboTargetBank->setObjectName(QStringLiteral("cboTargetBank"));
    auto* form = new QFormLayout;
    platform::win::addPlainRow(form, T(1811), m_cboTransactionID);
    platform::win::addPlainRow(form, T(809), m_cboTargetBank);
    m_ownColumn->addLayout(form);
}

void frmPersonalCredit::LoadOwnControls()
{
    mdlGUI::FillTransactionTypesList(m_cboTransactionID, accounts::activityTypesRemoved());
    mdlGUI::FillCashBoxCombo(m_cboTargetBank, m_conf, false, 0);
}

accounts::BulkCreditDraft frmPersonalCredit::draft(std::optional<double> amount) const
{
    accounts::BulkCreditDraft draft;
    draft.amount = amount;
    // With no current entry, currentData is an invalid QVariant and toInt gives 0, which is what
    // transactionTypeOf then receives.
    draft.transactionType = transactionTypeOf(m_cboTransactionID->currentData().toInt());
    // The caption goes along separately and the comment as typed, so bulkCreditDrafts can still
    // tell that the reason was left empty.
    draft.typeCaption = m_cboTransactionID->currentText();
    draft.payDate = m_dtpGdate->date();
    draft.comment = m_txtCommitmentReason->text();
    draft.subType = chosenSubType();
    draft.fund = m_cboTargetBank->currentData().toInt();
    draft.members = markedMembers();
    return draft;
}

std::vector<ledger::MoneyDraft> frmPersonalCredit::rowsToSave(
    std::optional<double> amount, const ledger::MoneyRules& rules) const
{
    return accounts::bulkCreditDrafts(draft(amount), rules);
}
