#include "ledger/frmcancelreceipt.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "ledger/receipts.h"
#include "platform/win/plaintext.h"
#include "ui/namerows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotCancelled = 4199;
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
    try {
        QStringList numbers;
        for (const auto& [number, name] : ledger::cancellableReceipts(m_db)) {
            numbers << number;
            m_names.insert(number, name);
        }
        // Every printed row's number (hundreds of thousands in a large synagogue) goes into the list in
        // one insertion, as rows of one size, where each was inserted and measured apart.
        mdlGUI::AppendNameRows(lstIDS, numbers);
        OKButton->setEnabled(lstIDS->count() > 0);
    } catch (const std::exception& e) {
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
    question = mdlGUI::FillSubject(question, m_names.value(number), 2);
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
