#pragma once

#include <QDialog>
#include <QHash>

class QListWidget;
class QPushButton;

// Cancelling an issued receipt: every row of the chosen number is marked deleted; the number stays.
class frmCancelReceipt : public QDialog
{
    Q_OBJECT
public:
    explicit frmCancelReceipt(QWidget* parent = nullptr);

    bool IsChanged = false; // a receipt was cancelled

    QListWidget* lstIDS;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void OKButton_Click();
    QHash<QString, QString> m_names; // receipt number -> MemberName
};
