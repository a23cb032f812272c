#pragma once

#include "core/db/mdldb.h"

#include <QDateTime>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class HebDateToggle;
class UpDown;
class Vemora;

// Takes one date either as a civil date or as a Hebrew day, month and year, and shows the other
// form at once. The embedded day/evening toggle turns a civil date into the Hebrew parts; the
// picker's own calendar object turns the chosen Hebrew parts into the civil date.
class HebDatePicker : public QWidget
{
    Q_OBJECT
public:
    explicit HebDatePicker(QWidget* parent = nullptr);
    ~HebDatePicker() override;

    // Shows the date in every part (hour 23 is an evening: the Hebrew parts are the next day's).
    // Throws VbError when the Hebrew date cannot be worked out.
    void Initialize(const QDateTime& a_oDate);
    // Shows a stored date as Initialize does; a value the civil date box cannot show (none, one that
    // names no date, a day outside its range) shows as instead and is kept (mdlDB::showStoredDate):
    // keptDateToStore tells, at the save, whether it is still to be stored as it was.
    mdlDB::ShownDate showStored(const QVariant& stored, const QDateTime& instead);
    bool keptDateToStore(const mdlDB::ShownDate& shown) const;
    // The days the picker takes: its civil date box's range, within the days its calendar covers
    // (14.9.1752 to 1.9.2239, the range unless one is set).
    // The year arrows stop at the Hebrew years of its ends, days and months that fall outside it are
    // offered disabled, and a Hebrew date chosen outside it is told and not taken.
    void setDateRange(const QDate& first, const QDate& last);

    // The civil date, at 23:00 when the evening is chosen.
    QDateTime CivDate() const;
    int HebDayID() const { return m_hebDay; }
    int HebMonthID() const { return m_hebMonth; }
    int HebYearID() const { return m_hebYear; }
    QString HebDay() const;
    QString HebMonth() const;
    QString HebYear() const;

    bool ShowHebDateToggle() const;
    void setShowHebDateToggle(bool show);

    bool IsHebrew() const { return m_isHebrew; }
    void setIsHebrew(bool blnIsHebrew);

    void setYearCaption(const QString& sNewValue);
    void setMonthCaption(const QString& sNewValue);
    void setDayCaption(const QString& sNewValue);
    void setCivDateCaption(const QString& sNewValue);

    // The design size, for hosts that place the picker in a layout.
    QSize sizeHint() const override;

    int ScaleWidth() const { return width(); }
    void setScaleWidth(int lNewValue) { resize(lNewValue, height()); }
    int ScaleHeight() const { return height(); }
    void setScaleHeight(int lNewValue) { resize(width(), lNewValue); }

    // The parts, for hosts and tests that drive the picker as a user would.
    QDateTimeEdit* civilDateEdit() const { return m_dtpGDate; }
    QComboBox* dayCombo() const { return m_cboDay; }
    QComboBox* monthCombo() const { return m_cboMonth; }
    UpDown* yearUpDown() const { return m_upDownYear; }
    QLabel* yearLabel() const { return m_lblHebYear; }
    HebDateToggle* toggle() const { return m_toggle; }

public slots:
    // Right-to-left layout of the parts inside the picker's frame.
    void FlipUserControl();

private:
    void translateG2H();
    void updateCivilFromCombos();
    void setYearCaptionText(int year, bool setUpDown);
    void setCivilEdit(const QDateTime& value);
    // Whether the Hebrew date falls on a civil day inside the range.
    bool inRange(int day, int month, int year) const;
    // Enables the day and month choices that, with the shown parts, fall inside the range.
    void markChoicesInRange();
    // Runs a reaction to the user and shows a failure, since no caller is there to take it.
    template <typename F> void react(F&& action);

    QGroupBox* m_frameMain;
    QLabel* m_lblCivilDate;
    QDateTimeEdit* m_dtpGDate;
    HebDateToggle* m_toggle;
    QLabel* m_lblYear;
    QGroupBox* m_yearGroupBox;
    QLabel* m_lblHebYear;
    UpDown* m_upDownYear;
    QLabel* m_lblMonth;
    QComboBox* m_cboMonth;
    QLabel* m_lblDay;
    QComboBox* m_cboDay;

    std::unique_ptr<Vemora> m_calendar;
    int m_hebDay = 0;
    int m_hebMonth = 0;
    int m_hebYear = 0;
    bool m_bReady = false;
    bool m_isHebrew = false;
};
