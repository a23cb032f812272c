// Default filters of the report types, built with real calendar objects and the Hebrew texts.
#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "platform/win/module.h"

#include <gtest/gtest.h>

namespace {

QString text(int id) { return mdlParashot::GetResString(id); }
// A date as filters hold it: the system's short date text.
QString day(int y, int m, int d) { return db::shortDateText(QDateTime(QDate(y, m, d), QTime(0, 0))); }

class DefaultFilters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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
        g_hLangDll = nullptr;
    }

    // The stored form of a default filter, which stays as it has always been.
    Dictionary filter(ReportType type, QDate today, bool reset = false)
    {
        return m_conf.GetReportDefaultFilters(type, reset, today).toDictionary();
    }
    static QStringList keys(const Dictionary& d)
    {
        QStringList result;
        for (const QVariant& key : d.Keys())
            result << key.toString();
        return result;
    }
    static QStringList item(const Dictionary& d, const QString& key) { return d.Item(key).toStringList(); }
    static QStringList cond(const QString& op, const QString& value, const QString& display, const QString& kind)
    {
        return { op, value, display, "", kind, "", "", "" };
    }

    IniFileWrapper m_ini;
    clsAppConf m_conf { m_ini, nullptr };
};

const QDate kSaturday(2024, 9, 28); // 25 Elul 5784; the Saturday after is in 5785
const QDate kSunday(2024, 9, 29);

TEST_F(DefaultFilters, TypesWithoutDefaultCriteriaStartEmpty)
{
    for (ReportType type :
        { ReportType::MemberSheet, ReportType::Accountancy, ReportType::Aliyot, ReportType::Seats, ReportType::None })
        EXPECT_EQ(filter(type, kSunday).Count(), 0) << "type " << reportTypeCode(type);
}

TEST_F(DefaultFilters, EveryItemHasEightTextsAndConnectorsAreEmpty)
{
    for (ReportType type : kAllReportTypes) {
        const Dictionary d = filter(type, kSunday);
        for (const QVariant& key : d.Keys()) {
            const QStringList it = d.Item(key).toStringList();
            ASSERT_EQ(it.size(), 8) << "type " << reportTypeCode(type);
            if (key.toString().startsWith("___")) {
                EXPECT_EQ(it, QStringList(8)) << "type " << reportTypeCode(type);
                continue;
            }
            EXPECT_FALSE(it[4].isEmpty());
            for (int unused : { 3, 5, 6, 7 })
                EXPECT_TRUE(it[unused].isEmpty());
        }
    }
}

TEST_F(DefaultFilters, MembersAccountsAndReceipts)
{
    for (ReportType type : { ReportType::Members, ReportType::MemberCards, ReportType::Stickers }) {
        const Dictionary d = filter(type, kSunday);
        EXPECT_EQ(keys(d), QStringList({ "___And_", "MembershipTypeID" }));
        EXPECT_EQ(item(d, "MembershipTypeID"), cond(" IN ", "(0,1)", text(1710) + ", " + text(1711), "8"));
    }
    EXPECT_EQ(item(filter(ReportType::PersonalAccountancy, kSunday), " MemberID"), cond("<>", "Null", text(1999), "7"));

    const Dictionary produce = filter(ReportType::ProduceReceipts, kSunday);
    EXPECT_EQ(keys(produce), QStringList({ "___And_1", "IsDeleted", "___And_4", " AutoReceiptID" }));
    EXPECT_EQ(item(produce, "IsDeleted"), cond("=", "0", "", "6"));
    EXPECT_EQ(item(produce, " AutoReceiptID"), cond("=", "Null", "", "7"));
    const Dictionary reprint = filter(ReportType::ReprintReceipts, kSunday);
    EXPECT_EQ(keys(reprint), QStringList({ "___And_4", " AutoReceiptID" }));
    EXPECT_EQ(item(reprint, " AutoReceiptID"), cond("<>", "Null", "", "7"));
}

TEST_F(DefaultFilters, AccountingSummaryCoversTheWholeCivilYear)
{
    const Dictionary d = filter(ReportType::AccountingSummary, QDate(2024, 12, 31));
    EXPECT_EQ(keys(d),
        QStringList({ "___And3", "___BeginFilterBracket", "___BeginFilterBracket1", "TransactionDate", "___And33",
            "TransactionDate ", "___EndFilterBracket1", "___Or", "___BeginFilterBracket2", "PayDate", "___And333",
            "PayDate ", "___EndFilterBracket2", "___EndFilterBracket", "___AndTransactionID    ",
            "TransactionID    " }));
    const QString from = day(2024, 1, 1);
    const QString to = day(2025, 1, 1);
    EXPECT_EQ(item(d, "TransactionDate"), cond(">=", from, text(3020) + ": " + from, "1"));
    // The upper bound is the first day of the next year, so 31 December is inside; the text names
    // 31 December, the last day of the period.
    EXPECT_EQ(item(d, "TransactionDate "), cond("<", to, text(3021) + ": " + day(2024, 12, 31), "1"));
    EXPECT_EQ(item(d, "PayDate"), cond(">=", from, "", "1"));
    EXPECT_EQ(item(d, "PayDate "), cond("<", to, "", "1"));
    EXPECT_EQ(item(d, "TransactionID    "), cond(" NOT IN ", "(7,8)", text(3130), "8"));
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
    const Case cases[] = {
        { kSaturday, day(2024, 9, 28), day(2024, 10, 5), day(2024, 10, 4) }, // on a Saturday the week starts today
        { kSunday, day(2024, 10, 5), day(2024, 10, 12), day(2024, 10, 11) }, // the coming Saturday to the Friday
        { QDate(2024, 10, 4), day(2024, 10, 5), day(2024, 10, 12), day(2024, 10, 11) },
    };
    for (const Case& c : cases) {
        const Dictionary events = filter(ReportType::PersonalEvents, c.today);
        EXPECT_EQ(keys(events), QStringList({ "___And_1", "EventDate", "___And_2", "EventDate " }));
        EXPECT_EQ(item(events, "EventDate"), cond(">=", c.from, text(2123) + ": " + c.from, "1"));
        EXPECT_EQ(item(events, "EventDate "), cond("<", c.to, text(2124) + ": " + c.last, "1"));

        const Dictionary cards = filter(ReportType::GreetingCards, c.today);
        EXPECT_EQ(
            keys(cards), QStringList({ "___And_", "EventType", "___And_1", "EventDate", "___And_2", "EventDate " }));
        EXPECT_EQ(item(cards, "EventType"), cond("<>", "2", "", "4"));
        EXPECT_EQ(item(cards, "EventDate"), item(events, "EventDate"));
    }
}

TEST_F(DefaultFilters, HebrewYearIsThatOfTheComingSaturday)
{
    // The week before the new year: on the Saturday itself the year is already the next one.
    const QString year5784 = mdlParashot::GetHebNumber(5784, false);
    const QString year5785 = mdlParashot::GetHebNumber(5785, false);
    EXPECT_NE(year5784, QStringLiteral("5784")); // Hebrew letters in the Hebrew UI
    for (ReportType type : { ReportType::YearlyParashiot, ReportType::Parashiot, ReportType::Moadim }) {
        EXPECT_EQ(item(filter(type, QDate(2024, 9, 27)), "AliyaYear"), cond("=", "5784", year5784, "4"));
        EXPECT_EQ(item(filter(type, kSaturday), "AliyaYear"), cond("=", "5785", year5785, "4"));
    }
    EXPECT_EQ(keys(filter(ReportType::Parashiot, kSunday)), QStringList({ "___And_1", "AliyaYear" }));
    const Dictionary yearly = filter(ReportType::YearlyParashiot, kSunday);
    EXPECT_EQ(keys(yearly), QStringList({ "___And_1", "AliyaYear", "___And_2", " ParashaID" }));
    EXPECT_EQ(item(yearly, " ParashaID"), cond("<>", "Null", "", "7"));
}

TEST_F(DefaultFilters, CandidatesTakeThisWeeksPortionOrFestivalReading)
{
    const Dictionary noach = filter(ReportType::AliaPretenders, QDate(2024, 10, 28)); // Saturday 2 November 5785: Noach
    EXPECT_EQ(keys(noach), QStringList({ "___And_1", "ParashaID", "___And_2", "AliyaYear" }));
    EXPECT_EQ(item(noach, "ParashaID"), cond("=", "1", text(711) + ": " + text(1001), "4"));
    EXPECT_EQ(item(noach, "AliyaYear"), cond("=", "5785", mdlParashot::GetHebNumber(5785, false), "4"));

    // The Saturday of the intermediate days of Sukkot reads the festival's portion.
    const Dictionary sukkot = filter(ReportType::AliaPretenders, QDate(2024, 10, 13));
    EXPECT_EQ(item(sukkot, "ParashaID"), cond("=", "119", text(711) + ": " + text(1964), "4"));
}

TEST_F(DefaultFilters, ResetRestoresTheCandidateCountsOnlyForTheCandidatesReport)
{
    for (int group = 0; group < 4; ++group)
        m_conf.setPretendersWithoutHiuv(group, 9);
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
    const Dictionary d = m_conf
                             .GetReportDefaultFilters(ReportType::AliaPretenders, false, QDate(2024, 10, 28),
                                 [&](const QString& field, const QVariant& value, const QString& def, int mode) {
                                     asked << field << value.toString() << def << QString::number(mode);
                                     return QStringLiteral("Noach!");
                                 })
                             .toDictionary();
    EXPECT_EQ(asked, QStringList({ "ParashaID", "1", text(2130), "0" }));
    EXPECT_EQ(item(d, "ParashaID")[2], text(711) + ": Noach!");
}

TEST_F(DefaultFilters, EachCallGivesANewFilter)
{
    mdlDB::Filter first = m_conf.GetReportDefaultFilters(ReportType::ProduceReceipts, false, kSunday);
    first.clear();
    EXPECT_EQ(filter(ReportType::ProduceReceipts, kSunday).Count(), 4);
}

// A default filter read back from its stored form is the same filter, stored again the same: the
// filter dialogs and the list windows that keep filters in that form change nothing of it.
TEST_F(DefaultFilters, TheStoredFormReadsBackToTheSameFilter)
{
    for (ReportType type : kAllReportTypes) {
        SCOPED_TRACE(reportTypeCode(type));
        const mdlDB::Filter typed = m_conf.GetReportDefaultFilters(type, false, kSunday);
        const Dictionary stored = typed.toDictionary();
        const mdlDB::Filter read = mdlDB::Filter::fromDictionary(stored);
        EXPECT_EQ(read, typed);
        EXPECT_EQ(read.toDictionary(), stored);
    }
}

} // namespace
