/*
 * Keeps a civil date box, a day/evening toggle and the Hebrew day, month and year controls on one
 * date, which the toggle holds. A civil edit or a switch of the toggle ends in translateG2H, which
 * fills the Hebrew parts from the toggle; a Hebrew choice runs updateCivilFromCombos, which works
 * out the civil day and writes it to the box and the toggle. While m_bReady is false, the combo
 * and toggle reactions stay idle. Initialize has to run before the user works with the picker,
 * since it fills the combos. The calendar object is a mere converter: each use sets a date in it
 * before reading one.
 */
#include "hebdatepicker.h"

#include "calendarpopup.h"
#include "datetexts.h"
#include "hebdatetoggle.h"
#include "updown.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>

namespace {
// What failed, in the UI language.
constexpr int kHebrewDateFailed = 4200;
// The days the picker's calendar covers: no range it is given reaches beyond them.
const QDate kFirstDay(1752, 9, 14);
const QDate kLastDay(2239, 9, 1);
// A Hebrew date chosen outside the range of days the picker takes.
constexpr int kHebrewDateOutOfRange = 4670;
} // namespace

HebDatePicker::HebDatePicker(QWidget* parent)
    : QWidget(parent)
    , m_frameMain(new QGroupBox(this))
{
    using mdlGUI::placeTwips;
    setObjectName(QStringLiteral("HebDatePicker"));
    setProperty("tamrelControlClass", QStringLiteral("HebDatePicker"));
    resize(sizeHint());
    m_frameMain->setObjectName(QStringLiteral("frameMain"));
    placeTwips(m_frameMain, 0, 0, 3000, 1815);

    m_lblCivilDate = new platform::win::PlainLabel(QStringLiteral("date:"), m_frameMain);
    m_lblCivilDate->setObjectName(QStringLiteral("lblCivilDate"));
    placeTwips(m_lblCivilDate, 120, 160, 735, 255);

    m_dtpGDate = new QDateTimeEdit(m_frameMain);
    m_dtpGDate->setObjectName(QStringLiteral("dtpGDate"));
    datectl::setUpDateEdit(m_dtpGDate);
    placeTwips(m_dtpGDate, 840, 120, 1575, 375);

    // The toggle gets 495 twips here, enough for its button, which ends at 485; its Hebrew date
    // label would begin at 600.
    m_toggle = new HebDateToggle(m_frameMain);
    m_toggle->setObjectName(QStringLiteral("dtHebDateToggle"));
    placeTwips(m_toggle, 2445, 95, 495, 420);
    m_toggle->setVisible(false);
    m_toggle->setShowHebDate(false);

    m_lblYear = new platform::win::PlainLabel(QStringLiteral("Year:"), m_frameMain);
    m_lblYear->setObjectName(QStringLiteral("lblYear"));
    placeTwips(m_lblYear, 120, 600, 735, 255);

    m_yearGroupBox = new QGroupBox(m_frameMain);
    m_yearGroupBox->setObjectName(QStringLiteral("YearGroupBox"));
    placeTwips(m_yearGroupBox, 840, 510, 1335, 400);
    m_lblHebYear = new platform::win::PlainLabel(m_yearGroupBox);
    m_lblHebYear->setObjectName(QStringLiteral("lblHebYear"));
    placeTwips(m_lblHebYear, 120, 120, 1095, 195);

    m_upDownYear = new UpDown(m_frameMain);
    m_upDownYear->setObjectName(QStringLiteral("UpDownYear"));
    placeTwips(m_upDownYear, 2160, 600, 255, 315);

    m_lblMonth = new platform::win::PlainLabel(QStringLiteral("Month:"), m_frameMain);
    m_lblMonth->setObjectName(QStringLiteral("lblMonth"));
    placeTwips(m_lblMonth, 120, 1000, 735, 255);
    m_cboMonth = new QComboBox(m_frameMain);
    m_cboMonth->setObjectName(QStringLiteral("cboMonth"));
    placeTwips(m_cboMonth, 840, 1000, 1575, 315);

    m_lblDay = new platform::win::PlainLabel(QStringLiteral("Day:"), m_frameMain);
    m_lblDay->setObjectName(QStringLiteral("lblDay"));
    placeTwips(m_lblDay, 120, 1400, 735, 255);
    m_cboDay = new QComboBox(m_frameMain);
    m_cboDay->setObjectName(QStringLiteral("cboDay"));
    placeTwips(m_cboDay, 840, 1400, 1575, 315);

    // The calendar has to exist before setDateRange, which asks it for Hebrew years. Both come
    // before the connections, so the signals raised by setting the range start no reaction yet.
    m_calendar = std::make_unique<Vemora>(g_bInIsrael);
    setDateRange(kFirstDay, kLastDay);

    // activated() is the user's choice only; selections the picker makes itself start nothing.
    connect(m_cboDay, &QComboBox::activated, this, [this] {
        if (m_bReady)
            react([this] { updateCivilFromCombos(); });
    });
    connect(m_cboMonth, &QComboBox::activated, this, [this] {
        if (m_bReady)
            react([this] { updateCivilFromCombos(); });
    });
    // Passing false ends the round trip: setYearCaptionText may set the arrows, which signal back
    // here, and this second call only takes the value over.
    connect(m_upDownYear, &UpDown::valueChanged, this, [this](int value) { setYearCaptionText(value, false); });
    // The civil date is worked out on the arrow clicks and not on valueChanged, because
    // translateG2H changes the value too and must not start the opposite conversion.
    connect(m_upDownYear, &UpDown::upClicked, this, [this] { react([this] { updateCivilFromCombos(); }); });
    connect(m_upDownYear, &UpDown::downClicked, this, [this] { react([this] { updateCivilFromCombos(); }); });
    // The whole value goes to the toggle, time included, so a value at hour 23 is taken as an
    // evening. The toggle must have it before translateG2H reads the Hebrew parts from there.
    connect(m_dtpGDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        react([this, value] {
            m_toggle->setSelectedDate(value);
            translateG2H();
        });
    });
    // A switch keeps the civil day and moves only the Hebrew date by one day, so the civil box
    // needs no update.
    connect(m_toggle, &HebDateToggle::Toggled, this, [this] {
        if (m_bReady)
            react([this] { translateG2H(); });
    });
}

HebDatePicker::~HebDatePicker() = default;

QSize HebDatePicker::sizeHint() const { return QSize(mdlGUI::twipsToPixels(3075), mdlGUI::twipsToPixels(1920)); }

// The signal handlers run their work through here because Qt does not support exceptions that
// leave a slot. The template can be defined in this source file since it is private and used
// nowhere else.
template <typename F> void HebDatePicker::react(F&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        mdlGUI::ShowFailure(kHebrewDateFailed, e, QStringLiteral("HebDatePicker"), mdlGUI::vbCritical);
    }
}

// The toggle takes the date first because the civil box and translateG2H read it back from there.
// Each combo row carries its zero-based number as data, so day row 0 holds 0 and stands for day 1.
// All 30 days and 13 months are listed whatever the year; the calendar settles those that a given
// month or year lacks.
void HebDatePicker::Initialize(const QDateTime& a_oDate)
{
    m_bReady = false;
    m_toggle->setSelectedDate(a_oDate);
    setCivilEdit(m_toggle->SelectedDate().toDateTime());
    m_cboDay->clear();
    for (int i = 0; i < 30; ++i)
        m_cboDay->addItem(mdlParashot::GetResString(1400 + i), i);
    m_cboMonth->clear();
    for (int i = 0; i < 13; ++i)
        m_cboMonth->addItem(mdlParashot::GetResString(1300 + i), i);
    m_bReady = true;
    translateG2H();
}

mdlDB::ShownDate HebDatePicker::showStored(const QVariant& stored, const QDateTime& instead)
{
    const mdlDB::ShownDate shown
        = mdlDB::showStoredDate(stored, m_dtpGDate->minimumDate(), m_dtpGDate->maximumDate(), false, instead);
    Initialize(shown.shown);
    return shown;
}

// The box is set first because the year arrows take their limits from its minimum and maximum,
// which are already cut to the calendar's days: a last day in 2300 becomes 1.9.2239. Once the
// picker is in use, a shown day outside the new range is moved inside by Qt, and dateTimeChanged
// carries it to the other parts. Before the first fill there are no rows to mark.
void HebDatePicker::setDateRange(const QDate& first, const QDate& last)
{
    m_dtpGDate->setDateRange(std::max(first, kFirstDay), std::min(last, kLastDay));
    const auto hebrewYearOf = [this](const QDate& day) {
        m_calendar->SetCivilDate(day.day(), day.month(), day.year());
        return m_calendar->HebrewYear();
    };
    m_upDownYear->setRange(hebrewYearOf(m_dtpGDate->minimumDate()), hebrewYearOf(m_dtpGDate->maximumDate()));
    if (m_bReady)
        markChoicesInRange();
}

// Moves the shared calendar object although the method is const, so a caller must not count on a
// date it left there. A day the month lacks is tested as the month's last day: day 30 of a month
// with 29 days is in range when its 29th is.
bool HebDatePicker::inRange(int day, int month, int year) const
{
    m_calendar->SetHebrewDate(day, month, year);
    const QDate civil = m_calendar->civilDate();
    return civil >= m_dtpGDate->minimumDate() && civil <= m_dtpGDate->maximumDate();
}

// In an edge year each row is tested together with the current choice in the other combo, so the
// marks go stale when the day, month or year changes and have to be set again. In the years
// between, every row is enabled, which also lifts marks left from an edge year. A combo without a
// selection gives 0 here, and the other list is then left fully enabled.
void HebDatePicker::markChoicesInRange()
{
    // Only the first and the last year of the range hold days outside it.
    const bool edgeYear = m_hebYear <= m_upDownYear->minimum() || m_hebYear >= m_upDownYear->maximum();
    // Rows can be disabled one by one only through the QStandardItemModel that a QComboBox has by
    // default; with another model nothing is marked.
    const auto mark = [](QComboBox* combo, const std::function<bool(int)>& offered) {
        auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        if (!model)
            return;
        for (int i = 0; i < model->rowCount(); ++i)
            if (QStandardItem* item = model->item(i))
                item->setEnabled(offered(i));
    };
    const int day = m_cboDay->currentIndex() + 1;
    const int month = m_cboMonth->currentIndex() + 1;
    mark(m_cboDay, [&](int i) { return !edgeYear || month < 1 || inRange(i + 1, month, m_hebYear); });
    mark(m_cboMonth, [&](int i) { return !edgeYear || day < 1 || inRange(day, i + 1, m_hebYear); });
}

// CivDate passes the hour along as well, so the comparison gets the evening value and not just the
// day.
bool HebDatePicker::keptDateToStore(const mdlDB::ShownDate& shown) const
{
    return mdlDB::keptDateToStore(shown, CivDate()).has_value();
}

// Read from the toggle and not from the box, because switching between day and evening changes the
// time in the toggle alone.
QDateTime HebDatePicker::CivDate() const { return m_toggle->SelectedDate().toDateTime(); }

// Comes from the combo row and not from m_hebDay. Without a selected row the data converts to 0
// and the result is "1".
QString HebDatePicker::HebDay() const { return QString::number(m_cboDay->currentData().toInt() + 1); }

QString HebDatePicker::HebMonth() const { return QString::number(m_cboMonth->currentData().toInt() + 1); }

// The text as shown, so its form depends on IsHebrew; HebYearID gives the number.
QString HebDatePicker::HebYear() const { return m_lblHebYear->text(); }

// isHidden tells the toggle's own setting, whereas isVisible would also be false as long as the
// window around it is not shown.
bool HebDatePicker::ShowHebDateToggle() const { return !m_toggle->isHidden(); }

void HebDatePicker::setShowHebDateToggle(bool show) { m_toggle->setVisible(show); }

void HebDatePicker::setIsHebrew(bool blnIsHebrew)
{
    m_isHebrew = blnIsHebrew;
    setYearCaptionText(m_hebYear, true);
}

void HebDatePicker::setYearCaption(const QString& sNewValue) { m_lblYear->setText(sNewValue); }

void HebDatePicker::setMonthCaption(const QString& sNewValue) { m_lblMonth->setText(sNewValue); }

void HebDatePicker::setDayCaption(const QString& sNewValue) { m_lblDay->setText(sNewValue); }

void HebDatePicker::setCivDateCaption(const QString& sNewValue) { m_lblCivilDate->setText(sNewValue); }

// Blocked because dateTimeChanged would run translateG2H, which sets the combos anew: after a
// Hebrew choice this could replace what the user picked, and in Initialize the combos are not
// filled yet.
void HebDatePicker::setCivilEdit(const QDateTime& value)
{
    const QSignalBlocker blocker(m_dtpGDate);
    m_dtpGDate->setDateTime(value);
}

// The IDs count from 1 and the rows from 0, so month 7 selects row 6. The marks come last, as they
// are worked out from the year and the selected rows. m_bReady is raised again on failure too, or
// the combos would stay dead afterwards.
void HebDatePicker::translateG2H()
{
    try {
        m_hebDay = m_toggle->HebDayID();
        m_hebMonth = m_toggle->HebMonthID();
        m_hebYear = m_toggle->HebYearID();
        m_bReady = false;
        setYearCaptionText(m_hebYear, true);
        m_cboMonth->setCurrentIndex(m_hebMonth - 1);
        m_cboDay->setCurrentIndex(m_hebDay - 1);
        markChoicesInRange();
        m_bReady = true;
    } catch (const std::exception& e) {
        m_bReady = true;
        throw VbError(2, errorDescription(e), QStringLiteral("Translate G2H! "));
    }
}

// The year is not read here, since m_hebYear follows the arrows. The result is stored at 0:00, so
// a Hebrew choice always switches the toggle to day: with 10 May 23:00 held, the parts show the
// Hebrew date of 11 May, and choosing that same day again gives 11 May 0:00.
void HebDatePicker::updateCivilFromCombos()
{
    try {
        if (m_cboMonth->currentIndex() < 0 || m_cboDay->currentIndex() < 0)
            throw std::runtime_error("no Hebrew day or month is selected");
        m_hebMonth = m_cboMonth->currentData().toInt() + 1;
        m_hebDay = m_cboDay->currentData().toInt() + 1;
        // The calendar moves a month the year lacks to its last month and a day the month lacks to
        // its last day; the combos keep what the user chose.
        m_calendar->SetHebrewDate(m_hebDay, m_hebMonth, m_hebYear);
        const QDateTime civil(m_calendar->civilDate(), QTime(0, 0));
        // A day outside the range the civil date box takes is not taken: the box would show another
        // day than the one chosen. The parts show again the date the picker holds, and say why.
        if (civil.date() < m_dtpGDate->minimumDate() || civil.date() > m_dtpGDate->maximumDate()) {
            // Nothing has been written to the box or the toggle yet, so the toggle still holds the
            // former date and can restore the day, month and year, including the members set
            // above.
            translateG2H();
            mdlGUI::ShowFailure(mdlGUI::UserText(kHebrewDateOutOfRange)
                                    .arg(1, db::shortDateText(civil.date()))
                                    .arg(2, db::shortDateText(m_dtpGDate->minimumDate()))
                                    .arg(3, db::shortDateText(m_dtpGDate->maximumDate()))
                                    .arg(4, db::shortDateText(m_dtpGDate->date())),
                QStringLiteral("HebDatePicker: a Hebrew date outside the range was not taken"), mdlGUI::vbExclamation);
            return;
        }
        setCivilEdit(civil);
        m_bReady = false;
        m_toggle->setSelectedDate(civil);
        markChoicesInRange();
        m_bReady = true;
    } catch (const std::exception& e) {
        m_bReady = true;
        throw VbError(1, errorDescription(e), QStringLiteral("Cbo Change G2H fail.. "));
    }
}

// m_hebYear first takes the arrows' present value and reaches the new year through their signal.
// With the arrows at 5784 and year 5785, it is 5784 until setValue raises valueChanged, which
// calls this again with 5785. If the arrows already hold the year, the first assignment is enough.
void HebDatePicker::setYearCaptionText(int year, bool setUpDown)
{
    m_lblHebYear->setText(datectl::hebrewYearText(year, m_isHebrew));
    m_hebYear = m_upDownYear->value();
    if (setUpDown)
        m_upDownYear->setValue(year); // its change reaction takes the new value into HebYearID
}

void HebDatePicker::FlipUserControl()
{
    // A failure ends the layout at that step without a message.
    try {
        int attributes = 0;
        mdlGUI::PrepareControl(m_frameMain, attributes, true);
        // The toggle is left out of this list because it is placed by hand below.
        for (QWidget* part : std::initializer_list<QWidget*> { m_yearGroupBox, m_lblCivilDate, m_lblDay, m_lblHebYear,
                 m_lblMonth, m_lblYear, m_cboDay, m_cboMonth, m_upDownYear, m_dtpGDate }) {
            attributes = 0;
            mdlGUI::PrepareControl(part, attributes, false);
        }
        // Only the toggle's button shows here; its own parts keep their places.
        if (gblnRTL)
            m_toggle->move(mdlGUI::twipsToPixels(20), m_toggle->y());
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("HebDatePicker::FlipUserControl: ") + errorDescription(e));
    }
}
