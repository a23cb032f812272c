/*
 * Holds a civil date-time and derives from it the button's picture and the Hebrew day, month and
 * year. Both setSelectedDate and a click on the button store the value first and then refresh the
 * picture and the Hebrew date from it; only the click emits Toggled. The calendar object stays on
 * the selected civil day, and an evening is worked out on a temporary second one, so switching
 * back and forth never shifts the day.
 */
#include "hebdatetoggle.h"

#include "datetexts.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/vberror.h"
#include "platform/win/plaintext.h"
#include "ui/mirror.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace {
// What failed, in the UI language.
constexpr int kHebrewDateFailed = 4200;

// Design width of the control in twips: its parts are mirrored against it whatever its current size.
constexpr int kDesignWidth = 3060;

// Draws a sun: eight rays 45 degrees apart around a disc. Each ray is drawn in coordinates turned
// about the centre (8, 8); for i = 2, a turn of 90 degrees, it runs from (3, 8) to (0.5, 8) and so
// stays inside the 16 pixels.
QIcon dayIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 150, 0), 1.2));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, 5), QPointF(0, 7.5));
        p.restore();
    }
    p.setBrush(QColor(255, 200, 0));
    p.drawEllipse(QPointF(8, 8), 3.8, 3.8);
    return QIcon(pixmap);
}

// The crescent is a circle around (8, 8) minus a smaller one shifted right and up to (11, 6),
// which leaves the lit side at the lower left.
QIcon eveningIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath moon;
    moon.addEllipse(QPointF(8, 8), 6.5, 6.5);
    QPainterPath bite;
    bite.addEllipse(QPointF(11, 6), 5.5, 5.5);
    p.setPen(QPen(QColor(40, 50, 110), 1));
    p.setBrush(QColor(70, 90, 170));
    p.drawPath(moon.subtracted(bite));
    return QIcon(pixmap);
}

} // namespace

HebDateToggle::HebDateToggle(QWidget* parent)
    : QWidget(parent)
    , m_btnToggle(new QPushButton(this))
    , m_txtHebDate(new platform::win::PlainLabel(this))
{
    setObjectName(QStringLiteral("HebDateToggle"));
    // The window mirroring treats the control as a whole and mirrors its parts against its
    // design width, whatever its current size.
    setProperty("tamrelControlClass", QStringLiteral("HebDateToggle"));
    setProperty("tamrelMirrorWidth", mdlGUI::twipsToPixels(kDesignWidth));
    m_btnToggle->setObjectName(QStringLiteral("btnToggle"));
    m_txtHebDate->setObjectName(QStringLiteral("txtHebDate"));
    resize(sizeHint());
    // The button ends at 485 twips and the label runs from 600 to 2970, so a host that gives the
    // control less than 600 shows the button alone.
    mdlGUI::placeTwips(m_btnToggle, 50, 15, 435, 375);
    mdlGUI::placeTwips(m_txtHebDate, 600, 15, 2370, 330);
    m_btnToggle->setIconSize(QSize(16, 16));
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    m_btnToggle->setFocusPolicy(Qt::TabFocus);
    m_txtHebDate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_btnToggle, &QPushButton::clicked, this, &HebDateToggle::onToggleClicked);

    // The calendar must exist before the first date is set, because setSelectedDate writes into
    // it.
    m_calendar = std::make_unique<Vemora>(g_bInIsrael);
    setSelectedDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

HebDateToggle::~HebDateToggle() = default;

QSize HebDateToggle::sizeHint() const { return QSize(mdlGUI::twipsToPixels(kDesignWidth), mdlGUI::twipsToPixels(405)); }

// An invalid value or date is stored as Null; the calendar and the Hebrew IDs then keep their last
// values while the label is emptied. The value and the calendar are set before the two updates,
// which read them. The time is kept as given, so 15:30 counts as day.
void HebDateToggle::setSelectedDate(const QVariant& value)
{
    const QDateTime date = value.toDateTime();
    m_selectedDate = value.isValid() && date.isValid() ? QVariant(date) : QVariant();
    if (m_selectedDate.isValid())
        m_calendar->SetCivilDate(date.date().day(), date.date().month(), date.date().year());
    updateToggleIcon();
    updateHebDate();
}

void HebDateToggle::setShowHebDate(bool show)
{
    m_showHebDate = show;
    m_txtHebDate->setVisible(show);
}

// The pictures are built on the first call and then shared by all toggles; as globals they would
// be created before the application object, which QPixmap needs. Without a date the last picture
// stays.
void HebDateToggle::updateToggleIcon()
{
    if (!m_selectedDate.isValid())
        return;
    static const QIcon day = dayIcon();
    static const QIcon evening = eveningIcon();
    m_eveningIcon = isEvening(m_selectedDate.toDateTime());
    m_btnToggle->setIcon(m_eveningIcon ? evening : day);
}

// For 31 December at 23:00 the temporary calendar starts on 31 December, moves to 1 January and
// gives that day's Hebrew date. Moving m_calendar itself would make the next switch start from the
// wrong day, as onToggleClicked does not set it again.
void HebDateToggle::updateHebDate()
{
    if (!m_selectedDate.isValid()) {
        m_txtHebDate->clear();
        return;
    }
    try {
        if (isEvening(m_selectedDate.toDateTime())) {
            // The evening belongs to the Hebrew date of the next civil day.
            Vemora next(g_bInIsrael);
            next.SetCivilDate(m_calendar->CivilDay(), m_calendar->CivilMonth(), m_calendar->CivilYear());
            next.IncreaseDay(1);
            m_hebDay = next.HebrewDay();
            m_hebMonth = next.HebrewMonth();
            m_hebYear = next.HebrewYear();
        } else {
            m_hebDay = m_calendar->HebrewDay();
            m_hebMonth = m_calendar->HebrewMonth();
            m_hebYear = m_calendar->HebrewYear();
        }
        m_txtHebDate->setText(datectl::formatHebrewDate(m_hebDay, m_hebMonth, m_hebYear));
    } catch (const std::exception& e) {
        throw VbError(2, errorDescription(e), QStringLiteral("UpdateHebDate! "));
    }
}

// The former time is lost: 14:30 becomes 23:00 on the first click and 0:00 on the second, on the
// same civil day. Without a date a click does nothing.
void HebDateToggle::onToggleClicked()
{
    if (!m_selectedDate.isValid())
        return;
    const QDateTime value = m_selectedDate.toDateTime();
    const bool wasEvening = isEvening(value);
    const QDateTime result(value.date(), wasEvening ? QTime(0, 0) : QTime(23, 0));
    // Only the hour changes: the calendar object keeps its civil date.
    m_selectedDate = result;
    try {
        updateToggleIcon();
        updateHebDate();
    } catch (const VbError& e) {
        // Toggled is not emitted after a failure, so listeners do not read Hebrew parts that were
        // not worked out.
        mdlGUI::ShowFailure(kHebrewDateFailed, e, QStringLiteral("HebDateToggle: toggle"), mdlGUI::vbCritical);
        return;
    }
    emit Toggled();
}

void HebDateToggle::FlipUserControl()
{
    // The parts mirror against the design width that the tamrelMirrorWidth property holds.
    for (QWidget* part : { static_cast<QWidget*>(m_btnToggle), static_cast<QWidget*>(m_txtHebDate) }) {
        int attributes = 0;
        mdlGUI::PrepareControl(part, attributes, false);
        mdlGUI::SetControlFont(part, g_sFontName, g_lCharSet, g_lFontSizeDelta);
    }
}
