#pragma once

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

#include <gtest/gtest.h>

// A main database made by the program's schema and open as the program's main database, with a
// few members, the Hebrew texts, the calendar library and scripted answers to message boxes.
class SeatsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    int addMember(const QString& first, const QString& family, bool familyHead = false, int fatherId = 0);
    // Adds a seat row directly and returns its lng2.
    int addSeat(int member, int year, int holiday, int minyan, int hall, int row, int seat);
    int seatCount(const QString& where = QString());

    QTemporaryDir m_dir;
    QStringList m_prompts; // every message box shown, in order
    std::deque<int> m_answers; // answers to the next boxes; the default button when empty
    // A Thursday in Elul 5784 (the coming Saturday is still in 5784) and the Friday after Rosh
    // Hashanah 5785, which fell on a Thursday (the last Saturday was in 5784, the coming one in 5785).
    static inline const QDate kElul5784 { 2024, 8, 29 };
    static inline const QDate kAfterRoshHashanah5785 { 2024, 10, 4 };
};
