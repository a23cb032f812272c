/*
 * Supplies the building blocks of the seat dialogs: frame, number boxes, coded combos, year
 * chooser and Hebrew year calculations. layOutSeatDialog returns an empty form, to which fields
 * such as the year row are then added. Combo items carry their code as item data, which differs
 * from their position once an "all" item is present.
 */
#include "seats/seatcontrols.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/helptopic.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/win/plaintext.h"
#include "ui/datectl/datetexts.h"
#include "ui/datectl/updown.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace seats {

SeatDialogServices programSeatServices()
{
    SeatDialogServices services;
    // openHelp has no default in the struct, so services made without this function hold an empty
    // one; today keeps its default, the system clock.
    services.openHelp = [](const QString& address) {
        if (!address.trimmed().isEmpty())
            mdlGUI::ShowHelp(address);
    };
    return services;
}

// The Saturday decides the year, not the day itself: with forward, a weekday just before 1 Tishrei
// already gives the new year when that Saturday falls after it.
int hebrewYearOfShabbat(const QDate& today, bool forward)
{
    const QDate shabbat = mdlParashot::GetShabbatOfWeek(QDateTime(today, QTime()), forward, true).date();
    Vemora calendar(g_bInIsrael);
    calendar.SetCivilDate(shabbat.day(), shabbat.month(), shabbat.year());
    return calendar.HebrewYear();
}

int hebrewYearOfTishrei(int year)
{
    Vemora calendar(g_bInIsrael);
    calendar.SetHebrewDate(1, 7, year);
    return calendar.HebrewYear();
}

namespace {
// With an "all" item, code i sits at index i + 1, so code 2 is at index 3; without one, index and
// code are equal.
void fillNumbered(QComboBox* combo, int allTextId, int textBase, int count)
{
    combo->clear();
    if (allTextId)
        combo->addItem(mdlParashot::GetResString(allTextId), -1);
    for (int i = 0; i < count; ++i)
        combo->addItem(mdlParashot::GetResString(textBase + i), i);
    combo->setCurrentIndex(0);
}
} // namespace

void fillHallCombo(QComboBox* combo, int allTextId) { fillNumbered(combo, allTextId, 3229, 10); }
void fillMinyanCombo(QComboBox* combo, int allTextId) { fillNumbered(combo, allTextId, 1700, 4); }

QFormLayout* layOutSeatDialog(
    QDialog* dialog, const QString& objectName, QLabel* caption, const QList<QPushButton*>& buttons)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(mdlParashot::GetResString(11));
    if (gblnRTL)
        dialog->setLayoutDirection(Qt::RightToLeft);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    caption->setFont(bold);
    auto* form = new QFormLayout;
    auto* buttonLine = new QHBoxLayout;
    buttonLine->addStretch();
    for (QPushButton* button : buttons) {
        // Push buttons in a QDialog are auto-default, so without this Enter in a field could press
        // one of them.
        button->setAutoDefault(false);
        buttonLine->addWidget(button);
    }
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(caption);
    layout->addLayout(form);
    layout->addLayout(buttonLine);
    return form;
}

QLineEdit* newNumberBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    // Limits only the length: letters can still be typed, and are judged later by wholeNumber.
    box->setMaxLength(4);
    return box;
}

void addYearRow(QFormLayout* form, QLabel* display, UpDown* upDown)
{
    auto* year = new QHBoxLayout;
    year->addWidget(display, 1);
    year->addWidget(upDown);
    platform::win::addPlainRow(form, mdlParashot::GetResString(671), year);
}

UpDown* newYearUpDown(QWidget* parent, QLabel* display)
{
    auto* upDown = new UpDown(parent);
    upDown->setObjectName(QStringLiteral("UpDownYear"));
    upDown->setRange(1, 9999);
    upDown->setFixedWidth(24);
    display->setObjectName(QStringLiteral("lblHebYear"));
    display->setFrameShape(QFrame::Panel);
    display->setFrameShadow(QFrame::Sunken);
    display->setMinimumWidth(80);
    display->setAlignment(Qt::AlignCenter);
    // The label is the connection's context object, so the connection ends with it and the lambda
    // cannot reach a deleted label. setRange ran before this, so a value it reported is not shown.
    QObject::connect(upDown, &UpDown::valueChanged, display,
        [display](int year) { display->setText(datectl::hebrewYearText(year, true)); });
    return upDown;
}

} // namespace seats
