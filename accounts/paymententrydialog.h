#pragma once

#include "ledger/moneyrecord.h"

#include <QDialog>

#include <vector>

class clsAppConf;
class Dictionary;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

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
    // The sub types, the funds and the money rules are the configuration's; the rows are written to
    // the database.
    PaymentEntryDialog(const clsAppConf& conf, db::Database& database, QWidget* parent);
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

    const clsAppConf& m_conf;
    db::Database& m_db;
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
