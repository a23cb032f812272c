/*
 * Shows one member's private events for one Hebrew year and lets the user add, change or delete
 * them. SetMember has to come before the window is shown, because showing it runs InitForm, which
 * picks the current Hebrew year and so fills the list through onYearChanged. From then on
 * ReloadEvents reads the year into m_events and FillEventsOfYear rebuilds the list from it; add,
 * update and removeEvent write to the database and then repeat that pair. Selecting an entry reads
 * its row afresh with the functions used for memorial days. m_tracking, m_settingDate and
 * m_reselecting keep the code's own changes to the widgets from being taken for the user's, and
 * m_changed records a real edit.
 */
#include "frmpriveteevent.h"

#include "ui/windowkeys.h"

#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "storedvalues.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/datetexts.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/hebdatetoggle.h"
#include "ui/datectl/storeddate.h"
#include "ui/datectl/updown.h"
#include "ui/fieldlimit.h"
#include "ui/storedtext.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace members;

namespace {
using mdlParashot::T;
// What failed, in the UI language.
constexpr int kListNotLoaded = 4191;
constexpr int kNotSaved = 4192;
constexpr int kNotDeleted = 4193;
constexpr int kHebrewDateFailed = 4200;
} // namespace

// Builds the widgets first and connects their signals last, so the setup does not run the
// handlers. No event is read here; that waits for InitForm, when the member is known.
frmPriveteEvent::frmPriveteEvent(const MembersContext& context, QWidget* parent)
    : QDialog(parent)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmPriveteEvent"));
    auto* root = new QVBoxLayout(this);
    m_lblCaption = new platform::win::PlainLabel(this);
    QFont font = m_lblCaption->font();
    font.setBold(true);
    m_lblCaption->setFont(font);
    root->addWidget(m_lblCaption);

    auto* top = new QHBoxLayout;
    auto* GroupBox1 = new QGroupBox(T(751), this);
    auto* yl = new QHBoxLayout(GroupBox1);
    m_lblHebyear = new platform::win::PlainLabel(GroupBox1);
    m_lblHebyear->setObjectName(QStringLiteral("lblHebyear"));
    m_UpDownYear = new UpDown(GroupBox1);
    m_UpDownYear->setFixedSize(20, 26);
    yl->addWidget(m_lblHebyear, 1);
    yl->addWidget(m_UpDownYear);
    top->addWidget(GroupBox1);
    auto* GroupBox2 = new QGroupBox(T(752), this);
    auto* pl = new QHBoxLayout(GroupBox2);
    m_lblMisvaSedra = new platform::win::PlainLabel(GroupBox2);
    m_lblMisvaSedra->setObjectName(QStringLiteral("lblMisvaSedra"));
    pl->addWidget(m_lblMisvaSedra);
    top->addWidget(GroupBox2, 1);
    root->addLayout(top);

    m_lstEventPerYear = new QListWidget(this);
    m_lstEventPerYear->setObjectName(QStringLiteral("lstEventPerYear"));
    root->addWidget(m_lstEventPerYear, 1);

    auto* FrameEditEvent = new QGroupBox(T(3167), this);
    auto* el = new QGridLayout(FrameEditEvent);
    el->addWidget(new platform::win::PlainLabel(T(3168), FrameEditEvent), 0, 0);
    m_eventDate = new QDateTimeEdit(FrameEditEvent);
    datectl::setUpDateEdit(m_eventDate);
    el->addWidget(m_eventDate, 0, 1);
    m_cmdJCFrom = new QPushButton(T(121), FrameEditEvent);
    el->addWidget(m_cmdJCFrom, 0, 2);
    m_dtHebDateToggle = new HebDateToggle(FrameEditEvent);
    m_dtHebDateToggle->setShowHebDate(true);
    m_dtHebDateToggle->setMinimumSize(m_dtHebDateToggle->size());
    el->addWidget(m_dtHebDateToggle, 0, 3);
    el->addWidget(new platform::win::PlainLabel(T(3169), FrameEditEvent), 1, 0);
    m_txtComment = new QLineEdit(FrameEditEvent);
    mdlGUI::LimitToColumn(m_txtComment, kPrivateEventTextLimit, T(3169));
    el->addWidget(m_txtComment, 1, 1, 1, 3);
    auto* eb = new QHBoxLayout;
    m_btnAdd = new QPushButton(T(453), FrameEditEvent);
    m_btnUpdate = new QPushButton(T(3067), FrameEditEvent);
    m_btnRemove = new QPushButton(T(1957), FrameEditEvent);
    eb->addWidget(m_btnAdd);
    eb->addWidget(m_btnUpdate);
    eb->addWidget(m_btnRemove);
    eb->addStretch(1);
    el->addLayout(eb, 2, 0, 1, 4);
    root->addWidget(FrameEditEvent);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdBack = new QPushButton(T(1976), this);
    m_cmdHelp = new QPushButton(T(1994), this);
    buttons->addWidget(m_cmdBack);
    buttons->addWidget(m_cmdHelp);
    root->addLayout(buttons);
    resize(620, 520);

    // The range is set before valueChanged is connected, so a value adjusted by it cannot start a
    // load with no member set.
    m_UpDownYear->setRange(1, 9999);
    connect(m_UpDownYear, &UpDown::valueChanged, this, &frmPriveteEvent::onYearChanged);
    connect(m_lstEventPerYear, &QListWidget::itemSelectionChanged, this, &frmPriveteEvent::onSelectionChanged);
    // setEventDate raises m_settingDate around its own change of the box; without this test a date
    // put there by the code would count as the user's edit.
    connect(m_eventDate, &QDateTimeEdit::dateChanged, this, [this] {
        if (!m_settingDate)
            onEventDateChanged();
    });
    // setEventDate silences the box's dateChanged, so the edit has to be reported by an explicit
    // call of onEventDateChanged.
    connect(m_dtHebDateToggle, &HebDateToggle::Toggled, this, [this] {
        setEventDate(m_dtHebDateToggle->SelectedDate().toDateTime());
        onEventDateChanged();
    });
    // textChanged also fires for clear() and setText(), so text counts as edited only while
    // m_tracking is on.
    connect(m_txtComment, &QLineEdit::textChanged, this, [this] {
        if (m_tracking)
            m_changed = true;
    });
    connect(m_cmdJCFrom, &QPushButton::clicked, this, &frmPriveteEvent::onHebrewDateButton);
    connect(m_btnAdd, &QPushButton::clicked, this, &frmPriveteEvent::add);
    connect(m_btnUpdate, &QPushButton::clicked, this, &frmPriveteEvent::update);
    connect(m_btnRemove, &QPushButton::clicked, this, &frmPriveteEvent::removeEvent);
    connect(m_cmdBack, &QPushButton::clicked, this, &frmPriveteEvent::closeDialog);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::PersonalEvents));
    });
}

// Only stores the values. The caption, portion and list follow at the next InitForm, while add and
// update use the new id at once.
void frmPriveteEvent::SetMember(long long id, const QString& strTitle)
{
    m_memberId = id;
    m_title = strTitle;
}

// The form is filled at every show event, so a window that is shown again starts over at the
// current Hebrew year instead of the year last viewed.
void frmPriveteEvent::showEvent(QShowEvent* event)
{
    InitForm();
    QDialog::showEvent(event);
}

void frmPriveteEvent::InitForm()
{
    setLayoutDirection(gblnRTL ? Qt::RightToLeft : Qt::LeftToRight);
    m_lstEventPerYear->clear();
    // Forgetting what was told lets the notice about unreadable stored days appear again for this
    // opening.
    m_toldUnread.clear();
    mdlGUI::SetStoredLabelText(m_lblCaption, T(750) + QStringLiteral(" - ") + m_title);
    setWindowTitle(T(750));
    const int portion = memberPortion(m_ctx.database(), m_memberId);
    QString portionName;
    for (const IdCaption& p : m_ctx.portions)
        if (p.first == portion)
            portionName = p.second;
    // A negative portion leaves the label empty, and so does a number that m_ctx.portions does not
    // list.
    m_lblMisvaSedra->setText(portion >= 0 ? portionName : QString());
    setEventDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_txtComment->clear();
    const int year = m_ctx.cal().toHebrew(QDate::currentDate()).year;
    // Setting the value it already has would not signal a change, so the handler is called
    // directly in that case; otherwise the list would stay empty after the clear above.
    if (m_UpDownYear->value() == year)
        onYearChanged(year);
    else
        m_UpDownYear->setValue(year);
}

// The enabled Update button stands for a stored event being selected. Text typed for a new event,
// with nothing selected, is therefore not pending, and changing the year drops it without a
// question.
bool frmPriveteEvent::HasPendingEdit() const { return m_btnUpdate->isEnabled() && m_changed; }

// True means the user agrees to lose the pending edit; callers ask only when HasPendingEdit is
// true.
bool frmPriveteEvent::askToGoOn()
{
    return mdlGUI::MsgBoxEx(T(3173), rtlFlags(mdlGUI::vbYesNo), T(11)) == mdlGUI::vbYes;
}

// Switches the list to another year unless the user wants to keep a pending edit. For example,
// with 5784 shown and an edited event, the arrow gives 5785; if the user answers No, the control
// returns to 5784 and the list, label and boxes stay untouched.
void frmPriveteEvent::onYearChanged(int year)
{
    if (HasPendingEdit() && !askToGoOn()) {
        // The arrow has moved the value already: it goes back to the year shown, so that the
        // next arrow steps from the year the list and its label show.
        const QSignalBlocker quiet(m_UpDownYear);
        m_UpDownYear->setValue(m_shownYear);
        return;
    }
    m_tracking = false;
    // Has to be set before the two calls below, which take the year from m_shownYear and not from
    // a parameter.
    m_shownYear = year;
    m_lblHebyear->setText(datectl::hebrewYearText(year, true));
    ReloadEvents();
    FillEventsOfYear();
    m_txtComment->clear();
    m_tracking = true;
}

// Refreshes m_events only; FillEventsOfYear must follow for the list to show it.
void frmPriveteEvent::ReloadEvents()
{
    // Emptied before the read, so that after a failure the list shows no entries rather than those
    // of the year shown before.
    m_events.clear();
    QList<mdlDB::KeptField> unread;
    try {
        m_events = memberEventsOfYear(m_ctx.database(), m_ctx.cal(), m_memberId, m_shownYear, &unread);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmPriveteEvent::ReloadEvents"));
        return;
    }
    // Stored values that name no day are told once while the window is open, not at every year.
    const QList<mdlDB::KeptField> untold = notToldYet(unread, m_toldUnread);
    if (!untold.isEmpty())
        mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(untold)),
            QStringLiteral("frmPriveteEvent: stored values that name no day"), mdlGUI::vbExclamation);
}

// Rebuilds the list from m_events and leaves the editor with nothing selected: Update and Remove
// are off, the text is empty and the date is now.
void frmPriveteEvent::FillEventsOfYear()
{
    // The former state is put back at the end, because onYearChanged calls this with tracking
    // already off and the other callers may have it on.
    const bool tracking = m_tracking;
    m_tracking = false;
    // Keeps onSelectionChanged from running while the entries are replaced.
    m_reselecting = true;
    m_lstEventPerYear->clear();
    for (const UserEvent& e : m_events) {
        // The date is worked out for the year shown, not taken from the stored civil date.
        const QDate civil = civilDateOf(m_ctx.cal(), e, m_shownYear);
        // An entry whose stored day names none is listed without a date.
        auto* item = new QListWidgetItem(
            (civil.isValid() ? db::shortDateText(civil) + QStringLiteral(" , ") : QString()) + e.eventDesc,
            m_lstEventPerYear);
        // The row's id travels with the entry; selecting, updating and removing read it back from
        // here, so the list order carries no meaning for them.
        item->setData(Qt::UserRole, e.eventId);
    }
    m_reselecting = false;
    m_lastIndex = -1;
    m_btnUpdate->setEnabled(false);
    m_btnRemove->setEnabled(false);
    m_storedComment.clear();
    m_txtComment->clear();
    // Uses the present time of day too, so an event added without touching the date is passed on
    // with that time, not midnight.
    setEventDate(QDateTime::currentDateTime());
    m_changed = false;
    m_tracking = tracking;
}

// The box supplies the day and m_eventTime the time. With a held time of 14:30, moving the box
// from 3 May to 4 May gives 4 May 14:30.
QDateTime frmPriveteEvent::eventDateValue() const { return QDateTime(m_eventDate->date(), m_eventTime); }

// Sets the date box, the time held beside it and the Hebrew date together without marking an edit.
// A caller acting for the user must call onEventDateChanged afterwards.
void frmPriveteEvent::setEventDate(const QDateTime& value)
{
    m_settingDate = true;
    m_eventTime = value.time();
    m_eventDate->setDate(value.date());
    m_settingDate = false;
    // A date whose Hebrew day cannot be shown is only logged; the box has its new value by then
    // and the window stays usable.
    try {
        m_dtHebDateToggle->setSelectedDate(QVariant(value));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmPriveteEvent: Hebrew date not shown: ") + errorDescription(e));
    }
}

// Carries a change of date to the Hebrew display and marks the edit. It does not write to the date
// box, so it cannot set off the box's signal again.
void frmPriveteEvent::onEventDateChanged()
{
    if (m_tracking)
        m_changed = true;
    try {
        m_dtHebDateToggle->setSelectedDate(QVariant(eventDateValue()));
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("frmPriveteEvent: Hebrew date not shown: ") + errorDescription(e));
    }
}

// Loads the selected event into the boxes, after asking about a pending edit of the previous one.
void frmPriveteEvent::onSelectionChanged()
{
    if (m_reselecting)
        return;
    if (HasPendingEdit() && !askToGoOn()) {
        // With no earlier row there is nothing to move the selection back to.
        if (m_lastIndex < 0)
            return;
        // Moving the selection back raises this same signal; without the guard the question would
        // be asked again.
        m_reselecting = true;
        m_lstEventPerYear->setCurrentRow(m_lastIndex);
        m_reselecting = false;
        return;
    }
    m_lastIndex = m_lstEventPerYear->currentRow();
    // The previous edit is settled here, and tracking stays off until the boxes are filled, so
    // that loading an event does not look like editing it.
    m_changed = false;
    m_tracking = false;
    const QList<QListWidgetItem*> selected = m_lstEventPerYear->selectedItems();
    if (selected.isEmpty())
        return;
    const long long id = selected.first()->data(Qt::UserRole).toLongLong();
    // An entry with id -1 has no row to update or delete: both buttons go off and the boxes are
    // reset to today and no text.
    if (id == -1) {
        m_btnUpdate->setEnabled(false);
        m_btnRemove->setEnabled(false);
        setEventDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
        m_storedComment.clear();
        m_asRead = {};
        m_txtComment->clear();
    } else {
        m_btnUpdate->setEnabled(true);
        m_btnRemove->setEnabled(true);
        // Cleared before the read, so that update() cannot compare against the state of the event
        // selected before.
        m_shownDate = {};
        m_dateShown = {};
        m_asRead = {};
        try {
            // The event is read as a memorial day is: the boxes and the row as read are one state of it.
            if (const std::optional<MemorialDay> row = loadMemorialDay(m_ctx.database(), id)) {
                m_asRead = row->asRead;
                // A stored date the box cannot show shows today and stays as stored unless changed.
                m_shownDate = mdlDB::showStoredDate(row->storedDate, m_eventDate->minimumDate(),
                    m_eventDate->maximumDate(), false, QDateTime(QDate::currentDate(), QTime(0, 0)));
                QDateTime shown = m_shownDate.shown.isValid() ? m_shownDate.shown : row->date;
                QList<mdlDB::KeptField> kept;
                // A stored Hebrew day that is not the date's is the day the event is kept on, as the list
                // shows it: the box shows its civil day, and the stored date is named as kept.
                if (const auto civil
                    = m_shownDate.kept ? std::nullopt : dayOfStoredHebrew(m_ctx.cal(), row->storedHebrew, shown)) {
                    shown = QDateTime(*civil, QTime(0, 0));
                    kept.append({ T(3168), row->storedDate });
                }
                setEventDate(shown);
                // update() compares the box with this value to tell whether the user moved the
                // date.
                m_dateShown = shown;
                // A stored Hebrew day that names no day stays as stored with the date unless it is changed.
                kept += row->hebrewUnread;
                if (m_shownDate.kept)
                    kept.prepend({ T(3168), m_shownDate.stored });
                if (!kept.isEmpty())
                    mdlGUI::ShowFailure(mdlGUI::UserText::composed(mdlDB::keptFieldsNotice(kept)),
                        QStringLiteral("frmPriveteEvent: stored date kept"), mdlGUI::vbExclamation);
                // Held apart from the text box, since update() passes on both the text as it was
                // read and the text as it is now.
                m_storedComment = row->name;
                mdlGUI::ShowStoredText(m_txtComment, m_storedComment);
            }
        } catch (const std::exception& e) {
            mdlGUI::ShowFailure(kListNotLoaded, e, QStringLiteral("frmPriveteEvent: event"));
        }
    }
    m_tracking = true;
}

void frmPriveteEvent::onHebrewDateButton()
{
    frmJewishCalendar dialog(this);
    // The calendar gets the limits of the date box, so both work within the same range.
    dialog.setDateRange(m_eventDate->minimumDate(), m_eventDate->maximumDate());
    try {
        dialog.setM_oDate(QDateTime(m_eventDate->date(), QTime(0, 0)));
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kHebrewDateFailed, e, QStringLiteral("frmPriveteEvent: Hebrew date"));
        return;
    }
    dialog.setShowHebDateToggle(true);
    dialog.exec();
    // Leaving the calendar without a choice changes neither the date nor m_changed.
    if (!dialog.bIsSelected)
        return;
    // A day chosen in the calendar is set at midnight, replacing the time held so far. The box's
    // signal is silenced, hence the explicit call that follows.
    setEventDate(QDateTime(dialog.m_oDate().date(), QTime(0, 0)));
    onEventDateChanged();
}

// Stores the boxes as a new event whatever is selected: with an entry selected, that one stays as
// it is and another is added. The list remains on the year shown, even if the new date lies
// elsewhere.
void frmPriveteEvent::add()
{
    try {
        addPrivateEvent(m_ctx.database(), m_ctx.cal(), m_memberId, eventDateValue(), m_txtComment->text());
    } catch (const std::exception& e) {
        // The box keeps what was typed, for the next try.
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmPriveteEvent::add"));
        return;
    }
    m_changed = false;
    ReloadEvents();
    FillEventsOfYear();
}

// Writes the boxes to the selected event, passing along the row and text as they were read.
void frmPriveteEvent::update()
{
    const QList<QListWidgetItem*> selected = m_lstEventPerYear->selectedItems();
    if (selected.isEmpty())
        return;
    const long long id = selected.first()->data(Qt::UserRole).toLongLong();
    bool found = false;
    try {
        // The last argument is true when the stored date is to stay. If the box opened at 10 March
        // and still shows it, the date counts as unchanged, even if it was moved to 11 March and
        // back; left at 11 March, it counts as changed.
        found = updatePrivateEvent(m_ctx.database(), m_ctx.cal(), id, m_memberId, eventDateValue(),
            m_txtComment->text(), m_storedComment, m_asRead,
            datectl::keptDateToStore(m_eventDate, m_shownDate).has_value()
                || sameShownDay(m_dateShown, eventDateValue()));
        // What this editor stored is the row as read for its next update.
        m_asRead = readYortziteAsRead(m_ctx.database(), id);
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotSaved, e, QStringLiteral("frmPriveteEvent::update"));
        return;
    }
    m_changed = false;
    // Without a found row the list is not read again, and the boxes keep what the user typed.
    if (!found)
        return;
    ReloadEvents();
    FillEventsOfYear();
}

void frmPriveteEvent::removeEvent()
{
    const QList<QListWidgetItem*> selected = m_lstEventPerYear->selectedItems();
    if (selected.isEmpty())
        return;
    // The second button, No, is the default, so pressing Enter at once does not delete; any answer
    // but Yes leaves the event in place.
    if (mdlGUI::MsgBoxEx(T(3171), rtlFlags(mdlGUI::vbYesNo | mdlGUI::vbDefaultButton2), T(11)) != mdlGUI::vbYes)
        return;
    try {
        deleteYortzite(m_ctx.database(), selected.first()->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kNotDeleted, e, QStringLiteral("frmPriveteEvent::removeEvent"));
        return;
    }
    m_changed = false;
    ReloadEvents();
    FillEventsOfYear();
}

// Closes the window from the Back button or the keyboard, unless the user chooses to keep a
// pending edit.
void frmPriveteEvent::closeDialog()
{
    if (HasPendingEdit() && !askToGoOn())
        return;
    // Cleared before the list is emptied and accept() is called, so that neither a selection
    // signal nor a close event asks the question a second time.
    m_changed = false;
    m_lstEventPerYear->clear();
    accept();
}

// Hands over two actions, closing and help; a key that is not handled there goes on to QDialog.
void frmPriveteEvent::keyPressEvent(QKeyEvent* event)
{
    if (!mdlGUI::handleWindowKey(event,
            { [this] { closeDialog(); },
                [this] {
                    if (m_ctx.showHelp)
                        m_ctx.showHelp(mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::PersonalEvents));
                } }))
        QDialog::keyPressEvent(event);
}

// Covers a close that does not come through closeDialog, such as the button in the title bar.
// Ignoring the event is what keeps the window open when the user answers No.
void frmPriveteEvent::closeEvent(QCloseEvent* event)
{
    if (HasPendingEdit() && !askToGoOn()) {
        event->ignore();
        return;
    }
    m_changed = false;
    QDialog::closeEvent(event);
}
