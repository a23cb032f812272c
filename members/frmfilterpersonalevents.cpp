/*
 * Lets the user choose a member, event types and a period, and turns them into the caller's
 * filter. The constructor builds the controls; load gives them their texts, lists and defaults,
 * and reads the public flags, so a caller sets those before showing the dialog. The period comes
 * either from two dates or from a Hebrew year and a weekly reading: the radio buttons decide
 * which, and a change of year refills the readings. OK checks the period, collects the choices and
 * replaces the filter as its last step, so a refusal or a failure leaves the caller's filter as it
 * was.
 */
#include "frmfilterpersonalevents.h"

#include "ui/windowkeys.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "personaleventsfilter.h"
#include "platform/win/plaintext.h"
#include "ui/controlhelpers.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/updown.h"
#include "ui/memberscombo.h"
#include "ui/mirror.h"
#include "ui/parashot/parashotcombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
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
// What failed, in the UI language.
constexpr int kWindowNotReady = 4190;
constexpr int kFilterNotApplied = 4194;

// Returns the widget it was given, so that a control is created, named and stored in one
// expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The Saturday on or after the day (the day itself on a Saturday).
QDate comingShabbat(const QDate& day) { return day.addDays((6 - day.dayOfWeek() + 7) % 7); }
} // namespace

// Builds and connects the controls but leaves them without texts or entries, which load supplies.
// The filter is held by reference: OK writes straight into the caller's object.
frmFilterPersonalEvents::frmFilterPersonalEvents(db::Database& database, mdlDB::Filter& filter, QWidget* parent)
    : QDialog(parent)
    , m_db(database)
    , m_filter(filter)
{
    setObjectName(QStringLiteral("frmFilterPersonalEvents"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    m_lblCaption = named(new platform::win::PlainLabel(this), "lblCaption");
    m_lblCaption->setAutoFillBackground(true);
    m_lblCaption->setStyleSheet(
        QStringLiteral("QLabel { background-color: #1f4e9c; color: white; font-weight: bold; padding: 2px 6px; }"));
    root->addWidget(m_lblCaption);

    auto* grid = new QGridLayout;
    m_lblMember = named(new platform::win::PlainLabel(this), "lblMember");
    m_cboMembers = named(new QComboBox(this), "cboMembers");
    m_cboMembers->setEditable(true);
    m_cboMembers->setInsertPolicy(QComboBox::NoInsert);
    // Typing completes through ComboAutoComplete alone: the box's own completer would complete
    // again behind it and leave the completion unselected, so that the next key is added after it.
    m_cboMembers->setCompleter(nullptr);
    // Focus and keys of an editable combo go to its inner line edit, so eventFilter has to watch
    // that and not the combo itself.
    m_cboMembers->lineEdit()->installEventFilter(this);
    grid->addWidget(m_lblMember, 0, 0);
    grid->addWidget(m_cboMembers, 0, 1);
    m_lblEventType = named(new platform::win::PlainLabel(this), "lblEventType");
    m_lslEventPerPersonal = named(new QListWidget(this), "lslEventPerPersonal");
    m_lslEventPerPersonal->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lslEventPerPersonal->setMaximumHeight(90);
    grid->addWidget(m_lblEventType, 1, 0, Qt::AlignTop);
    grid->addWidget(m_lslEventPerPersonal, 1, 1);
    root->addLayout(grid);

    m_FrameDate = named(new QGroupBox(this), "FrameDate");
    auto* period = new QGridLayout(m_FrameDate);
    m_optTakeDateFilter = named(new QRadioButton(m_FrameDate), "optTakeDateFilter");
    period->addWidget(m_optTakeDateFilter, 0, 0, 1, 4);
    m_lblFrom1 = named(new platform::win::PlainLabel(m_FrameDate), "lblFrom1");
    m_FromDate1 = named(new QDateEdit(m_FrameDate), "FromDate1");
    m_cmdJCFrom = named(new QPushButton(m_FrameDate), "cmdJCFrom");
    m_lblTo1 = named(new platform::win::PlainLabel(m_FrameDate), "lblTo1");
    m_ToDate1 = named(new QDateEdit(m_FrameDate), "ToDate1");
    m_cmdJCTo = named(new QPushButton(m_FrameDate), "cmdJCTo");
    for (QDateEdit* d : { m_FromDate1, m_ToDate1 })
        datectl::setUpDateEdit(d);
    period->addWidget(m_lblFrom1, 1, 0);
    period->addWidget(m_FromDate1, 1, 1);
    period->addWidget(m_cmdJCFrom, 1, 2);
    period->addWidget(m_lblTo1, 2, 0);
    period->addWidget(m_ToDate1, 2, 1);
    period->addWidget(m_cmdJCTo, 2, 2);
    // Both options have m_FrameDate as parent, which makes them exclude each other: checking one
    // unchecks the other. OK relies on this when it takes "not by dates" to mean "by reading".
    m_optTakeParashaFilter = named(new QRadioButton(m_FrameDate), "optTakeParashaFilter");
    period->addWidget(m_optTakeParashaFilter, 3, 0, 1, 4);
    m_lblYear = named(new platform::win::PlainLabel(m_FrameDate), "lblYear");
    m_UpDownYear = named(new UpDown(m_FrameDate), "UpDownYear");
    m_UpDownYear->setFixedSize(20, 26);
    // Wider than what is accepted: the arrows can leave the two allowed years, and onYearChanged
    // brings the value back.
    m_UpDownYear->setRange(1, 9999);
    m_lblHebyear = named(new platform::win::PlainLabel(m_FrameDate), "lblHebyear");
    m_lblHebyear->setFrameShape(QFrame::Box);
    m_lblHebyear->setMinimumWidth(90);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(m_lblHebyear);
    yearRow->addWidget(m_UpDownYear);
    yearRow->addStretch(1);
    period->addWidget(m_lblYear, 4, 0);
    period->addLayout(yearRow, 4, 1, 1, 2);
    m_lblSedra = named(new platform::win::PlainLabel(m_FrameDate), "lblSedra");
    m_cboSedra = named(new QComboBox(m_FrameDate), "cboSedra");
    period->addWidget(m_lblSedra, 5, 0);
    period->addWidget(m_cboSedra, 5, 1, 1, 2);
    root->addWidget(m_FrameDate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdApply = named(new QPushButton(this), "cmdApply");
    m_cmdClearAndClose = named(new QPushButton(this), "cmdClearAndClose");
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field would
    // click it. Enter also belongs to the completion of the members box here.
    for (QPushButton* b : { m_cmdApply, m_cmdClearAndClose, m_cmdJCFrom, m_cmdJCTo }) {
        b->setAutoDefault(false);
    }
    buttons->addWidget(m_cmdApply);
    buttons->addWidget(m_cmdClearAndClose);
    buttons->addStretch(1);
    root->addLayout(buttons);

    // clicked is emitted for the user's clicks but not for setChecked, so code that checks an
    // option must call updatePeriodControls itself, as ResetToThisWeek does.
    connect(m_optTakeDateFilter, &QRadioButton::clicked, this, &frmFilterPersonalEvents::updatePeriodControls);
    connect(m_optTakeParashaFilter, &QRadioButton::clicked, this, &frmFilterPersonalEvents::updatePeriodControls);
    connect(m_UpDownYear, &UpDown::valueChanged, this, &frmFilterPersonalEvents::onYearChanged);
    connect(m_cmdJCFrom, &QPushButton::clicked, this, [this] { pickHebrewDate(m_FromDate1); });
    connect(m_cmdJCTo, &QPushButton::clicked, this, [this] { pickHebrewDate(m_ToDate1); });
    connect(m_cmdApply, &QPushButton::clicked, this, &frmFilterPersonalEvents::OK);
    connect(m_cmdClearAndClose, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited, unlike textChanged, is not emitted by setText, so a text set that way does not
    // start another completion.
    connect(m_cboMembers->lineEdit(), &QLineEdit::textEdited, this,
        [this] { mdlGUI::ComboAutoComplete(m_cboMembers, m_bAutoCompleting); });
}

// Loading comes before the base call, so the controls are filled when the dialog appears. A second
// show, or a show after an explicit load, keeps what the controls hold.
void frmFilterPersonalEvents::showEvent(QShowEvent* event)
{
    if (!m_loadRun)
        load();
    QDialog::showEvent(event);
}

void frmFilterPersonalEvents::load()
{
    m_loadRun = true;
    // While this is false, onYearChanged takes the year it is given without the message about
    // years out of range; it turns true at the end, when changes come from the user.
    m_bLoaded = false;
    bIsChanged = false;
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft);
    mdlGUI::ApplyFormFonts(this);
    m_lblCaption->setText(T(679));
    setWindowTitle(T(679));
    m_lblMember->setText(T(672));
    m_lblEventType->setText(T(2116));
    m_FrameDate->setTitle(T(2128));
    m_optTakeDateFilter->setText(T(2128));
    m_lblFrom1->setText(T(1564));
    m_lblTo1->setText(T(1565));
    m_cmdJCFrom->setText(T(121));
    m_cmdJCTo->setText(T(121));
    m_optTakeParashaFilter->setText(T(673));
    m_lblYear->setText(T(671));
    m_lblSedra->setText(T(673));
    m_cmdApply->setText(T(1911));
    m_cmdClearAndClose->setText(T(1529));
    try {
        // A failed read is logged without a message and the window still opens. OK takes a member
        // only from an index above 0, so an empty box simply adds no member to the choices.
        mdlDB::FillMembersCombo(m_db, m_cboMembers, false, -1, true, -1, -1, 1933, QString());
        m_cboMembers->setCurrentIndex(0);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("Personal events filter: members not listed: ") + errorDescription(e));
    }
    m_lslEventPerPersonal->clear();
    // The code is stored with the row, and OK reads it from there, not from the row number or
    // text. Code 1 shows text 2101; a greetings report stops before code 2 and so offers codes 0
    // and 1.
    for (int code = 0; code <= 3; ++code) {
        if (IsGreetingsReport && code >= 2)
            break;
        (new QListWidgetItem(T(2100 + code), m_lslEventPerPersonal))->setData(Qt::UserRole, code);
    }
    // NoUpdate makes the first row current for the keyboard without selecting it, so the dialog
    // opens with no event type chosen.
    m_lslEventPerPersonal->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Disabling the box does more than grey it out: OK checks isEnabled and leaves the member out
    // when it is off.
    m_cboMembers->setEnabled(!DontShowMembers);
    m_lblMember->setEnabled(!DontShowMembers);
    try {
        ResetToThisWeek();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("Personal events filter: this week"));
    }
    m_bLoaded = true;
}

void frmFilterPersonalEvents::ResetToThisWeek()
{
    // On a Wednesday (day 3) this adds (6 - 3 + 7) % 7 = 3 days, on a Sunday (day 7) 6 days, and
    // on a Saturday none.
    const QDate shabbat = comingShabbat(today());
    m_FromDate1->setDate(shabbat);
    // Both ends count: Saturday plus 6 days is the following Friday, seven days in all.
    m_ToDate1->setDate(shabbat.addDays(6));
    m_optTakeDateFilter->setChecked(true);
    Vemora calendar(g_bInIsrael);
    calendar.setCivilDate(shabbat);
    // The year is that of the coming Saturday, not of today; the two differ when a new Hebrew year
    // begins in between.
    m_UpDownYear->setValue(calendar.HebrewYear());
    onYearChanged(m_UpDownYear->value()); // also when the value did not change
    // Must follow onYearChanged, which refills the readings and makes a selection of its own; this
    // one replaces it with the reading of the coming Saturday.
    mdlGUI::SelectComboByItemData(m_cboSedra, mdlParashot::GetCurrentParashaID(calendar), -1);
    updatePeriodControls();
}

// Enables the controls of the checked option and disables those of the other. The two radio
// buttons are in neither list, so the user can switch back.
void frmFilterPersonalEvents::updatePeriodControls()
{
    const bool dates = m_optTakeDateFilter->isChecked();
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_lblFrom1, m_FromDate1, m_cmdJCFrom, m_lblTo1, m_ToDate1, m_cmdJCTo })
        w->setEnabled(dates);
    for (QWidget* w : std::initializer_list<QWidget*> { m_lblYear, m_UpDownYear, m_lblHebyear, m_lblSedra, m_cboSedra })
        w->setEnabled(!dates);
}

void frmFilterPersonalEvents::onYearChanged(int year)
{
    // This runs as a slot, and Qt does not support exceptions leaving one, so a failure is shown
    // here. During load it therefore does not reach load's own catch.
    try {
        const members::HebrewYears allowed = members::hebrewYearsOf(today());
        if (m_bLoaded && year != allowed.current && year != allowed.next) {
            mdlGUI::MsgBoxEx(T(2129), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
            // Setting the value runs this method again with an allowed year, and that run fills
            // the label and readings; hence the return. With 5785 and 5786 allowed, 5787 goes back
            // to 5786 and 5784 to 5785.
            m_UpDownYear->setValue(year > allowed.next ? allowed.next : allowed.current);
            return;
        }
        m_lblHebyear->setText(gblnRTL ? mdlParashot::GetHebNumber(year, false) : QString::number(year));
        Vemora calendar(g_bInIsrael);
        calendar.setCivilDate(today());
        if (year == allowed.next)
            calendar.IncreaseYear(1);
        else
            calendar.DecreaseDay(7);
        // The readings depend on the calendar's YearIndex, so the calendar is moved before the
        // list is filled. Refilling loses the former choice, and one is made again below: for the
        // next year, which has no current week, the first entry.
        mdlParashot::FillParashotCombobox(m_cboSedra, calendar.YearIndex(), -1, false, 1932, false);
        if (year == allowed.current)
            mdlGUI::SelectComboByItemData(m_cboSedra, mdlParashot::GetCurrentParashaID(calendar), -1);
        else
            m_cboSedra->setCurrentIndex(0);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kWindowNotReady, e, QStringLiteral("Personal events filter: year change"));
    }
}

// The Hebrew calendar is limited to the picker's own range and starts on its date, or on today if
// that is not valid. The picker changes only when a day was really chosen.
void frmFilterPersonalEvents::pickHebrewDate(QDateEdit* picker)
{
    frmJewishCalendar calendar(this);
    calendar.setDateRange(picker->minimumDate(), picker->maximumDate());
    calendar.setM_oDate(QDateTime(picker->date().isValid() ? picker->date() : today(), QTime(0, 0)));
    calendar.exec();
    if (calendar.bIsSelected)
        picker->setDate(calendar.m_oDate().date());
}

void frmFilterPersonalEvents::keyPressEvent(QKeyEvent* event)
{
    // The second action, help, is left empty: this dialog offers none.
    if (!mdlGUI::handleWindowKey(event, { [this] { reject(); }, {} }))
        QDialog::keyPressEvent(event);
}

bool frmFilterPersonalEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cboMembers->lineEdit()) {
        if (event->type() == QEvent::FocusOut) {
            mdlGUI::ComboMatchOnLeave(m_cboMembers, m_bAutoCompleting);
        } else if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys that carry no text, such as the arrows, give 0 and go on to the line edit
            // untouched.
            int key = text.isEmpty() ? 0 : text.at(0).unicode();
            if (key == '.' || key == '\b' || key == '\r') {
                mdlGUI::ComboAutoCompleteKey(m_cboMembers, m_bAutoCompleting, key);
                // ComboAutoCompleteKey sets the key to 0 when it has dealt with it; returning true
                // then keeps the line edit from handling the same key again.
                if (key == 0)
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gathers the choices in a local object and writes the filter after everything that can refuse or
// fail. On a refusal the dialog stays open for the user to correct the period.
void frmFilterPersonalEvents::OK()
{
    members::PersonalEventsChoices c;
    c.greetings = IsGreetingsReport;
    try {
        if (m_optTakeDateFilter->isChecked()) {
            // The result is the id of the text that explains the refusal; 0 means that the range
            // is accepted.
            if (const int refusal = members::dateRangeRefusal(m_FromDate1->date(), m_ToDate1->date(), today())) {
                mdlGUI::MsgBoxEx(T(refusal), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
                return;
            }
        } else {
            // A week needs its Shabbat: without a reading, or one not read in the year, nothing is written.
            const std::optional<QDate> shabbat = m_cboSedra->currentIndex() >= 0
                ? members::readingShabbat(m_UpDownYear->value(), m_cboSedra->currentData().toInt())
                : std::nullopt;
            if (!shabbat) {
                mdlGUI::MsgBoxEx(T(1937), mdlGUI::MsgBoxRtlFlags(mdlGUI::vbOKOnly), T(11));
                return;
            }
            // The week goes into the date pickers because both ways of choosing a period are read
            // from them below. A Shabbat on the 5th gives the 5th to the 11th.
            m_FromDate1->setDate(*shabbat);
            m_ToDate1->setDate(shabbat->addDays(6));
            c.byReading = true;
            c.readingFromText = m_cboSedra->currentText();
            Vemora calendar(g_bInIsrael);
            calendar.setCivilDate(*shabbat);
            c.readingToText = mdlGUI::FormatHebrewDate(
                calendar.HebrewDay(), calendar.HebrewMonth(), calendar.HebrewYear(), false, false);
        }
        // Index 0 is the entry for all members, so it sets no member, just as a disabled box or
        // one without a match does.
        if (m_cboMembers->isEnabled() && m_cboMembers->currentIndex() > 0) {
            c.memberId = m_cboMembers->currentData().toInt();
            c.memberText = m_cboMembers->currentText();
        }
        for (int row : mdlGUI::SelectedRows(m_lslEventPerPersonal)) {
            const QListWidgetItem* item = m_lslEventPerPersonal->item(row);
            c.eventTypes.append({ item->data(Qt::UserRole).toInt(), item->text() });
        }
        c.from = m_FromDate1->date();
        c.to = m_ToDate1->date();
        m_filter = members::buildPersonalEventsFilter(c);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kFilterNotApplied, e, QStringLiteral("frmFilterPersonalEvents::cmdApply_Click"));
        return;
    }
    bIsChanged = true;
    accept();
}
