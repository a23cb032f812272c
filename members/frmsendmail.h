#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;

// E-mail to several members: lists their addresses, lets the user drop some, and hands the rest
// to the user's mail program as a new message (an unsent message file, or a mailto: link with
// the addresses as blind copies). Nothing is sent from here and nothing is read back.
class frmSendMail : public QDialog
{
    Q_OBJECT
public:
    explicit frmSendMail(QWidget* parent = nullptr);

    // The addresses separated by ";": one selected entry per part, taken as it is.
    void setAdressList(const QString& list);
    QString Addresses;
    QString strSubject;
    QString strBody;

    // Opens a file or a link with the desktop's handler; false when nothing took it.
    std::function<bool(const QString& target)> openTarget;
    // The folder under which message files get a private folder of their own.
    QString tempRoot;

    QRadioButton* outlookOption() const { return m_Outlook; }
    QRadioButton* mailFileOption() const { return m_OutlookExpress; }
    QRadioButton* mailtoOption() const { return m_Default; }
    QListWidget* addressList() const { return m_Adresses; }
    void OK();

private:
    void LoadGui();
    bool SendByMailFile();
    bool SendByMailto();
    bool handOver(const QString& target);

    QLabel* m_lblCaption;
    QGroupBox* m_Frame1;
    QRadioButton *m_Outlook, *m_OutlookExpress, *m_Default;
    QListWidget* m_Adresses;
    QPushButton *m_OKButton, *m_Cancel;
};
