#include "ledger/filter/frmfilteraccountancy.h"

#include "ui/windowkeys.h"

#include "config/clsappconf.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

using mdlDB::FilterLink;
using mdlDB::FilterValueKind;

namespace {

using mdlParashot::T;

std::function<QDate()>& todayFn()
{
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

QString dateValue(const QDate& date) { return db::shortDateText(QDateTime(date, QTime(0, 0))); }

// Chosen items of a list in list order: their item data and texts.
void chosen(const QListWidget* list, QStringList& ids, QStringList& names)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) {
            ids << list->item(i)->data(Qt::UserRole).toString();
            names << list->item(i)->text();
        }
}

QString quotedText(const QString& text)
{
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        if (c == u'\'')
            out += c;
        out += c;
    }
    return out + u'\'';
}

} // namespace

void frmFilterAccountancy::setToday(std::function<QDate()> today) { todayFn() = std::move(today); }

frmFilterAccountancy::frmFilterAccountancy(QWidget* parent)
    : QDialog(parent)
{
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
    connect(txtSelMember, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < lslEventPerPersonal->count(); ++i)
            if (lslEventPerPersonal->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                lslEventPerPersonal->scrollToItem(lslEventPerPersonal->item(i), QAbstractItemView::PositionAtTop);
                return;
            }
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(cmdClearAndClose, &QPushButton::clicked, this, [this] {
        filter().clear();
        reject();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        if (!m_sHelpUrl.trimmed().isEmpty())
            mdlGUI::ShowHelp(m_sHelpUrl);
    });
}

mdlDB::Filter& frmFilterAccountancy::filter()
{
    if (!filterDict) {
        static mdlDB::Filter own;
        filterDict = g_oAppConf ? &g_oAppConf->m_oAccountancyFilter : &own;
    }
    return *filterDict;
}

void frmFilterAccountancy::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        Load();
    QDialog::showEvent(event);
}

void frmFilterAccountancy::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event,
            { [this] {
                 filter().clear();
                 reject();
             },
                {} }))
        QDialog::keyPressEvent(event);
}

void frmFilterAccountancy::Load()
{
    m_loaded = true;
    bIsChanged = false;
    m_bShowPersonalAccBalance = false;
    filter();
    if (m_bIsReportFilter)
        chkShowDeletedRecords->hide();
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
    cboRangeType->addItem(T(3017), 0);
    if (!m_bIsUsedForAccSumRep)
        cboRangeType->addItem(T(1804), 1);
    cboRangeType->setCurrentIndex(0);
    checkSelectGroup->setEnabled(false);
    checkSelectGroup->setChecked(false);
    const QDate today = todayFn()();
    FromDate3->setDate(today);
    ToDate3->setDate(today);
    mdlGUI::FillCashBoxCombo(cboTargetBank, true, 1938);
    lstActionType->clear();
    for (const TransactionType type : kTransactionTypes) {
        // The personal statement lists a member's rows only.
        if (m_bIsUsedForPersonalAccRep && !mdlDB::ledgerMovement(type, 1.0).memberRow)
            continue;
        auto* item = new QListWidgetItem(T(1899 + transactionCode(type)), lstActionType);
        item->setData(Qt::UserRole, transactionCode(type));
    }
    lstActionType->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    mdlGUI::FillMembersList(lslEventPerPersonal, nullptr, QString(), false);
    lstSources->clear();
    if (!m_bIsUsedForPersonalAccRep && !m_bIsUsedForAccSumRep && gdbMain) {
        db::Recordset names = gdbMain->OpenSnapshot(
            QStringLiteral("Select MemberName from Accountancy where MemberID Is Null And TransactionID IN (")
            + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.freeTextSource; }) + u')');
        // A source is listed once by its name without the blanks around it, told apart from another
        // as the database tells its texts apart (Latin letters in either case alike), and stands for
        // every form of the name that the rows hold as typed ("Kiddush club", "kiddush club "): the
        // filter compares the stored forms.
        QHash<QString, QListWidgetItem*> listed;
        for (; !names.Eof(); names.MoveNext()) {
            const QString stored = mdlDB::strClearNull(names.value(0));
            const QString name = stored.trimmed();
            if (name.isEmpty())
                continue;
            QListWidgetItem*& item = listed[db::textColumnKey(name)];
            if (!item) {
                item = new QListWidgetItem(name, lstSources);
                item->setData(Qt::UserRole, QStringList());
            }
            QStringList forms = item->data(Qt::UserRole).toStringList();
            if (!forms.contains(stored)) {
                forms << stored;
                item->setData(Qt::UserRole, forms);
            }
        }
    }
    if (m_bIsUsedForAccSumRep) {
        FromDate3->setDate(QDate(today.year(), 1, 1));
        ToDate3->setDate(QDate(today.year(), 12, 31));
    }
    m_dInitialToDate = ToDate3->date();
    // The switches start off, with the controls they govern disabled.
    const bool dates = chkTakeCommDate->isChecked();
    for (QWidget* w :
        { static_cast<QWidget*>(cboRangeType), static_cast<QWidget*>(FromDate3), static_cast<QWidget*>(ToDate3) })
        w->setEnabled(dates);
    txtFromBookNumber->setEnabled(false);
    txtToBookNumber->setEnabled(false);
    onTypesChanged();
}

void frmFilterAccountancy::onTypesChanged()
{
    FrameCType->setEnabled(false);
    lstSources->setEnabled(false);
    QStringList ids, names;
    chosen(lstActionType, ids, names);
    if (ids.contains(QStringLiteral("5")))
        FrameCType->setEnabled(true);
    if (ids.contains(QStringLiteral("1")) || ids.contains(QStringLiteral("2")) || ids.contains(QStringLiteral("6")))
        lstSources->setEnabled(true);
}

void frmFilterAccountancy::onMembersChanged()
{
    checkSelectGroup->setEnabled(false);
    checkSelectGroup->setChecked(false);
    QStringList ids, names;
    chosen(lslEventPerPersonal, ids, names);
    if (ids.size() != 1 || !gdbMain)
        return;
    const auto head = gdbMain->lookup(
        QStringLiteral("Select FemilyHead from Members where MemberID=?"), { ids.first().toLongLong() });
    if (head && mdlDB::boolClearNull(*head, false))
        checkSelectGroup->setEnabled(true);
}

bool frmFilterAccountancy::inputRefused()
{
    const auto refuse = [](int textId) {
        mdlGUI::MsgBoxEx(T(textId), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
        return true;
    };
    if (chkTakeCommDate->isChecked() && FromDate3->date() > ToDate3->date())
        return refuse(1937);
    if (chkBookNumberRange->isChecked()) {
        // A book number is a whole number that the stored column holds: one beyond it is refused as
        // any other text that is no such number.
        const auto isBookNumber = [](const QString& text) {
            if (!vb::IsNumeric(text))
                return false;
            const double rounded = vb::Round(vb::CDbl(text), 0);
            return rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max();
        };
        if (!isBookNumber(txtFromBookNumber->text())) {
            txtFromBookNumber->setFocus();
            return refuse(1971);
        }
        if (!isBookNumber(txtToBookNumber->text())) {
            txtToBookNumber->setFocus();
            return refuse(1971);
        }
        if (vb::CLng(txtFromBookNumber->text()) > vb::CLng(txtToBookNumber->text()))
            return refuse(3269);
    }
    return false;
}

// Members, with the family of one chosen family head.
void frmFilterAccountancy::addMembers(mdlDB::Filter& f)
{
    QStringList ids, names;
    chosen(lslEventPerPersonal, ids, names);
    if (ids.isEmpty())
        return;
    if (checkSelectGroup->isChecked() && ids.size() == 1 && gdbMain) {
        db::Recordset family = gdbMain->OpenSnapshot(
            QStringLiteral("Select MemberID, Family, FirstName, MidName from Members where FatherID=?"),
            { ids.first().toLongLong() });
        for (; !family.Eof(); family.MoveNext()) {
            ids << family.value(0).toString();
            names << (mdlDB::strClearNull(family.value(1)) + u' ' + mdlDB::strClearNull(family.value(2))).trimmed();
        }
    }
    if (ids.size() == 1)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral("="), ids.first(), names.join(", "), FilterValueKind::Plain });
    else
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral(" IN "), u'(' + ids.join(QStringLiteral(", ")) + u')',
                names.join(", "), FilterValueKind::IdList });
}

// Sources, each name quoted.
void frmFilterAccountancy::addSources(mdlDB::Filter& f)
{
    if (!lstSources->isEnabled() || lstSources->isHidden())
        return;
    QStringList sources, quoted;
    for (int i = 0; i < lstSources->count(); ++i)
        if (lstSources->item(i)->isSelected()) {
            sources << lstSources->item(i)->text();
            for (const QString& stored : lstSources->item(i)->data(Qt::UserRole).toStringList())
                quoted << quotedText(stored);
        }
    if (sources.isEmpty())
        return;
    f.add(FilterLink::And,
        { QStringLiteral("MemberName"), QStringLiteral(" IN "), u'(' + quoted.join(QStringLiteral(", ")) + u')',
            sources.join(", "), FilterValueKind::IdList });
}

// Transaction types, with the commitment kind: the chosen types, or commitments of the kind chosen.
void frmFilterAccountancy::addTypes(mdlDB::Filter& f)
{
    QStringList types, captions;
    chosen(lstActionType, types, captions);
    if (types.isEmpty())
        return;
    const QString commitment = QString::number(transactionCode(TransactionType::MemDebit));
    const bool kindChosen = FrameCType->isEnabled() && (OptionTax->isChecked() || OptionDonation->isChecked());
    if (kindChosen) {
        const qsizetype at = types.indexOf(commitment);
        types.removeAt(at);
        captions.removeAt(at);
    }
    f.add(FilterLink::And);
    f.add(FilterLink::Open);
    if (!types.isEmpty())
        f.add({ QStringLiteral("TransactionID"), QStringLiteral(" IN "), u'(' + types.join(QStringLiteral(", ")) + u')',
            captions.join(", "), FilterValueKind::IdList });
    if (kindChosen) {
        if (!types.isEmpty())
            f.add(FilterLink::Or);
        f.add(FilterLink::Open);
        f.add({ QStringLiteral("TransactionID"), QStringLiteral("="), commitment, T(1904), FilterValueKind::Plain });
        QRadioButton* option = OptionTax->isChecked() ? OptionTax : OptionDonation;
        f.add(FilterLink::And,
            { QStringLiteral("HasReceipt"), QStringLiteral("="),
                OptionTax->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"), option->text().remove(u'&'),
                FilterValueKind::Flag });
        f.add(FilterLink::Close);
    }
    f.add(FilterLink::Close);
}

// Dates: whole days, from the start of the from-date to the start of the day after the to-date.
void frmFilterAccountancy::addDates(mdlDB::Filter& f)
{
    if (!chkTakeCommDate->isChecked())
        return;
    const QString from = dateValue(FromDate3->date());
    const QString to = dateValue(ToDate3->date().addDays(1));
    const QString last = dateValue(ToDate3->date()); // the texts name the last day chosen
    // The range on one field, joined to what precedes it unless it opens a bracket; the texts are
    // those of the UI text ids, none for 0.
    const auto range = [&](const QString& field, int fromText, int toText, bool joined) {
        if (joined)
            f.add(FilterLink::And);
        f.add({ field, QStringLiteral(">="), from, fromText ? T(fromText) + ": " + from : QString(),
            FilterValueKind::Date });
        f.add(FilterLink::And,
            { field, QStringLiteral("<"), to, toText ? T(toText) + ": " + last : QString(), FilterValueKind::Date });
    };
    if (cboRangeType->currentData().toInt() == 1) {
        range(QStringLiteral("CheckExpirationDate"), 2002, 2003, true);
    } else if (m_bIsReportFilter && !m_bIsUsedForAccSumRep) {
        range(QStringLiteral("MovementDate"), 3020, 3021, true);
    } else {
        // A row counts when its entry or its payment lies in the range.
        f.add(FilterLink::And);
        f.add(FilterLink::Open);
        f.add(FilterLink::Open);
        range(QStringLiteral("TransactionDate"), 3020, 3021, false);
        f.add(FilterLink::Close);
        f.add(FilterLink::Or);
        f.add(FilterLink::Open);
        range(QStringLiteral("PayDate"), 0, 0, false);
        f.add(FilterLink::Close);
        f.add(FilterLink::Close);
    }
}

// Deleted rows, members only, no transfers between funds, the book number range.
void frmFilterAccountancy::addOptions(mdlDB::Filter& f)
{
    if (!chkShowDeletedRecords->isHidden() && chkShowDeletedRecords->isChecked()) {
        f.add(FilterLink::And,
            { QStringLiteral("IsDeleted"), QStringLiteral("="), QStringLiteral("-1"), chkShowDeletedRecords->text(),
                FilterValueKind::Flag });
        f.add(FilterLink::And,
            { QStringLiteral("AutoReceiptID"), QStringLiteral("="), QStringLiteral("Null"),
                chkShowDeletedRecords->text(), FilterValueKind::NullTest });
    }
    if (m_bIsUsedForPersonalAccRep)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral("<>"), QStringLiteral("Null"), QString(),
                FilterValueKind::NullTest });
    if (m_bIsUsedForAccSumRep && chkNoKupotTransfer->isChecked()) {
        m_bNoKupotTransfers = true;
        f.add(FilterLink::And,
            { QStringLiteral("TransactionID"), QStringLiteral(" NOT IN "),
                u'(' + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.transfer; }) + u')', T(3130),
                FilterValueKind::IdList });
    }
    if (chkBookNumberRange->isChecked() && !chkBookNumberRange->isHidden()) {
        // Whole numbers only reach the condition.
        f.add(FilterLink::And,
            { QStringLiteral("lng6"), QStringLiteral(">="), QString::number(vb::CLng(txtFromBookNumber->text())),
                T(3268), FilterValueKind::Plain });
        f.add(FilterLink::And,
            { QStringLiteral("lng6"), QStringLiteral("<="), QString::number(vb::CLng(txtToBookNumber->text())),
                QString(), FilterValueKind::Plain });
    }
}

bool frmFilterAccountancy::Apply()
{
    if (inputRefused())
        return false;
    mdlDB::Filter f;
    addMembers(f);
    addSources(f);
    addTypes(f);
    // One fund.
    if (!cboTargetBank->isHidden() && cboTargetBank->currentIndex() > 0)
        f.add(FilterLink::And,
            { QStringLiteral("BankID"), QStringLiteral("="), cboTargetBank->currentData().toString(),
                cboTargetBank->currentText(), FilterValueKind::Plain });
    m_bShowPersonalAccBalance = chkTakeCommDate->isChecked() && ToDate3->date() >= m_dInitialToDate;
    addDates(f);
    addOptions(f);
    filter() = f;
    bIsChanged = true;
    return true;
}
