/*
 * Moves money between funds from a dialog that lists each fund's balance, and prints that list as
 * a picture. The constructor builds the controls, connects them and then fills them, so the
 * handlers already run while the combos fill. A click on cmdApply gathers the controls into a
 * TransferDraft, has it validated and saved, and then reads the balances again and resets the
 * inputs. In both fund combos an index of 0 or below means that no fund is chosen; the button
 * state, the balance labels and the draft all rely on this. Printing gets its printer from one
 * replaceable source shared by all instances.
 */
#include "ledger/frmbanksexchange.h"

#include "ui/windowkeys.h"

#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "ledger/funds.h"
#include "platform/db/database.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/fieldlimit.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace ledger;

namespace {
using mdlParashot::T;

QString plainNumber(double value) { return QString::number(value, 'g', 15); }

// Print positions are in twips: 1440 to the inch and 20 to the point, as a point is 1/72 inch.
constexpr double kTwipsPerInch = 1440;
constexpr double kTwipsPerPoint = 20;
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kListNotLoaded = 4191;
constexpr int kNotSaved = 4192;

// Returns a reference to the one stored source, so that setPrinterSource can swap it in place and
// printGrid picks up the change at its next call.
frmBanksExchange::PrinterSource& printerSource()
{
    static frmBanksExchange::PrinterSource source = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
    return source;
}
} // namespace

// The source stays in force for every later dialog until it is replaced; keep the returned one to
// put it back afterwards. It must hold a callable function, as printGrid calls it directly.
frmBanksExchange::PrinterSource frmBanksExchange::setPrinterSource(PrinterSource source)
{
    return std::exchange(printerSource(), std::move(source));
}

// Both conf and database are kept as references and used on each refresh and transfer, so they
// have to outlive the dialog.
frmBanksExchange::frmBanksExchange(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
{
    setObjectName(QStringLiteral("frmBanksExchange"));
    setWindowTitle(T(11));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    auto* caption = new platform::win::PlainLabel(T(3068), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    wndReportControl = new GridControl(this);
    wndReportControl->setObjectName(QStringLiteral("wndReportControl"));
    // Text ids and widths by column; the column order has to match the values RefreshFundsGrid
    // puts in each row.
    const int captions[] = { 1802, 1989, 1990, 2443 };
    const int widths[] = { 90, 200, 110, 100 }; // pixels
    for (int c = 0; c < 4; ++c)
        wndReportControl->addColumn(c, T(captions[c]), widths[c])->setAllowEdit(false);
    // Negative balances show in parentheses instead of with a minus, so -250.5 reads (250.5). This
    // alters the shown text; the record keeps its number, which the row colour is worked out from.
    wndReportControl->findColumn(3)->setFormatter([](const QVariant& v) {
        const double balance = v.toDouble();
        return balance < 0 ? QStringLiteral("(") + plainNumber(-balance) + QStringLiteral(")") : plainNumber(balance);
    });
    wndReportControl->setMinimumHeight(170);
    setMinimumWidth(540);

    auto* fromBox = new QGroupBox(T(2439), this);
    cboFromKupa = new QComboBox(fromBox);
    cboFromKupa->setObjectName(QStringLiteral("cboFromKupa"));
    lblSumInFromBnk = new platform::win::PlainLabel(fromBox);
    auto* fromLayout = new QFormLayout(fromBox);
    fromLayout->addRow(cboFromKupa);
    platform::win::addPlainRow(fromLayout, T(2443), lblSumInFromBnk);
    auto* toBox = new QGroupBox(T(2440), this);
    cboToKupa = new QComboBox(toBox);
    cboToKupa->setObjectName(QStringLiteral("cboToKupa"));
    lblSumToKupa = new platform::win::PlainLabel(toBox);
    auto* toLayout = new QFormLayout(toBox);
    toLayout->addRow(cboToKupa);
    platform::win::addPlainRow(toLayout, T(2443), lblSumToKupa);

    auto* rest = new QGroupBox(T(2435), this);
    txtAmount = new QLineEdit(rest);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    dtDate = new QDateEdit(QDate::currentDate(), rest);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    datectl::setUpDateEdit(dtDate);
    cboPaymentType = new QComboBox(rest);
    cboPaymentType->setObjectName(QStringLiteral("cboPaymentType"));
    lblCheckNumber = new platform::win::PlainLabel(T(805), rest);
    txtCheckNumber = new QLineEdit(rest);
    txtCheckNumber->setObjectName(QStringLiteral("txtCheckNumber"));
    txtComment = new QLineEdit(rest);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    auto* restLayout = new QFormLayout(rest);
    platform::win::addPlainRow(restLayout, T(801), txtAmount);
    platform::win::addPlainRow(restLayout, T(306), dtDate);
    platform::win::addPlainRow(restLayout, T(804), cboPaymentType);
    // This label is a member, unlike the other captions, because applyPaymentMeans changes its
    // text and greys it with the box.
    restLayout->addRow(lblCheckNumber, txtCheckNumber);
    platform::win::addPlainRow(restLayout, T(803), txtComment);

    cmdApply = new QPushButton(T(3067), this);
    cmdCancel = new QPushButton(T(1976), this);
    cmdPrint = new QPushButton(T(2188), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdHelp = new QPushButton(T(1994), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* funds = new QHBoxLayout;
    funds->addWidget(fromBox);
    funds->addWidget(toBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(wndReportControl);
    layout->addLayout(funds);
    layout->addWidget(rest);
    layout->addLayout(buttons);

    // Choosing a fund updates both the button and that side's balance. Resetting the combo to
    // index 0 after a transfer comes through here too, which clears the label and disables
    // cmdApply.
    connect(cboFromKupa, &QComboBox::currentIndexChanged, this, [this] {
        UpdateApplyState();
        showBalance(cboFromKupa, lblSumInFromBnk);
    });
    connect(cboToKupa, &QComboBox::currentIndexChanged, this, [this] {
        UpdateApplyState();
        showBalance(cboToKupa, lblSumToKupa);
    });
    connect(cboPaymentType, &QComboBox::currentIndexChanged, this, [this] { applyPaymentMeans(); });
    // A refused or failed transfer returns before anything is reset, so the user can correct the
    // entries and try again.
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (!SaveFundTransfer())
            return;
        RefreshFundsGrid();
        cboFromKupa->setCurrentIndex(0);
        cboToKupa->setCurrentIndex(0);
        txtAmount->clear();
        txtCheckNumber->clear();
        txtComment->clear();
        cboPaymentType->setCurrentIndex(0);
        dtDate->setDate(QDate::currentDate());
        m_bIsChanged = true;
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printGrid(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { mdlGUI::ShowHelp(mdlGUI::HelpTopic::FundTransfers); });

    // Starting values.
    m_bLoaded = true;
    mdlGUI::FillCashBoxCombo(cboFromKupa, m_conf, true, 1938);
    mdlGUI::FillCashBoxCombo(cboToKupa, m_conf, true, 1938);
    // Each item carries its means, 0 to 3, as data, with texts 1500 to 1503. That data, not the
    // index, is compared with the pm constants and saved in the draft.
    for (int means = 0; means < 4; ++means)
        cboPaymentType->addItem(T(1500 + means), means);
    cboPaymentType->setCurrentIndex(0);
    // setCurrentIndex signals only when the index changes, and the combo already stands at 0 once
    // it has items, so the state of the number box is set by a direct call.
    applyPaymentMeans();
    UpdateApplyState();
    SetFieldLengths();
    RefreshFundsGrid();
}

// Both limits share one try block: if the first size can't be read, the comment box gets no limit
// either. The failure is shown and the dialog still opens.
void frmBanksExchange::SetFieldLengths()
{
    // The number and comment boxes hold no more than their columns store.
    try {
        mdlGUI::LimitToColumn(
            txtCheckNumber, accountancyFieldSize(m_db, QStringLiteral("CheckNumber")), lblCheckNumber);
        mdlGUI::LimitToColumn(txtComment, accountancyFieldSize(m_db, QStringLiteral("Comment")), T(803));
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmBanksExchange::SetFieldLengths"));
    }
}

// Reads the balances as of this moment and replaces all rows of the grid. When fundLines throws,
// rows is still empty, so after the message the grid is emptied and no outdated balances stay on
// show.
void frmBanksExchange::RefreshFundsGrid()
{
    std::vector<QVector<QVariant>> rows;
    try {
        for (const FundLine& line : fundLines(m_db, m_conf, QDateTime::currentDateTime()))
            rows.push_back({ line.defaultName, line.customName, line.account, line.balance });
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmBanksExchange::RefreshFundsGrid"));
    }
    wndReportControl->setRecords({ QStringLiteral("BankID"), QStringLiteral("BankName"), QStringLiteral("BankAccount"),
                                     QStringLiteral("BankBalance") },
        std::move(rows));
    // Column 3 is the balance: green above zero, red below. For exactly zero the invalid QColor
    // names no colour.
    wndReportControl->setRowTextColour([this](int record) {
        const double balance = wndReportControl->recordValue(record, 3).toDouble();
        return balance > 0 ? QColor(0, 128, 0) : balance < 0 ? QColor(255, 0, 0) : QColor();
    });
    wndReportControl->populate();
}

// Checks just that a fund is chosen on each side; the amount and the other entries are checked in
// SaveFundTransfer.
void frmBanksExchange::UpdateApplyState()
{
    cmdApply->setEnabled(cboFromKupa->currentIndex() > 0 && cboToKupa->currentIndex() > 0);
}

// The sign is told by colour alone: -75 shows as 75 in red. Zero is green here, while the grid
// leaves a zero row uncoloured.
void frmBanksExchange::showBalance(QComboBox* combo, QLabel* label)
{
    if (combo->currentIndex() <= 0) {
        label->clear();
        return;
    }
    const double balance = mdlDB::GetBankBalance(m_db, combo->currentData().toInt());
    label->setText(plainNumber(std::abs(balance)));
    label->setStyleSheet(balance >= 0 ? QStringLiteral("color: rgb(0,128,0)") : QStringLiteral("color: rgb(255,0,0)"));
}

void frmBanksExchange::applyPaymentMeans()
{
    // An index of -1 means the combo has no current item and so no means to read.
    if (!m_bLoaded || cboPaymentType->currentIndex() < 0)
        return;
    const int means = cboPaymentType->currentData().toInt();
    txtCheckNumber->setEnabled(means != pmCash);
    lblCheckNumber->setEnabled(means != pmCash);
    // Cash has no branch: the label keeps the caption of the means chosen before, greyed out.
    if (means == pmCheck)
        lblCheckNumber->setText(T(308));
    else if (means == pmStandingOrder)
        lblCheckNumber->setText(T(1970));
    else if (means == pmCreditCard)
        lblCheckNumber->setText(T(1969));
}

bool frmBanksExchange::SaveFundTransfer()
{
    TransferDraft d;
    // An unchosen fund goes into the draft as -1. The method is public, so it can run while
    // cmdApply is disabled.
    d.fromFund = cboFromKupa->currentIndex() > 0 ? cboFromKupa->currentData().toInt() : -1;
    d.toFund = cboToKupa->currentIndex() > 0 ? cboToKupa->currentData().toInt() : -1;
    d.amountText = txtAmount->text();
    d.date = dtDate->date();
    d.paymentMeans = cboPaymentType->currentData().toInt();
    d.checkNumber = txtCheckNumber->text();
    d.comment = mdlGUI::TypedText(txtComment);
    // Read once, so that the check and the save work under the same rules.
    const MoneyRules rules = moneyRules(m_conf);
    if (auto refusal = validateFundTransfer(d, rules)) {
        mdlGUI::MsgBoxEx(refusal->message, mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        // The focus moves to the box at fault for these two fields; for any other refusal it stays
        // where it is.
        if (refusal->field == MoneyField::Amount)
            txtAmount->setFocus();
        else if (refusal->field == MoneyField::CheckNumber)
            txtCheckNumber->setFocus();
        return false;
    }
    // Comes after validation, so a refused transfer leaves an empty comment box empty. A comment
    // of spaces alone counts as empty.
    if (d.comment.trimmed().isEmpty())
        mdlGUI::ShowBuiltText(txtComment, defaultTransferComment(d.fromFund, d.toFund));
    try {
        saveFundTransfer(m_db, d, rules);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmBanksExchange: transfer"));
        return false;
    }
    return true;
}

void frmBanksExchange::printGrid()
{
    const QPixmap picture = wndReportControl->grab();
    const std::unique_ptr<QPrinter> printer = printerSource()();
    if (!rpt::choosePdfFileWhereNoPrinter(*printer, this))
        return; // no printer, and the user named no file: nothing is printed
    // One page of the printer's paper with the grid's picture at its corner, as large as the grid
    // stands on the screen: its pixels at the screen's dots per inch, whatever the printer's are.
    const QSizeF paper = printer->pageLayout().fullRectPoints().size() * kTwipsPerPoint;
    // Size without the screen's scale factor: a picture 1080 pixels wide on a screen scaled by 2
    // counts as 540.
    const QSizeF shown = picture.deviceIndependentSize();
    rpt::DrawItem grid;
    grid.type = rpt::DrawItem::Picture;
    // Pixels over dots per inch give inches, then twips: 540 pixels at 96 dpi become 540 * 1440 /
    // 96 = 8100, or 5.625 inches.
    grid.rect = QRect(0, 0, qRound(shown.width() * kTwipsPerInch / wndReportControl->logicalDpiX()),
        qRound(shown.height() * kTwipsPerInch / wndReportControl->logicalDpiY()));
    grid.image = picture.toImage();
    rpt::LaidOutReport page;
    // Points times 20: A4, 595 by 842 points, gives 11900 by 16840 twips.
    page.pageWidth = qRound(paper.width());
    page.pageHeight = qRound(paper.height());
    page.pages.push_back({ { grid } });
    // On failure the message names the printer or output file with the reason, and the dialog
    // stays open for another try.
    if (rpt::PrintFailure failure; !rpt::printLaidOutReport(page, *printer, &failure)) {
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::printFailureText(printer->printerName(),
                                printer->outputFileName(), failure.systemError, failure.description, failure.refusal)),
            QStringLiteral("frmBanksExchange: print"), mdlGUI::vbExclamation);
        return;
    }
    // A successful print closes the dialog as accepted, whether or not a transfer was made;
    // m_bIsChanged tells the caller about transfers.
    accept();
}

// The empty first handler takes Esc before QDialog, which would reject the dialog; keys that
// handleWindowKey doesn't take go on to QDialog.
void frmBanksExchange::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close this dialog; F1 opens its help from any of its controls.
    if (!mdlGUI::handleWindowKey(event, { [] {}, [] { mdlGUI::ShowHelp(mdlGUI::HelpTopic::FundTransfers); } }))
        QDialog::keyPressEvent(event);
}
