#pragma once

#include "ledger/moneyrecord.h"

#include <QDialog>

#include <functional>

class Dictionary;
class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace accounts {

// The money rules the dialogs check and save by; the program's own by default, tests set theirs.
using RulesSource = std::function<ledger::MoneyRules()>;
RulesSource& moneyRulesSource();

// Today's date as the dialogs start their date pickers; the clock by default, tests fix it.
using TodaySource = std::function<QDate()>;
TodaySource& todaySource();

// The defined sizes of Accountancy's text columns, by name; 0 when unknown.
int accountancyFieldSize(const QString& field);

// Shows a refusal of the money rules as the dialogs do (OK, the right-to-left flags, the program's
// name as title).
void showRefusal(const ledger::MoneyRefusal& refusal);

} // namespace accounts

// One commitment of one member: a MemDebit row with its date, reason, kind and sub type.
class frmMoneyMemberCommit : public QDialog
{
    Q_OBJECT
public:
    explicit frmMoneyMemberCommit(QWidget* parent = nullptr);

    void SetMember(int id, const QString& strTitle, const QString& a_strMemberName);
    int GetMember() const { return m_memberId; }
    Dictionary* m_opIdsDict = nullptr;

    // The row the dialog's controls describe.
    ledger::MoneyDraft draft() const;

    QLineEdit* txtAmount() const { return m_txtAmount; }
    QDateTimeEdit* dtCommitDate() const { return m_dtCommitDate; }
    QLineEdit* txtCommitmentReason() const { return m_txtCommitmentReason; }
    QRadioButton* OptionTax() const { return m_OptionTax; }
    QRadioButton* OptionDonation() const { return m_OptionDonation; }
    QComboBox* cboSubType() const { return m_cboSubType; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdBack() const { return m_cmdBack; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadGui();
    void save();

    int m_memberId = 0;
    QString m_title;
    QString m_memberName;
    bool m_loaded = false;

    QLabel* m_lblCaption;
    QLineEdit* m_txtAmount;
    QDateTimeEdit* m_dtCommitDate;
    QPushButton* m_cmdJCTransDate;
    QLineEdit* m_txtCommitmentReason;
    QGroupBox* m_FrameCType;
    QRadioButton* m_OptionTax;
    QRadioButton* m_OptionDonation;
    QComboBox* m_cboSubType;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdBack;
    QFormLayout* m_form;
};

// What the payment dialog and the combined dialog share: the payment's fields, the arrangement of
// the cheque fields by payment means, the checks and the save of the payment row.
class PaymentEntryDialog : public QDialog
{
    Q_OBJECT
public:
    Dictionary* m_opIdsDict = nullptr;
    int GetMember() const { return m_memberId; }

    // The payment row the controls describe.
    ledger::MoneyDraft draft() const;

    QLineEdit* txtAmount() const { return m_txtAmount; }
    QComboBox* cboTransactionID() const { return m_cboTransactionID; }
    QDateTimeEdit* payDate() const { return m_dtPayDate; }
    QLineEdit* txtCommitmentReason() const { return m_txtCommitmentReason; }
    QComboBox* cboPaymentType() const { return m_cboPaymentType; }
    QLabel* lblCheckNumber() const { return m_lblCheckNumber; }
    QLineEdit* txtCheckNumber() const { return m_txtCheckNumber; }
    QLineEdit* txtAccNumber() const { return m_txtAccNumber; }
    QLineEdit* txtBranch() const { return m_txtBranch; }
    QLineEdit* txtBank() const { return m_txtBank; }
    QDateTimeEdit* dtCheckExpirationDate() const { return m_dtCheckExpirationDate; }
    QLineEdit* txtManualReceiptID() const { return m_txtManualReceiptID; }
    QLineEdit* txtBookNumber() const { return m_txtBookNumber; }
    QLineEdit* txtProof() const { return m_txtProof; }
    QComboBox* cboTargetBank() const { return m_cboTargetBank; }
    QComboBox* cboSubType() const { return m_cboSubType; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdBack() const { return m_cmdBack; }

protected:
    explicit PaymentEntryDialog(QWidget* parent);
    void showEvent(QShowEvent* event) override;

    // Caption of the dialog, label of the date, the types left in the activity combo (a removal
    // list for FillTransactionTypesList) and whether the type and the sub type can be chosen.
    virtual int captionTextId() const = 0;
    virtual int dateLabelTextId() const = 0;
    virtual QString removedTypes() const = 0;
    virtual bool typeAndSubTypeEnabled() const = 0;
    // The rows one save stores, in order.
    virtual std::vector<ledger::MoneyDraft> rowsToSave() const = 0;
    // Selects the failing box's text after a refusal (the number box is only focused).
    virtual bool selectsRefusedText(ledger::MoneyField field) const = 0;
    // The message of a failed save.
    virtual QString saveFailureText() const = 0;

    int m_memberId = 0;
    QString m_title;
    QString m_memberName;

    QLabel* m_lblCaption;
    QLineEdit* m_txtAmount;
    QComboBox* m_cboTransactionID;
    QLabel* m_lblDate;
    QDateTimeEdit* m_dtPayDate;
    QPushButton* m_cmdJCPayDate;
    QLineEdit* m_txtCommitmentReason;
    QComboBox* m_cboPaymentType;
    QLabel* m_lblCheckNumber;
    QLineEdit* m_txtCheckNumber;
    QLabel* m_lblAccNumber;
    QLineEdit* m_txtAccNumber;
    QLabel* m_lblBranch;
    QLineEdit* m_txtBranch;
    QLabel* m_lblBank;
    QLineEdit* m_txtBank;
    QLabel* m_lblExpDate;
    QDateTimeEdit* m_dtCheckExpirationDate;
    QPushButton* m_cmdJCTransDate;
    QLineEdit* m_txtManualReceiptID;
    QLineEdit* m_txtBookNumber;
    QLineEdit* m_txtProof;
    QComboBox* m_cboTargetBank;
    QLabel* m_lblSubType;
    QComboBox* m_cboSubType;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdBack;

private:
    void LoadGui();
    void onPaymentTypeChanged();
    void EnableCheckFields(bool enabled);
    void focusRefused(ledger::MoneyField field);
    void save();

    bool m_loaded = false;
};

// One payment (MemPayment or MemFee) of one member or, in offering mode, one offering (MemDonation).
class frmMoneyMemberPay : public PaymentEntryDialog
{
    Q_OBJECT
public:
    explicit frmMoneyMemberPay(QWidget* parent = nullptr);
    void SetMember(int id, const QString& strTitle, const QString& a_sMemName);
    bool m_bIsForDonation = false;

protected:
    int captionTextId() const override { return m_bIsForDonation ? 3137 : 813; }
    int dateLabelTextId() const override { return 306; }
    QString removedTypes() const override;
    bool typeAndSubTypeEnabled() const override { return !m_bIsForDonation; }
    std::vector<ledger::MoneyDraft> rowsToSave() const override { return { draft() }; }
    bool selectsRefusedText(ledger::MoneyField field) const override;
    QString saveFailureText() const override { return QStringLiteral("can't save payment/donation action"); }
};

// A payment of one member together with the commitment it pays, in one step and one transaction.
class frmMoneyConnitmentAndPay : public PaymentEntryDialog
{
    Q_OBJECT
public:
    explicit frmMoneyConnitmentAndPay(QWidget* parent = nullptr);
    void SetMember(int id, const QString& strMemberName, const QString& strTitle);

protected:
    int captionTextId() const override { return 800; }
    int dateLabelTextId() const override { return 802; }
    QString removedTypes() const override { return QStringLiteral("1,2,5,6,7,8,9"); }
    bool typeAndSubTypeEnabled() const override { return true; }
    std::vector<ledger::MoneyDraft> rowsToSave() const override;
    bool selectsRefusedText(ledger::MoneyField field) const override;
    QString saveFailureText() const override { return QStringLiteral("can't save"); }
};
