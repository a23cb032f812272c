#pragma once

#include <QDialog>

class QListView;
class QPushButton;
namespace db {
class Database;
}

// Cancelling an issued receipt: every row of the chosen number is marked deleted; the number stays.
class frmCancelReceipt : public QDialog
{
    Q_OBJECT
public:
    // The receipts are the database's.
    explicit frmCancelReceipt(db::Database& database, QWidget* parent = nullptr);

    bool IsChanged = false; // a receipt was cancelled

    // The number of every printed row not cancelled, one a row (its Qt::DisplayRole text).
    QListView* lstIDS;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void fillNumbers();
    void OKButton_Click();
    db::Database& m_db;
};
