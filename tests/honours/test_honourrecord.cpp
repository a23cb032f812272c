/*
 * Tests honour records against a database: the date of a reading, the checks on a draft, and
 * storing, changing and deleting honours together with their pledges. Tests that need a draft
 * start from the fixture's complete one and alter the part under test. Those that store something
 * read the rows back from AliyotMgmt (honours) and Accountancy (pledges), so that the stored state
 * is checked as well as the returned result.
 */
#include "honours/honourrecord.h"

#include "candidatesfixture.h"

using honours::HonourDraft;
using honours::HonourKind;

class HonourRecords : public HonoursDb
{
protected:
    // The base set-up must run first, because member() adds its row to the database that set-up
    // prepares.
    void SetUp() override
    {
        HonoursDb::SetUp();
        m_locked.RemoveAll();
        m_member = member("Levi");
    }
    void TearDown() override { HonoursDb::TearDown(); }

    // A draft that passes validation as it stands: type 0 of portion 0 in 5785. It carries no
    // amount, comment or family head, so a test that wants a pledge has to set amountText itself.
    HonourDraft draft()
    {
        HonourDraft d;
        d.memberId = m_member;
        d.memberName = QStringLiteral("Cohen Levi");
        d.parashaId = 0;
        d.reading.year = 5785;
        d.typeId = 0;
        d.typeText = QStringLiteral("Cohen");
        d.readingText = QStringLiteral("Bereshit");
        d.yearText = QStringLiteral("5785");
        return d;
    }
    // The table name is joined into the SQL text and not bound as a parameter, so pass only names
    // written in the tests.
    int count(const QString& table)
    {
        return mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from ") + table);
    }

    // Locked years, keyed by the civil year as text; addHonour gets a pointer to it.
    Dictionary m_locked;
    int m_member = 0;
};

// The date of a reading: the Shabbat of the portion, or the festival's first day; the later
// Pesach entry of a festival list is 6 days later in Israel and 5 outside.
TEST_F(HonourRecords, DateOfReadingByPortionAndFestival)
{
    EXPECT_EQ(honours::ComputeHonourDate({ 5785, 0, false, 0 }, true), shabbatOf(5785, 0));
    const QDate pesach = hebrew(15, 1, 5785);
    EXPECT_EQ(honours::ComputeHonourDate({ 5785, 102, true, 0 }, true), pesach);
    // The second argument below is an index into this list, not a reading's key: index 1 is the
    // first 102 and index 2 its repeat, which gets the offset.
    const QList<int> list { 101, 102, 102, 103 };
    EXPECT_EQ(honours::festivalDayOffset(list, 1, true), 0);
    EXPECT_EQ(honours::festivalDayOffset(list, 2, true), 6);
    EXPECT_EQ(honours::festivalDayOffset(list, 2, false), 5);
    EXPECT_EQ(honours::ComputeHonourDate({ 5785, 102, true, 6 }, true), pesach.addDays(6));
}

// Each case spoils a complete draft in one respect. The kind matters too: a missing type gives
// 1955 for Aliya, but 1956 for Kibud and Any.
TEST_F(HonourRecords, ChecksInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(HonourDraft&)> change;
        HonourKind kind;
        // The text id the refusal must carry; nullopt means the draft must be accepted.
        std::optional<int> textId;
    };
    const Case cases[] = {
        { "complete", [](HonourDraft&) {}, HonourKind::Aliya, std::nullopt },
        { "no member", [](HonourDraft& d) { d.memberId.reset(); }, HonourKind::Aliya, 1950 },
        { "no portion", [](HonourDraft& d) { d.parashaId.reset(); }, HonourKind::Aliya, 1946 },
        { "no festival",
            [](HonourDraft& d) {
                d.parashaId.reset();
                d.reading.byFestival = true;
            },
            HonourKind::Kibud, 3002 },
        { "no aliya type", [](HonourDraft& d) { d.typeId.reset(); }, HonourKind::Aliya, 1955 },
        { "no kibud type", [](HonourDraft& d) { d.typeId.reset(); }, HonourKind::Kibud, 1956 },
        { "editor asks for a type", [](HonourDraft& d) { d.typeId.reset(); }, HonourKind::Any, 1956 },
        { "amount rounding to 0", [](HonourDraft& d) { d.amountText = "0.004"; }, HonourKind::Aliya, 1968 },
        { "amount of letters", [](HonourDraft& d) { d.amountText = "abc"; }, HonourKind::Aliya, 1968 },
        { "amount above the maximum", [](HonourDraft& d) { d.amountText = "10000.01"; }, HonourKind::Aliya, 1968 },
        { "amount at the maximum", [](HonourDraft& d) { d.amountText = "10000"; }, HonourKind::Aliya, std::nullopt },
        { "blank amount", [](HonourDraft& d) { d.amountText = "   "; }, HonourKind::Aliya, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh draft for each case keeps one case's change from reaching the next.
        HonourDraft d = draft();
        c.change(d);
        // The last argument is the highest amount allowed, itself included: 10000 passes and
        // 10000.01 is refused with 1968. Blanks count as no amount, whereas 0.004 is refused
        // because it rounds to 0.
        const auto refusal = honours::validateHonour(d, c.kind, 10000);
        EXPECT_EQ(refusal ? std::optional<int>(refusal->textId) : std::nullopt, c.textId);
    }
}

// The honour and its pledge are stored together; the default comment names type and reading,
// and with the pledge booked to the family head also member and year.
TEST_F(HonourRecords, HonourWithPledgeToTheFamilyHead)
{
    const int head = member("Head");
    // FatherID makes the first member the head of the second. The head's own row names nobody, so
    // looking up his head below finds none.
    gdbMain->Execute(QStringLiteral("Update Members Set FatherID=? Where MemberID=?"), { head, m_member });
    const auto found = honours::familyHeadOf(*gdbMain, m_member);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, head);
    EXPECT_FALSE(honours::familyHeadOf(*gdbMain, head));

    HonourDraft d = draft();
    d.amountText = QStringLiteral("180");
    d.familyHeadId = found->id;
    d.familyHeadName = found->name;
    d.pledgeToFamilyHead = true;
    // The first flag asks for the pledge; the later call in this test passes false and adds no
    // ledger row although the amount is still 180.
    const auto saved = honours::addHonour(*gdbMain, d, true, true, &m_locked);
    EXPECT_EQ(saved.pledge, honours::PledgeOutcome::Stored);
    EXPECT_EQ(saved.comment, QStringLiteral("Cohen Levi,Cohen,Bereshit,5785"));
    db::Recordset pledge = gdbMain->OpenSnapshot(QStringLiteral("Select * from Accountancy"));
    ASSERT_EQ(pledge.RecordCount(), 1);
    EXPECT_EQ(pledge.value("MemberID").toInt(), head);
    EXPECT_EQ(pledge.value("Amount").toDouble(), 180.0);
    EXPECT_EQ(pledge.value("TransactionID").toInt(), 5);
    EXPECT_FALSE(pledge.value("HasReceipt").toBool());
    EXPECT_EQ(pledge.value("TransactionDate").toDateTime().date(), shabbatOf(5785, 0));
    EXPECT_EQ(pledge.value("Comment").toString(), saved.comment);
    db::Recordset honour = gdbMain->OpenSnapshot(QStringLiteral("Select * from AliyotMgmt"));
    EXPECT_EQ(honour.value("AliyaDate").toDateTime().date(), shabbatOf(5785, 0));
    EXPECT_EQ(honour.value("Comment").toString(), saved.comment);

    // Without the head option the comment has two parts and the member pledges.
    d.pledgeToFamilyHead = false;
    // The default comment is built only for a draft whose comment is empty.
    d.comment.clear();
    EXPECT_EQ(honours::addHonour(*gdbMain, d, false, true, &m_locked).comment, QStringLiteral("Cohen,Bereshit"));
    EXPECT_EQ(count("AliyotMgmt"), 2);
    EXPECT_EQ(count("Accountancy"), 1);
}

// A pledge in a locked year is left out and the honour kept; a failing pledge stores neither.
TEST_F(HonourRecords, PledgeFailuresAndLockedYears)
{
    HonourDraft d = draft();
    d.amountText = QStringLiteral("50");
    // The lock goes by the civil year of the reading's date, not by the Hebrew year: Shabbat
    // Bereshit of 5785 falls in 2024, so the key is "2024".
    m_locked.Add(QString::number(shabbatOf(5785, 0).year()), QStringLiteral("1"));
    EXPECT_EQ(honours::addHonour(*gdbMain, d, true, true, &m_locked).pledge, honours::PledgeOutcome::LockedYear);
    EXPECT_EQ(count("AliyotMgmt"), 1);
    EXPECT_EQ(count("Accountancy"), 0);

    // With the year still locked the pledge would be skipped, and the failure tested next would
    // never occur.
    m_locked.RemoveAll();
    d.familyHeadName = QString(300, QLatin1Char('x')); // longer than MemberName of the ledger
    d.familyHeadId = m_member;
    d.pledgeToFamilyHead = true;
    EXPECT_THROW(honours::addHonour(*gdbMain, d, true, true, &m_locked), db::DbError);
    // The one honour is from the locked-year call above; a count of 2 would mean that the honour
    // outlived its failed pledge.
    EXPECT_EQ(count("AliyotMgmt"), 1);
    EXPECT_EQ(count("Accountancy"), 0);
}

// One honour is followed from creation to deletion, so the steps depend on each other: the refused
// updates must leave the row as the first update wrote it, and the year's deletion must spare it.
TEST_F(HonourRecords, EditAndDelete)
{
    HonourDraft d = draft();
    const int id = honours::addHonour(*gdbMain, d, false, true, &m_locked).honourId;
    d.comment = QStringLiteral("changed");
    // Moves the honour from a portion to a festival. The update must work out the date anew, here
    // 15 Nisan 5785, the first day of Pesach.
    d.parashaId = 102;
    d.reading.byFestival = true;
    d.typeId = 12;
    honours::updateHonour(*gdbMain, id, d, true);
    db::Recordset row = gdbMain->OpenSnapshot(QStringLiteral("Select * from AliyotMgmt"));
    EXPECT_EQ(row.value("ParashaID").toInt(), 102);
    EXPECT_EQ(row.value("AliyaTypeID").toInt(), 12);
    EXPECT_EQ(row.value("AliyaDate").toDateTime().date(), hebrew(15, 1, 5785));
    EXPECT_EQ(row.value("Comment").toString(), QStringLiteral("changed"));

    // An update without a type must throw and leave the stored type at 12.
    d.typeId.reset();
    EXPECT_THROW(honours::updateHonour(*gdbMain, id, d, true), db::DbError);
    EXPECT_EQ(mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select AliyaTypeID from AliyotMgmt")), 12);
    // Only one honour is stored at this point, so id + 1 names no row.
    EXPECT_THROW(honours::updateHonour(*gdbMain, id + 1, draft(), true), honours::HonourMissing);

    d = draft();
    d.reading.year = 5784;
    honours::addHonour(*gdbMain, d, false, true, &m_locked);
    honours::addHonour(*gdbMain, d, false, true, &m_locked);
    // Deletes just the two honours of 5784. The edited one belongs to 5785 and is still there for
    // deleteHonour, which returns true once and false when the row is gone.
    EXPECT_EQ(honours::deleteHonoursOfYear(*gdbMain, 5784), 2);
    EXPECT_TRUE(honours::deleteHonour(*gdbMain, id));
    EXPECT_FALSE(honours::deleteHonour(*gdbMain, id));
    EXPECT_EQ(count("AliyotMgmt"), 0);
}
