#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the about box shows of the installation.
struct AboutInfo
{
    QString versionMajor;
    QString versionMinor;
    QString supportEmail;
    QString contactText; // the provider's contact block, lines separated by CR LF
    QString contactLabel;
};

// The modal about box: title, version, support e-mail address as a link, the provider's contact.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(const AboutInfo& info, QWidget* owner = nullptr);

    // Opens a mailto: link; the default hands it to the desktop's mail program.
    using LinkOpener = std::function<void(const QString& url)>;
    static void setLinkOpener(LinkOpener opener);

    QString versionText() const;
    QString contactText() const;
    // Clicking the address.
    void openEmail();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContactBox();

    QLabel* m_lblCaption;
    QLabel* m_picBanner;
    QPushButton* m_cmdOK;
    QLabel* m_lblVersion;
    QLabel* m_lblVersionValue;
    QLabel* m_lblEmail;
    QLabel* m_lblEmailValue;
    QLabel* m_lblContact;
    QPlainTextEdit* m_txtContact;
};
