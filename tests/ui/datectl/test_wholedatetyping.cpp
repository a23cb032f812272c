#include "widgettestenv.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/ui/screenshot.h"
#include "ui/datectl/calendarpopup.h"
#include "ui/datectl/hebdatepicker.h"
#include "ui/datectl/wholedatetyping.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using datectl::readTypedDate;

namespace {
const QDate kShown(2026, 12, 15);
const QDate kTyped(2000, 6, 20);

// Day, month and year put in the order of the form, apart by the separator.
QString inOrderOf(
    const QString& format, const QString& day, const QString& month, const QString& year, const QString& sep)
{
    QStringList parts;
    QString seen;
    for (const QChar c : format) {
        if (QStringLiteral("dMy").contains(c) && !seen.contains(c)) {
            seen += c;
            parts << (c == u'd' ? day : c == u'M' ? month : year);
        }
    }
    return parts.join(sep);
}
} // namespace

// What is typed from the start of a box, read in the box's own order: the parts apart by any
// separator, or by their length alone as when they are typed part by part; parts not typed keep
// the date shown.
TEST(WholeDateTyping, TypedTextsAreReadInTheOrderOfTheForm)
{
    const struct
    {
        const char* format;
        const char* typed;
        QDate expected; // invalid: nothing read
    } cases[] = {
        { "dd/MM/yyyy", "20/06/2000", kTyped },
        { "dd/MM/yyyy", "20.6.2000", kTyped },
        { "dd/MM/yyyy", "20-06-2000", kTyped },
        { "dd/MM/yyyy", "20/6-2000", kTyped },
        { "dd/MM/yyyy", "20062000", kTyped },
        { "dd/MM/yyyy", "20/062000", kTyped },
        { "dd/MM/yyyy", "2006/2000", kTyped }, // a separator after a part ended by its length
        { "d.M.yyyy", "20.06.2000", kTyped },
        { "d.M.yyyy", "5.6.2000", QDate(2000, 6, 5) },
        { "d.M.yyyy", "562000", QDate(2000, 6, 5) }, // no day begins with 56
        { "d.M.yyyy", "4122000", QDate(2000, 12, 4) }, // no day begins with 41
        { "d.M.yyyy", "3122000", QDate() }, // 31.2.2000
        { "M/d/yyyy", "6/20/2000", kTyped },
        { "M/d/yyyy", "06.20.2000", kTyped },
        { "yyyy/MM/dd", "2000/6/20", kTyped },
        { "yyyy/MM/dd", "20000620", kTyped },
        { "dd/MM/yyyy", "7", QDate(2026, 12, 7) }, // the day alone
        { "dd/MM/yyyy", "7/3", QDate(2026, 3, 7) },
        { "dd/MM/yyyy", "7/3/", QDate(2026, 3, 7) },
        { "M/d/yyyy", "7", QDate(2026, 7, 15) },
        { "yyyy/MM/dd", "2001", QDate(2001, 12, 15) },
        { "dd/MM/yyyy", "31/06/2000", QDate() }, // no such day
        { "dd/MM/yyyy", "29/02/2001", QDate() },
        { "dd/MM/yyyy", "29/02/2000", QDate(2000, 2, 29) },
        { "dd/MM/yyyy", "00/06/2000", QDate() },
        { "dd/MM/yyyy", "20/13/2000", QDate() },
        { "dd/MM/yyyy", "20/06/00", QDate() }, // a year of two digits names no century
        { "dd/MM/yyyy", "20/06/20001", QDate() },
        { "dd/MM/yyyy", "20/06/2000/1", QDate() },
        { "dd/MM/yyyy", "20//06/2000", QDate() },
        { "dd/MM/yyyy", "/20/06/2000", QDate() },
        { "dd/MM/yyyy", "20 06 2000", QDate() },
        { "dd/MM/yyyy", "", QDate() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.typed);
        const std::optional<QDate> read
            = readTypedDate(QString::fromLatin1(c.typed), QString::fromLatin1(c.format), kShown);
        EXPECT_EQ(read.value_or(QDate()), c.expected);
    }
}

namespace {
// A date box as a dialog has it, between two other fields.
struct BoxWindow
{
    QWidget window;
    QLineEdit* before;
    QWidget* box;
    QDateTimeEdit* edit;
    QLineEdit* after;

    explicit BoxWindow(QWidget* boxWidget, QDateTimeEdit* dateEdit)
        : before(new QLineEdit)
        , box(boxWidget)
        , edit(dateEdit)
        , after(new QLineEdit)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    // Enters the box as the user does, and types.
    void type(bool selectAll, const QString& text)
    {
        if (selectAll) {
            edit->setFocus();
            QTest::mouseClick(edit->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(40, 5));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        } else {
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};
} // namespace

class TypedDates : public testing::Test
{
protected:
    WidgetApplication m_app;
    // The typed texts of 20 June 2000 and the way in, under the user's locale.
    struct Typing
    {
        bool selectAll;
        QString text;
    };
    static QList<Typing> typings()
    {
        const QString format = db::shortDateFormat();
        QList<Typing> list;
        for (const bool selectAll : { true, false }) {
            // The form of the box as it shows a date, leading zeros or not.
            list << Typing { selectAll, QLocale::c().toString(kTyped, format) };
            for (const char* sep : { "/", ".", "-" }) {
                list << Typing { selectAll, inOrderOf(format, "20", "06", "2000", sep) };
                list << Typing { selectAll, inOrderOf(format, "20", "6", "2000", sep) };
            }
            list << Typing { selectAll, inOrderOf(format, "20", "06", "2000", "") };
        }
        return list;
    }
};

// A date typed whole into any civil date box, after Ctrl+A or on entering it with Tab, in the form of the
// user's locale or with any separator, is the date the box holds when Tab leaves it.
TEST_F(TypedDates, AWholeDateTypedIntoAPlainBoxIsItsDateUnderTheUsersLocale)
{
    for (const Typing& t : typings()) {
        SCOPED_TRACE(testing::Message() << (t.selectAll ? "Ctrl+A, " : "Tab, ") << t.text.toStdString());
        auto* edit = new QDateTimeEdit(kShown);
        datectl::setUpDateEdit(edit);
        BoxWindow w(edit, edit);
        int changes = 0;
        QObject::connect(edit, &QDateTimeEdit::dateChanged, edit, [&] { ++changes; });
        w.type(t.selectAll, t.text);
        EXPECT_EQ(edit->date(), kTyped);
        EXPECT_EQ(edit->text(), QLocale::c().toString(kTyped, db::shortDateFormat()));
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(w.after->hasFocus()) << "Tab leaves a whole date";
    }
}

TEST_F(TypedDates, AWholeDateTypedIntoTheHebrewDatePickerGivesItsHebrewDateUnderTheUsersLocale)
{
    Vemora cal(g_bInIsrael);
    cal.setCivilDate(kTyped);
    for (const Typing& t : typings()) {
        SCOPED_TRACE(testing::Message() << (t.selectAll ? "Ctrl+A, " : "Tab, ") << t.text.toStdString());
        auto* picker = new HebDatePicker;
        picker->Initialize(QDateTime(kShown, QTime(0, 0)));
        BoxWindow w(picker, picker->civilDateEdit());
        w.type(t.selectAll, t.text);
        EXPECT_EQ(picker->CivDate(), QDateTime(kTyped, QTime(0, 0)));
        EXPECT_EQ(picker->HebDayID(), cal.HebrewDay());
        EXPECT_EQ(picker->HebMonthID(), cal.HebrewMonth());
        EXPECT_EQ(picker->HebYearID(), cal.HebrewYear());
        screenshot(w.window, "hebrew-date-picker-civil-date-typed");
    }
}

// Typing part of a date from the start changes those parts, and Tab goes on to the next part; a
// text that is no date leaves the date the box had; Esc gives it back too.
TEST_F(TypedDates, PartsAndMistakesTypedFromTheStartUnderTheUsersLocale)
{
    const QString format = db::shortDateFormat();
    const QString first = format.at(0) == u'd' ? "7" : format.at(0) == u'M' ? "7" : "2001";
    const QDate firstChanged = format.at(0) == u'd' ? QDate(2026, 12, 7)
        : format.at(0) == u'M'                      ? QDate(2026, 7, 15)
                                                    : QDate(2001, 12, 15);
    const struct
    {
        QString text;
        QDate expected;
        bool leaves;
    } cases[] = {
        { first, firstChanged, false },
        { inOrderOf(format, "31", "06", "2000", "/"), kShown, false },
        { inOrderOf(format, "20", "06", "00", "."), kShown, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto* edit = new QDateTimeEdit(kShown);
        datectl::setUpDateEdit(edit);
        BoxWindow w(edit, edit);
        w.type(true, c.text);
        EXPECT_EQ(edit->date(), c.expected);
        EXPECT_EQ(edit->text(), QLocale::c().toString(c.expected, format));
        EXPECT_EQ(w.after->hasFocus(), c.leaves);
    }

    auto* edit = new QDateTimeEdit(kShown);
    datectl::setUpDateEdit(edit);
    BoxWindow w(edit, edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, inOrderOf(format, "20", "06", "2000", "/"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->date(), kShown);
    EXPECT_EQ(edit->text(), QLocale::c().toString(kShown, format));
}

namespace {
// A dialog's date field as the user meets it: its label beside it, an OK button that takes the focus
// and a tool button that does not, each counting its clicks and reading the box's date then.
struct FieldWindow
{
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("Due date:"));
    QDateTimeEdit* edit = new QDateTimeEdit(kShown);
    QPushButton* ok = new QPushButton(QStringLiteral("&OK"));
    QToolButton* tool = new QToolButton;
    QList<QDate> okRead, toolRead;

    FieldWindow()
    {
        datectl::setUpDateEdit(edit);
        edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        auto* layout = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(edit);
        layout->addLayout(row);
        layout->addWidget(ok);
        layout->addWidget(tool);
        QObject::connect(ok, &QPushButton::clicked, [this] { okRead << edit->date(); });
        QObject::connect(tool, &QToolButton::clicked, [this] { toolRead << edit->date(); });
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
};
} // namespace

// A text that names no date within the box's range, typed whole (after Ctrl+A) or part by part into
// the box's own parts: the click, Enter or shortcut that would act on the window with it does nothing,
// the box shows its date again, keeps the focus, and one notice names the field and the text, where the
// box showed the text and an OK stored the date it had before without a word.
TEST_F(TypedDates, ATextThatIsNoDateIsRefusedWhereTheUserActsWithIt)
{
    enum class Act { ClickOk, ClickTool, Enter, AltO };
    const struct
    {
        const char* typed;
        bool whole; // typed from the start after Ctrl+A; else the year typed anew at the end of the box
        Act act;
    } cases[] = {
        { "30.2.2020", true, Act::ClickOk },
        { "1.1.0", true, Act::ClickOk },
        { "1.1.99999", true, Act::ClickOk },
        { "1.1.1700", true, Act::ClickOk }, // before the box's first day
        { "30.2.2020", true, Act::ClickTool },
        { "30.2.2020", true, Act::Enter },
        { "30.2.2020", true, Act::AltO },
        { "0", false, Act::ClickOk },
        { "0", false, Act::ClickTool },
        { "0", false, Act::Enter },
        { "0", false, Act::AltO },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.whole ? " whole" : " in the year") << " act " << int(c.act));
        testsupport::ScriptedMsgBox boxes;
        FieldWindow w;
        new QShortcut(QKeySequence(QStringLiteral("Alt+O")), &w.window, [&w] { w.ok->click(); });
        w.edit->setFocus();
        ASSERT_TRUE(w.edit->hasFocus());
        if (c.whole) {
            QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::keyClick(w.edit, Qt::Key_End);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(w.edit, Qt::Key_Backspace);
        }
        QTest::keyClicks(w.edit, QString::fromLatin1(c.typed));
        const QString shownTyped = w.edit->text();
        EXPECT_NE(shownTyped, QStringLiteral("15.12.2026"));
        switch (c.act) {
        case Act::ClickOk:
            QTest::mouseClick(w.ok, Qt::LeftButton);
            break;
        case Act::ClickTool:
            QTest::mouseClick(w.tool, Qt::LeftButton);
            break;
        case Act::Enter:
            QTest::keyClick(w.edit, Qt::Key_Return);
            break;
        case Act::AltO:
            QTest::keyClick(w.edit, Qt::Key_O, Qt::AltModifier);
            break;
        }
        QApplication::processEvents();
        EXPECT_TRUE(w.okRead.isEmpty());
        EXPECT_TRUE(w.toolRead.isEmpty());
        EXPECT_EQ(w.edit->date(), kShown);
        EXPECT_EQ(w.edit->text(), QStringLiteral("15.12.2026"));
        EXPECT_TRUE(w.edit->hasFocus());
        QString told = mdlGUI::FillTemplate(mdlParashot::GetResString(4640), QStringLiteral("Due date"), 1);
        told = mdlGUI::FillSubject(told, shownTyped, 2);
        told = mdlGUI::FillSubject(told, db::shortDateText(w.edit->minimumDate()), 3);
        told = mdlGUI::FillSubject(told, db::shortDateText(w.edit->maximumDate()), 4);
        told = mdlGUI::FillSubject(told, db::shortDateText(kShown), 5);
        ASSERT_EQ(boxes.prompts.size(), 1) << boxes.prompts.join(" | ").toStdString();
        EXPECT_EQ(boxes.prompts[0].toStdString(), told.toStdString());

        // The date the box shows again is the one the next OK takes.
        QTest::mouseClick(w.ok, Qt::LeftButton);
        EXPECT_EQ(w.okRead, QList<QDate>({ kShown }));
        EXPECT_EQ(boxes.prompts.size(), 1);
    }
}

// A date typed whole and taken is the date every button reads, also one that takes no focus; Esc
// gives the date back without a word.
TEST_F(TypedDates, AWholeDateTypedIsReadByAButtonThatTakesNoFocusAndEscIsSilent)
{
    testsupport::ScriptedMsgBox boxes;
    FieldWindow w;
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.edit, QStringLiteral("20.6.2000"));
    QTest::mouseClick(w.tool, Qt::LeftButton);
    EXPECT_EQ(w.toolRead, QList<QDate>({ kTyped }));

    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.edit, QStringLiteral("30.2.2020"));
    QTest::keyClick(w.edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(w.edit->date(), kTyped);
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(" | ").toStdString();
}
