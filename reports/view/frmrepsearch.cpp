#include "frmrepsearch.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/plaintext.h"
#include "reports/view/reportprogressdialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using mdlParashot::GetResString;

namespace {
// The text searched for is not on the pages from the one shown to the report's end.
constexpr int kNotFound = 4650;
// The wait dialog's title during a search.
constexpr int kSearching = 4712;
} // namespace

frmRepSearch::frmRepSearch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRepSearch"));
    setModal(true);
    lblCaption = new platform::win::PlainLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblSearchFor = new platform::win::PlainLabel(this);
    lblSearchFor->setObjectName(QStringLiteral("lblSearchFor"));
    txtSearchFor = new QLineEdit(this);
    txtSearchFor->setObjectName(QStringLiteral("txtSearchFor"));
    cmdFindNext = new QPushButton(this);
    cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
    cmdFindNext->setAutoDefault(false);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblCaption, 0, 0, 1, 2);
    grid->addWidget(lblSearchFor, 1, 0);
    grid->addWidget(txtSearchFor, 1, 1);
    grid->addWidget(cmdFindNext, 0, 2);
    grid->addWidget(cmdCancel, 1, 2);
    grid->setColumnStretch(1, 1);
    // 5160 by 1500 twips.
    setFixedSize(logicalDpiX() * 5160 / 1440, logicalDpiY() * 1500 / 1440);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    lblSearchFor->setText(GetResString(2156));
    txtSearchFor->clear();
    cmdFindNext->setText(GetResString(2155));
    cmdCancel->setText(GetResString(1529));
    lblCaption->setText(GetResString(2157));
    setWindowTitle(GetResString(2157));
    connect(cmdFindNext, &QPushButton::clicked, this, &frmRepSearch::cmdFindNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter and Esc act whichever control has focus.
    for (QWidget* w :
        { static_cast<QWidget*>(txtSearchFor), static_cast<QWidget*>(cmdFindNext), static_cast<QWidget*>(cmdCancel) })
        w->installEventFilter(this);
}

void frmRepSearch::cmdFindNext_Click()
{
    if (!crViewer || crViewer->isBusy())
        return;
    // A long report is searched page by page under the wait dialog, whose bar counts the pages
    // searched and whose Cancel stops the search where the viewer stood.
    bool found = false;
    {
        ReportProgressDialog progress(this);
        progress.setTitle(GetResString(kSearching));
        // A click on this dialog must not hide the wait dialog and its Cancel.
        progress.keepAboveOwner();
        const PrintProgressShown pages(progress);
        found = crViewer->searchForText(txtSearchFor->text());
    }
    // A search that reached the report's end says so; the next one starts again from the page shown.
    if (!found && !crViewer->searchCancelled())
        mdlGUI::MsgBoxEx(mdlGUI::UserText(kNotFound).arg(1, txtSearchFor->text()).text(),
            mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly | mdlGUI::vbInformation), GetResString(11));
}

bool frmRepSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdFindNext_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRepSearch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdFindNext_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
