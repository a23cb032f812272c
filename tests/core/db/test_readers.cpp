/*
 * Exercises the readers that turn stored values, query results and member rows into plain values,
 * lists and texts. The NullSafeReaders tests pass QVariants straight in and need no database. The
 * ReaderTest ones add their own rows to gdbMain, call one function of mdlDB and compare the
 * result. Where a problem is to be told by the caller, they also check that m_messages stayed
 * empty.
 */
#include "datafixture.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "core/vberror.h"
#include "platform/db/jetdate.h"
#include "ui/memberscombo.h"

#include <QApplication>

using namespace mdlDB;

namespace {
// Adds the test calendar registry to the database fixture, for the test that counts in Hebrew
// years.
class ReaderTest : public DataTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, and googletest calls only the one
        // it finds through the fixture in use, so the base set-up has to be called by hand.
        DataTest::SetUpTestSuite();
        s_calendar = kadrix::testing::useTestRegistry();
    }
    // Static because googletest makes a new fixture object for each test while the suite is set up
    // once. It starts as false, so a test that needs the calendar can stop early if the registry
    // was not put in place.
    static inline bool s_calendar = false;
};
} // namespace

TEST(NullSafeReaders, GiveTheDefaultOnlyForNullOrUnreadableValues)
{
    // A valid date that none of the inputs below holds, so getting it back proves that the default
    // was used.
    const QDateTime fallback(QDate(1890, 1, 1), QTime(0, 0));
    EXPECT_EQ(strClearNull(QVariant(), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(strClearNull(5, QStringLiteral("x")), QStringLiteral("5"));
    EXPECT_EQ(lngClearNull(QVariant(), 7), 7);
    // Halves go to the even neighbour, as in Visual Basic's CLng: 2.5 gives 2 and 3.5 gives 4.
    // Cutting off would give 3 for the second, and rounding halves up would give 3 for the first.
    EXPECT_EQ(lngClearNull(2.5, 0), 2);
    EXPECT_EQ(lngClearNull(3.5, 0), 4);
    EXPECT_EQ(intClearNull(QStringLiteral("12"), 0), 12);
    EXPECT_DOUBLE_EQ(dblClearNull(QVariant(), 1.5), 1.5);
    // A text that is no number raises an error instead of giving the default. The date reader
    // differs: it gives the fallback for a text it can't read.
    EXPECT_THROW(lngClearNull(QStringLiteral("abc"), 0), VbError);
    // Visual Basic writes True as -1, so any reader that accepted only 1 would fail here.
    EXPECT_TRUE(boolClearNull(-1, false));
    // A stored 0 is a value, not a null, so it wins over the default of true.
    EXPECT_FALSE(boolClearNull(0, true));
    EXPECT_TRUE(boolClearNull(QVariant(), true));
    EXPECT_FALSE(boolClearNull(QStringLiteral("True"), false)) << "a text is not numeric";
    EXPECT_TRUE(boolClearNull(QVariant(true), false));
    EXPECT_EQ(dateClearNull(QStringLiteral("not a date"), fallback), fallback);
    EXPECT_EQ(dateClearNull(QVariant(), fallback), fallback);
    const QDateTime day(QDate(2010, 2, 1), QTime(23, 0));
    EXPECT_EQ(dateClearNull(day, fallback), day);
    // Only a text of nothing but blanks becomes null. One with content comes back with its outer
    // blanks, as the next check shows.
    EXPECT_FALSE(EmptyStringToNull(QStringLiteral("   ")).isValid());
    EXPECT_EQ(EmptyStringToNull(QStringLiteral(" a ")).toString(), QStringLiteral(" a "));
}

// A stored code or key names the entry of its number only when it is a whole number within a whole
// number's range: a real that is not whole (2.6, as another program may store it) names none, where
// it read as the code it rounds to (2.6 as 3, a credit card); a notice names it as stored.
TEST(NullSafeReaders, AStoredCodeNamesAnEntryOnlyAsAWholeNumber)
{
    // Each row holds the stored value, the code it should give (nullopt for none) and the text a
    // notice should show; a null pointer there skips the text check. 5000000000 is whole but above
    // 2147483647, the largest qint32, so it names no entry.
    const struct
    {
        QVariant stored;
        std::optional<qint32> code;
        const char* told;
    } cases[] = {
        { 3, 3, "3" },
        { 3.0, 3, "3" },
        { -1, -1, "-1" },
        { QStringLiteral("3"), 3, "3" },
        { 2.6, std::nullopt, "2.6" },
        { 2.5, std::nullopt, "2.5" },
        { 3.9, std::nullopt, "3.9" },
        { -0.4, std::nullopt, "-0.4" },
        { QStringLiteral("2.6"), std::nullopt, "2.6" },
        { 1e300, std::nullopt, "1e+300" },
        { qint64(5000000000), std::nullopt, "5000000000" },
        { QStringLiteral("abc"), std::nullopt, "abc" },
        { QVariant(), std::nullopt, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(storedCode(c.stored), c.code);
        // No row holds -7, so it can't be mistaken for a stored code: 3.0 gives 3, while 2.6 has
        // no code and gives -7.
        EXPECT_EQ(codeClearNull(c.stored, -7), c.code.value_or(-7));
        if (c.told) {
            EXPECT_EQ(storedValueText(c.stored).toStdString(), c.told);
        }
    }
}

TEST_F(ReaderTest, SingleValueQueries)
{
    addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    // The condition is never true, so the query has no row at all, and that reads as 0 just like a
    // row without a spouse in the next check.
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select MemberID from Members where 1=2")), 0);
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select SpouseID from Members")), 0);
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Members")), 1);
    // In SQL a sum over no rows is null, not zero; the reader has to turn it into 0.0.
    EXPECT_DOUBLE_EQ(GetDoubleFromSql(*gdbMain, QStringLiteral("Select Sum(Amount) from Accountancy")), 0.0);
    // A query that can't run must not pass for an empty result, so the error reaches the caller.
    EXPECT_THROW(GetLongFromSql(*gdbMain, QStringLiteral("Select nothing from nowhere")), db::DbError);
}

TEST_F(ReaderTest, MembersComboItems)
{
    const int dan = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int ruth = addMember(QStringLiteral("Cohen"), QStringLiteral("Ruth"), false);
    const int avi = addMember(QStringLiteral("Avrahami"), QStringLiteral("Avi"), true, QStringLiteral("Meir"));
    gdbMain->Execute(QStringLiteral("Update Members set FemilyHead=True, Marrid=1 where MemberID=?"), { dan });
    gdbMain->Execute(QStringLiteral("Update Members set Marrid=1 where MemberID=?"), { ruth });

    auto all = MembersComboItems(*gdbMain, false, -1, true, -1, -1, 1933, QString());
    // One heading and three members. The heading carries -1 in place of a member's number. Avi was
    // added last but comes first among the members, so the order follows the names: Avrahami, then
    // Cohen Dan, then Cohen Ruth.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].text, mdlParashot::GetResString(1933));
    EXPECT_EQ(all[0].itemData, -1);
    EXPECT_EQ(all[1].text, QStringLiteral("Avrahami Avi Meir"));
    EXPECT_EQ(all[1].itemData, avi);
    EXPECT_EQ(all[2].itemData, dan);
    EXPECT_EQ(all[3].itemData, ruth);

    auto menNotHeads = MembersComboItems(*gdbMain, false, -1, false, 0, -1, 0, QString());
    // Without a heading the members start at index 0. Dan is out as a family head and Ruth as a
    // woman, which leaves Avi.
    ASSERT_EQ(menNotHeads.size(), 1u);
    EXPECT_EQ(menNotHeads[0].itemData, avi);

    // A spouse list for Dan: women, not heads, married, Dan himself excluded.
    auto spouses = MembersComboItems(*gdbMain, false, 0, true, 0, dan, 1978, QStringLiteral("Marrid<>0 And Marrid<>2"));
    // The heading is entry 0, so Ruth, the only match, is entry 1.
    ASSERT_EQ(spouses.size(), 2u);
    EXPECT_EQ(spouses[1].itemData, ruth);

    auto families = MembersComboItems(*gdbMain, true, -1, false, -1, -1, 0, QString());
    EXPECT_EQ(families[0].text, QStringLiteral("Avrahami"));

    int argc = 0;
    QApplication app(argc, nullptr);
    // A widget needs a QApplication to exist first; declared after it, the combo is also destroyed
    // before it.
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    FillMembersCombo(*gdbMain, &combo, false, -1, false, -1, -1, 0, QString());
    // Three and not four: the entry "old" is cleared before the members go in. Filling also leaves
    // nothing selected.
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.itemData(2).toInt(), ruth);
}

TEST_F(ReaderTest, CanDeleteMemberNamesTheFirstReason)
{
    const int head = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const int spouse = addMember(QStringLiteral("Cohen"), QStringLiteral("Ruth"), false);
    const int payer = addMember(QStringLiteral("Levi"), QStringLiteral("Moshe"));
    const int free = addMember(QStringLiteral("Mizrahi"), QStringLiteral("Avi"));
    // The link is set on one side only, from Dan to Ruth. That is why Ruth is refused below while
    // Dan, to whom no row points, can be deleted.
    gdbMain->Execute(
        QStringLiteral("Update Members set FemilyHead=True, SpouseID=? where MemberID=?"), { spouse, head });
    addMoney(payer, 3, 10, QVariant(), true); // deleted rows count
    // This member now has two reasons against deletion, yet the refusal below holds the text of
    // one.
    gdbMain->Execute(QStringLiteral("INSERT INTO Seat (SeatID, MemID) VALUES (1, ?)"), { payer });

    QString refusal;
    // A number that is no member is refused without a reason, so a caller must be ready for an
    // empty text.
    EXPECT_FALSE(CanDeleteMember(*gdbMain, -1, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_FALSE(CanDeleteMember(*gdbMain, spouse, &refusal));
    // The refusal ends with the name of the member whose SpouseID holds this one.
    EXPECT_EQ(refusal, mdlParashot::GetResString(1991) + QStringLiteral(" Cohen Dan"));
    EXPECT_FALSE(CanDeleteMember(*gdbMain, payer, &refusal));
    EXPECT_EQ(refusal, mdlParashot::GetResString(1984));
    gdbMain->Execute(QStringLiteral("INSERT INTO Yortzite (MemberID) VALUES (?)"), { free });
    EXPECT_FALSE(CanDeleteMember(*gdbMain, free, &refusal));
    EXPECT_EQ(refusal, mdlParashot::GetResString(1986));
    // With the only row that names him gone, the same member can be deleted, so the answer follows
    // the present rows.
    gdbMain->Execute(QStringLiteral("Delete from Yortzite"));
    EXPECT_TRUE(CanDeleteMember(*gdbMain, free));
    EXPECT_TRUE(CanDeleteMember(*gdbMain, head));
    EXPECT_TRUE(m_messages.isEmpty()) << "the refusal is the caller's to show";
}

// A name is the template 2121 ("%%%1 %%%2 %%%3") filled with the family, first and middle names:
// missing parts leave no blanks at the ends, and a name that holds a '%' or a mark of the template
// keeps it as typed, filled mark after mark.
TEST_F(ReaderTest, NamesFillTheirTemplate)
{
    // Marks are filled in the order 1, 2, 3, each over the whole text so far. Family "A%%%2" makes
    // it "A%%%2 %%%2 %%%3", so Dan lands in both places; the middle name goes in last and its own
    // mark stays: "ADan Dan B%%%3". Only the ends are trimmed, so an empty first name leaves two
    // blanks in "Levi  Ari".
    const struct
    {
        const char* family;
        const char* first;
        QVariant mid;
        const char* withFamily;
        const char* withoutFamily;
    } cases[] = {
        { "Cohen", "Dan", QStringLiteral("Ben"), "Cohen Dan Ben", "Dan Ben" },
        { "", "Dan", QVariant(), "Dan", "Dan" },
        { "Levi", "", QStringLiteral("Ari"), "Levi  Ari", "Ari" },
        { "100%", "Dan", QVariant(), "100% Dan", "Dan" },
        { "A%%%2", "Dan", QStringLiteral("B%%%3"), "ADan Dan B%%%3", "Dan B%%%3" },
        { "\u05db\u05d4\u05df", "\u05d3\u05df", QVariant(), "\u05db\u05d4\u05df \u05d3\u05df", "\u05d3\u05df" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        // GetGullName reads the current row, so the table must hold only the member of this case.
        gdbMain->Execute(QStringLiteral("Delete from Members"));
        addMember(QString::fromUtf8(c.family), QString::fromUtf8(c.first), true, c.mid);
        db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select * from Members"));
        EXPECT_EQ(GetGullName(rs, true), QString::fromUtf8(c.withFamily));
        EXPECT_EQ(GetGullName(rs, false), QString::fromUtf8(c.withoutFamily));
        const QVariant family = rs.value(QStringLiteral("Family")), first = rs.value(QStringLiteral("FirstName")),
                       mid = rs.value(QStringLiteral("MidName"));
        EXPECT_EQ(GetGullName(family, first, mid, true), QString::fromUtf8(c.withFamily)) << "from the stored values";
        EXPECT_EQ(GetGullName(family, first, mid, false), QString::fromUtf8(c.withoutFamily));
    }
}

TEST_F(ReaderTest, NamesAndAddress)
{
    const int dan = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    db::Recordset rs = gdbMain->OpenSnapshot(QStringLiteral("Select * from Members"));
    EXPECT_EQ(GetGullName(rs, true), QStringLiteral("Cohen Dan"));
    EXPECT_EQ(GetGullName(rs, false), QStringLiteral("Dan"));
    // The row exists but lacks the name fields, which is an error of the calling code and not an
    // empty name.
    db::Recordset noNames = gdbMain->OpenSnapshot(QStringLiteral("Select MemberID from Members"));
    try {
        GetGullName(noNames, true);
        ADD_FAILURE() << "a row without the name fields is refused";
    } catch (const VbError& e) {
        EXPECT_TRUE(errorLogText(e).startsWith(QStringLiteral("mdlDB::GetGullName error "))) << "for the log";
        EXPECT_FALSE(e.description().contains(QStringLiteral("GetGullName"))) << "not for the user";
    }
    EXPECT_TRUE(m_messages.isEmpty());

    // The table holds one member, so this number belongs to nobody and gives an empty text.
    EXPECT_EQ(GetMemberAddress(*gdbMain, dan + 100), QString());
    gdbMain->Execute(QStringLiteral("Update Members set Address='Herzl 1', City='Haifa' where MemberID=?"), { dan });
    const QString address = GetMemberAddress(*gdbMain, dan);
    EXPECT_TRUE(address.contains(QStringLiteral("Herzl 1"))) << address.toStdString();
    EXPECT_TRUE(address.contains(QStringLiteral("Haifa")));
    EXPECT_TRUE(address.contains(mdlParashot::GetResString(2550)));
    // No line ends in a blank, and the text ends with its last line that has something (the city).
    for (QString line : address.split(u'\n')) {
        // After a split at the line feed, the carriage return of a CR LF break is still at the end
        // and would hide a blank before it.
        if (line.endsWith(u'\r'))
            line.chop(1); // the line break of the text
        EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
    }
    EXPECT_TRUE(address.endsWith(QStringLiteral("Haifa"))) << address.toStdString();
}

TEST_F(ReaderTest, HebrewAgeLimit)
{
    ASSERT_TRUE(s_calendar);
    // 1 Tishrei 5785 is 3 October 2024; thirteen Hebrew years earlier, 1 Tishrei 5772, is 29 September 2011.
    const int limit = static_cast<int>(db::toSerial(QDate(2011, 9, 29)));
    const QString clause = ComposeHebrewAgeLimitClause(
        QDateTime(QDate(2024, 10, 3), QTime(10, 0)), QStringLiteral("BirthdayDate"), true);
    EXPECT_EQ(clause, QStringLiteral("((BirthdayDate<=%1) Or ISNULL(BirthdayDate))").arg(limit));
    addMember(QStringLiteral("Old"), QStringLiteral("Enough"));
    addMember(QStringLiteral("Young"), QStringLiteral("Boy"));
    addMember(QStringLiteral("No"), QStringLiteral("Date"));
    gdbMain->Execute(QStringLiteral("Update Members set BirthdayDate=? where Family='Old'"), { QDate(2011, 9, 29) });
    gdbMain->Execute(QStringLiteral("Update Members set BirthdayDate=? where Family='Young'"), { QDate(2011, 9, 30) });
    // Old was born on the limit itself and counts because of "<="; the member without a date
    // counts through ISNULL. Young, born one day later, does not, which makes two.
    EXPECT_EQ(GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Members where ") + clause), 2);
    // The -1 moves the result one day back, from 29 to 28 September 2011, and the time is
    // midnight.
    EXPECT_EQ(GetDateHebrewYearsAgo(13, -1, QDate(2024, 10, 3)), QDateTime(QDate(2011, 9, 28), QTime(0, 0)));
}
