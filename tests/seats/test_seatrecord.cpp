/*
 * Tests the rules for seats without opening a window: a draft holding the typed text passes
 * through validateSeat and then saveSeat, and a filter draft becomes a mdlDB::Filter whose
 * conditions feed the list and count queries. The fixture tests share gdbMain and plant rows with
 * addMember and addSeat, then read the table back through seatCount or a snapshot. Their expected
 * ids and counts rely on the Seat table being empty when each test starts. The two plain tests
 * cover number parsing and filter input and need no database.
 */
#include "seatsfixture.h"

#include "core/db/mdldb.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "seats/seatrecord.h"
#include "tests/support/boundsql.h"
#include "tests/support/filterterms.h"

using namespace seats;

namespace {
using mdlParashot::T;

// Arguments follow the same order as the fixture's addSeat, but row and seat are text so that
// blanks and bad input can be tried. The default recId of -1 stands for a seat not stored yet; an
// existing id makes the draft an edit of that row.
SeatDraft draftFor(
    int member, int year, int holiday, int minyan, int hall, const QString& row, const QString& seat, int recId = -1)
{
    SeatDraft d;
    d.recId = recId;
    d.memberId = member;
    d.year = year;
    d.holidayId = holiday;
    d.minyanId = minyan;
    d.hallId = hall;
    d.row = row;
    d.seat = seat;
    return d;
}
} // namespace

TEST(SeatNumbers, OnlyWholeNumbersAboveZero)
{
    // Surrounding blanks are dropped before parsing, so "  12 " gives 12, while zero, a sign, a
    // fraction, letters or nothing but blanks give no value instead of an error number.
    const struct
    {
        const char* text;
        std::optional<int> value;
    } cases[] = { { "12", 12 }, { "  12 ", 12 }, { "9999", 9999 }, { "0", std::nullopt }, { "-3", std::nullopt },
        { "2.5", std::nullopt }, { "abc", std::nullopt }, { "", std::nullopt }, { "   ", std::nullopt } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeNumber(c.text), c.value);
    }
}

TEST_F(SeatsTest, ChecksRunInOrderAndNameTheFieldThatTakesTheFocus)
{
    const int moshe = addMember("Moshe", "Cohen");
    SeatDraft noMember = draftFor(moshe, 5784, -1, 0, 2, "3", "7");
    // Each of these three drafts also breaks a later check: this one lacks a hall too, noHall
    // lacks a validity and has row "x", and noValidity keeps row "x". The expected refusal
    // therefore proves the order of the checks, not merely that each one exists.
    noMember.memberId.reset();
    noMember.hallId.reset();
    SeatDraft noHall = draftFor(moshe, 5784, -1, 0, 2, "x", "7");
    noHall.hallId.reset();
    noHall.holidayId.reset();
    SeatDraft noValidity = draftFor(moshe, 5784, -1, 0, 2, "x", "7");
    noValidity.holidayId.reset();
    const struct
    {
        const char* name;
        SeatDraft draft;
        int textId;
        SeatField field;
    } cases[] = {
        { "member first", noMember, 1950, SeatField::Member },
        { "then hall", noHall, 3249, SeatField::Hall },
        { "then validity", noValidity, 3250, SeatField::Validity },
        { "row 0", draftFor(moshe, 5784, -1, 0, 2, "0", "7"), 1971, SeatField::Row },
        { "row empty before a bad seat", draftFor(moshe, 5784, -1, 0, 2, "", "x"), 1971, SeatField::Row },
        { "seat 2.5", draftFor(moshe, 5784, -1, 0, 2, "3", "2.5"), 1971, SeatField::Seat },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = validateSeat(*gdbMain, c.draft);
        // Stops here when there is no refusal, because the next lines dereference it.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, T(c.textId));
        // A bad row and a bad seat share text 1971, so only the field tells which box gets the
        // focus.
        EXPECT_EQ(refusal->field, c.field);
    }
    // The blanks around the row are accepted, and with no seat stored there is nothing to clash
    // with.
    EXPECT_FALSE(validateSeat(*gdbMain, draftFor(moshe, 5784, -1, 0, 2, " 3 ", "7")));
}

TEST_F(SeatsTest, ASeatGivenForThatYearHallAndValidityIsRefusedWithItsHolder)
{
    const int moshe = addMember("Moshe", "Cohen");
    const int david = addMember("David", "Levi");
    const int held = addSeat(moshe, 5784, -1, 0, 2, 3, 7);
    const QString taken = mdlGUI::FillSubject(T(3253), "Cohen Moshe", 1);

    // Whoever asks, the seat is taken; the row itself does not clash with itself.
    for (int member : { moshe, david }) {
        // No recId is passed, so the draft counts as a new seat and even Moshe, who already holds
        // this one, is refused.
        const auto refusal = validateSeat(*gdbMain, draftFor(member, 5784, -1, 0, 2, "3", "7"));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, taken);
    }
    // With the held row's own id the clash check skips that row, which lets a seat pass to another
    // member in an edit.
    EXPECT_FALSE(validateSeat(*gdbMain, draftFor(david, 5784, -1, 0, 2, "3", "7", held)));
    // Any other year, minyan, hall, validity, row or seat is free.
    for (const SeatDraft& free :
        { draftFor(david, 5785, -1, 0, 2, "3", "7"), draftFor(david, 5784, 101, 0, 2, "3", "7"),
            draftFor(david, 5784, -1, 1, 2, "3", "7"), draftFor(david, 5784, -1, 0, 3, "3", "7"),
            draftFor(david, 5784, -1, 0, 2, "4", "7"), draftFor(david, 5784, -1, 0, 2, "3", "8") })
        EXPECT_FALSE(validateSeat(*gdbMain, free));

    // Saving anyway (a second window that checked before the first saved) writes nothing.
    EXPECT_THROW(saveSeat(*gdbMain, draftFor(david, 5784, -1, 0, 2, "3", "7")), SeatTaken);
    EXPECT_EQ(seatCount(), 1);

    // A holder whose member row is gone still holds the seat, shown by number.
    gdbMain->Execute("DELETE FROM Members WHERE MemberID=?", { moshe });
    const auto refusal = validateSeat(*gdbMain, draftFor(david, 5784, -1, 0, 2, "3", "7"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, mdlGUI::FillSubject(T(3253), QString::number(moshe), 1));
}

TEST_F(SeatsTest, NewSeatsTakeTheHighestIdPlusOneAndEditsKeepTheirId)
{
    const int moshe = addMember("Moshe", "Cohen");
    // Ids start at 1 in the empty table, so the seat number doubles as the expected id.
    for (int seat = 1; seat <= 5; ++seat)
        EXPECT_EQ(saveSeat(*gdbMain, draftFor(moshe, 5784, -1, 0, 0, "1", QString::number(seat))), seat);
    // Removing the highest id leaves 4 on top, so the next new seat gets 4 + 1 = 5 again; a
    // deleted id can come back for a different seat.
    deleteSeat(*gdbMain, 5);
    EXPECT_EQ(seatCount(), 4);
    EXPECT_EQ(saveSeat(*gdbMain, draftFor(moshe, 5785, 102, 3, 9, " 12", "40 ")), 5);

    EXPECT_EQ(saveSeat(*gdbMain, draftFor(moshe, 5786, -1, 1, 4, "2", "3", 2)), 2);
    // lng2 holds the record id and lng1 the row. The blanks typed in " 12" and "40 " must be gone
    // from the stored numbers.
    db::Recordset rs = gdbMain->OpenSnapshot("SELECT MemID, YearID, HolidayID, MinyanID, Hall_ID, lng1, SeatID FROM "
                                             "Seat WHERE lng2=5");
    EXPECT_EQ(rs.value(0).toInt(), moshe);
    EXPECT_EQ(rs.value(1).toInt(), 5785);
    EXPECT_EQ(rs.value(2).toInt(), 102);
    EXPECT_EQ(rs.value(3).toInt(), 3);
    EXPECT_EQ(rs.value(4).toInt(), 9);
    EXPECT_EQ(rs.value(5).toInt(), 12);
    EXPECT_EQ(rs.value(6).toInt(), 40);
    // The edit replaced year, minyan, hall, row and seat in row 2 without adding a row, so the
    // total is the four left after the delete plus the one added.
    EXPECT_EQ(seatCount("lng2=2 AND YearID=5786 AND MinyanID=1 AND Hall_ID=4 AND lng1=2 AND SeatID=3"), 1);
    EXPECT_EQ(seatCount(), 5);
}

TEST_F(SeatsTest, FilterConditionsFollowTheChosenFieldsInTheirOrder)
{
    const int head = addMember("Avraham", "Cohen", true);
    const int son = addMember("Yitzchak", "Cohen", false, head);
    const int other = addMember("David", "Levi");

    SeatFilterDraft plain;
    plain.holiday = SeatFilterDraft::Choice { -1, "regular" };
    plain.year = 5784;
    plain.yearText = "5784";
    mdlDB::Filter filter = composeSeatFilter(*gdbMain, plain);
    // Every term is preceded by "And", even the first; sqlCondition drops that leading one and
    // turns the values into placeholders, whose parameters must keep the same order. Fields left
    // unset add no term.
    EXPECT_EQ(termsOf(filter), QStringList({ "And", "HolidayID=-1", "And", "YearID=5784" }));
    EXPECT_EQ(mdlDB::sqlCondition(filter).sql.simplified(), "HolidayID=? And YearID=?");
    EXPECT_EQ(paramsOf(mdlDB::sqlCondition(filter)), "-1, 5784");

    SeatFilterDraft all;
    all.memberIds = { head };
    all.memberNames = { "Avraham Cohen" };
    // Adds the head's relatives to the chosen ids, here the son. In the display text the chosen
    // name stays as given, while the added one is written family name first.
    all.withFamily = true;
    all.hall = SeatFilterDraft::Choice { 2, "hall" };
    all.minyan = SeatFilterDraft::Choice { 1, "minyan" };
    all.row = " 3 ";
    all.seat = "7";
    all.year = 5785;
    filter = composeSeatFilter(*gdbMain, all);
    EXPECT_EQ(termsOf(filter),
        QStringList({ "And", QString("MemID IN (%1, %2)").arg(head).arg(son), "And", "Hall_ID=2", "And", "MinyanID=1",
            "And", "lng1=3", "And", "SeatID=7", "And", "YearID=5785" }));
    EXPECT_EQ(filter.find("MemID")->display, "Avraham Cohen, Cohen Yitzchak");

    // The condition narrows the list query to exactly those seats.
    addSeat(head, 5785, -1, 1, 2, 3, 7);
    // Matches despite its festival validity, because the draft chose no holiday and so the filter
    // has no HolidayID term.
    addSeat(son, 5785, 101, 1, 2, 3, 7);
    // This seat and the next two each miss exactly one criterion: the member, the year, then the
    // seat number. That leaves 2 of the 5.
    addSeat(other, 5785, -1, 1, 2, 3, 7);
    addSeat(head, 5784, -1, 1, 2, 3, 7);
    addSeat(head, 5785, -1, 1, 2, 3, 8);
    const auto listed = [](const mdlDB::Filter& f) {
        const mdlDB::SqlCondition query = seatsListQuery(f);
        return gdbMain->OpenSnapshot(query.sql, query.params).RecordCount();
    };
    EXPECT_EQ(listed(filter), 2);
    // The count query must agree with the list query for the same filter.
    const mdlDB::SqlCondition counted = seatsCountQuery(filter);
    EXPECT_EQ(gdbMain->lookup(counted.sql, counted.params)->toInt(), 2);
    // Covers the head alone, without family, in every year: two seats in 5785 and one in 5784 make
    // 3.
    const mdlDB::Filter member = memberSeatFilter(head);
    EXPECT_EQ(listed(member), 3);
    EXPECT_EQ(listed(mdlDB::Filter()), 5);
    EXPECT_TRUE(seatsListQuery(mdlDB::Filter()).params.isEmpty());
}

TEST(SeatFilterInput, ABadRowOrSeatIsNamedAndBlanksAreNoCriterion)
{
    // The row is checked before the seat, so "1.5" with "x" names the row. Blank text means the
    // field is not filtered on, unlike in validateSeat, where an empty row is refused.
    const struct
    {
        const char* row;
        const char* seat;
        std::optional<SeatField> refused;
    } cases[] = { { "", "", std::nullopt }, { " ", "12", std::nullopt }, { "0", "", SeatField::Row },
        { "1.5", "x", SeatField::Row }, { "xyz", "", SeatField::Row }, { "4", "-2", SeatField::Seat } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + "/" + c.seat);
        SeatFilterDraft d;
        d.row = c.row;
        d.seat = c.seat;
        EXPECT_EQ(validateSeatFilter(d), c.refused);
    }
}
