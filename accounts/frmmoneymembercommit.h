#pragma once

#include "ledger/moneyrecord.h"

#include <QDialog>

class clsAppConf;
class Dictionary;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One commitment of one member: a MemDebit row with its date, reason, kind and sub type.
class frmMoneyMemberCommit : public QDialog
{
    Q_OBJECT
public:
    // The sub types and the money rules are the configuration's; the row is written to the database.
    frmMoneyMemberCommit(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);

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

    const clsAppConf& m_conf;
    db::Database& m_db;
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
