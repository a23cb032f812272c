/*
 * Shows one member's money card: a coloured balance box, a grid of balances by sub type and a grid
 * of the member's money records, with buttons that open the entry dialogs. The constructor builds
 * and wires the controls. SetMember must follow before the first show, because the first showEvent
 * sets the captions and columns and then reads the database for the stored member. Each entry
 * dialog runs to its end and is followed by a full reload, so the figures come from the database
 * again. The records grid's layout is saved before such a reload and on closing, then read back
 * while the grid is filled.
 */
#include "accounts/frmmembermoneycard.h"

#include "accounts/dialogsupport.h"
#include "accounts/frmmoneyconnitmentandpay.h"
#include "accounts/frmmoneymembercommit.h"
#include "accounts/frmmoneymemberpay.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"
#include "ui/mirror.h"
#include "ui/storedtext.h"
#include "ui/windowkeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;

// The records grid: item index = the field's position in the query.
struct RecordsColumn
{
    const char* field;
    int captionId;
    int widthTwips;
};
// The position in this array is the item index handed to addColumn, and later code finds columns
// by that number: 0 is read as the record's id, 1 and 4 are translated, 3 is formatted as a date.
// Moving or inserting an entry means changing those numbers and the query's field order too.
constexpr RecordsColumn kRecordsColumns[] = { { "AccountancyID", 1814, 700 }, { "TransactionID", 1811, 1000 },
    { "Amount", 1810, 1000 }, { "ActionDate", 1807, 1100 }, { "BankID", 1802, 700 }, { "Comment", 1808, 3400 } };

// The sub-types grid, in display order.
enum SubTypesColumn { colMode, colName, colDebt, colCredit, colBalance, kSubTypesColumns };
struct SubTypesColumnInfo
{
    const char* name;
    int captionId;
    int widthTwips;
};
// Indexed by the SubTypesColumn values, so the entries must stay in the enum's order, one for each
// value before kSubTypesColumns. LoadGui loops up to that count and would read past the end if an
// entry were missing.
constexpr SubTypesColumnInfo kSubTypesColumnInfo[] = { { "Mode", 3133, 1200 }, { "Name", 3203, 2500 },
    { "Debt", 602, 1100 }, { "Credit", 601, 1100 }, { "Balance", 3204, 1100 } };

// Background of the balance box. The text on it is always black, so zero gives plain white here.
QColor boxColour(accounts::BalanceTone tone)
{
    switch (tone) {
    case accounts::BalanceTone::Positive:
        return QColor(0, 255, 0);
    case accounts::BalanceTone::Negative:
        return QColor(255, 0, 0);
    case accounts::BalanceTone::Zero:
        break;
    }
    return QColor(255, 255, 255);
}

// Text colour for a balance cell on the grid's ordinary background: the green is darker than the
// box's, and zero is black rather than white.
QColor cellColour(accounts::BalanceTone tone)
{
    switch (tone) {
    case accounts::BalanceTone::Positive:
        return QColor(0, 128, 0);
    case accounts::BalanceTone::Negative:
        return QColor(255, 0, 0);
    case accounts::BalanceTone::Zero:
        break;
    }
    return QColor(0, 0, 0);
}

// Fund number -> its custom name, for the fund column of the records grid.
Dictionary fundCustomNames(const clsAppConf& conf)
{
    Dictionary names;
    for (const auto& [fund, name] : conf.m_oBanksCustomNames)
        names.setItem(QVariant(qint32(fund)), QStringList { name.sName });
    return names;
}

} // namespace

frmMemberMoneyCard::frmMemberMoneyCard(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
    , m_lblCaption(new platform::win::PlainLabel(this))
    , m_lblBalance(new QGroupBox(this))
    , m_txtBalance(new QLineEdit(m_lblBalance))
    , m_wndSubTypes(new QTableView(this))
    , m_subTypesModel(new QStandardItemModel(this))
    , m_cmdCredit(new QPushButton(this))
    , m_cmdCommit(new QPushButton(this))
    , m_cmdCreditAndCommit(new QPushButton(this))
    , m_cmdDonation(new QPushButton(this))
    , m_cmdBack(new QPushButton(this))
    , m_cmdHelp(new QPushButton(this))
    , m_frameActionsList(new platform::win::PlainLabel(this))
    , m_wndReportControl(new GridControl(this))
{
    setObjectName(QStringLiteral("frmMemberMoneyCard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (gblnRTL) {
        setLayoutDirection(Qt::RightToLeft);
        m_txtBalance->setLayoutDirection(Qt::LeftToRight); // the amount reads left to right
    }
    m_txtBalance->setObjectName(QStringLiteral("txtBalance"));
    m_wndSubTypes->setObjectName(QStringLiteral("wndSubTypes"));
    m_wndReportControl->setObjectName(QStringLiteral("wndReportControl"));
    m_cmdCredit->setObjectName(QStringLiteral("cmdCredit"));
    m_cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    m_cmdCreditAndCommit->setObjectName(QStringLiteral("cmdCreditAndCommit"));
    m_cmdDonation->setObjectName(QStringLiteral("cmdDonation"));
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto* layout = new QVBoxLayout(this);
    QFont captionFont = m_lblCaption->font();
    captionFont.setBold(true);
    m_lblCaption->setFont(captionFont);
    layout->addWidget(m_lblCaption);

    auto* boxLayout = new QVBoxLayout(m_lblBalance);
    m_txtBalance->setReadOnly(true);
    m_txtBalance->setAlignment(Qt::AlignCenter);
    QFont big = m_txtBalance->font();
    big.setPointSize(24);
    big.setBold(true);
    m_txtBalance->setFont(big);
    boxLayout->addWidget(m_txtBalance);
    layout->addWidget(m_lblBalance);

    m_wndSubTypes->setModel(m_subTypesModel);
    m_wndSubTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wndSubTypes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wndSubTypes->verticalHeader()->hide();
    m_wndSubTypes->horizontalHeader()->setStretchLastSection(true);
    m_wndReportControl->view()->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_wndSubTypes, 2);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
        { m_cmdCredit, m_cmdCommit, m_cmdCreditAndCommit, m_cmdDonation, m_cmdBack, m_cmdHelp }) {
        // In a QDialog an auto-default button can be clicked by Enter pressed elsewhere in the
        // window. Turning this off keeps a stray Enter from opening an entry dialog.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addWidget(m_frameActionsList);
    // The stretch of 3 against the 2 of the sub-types grid shares the height between the grids at
    // about three fifths to two fifths.
    layout->addWidget(m_wndReportControl, 3);

    connect(m_cmdCommit, &QPushButton::clicked, this, &frmMemberMoneyCard::openCommit);
    connect(m_cmdCredit, &QPushButton::clicked, this, [this] { openPayment(false); });
    connect(m_cmdDonation, &QPushButton::clicked, this, [this] { openPayment(true); });
    connect(m_cmdCreditAndCommit, &QPushButton::clicked, this, &frmMemberMoneyCard::openCombined);
    // QDialog::reject ends in done(), so leaving by this button saves the grid layout as well.
    connect(m_cmdBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmMemberMoneyCard::ShowHelp);
    connect(m_wndReportControl, &GridControl::rowDoubleClicked, this, [this](int row) {
        // viewAccRecord works on the focused row, so the clicked row has to get the focus first.
        m_wndReportControl->setFocusedRow(row);
        viewAccRecord();
    });
    // Esc and F1 pressed inside the grid act as they do on the card itself. The answer is true
    // just for these two keys, and false for the rest, which this handler does not act on.
    m_wndReportControl->setKeyHandler([this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape)
            reject();
        else if (key == Qt::Key_F1)
            ShowHelp();
        else
            return false;
        return true;
    });

    // Can be replaced by the owner of the card. A replacement must return only when the dialog is
    // finished with, because the open methods keep their dialog as a local variable and
    // afterDialog reloads straight after the call.
    runDialog = [](QDialog& dialog) { dialog.exec(); };
    // A twip is 1/1440 inch, so this is 7.5 by about 5.84 inches, or 720 by 561 pixels at 96 dpi.
    setFixedSize(mdlGUI::twipsToPixels(10800), mdlGUI::twipsToPixels(8415));
}

frmMemberMoneyCard::~frmMemberMoneyCard() = default;

// Only stores the values. A call after the first show changes neither the caption nor the figures
// by itself, since showEvent loads once.
void frmMemberMoneyCard::SetMember(int id, const QString& strMemberName, const QString& strTitle)
{
    m_memberId = id;
    m_memberName = strMemberName;
    m_title = strTitle;
}

void frmMemberMoneyCard::showEvent(QShowEvent* event)
{
    // A dialog can get several show events; the flag keeps later ones from rebuilding the columns
    // and reading the database again. LoadGui goes first because LoadData fills the columns it
    // creates.
    if (!m_loaded) {
        LoadGui();
        // False because the grid still has its built-in column widths: saving now would replace
        // the stored layout before it has been read.
        LoadData(false);
        m_loaded = true;
    }
    QDialog::showEvent(event);
}

void frmMemberMoneyCard::LoadGui()
{
    mdlGUI::SetStoredLabelText(m_lblCaption, T(600) + QStringLiteral(" - ") + m_title);
    setWindowTitle(T(600));
    m_lblBalance->setTitle(T(600));
    m_cmdCredit->setText(T(601));
    m_cmdCommit->setText(T(602));
    m_cmdCreditAndCommit->setText(T(603));
    m_cmdDonation->setText(T(3136));
    m_cmdBack->setText(T(1976));
    m_cmdHelp->setText(T(1994));
    m_frameActionsList->setText(T(3150));
    mdlGUI::ApplyFormFonts(this);

    m_subTypesModel->clear();
    // clear() drops the columns along with the rows, so the count has to be set again before
    // headers and widths are given.
    m_subTypesModel->setColumnCount(kSubTypesColumns);
    for (int c = 0; c < kSubTypesColumns; ++c) {
        m_subTypesModel->setHeaderData(c, Qt::Horizontal, T(kSubTypesColumnInfo[c].captionId));
        // The second header value, under Qt::UserRole, is a fixed name that does not change with
        // the UI language, unlike the caption above it.
        m_subTypesModel->setHeaderData(
            c, Qt::Horizontal, QString::fromLatin1(kSubTypesColumnInfo[c].name), Qt::UserRole);
        m_wndSubTypes->setColumnWidth(c, mdlGUI::twipsToPixels(kSubTypesColumnInfo[c].widthTwips));
    }
    InitRecordsColumns();
}

// Rebuilds the columns from nothing, so it can be run again without doubling them. Formatter and
// translations are attached last, as they need the columns to exist.
void frmMemberMoneyCard::InitRecordsColumns()
{
    m_wndReportControl->removeAllColumns();
    for (int i = 0; i < int(std::size(kRecordsColumns)); ++i) {
        GridColumn* column = m_wndReportControl->addColumn(
            i, T(kRecordsColumns[i].captionId), mdlGUI::twipsToPixels(kRecordsColumns[i].widthTwips));
        column->setAllowEdit(false);
        column->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        column->setHeaderAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
    // The given widths were drawn for another font: no caption is cut.
    m_wndReportControl->widenColumnsToCaptions();
    // The movement date is an expression of the query: it arrives as a serial day.
    m_wndReportControl->findColumn(3)->setFormatter([](const QVariant& value) {
        if (!value.isValid())
            return QString();
        // A number is taken as a serial day, while a value that already is a QDateTime is kept out
        // of that path and used as it is. In Jet's count, where day 0 is 30 December 1899, 45292
        // becomes 1 January 2024. An empty field has already left as empty text.
        const QDateTime date = value.canConvert<double>() && value.typeId() != QMetaType::QDateTime
            ? db::fromSerial(value.toDouble())
            : value.toDateTime();
        return db::shortDateText(date);
    });
    // Only the fund column, item 4, is given the custom names; the action column, item 1, is
    // translated without a dictionary.
    const Dictionary funds = fundCustomNames(m_conf);
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_wndReportControl, m_wndReportControl->findColumn(4), 1720, 0, 4, 0, &funds, false, QString(), 0);
    mdlDBGridTranslate::TransSimpleGridColumnByList(
        m_wndReportControl, m_wndReportControl->findColumn(1), 1899, 1, 9, 0, nullptr, false, QString(), 0);
    mdlDBGridTranslate::ApplyGridStyle(m_wndReportControl);
}

void frmMemberMoneyCard::LoadData(bool keepSettings)
{
    // LoadMemberActions applies the stored layout again, so the user's current column changes must
    // be stored first or the reload would undo them.
    if (keepSettings)
        saveLayout();
    // The steps share one try, so a failure skips those after it: if the balance cannot be read,
    // neither grid is refilled and both keep their earlier rows under the failure message.
    try {
        const accounts::BalanceBox box = accounts::balanceBox(mdlDB::GetMemberBalance(m_db, m_memberId, -1));
        m_tone = box.tone;
        m_txtBalance->setText(box.text);
        QPalette palette = m_txtBalance->palette();
        palette.setColor(QPalette::Base, boxColour(box.tone));
        palette.setColor(QPalette::Text, QColor(0, 0, 0));
        m_txtBalance->setPalette(palette);
        LoadMemberActions();
        const IdNameDictionary subTypes = accounts::cardSubTypes(&m_conf.m_oEntitiesTypes);
        FillSubTypesGrid(accounts::computeSubTypeBalances(m_db, m_memberId, subTypes));
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmMemberMoneyCard: balance"));
    }
}

void frmMemberMoneyCard::LoadMemberActions()
{
    db::Recordset rows = accounts::openMemberActions(m_db, m_memberId);
    m_wndReportControl->setRecords(rows);
    // Placed after the records are set and before populate, so that the rows are built with the
    // restored layout in force. Database errors in this method pass up to LoadData, while standard
    // exceptions from restoring the layout are only logged.
    restoreLayout();
    m_wndReportControl->populate();
}

void frmMemberMoneyCard::FillSubTypesGrid(const std::vector<accounts::SubTypeBalance>& rows)
{
    // Removes the rows but keeps the columns and headers. It comes before the empty check so that
    // a member without sub-type balances does not keep old lines.
    m_subTypesModel->removeRows(0, m_subTypesModel->rowCount());
    if (rows.empty())
        return;
    // Override cursors stack, so this call needs its one matching restore at the end. The catch
    // below lets a standard exception still reach it; a return added in between would leave the
    // wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const accounts::SubTypeBalance& line : rows) {
            QList<QStandardItem*> cells;
            for (int c = 0; c < kSubTypesColumns; ++c)
                cells.append(new QStandardItem);
            cells[colMode]->setText(T(line.kindTextId));
            cells[colName]->setText(line.name);
            cells[colDebt]->setText(accounts::subTypeAmountText(line.charge));
            cells[colCredit]->setText(accounts::subTypeAmountText(line.credit));
            const QString balance = accounts::subTypeAmountText(line.balance);
            cells[colBalance]->setText(balance);
            // The tone is taken from the formatted text, not from the number, so the colour agrees
            // with the amount the user sees.
            cells[colBalance]->setForeground(cellColour(accounts::amountTextTone(balance)));
            QFont bold = cells[colBalance]->font();
            bold.setBold(true);
            cells[colBalance]->setFont(bold);
            // From here the model owns the cells and deletes them when the rows are removed.
            m_subTypesModel->appendRow(cells);
        }
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmMemberMoneyCard: sub-types"));
    }
    QApplication::restoreOverrideCursor();
}

// Common end of the three open methods. The dialog's result is not consulted, so cancelling also
// reloads.
void frmMemberMoneyCard::afterDialog(QDialog& dialog)
{
    runDialog(dialog);
    LoadData(true); // whatever the dialog did
}

void frmMemberMoneyCard::openCommit()
{
    frmMoneyMemberCommit dialog(m_conf, m_db, this);
    dialog.m_opIdsDict = actionsDict;
    // Title before name here, as in openPayment, but openCombined passes the name first. Both are
    // QString, so a swapped pair would compile unnoticed.
    dialog.SetMember(m_memberId, m_title, m_memberName);
    afterDialog(dialog);
}

void frmMemberMoneyCard::openPayment(bool forDonation)
{
    frmMoneyMemberPay dialog(m_conf, m_db, this);
    dialog.m_opIdsDict = actionsDict;
    // Must be set before the dialog runs: its caption and whether type and sub type can be chosen
    // depend on this flag.
    dialog.m_bIsForDonation = forDonation;
    dialog.SetMember(m_memberId, m_title, m_memberName);
    afterDialog(dialog);
}

void frmMemberMoneyCard::openCombined()
{
    frmMoneyConnitmentAndPay dialog(m_conf, m_db, this);
    dialog.m_opIdsDict = actionsDict;
    dialog.SetMember(m_memberId, m_memberName, m_title);
    afterDialog(dialog);
}

void frmMemberMoneyCard::viewAccRecord()
{
    const int row = m_wndReportControl->focusedRow();
    // Covers a grid with no focused row and a card whose owner has set no openRecord function.
    if (row < 0 || !openRecord)
        return;
    const QString id = m_wndReportControl->rowText(row, 0);
    // A false answer skips the reload and leaves the grid as it is.
    if (!openRecord(id, true))
        return;
    LoadData(true);
    // The row number was taken before LoadData, which fills the grid anew, and is used here to
    // bring the user back to that line.
    mdlDBGridTranslate::RecoverGridLineById(m_wndReportControl, row);
}

// Writes under the same layoutKey() that restoreLayout reads; the two must keep using one key or
// saved layouts would no longer be found.
void frmMemberMoneyCard::saveLayout()
{
    mdlGUI::KeepReportControlSettings(m_wndReportControl->layoutText(), layoutKey(), QStringLiteral("Money card"));
}

void frmMemberMoneyCard::restoreLayout()
{
    // Without a program folder nothing is looked up, and the grid stays with the columns
    // InitRecordsColumns gave it.
    if (g_sProgramFolder.isEmpty())
        return;
    // A layout is a convenience, so a missing, rejected or unreadable one never stops the records
    // from being shown; the last two are noted in the log.
    try {
        const QString layout = mdlGUI::LoadReportControlSettings(layoutKey());
        if (!layout.isEmpty() && !m_wndReportControl->loadLayout(layout))
            mdlPublic::WriteLog(QStringLiteral("Money card: the saved layout was not loaded"));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Money card: ") + errorDescription(e));
    }
}

void frmMemberMoneyCard::ShowHelp() { mdlGUI::ShowHelp(mdlGUI::HelpTopic::MoneyCard); }

void frmMemberMoneyCard::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [this] { ShowHelp(); } }))
        QDialog::keyPressEvent(event); // Esc closes the card
}

// Back, Esc and the window's close button all come through here, which makes it the one place to
// save the layout on closing. It is saved before the base class hides the dialog and sets its
// result.
void frmMemberMoneyCard::done(int result)
{
    saveLayout();
    QDialog::done(result);
}
