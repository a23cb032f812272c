#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class clsAppConf;
class GridControl;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
namespace db {
class Database;
}

// The funds dialog: the five funds with their names, accounts and balances, and transfers of an
// amount from one fund to another. It stays open after a transfer.
class frmBanksExchange : public QDialog
{
    Q_OBJECT
public:
    // The funds' names and the rules of a transfer are the configuration's; the balances and the
    // transfers the database's.
    frmBanksExchange(const clsAppConf& conf, db::Database& database, QWidget* parent = nullptr);

    bool m_bIsChanged = false; // a transfer was saved

    // Validates and saves the transfer of the controls; true when it was written.
    bool SaveFundTransfer();

    // The printer the grid's picture goes to: the platform's current printer with its page set-up
    // (default: the default printer). Tests give a PDF file. Returns the one it replaces.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
    static PrinterSource setPrinterSource(PrinterSource source);

    GridControl* wndReportControl;
    QComboBox* cboFromKupa;
    QComboBox* cboToKupa;
    QLabel* lblSumInFromBnk;
    QLabel* lblSumToKupa;
    QLineEdit* txtAmount;
    QDateEdit* dtDate;
    QComboBox* cboPaymentType;
    QLabel* lblCheckNumber;
    QLineEdit* txtCheckNumber;
    QLineEdit* txtComment;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;
    QPushButton* cmdPrint;
    QPushButton* cmdHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const clsAppConf& m_conf;
    db::Database& m_db;
    void RefreshFundsGrid();
    void SetFieldLengths();
    void UpdateApplyState();
    void showBalance(QComboBox* combo, QLabel* label);
    void applyPaymentMeans();
    void printGrid();

    bool m_bLoaded = false;
};
