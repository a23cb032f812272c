#pragma once

#include "accounts/dialogsupport.h"
#include "accounts/moneycard.h"

#include <QDialog>

#include <functional>

class clsAppConf;
class Dictionary;
class GridControl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The money of one member: the balance in a coloured box, the balances per money sub type and
// commitment kind, and the member's rows, newest first. Its buttons open the dialogs that add rows
// for the member; the card reloads after each of them. The card itself never writes.
class frmMemberMoneyCard : public QDialog
{
    Q_OBJECT
public:
    // The fund names and the sub types are the configuration's, the member's money the database's;
    // the dialogs it opens are given both.
    frmMemberMoneyCard(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);
    ~frmMemberMoneyCard() override;

    void SetMember(int id, const QString& strMemberName, const QString& strTitle);
    // The member's dictionary for the run; the entry dialogs add the keys of the rows they store.
    Dictionary* actionsDict = nullptr;

    // Reloads the balance box, the records grid and the sub-types grid.
    void LoadData(bool keepSettings);
    void done(int result) override;
    // Opens the focused row of the records grid in the record editor.
    void viewAccRecord();
    // How a row opens in the record editor; without it a double-click on a row does nothing.
    accounts::RecordEditorOpener openRecord;

    // Shows a dialog modally; tests replace it to drive the dialogs.
    std::function<void(QDialog&)> runDialog;

    QLabel* lblCaption() const { return m_lblCaption; }
    QLineEdit* balanceBox() const { return m_txtBalance; }
    accounts::BalanceTone balanceTone() const { return m_tone; }
    QTableView* subTypesGrid() const { return m_wndSubTypes; }
    QStandardItemModel* subTypesModel() const { return m_subTypesModel; }
    GridControl* recordsGrid() const { return m_wndReportControl; }
    QPushButton* cmdCredit() const { return m_cmdCredit; }
    QPushButton* cmdCommit() const { return m_cmdCommit; }
    QPushButton* cmdCreditAndCommit() const { return m_cmdCreditAndCommit; }
    QPushButton* cmdDonation() const { return m_cmdDonation; }
    QPushButton* cmdBack() const { return m_cmdBack; }

    // The grid layout key under which the card keeps the records grid's layout for the run.
    static QString layoutKey() { return QStringLiteral("MBALLW"); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const clsAppConf& m_conf;
    db::Database& m_db;
    void LoadGui();
    void InitRecordsColumns();
    void LoadMemberActions();
    void FillSubTypesGrid(const std::vector<accounts::SubTypeBalance>& rows);
    void openCommit();
    void openPayment(bool forDonation);
    void openCombined();
    void afterDialog(QDialog& dialog);
    void saveLayout();
    void restoreLayout();
    void ShowHelp();

    int m_memberId = 0;
    QString m_memberName;
    QString m_title;
    bool m_loaded = false;
    accounts::BalanceTone m_tone = accounts::BalanceTone::Zero;

    QLabel* m_lblCaption;
    QGroupBox* m_lblBalance;
    QLineEdit* m_txtBalance;
    QTableView* m_wndSubTypes;
    QStandardItemModel* m_subTypesModel;
    QPushButton* m_cmdCredit;
    QPushButton* m_cmdCommit;
    QPushButton* m_cmdCreditAndCommit;
    QPushButton* m_cmdDonation;
    QPushButton* m_cmdBack;
    QPushButton* m_cmdHelp;
    QLabel* m_frameActionsList;
    GridControl* m_wndReportControl;
};
