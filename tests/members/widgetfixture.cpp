#include "widgetfixture.h"

#include "core/msgbox.h"
#include "members/hebrewcalendar.h"
#include "ui/datectl/datecalendar.h"

#include <QApplication>

namespace {
// Calendar objects for the date controls, computed like the members logic computes.
class ArithmeticDateCalendar : public DateCalendar
{
public:
    void setInIsrael(bool) override { }
    void setCivilDate(int day, int month, int year) override { m_date = QDate(year, month, day); }
    void setHebrewDate(int day, int month, int year) override { m_date = cal().toCivil({ day, month, year }); }
    int civilDay() const override { return m_date.day(); }
    int civilMonth() const override { return m_date.month(); }
    int civilYear() const override { return m_date.year(); }
    int hebrewDay() const override { return cal().toHebrew(m_date).day; }
    int hebrewMonth() const override { return cal().toHebrew(m_date).month; }
    int hebrewYear() const override { return cal().toHebrew(m_date).year; }
    void increaseDay(int count) override { m_date = m_date.addDays(count); }

private:
    static const members::HebrewCalendar& cal() { return members::defaultCalendar(); }
    QDate m_date = QDate::currentDate();
};

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "members-widget-test";
    static char* argv[] = { name, nullptr };
    if (!QApplication::instance())
        new QApplication(argc, argv);
}
} // namespace

void MembersWidgetTest::SetUp()
{
    ensureApplication();
    MembersDb::SetUp();
    setDateCalendarFactory([] { return std::make_unique<ArithmeticDateCalendar>(); });
    mdlGUI::setMsgBoxHandler([this](const QString& prompt, int buttons, const QString&) {
        m_prompts << prompt;
        if (m_answers.empty())
            return mdlGUI::defaultButtonOf(buttons);
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

void MembersWidgetTest::TearDown()
{
    mdlGUI::setMsgBoxHandler(nullptr);
    setDateCalendarFactory(nullptr);
    MembersDb::TearDown();
}

members::MembersContext MembersWidgetTest::context() const
{
    members::MembersContext ctx;
    ctx.db = m_db;
    ctx.picFolder = m_dir.filePath("pic");
    ctx.roles = { { 1, "Gabbai" }, { 5, "Treasurer" } };
    ctx.mailingLists = { { 2, "News" } };
    ctx.portions = { { 0, "Bereshit" }, { 12, "Vayechi" }, { 20, "Terumah" } };
    return ctx;
}
