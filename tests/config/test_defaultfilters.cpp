// Default filters of the report types, built with real calendar objects and the Hebrew texts.
#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "platform/win/module.h"
#include "tests/support/filterterms.h"

#include <gtest/gtest.h>

namespace {

using mdlDB::FilterCondition;

// Looks the text up when called, so expected texts are built inside the test bodies, after
// SetUpTestSuite has loaded the language library.
QString text(int id) { return mdlParashot::GetResString(id); }
// A date as filters hold it: the system's short date text.
QString day(int y, int m, int d) { return db::shortDateText(QDateTime(QDate(y, m, d), QTime(0, 0))); }

// The language library and the global flags are set up once for the whole suite, while googletest
// builds a new fixture object, and so a new m_conf, for each test. Settings changed in one test's
// m_conf object are therefore not carried in that object to the next test.
class DefaultFilters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT returns from this function at once, so the later steps run only when the
        // registry and the library are in place.
        ASSERT_TRUE(kadrix::testing::useTestRegistry());
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
        gblnRTL = true;
        g_bInIsrael = true;
        mdlParashot::InitParashOfYear();
    }
    static void TearDownTestSuite()
    {
        platform::win::FreeLibrary(g_hLangDll);
        // Cleared after the release so that the global does not keep a handle to a freed library.
        g_hLangDll = nullptr;
    }

    // The date is passed in, so the results do not depend on the day the tests run. Calls within
    // one test share m_conf, so a reset made by one call is seen by the next.
    mdlDB::Filter filter(ReportType type, QDate today, bool reset = false)
    {
        return m_conf.GetReportDefaultFilters(type, reset, today);
    }
    // The first condition on the field that passes the test; an empty one when there is none.
    static FilterCondition at(
        const mdlDB::Filter& f, const QString& field, const std::function<bool(const FilterCondition&)>& test = {})
    {
        // find gives a pointer, and many callers pass a temporary filter. Returning a copy lets
        // the condition outlive that filter, and a missing condition shows up as a failed
        // comparison instead of a null dereference.
        const FilterCondition* c = f.find(field, test);
        return c ? *c : FilterCondition();
    }

    // Must stay declared before m_conf: members are initialised in declaration order, and m_conf
    // is constructed from m_ini.
    IniFileWrapper m_ini;
    clsAppConf m_conf { m_ini, nullptr };
};

const QDate kSaturday(2024, 9, 28); // 25 Elul 5784; the Saturday after is in 5785
const QDate kSunday(2024, 9, 29);

TEST_F(DefaultFilters, TypesWithoutDefaultCriteriaStartEmpty)
{
    for (ReportType type :
        { ReportType::MemberSheet, ReportType::Accountancy, ReportType::Aliyot, ReportType::Seats, ReportType::None })
        EXPECT_TRUE(filter(type, kSunday).isEmpty()) << "type " << reportTypeCode(type);
}

TEST_F(DefaultFilters, MembersAccountsAndReceipts)
{
    for (ReportType type : { ReportType::Members, ReportType::MemberCards, ReportType::Stickers }) {
        const mdlDB::Filter d = filter(type, kSunday);
        // Every condition in the term list is preceded by its connective, the first one included.
        // The list spells the values as (0, 1), while the condition compared below holds them as
        // (0,1).
        EXPECT_EQ(termsOf(d), QStringList({ "And", "MembershipTypeID IN (0, 1)" }));
        mdlDB::FilterCondition types
            = testCondition("MembershipTypeID", " IN ", "(0,1)", text(1710) + ", " + text(1711), TestValue::IdList);
        types.nullReadsAs = mdlDB::kMemberTypeOfNull; // a type stored as none is taken as a permanent member's
        EXPECT_EQ(at(d, "MembershipTypeID"), types);
    }
    EXPECT_EQ(at(filter(ReportType::PersonalAccountancy, kSunday), "MemberID"),
        (testCondition("MemberID", "<>", "Null", text(1999), TestValue::NullTest)));

    // Producing and reprinting split on the same field: AutoReceiptID=Null selects for the first,
    // AutoReceiptID<>Null for the second. The IsDeleted condition belongs to producing alone.
    const mdlDB::Filter produce = filter(ReportType::ProduceReceipts, kSunday);
    EXPECT_EQ(termsOf(produce), QStringList({ "And", "IsDeleted=0", "And", "AutoReceiptID=Null" }));
    EXPECT_EQ(at(produce, "IsDeleted"),
        (testCondition("IsDeleted", "=", "0", "", TestValue::Flag, mdlDB::FilterMeaning::DeletedRows)));
    EXPECT_EQ(testValueOf(at(produce, "AutoReceiptID")), TestValue::NullTest);
    const mdlDB::Filter reprint = filter(ReportType::ReprintReceipts, kSunday);
    EXPECT_EQ(termsOf(reprint), QStringList({ "And", "AutoReceiptID<>Null" }));
    EXPECT_EQ(testValueOf(at(reprint, "AutoReceiptID")), TestValue::NullTest);
}

TEST_F(DefaultFilters, AccountingSummaryCoversTheWholeCivilYear)
{
    // The last day of the year is the edge case: the period must still be 1 January 2024 up to,
    // but not including, 1 January 2025.
    const mdlDB::Filter d = filter(ReportType::AccountingSummary, QDate(2024, 12, 31));
    const QString from = day(2024, 1, 1);
    const QString to = day(2025, 1, 1);
    // The outer parentheses matter: And binds tighter than Or, so without them the NOT IN
    // exclusion would apply to the PayDate range alone and not to the TransactionDate range.
    EXPECT_EQ(termsOf(d),
        QStringList({ "And", "(", "(", "TransactionDate>=" + from, "And", "TransactionDate<" + to, ")", "Or", "(",
            "PayDate>=" + from, "And", "PayDate<" + to, ")", ")", "And", "TransactionID NOT IN (7, 8)" }));
    EXPECT_EQ(at(d, "TransactionDate", mdlDB::isLowerBound),
        (testCondition("TransactionDate", ">=", from, text(3020) + ": " + from, TestValue::Date,
            mdlDB::FilterMeaning::PeriodStart)));
    // The upper bound is the first day of the next year, so 31 December is inside; the text names
    // 31 December, the last day of the period.
    EXPECT_EQ(at(d, "TransactionDate", mdlDB::isUpperBound),
        (testCondition("TransactionDate", "<", to, text(3021) + ": " + day(2024, 12, 31), TestValue::Date,
            mdlDB::FilterMeaning::PeriodEnd)));
    // The PayDate range repeats the period already named by the TransactionDate conditions, so its
    // lower bound carries no display text.
    EXPECT_EQ(at(d, "PayDate", mdlDB::isLowerBound).display, QString());
    EXPECT_EQ(testValueOf(at(d, "PayDate", mdlDB::isUpperBound)), TestValue::Date);
    EXPECT_EQ(at(d, "TransactionID"),
        (testCondition("TransactionID", " NOT IN ", "(7,8)", text(3130), TestValue::IdList,
            mdlDB::FilterMeaning::TransactionTypes)));
}

TEST_F(DefaultFilters, EventsRunSevenDaysFromTheComingSaturday)
{
    struct Case
    {
        QDate today;
        QString from;
        QString to; // the day after the week: the condition's bound
        QString last; // the Friday that ends the week: what the text names
    };
    // The start is the first Saturday on or after today, and the bound is seven days later. From
    // Friday 4 October the start is 5 October and the bound 12 October, the same week as from
    // Sunday 29 September.
    const Case cases[] = {
        { kSaturday, day(2024, 9, 28), day(2024, 10, 5), day(2024, 10, 4) }, // on a Saturday the week starts today
        { kSunday, day(2024, 10, 5), day(2024, 10, 12), day(2024, 10, 11) }, // the coming Saturday to the Friday
        { QDate(2024, 10, 4), day(2024, 10, 5), day(2024, 10, 12), day(2024, 10, 11) },
    };
    for (const Case& c : cases) {
        const mdlDB::Filter events = filter(ReportType::PersonalEvents, c.today);
        EXPECT_EQ(termsOf(events), QStringList({ "And", "EventDate>=" + c.from, "And", "EventDate<" + c.to }));
        EXPECT_EQ(at(events, "EventDate", mdlDB::isLowerBound).display, text(2123) + ": " + c.from);
        EXPECT_EQ(at(events, "EventDate", mdlDB::isUpperBound).display, text(2124) + ": " + c.last);
        // With no test given, this takes the first EventDate condition, which is the lower bound.
        EXPECT_EQ(testValueOf(at(events, "EventDate")), TestValue::Date);

        const mdlDB::Filter cards = filter(ReportType::GreetingCards, c.today);
        EXPECT_EQ(termsOf(cards),
            QStringList({ "And", "EventType<>2", "And", "EventDate>=" + c.from, "And", "EventDate<" + c.to }));
        EXPECT_EQ(at(cards, "EventType"), (testCondition("EventType", "<>", "2", "", TestValue::Plain)));
        EXPECT_EQ(at(cards, "EventDate"), at(events, "EventDate"));
    }
}

TEST_F(DefaultFilters, HebrewYearIsThatOfTheComingSaturday)
{
    // The week before the new year: on the Saturday itself the year is already the next one.
    const QString year5784 = mdlParashot::GetHebNumber(5784, false);
    const QString year5785 = mdlParashot::GetHebNumber(5785, false);
    EXPECT_NE(year5784, QStringLiteral("5784")); // Hebrew letters in the Hebrew UI
    for (ReportType type : { ReportType::YearlyParashiot, ReportType::Parashiot, ReportType::Moadim }) {
        // Friday 27 September looks to the 28th, still in 5784. Saturday the 28th looks past
        // itself to 5 October, which is in 5785. This differs from the events period, which starts
        // on the same day when today is a Saturday.
        EXPECT_EQ(at(filter(type, QDate(2024, 9, 27)), "AliyaYear"),
            (testCondition("AliyaYear", "=", "5784", year5784, TestValue::Plain, mdlDB::FilterMeaning::HebrewYear)));
        EXPECT_EQ(at(filter(type, kSaturday), "AliyaYear"),
            (testCondition("AliyaYear", "=", "5785", year5785, TestValue::Plain, mdlDB::FilterMeaning::HebrewYear)));
    }
    EXPECT_EQ(termsOf(filter(ReportType::Parashiot, kSunday)), QStringList({ "And", "AliyaYear=5785" }));
    const mdlDB::Filter yearly = filter(ReportType::YearlyParashiot, kSunday);
    EXPECT_EQ(termsOf(yearly), QStringList({ "And", "AliyaYear=5785", "And", "ParashaID<>Null" }));
    EXPECT_EQ(at(yearly, "ParashaID"), (testCondition("ParashaID", "<>", "Null", "", TestValue::NullTest)));
}

TEST_F(DefaultFilters, CandidatesTakeThisWeeksPortionOrFestivalReading)
{
    const mdlDB::Filter noach
        = filter(ReportType::AliaPretenders, QDate(2024, 10, 28)); // Saturday 2 November 5785: Noach
    EXPECT_EQ(termsOf(noach), QStringList({ "And", "ParashaID=1", "And", "AliyaYear=5785" }));
    // The display text is not a fixed offset from the portion's number: 1 goes with text 1001, but
    // 119 below goes with text 1964.
    EXPECT_EQ(at(noach, "ParashaID"),
        (testCondition(
            "ParashaID", "=", "1", text(711) + ": " + text(1001), TestValue::Plain, mdlDB::FilterMeaning::Portion)));
    EXPECT_EQ(at(noach, "AliyaYear"),
        (testCondition("AliyaYear", "=", "5785", mdlParashot::GetHebNumber(5785, false), TestValue::Plain,
            mdlDB::FilterMeaning::HebrewYear)));

    // The Saturday of the intermediate days of Sukkot reads the festival's portion.
    const mdlDB::Filter sukkot = filter(ReportType::AliaPretenders, QDate(2024, 10, 13));
    // 13 October 2024 is a Sunday, so the Saturday meant is 19 October, 17 Tishri 5785.
    EXPECT_EQ(at(sukkot, "ParashaID"),
        (testCondition(
            "ParashaID", "=", "119", text(711) + ": " + text(1964), TestValue::Plain, mdlDB::FilterMeaning::Portion)));
}

TEST_F(DefaultFilters, ResetRestoresTheCandidateCountsOnlyForTheCandidatesReport)
{
    // 9 differs from both restored values, 1 and 5, so an untouched count can be told from a reset
    // one.
    for (int group = 0; group < 4; ++group)
        m_conf.setPretendersWithoutHiuv(group, 9);
    // Each of these two calls meets one of the two conditions for a reset: the right report
    // without the flag, then the flag with another report. The returned filters are dropped
    // because the effect on m_conf is what counts.
    filter(ReportType::AliaPretenders, kSunday, false);
    filter(ReportType::Members, kSunday, true);
    EXPECT_EQ(m_conf.PretendersWithoutHiuv(0), 9);
    filter(ReportType::AliaPretenders, kSunday, true);
    EXPECT_EQ(m_conf.PretendersWithoutHiuv(0), 1);
    EXPECT_EQ(m_conf.PretendersWithoutHiuv(1), 1);
    EXPECT_EQ(m_conf.PretendersWithoutHiuv(2), 5);
    EXPECT_EQ(m_conf.PretendersWithoutHiuv(3), 5);
}

TEST_F(DefaultFilters, TheReportEnginesTranslationNamesThePortion)
{
    QStringList asked;
    const mdlDB::Filter d = m_conf.GetReportDefaultFilters(ReportType::AliaPretenders, false, QDate(2024, 10, 28),
        [&](const QString& field, const QVariant& value, const QString& def, ReportDisplayMode mode) {
            asked << field << value.toString() << def << QString::number(static_cast<int>(mode));
            return QStringLiteral("Noach!");
        });
    // The whole list is compared, so a second call, for the year for instance, would add four more
    // entries and fail here.
    EXPECT_EQ(asked, QStringList({ "ParashaID", "1", text(2130), "0" }));
    EXPECT_EQ(at(d, "ParashaID").display, text(711) + ": Noach!");
}

TEST_F(DefaultFilters, EachCallGivesANewFilter)
{
    mdlDB::Filter first = m_conf.GetReportDefaultFilters(ReportType::ProduceReceipts, false, kSunday);
    // If both calls handed out one shared filter, clearing it would leave the second result empty.
    // The 4 terms are two connectives and two conditions.
    first.clear();
    EXPECT_EQ(filter(ReportType::ProduceReceipts, kSunday).terms().size(), 4u);
}

} // namespace
