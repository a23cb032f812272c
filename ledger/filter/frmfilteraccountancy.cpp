/*
 * Lets the user narrow the ledger and turns the choices into a filter that belongs to the caller.
 * The constructor builds and connects the widgets, and Load fills them according to the public
 * mode flags, which therefore have to be set before the first show. Apply takes a snapshot of the
 * widgets through choices(), lets the ledger rules refuse it or build a filter from it, and
 * overwrites the caller's filter only when nothing was refused. The cancel button empties that
 * same filter.
 */
#include "ledger/filter/frmfilteraccountancy.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using mdlParashot::T;

// One clock shared by all instances, returned by reference so that setToday can replace it. It
// must hold a callable function, because Load calls it without a test.
std::function<QDate()>& todayFn()
{
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

// Chosen items of a list in list order: their item data as numbers, and their texts.
QList<ledger::IdText> chosen(const QListWidget* list)
{
    QList<ledger::IdText> items;
    for (int row : mdlGUI::SelectedRows(list))
        items << ledger::IdText { list->item(row)->data(Qt::UserRole).toInt(), list->item(row)->text() };
    return items;
}

} // namespace

void frmFilterAccountancy::setToday(std::function<QDate()> today) { todayFn() = std::move(today); }

// Keeps references to conf, database and edited, so all three must outlive the dialog. The lists
// stay empty here because the caller sets the mode flags only after construction.
frmFilterAccountancy::frmFilterAccountancy(
    const clsAppConf& conf, db::Database& database, mdlDB::Filter& edited, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
    , m_filter(edited)
{
    m_sHelpUrl = mdlGUI::HelpAddress(mdlGUI::HelpTopic::LedgerFilter);
    setObjectName(QStringLiteral("frmFilterAccountancy"));
    setWindowTitle(T(679));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    txtSelMember = new QLineEdit(this);
    lslEventPerPersonal = new QListWidget(this);
    lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    checkSelectGroup = new QCheckBox(T(2540), this);
    chkNoKupotTransfer = new QCheckBox(T(3130), this);
    // Hidden here and shown by Load for the summary only, the one mode in which addOptions reads
    // it.
    chkNoKupotTransfer->hide();
    lstActionType = new QListWidget(this);
    lstActionType->setSelectionMode(QAbstractItemView::MultiSelection);
    lstSources = new QListWidget(this);
    lstSources->setSelectionMode(QAbstractItemView::MultiSelection);
    cboTargetBank = new QComboBox(this);
    chkBookNumberRange = new QCheckBox(T(3268), this);
    txtFromBookNumber = new QLineEdit(QStringLiteral("1"), this);
    txtToBookNumber = new QLineEdit(QStringLiteral("99999"), this);
    FrameCType = new QGroupBox(T(2547), this);
    // Both buttons share FrameCType as parent, which makes them exclude each other. Neither starts
    // checked, and choices() reads that state as any kind of commitment.
    OptionTax = new QRadioButton(T(2545), FrameCType);
    OptionDonation = new QRadioButton(T(2546), FrameCType);
    chkTakeCommDate = new QCheckBox(T(3018), this);
    cboRangeType = new QComboBox(this);
    FromDate3 = new QDateEdit(this);
    ToDate3 = new QDateEdit(this);
    for (QDateEdit* d : { FromDate3, ToDate3 })
        datectl::setUpDateEdit(d);
    chkShowDeletedRecords = new QCheckBox(T(1945), this);
    cmdApply = new QPushButton(T(1911), this);
    cmdClearAndClose = new QPushButton(T(1529), this);
    cmdHelp = new QPushButton(T(1994), this);
    named(txtSelMember, "txtSelMember");
    named(lslEventPerPersonal, "lslEventPerPersonal");
    named(checkSelectGroup, "checkSelectGroup");
    named(chkNoKupotTransfer, "chkNoKupotTransfer");
    named(lstActionType, "lstActionType");
    named(lstSources, "lstSources");
    named(cboTargetBank, "cboTargetBank");
    named(chkBookNumberRange, "chkBookNumberRange");
    named(txtFromBookNumber, "txtFromBookNumber");
    named(txtToBookNumber, "txtToBookNumber");
    named(FrameCType, "FrameCType");
    named(OptionTax, "OptionTax");
    named(OptionDonation, "OptionDonation");
    named(chkTakeCommDate, "chkTakeCommDate");
    named(cboRangeType, "cboRangeType");
    named(FromDate3, "FromDate3");
    named(ToDate3, "ToDate3");
    named(chkShowDeletedRecords, "chkShowDeletedRecords");
    named(cmdApply, "cmdApply");
    named(cmdClearAndClose, "cmdClearAndClose");
    named(cmdHelp, "cmdHelp");

    auto* kind = new QVBoxLayout(FrameCType);
    kind->addWidget(OptionTax);
    kind->addWidget(OptionDonation);
    auto* form = new QFormLayout;
    platform::win::addPlainRow(form, T(672), txtSelMember);
    // The empty label keeps the list in the field column, under the search box that scrolls it.
    form->addRow(static_cast<QWidget*>(nullptr), lslEventPerPersonal);
    form->addRow(chkNoKupotTransfer, checkSelectGroup);
    platform::win::addPlainRow(form, T(1811), lstActionType);
    platform::win::addPlainRow(form, T(3023), lstSources);
    platform::win::addPlainRow(form, T(809), cboTargetBank);
    auto* books = new QHBoxLayout;
    books->addWidget(chkBookNumberRange);
    books->addWidget(new platform::win::PlainLabel(T(3058), this));
    books->addWidget(txtFromBookNumber);
    books->addWidget(new platform::win::PlainLabel(T(3059), this));
    books->addWidget(txtToBookNumber);
    form->addRow(books);
    auto* dates = new QGroupBox(this);
    auto* dateForm = new QFormLayout(dates);
    dateForm->addRow(chkTakeCommDate);
    platform::win::addPlainRow(dateForm, T(3019), cboRangeType);
    platform::win::addPlainRow(dateForm, T(1564), FromDate3);
    platform::win::addPlainRow(dateForm, T(1565), ToDate3);
    auto* lower = new QHBoxLayout;
    lower->addWidget(dates, 1);
    lower->addWidget(FrameCType);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdClearAndClose);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lower);
    layout->addWidget(chkShowDeletedRecords);
    layout->addLayout(buttons);

    connect(lstActionType, &QListWidget::itemSelectionChanged, this, [this] { onTypesChanged(); });
    connect(lslEventPerPersonal, &QListWidget::itemSelectionChanged, this, [this] { onMembersChanged(); });
    connect(chkTakeCommDate, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w :
            { static_cast<QWidget*>(cboRangeType), static_cast<QWidget*>(FromDate3), static_cast<QWidget*>(ToDate3) })
            w->setEnabled(on);
    });
    connect(chkBookNumberRange, &QCheckBox::toggled, this, [this](bool on) {
        txtFromBookNumber->setEnabled(on);
        txtToBookNumber->setEnabled(on);
    });
    // Scrolls to the first member whose text starts with what was typed, ignoring case, and leaves
    // the selection alone. An empty text matches the first entry, so clearing the box returns to
    // the top.
    connect(txtSelMember, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < lslEventPerPersonal->count(); ++i)
            if (lslEventPerPersonal->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                lslEventPerPersonal->scrollToItem(lslEventPerPersonal->item(i), QAbstractItemView::PositionAtTop);
                return;
            }
    });
    // A refused Apply leaves the dialog open with its entries, so that the user can correct them.
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    // Rejecting here does not mean that the filter was kept: it is emptied first, and bIsChanged
    // is not set.
    connect(cmdClearAndClose, &QPushButton::clicked, this, [this] {
        filter().clear();
        reject();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        if (!m_sHelpUrl.trimmed().isEmpty())
            mdlGUI::ShowHelp(m_sHelpUrl);
    });
}

mdlDB::Filter& frmFilterAccountancy::filter() { return m_filter; }

// Fills the controls once per dialog object, before the base class handles the event. If Load was
// already called directly, its state and later changes to the widgets survive the showing.
void frmFilterAccountancy::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        Load();
    QDialog::showEvent(event);
}

// The first action repeats the cancel button, because QDialog's own handling of Escape would
// reject without emptying the filter.
void frmFilterAccountancy::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event,
            { [this] {
                 filter().clear();
                 reject();
             },
                [this] { cmdHelp->click(); } }))
        QDialog::keyPressEvent(event);
}

// Sets m_loaded at the start so that a later show does not fill the controls again. The mode flags
// are read here, and changing them afterwards has no effect on what is listed or hidden.
void frmFilterAccountancy::Load()
{
    m_loaded = true;
    bIsChanged = false;
    m_bShowPersonalAccBalance = false;
    // For a report, addOptions ignores this choice as well.
    if (m_bIsReportFilter)
        chkShowDeletedRecords->hide();
    // choices() reads hidden widgets too. The summary's rules skip sources, fund and book range,
    // and the type list stays without a selection. The date box is ticked before it is hidden, so
    // the summary is bounded by the two dates.
    if (m_bIsUsedForAccSumRep) {
        for (QWidget* w : { static_cast<QWidget*>(lstActionType), static_cast<QWidget*>(cboTargetBank),
                 static_cast<QWidget*>(cboRangeType), static_cast<QWidget*>(lstSources),
                 static_cast<QWidget*>(chkBookNumberRange), static_cast<QWidget*>(txtFromBookNumber),
                 static_cast<QWidget*>(txtToBookNumber) })
            w->hide();
        chkTakeCommDate->setChecked(true);
        chkTakeCommDate->hide();
        chkNoKupotTransfer->show();
        chkNoKupotTransfer->setChecked(true);
    } else if (m_bIsUsedForPersonalAccRep) {
        lstSources->hide();
    }
    cboRangeType->clear();
    // The item data, not the position, carries the meaning: choices() takes 1 as the cheques'
    // expiry. The summary does not get that entry.
    cboRangeType->addItem(T(3017), 0);
    if (!m_bIsUsedForAccSumRep)
        cboRangeType->addItem(T(1804), 1);
    cboRangeType->setCurrentIndex(0);
    checkSelectGroup->setEnabled(false);
    checkSelectGroup->setChecked(false);
    const QDate today = todayFn()();
    FromDate3->setDate(today);
    ToDate3->setDate(today);
    mdlGUI::FillCashBoxCombo(cboTargetBank, m_conf, true, 1938);
    lstActionType->clear();
    for (const TransactionType type : kTransactionTypes) {
        // The personal statement lists a member's rows only.
        if (m_bIsUsedForPersonalAccRep && !mdlDB::ledgerMovement(type, 1.0).memberRow)
            continue;
        // Captions follow the transaction codes: code 5 gets text 1904, the one addTypes names
        // commitments by. A new code needs its text at the matching id.
        auto* item = new QListWidgetItem(T(1899 + transactionCode(type)), lstActionType);
        item->setData(Qt::UserRole, transactionCode(type));
    }
    // Gives the keyboard a starting row without choosing it, since a chosen type would become a
    // condition of the filter.
    lstActionType->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    mdlGUI::FillMembersList(m_db, lslEventPerPersonal, nullptr, QString(), false);
    lstSources->clear();
    if (!m_bIsUsedForPersonalAccRep && !m_bIsUsedForAccSumRep)
        for (const ledger::LedgerSource& source : ledger::ledgerSourcesOf(mdlDB::GetLedgerSourceTexts(m_db))) {
            auto* item = new QListWidgetItem(source.name, lstSources);
            // One entry stands for all stored spellings of a source: "Shop" and " Shop" show as a
            // single name, and both forms go into the condition.
            item->setData(Qt::UserRole, source.storedForms);
        }
    if (m_bIsUsedForAccSumRep) {
        FromDate3->setDate(QDate(today.year(), 1, 1));
        ToDate3->setDate(QDate(today.year(), 12, 31));
    }
    // Read after the mode has set its dates, because Apply compares against it: 31 December of the
    // current year for the summary, otherwise today.
    m_dInitialToDate = ToDate3->date();
    // The switches start off, with the controls they govern disabled.
    const bool dates = chkTakeCommDate->isChecked();
    // The toggled signal comes only with a change, so a box that was already off would not have
    // disabled these.
    for (QWidget* w :
        { static_cast<QWidget*>(cboRangeType), static_cast<QWidget*>(FromDate3), static_cast<QWidget*>(ToDate3) })
        w->setEnabled(dates);
    txtFromBookNumber->setEnabled(false);
    txtToBookNumber->setEnabled(false);
    onTypesChanged();
}

// With no type chosen, both controls are disabled. Disabling does not clear them, so addSources
// and addTypes test the types again before they use a source or kind left over from an earlier
// choice.
void frmFilterAccountancy::onTypesChanged()
{
    const QList<ledger::IdText> types = chosen(lstActionType);
    FrameCType->setEnabled(ledger::commitmentKindOffered(types));
    lstSources->setEnabled(ledger::sourcesOffered(types));
}

// Clears the family box on every change, so that a tick made for one member does not carry over to
// another. It is offered again only for a single chosen member who is a family head.
void frmFilterAccountancy::onMembersChanged()
{
    checkSelectGroup->setEnabled(false);
    checkSelectGroup->setChecked(false);
    const QList<ledger::IdText> members = chosen(lslEventPerPersonal);
    if (members.size() != 1)
        return;
    const auto head
        = m_db.lookup(QStringLiteral("Select FemilyHead from Members where MemberID=?"), { members.first().first });
    // A member without a row and a flag that is Null both leave the box disabled.
    if (head && mdlDB::boolClearNull(*head, false))
        checkSelectGroup->setEnabled(true);
}

// Copies the widgets as they stand, disabled and hidden ones included; which choices count in
// which mode is decided by the ledger rules.
ledger::LedgerFilterChoices frmFilterAccountancy::choices() const
{
    ledger::LedgerFilterChoices c;
    c.reportFilter = m_bIsReportFilter;
    c.personalStatement = m_bIsUsedForPersonalAccRep;
    c.summary = m_bIsUsedForAccSumRep;
    c.members = chosen(lslEventPerPersonal);
    c.withFamily = checkSelectGroup->isChecked();
    c.types = chosen(lstActionType);
    c.commitment = OptionTax->isChecked() ? ledger::LedgerFilterChoices::Commitment::Tax
        : OptionDonation->isChecked()     ? ledger::LedgerFilterChoices::Commitment::Donation
                                          : ledger::LedgerFilterChoices::Commitment::Any;
    for (int row : mdlGUI::SelectedRows(lstSources))
        c.sources << ledger::LedgerSource { lstSources->item(row)->text(),
            lstSources->item(row)->data(Qt::UserRole).toStringList() };
    // The first entry names no fund: c.fund then keeps its default. Fund 0 is a real choice, as
    // buildLedgerFilter tests for 0 and above.
    if (cboTargetBank->currentIndex() > 0) {
        c.fund = cboTargetBank->currentData().toInt();
        c.fundText = cboTargetBank->currentText();
    }
    c.dates = chkTakeCommDate->isChecked();
    c.byChequeExpiry = cboRangeType->currentData().toInt() == 1;
    c.from = FromDate3->date();
    c.to = ToDate3->date();
    c.deletedOnly = chkShowDeletedRecords->isChecked();
    c.noTransfers = chkNoKupotTransfer->isChecked();
    c.bookRange = chkBookNumberRange->isChecked();
    c.fromBook = txtFromBookNumber->text();
    c.toBook = txtToBookNumber->text();
    return c;
}

bool frmFilterAccountancy::Apply()
{
    const ledger::LedgerFilterChoices c = choices();
    // Must come before the build: addOptions converts the book numbers with CLng and relies on
    // their having been checked here.
    const ledger::LedgerFilterRefusal refusal = ledger::refusalOf(c);
    if (refusal.textId) {
        // A reversed range names no field and leaves the focus alone: books 200 to 100 pass both
        // number tests and are refused only as a pair.
        if (refusal.focus == ledger::LedgerFilterRefusal::Box::FromBook)
            txtFromBookNumber->setFocus();
        else if (refusal.focus == ledger::LedgerFilterRefusal::Box::ToBook)
            txtToBookNumber->setFocus();
        mdlGUI::MsgBoxEx(T(refusal.textId), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        return false;
    }
    // Built apart from the caller's filter, so an exception from the family query leaves that one
    // and bIsChanged as they were.
    mdlDB::Filter f = ledger::buildLedgerFilter(c, m_db);
    // True when the range reaches the default end or goes past it: with a default of 10 May, an
    // end of 10 May counts and 9 May does not. Without a date range it is false.
    m_bShowPersonalAccBalance = c.dates && c.to >= m_dInitialToDate;
    if (c.summary && c.noTransfers)
        m_bNoKupotTransfers = true;
    filter() = f;
    bIsChanged = true;
    return true;
}
