#pragma once

#include "core/db/mdldb.h"
#include "ledger/moneyrecord.h"

#include <QDate>
#include <QDialog>

#include <optional>

#include <functional>

class clsAppConf;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFont;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The money record editor: shows, adds or changes one Accountancy row of any type. The controls
// are read into a MoneyDraft; the checks and the save are the money rules' own.
class frmMoneyRecord : public QDialog
{
    Q_OBJECT
public:
    // The rules of a load and of a save are the configuration's at that moment; the row is the
    // database's.
    frmMoneyRecord(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    ~frmMoneyRecord() override;

    // The AccountancyID of the row to show; a text that is not a number means a new row.
    void setRecordID(const QString& id) { m_recordId = id; }
    bool m_bLockForOneMember = false;
    bool m_bIsChanged = false; // a row was stored during this opening
    qint64 m_lastSavedId = 0; // the AccountancyID of the row stored last, 0 before one is

    // Fills the controls and loads the row. False (after a message) when the row does not exist.
    bool Load();
    // The transaction type of the current choice.
    TransactionType GeTransactionType() const;
    // The draft of the current controls.
    ledger::MoneyDraft draft() const;
    // Chooses a task item 1-7 as a click does.
    void chooseItem(int item);
    QString caption() const;
    // Today's date of the new rows' pickers (default: the real clock).
    static void setClock(std::function<QDate()> today);

    // Controls, named as the form names them (tests drive them).
    QListWidget* wndTaskPanel;
    QLabel* lblCaption;
    QLabel* lblSelectEntityTitle;
    QComboBox* cboMembers;
    QComboBox* cboSourcefreeString;
    QLineEdit* txtAmount;
    QDateEdit* dtTransactionDate;
    QLineEdit* txtCommitmentReason;
    QDateEdit* dtPayDate;
    QComboBox* cboPaymentType;
    QLabel* lblCheckNumber;
    QLineEdit* txtCheckNumber;
    QLineEdit* txtAccNumber;
    QLineEdit* txtBranch;
    QLineEdit* txtBank;
    QDateEdit* dtCheckExpirationDate;
    QPushButton* cmdJCTransDate; // the Hebrew calendar of each date
    QPushButton* cmdJCPayDate;
    QPushButton* cmdJCExpDate;
    QLineEdit* txtManualReceiptID;
    QLineEdit* txtBookNumber;
    QLineEdit* txtProof;
    QComboBox* cboTargetBank;
    QGroupBox* FrameCreditType;
    QRadioButton* optMemFee;
    QRadioButton* optMemPayment;
    QRadioButton* optDonation;
    QGroupBox* FrameCType;
    QRadioButton* OptionTax;
    QRadioButton* OptionDonation;
    QComboBox* cboSubType;
    QPushButton* cmdSave;
    QPushButton* cmdBack;

protected:
    void keyPressEvent(QKeyEvent* event) override; // F1: the ledger's page

private:
    const clsAppConf& m_conf;
    db::Database& m_db;
    // The parts of the window, each made with its controls and their signals.
    QLabel* buildTaskPanel(const QFont& titleFont); // the task items; returns their title
    QGroupBox* buildSourceFrame(); // the member or the free text a row comes from
    void buildFields(); // the fields of a row
    void buildTransactionKinds(); // the kinds of a member's payment and of its receipt
    QFormLayout* buildFieldForm(); // the fields with their labels and calendar buttons
    void layOut(QLabel* taskTitle, QGroupBox* frameSource, QFormLayout* form);
    void fillFixedLists(); // payment means, funds and sub types
    void changeUIbyTransactionID(TransactionType type);
    void applyPaymentMeans();
    void EnableCheckFields(bool on);
    void EnablePaymentFields(bool on);
    void EnableAllControls(bool on);
    void setItemHidden(int item, bool hidden);
    // Tells once the stored dates that the boxes show as another day, and the stored texts that the
    // amount, means and fund boxes show as none (all kept as stored).
    // knownType: false for a row whose type names none (its dates are all kept as stored).
    void tellKeptDates(const ledger::MoneyDraft& d, bool knownType);
    void loadRow(qint64 id);
    void cmdSave_Click();
    void resetForNextRow();
    void focusRefusal(ledger::MoneyField field);
    // The refusal's message as the user reads it: a number that is not whole names its field.
    QString refusalMessage(const ledger::MoneyRefusal& refusal) const;

    QString m_recordId;
    bool m_bControlsReady = false;
    bool m_bLimitedEdit = false;
    ledger::EditScope m_scope = ledger::EditScope::Full;
    mdlDB::RowAsRead m_asRead; // the row as loadRow read it
    // The stored dates as the boxes show them (a date a box could not show is kept as stored).
    mdlDB::ShownDate m_shownTransactionDate, m_shownPayDate, m_shownDueDate;
    // The stored type of a row whose TransactionID names no type: every save keeps it.
    std::optional<TransactionType> m_keptType;
    // Amount, PaymentTypeID and BankID as stored where they hold a text that reads as no number (or a
    // Null the row's type does not leave empty): the boxes show none in their place, and a save while
    // they still do keeps the stored value.
    QMap<QString, QVariant> m_unreadNumbers;
    // Stored codes that name no entry of their lists (a means of payment, a fund), by column.
    QMap<QString, QVariant> m_unnamedCodes;
    int m_chosenItem = 1;
    QList<QWidget*> m_labels;
};
