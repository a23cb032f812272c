/*
 * Checks which date and time a caller gets back from the modal Hebrew calendar dialog. A test
 * hands over a date with setM_oDate, queues the user's actions, lets exec block until the dialog
 * closes, then reads bIsSelected and m_oDate. Inside the dialog the actions go through the
 * picker's widgets. The right-to-left flag and the language library handle are globals shared with
 * other tests, so a test that changes them has to put them back.
 */
#include "widgettestenv.h"

#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "ui/datectl/frmjewishcalendar.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/hebdatetoggle.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Runs the dialog modally; the action plays the user once the dialog is shown.
void runModal(frmJewishCalendar& dialog, std::function<void()> action)
{
    // Queued before exec because exec blocks; the zero timer fires once the dialog's own event
    // loop runs.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        action();
        // An action that only looks at the dialog leaves it open, and exec would then never
        // return. One that closed it keeps its own result.
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.exec();
}

QDateTime at(int y, int m, int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}
} // namespace

class FrmJewishCalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureWidgetApplication();
        gblnRTL = false;
    }
    WidgetApplication app;
};

TEST_F(FrmJewishCalendarTest, OkWithoutChangesReturnsTheGivenDateAndTime)
{
    frmJewishCalendar dialog;
    EXPECT_FALSE(dialog.bIsSelected);
    dialog.setM_oDate(at(2024, 5, 6, 14, 25));
    runModal(dialog, [&] { dialog.okButton()->click(); });
    EXPECT_TRUE(dialog.bIsSelected);
    EXPECT_EQ(dialog.m_oDate(), at(2024, 5, 6, 14, 25));
}

// The two ways a time is replaced: choosing a Hebrew day drops 14:25 to midnight, while the
// evening button turns midnight on 2 October into 23:00 of the same civil day.
TEST_F(FrmJewishCalendarTest, HebrewChangeGivesMidnightAndEveningGivesElevenPm)
{
    frmJewishCalendar changed;
    changed.setM_oDate(at(2024, 5, 6, 14, 25));
    runModal(changed, [&] {
        QComboBox* day = changed.picker()->dayCombo();
        day->setCurrentIndex(0);
        // setCurrentIndex does not raise activated, so the signal of a real choice is sent by
        // hand.
        emit day->activated(0);
        changed.okButton()->click();
    });
    EXPECT_EQ(changed.m_oDate().time(), QTime(0, 0));

    frmJewishCalendar evening;
    evening.setM_oDate(at(2024, 10, 2));
    evening.setShowHebDateToggle(true);
    runModal(evening, [&] {
        evening.picker()->toggle()->toggleButton()->click();
        evening.okButton()->click();
    });
    EXPECT_EQ(evening.m_oDate(), at(2024, 10, 2, 23));
}

TEST_F(FrmJewishCalendarTest, CancelAndEscapeKeepTheCallersDate)
{
    for (bool useEscape : { false, true }) {
        frmJewishCalendar dialog;
        dialog.setM_oDate(at(2024, 5, 6));
        runModal(dialog, [&] {
            // The picker has to move away from 6 May first, or a dialog that wrongly took over its
            // date would still pass.
            dialog.picker()->civilDateEdit()->setDate(QDate(2025, 1, 1));
            if (useEscape) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &esc);
            } else {
                dialog.cancelButton()->click();
            }
        });
        EXPECT_FALSE(dialog.bIsSelected) << useEscape;
        EXPECT_EQ(dialog.m_oDate(), at(2024, 5, 6)) << useEscape;
    }
}

TEST_F(FrmJewishCalendarTest, LateEveningWithTheToggleHiddenShowsTheNextHebrewDay)
{
    frmJewishCalendar dialog;
    dialog.setM_oDate(at(2024, 10, 2, 23, 30));
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.picker()->HebDayID(), 1);
        // Months count from Nisan as 1, so Tishrei is 7.
        EXPECT_EQ(dialog.picker()->HebMonthID(), 7);
        EXPECT_EQ(dialog.picker()->HebYear(), "5785");
    });
}

TEST_F(FrmJewishCalendarTest, PickDateWritesTheDatePartBackOnlyAfterOk)
{
    QDateTimeEdit edit(at(2024, 5, 6, 9));
    // The function under test creates its own dialog, so the queued action has to look for it
    // among the visible top-level windows.
    auto pressInDialog = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<frmJewishCalendar*>(w); dialog && dialog->isVisible()) {
                    QComboBox* day = dialog->picker()->dayCombo();
                    day->setCurrentIndex(0); // 1 Nisan 5784
                    emit day->activated(0);
                    (ok ? dialog->okButton() : dialog->cancelButton())->click();
                }
        });
    };
    // The cancelled round comes first: it must leave 6 May (28 Nisan) in the box, from which the
    // accepted round moves to 1 Nisan, 9 April.
    pressInDialog(false);
    mdlPublic::PickDateFromJewishCalendar(&edit);
    EXPECT_EQ(edit.date(), QDate(2024, 5, 6));
    pressInDialog(true);
    mdlPublic::PickDateFromJewishCalendar(&edit);
    EXPECT_EQ(edit.date(), QDate(2024, 4, 9));
}

TEST_F(FrmJewishCalendarTest, TitledWithTheProgramsHebrewName)
{
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    gblnRTL = true;
    frmJewishCalendar dialog;
    dialog.setM_oDate(at(2024, 5, 6));
    runModal(dialog, [&] { EXPECT_EQ(dialog.windowTitle(), mdlParashot::GetResString(11)); });
    // Two empty strings would also compare equal above, so the title must hold some text as well.
    EXPECT_FALSE(dialog.windowTitle().isEmpty());
    gblnRTL = false;
    platform::win::FreeLibrary(g_hLangDll);
    // SetUp resets only the direction flag, so the freed handle has to be cleared here.
    g_hLangDll = nullptr;
}
