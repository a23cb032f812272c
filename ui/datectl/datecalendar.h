#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// One calendar object as the date controls use it: a single day in both calendars. Months are
// numbered 1 Nisan .. 6 Elul, 7 Tishrei .. 11 Shevat, 12 Adar I, 13 Adar II; the one Adar of a
// common year reads 13. Setters clamp a month or a day that the year lacks.
class DateCalendar
{
public:
    virtual ~DateCalendar() = default;
    virtual void setInIsrael(bool inIsrael) = 0;
    virtual void setCivilDate(int day, int month, int year) = 0;
    virtual void setHebrewDate(int day, int month, int year) = 0;
    virtual int civilDay() const = 0;
    virtual int civilMonth() const = 0;
    virtual int civilYear() const = 0;
    virtual int hebrewDay() const = 0;
    virtual int hebrewMonth() const = 0;
    virtual int hebrewYear() const = 0;
    virtual void increaseDay(int count) = 0;
};

// A failure of a date control, with the number its callers test.
class DateControlError : public std::runtime_error
{
public:
    DateControlError(int number, const QString& description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
    {
    }
    int number() const { return m_number; }
    QString description() const { return QString::fromStdString(what()); }

private:
    int m_number;
};

// A new calendar object with InIsrael already set from g_bInIsrael. Throws DateControlError when
// no calendar object can be created.
std::unique_ptr<DateCalendar> createDateCalendar();

using DateCalendarFactory = std::function<std::unique_ptr<DateCalendar>()>;
// Replaces the way calendar objects are made (the component registry by default); returns the
// previous factory. An empty factory restores the default.
DateCalendarFactory setDateCalendarFactory(DateCalendarFactory factory);
