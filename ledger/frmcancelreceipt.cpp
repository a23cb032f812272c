#include "ledger/frmcancelreceipt.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "ledger/receipts.h"
#include "platform/win/plaintext.h"
#include "reports/view/reportprogressdialog.h"
#include "ui/namerows.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotCancelled = 4199;
// The rows are read in steps of about this many milliseconds; the clock is read every so many rows.
constexpr qint64 kStepMs = 40;
constexpr qsizetype kRowsBetweenClockReads = 256;
} // namespace

frmCancelReceipt::frmCancelReceipt(db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
{
    setObjectName(QStringLiteral("frmCancelReceipt"));
    setWindowTitle(T(11));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    auto* caption = new platform::win::PlainLabel(T(3098), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* message = new platform::win::PlainLabel(T(3099), this);
    lstIDS = new QListWidget(this);
    lstIDS->setObjectName(QStringLiteral("lstIDS"));
    OKButton = new QPushButton(T(1911), this);
    CancelButton = new QPushButton(T(1529), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(message);
    layout->addWidget(lstIDS);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    OKButton->setEnabled(false);
    fillNumbers();
    OKButton->setEnabled(lstIDS->count() > 0);
}

void frmCancelReceipt::fillNumbers()
{
    // A large synagogue has hundreds of thousands of printed rows: their numbers are read a step at
    // a time and each step's go into the list in one insertion. From the first step on, the
    // program's wait dialog shows and the window events run between steps, the user's input going
    // to that dialog alone, so that no window stays frozen while the rows are read.
    QElapsedTimer step;
    step.start();
    std::optional<ReportProgressDialog> wait;
    QStringList batch;
    try {
        ledger::readCancellableNumbers(m_db, [&](const QString& number) {
            batch << number;
            if (batch.size() % kRowsBetweenClockReads != 0 || step.elapsed() < kStepMs)
                return;
            mdlGUI::AppendNameRows(lstIDS, batch);
            batch.clear();
            if (!wait) {
                wait.emplace(parentWidget());
                wait->hideCancel();
                wait->setRange(0, 0);
                wait->show();
            }
            wait->processEvents();
            step.restart();
        });
        mdlGUI::AppendNameRows(lstIDS, batch);
    } catch (const std::exception& e) {
        lstIDS->clear();
        if (wait)
            wait->close();
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmCancelReceipt: receipts"));
    }
}

void frmCancelReceipt::OKButton_Click()
{
    QListWidgetItem* item = lstIDS->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString number = item->text();
    QString question = mdlGUI::FillSubject(T(3100), number, 1);
    QString name;
    try {
        name = ledger::cancellableReceiptName(m_db, number);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotCancelled, e, QStringLiteral("frmCancelReceipt::OKButton_Click"));
        return;
    }
    question = mdlGUI::FillSubject(question, name, 2);
    if (mdlGUI::MsgBoxEx(question, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11))
        != mdlGUI::vbYes)
        return;
    try {
        ledger::cancelReceipt(m_db, number);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotCancelled, e, QStringLiteral("frmCancelReceipt::OKButton_Click"));
        return;
    }
    IsChanged = true;
    accept();
}
