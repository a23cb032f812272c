#pragma once

#include "accounts/memberentries.h"
#include "accounts/memberselection.h"
#include "ui/controlhelpers.h"

#include <QDialog>
#include <QMap>

class clsAppConf;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// What the bulk charges and bulk credits dialogs share: the amount, the member selection list with
// its filters, select all and select family heads, the sub type, the date, the reason and the
// progress of the save, which stores every row in one transaction.
class BulkMembersDialog : public QDialog
{
    Q_OBJECT
public:
    bool m_bIsChanged = false; // rows were written

    // Marked members in list order.
    std::vector<accounts::BulkMember> markedMembers() const;
    // The filters the controls show.
    accounts::MemberSelectionFilter selectionFilter() const;

    QLineEdit* txtAmount() const { return m_txtAmount; }
    QComboBox* cboMinian() const { return m_cboMinian; }
    QComboBox* cboMemberType() const { return m_cboMemberType; }
    QCheckBox* flagBox(int index) const { return m_flags[index]; } // AmotaMember .. VIP order
    QListWidget* lstRoles() const { return m_lstRoles; }
    QRadioButton* optStatus(int index) const { return m_optStatus[index]; }
    QCheckBox* optSelAll() const { return m_optSelAll; }
    QPushButton* cmdSelFamilyH() const { return m_cmdSelFamilyH; }
    QListWidget* lslEventPerPersonal() const { return m_lslEventPerPersonal; }
    QComboBox* cboSubType() const { return m_cboSubType; }
    QDateTimeEdit* dtpGdate() const { return m_dtpGdate; }
    QLineEdit* txtCommitmentReason() const { return m_txtCommitmentReason; }
    QProgressBar* prgDuty() const { return m_prgDuty; }
    QPushButton* cmdSubmit() const { return m_cmdSubmit; }
    QPushButton* cmdBack() const { return m_cmdBack; }

protected:
    // The roles, the sub types, the funds and the money rules are the configuration's; the members
    // and the rows written the database's.
    BulkMembersDialog(const clsAppConf& conf, db::Database& database, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual int headingTextId() const = 0;
    virtual int dateLabelTextId() const = 0;
    virtual int reasonLabelTextId() const = 0;
    // Adds the dialog's own controls to the right column and fills them.
    virtual void LoadOwnControls() = 0;
    // The rows of one save, for the marked members, with the amount submit read from the box once;
    // it has passed the checks.
    virtual std::vector<ledger::MoneyDraft> rowsToSave(
        std::optional<double> amount, const ledger::MoneyRules& rules) const = 0;

    QVariant chosenSubType() const;

    const clsAppConf& m_conf;
    db::Database& m_db;
    QVBoxLayout* m_ownColumn; // the dialog's own fields, below the common ones
    QDateTimeEdit* m_dtpGdate;
    QLineEdit* m_txtAmount;
    QLineEdit* m_txtCommitmentReason;

private:
    void LoadGui();
    void FillDutyMembersList();
    void onSelectAll();
    void selectFamilyHeads();
    void submit();
    void ShowHelp();

    bool m_loaded = false;
    QMap<int, mdlGUI::MemberListDetail> m_members;

    QLabel* m_lblCaption1;
    QComboBox* m_cboMinian;
    QComboBox* m_cboMemberType;
    QGroupBox* m_FrmRoles;
    QCheckBox* m_flags[6];
    QListWidget* m_lstRoles;
    QGroupBox* m_FrameStatus;
    QRadioButton* m_optStatus[4];
    QCheckBox* m_optSelAll;
    QPushButton* m_cmdSelFamilyH;
    QListWidget* m_lslEventPerPersonal;
    QLabel* m_lblDate;
    QLabel* m_lblReason;
    QComboBox* m_cboSubType;
    QPushButton* m_btnJC;
    QProgressBar* m_prgDuty;
    QPushButton* m_cmdSubmit;
    QPushButton* m_cmdBack;
    QPushButton* m_cmdHelp;
};
