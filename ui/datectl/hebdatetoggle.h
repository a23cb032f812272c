#pragma once

#include <QDateTime>
#include <QVariant>
#include <QWidget>

#include <memory>

class Vemora;

class QLabel;
class QPushButton;

// Holds one civil date and whether it means the day itself or the evening after nightfall, which
// already belongs to the next Hebrew day. The evening is carried in the value: hour 23 marks it;
// the control itself writes only 0:00 (day) and 23:00 (evening). A label shows the Hebrew date
// that results.
class HebDateToggle : public QWidget
{
    Q_OBJECT
public:
    explicit HebDateToggle(QWidget* parent = nullptr);
    ~HebDateToggle() override;

    // A date-time (QDateTime) or Null (an invalid QVariant).
    QVariant SelectedDate() const { return m_selectedDate; }
    // Stores the value and refreshes the icon and the Hebrew date; never raises Toggled.
    // Throws VbError (number 2) when the Hebrew date cannot be worked out.
    void setSelectedDate(const QVariant& value);

    int HebDayID() const { return m_hebDay; }
    int HebMonthID() const { return m_hebMonth; }
    int HebYearID() const { return m_hebYear; }

    bool showHebDate() const { return m_showHebDate; }
    void setShowHebDate(bool show);

    // True when the selected date is an evening value (its hour is 23).
    static bool isEvening(const QDateTime& value) { return value.time().hour() == 23; }

    // Whether the button shows the evening picture (image 2) rather than the day picture.
    bool showsEveningIcon() const { return m_eveningIcon; }

    // The design size, for hosts that place the control in a layout.
    QSize sizeHint() const override;

    QPushButton* toggleButton() const { return m_btnToggle; }
    QLabel* hebDateLabel() const { return m_txtHebDate; }

public slots:
    // Right-to-left layout of the button and the label against the control's design width.
    void FlipUserControl();

signals:
    // The user switched between day and evening and the control has refreshed itself.
    void Toggled();

private:
    void onToggleClicked();
    void updateToggleIcon();
    void updateHebDate();

    QPushButton* m_btnToggle;
    QLabel* m_txtHebDate;
    std::unique_ptr<Vemora> m_calendar;
    QVariant m_selectedDate;
    int m_hebDay = 0;
    int m_hebMonth = 0;
    int m_hebYear = 0;
    bool m_showHebDate = false;
    bool m_eveningIcon = false;
};
