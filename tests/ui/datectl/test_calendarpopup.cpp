#include "widgettestenv.h"

#include "core/globals.h"
#include "platform/db/jetdate.h"
#include "platform/win/environment.h"
#include "tests/support/globalsguard.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/hebdatepicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// The days the civil date's calendar popup paints as the weekend.
QList<Qt::DayOfWeek> weekendOf(QCalendarWidget* calendar)
{
    QList<Qt::DayOfWeek> days;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color() == QColor(Qt::red))
            days << Qt::DayOfWeek(day);
    return days;
}
} // namespace

TEST(CalendarPopup, MarksTheWeekendOfTheUiLocale)
{
    ensureWidgetApplication();
    const QLocale system;
    struct Case
    {
        bool hebrewUi;
        QLocale::Language systemLanguage;
        QLocale::Territory systemTerritory;
        QList<Qt::DayOfWeek> weekend;
    } cases[] = {
        { true, QLocale::Hebrew, QLocale::Israel, { Qt::Friday, Qt::Saturday } },
        { true, QLocale::English, QLocale::UnitedStates, { Qt::Friday, Qt::Saturday } },
        { false, QLocale::English, QLocale::UnitedStates, { Qt::Saturday, Qt::Sunday } },
        { false, QLocale::Hebrew, QLocale::Israel, { Qt::Friday, Qt::Saturday } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Hebrew UI " << c.hebrewUi << ", system " << c.systemLanguage);
        gblnRTL = c.hebrewUi;
        QLocale::setDefault(QLocale(c.systemLanguage, c.systemTerritory));
        HebDatePicker picker;
        QDateTimeEdit* civil = picker.civilDateEdit();
        ASSERT_TRUE(civil->calendarPopup());
        EXPECT_EQ(weekendOf(civil->calendarWidget()), c.weekend);
    }
    gblnRTL = false;
    QLocale::setDefault(system);
}

// A date edit shows the date in numbers, day/month/year under the tests' C locale, laid out left to
// right whatever the direction of its window when it is set up and after: an edit given its form
// while right to left showed 2026/12/15.
TEST(DateForm, ADateEditShowsTheDateInOrderWhateverItsWindowsDirection)
{
    ensureWidgetApplication();
    for (const Qt::LayoutDirection before : { Qt::LeftToRight, Qt::RightToLeft }) {
        for (const Qt::LayoutDirection after : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(testing::Message() << "window " << before << " then " << after);
            QWidget window;
            window.setLayoutDirection(before);
            auto* edit = new QDateTimeEdit(QDate(2026, 12, 15), &window);
            datectl::setUpDateEdit(edit);
            window.setLayoutDirection(after);
            EXPECT_EQ(edit->text(), QStringLiteral("15/12/2026"));
            EXPECT_EQ(edit->displayFormat(), QStringLiteral("dd/MM/yyyy"));
            EXPECT_TRUE(edit->isLeftToRight());
        }
    }
}

namespace {
// Whether the characters of text from first to before last stand left to right, in their own order, when
// the whole text is laid out as a right-to-left line.
bool readsInOrder(const QString& text, int first, int last)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QTextLine line = layout.lineAt(0);
    // The places between its characters, not at its ends, which a cursor may also show beside the
    // right-to-left text around it.
    for (int i = first + 1; i + 1 < last; ++i)
        if (line.cursorToX(i) >= line.cursorToX(i + 1))
            return false;
    return true;
}
} // namespace

// The short date in every numeric form a locale gives keeps its order inside a Hebrew line, with no
// marks around it; a blank between its numbers (a form the date form does not keep) would not.
TEST(DateForm, TheDateKeepsItsOrderInsideARightToLeftLine)
{
    ensureWidgetApplication();
    const QString before = QString::fromUtf8("מתאריך: ");
    const QString after = QString::fromUtf8(", עד היום");
    for (const char* form : { "dd/MM/yyyy", "M/d/yyyy", "d.M.yyyy", "dd-MM-yyyy", "yyyy/MM/dd" }) {
        SCOPED_TRACE(form);
        const QString date = QLocale::c().toString(QDate(2026, 12, 15), QString::fromLatin1(form));
        EXPECT_TRUE(readsInOrder(before + date + after, before.size(), before.size() + date.size()));
    }
    const QString blanks = QStringLiteral("15 12 2026");
    EXPECT_FALSE(readsInOrder(before + blanks + after, before.size(), before.size() + blanks.size()));
}

// The day headings of the calendar popup, opened by its arrow, stand whole in their columns, the
// Hebrew short names ("יום א׳") too.
TEST(CalendarPopup, TheDayHeadingsFitTheirColumns)
{
    ensureWidgetApplication();
    const QLocale system;
    const struct
    {
        QLocale locale;
        QString sunday;
    } cases[] = {
        { QLocale(QLocale::Hebrew, QLocale::Israel), QString::fromUtf8("יום א׳") },
        { QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Sun") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        QWidget window;
        auto* edit = new QDateTimeEdit(QDate(2026, 12, 15), &window);
        datectl::setUpDateEdit(edit);
        window.show();
        // a click on the edit's arrow
        const QPoint arrow(edit->width() - 4, edit->height() / 2);
        QMouseEvent press(
            QEvent::MouseButtonPress, arrow, edit->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        QApplication::processEvents();
        QCalendarWidget* calendar = edit->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        const auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const QFontMetrics metrics(days->font());
        QStringList headings;
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            if (days->isColumnHidden(column))
                continue;
            const QString heading = days->model()->index(0, column).data().toString();
            headings << heading;
            // the cells paint their texts with margins of several pixels on each side
            EXPECT_LE(metrics.horizontalAdvance(heading) + 12, days->columnWidth(column)) << heading.toStdString();
        }
        EXPECT_TRUE(headings.contains(c.sunday)) << headings.join(' ').toStdString();
        screenshot(*calendar, QStringLiteral("calendar-popup-") + c.locale.name());
        calendar->window()->hide();
    }
    QLocale::setDefault(system);
}

// The Hebrew program's toolkit speaks Hebrew whatever the system's locale: the calendar popup names
// months and days in Hebrew, starts its week on Sunday and marks Friday and Saturday; the standard
// buttons and the file dialog, its kinds of files included, are in Hebrew. The date box keeps the
// system's form of dates.
TEST(HebrewToolkit, CalendarButtonsAndFileDialogSpeakHebrewUnderTheUsersLocale)
{
    ensureWidgetApplication();
    testsupport::GlobalsGuard guard(gblnRTL);
    gblnRTL = true;
    ASSERT_TRUE(platform::win::loadToolkitTexts("HEB"));
    platform::win::useUiLocale("HEB");
    struct Restore
    {
        ~Restore()
        {
            platform::win::loadToolkitTexts("ENG");
            platform::win::useUiLocale("ENG");
        }
    } restore;
    const QLocale hebrew(QLocale::Hebrew, QLocale::Israel);

    QDateTimeEdit edit(QDate(2027, 3, 15));
    datectl::setUpDateEdit(&edit);
    EXPECT_EQ(edit.text(), QLocale::c().toString(QDate(2027, 3, 15), db::shortDateFormat()));
    QCalendarWidget* calendar = edit.calendarWidget();
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(weekendOf(calendar), QList<Qt::DayOfWeek>({ Qt::Friday, Qt::Saturday }));
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), hebrew.standaloneMonthName(3));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->model()->index(0, 0).data().toString(), hebrew.dayName(Qt::Sunday, QLocale::ShortFormat));
    calendar->resize(calendar->sizeHint());
    screenshot(*calendar, "calendar-popup-hebrew-ui-system-locale-" + QLocale::system().name());

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QCoreApplication::translate("QPlatformTheme", "OK"));
    EXPECT_NE(buttons.button(QDialogButtonBox::Ok)->text(), "OK");

    QTemporaryDir dir;
    QFileDialog files(nullptr, QString(), dir.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));
    EXPECT_NE(lookIn->text(), "Look in:");
    const QString folderKind = QFileIconProvider().type(QFileInfo(dir.path()));
    EXPECT_EQ(folderKind, QCoreApplication::translate("QFileDialog", "Folder"));
    EXPECT_NE(folderKind, "Folder");
    EXPECT_EQ(files.locale(), hebrew);
    QDir(dir.path()).mkdir(QStringLiteral("scans"));
    files.setDirectory(dir.path());
    files.setViewMode(QFileDialog::Detail);
    files.resize(640, 400);
    files.show();
    QTest::qWait(300); // the folder's contents are read in the background
    screenshot(files, "file-dialog-hebrew-ui-system-locale-" + QLocale::system().name());
    buttons.show();
    screenshot(buttons, "standard-buttons-hebrew-ui-system-locale-" + QLocale::system().name());
}
