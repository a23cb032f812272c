#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class UpDown;

// What the seat editor and the seats filter share: the Hebrew year chooser with its display, the
// hall and minyan combos, and the clock and help they are given.
namespace seats {

struct SeatDialogServices
{
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Opens a full help address ("<file>::/HTML/<page>"); a blank address opens nothing.
    std::function<void(const QString& address)> openHelp;
};

// The services of the running program: the system clock and HTML Help.
SeatDialogServices programSeatServices();

// The Hebrew year of the Saturday before (forward false) or after today, today counting when it
// is a Saturday; the calendar follows the installation's in-Israel setting.
int hebrewYearOfShabbat(const QDate& today, bool forward);
// The Hebrew year of 1 Tishrei of the chosen year, as the calendar gives it.
int hebrewYearOfTishrei(int year);

// Fills the hall combo with the ten halls (values 0-9), after an "all" item (value -1, text
// allTextId) when allTextId is not 0; selects the first item. The same for the four minyans.
void fillHallCombo(QComboBox* combo, int allTextId);
void fillMinyanCombo(QComboBox* combo, int allTextId);

// The frame of a seats dialog: its name, the program's title and the UI's direction, a bold
// caption across the top, the form of labelled fields, and the buttons in one line at the bottom
// (none of them a default button). Returns the form to fill.
QFormLayout* layOutSeatDialog(
    QDialog* dialog, const QString& objectName, QLabel* caption, const QList<QPushButton*>& buttons);
// A row or seat number box: at most 4 characters.
QLineEdit* newNumberBox(QWidget* parent);
// Adds the year row (the display, then the up-down) under UI text 671.
void addYearRow(QFormLayout* form, QLabel* display, UpDown* upDown);

// The year up-down (1-9999) and its framed display, which shows every value the up-down takes:
// Hebrew letters with the Hebrew interface, digits otherwise.
UpDown* newYearUpDown(QWidget* parent, QLabel* display);

} // namespace seats
