/*
 * Builds a small, fixed-size wait dialog that is not modal, so the code that opened it can go on
 * working and move the bar itself. The Cancel click only sets g_bProgressCancelled: it leaves the
 * window open, and nothing here clears the flag again. The close handler turns away the user's
 * attempts, so the window goes when the program closes it.
 */
#include "frmprogressdlg.h"

#include "ui/windowkeys.h"

#include "core/globals.h"
#include "core/texts.h"
#include "mirror.h"
#include "platform/win/plaintext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

bool g_bProgressCancelled = false;

frmProgressDlg::frmProgressDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_lblWaitMessage(new platform::win::PlainLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_cmdCancel(new QPushButton(this))
{
    setModal(false);
    setFixedSize(mdlGUI::twipsToPixels(4110), mdlGUI::twipsToPixels(1320));
    m_lblWaitMessage->setObjectName(QStringLiteral("lblWaitMessage"));
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    mdlGUI::placeTwips(m_lblWaitMessage, 120, 120, 3855, 315);
    mdlGUI::placeTwips(m_progressBar, 120, 480, 3855, 375);
    mdlGUI::placeTwips(m_cmdCancel, 1440, 960, 1215, 300);
    m_lblWaitMessage->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_progressBar->setTextVisible(false);

    if (gblnRTL)
        mdlGUI::FlipControls(this);
    mdlGUI::ApplyFormFonts(this);
    m_lblWaitMessage->setText(mdlParashot::GetResString(2015));
    setWindowTitle(mdlParashot::GetResString(2015));
    m_cmdCancel->setText(mdlParashot::GetResString(1529));
    m_progressBar->setMinimum(0);
    // A range of 0 to 0 would make Qt show a busy animation; 0 to 1 gives an empty bar.
    m_progressBar->setMaximum(1);
    m_progressBar->setValue(0);
    connect(m_cmdCancel, &QPushButton::clicked, this, [] { g_bProgressCancelled = true; });
}

void frmProgressDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc must not close the dialog behind the caller's back.
    if (!mdlGUI::handleWindowKey(event, { [] {}, {} }))
        QDialog::keyPressEvent(event);
}

// A spontaneous event comes from the window system, such as Alt+F4; close() called by the program
// is not spontaneous and goes through.
void frmProgressDlg::closeEvent(QCloseEvent* event)
{
    // The window has no close box; only the caller closes it.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
