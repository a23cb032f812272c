#pragma once

#include "ui/datectl/datecalendar.h"

// Calendar arithmetic for the widget tests: the rules of the Hebrew calendar with the clamping
// the date controls rely on.
class TestCalendar : public DateCalendar
{
public:
    TestCalendar();
    void setInIsrael(bool) override { }
    void setCivilDate(int day, int month, int year) override;
    void setHebrewDate(int day, int month, int year) override;
    int civilDay() const override;
    int civilMonth() const override;
    int civilYear() const override;
    int hebrewDay() const override;
    int hebrewMonth() const override;
    int hebrewYear() const override;
    void increaseDay(int count) override
    {
        if (count > 0)
            m_fixed += count;
    }

    static bool isLeap(int year);
    static int monthLength(int month, int year);

private:
    struct Hebrew
    {
        int day, month, year;
    };
    Hebrew hebrew() const;
    long m_fixed; // days since the start of the common era (day 1 = 1 January of year 1)
};

// Installs the test calendar for the life of a test.
struct UseTestCalendar
{
    UseTestCalendar();
    ~UseTestCalendar();
};
