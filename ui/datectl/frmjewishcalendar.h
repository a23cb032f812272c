#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class HebDatePicker;

// Modal dialog around one Hebrew date picker. The caller sets m_oDate (and may show the
// day/evening toggle), shows it, and after it closes reads bIsSelected and, when that is true,
// the chosen m_oDate.
class frmJewishCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit frmJewishCalendar(QWidget* parent = nullptr);

    QDateTime m_oDate() const { return m_oDatePrivate; }
    // Stores the date and shows it in the picker.
    void setM_oDate(const QDateTime& value);
    // The days the date box it fills takes: the picker offers none outside them
    // (HebDatePicker::setDateRange).
    void setDateRange(const QDate& first, const QDate& last);

    bool ShowHebDateToggle() const;
    void setShowHebDateToggle(bool show);

    // True once the dialog was closed with OK.
    bool bIsSelected = false;

    HebDatePicker* picker() const { return m_dtHebDate; }
    QPushButton* okButton() const { return m_cmdOK; }
    QPushButton* cancelButton() const { return m_cmdCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formLoad();
    void onOK();
    void onCancel();

    QLabel* m_lblCaption;
    HebDatePicker* m_dtHebDate;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QDateTime m_oDatePrivate;
    bool m_loaded = false;
};

class QDateTimeEdit;

namespace mdlPublic {
// Opens the date dialog on the date part of the control's value (on the current moment when it
// holds none) and, after OK, writes the chosen date, date part only, back into the control.
// Does nothing without a control.
void PickDateFromJewishCalendar(QDateTimeEdit* dateControl);
} // namespace mdlPublic
