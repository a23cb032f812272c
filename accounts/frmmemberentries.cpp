/*
 * Enters money rows for one member: a commitment, a payment, or both together. A caller sets the
 * member before the first show, when LoadGui fills captions, combos, limits and dates once. Save
 * reads the rules, turns the controls into drafts, checks and stores them, and adds the new ids to
 * the caller's dictionary if there is one; the dialog is accepted only after all of that. The
 * payment dialogs share a base, which asks them through virtual methods for what differs, such as
 * the removed types, the rows and how a refused field takes the focus.
 */
#include "accounts/dialogsupport.h"
#include "accounts/frmmoneyconnitmentandpay.h"
#include "accounts/frmmoneymembercommit.h"
#include "accounts/frmmoneymemberpay.h"
#include "accounts/memberentries.h"
#include "accounts/paymententrydialog.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/fieldlimit.h"
#include "ui/mirror.h"
#include "ui/storedtext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// What failed, in the UI language: nothing was saved, and the dialog stays open.
constexpr int kNotSaved = 4192;

using mdlParashot::T;

QDateTimeEdit* newDatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(QLatin1String(name));
    datectl::setUpDateEdit(picker);
    return picker;
}

// A maxLength of 0 leaves the box at Qt's own limit; boxes bound to a text column, such as the
// comment, get theirs later from LimitToColumn.
QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// A date picker with its Hebrew calendar button beside it.
QWidget* dateRow(QWidget* parent, QDateTimeEdit* picker, QPushButton* button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Without margins the picker lines up with the other fields of the form.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker, 1);
    layout->addWidget(button);
    button->setText(T(121));
    button->setAutoDefault(false);
    // The picker is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    QObject::connect(
        button, &QPushButton::clicked, picker, [picker] { mdlPublic::PickDateFromJewishCalendar(picker); });
    return row;
}

// The OK and Cancel buttons, with Esc acting as Cancel.
QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel)
{
    ok->setText(T(1911));
    cancel->setText(T(1529));
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// A fixed dialog without minimise and maximise boxes, laid out in the UI's direction; set before
// the dialog is first laid out, so that every layout follows the direction.
void setDialogFrame(QDialog* dialog, QLineEdit* amount)
{
    dialog->setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
    if (gblnRTL) {
        dialog->setLayoutDirection(Qt::RightToLeft);
        amount->setLayoutDirection(Qt::LeftToRight); // the amount reads left to right
    }
}

// A disabled combo counts as no choice even when an entry is selected, so a dialog that switches
// the sub type off stores none.
QVariant chosenSubType(const QComboBox* combo)
{
    if (!combo->isEnabled() || combo->currentIndex() < 0)
        return QVariant();
    return combo->currentData();
}

void fillSubTypes(const clsAppConf& conf, QComboBox* combo)
{
    combo->clear();
    mdlGUI::FillEntityTypesCombo(conf, 1, combo, -1);
    combo->setCurrentIndex(-1); // nothing chosen until the user chooses
}

// Adds the AccountancyID of each stored row, as text, to the card's list of new rows (when given).
void rememberIds(Dictionary* ids, const std::vector<qint64>& stored)
{
    // The dictionary is optional: without one, the new ids are not kept.
    if (!ids)
        return;
    // Id 1204 becomes the key 1204 as text, the form in which RecordEditorOpener takes a row.
    for (qint64 id : stored)
        ids->setItem(QString::number(id), QString());
}

} // namespace

// ---------------------------------------------------------------- commitment

frmMoneyMemberCommit::frmMoneyMemberCommit(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_txtAmount(newEdit(this, "txtAmount"))
    , m_dtCommitDate(newDatePicker(this, "dtCommitDate"))
    , m_cmdJCTransDate(new QPushButton(this))
    , m_txtCommitmentReason(newEdit(this, "txtCommitmentReason"))
    , m_FrameCType(new QGroupBox(this))
    , m_OptionTax(new QRadioButton(m_FrameCType))
    , m_OptionDonation(new QRadioButton(m_FrameCType))
    , m_cboSubType(new QComboBox(this))
    , m_cmdSave(new QPushButton(this))
    , m_cmdBack(new QPushButton(this))
    , m_form(new QFormLayout)
{
    setObjectName(QStringLiteral("frmMoneyMemberCommit"));
    setDialogFrame(this, m_txtAmount);
    m_cmdJCTransDate->setObjectName(QStringLiteral("cmdJCTransDate"));
    m_OptionTax->setObjectName(QStringLiteral("OptionTax"));
    m_OptionDonation->setObjectName(QStringLiteral("OptionDonation"));
    m_cboSubType->setObjectName(QStringLiteral("cboSubType"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblCaption);
    layout->addLayout(m_form);
    platform::win::addPlainRow(m_form, T(801), m_txtAmount);
    platform::win::addPlainRow(m_form, T(814), dateRow(this, m_dtCommitDate, m_cmdJCTransDate));
    platform::win::addPlainRow(m_form, T(803), m_txtCommitmentReason);
    auto* kinds = new QHBoxLayout(m_FrameCType);
    kinds->addWidget(m_OptionTax);
    kinds->addWidget(m_OptionDonation);
    m_form->addRow(m_FrameCType);
    platform::win::addPlainRow(m_form, T(3183), m_cboSubType);
    layout->addLayout(okCancelRow(this, m_cmdSave, m_cmdBack));
    connect(m_cmdSave, &QPushButton::clicked, this, &frmMoneyMemberCommit::save);
    // 4665 twips are 311 pixels at 96 dpi, with 15 twips to the pixel.
    setMinimumWidth(mdlGUI::twipsToPixels(4665));
}

// Must run before the first show, because LoadGui copies the title into the heading once. The
// title comes before the name here; frmMoneyConnitmentAndPay takes them the other way round, and
// swapped strings still compile.
void frmMoneyMemberCommit::SetMember(int id, const QString& strTitle, const QString& a_strMemberName)
{
    m_memberId = id;
    m_title = strTitle;
    m_memberName = a_strMemberName;
}

// The heading needs the title from SetMember, so loading waits for the first show; a later show
// keeps what was typed.
void frmMoneyMemberCommit::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        LoadGui();
        m_loaded = true;
    }
    QDialog::showEvent(event);
}

void frmMoneyMemberCommit::LoadGui()
{
    mdlGUI::ApplyFormFonts(this);
    // The title names the member as the heading does: the text ends in "to".
    mdlGUI::SetStoredLabelText(m_lblCaption, T(812) + QStringLiteral(" - ") + m_title);
    setWindowTitle(platform::win::plainTitle(mdlGUI::StoredLabelText(m_lblCaption)));
    m_FrameCType->setTitle(T(2547));
    m_OptionDonation->setText(T(2546));
    m_OptionTax->setText(T(2545));
    m_OptionDonation->setChecked(true);
    fillSubTypes(m_conf, m_cboSubType);
    mdlGUI::LimitToColumn(
        m_txtCommitmentReason, std::max(1, accounts::accountancyFieldSize(m_db, QStringLiteral("Comment"))), T(803));
    m_dtCommitDate->setDate(accounts::todaySource()());
}

// Fills only the fields a commitment uses; the others, such as the fund and the means of payment,
// keep the defaults of MoneyDraft.
ledger::MoneyDraft frmMoneyMemberCommit::draft() const
{
    ledger::MoneyDraft draft;
    draft.transactionType = TransactionType::MemDebit;
    draft.memberId = m_memberId;
    draft.memberName = m_memberName;
    draft.amount = ledger::readAmount(m_txtAmount->text());
    draft.transactionDate = m_dtCommitDate->date();
    draft.comment = m_txtCommitmentReason->text();
    draft.kind = m_OptionTax->isChecked() ? ledger::CommitmentKind::Dues : ledger::CommitmentKind::Donation;
    draft.subType = chosenSubType(m_cboSubType);
    return draft;
}

// Refusals reach this method in two ways: returned by validateMoneyRecord before anything is
// written, or thrown as MoneyRefused. Both keep the dialog open with the input in place, as does
// any other failure caught here.
void frmMoneyMemberCommit::save()
{
    try {
        const ledger::MoneyRules rules = accounts::moneyRulesSource()(m_conf);
        const ledger::MoneyDraft row = draft();
        if (auto refusal = ledger::validateMoneyRecord(row, rules)) {
            accounts::showRefusal(*refusal);
            m_txtAmount->setFocus();
            return;
        }
        // The ids are added only after saveMemberEntries returns, so a save that throws leaves the
        // dictionary unchanged.
        rememberIds(m_opIdsDict, accounts::saveMemberEntries(m_db, { row }, rules));
    } catch (const ledger::MoneyRefused& refused) {
        accounts::showRefusal(refused.refusal());
        return;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmMoneyMemberCommitment: save"));
        return;
    }
    // Reached only after a successful save, so an accepted dialog means a stored row.
    accept();
}

// ---------------------------------------------------------------- payment and combined

PaymentEntryDialog::PaymentEntryDialog(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_txtAmount(newEdit(this, "txtAmount"))
    , m_cboTransactionID(new QComboBox(this))
    , m_lblDate(new platform::win::PlainLabel(this))
    , m_dtPayDate(newDatePicker(this, "dtPayDate"))
    , m_cmdJCPayDate(new QPushButton(this))
    , m_txtCommitmentReason(newEdit(this, "txtCommitmentReason"))
    , m_cboPaymentType(new QComboBox(this))
    , m_lblCheckNumber(new platform::win::PlainLabel(this))
    , m_txtCheckNumber(newEdit(this, "txtCheckNumber"))
    , m_lblAccNumber(new platform::win::PlainLabel(this))
    , m_txtAccNumber(newEdit(this, "txtAccNumber", 9))
    , m_lblBranch(new platform::win::PlainLabel(this))
    , m_txtBranch(newEdit(this, "txtBranch", 3))
    , m_lblBank(new platform::win::PlainLabel(this))
    , m_txtBank(newEdit(this, "txtBank", 2))
    , m_lblExpDate(new platform::win::PlainLabel(this))
    , m_dtCheckExpirationDate(newDatePicker(this, "dtCheckExpirationDate"))
    , m_cmdJCTransDate(new QPushButton(this))
    , m_txtManualReceiptID(newEdit(this, "txtManualReceiptID"))
    , m_txtBookNumber(newEdit(this, "txtBookNumber", 5))
    , m_txtProof(newEdit(this, "txtProof"))
    , m_cboTargetBank(new QComboBox(this))
    , m_lblSubType(new platform::win::PlainLabel(this))
    , m_cboSubType(new QComboBox(this))
    , m_cmdSave(new QPushButton(this))
    , m_cmdBack(new QPushButton(this))
{
    setDialogFrame(this, m_txtAmount);
    m_cboTransactionID->setObjectName(QStringLiteral("cboTransactionID"));
    m_cboPaymentType->setObjectName(QStringLiteral("cboPaymentType"));
    m_cboTargetBank->setObjectName(QStringLiteral("cboTargetBank"));
    m_cboSubType->setObjectName(QStringLiteral("cboSubType"));
    m_cmdJCPayDate->setObjectName(QStringLiteral("cmdJCPayDate"));
    m_cmdJCTransDate->setObjectName(QStringLiteral("cmdJCTransDate"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblCaption);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    platform::win::addPlainRow(form, T(801), m_txtAmount);
    platform::win::addPlainRow(form, T(1811), m_cboTransactionID);
    // This caption is a label of its own because its text comes from dateLabelTextId, a virtual
    // method that a base constructor cannot call in the derived class.
    form->addRow(m_lblDate, dateRow(this, m_dtPayDate, m_cmdJCPayDate));
    platform::win::addPlainRow(form, T(803), m_txtCommitmentReason);
    platform::win::addPlainRow(form, T(804), m_cboPaymentType);
    // The captions of the check fields are members so that they can be disabled together with
    // their boxes, and this one also reworded.
    form->addRow(m_lblCheckNumber, m_txtCheckNumber);
    form->addRow(m_lblAccNumber, m_txtAccNumber);
    auto* branchAndBank = new QHBoxLayout;
    branchAndBank->addWidget(m_txtBranch);
    branchAndBank->addWidget(m_lblBank);
    branchAndBank->addWidget(m_txtBank);
    form->addRow(m_lblBranch, branchAndBank);
    form->addRow(m_lblExpDate, dateRow(this, m_dtCheckExpirationDate, m_cmdJCTransDate));
    platform::win::addPlainRow(form, T(807), m_txtManualReceiptID);
    platform::win::addPlainRow(form, T(3268), m_txtBookNumber);
    platform::win::addPlainRow(form, T(808), m_txtProof);
    platform::win::addPlainRow(form, T(809), m_cboTargetBank);
    form->addRow(m_lblSubType, m_cboSubType);
    layout->addLayout(okCancelRow(this, m_cmdSave, m_cmdBack));
    connect(m_cmdSave, &QPushButton::clicked, this, &PaymentEntryDialog::save);
    // The signal arrives for the user's choice and also for changes made while LoadGui fills the
    // combo; with no current entry the handler sees -1 and does nothing.
    connect(m_cboPaymentType, &QComboBox::currentIndexChanged, this, &PaymentEntryDialog::onPaymentTypeChanged);
}

void PaymentEntryDialog::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        LoadGui();
        m_loaded = true;
    }
    QDialog::showEvent(event);
}

void PaymentEntryDialog::LoadGui()
{
    mdlGUI::ApplyFormFonts(this);
    m_lblDate->setText(T(dateLabelTextId()));
    // Both dates start today; cash, chosen below, then keeps the due date on the payment date.
    m_dtCheckExpirationDate->setDate(accounts::todaySource()());
    m_dtPayDate->setDate(accounts::todaySource()());
    mdlGUI::FillCashBoxCombo(m_cboTargetBank, m_conf, false, 0);
    fillSubTypes(m_conf, m_cboSubType);
    m_cboPaymentType->clear();
    for (int means = 0; means <= 3; ++means)
        m_cboPaymentType->addItem(T(1500 + means), means);
    m_cboPaymentType->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing here: adding the first entry to the
    // empty combo has already made it current.
    onPaymentTypeChanged();
    // The title names the member as the heading does: the text ends in "to".
    mdlGUI::SetStoredLabelText(m_lblCaption, T(captionTextId()) + QStringLiteral(" - ") + m_title);
    setWindowTitle(platform::win::plainTitle(mdlGUI::StoredLabelText(m_lblCaption)));
    // Cash leaves this caption alone, so 805 shows until another means of payment replaces it with
    // 308 or 1969.
    m_lblCheckNumber->setText(T(805));
    m_lblAccNumber->setText(T(3158));
    m_lblBranch->setText(T(3156));
    m_lblBank->setText(T(3157));
    m_lblExpDate->setText(T(806));
    m_lblSubType->setText(T(3183));
    onPaymentTypeChanged();
    // A disabled type combo still supplies the type in draft, whereas a disabled sub type is
    // stored as none.
    m_cboTransactionID->setEnabled(typeAndSubTypeEnabled());
    m_cboSubType->setEnabled(typeAndSubTypeEnabled());
    m_lblSubType->setEnabled(typeAndSubTypeEnabled());
    mdlGUI::FillTransactionTypesList(m_cboTransactionID, removedTypes());
    // Takes the caption either as a text id or as a label. The check number passes its label,
    // because that text changes with the means of payment; its id of 0 is then not used.
    const auto limit = [this](QLineEdit* box, const char* column, int captionId, const QLabel* caption) {
        const int size = std::max(1, accounts::accountancyFieldSize(m_db, QString::fromLatin1(column)));
        if (caption)
            mdlGUI::LimitToColumn(box, size, caption);
        else
            mdlGUI::LimitToColumn(box, size, T(captionId));
    };
    limit(m_txtCommitmentReason, "Comment", 803, nullptr);
    limit(m_txtCheckNumber, "CheckNumber", 0, m_lblCheckNumber);
    limit(m_txtManualReceiptID, "ManualReceiptID", 807, nullptr);
    limit(m_txtProof, "Proof", 808, nullptr);
}

void PaymentEntryDialog::EnableCheckFields(bool enabled)
{
    // The element type is spelled out because the list mixes widget classes, from which no common
    // pointer type would be deduced.
    for (QWidget* control :
        std::initializer_list<QWidget*> { m_dtCheckExpirationDate, m_cmdJCTransDate, m_txtCheckNumber, m_txtAccNumber,
            m_txtBranch, m_txtBank, m_lblExpDate, m_lblCheckNumber, m_lblAccNumber, m_lblBranch, m_lblBank })
        control->setEnabled(enabled);
}

// Each known means of payment first sets all check fields alike and then switches off what it does
// not use, so the result does not depend on the means chosen before. Cash disables them all, a
// check none, a standing order the check number, a credit card the account, branch and bank.
void PaymentEntryDialog::onPaymentTypeChanged()
{
    switch (m_cboPaymentType->currentIndex() < 0 ? -1 : m_cboPaymentType->currentData().toInt()) {
    case ledger::pmCash:
        // A copy at this moment only. If the payment date is then moved, the disabled picker keeps
        // the old day, and draft takes the payment date instead.
        m_dtCheckExpirationDate->setDate(m_dtPayDate->date());
        EnableCheckFields(false);
        break;
    case ledger::pmCheck:
        EnableCheckFields(true);
        m_lblCheckNumber->setText(T(308));
        break;
    case ledger::pmStandingOrder:
        EnableCheckFields(true);
        m_lblCheckNumber->setText(T(308));
        m_lblCheckNumber->setEnabled(false);
        m_txtCheckNumber->setEnabled(false);
        break;
    case ledger::pmCreditCard:
        EnableCheckFields(true);
        m_lblCheckNumber->setText(T(1969));
        for (QWidget* control : std::initializer_list<QWidget*> {
                 m_txtAccNumber, m_txtBranch, m_txtBank, m_lblAccNumber, m_lblBranch, m_lblBank })
            control->setEnabled(false);
        break;
    default:
        break;
    }
}

// Looks at the enabled state as well as the content: switching the means of payment leaves text in
// disabled boxes, and the tests on isEnabled keep a leftover check number or due date out of the
// row.
ledger::MoneyDraft PaymentEntryDialog::draft() const
{
    ledger::MoneyDraft draft;
    draft.transactionType = transactionTypeOf(m_cboTransactionID->currentData().toInt());
    draft.memberId = m_memberId;
    draft.memberName = m_memberName;
    draft.amount = ledger::readAmount(m_txtAmount->text());
    draft.payDate = m_dtPayDate->date();
    draft.dueDate = m_dtCheckExpirationDate->isEnabled() ? m_dtCheckExpirationDate->date() : m_dtPayDate->date();
    draft.paymentMeans = m_cboPaymentType->currentData().toInt();
    if (m_txtCheckNumber->isEnabled())
        draft.checkNumber = m_txtCheckNumber->text().trimmed();
    // For cash, the account, branch and bank texts keep the defaults of the draft.
    if (draft.paymentMeans != ledger::pmCash) {
        draft.accountText = m_txtAccNumber->text();
        draft.branchText = m_txtBranch->text();
        draft.bankText = m_txtBank->text();
    }
    draft.fund = m_cboTargetBank->currentData().toInt();
    const QString reason = m_txtCommitmentReason->text();
    // A reason of blanks alone counts as empty and gives way to the caption of the type; any other
    // text is kept as typed, with its leading and trailing spaces.
    draft.comment = reason.trimmed().isEmpty() ? m_cboTransactionID->currentText() : reason;
    draft.manualReceiptText = m_txtManualReceiptID->text();
    draft.bookText = m_txtBookNumber->text();
    draft.proof = m_txtProof->text();
    draft.subType = chosenSubType(m_cboSubType);
    return draft;
}

// The fields listed have a box in this dialog; a refusal of another field returns early and leaves
// the focus alone. The pointer is therefore set by the time it is used.
void PaymentEntryDialog::focusRefused(ledger::MoneyField field)
{
    QLineEdit* box = nullptr;
    switch (field) {
    case ledger::MoneyField::Amount:
        box = m_txtAmount;
        break;
    case ledger::MoneyField::Account:
        box = m_txtAccNumber;
        break;
    case ledger::MoneyField::Branch:
        box = m_txtBranch;
        break;
    case ledger::MoneyField::Bank:
        box = m_txtBank;
        break;
    case ledger::MoneyField::CheckNumber:
        box = m_txtCheckNumber;
        break;
    case ledger::MoneyField::ManualReceipt:
        box = m_txtManualReceiptID;
        break;
    case ledger::MoneyField::Book:
        box = m_txtBookNumber;
        break;
    default:
        return;
    }
    // Selected text is replaced by the next key typed, where plain focus leaves it to be
    // corrected; the derived dialog decides for each field.
    if (selectsRefusedText(field))
        mdlGUI::SelectAllText(box);
    else
        box->setFocus();
}

void PaymentEntryDialog::save()
{
    try {
        const ledger::MoneyRules rules = accounts::moneyRulesSource()(m_conf);
        const std::vector<ledger::MoneyDraft> rows = rowsToSave();
        // rowsToSave must give at least one row, as front on an empty vector is undefined. Only
        // the first row is checked here, and its refused field gets the focus; a refusal thrown
        // during the save is shown without moving the focus.
        if (auto refusal = ledger::validateMoneyRecord(rows.front(), rules)) {
            accounts::showRefusal(*refusal);
            focusRefused(refusal->field);
            return;
        }
        rememberIds(m_opIdsDict, accounts::saveMemberEntries(m_db, rows, rules));
    } catch (const ledger::MoneyRefused& refused) {
        accounts::showRefusal(refused.refusal());
        return;
    } catch (const std::exception& e) {
        // The derived constructors set objectName, so the report tells which dialog failed.
        mdlGUI::ShowFailure(kNotSaved, e, objectName() + QStringLiteral(": save"));
        return;
    }
    accept();
}

frmMoneyMemberPay::frmMoneyMemberPay(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : PaymentEntryDialog(conf, database, parent)
{
    setObjectName(QStringLiteral("frmMoneyMemberPay"));
}

// Title before name, as in frmMoneyMemberCommit; call it before the first show.
void frmMoneyMemberPay::SetMember(int id, const QString& strTitle, const QString& a_sMemName)
{
    m_memberId = id;
    m_title = strTitle;
    m_memberName = a_sMemName;
}

// With m_bIsForDonation true, the offering alone stays in the combo. LoadGui asks for this once,
// so the flag must be set before the first show.
QString frmMoneyMemberPay::removedTypes() const { return accounts::activityTypesRemoved(m_bIsForDonation); }

// A refused check number also gets the focus alone, without its text being selected.
bool frmMoneyMemberPay::selectsRefusedText(ledger::MoneyField field) const
{
    // The amount and the manual receipt only move the focus; the bank fields and the book select.
    return field == ledger::MoneyField::Account || field == ledger::MoneyField::Branch
        || field == ledger::MoneyField::Bank || field == ledger::MoneyField::Book;
}

frmMoneyConnitmentAndPay::frmMoneyConnitmentAndPay(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : PaymentEntryDialog(conf, database, parent)
{
    setObjectName(QStringLiteral("frmMoneyConnitmentAndPay"));
    // These replace names that the base constructor has already given, so a lookup by object name
    // in this dialog must use the new ones.
    m_dtPayDate->setObjectName(QStringLiteral("dtCommAndPayDate"));
    m_cmdJCPayDate->setObjectName(QStringLiteral("cmdJCCommAndPayDate"));
    m_cmdJCTransDate->setObjectName(QStringLiteral("cmdJCExpDate"));
}

// Name before title, the reverse of the other two dialogs; both are strings, so a swap is not
// caught at compile time.
void frmMoneyConnitmentAndPay::SetMember(int id, const QString& strMemberName, const QString& strTitle)
{
    m_memberId = id;
    m_memberName = strMemberName;
    m_title = strTitle;
}

std::vector<ledger::MoneyDraft> frmMoneyConnitmentAndPay::rowsToSave() const
{
    // draft has already put the caption of the type in place of an empty reason, so the typed text
    // is passed as well, and combinedDrafts can still see that it was empty.
    return accounts::combinedDrafts(draft(), m_txtCommitmentReason->text());
}

bool frmMoneyConnitmentAndPay::selectsRefusedText(ledger::MoneyField field) const
{
    // Any refused field but the check number has its text selected, so the amount and the manual
    // receipt behave differently here than in frmMoneyMemberPay.
    return field != ledger::MoneyField::CheckNumber;
}
