#include "ledger/frmcancelreceipt.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "ledger/receipts.h"
#include "platform/db/readmemory.h"
#include "platform/win/plaintext.h"
#include "reports/view/reportprogressdialog.h"
#include "ui/namerows.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotCancelled = 4199;
// The rows are read in steps of about this many milliseconds; the clock is read every so many rows.
constexpr qint64 kStepMs = 40;
constexpr qsizetype kRowsBetweenClockReads = 256;
// The digits of a stored receipt number.
constexpr qsizetype kNumberDigits = 9;

// The numbers of the printed rows, in their order, kept compact: a number of the stored form (nine
// digits) as its value, any other text as it is. The text of a row is made when the view asks for it
// (the rows it shows, a search by the keys typed), so that hundreds of thousands of numbers take a
// few bytes each.
class ReceiptNumbers : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_shown);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(m_rows[static_cast<std::size_t>(index.row())]);
    }

    // Keeps the number for the next insertion; returns its text where it is not of the stored form.
    std::optional<QString> add(const QString& number)
    {
        if (const std::optional<qint32> value = storedForm(number)) {
            m_rows.push_back(*value);
            return std::nullopt;
        }
        m_others << number;
        m_rows.push_back(-static_cast<qint32>(m_others.size()));
        return number;
    }

    // The numbers kept since the last insertion go into the list in one.
    void insertAdded()
    {
        if (m_rows.size() == m_shown)
            return;
        beginInsertRows(QModelIndex(), static_cast<int>(m_shown), static_cast<int>(m_rows.size() - 1));
        m_shown = m_rows.size();
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        m_rows = {};
        m_others = {};
        m_shown = 0;
        endResetModel();
    }

private:
    // A value of zero or more is a number of nine digits; -n is the n-th of the other texts.
    static std::optional<qint32> storedForm(const QString& number)
    {
        if (number.size() != kNumberDigits)
            return std::nullopt;
        qint32 value = 0;
        for (const QChar c : number) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    }

    QString text(qint32 row) const
    {
        if (row < 0)
            return m_others[-row - 1];
        QString digits(kNumberDigits, u'0');
        for (qsizetype i = kNumberDigits - 1; row > 0; --i, row /= 10)
            digits[i] = QChar(u'0' + row % 10);
        return digits;
    }

    std::vector<qint32> m_rows;
    QStringList m_others;
    std::size_t m_shown = 0; // the rows the view has been told of
};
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
    lstIDS = new QListView(this);
    lstIDS->setObjectName(QStringLiteral("lstIDS"));
    lstIDS->setModel(new ReceiptNumbers(lstIDS));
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
    OKButton->setEnabled(lstIDS->model()->rowCount() > 0);
}

void frmCancelReceipt::fillNumbers()
{
    // A large synagogue has hundreds of thousands of printed rows: their numbers are read a step at
    // a time and each step's go into the list in one insertion. From the first step on, the
    // program's wait dialog shows and the window events run between steps, the user's input going
    // to that dialog alone, so that no window stays frozen while the rows are read.
    auto* numbers = static_cast<ReceiptNumbers*>(lstIDS->model());
    // The read passes once over the printed rows of the whole ledger (hundreds of megabytes in a large
    // synagogue): their pages are not kept in memory after it.
    db::OneTimeRead once(m_db);
    QElapsedTimer step;
    step.start();
    std::optional<ReportProgressDialog> wait;
    // The rows are as wide as the widest number: one of the stored form stands for them all (their
    // digits are as wide as each other), beside every other text.
    QStringList widths;
    bool storedFormMeasured = false;
    qsizetype added = 0;
    const auto insertAdded = [&] {
        mdlGUI::WidenNameRows(lstIDS, widths);
        widths.clear();
        numbers->insertAdded();
    };
    try {
        ledger::readCancellableNumbers(m_db, [&](const QString& number) {
            if (std::optional<QString> other = numbers->add(number))
                widths << *other;
            else if (!storedFormMeasured) {
                widths << number;
                storedFormMeasured = true;
            }
            if (++added % kRowsBetweenClockReads != 0 || step.elapsed() < kStepMs)
                return;
            insertAdded();
            if (!wait) {
                wait.emplace(parentWidget());
                wait->hideCancel();
                wait->setRange(0, 0);
                wait->show();
            }
            wait->processEvents();
            step.restart();
        });
        insertAdded();
    } catch (const std::exception& e) {
        numbers->clear();
        if (wait)
            wait->close();
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmCancelReceipt: receipts"));
    }
}

void frmCancelReceipt::OKButton_Click()
{
    const QModelIndex current = lstIDS->currentIndex();
    if (!current.isValid() || !lstIDS->selectionModel()->isSelected(current))
        return;
    const QString number = current.data().toString();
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
