#include "fixture.h"

#include "core/texts.h"
#include "members/memberevents.h"
#include "members/storedvalues.h"

using namespace members;

class MemberEventsTest : public MembersDb
{
protected:
    long long addYortzite(
        long long member, int relation, QVariant day, QVariant month, QVariant year, const QString& comment = QString())
    {
        execute(*m_db,
            "INSERT INTO Yortzite (MemberID, RelationID, HebDay, HebMonth, HebYear, Comment) VALUES (?,?,?,?,?,?)",
            { member, relation, day, month, year, comment.isNull() ? QVariant() : QVariant(comment) });
        return m_db->lastInsertId();
    }
    QList<std::pair<int, int>> placed(long long member, int year)
    {
        QList<std::pair<int, int>> out;
        for (const UserEvent& e : memberEventsOfYear(*m_db, testCalendar(), member, year))
            out.append({ e.hebDay, e.hebMonth });
        return out;
    }
    const HebrewCalendar& cal = testCalendar();
};

// 5784 and 5787 are leap years, 5785 and 5786 common ones.
TEST_F(MemberEventsTest, AdarOfACommonYearFollowsTheMembersCustomInALeapYear)
{
    struct Case
    {
        QVariant custom;
        int year;
        QList<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        { 2, 5784, { { 10, 13 } } },
        { 1, 5784, { { 10, 12 } } },
        { 0, 5784, { { 10, 12 }, { 10, 13 } } },
        { QVariant(), 5784, { { 10, 12 }, { 10, 13 } } },
        { 0, 5786, { { 10, 13 } } },
    };
    for (const Case& c : cases) {
        const long long m = addMember({ { "lng2", c.custom } });
        addYortzite(m, 0, 10, 13, 5785); // died 10 Adar of a common year
        SCOPED_TRACE(c.year);
        EXPECT_EQ(placed(m, c.year), c.expected);
    }
}

TEST_F(MemberEventsTest, LeapYearAdarsAndBirthdaysIgnoreTheCustom)
{
    const long long m = addMember({ { "lng2", 0 }, { "HebBirthdayDay", 5 }, { "HebBirthdaymonth", 13 } });
    addYortzite(m, 1, 10, 12, 5784); // Adar I of a leap year
    addYortzite(m, 2, 11, 13, 5784); // Adar II of a leap year
    EXPECT_EQ(placed(m, 5787), (QList<std::pair<int, int>> { { 5, 13 }, { 10, 12 }, { 11, 13 } }));
    const QList<UserEvent> common = memberEventsOfYear(*m_db, cal, m, 5785);
    ASSERT_EQ(common.size(), 3);
    // Adar I asked of a common year falls on its Adar.
    EXPECT_EQ(civilDateOf(cal, common[1], 5785), cal.toCivil({ 10, 13, 5785 }));
    EXPECT_EQ(civilDateOf(cal, common[1], 5785), QDate(2025, 3, 10));
}

TEST_F(MemberEventsTest, ThirtiethOfAShortMonthFallsOnThe29thButReadsThe30th)
{
    const long long m = addMember({});
    addYortzite(m, 0, 30, 8, 5771);
    const QList<UserEvent> events = memberEventsOfYear(*m_db, cal, m, 5784);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(civilDateOf(cal, events[0], 5784), cal.toCivil({ 29, 8, 5784 }));
    EXPECT_EQ(events[0].eventDesc, formatEventDescription(0, QString(), 30, 8));
    EXPECT_TRUE(events[0].eventDesc.endsWith(" , '" + dayText(30) + " , " + monthText(8) + "'"));
}

// A row whose Hebrew day holds Null is listed without a date, beside the rest, so that it can be
// opened, fixed or deleted, where it was skipped (only logged) and no window showed it.
TEST_F(MemberEventsTest, ARowWithoutAHebrewDayIsListedWithoutADateBesideTheRest)
{
    const long long m = addMember({ { "HebMarriageDay", 3 }, { "HebMarriageMonth", 7 } });
    addYortzite(m, 3, 1, 1, 5780);
    addYortzite(m, 4, QVariant(), 2, 5780);
    const long long ev = addYortzite(m, kPrivateEventRelation, 6, 6, 5780, "party");
    const long long undated = addYortzite(m, kPrivateEventRelation, QVariant(), QVariant(), QVariant(), "siyum");
    QList<mdlDB::KeptField> unread;
    const QList<UserEvent> events = memberEventsOfYear(*m_db, cal, m, 5785, &unread);
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events[0].eventId, -1); // the wedding
    EXPECT_EQ(events[1].eventId, -1); // the brother's memorial day
    EXPECT_EQ(events[2].eventId, -1); // the sister's, without a day
    EXPECT_EQ(events[2].hebDay, 0);
    EXPECT_EQ(events[3].eventId, ev); // the private event
    EXPECT_TRUE(events[3].eventDesc.startsWith(mdlParashot::GetResString(1220) + "-party , '"));
    EXPECT_EQ(events[4].eventId, undated); // the private event without a Hebrew date
    EXPECT_EQ(events[4].hebDay, 0);
    EXPECT_FALSE(civilDateOf(cal, events[4], 5785).isValid());
    EXPECT_TRUE(unread.isEmpty()); // a Null names nothing to tell
    EXPECT_TRUE(memberEventsOfYear(*m_db, cal, addMember({}), 5785).isEmpty());
}

TEST_F(MemberEventsTest, MemorialDayEditorOffersParentsOnceAndFillsTheirNames)
{
    const long long m = addMember({ { "FatherName", "Yaakov" }, { "MotherName", "  " } });
    QList<int> codes = relationChoices(*m_db, m, -1);
    EXPECT_EQ(codes.first(), 0);
    EXPECT_EQ(codes.last(), 14);
    EXPECT_EQ(codes.size(), 16);

    MemorialDay father { -1, m, 0, QDateTime(QDate(2025, 3, 29), QTime(23, 0)), "   ", std::nullopt, {}, {}, false, {},
        {}, {}, false };
    const long long fatherRow = saveMemorialDay(*m_db, cal, father);
    EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", fatherRow).toString(), "Yaakov");
    EXPECT_EQ(cell("Yortzite", "HebDay", "YortziteID", fatherRow).toInt(), 1); // after nightfall: 1 Nisan
    EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", fatherRow).toInt(), 1);
    EXPECT_EQ(dateFromVariant(cell("Yortzite", "YDate", "YortziteID", fatherRow)).time(), QTime(23, 0));

    const long long motherRow = saveMemorialDay(*m_db, cal,
        { -1, m, 1, QDateTime(QDate(2020, 1, 1), QTime()), "", std::nullopt, {}, {}, false, {}, {}, {}, false });
    EXPECT_FALSE(cell("Yortzite", "Comment", "YortziteID", motherRow).isValid()); // blank mother's name: Null
    const long long brotherRow = saveMemorialDay(*m_db, cal,
        { -1, m, 3, QDateTime(QDate(2020, 1, 1), QTime()), " Dan", std::nullopt, {}, {}, false, {}, {}, {}, false });
    EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", brotherRow).toString(), " Dan"); // kept as typed
    addYortzite(m, kPrivateEventRelation, 1, 1, 5780, "x");

    codes = relationChoices(*m_db, m, -1);
    EXPECT_EQ(codes.first(), 2);
    codes = relationChoices(*m_db, m, fatherRow); // editing the father's row keeps the father
    EXPECT_EQ(codes.first(), 0);
    EXPECT_FALSE(codes.contains(1));

    // Only a chosen relation is stored.
    EXPECT_THROW(
        saveMemorialDay(*m_db, cal,
            { -1, m, -1, QDateTime(QDate(2020, 1, 1), QTime()), "x", std::nullopt, {}, {}, false, {}, {}, {}, false }),
        db::DbError);
    // Editing keeps the row; a vanished row is added anew.
    MemorialDay edit = *loadMemorialDay(*m_db, brotherRow);
    edit.name = "Dan";
    EXPECT_EQ(saveMemorialDay(*m_db, cal, edit), brotherRow);
    deleteYortzite(*m_db, brotherRow);
    EXPECT_NE(saveMemorialDay(*m_db, cal, edit), brotherRow);
}

TEST_F(MemberEventsTest, PrivateEventsStoreAShortNeverBlankDescription)
{
    EXPECT_EQ(privateEventText("abcdefghijklmnopqrs uvwxy"), "abcdefghijklmnopqrs");
    EXPECT_EQ(privateEventText("     "), mdlParashot::GetResString(3172));
    const long long m = addMember({});
    const long long id = addPrivateEvent(*m_db, cal, m, QDateTime(QDate(2025, 3, 29), QTime(23, 30)), "bar");
    EXPECT_EQ(cell("Yortzite", "RelationID", "YortziteID", id).toInt(), 20);
    EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", id).toInt(), 1);
    EXPECT_TRUE(updatePrivateEvent(*m_db, cal, id, m, QDateTime(QDate(2025, 3, 29), QTime(10, 0)), "baz"));
    EXPECT_EQ(cell("Yortzite", "Comment", "YortziteID", id).toString(), "baz");
    EXPECT_EQ(cell("Yortzite", "HebMonth", "YortziteID", id).toInt(), 13);
    deleteYortzite(*m_db, id);
    EXPECT_FALSE(updatePrivateEvent(*m_db, cal, id, m, QDateTime::currentDateTime(), "x"));
    EXPECT_FALSE(cell("Yortzite", "YortziteID", "YortziteID", id).isValid());
}

TEST_F(MemberEventsTest, MitzvaDateCountsHebrewYearsAndAdjustsMissingDays)
{
    struct Case
    {
        HebDate born;
        bool man;
        bool evening;
        HebDate expected;
    };
    const Case cases[] = {
        { { 30, 8, 5771 }, true, false, { 29, 8, 5784 } }, // long Heshvan at birth, short at 13
        { { 30, 9, 5771 }, true, false, { 29, 9, 5784 } }, // Kislev likewise
        { { 10, 12, 5771 }, true, false, { 10, 12, 5784 } }, // Adar I stays Adar I in a leap year...
        { { 10, 12, 5771 }, false, false, { 10, 13, 5783 } }, // ...and is Adar in a common one
        { { 10, 13, 5772 }, false, false, { 10, 13, 5784 } }, // Adar of a common year: Adar II
        { { 5, 7, 5772 }, true, true, { 6, 7, 5785 } }, // after nightfall: counted from the next day
    };
    for (const Case& c : cases) {
        const QDateTime birth(cal.toCivil(c.born), c.evening ? QTime(23, 0) : QTime(0, 0));
        SCOPED_TRACE(c.born.day * 100 + c.born.month);
        EXPECT_EQ(mitzvaHebrewDate(cal, birth, c.man), c.expected);
    }
    const QDate shabbat = mitzvaShabbat(cal, QDateTime(QDate(2012, 1, 1), QTime()), true);
    EXPECT_EQ(shabbat.dayOfWeek(), Qt::Saturday);
    EXPECT_LE(cal.toCivil(mitzvaHebrewDate(cal, QDateTime(QDate(2012, 1, 1), QTime()), true)).daysTo(shabbat), 6);
}

// A stored member key that is not whole names no member, never the one it rounds to (2.6 read as
// 3), and a day saved without a change keeps it as stored; a whole key reads and stays as it is.
TEST_F(MemberEventsTest, AMemorialDaysMemberKeyThatIsNotWholeNamesNoMember)
{
    const long long m = addMember({});
    const struct
    {
        QVariant stored;
        long long read;
        const char* quoted;
    } cases[] = {
        { 2.6, 0, "2.6" },
        { QVariant(), 0, "NULL" },
        { m, m, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        const long long row = saveMemorialDay(*m_db, cal,
            { -1, m, 3, QDateTime(QDate(2020, 1, 1), QTime()), "Dan", std::nullopt, {}, {}, false, {}, {}, {}, false });
        execute(*m_db, "UPDATE Yortzite SET MemberID=? WHERE YortziteID=?", { c.stored, row });
        const std::optional<MemorialDay> day = loadMemorialDay(*m_db, row);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(day->memberId, c.read);
        EXPECT_EQ(saveMemorialDay(*m_db, cal, *day), row);
        EXPECT_EQ(cell("Yortzite", "quote(MemberID)", "YortziteID", row).toString(),
            c.quoted ? QString(c.quoted) : QString::number(m));
    }
}
