/*
 * Builds the e-mail dialog and passes the selected addresses on to the user's mail program.
 * setAdressList fills the list with the new entries selected; OK narrows Addresses to the rows
 * still selected, and the checked option then decides between SendByMailFile and SendByMailto.
 * Both end in handOver, which calls openTarget and reports a refusal. The dialog is accepted only
 * when that succeeds, so after a failure the list and its selection are still there for another
 * try.
 */
#include "frmsendmail.h"

#include "core/fileerror.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/mail/mail.h"
#include "platform/win/plaintext.h"
#include "platform/win/shell.h"
#include "ui/controlhelpers.h"
#include "ui/mirror.h"
#include "ui/namerows.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kMailNotPrepared = 4201;

} // namespace

// openTarget and tempRoot are public and get their defaults here, so a caller may replace either
// before OK runs. LoadGui comes last because it writes into the widgets created above it.
frmSendMail::frmSendMail(QWidget* parent)
    : QDialog(parent)
    , openTarget([](const QString& target) { return platform::win::ShellExecuteOpen(target); })
    , tempRoot(QDir::tempPath())
{
    setObjectName(QStringLiteral("frmSendMail"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    m_lblCaption = new platform::win::PlainLabel(this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    root->addWidget(m_lblCaption);
    auto* body = new QHBoxLayout;
    m_Frame1 = new QGroupBox(this);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(m_Frame1);
    // The three options share one parent, which makes Qt treat them as mutually exclusive:
    // checking one unchecks the others.
    m_Outlook = new QRadioButton(QStringLiteral("Outlook"), m_Frame1);
    m_Outlook->setObjectName(QStringLiteral("Outlook"));
    m_OutlookExpress = new QRadioButton(QStringLiteral("Outlook Express"), m_Frame1);
    m_OutlookExpress->setObjectName(QStringLiteral("OutlookExpress"));
    m_Default = new QRadioButton(m_Frame1);
    m_Default->setObjectName(QStringLiteral("Default"));
    for (QRadioButton* option : { m_Outlook, m_OutlookExpress, m_Default })
        options->addWidget(option);
    options->addStretch(1);
    body->addWidget(m_Frame1);
    m_Adresses = new QListWidget(this);
    m_Adresses->setObjectName(QStringLiteral("Adresses"));
    m_Adresses->setSelectionMode(QAbstractItemView::MultiSelection);
    body->addWidget(m_Adresses, 1);
    root->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_OKButton = new QPushButton(this);
    m_OKButton->setObjectName(QStringLiteral("OKButton"));
    m_Cancel = new QPushButton(this);
    m_Cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(m_OKButton);
    buttons->addWidget(m_Cancel);
    buttons->addStretch(1);
    root->addLayout(buttons);
    resize(520, 300);
    connect(m_OKButton, &QPushButton::clicked, this, &frmSendMail::OK);
    connect(m_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadGui();
}

void frmSendMail::LoadGui()
{
    setWindowTitle(T(1919));
    m_Frame1->setTitle(T(3093));
    m_Default->setText(T(3094));
    m_OKButton->setText(T(1911));
    m_Cancel->setText(T(1529));
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    mdlGUI::ApplyFormFonts(this);
    // No mail automation server exists on this desktop: the two other tools remain.
    m_Outlook->setEnabled(false);
    // The message file carries the subject, the body and any number of addresses.
    m_OutlookExpress->setChecked(true);
}

void frmSendMail::setAdressList(const QString& list)
{
    Addresses = list;
    // Splitting an empty string yields one empty part rather than none, so without this return an
    // empty list would reach AppendNameRows as one blank entry.
    if (list.isEmpty())
        return;
    // The row count before appending marks where the new entries begin. With three rows present
    // and two addresses added, first is 3 and the predicate picks rows 3 and 4. Repeated calls add
    // to the list instead of replacing it.
    const int first = m_Adresses->count();
    mdlGUI::AppendNameRows(m_Adresses, list.split(u';'));
    mdlGUI::SelectMoreItems(m_Adresses, [first](int row) { return row >= first; });
}

void frmSendMail::OK()
{
    QStringList chosen;
    for (int row : mdlGUI::SelectedRows(m_Adresses))
        chosen << m_Adresses->item(row)->text();
    if (chosen.isEmpty()) {
        mdlGUI::MsgBoxEx(T(3095), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        return;
    }
    // Addresses is rebuilt from the list widget on each run, so an address left out of a failed
    // attempt can be selected again.
    Addresses = chosen.join(QStringLiteral("; "));
    const bool done = m_OutlookExpress->isChecked() ? SendByMailFile() : SendByMailto();
    if (done)
        accept();
}

bool frmSendMail::handOver(const QString& target)
{
    if (openTarget(target))
        return true;
    mdlPublic::WriteLog(QStringLiteral("E-mail: no program opened ") + target);
    mdlGUI::MsgBoxEx(T(3320), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
    return false;
}

bool frmSendMail::SendByMailFile()
{
    try {
        platform::mail::MailMessage message;
        message.to = Addresses.split(u';');
        message.subject = strSubject;
        message.body = strBody;
        return handOver(platform::mail::writeUnsentMessage(message, tempRoot));
    } catch (const platform::mail::MailError& e) {
        // An error that names a program file is reported as a write to that file refused with
        // EPERM, in place of the MailError itself. Other mail errors are shown as they are.
        if (!e.programFile().isEmpty()) {
            // Told as every file of the program's own that was named for output.
            mdlGUI::ShowFailure(kMailNotPrepared,
                FileError::ofWrite(e.programFile(), EPERM, platform::win::WriteRefusalFd::By::ProgramFile),
                QStringLiteral("frmSendMail::SendByMailFile"));
            return false;
        }
        mdlGUI::ShowFailure(kMailNotPrepared, e, QStringLiteral("frmSendMail::SendByMailFile"));
        return false;
    }
}

bool frmSendMail::SendByMailto()
{
    try {
        platform::mail::MailMessage message;
        // Only the blind copies and the subject go into the link; strBody is not used on this
        // path.
        message.bcc = Addresses.split(u';');
        message.subject = strSubject;
        const QString link = platform::mail::mailtoLink(message);
        // The length is measured on the finished link, not on the address list, and a link of
        // exactly kMailtoMaxLength still passes. A longer one is refused whole, and the dialog
        // stays open so that fewer addresses or the message file can be chosen.
        if (link.size() > platform::mail::kMailtoMaxLength) {
            mdlGUI::MsgBoxEx(T(3096), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
            return false;
        }
        return handOver(link);
    } catch (const platform::mail::MailError& e) {
        mdlGUI::ShowFailure(kMailNotPrepared, e, QStringLiteral("frmSendMail::SendByMailto"));
        return false;
    }
}
