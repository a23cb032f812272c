/*
 * Runs the dialog that adds a ledger row or edits a stored one. The constructor builds the
 * controls, and Load must follow it: it fills the lists and then shows either a stored row or an
 * empty form. The chosen task item and the credit radio buttons give the transaction type, which
 * decides what is shown and enabled; the payment means then narrow the cheque fields. Saving
 * gathers the boxes into one MoneyDraft, validates it and stores it. Stored values that the boxes
 * cannot show are remembered while loading and named in the draft, so that a save can leave them
 * as they were.
 */
#include "ledger/frmmoneyrecord.h"

#include "config/clsappconf.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/storeddate.h"
#include "ui/fieldlimit.h"
#include "ui/memberscombo.h"
#include "ui/storedtext.h"
#include "ui/windowkeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

using namespace ledger;

namespace {

using mdlParashot::T;
int rtl(int flags) { return mdlGUI::MsgBoxRtlFlags(flags); }

// Task items: caption text and the item's key.
struct TaskItem
{
    int textId;
    const char* key;
};
// The position is the item's identity: entry i is item i + 1, so Investment at index 4 is item 5.
// taskItemOfType, GeTransactionType, the setItemHidden calls and the title in
// changeUIbyTransactionID all rely on these numbers, so a change of order or length must be made
// in all of them.
constexpr TaskItem kItems[] = { { 3151, "MemDebit" }, { 3152, "MemCredit" }, { 1900, "Income" }, { 1901, "Outcome" },
    { 1905, "Investment" }, { 1906, "FromKupa" }, { 1907, "ToKupa" } };
constexpr int kMemberPaymentItem = 2; // MemCredit: a member's payment, fee or offering
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
// The caption's note on a row whose type the program does not know.
constexpr int kUnknownType = 4311;
constexpr int kNotSaved = 4192;

// The task item (1-based) that edits a row of the type; a type of no other item is a member's payment.
int taskItemOfType(TransactionType type)
{
    switch (type) {
    case TransactionType::MemDebit:
        return 1;
    case TransactionType::Income:
        return 3;
    case TransactionType::Outcome:
        return 4;
    case TransactionType::Investment:
        return 5;
    case TransactionType::FromKupa:
        return 6;
    case TransactionType::ToKupa:
        return 7;
    // The three member credit types land here as well; the radio buttons then tell them apart.
    default:
        return kMemberPaymentItem;
    }
}

// Holds the one clock that all instances of the dialog share. It is returned by reference so that
// setClock can replace it, and callers write todayClock()(): the first call fetches the function,
// the second asks it for the date.
std::function<QDate()>& todayClock()
{
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

QDateEdit* newDate(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(todayClock()(), parent);
    d->setObjectName(QString::fromLatin1(name));
    datectl::setUpDateEdit(d);
    return d;
}

// A maxLength of 0 leaves Qt's own limit in place. The boxes built that way get theirs in Load,
// from the size of their database column.
QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Keeps a Hebrew calendar button usable exactly while its date picker is.
class FollowEnabled : public QObject
{
public:
    // The button is the parent, so the filter lives as long as the button it drives. The state is
    // copied once here because no event will arrive for a change made before the filter was
    // installed.
    FollowEnabled(QWidget* picker, QWidget* button)
        : QObject(button)
        , m_button(button)
    {
        picker->installEventFilter(this);
        button->setEnabled(picker->isEnabled());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt also sends this event when the effective state changes through a parent, and
        // isEnabled() reports that effective state. Returning false lets the picker go on to
        // handle the event itself.
        if (event->type() == QEvent::EnabledChange)
            m_button->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    QWidget* m_button;
};

} // namespace

// Keys that handleWindowKey does not take must reach QDialog, which closes the dialog on Escape
// and presses the default button on Enter.
void frmMoneyRecord::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event, { {}, [] { mdlGUI::ShowHelp(mdlGUI::HelpTopic::Ledger); } }))
        QDialog::keyPressEvent(event);
}

// Replaces the clock for every instance, not just one. Date boxes already built keep the date they
// show until something sets them again.
void frmMoneyRecord::setClock(std::function<QDate()> today) { todayClock() = std::move(today); }

// Only builds controls and fills the fixed lists; nothing is read from the database before Load.
// The order of the steps matters: the form and the layout use widgets that the earlier steps
// create, and the creation order is also the Tab order.
frmMoneyRecord::frmMoneyRecord(const clsAppConf& conf, db::Database& database, QWidget* parent)
    : QDialog(parent)
    , m_conf(conf)
    , m_db(database)
{
    setObjectName(QStringLiteral("frmMoneyRecord"));
    setWindowTitle(T(11));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);

    lblCaption = new platform::win::PlainLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    lblCaption->setFont(captionFont);

    // The parts are made in the order that a user's Tab key goes through them.
    QLabel* taskTitle = buildTaskPanel(captionFont);
    QGroupBox* frameSource = buildSourceFrame();
    buildFields();
    buildTransactionKinds();
    QFormLayout* form = buildFieldForm();

    cmdSave = new QPushButton(T(1911), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdBack = new QPushButton(T(1529), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    layOut(taskTitle, frameSource, form);
    fillFixedLists();
}

// Builds the list of task items and returns its title label for layOut to place. Each item carries
// its 1-based number as user data, which a click passes to chooseItem.
QLabel* frmMoneyRecord::buildTaskPanel(const QFont& titleFont)
{
    wndTaskPanel = new QListWidget(this);
    wndTaskPanel->setObjectName(QStringLiteral("wndTaskPanel"));
    wndTaskPanel->setMaximumWidth(190);
    auto* taskTitle = new platform::win::PlainLabel(T(1811), this);
    taskTitle->setFont(titleFont);
    for (int i = 0; i < 7; ++i) {
        auto* item = new QListWidgetItem(T(kItems[i].textId), wndTaskPanel);
        item->setData(Qt::UserRole, i + 1);
        // The items are not selectable; the check mark alone shows the choice. A click on the box
        // toggles the mark before itemClicked arrives, and chooseItem then rewrites all marks, so
        // clicking the chosen item again leaves it checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(wndTaskPanel, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { chooseItem(item->data(Qt::UserRole).toInt()); });
    return taskTitle;
}

// Puts both source boxes in one frame, one for members and one for free text.
// changeUIbyTransactionID shows one of them at a time, according to the type.
QGroupBox* frmMoneyRecord::buildSourceFrame()
{
    auto* frameSource = new QGroupBox(T(1812), this);
    frameSource->setObjectName(QStringLiteral("FrameSource"));
    lblSelectEntityTitle = new platform::win::PlainLabel(frameSource);
    cboMembers = new QComboBox(frameSource);
    cboMembers->setObjectName(QStringLiteral("cboMembers"));
    cboMembers->setEditable(true);
    // Text typed by the user is not added to the list, so a name that matches no entry stays plain
    // text; draft() tells the two cases apart.
    cboMembers->setInsertPolicy(QComboBox::NoInsert);
    cboSourcefreeString = new QComboBox(frameSource);
    cboSourcefreeString->setObjectName(QStringLiteral("cboSourcefreeString"));
    cboSourcefreeString->setEditable(true);
    cboSourcefreeString->setInsertPolicy(QComboBox::NoInsert);
    auto* sourceLayout = new QVBoxLayout(frameSource);
    sourceLayout->addWidget(lblSelectEntityTitle);
    sourceLayout->addWidget(cboMembers);
    sourceLayout->addWidget(cboSourcefreeString);
    return frameSource;
}

void frmMoneyRecord::buildFields()
{
    txtAmount = newEdit(this, "txtAmount", 15);
    txtAmount->setLayoutDirection(Qt::LeftToRight); // an amount reads left to right
    dtTransactionDate = newDate(this, "dtTransactionDate");
    txtCommitmentReason = newEdit(this, "txtCommitmentReason", 0);
    dtPayDate = newDate(this, "dtPayDate");
    cboPaymentType = new QComboBox(this);
    cboPaymentType->setObjectName(QStringLiteral("cboPaymentType"));
    // This label is a member, unlike most captions of the form, because applyPaymentMeans changes
    // its text and switches it on and off with the box.
    lblCheckNumber = new platform::win::PlainLabel(T(805), this);
    lblCheckNumber->setObjectName(QStringLiteral("lblCheckNumber"));
    txtCheckNumber = newEdit(this, "txtCheckNumber", 0);
    txtAccNumber = newEdit(this, "txtAccNumber", 9);
    txtBranch = newEdit(this, "txtBranch", 3);
    txtBank = newEdit(this, "txtBank", 2);
    dtCheckExpirationDate = newDate(this, "dtCheckExpirationDate");
    txtManualReceiptID = newEdit(this, "txtManualReceiptID", 0);
    txtBookNumber = newEdit(this, "txtBookNumber", 5);
    txtProof = newEdit(this, "txtProof", 0);
    cboTargetBank = new QComboBox(this);
    cboTargetBank->setObjectName(QStringLiteral("cboTargetBank"));
    cboSubType = new QComboBox(this);
    cboSubType->setObjectName(QStringLiteral("cboSubType"));
}

// Each group box is the parent of its own radio buttons, which makes the two choices independent
// of each other. The handlers hang on clicked, which only a user's click raises, so setChecked in
// loadRow does not run changeUIbyTransactionID; chooseItem does that once the right button is set.
void frmMoneyRecord::buildTransactionKinds()
{
    FrameCreditType = new QGroupBox(T(3153), this);
    optMemFee = new QRadioButton(T(1903), FrameCreditType);
    optMemPayment = new QRadioButton(T(1902), FrameCreditType);
    optDonation = new QRadioButton(T(1908), FrameCreditType);
    optMemFee->setObjectName(QStringLiteral("optMemFee"));
    optMemPayment->setObjectName(QStringLiteral("optMemPayment"));
    optDonation->setObjectName(QStringLiteral("optDonation"));
    optMemPayment->setChecked(true);
    auto* creditLayout = new QHBoxLayout(FrameCreditType);
    for (QRadioButton* o : { optMemFee, optMemPayment, optDonation })
        creditLayout->addWidget(o);
    FrameCType = new QGroupBox(T(2547), this);
    OptionTax = new QRadioButton(T(2545), FrameCType);
    OptionDonation = new QRadioButton(T(2546), FrameCType);
    OptionTax->setObjectName(QStringLiteral("OptionTax"));
    OptionDonation->setObjectName(QStringLiteral("OptionDonation"));
    OptionDonation->setChecked(true);
    auto* kindLayout = new QHBoxLayout(FrameCType);
    kindLayout->addWidget(OptionTax);
    kindLayout->addWidget(OptionDonation);
    connect(optMemFee, &QRadioButton::clicked, this, [this] { changeUIbyTransactionID(TransactionType::MemFee); });
    connect(
        optMemPayment, &QRadioButton::clicked, this, [this] { changeUIbyTransactionID(TransactionType::MemPayment); });
    connect(
        optDonation, &QRadioButton::clicked, this, [this] { changeUIbyTransactionID(TransactionType::MemDonation); });
}

// Lays the fields out in rows with their captions. The buddy of a caption does more than move the
// focus: refusalMessage finds a field's caption through it, so a new field that can be refused
// needs its buddy set too.
QFormLayout* frmMoneyRecord::buildFieldForm()
{
    // Each date has its Hebrew calendar button beside it.
    const auto withCalendar = [this](QDateEdit* date, QPushButton*& button, const char* name) {
        // The button parameter is a reference to the member pointer, so this assignment is what
        // sets cmdJCTransDate and the other two.
        button = new QPushButton(T(121), this);
        button->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, and Enter could otherwise open the calendar
        // instead of pressing the dialog's default button.
        button->setAutoDefault(false);
        new FollowEnabled(date, button);
        connect(button, &QPushButton::clicked, this, [date] { mdlPublic::PickDateFromJewishCalendar(date); });
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(date, 1);
        line->addWidget(button);
        return box;
    };
    QWidget* transactionDateBox = withCalendar(dtTransactionDate, cmdJCTransDate, "cmdJCTransDate");
    QWidget* payDateBox = withCalendar(dtPayDate, cmdJCPayDate, "cmdJCPayDate");
    QWidget* dueDateBox = withCalendar(dtCheckExpirationDate, cmdJCExpDate, "cmdJCExpDate");

    auto* form = new QFormLayout;
    const auto row = [&](int textId, QWidget* field) {
        auto* label = new platform::win::PlainLabel(T(textId), this);
        label->setBuddy(field);
        m_labels << label;
        form->addRow(label, field);
        return label;
    };
    row(801, txtAmount);
    // The row holds a container of date box and button, which is no input itself, so the buddy is
    // moved from the container to the date box.
    row(814, transactionDateBox)->setBuddy(dtTransactionDate);
    row(803, txtCommitmentReason);
    row(306, payDateBox)->setBuddy(dtPayDate);
    row(804, cboPaymentType);
    lblCheckNumber->setBuddy(txtCheckNumber);
    form->addRow(lblCheckNumber, txtCheckNumber);
    row(3158, txtAccNumber);
    auto* branchBank = new QWidget(this);
    auto* bb = new QHBoxLayout(branchBank);
    bb->setContentsMargins(0, 0, 0, 0);
    // Branch and bank share one row, so each gets a label of its own with its box as buddy instead
    // of the form's caption.
    for (const auto& [textId, box] : { std::pair { 3156, txtBranch }, { 3157, txtBank } }) {
        auto* label = new platform::win::PlainLabel(T(textId), branchBank);
        label->setBuddy(box);
        bb->addWidget(label);
        bb->addWidget(box);
    }
    form->addRow(QString(), branchBank);
    row(806, dueDateBox)->setBuddy(dtCheckExpirationDate);
    row(807, txtManualReceiptID);
    row(3268, txtBookNumber);
    row(808, txtProof);
    row(809, cboTargetBank);
    row(3183, cboSubType);

    return form;
}

// Nests the layouts: the task list on the left, and the source frame, the form and the two radio
// groups on the right, where the extra width goes. The outermost layout is created on the dialog,
// and adding the others to it hands them over.
void frmMoneyRecord::layOut(QLabel* taskTitle, QGroupBox* frameSource, QFormLayout* form)
{
    auto* right = new QVBoxLayout;
    right->addWidget(frameSource);
    right->addLayout(form);
    right->addWidget(FrameCreditType);
    right->addWidget(FrameCType);
    auto* left = new QVBoxLayout;
    left->addWidget(taskTitle);
    left->addWidget(wndTaskPanel);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdBack);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblCaption);
    top->addLayout(body);
    top->addLayout(buttons);
}

// Each payment means is stored as item data next to its text, so means 2 shows text 1502. Code
// elsewhere reads the data and not the row index. The signals are connected last, after the first
// entries have been chosen.
void frmMoneyRecord::fillFixedLists()
{
    // The fixed lists: payment means, funds, sub types.
    for (int means = 0; means < 4; ++means)
        cboPaymentType->addItem(T(1500 + means), means);
    cboPaymentType->setCurrentIndex(0);
    mdlGUI::FillCashBoxCombo(cboTargetBank, m_conf, false, 0);
    cboTargetBank->setCurrentIndex(0);
    mdlGUI::FillEntityTypesCombo(m_conf, 1, cboSubType, -1);
    cboSubType->setCurrentIndex(-1);
    // currentIndexChanged also fires when code changes the index, as loadRow and resetForNextRow
    // do, so applyPaymentMeans must cope with a call at any of those moments.
    connect(cboPaymentType, &QComboBox::currentIndexChanged, this, [this] { applyPaymentMeans(); });
    // While the means are cash the due date follows the pay date; its own box is disabled then, so
    // the user could not bring it into line.
    connect(dtPayDate, &QDateEdit::dateChanged, this, [this] {
        if (m_bControlsReady && cboPaymentType->currentData().toInt() == pmCash)
            dtCheckExpirationDate->setDate(dtPayDate->date());
    });
}

frmMoneyRecord::~frmMoneyRecord() = default;

QString frmMoneyRecord::caption() const { return lblCaption->text(); }

// Returns true when the dialog is ready to be shown, and false after the user has been told of the
// failure. State left by an earlier load is cleared first, so that kept values of one row cannot
// reach the draft of another.
bool frmMoneyRecord::Load()
{
    m_bIsChanged = false;
    m_bLimitedEdit = false;
    m_keptType.reset();
    m_unreadNumbers.clear();
    try {
        mdlDB::FillMembersCombo(m_db, cboMembers, false, -1, false, -1, -1, 0, QString());
        cboSourcefreeString->clear();
        {
            // Names are compared after trimming, so "Rent" and "Rent " give one entry. The
            // comparison is case sensitive, and the order in which the names first appear is kept.
            QSet<QString> seen;
            for (const QString& stored : mdlDB::GetLedgerSourceTexts(m_db)) {
                const QString name = stored.trimmed();
                if (!seen.contains(name)) {
                    seen.insert(name);
                    cboSourcefreeString->addItem(name);
                }
            }
        }
        mdlGUI::FitComboToStoredTexts(cboSourcefreeString);
        // A combo box that was empty selects the first item added to it, so the choice and the
        // text must be cleared after filling.
        cboSourcefreeString->setCurrentIndex(-1);
        cboSourcefreeString->setEditText(QString());
        cboMembers->setCurrentIndex(-1);
        cboMembers->setEditText(QString());
        // Must come before loadRow or chooseItem: until it is set, changeUIbyTransactionID and
        // applyPaymentMeans return at once and the controls would not be fitted to the type.
        m_bControlsReady = true;
        // Text sizes of the table's columns, before a stored row is shown: a stored text longer than
        // its column is shown whole and kept whole by a save that does not edit it.
        db::Recordset empty = m_db.OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
        // The query matches no row; it is opened just for the column sizes.
        mdlGUI::LimitToColumn(txtCheckNumber, empty.Fields(QStringLiteral("CheckNumber")).Size(), lblCheckNumber);
        mdlGUI::LimitToColumn(txtCommitmentReason, empty.Fields(QStringLiteral("Comment")).Size(), T(803));
        mdlGUI::LimitToColumn(txtManualReceiptID, empty.Fields(QStringLiteral("ManualReceiptID")).Size(), T(807));
        mdlGUI::LimitToColumn(txtProof, empty.Fields(QStringLiteral("Proof")).Size(), T(808));
        bool ok = false;
        // An empty or non-numeric id gives 0 with ok false, and like zero or a negative number it
        // opens the form for a new row.
        const qint64 id = m_recordId.trimmed().toLongLong(&ok);
        if (ok && id > 0) {
            loadRow(id);
        } else {
            lblCaption->setText(T(1980));
            cmdSave->setText(T(3067));
            setItemHidden(6, true);
            setItemHidden(7, true);
            chooseItem(1);
        }
        if (m_bLockForOneMember) {
            // Leaves items 1 and 2, the member's debit and the member's payment, as the only ones
            // to choose.
            for (int item : { 3, 4, 5, 6, 7 })
                setItemHidden(item, true);
            cboMembers->setEnabled(false);
        }
        return true;
    } catch (const MoneyRefused& missing) {
        // A refusal brings a text meant for the user, which is shown as it stands; other
        // exceptions go through ShowFailure.
        mdlGUI::MsgBoxEx(missing.refusal().message, rtl(mdlGUI::vbOKOnly), T(11));
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("frmMoneyRecord: load"));
    }
    return false;
}

// Shows one stored row. The values come first, then the type with its layout, and the locks last:
// choosing the item switches controls on, which would undo a lock set earlier. An exception from
// reading the row passes to Load, which reports it.
void frmMoneyRecord::loadRow(qint64 id)
{
    const LoadedMoneyRecord loaded = loadMoneyRecord(m_db, id, moneyRules(m_conf));
    const MoneyDraft& d = loaded.draft;
    lblCaption->setText(T(1979));
    m_unreadNumbers = loaded.unreadNumbers;
    if (vb::IsNull(d.memberId) && !isMemberType(d.transactionType)) {
        cboSourcefreeString->setEditText(d.memberName);
    } else {
        // A stored member that names no member of the list shows none, is told, and is stored again
        // as it was unless the user chooses a member.
        const int index = vb::IsNull(d.memberId) ? -1 : cboMembers->findData(d.memberId.toInt());
        // Index -1 covers both a row stored without a member and a member the list does not hold;
        // only the second is recorded below as a value to keep.
        cboMembers->setCurrentIndex(index);
        if (index < 0)
            cboMembers->setEditText(QString());
        if (index < 0 && !vb::IsNull(d.memberId))
            m_unreadNumbers.insert(QStringLiteral("MemberID"), d.memberId);
    }
    // Tells whether a column's stored value could not be read as a number. Such a column is shown
    // empty or with no choice, and draft() recognises it by that emptiness when it decides what to
    // keep.
    const auto unread = [this](const char* column) { return m_unreadNumbers.contains(QString::fromLatin1(column)); };
    // A stored number longer than its box (a real that is not whole, a sign) is shown whole: cut, it would
    // read as another number.
    mdlGUI::ShowStoredText(txtAmount, unread("Amount") ? QString() : vb::CStr(d.amount.value_or(0.0)));
    mdlGUI::ShowStoredText(txtCommitmentReason, d.comment);
    // A stored date that a box cannot show (none, no date, beyond the box's range) shows today and is
    // stored again as it was unless the user changes that box.
    const QDateTime today(todayClock()(), QTime(0, 0));
    // The result records what was stored and whether it is being kept. tellKeptDates and draft()
    // both read it, so it has to be renewed with each row shown.
    m_shownPayDate = datectl::showStoredDate(dtPayDate, loaded.storedDates.value(QStringLiteral("PayDate")), today);
    // A stored code that names no entry shows as its number, is told with the other values kept, and
    // is stored again as it was.
    // A code stored as none is no such code: the editor shows its default in its place.
    m_unnamedCodes.clear();
    // Remembers the stored value of a code column for the notice. A column that is absent from the
    // values read, or null there, is passed over.
    const auto unnamed = [this, &d](const char* column) {
        const QString name = QString::fromLatin1(column);
        if (const auto stored = mdlDB::columnAsRead(d.asRead, name); stored && !vb::IsNull(*stored))
            m_unnamedCodes.insert(name, *stored);
    };
    if (!mdlGUI::SelectStoredCode(cboPaymentType, d.paymentMeans))
        unnamed("PaymentTypeID");
    // Comes after SelectStoredCode so that no choice wins over whatever entry that call selected;
    // index -1 is what lets draft() keep the unread value.
    if (unread("PaymentTypeID"))
        cboPaymentType->setCurrentIndex(-1);
    mdlGUI::ShowStoredText(txtCheckNumber, d.checkNumber);
    m_shownDueDate = datectl::showStoredDate(
        dtCheckExpirationDate, loaded.storedDates.value(QStringLiteral("CheckExpirationDate")), today);
    mdlGUI::ShowStoredText(txtManualReceiptID, d.manualReceiptText);
    mdlGUI::ShowStoredText(txtBookNumber, d.bookText);
    mdlGUI::ShowStoredText(txtProof, d.proof);
    mdlGUI::ShowStoredText(txtAccNumber, d.accountText);
    mdlGUI::ShowStoredText(txtBranch, d.branchText);
    mdlGUI::ShowStoredText(txtBank, d.bankText);
    if (!mdlGUI::SelectStoredCode(cboTargetBank, d.fund))
        unnamed("BankID");
    if (unread("BankID"))
        cboTargetBank->setCurrentIndex(-1);
    const TransactionType type = d.transactionType;
    // The radio button has to be set before chooseItem, because for item 2 GeTransactionType reads
    // the type from it. MemFee takes the last branch, and so does a type that matches no task
    // item.
    if (type == TransactionType::MemDonation)
        optDonation->setChecked(true);
    else if (type == TransactionType::MemPayment)
        optMemPayment->setChecked(true);
    else if (taskItemOfType(type) == kMemberPaymentItem)
        optMemFee->setChecked(true);
    chooseItem(taskItemOfType(type));
    (d.kind == CommitmentKind::Dues ? OptionTax : OptionDonation)->setChecked(true);
    m_shownTransactionDate = datectl::showStoredDate(
        dtTransactionDate, loaded.storedDates.value(QStringLiteral("TransactionDate")), today);
    cboSubType->setCurrentIndex(vb::IsNull(d.subType) ? -1 : cboSubType->findData(d.subType.toInt()));

    // draft() passes both on with an edited row: the scope limits what the save may change, and
    // the values as read go with it.
    m_scope = loaded.state.scope;
    m_asRead = d.asRead;
    // The first state that applies wins: a deleted row in a locked year is captioned as deleted
    // only. In both of these cases the save button goes off together with the fields.
    if (loaded.state.deleted) {
        lblCaption->setText(lblCaption->text() + QStringLiteral("(") + T(1944) + QStringLiteral(")"));
        EnableAllControls(false);
        cmdBack->setEnabled(true);
    } else if (loaded.state.lockedYear) {
        lblCaption->setText(lblCaption->text() + QStringLiteral("(") + T(3084) + QStringLiteral(")"));
        EnableAllControls(false);
        cmdBack->setEnabled(true);
    } else if (m_scope == EditScope::Receipt) {
        if (loaded.state.unknownType) {
            // No task item stands for this type, so GeTransactionType returns the kept one.
            // Without it the draft would carry the type of the checked radio button and a save
            // would change the row's type.
            m_keptType = type;
            lblCaption->setText(lblCaption->text() + QStringLiteral("(")
                + mdlGUI::FillSubject(T(kUnknownType), loaded.state.storedType, 1) + QStringLiteral(")"));
        } else {
            lblCaption->setText(lblCaption->text() + QStringLiteral("(") + T(2543) + QStringLiteral(" - ")
                + loaded.state.receiptNumber + QStringLiteral(")"));
        }
        EnableAllControls(false);
        // With a limited scope the comment, the manual receipt number, the book number and the
        // proof stay open, along with the two buttons. This must follow EnableAllControls(false),
        // which switches them off.
        for (QWidget* w : { static_cast<QWidget*>(txtCommitmentReason), static_cast<QWidget*>(txtManualReceiptID),
                 static_cast<QWidget*>(txtBookNumber), static_cast<QWidget*>(txtProof), static_cast<QWidget*>(cmdSave),
                 static_cast<QWidget*>(cmdBack) })
            w->setEnabled(true);
        m_bLimitedEdit = true;
    }
    tellKeptDates(d, !loaded.state.unknownType);
    if (isTransferType(type)) {
        // Of the fields of a transfer, only the comment can be edited.
        EnableAllControls(false);
        cmdBack->setEnabled(true);
        cmdSave->setEnabled(true);
        txtCommitmentReason->setEnabled(true);
    } else {
        // Any other row cannot be turned into a transfer by editing, so the two transfer items are
        // hidden, as they are for a new row.
        setItemHidden(6, true);
        setItemHidden(7, true);
    }
}

// Gathers the stored values that the boxes could not show and tells them in a single message. It
// relies on the dates, unread numbers, unnamed codes and m_asRead that loadRow has just set, so it
// has to run after them.
void frmMoneyRecord::tellKeptDates(const MoneyDraft& d, bool knownType)
{
    // Every kept date that holds a value is told, once for all; an empty one only where the row's
    // type dates it (a commitment its date, a payment its pay date): a due date may be empty.
    const bool payment = d.transactionType != TransactionType::MemDebit;
    const struct
    {
        const mdlDB::ShownDate& shown;
        int caption;
        bool used;
    } dates[] = {
        { m_shownTransactionDate, 814, knownType && !payment },
        { m_shownPayDate, 306, knownType && payment },
        { m_shownDueDate, 806, false },
    };
    QList<mdlDB::KeptField> kept;
    // A type stored as none: the caption names the type as unknown, and the notice tells it with the
    // other values kept.
    if (const auto type = mdlDB::columnAsRead(m_asRead, QStringLiteral("TransactionID")); type && vb::IsNull(*type))
        kept.append({ T(1811), *type });
    // For a payment with neither date stored, the pay date is told because the type uses it, while
    // the empty transaction date is passed over. A kept transaction date that holds a value is
    // told even there. For an unknown type no date counts as used.
    for (const auto& date : dates)
        if (date.shown.kept && (date.used || !vb::IsNull(date.shown.stored)))
            kept.append({ T(date.caption), date.shown.stored });
    const std::pair<const char*, int> numbers[]
        = { { "MemberID", 1813 }, { "Amount", 801 }, { "PaymentTypeID", 804 }, { "BankID", 809 } };
    for (const auto& [column, caption] : numbers) {
        // An unread number is looked for first and an unnamed code only after it, so a column
        // found in both maps is told once.
        const auto stored = m_unreadNumbers.constFind(QString::fromLatin1(column));
        if (stored != m_unreadNumbers.cend())
            kept.append({ T(caption), *stored });
        else if (const auto code = m_unnamedCodes.constFind(QString::fromLatin1(column)); code != m_unnamedCodes.cend())
            kept.append({ T(caption), *code });
    }
    // A member's movement stored with no member names him by the name stored beside it, if any.
    constexpr int kMemberName = 672;
    const auto member = m_unreadNumbers.constFind(QStringLiteral("MemberID"));
    if (member != m_unreadNumbers.cend() && vb::IsNull(*member) && !d.memberName.trimmed().isEmpty())
        kept.append({ T(kMemberName), d.memberName });
    if (!kept.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
            QStringLiteral("frmMoneyRecord: stored values kept"), mdlGUI::vbExclamation);
}

// Items count from 1 and list rows from 0.
void frmMoneyRecord::setItemHidden(int item, bool hidden) { wndTaskPanel->item(item - 1)->setHidden(hidden); }

// Makes an item the current choice and refits the form to the resulting type. Numbers outside 1 to
// 7 are ignored, and so is any call while the panel is disabled, which keeps the type of a locked
// row from changing.
void frmMoneyRecord::chooseItem(int item)
{
    if (item < 1 || item > 7 || !wndTaskPanel->isEnabled())
        return;
    m_chosenItem = item;
    for (int i = 0; i < wndTaskPanel->count(); ++i)
        wndTaskPanel->item(i)->setCheckState(i + 1 == item ? Qt::Checked : Qt::Unchecked);
    // Setting the row from code does not raise itemClicked, so this does not lead back into
    // chooseItem.
    wndTaskPanel->setCurrentRow(item - 1);
    changeUIbyTransactionID(GeTransactionType());
}

// Works out the type from the controls, with a kept unknown type going before them. Item 2 alone
// needs the radio buttons as well. The default branch serves item 7, and would also take a number
// outside the list.
TransactionType frmMoneyRecord::GeTransactionType() const
{
    if (m_keptType)
        return *m_keptType;
    switch (m_chosenItem) {
    case 3:
        return TransactionType::Income;
    case 4:
        return TransactionType::Outcome;
    case kMemberPaymentItem:
        return optMemPayment->isChecked() ? TransactionType::MemPayment
            : optMemFee->isChecked()      ? TransactionType::MemFee
                                          : TransactionType::MemDonation;
    case 1:
        return TransactionType::MemDebit;
    case 5:
        return TransactionType::Investment;
    case 6:
        return TransactionType::FromKupa;
    default:
        return TransactionType::ToKupa;
    }
}

void frmMoneyRecord::EnableCheckFields(bool on)
{
    for (QWidget* w : { static_cast<QWidget*>(dtCheckExpirationDate), static_cast<QWidget*>(txtCheckNumber),
             static_cast<QWidget*>(lblCheckNumber), static_cast<QWidget*>(txtAccNumber), static_cast<QWidget*>(txtBank),
             static_cast<QWidget*>(txtBranch) })
        w->setEnabled(on);
}

// Switches the cheque fields along with the other payment controls. The transaction date and
// FrameCType belong to this group too, so a caller that wants them otherwise must set them
// afterwards.
void frmMoneyRecord::EnablePaymentFields(bool on)
{
    EnableCheckFields(on);
    for (QWidget* w :
        { static_cast<QWidget*>(dtPayDate), static_cast<QWidget*>(cboPaymentType), static_cast<QWidget*>(txtProof),
            static_cast<QWidget*>(txtManualReceiptID), static_cast<QWidget*>(txtBookNumber),
            static_cast<QWidget*>(cboTargetBank), static_cast<QWidget*>(dtTransactionDate),
            static_cast<QWidget*>(FrameCType), static_cast<QWidget*>(FrameCreditType) })
        w->setEnabled(on);
}

// Covers every group at once, including both buttons' neighbours such as the task panel, but not
// cmdBack. Callers switch everything off and then turn on the few controls that stay usable.
void frmMoneyRecord::EnableAllControls(bool on)
{
    EnablePaymentFields(on);
    for (QWidget* w : { static_cast<QWidget*>(cboMembers), static_cast<QWidget*>(cboSourcefreeString),
             static_cast<QWidget*>(txtAmount), static_cast<QWidget*>(txtCommitmentReason),
             static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(wndTaskPanel),
             static_cast<QWidget*>(lblSelectEntityTitle), static_cast<QWidget*>(cboSubType) })
        w->setEnabled(on);
}

// Fits the form to a type, from the broad switch to the narrow ones. For MemDebit the payment
// fields go off, and the transaction date, FrameCType and the sub type come on. For Income the
// payment fields come on, the free-text source box replaces the member list, and the payment means
// have the last word.
void frmMoneyRecord::changeUIbyTransactionID(TransactionType type)
{
    if (!m_bControlsReady)
        return;
    const bool member = isMemberType(type);
    EnablePaymentFields(type != TransactionType::MemDebit);
    // Must follow EnablePaymentFields, which has just given these controls the opposite state: a
    // commitment uses the transaction date, a payment the pay date.
    dtTransactionDate->setEnabled(type == TransactionType::MemDebit);
    FrameCType->setEnabled(type == TransactionType::MemDebit);
    FrameCType->setVisible(type == TransactionType::MemDebit);
    FrameCreditType->setVisible(
        type == TransactionType::MemPayment || type == TransactionType::MemFee || type == TransactionType::MemDonation);
    cboMembers->setVisible(member);
    cboSourcefreeString->setVisible(!member);
    // Off for a member's donation and for types without a member; draft() sends no sub type while
    // the box is disabled.
    cboSubType->setEnabled(
        type == TransactionType::MemPayment || type == TransactionType::MemFee || type == TransactionType::MemDebit);
    // Items 3 to 5 put their own caption into the title: item 3 takes kItems[2], which is text
    // 1900. The transfers get the general title.
    if (member)
        lblSelectEntityTitle->setText(T(1950));
    else if (m_chosenItem >= 3 && m_chosenItem <= 5)
        lblSelectEntityTitle->setText(mdlGUI::FillTemplate(T(3154), T(kItems[m_chosenItem - 1].textId), 1));
    else
        lblSelectEntityTitle->setText(T(3155));
    // EnablePaymentFields has switched on all cheque fields, so the payment means must narrow them
    // again. For a debit the box is disabled and they all stay off.
    if (cboPaymentType->isEnabled())
        applyPaymentMeans();
}

// Opens the cheque fields that the chosen means need. Nothing happens before Load, without a
// choice, or while the means box is disabled, so a locked row is not opened again from here.
void frmMoneyRecord::applyPaymentMeans()
{
    if (!m_bControlsReady || cboPaymentType->currentIndex() < 0 || !cboPaymentType->isEnabled())
        return;
    switch (cboPaymentType->currentData().toInt()) {
    case pmCash:
        dtCheckExpirationDate->setDate(dtPayDate->date());
        EnableCheckFields(false);
        break;
    case pmCheck:
        EnableCheckFields(true);
        lblCheckNumber->setText(T(308));
        break;
    case pmStandingOrder:
        EnableCheckFields(true);
        // All fields were switched on first, since the means chosen before may have closed some. A
        // standing order then gives up just the number and keeps the account, branch, bank and
        // date.
        lblCheckNumber->setEnabled(false);
        txtCheckNumber->setEnabled(false);
        break;
    case pmCreditCard:
        EnableCheckFields(true);
        lblCheckNumber->setText(T(1969));
        // A card keeps the number box, under another caption, and the expiration date.
        for (QWidget* w : { txtAccNumber, txtBranch, txtBank })
            w->setEnabled(false);
        break;
    default:
        break;
    }
}

// Copies the boxes into a draft without judging or changing anything; validation comes later.
// Disabled and hidden boxes are read too, so a commitment's draft also holds a pay date. An id
// that is not a number becomes 0, which marks a new row.
MoneyDraft frmMoneyRecord::draft() const
{
    MoneyDraft d;
    bool ok = false;
    d.recordId = m_recordId.trimmed().toLongLong(&ok);
    if (!ok)
        d.recordId = 0;
    d.transactionType = GeTransactionType();
    d.scope = d.recordId > 0 ? m_scope : EditScope::Full;
    if (d.recordId > 0)
        d.asRead = m_asRead;
    if (isMemberType(d.transactionType)) {
        // In an editable box the index may still point at the entry chosen last while the text has
        // been altered. The member id is taken only if the text still equals that entry; otherwise
        // only the typed name goes into the draft.
        if (cboMembers->currentIndex() >= 0
            && cboMembers->currentText() == cboMembers->itemText(cboMembers->currentIndex()))
            d.memberId = cboMembers->currentData();
        d.memberName = cboMembers->currentText();
    } else {
        d.memberName = cboSourcefreeString->currentText();
    }
    d.amount = ledger::readAmount(txtAmount->text());
    d.transactionDate = dtTransactionDate->date();
    d.payDate = dtPayDate->date();
    d.dueDate = dtCheckExpirationDate->date();
    // Only an edited row has stored values to keep; for a new row each box is taken as it stands.
    if (d.recordId > 0) {
        const struct
        {
            const char* column;
            const QDateEdit* box;
            const mdlDB::ShownDate& shown;
        } dates[] = { { "TransactionDate", dtTransactionDate, m_shownTransactionDate },
            { "PayDate", dtPayDate, m_shownPayDate },
            { "CheckExpirationDate", dtCheckExpirationDate, m_shownDueDate } };
        for (const auto& date : dates)
            if (datectl::keptDateToStore(date.box, date.shown))
                d.keptDates.insert(QString::fromLatin1(date.column));
        // A stored text the boxes show as none, while they still do.
        const auto keep = [this, &d](const char* column, bool stillNone) {
            if (stillNone && m_unreadNumbers.contains(QString::fromLatin1(column)))
                d.keptColumns.insert(QString::fromLatin1(column));
        };
        // A typed name counts as a change even if it matches no entry, so both the index and the
        // text must be empty. For an unread amount, typing a number has the same effect: the
        // column is no longer listed as kept.
        keep("MemberID", cboMembers->currentIndex() < 0 && cboMembers->currentText().trimmed().isEmpty());
        keep("Amount", txtAmount->text().trimmed().isEmpty());
        keep("PaymentTypeID", cboPaymentType->currentIndex() < 0);
        keep("BankID", cboTargetBank->currentIndex() < 0);
    }
    // With no entry chosen currentData() is invalid and toInt() gives 0. The number alone
    // therefore cannot show that the stored code was unread; the entry in keptColumns does.
    d.paymentMeans = cboPaymentType->currentData().toInt();
    d.checkNumber = txtCheckNumber->text();
    d.accountText = txtAccNumber->text();
    d.branchText = txtBranch->text();
    d.bankText = txtBank->text();
    d.fund = cboTargetBank->currentData().toInt();
    d.comment = txtCommitmentReason->text();
    d.manualReceiptText = txtManualReceiptID->text();
    d.bookText = txtBookNumber->text();
    d.proof = txtProof->text();
    d.kind = OptionTax->isChecked() ? CommitmentKind::Dues : CommitmentKind::Donation;
    if (cboSubType->isEnabled() && cboSubType->currentIndex() >= 0)
        d.subType = cboSubType->currentData();
    return d;
}

// Brings the user to the field that was refused. Fields not listed here leave the focus where it
// is, and every path that reaches the end has set box.
void frmMoneyRecord::focusRefusal(MoneyField field)
{
    QLineEdit* box = nullptr;
    switch (field) {
    case MoneyField::Source:
        cboSourcefreeString->setFocus();
        return;
    case MoneyField::Amount:
        box = txtAmount;
        break;
    case MoneyField::Account:
        box = txtAccNumber;
        break;
    case MoneyField::Branch:
        box = txtBranch;
        break;
    case MoneyField::Bank:
        box = txtBank;
        break;
    case MoneyField::CheckNumber:
        txtCheckNumber->setFocus();
        return;
    case MoneyField::ManualReceipt:
        box = txtManualReceiptID;
        break;
    case MoneyField::Book:
        box = txtBookNumber;
        break;
    default:
        return;
    }
    mdlGUI::SelectAllText(box);
}

// Gives the text to show for a refusal. The general message with text 1971 does not say which box
// is meant, so for the fields listed here it is replaced by one that names the caption. Any other
// refusal, or a box with no label, keeps its own message.
QString frmMoneyRecord::refusalMessage(const MoneyRefusal& refusal) const
{
    constexpr int kNotWhole = 1971;
    constexpr int kNotWholeInField = 4790;
    const std::pair<MoneyField, QLineEdit*> boxes[] = { { MoneyField::Account, txtAccNumber },
        { MoneyField::Branch, txtBranch }, { MoneyField::Bank, txtBank }, { MoneyField::CheckNumber, txtCheckNumber },
        { MoneyField::ManualReceipt, txtManualReceiptID }, { MoneyField::Book, txtBookNumber } };
    if (refusal.textId != kNotWhole)
        return refusal.message;
    for (const auto& [field, box] : boxes) {
        if (field != refusal.field)
            continue;
        // The caption the box stands beside as the user reads it (a card's number or a cheque's).
        for (const QLabel* label : findChildren<QLabel*>())
            if (label->buddy() == box)
                return mdlGUI::FillSubject(T(kNotWholeInField), QString(label->text()).remove(u'&'), 1);
    }
    return refusal.message;
}

// The draft is taken once, so validation and saving see the same values. After a refusal or
// failure the dialog stays open with everything the user typed.
void frmMoneyRecord::cmdSave_Click()
{
    const MoneyDraft d = draft();
    const MoneyRules rules = moneyRules(m_conf);
    if (auto refusal = validateMoneyRecord(d, rules)) {
        mdlGUI::MsgBoxEx(refusalMessage(*refusal), rtl(mdlGUI::vbOKOnly), T(11));
        focusRefusal(refusal->field);
        return;
    }
    try {
        // Saving can still refuse a draft that passed validation, which is why MoneyRefused is
        // caught here. m_lastSavedId changes only when the call succeeds.
        m_lastSavedId = saveMoneyRecord(m_db, d, rules);
    } catch (const MoneyRefused& refused) {
        mdlGUI::MsgBoxEx(refusalMessage(refused.refusal()), rtl(mdlGUI::vbOKOnly), T(11));
        return;
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmMoneyRecord::cmdSave_Click"));
        return;
    }
    // Stays set for the rest of the dialog's use. After adding rows the user leaves through
    // cmdBack, which rejects, so the dialog's result does not tell that something was saved; this
    // flag does.
    m_bIsChanged = true;
    if (d.recordId > 0)
        accept();
    else
        resetForNextRow();
}

// Prepares the form for another new row. What is not reset carries over: the task item, the credit
// radio button, the transaction date, the book number and the sub type.
void frmMoneyRecord::resetForNextRow()
{
    OptionDonation->setChecked(true);
    cboSourcefreeString->setCurrentIndex(-1);
    cboSourcefreeString->setEditText(QString());
    cboPaymentType->setCurrentIndex(0);
    cboTargetBank->setCurrentIndex(0);
    for (QLineEdit* e : { txtAmount, txtCommitmentReason, txtCheckNumber, txtAccNumber, txtBranch, txtBank,
             txtManualReceiptID, txtProof })
        e->clear();
    // With the dialog locked to one member, that member stays chosen for the next row.
    if (!m_bLockForOneMember) {
        cboMembers->setCurrentIndex(-1);
        cboMembers->setEditText(QString());
    }
    dtCheckExpirationDate->setDate(todayClock()());
    dtPayDate->setDate(todayClock()());
    // Called outright because setCurrentIndex(0) raises no signal when the first means were
    // already chosen.
    applyPaymentMeans();
}
