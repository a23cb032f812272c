// The portion tables built from real calendar objects, the lists and the combo fillers.
#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/parashot/parashotlists.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/win/module.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"
#include "ui/parashot/parashotcombo.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using namespace mdlParashot;

QString text(int id) { return GetResString(id); }

// The language library is loaded once for the suite, because the expected names are read from it
// through text() while the tests run.
class Parashot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        ASSERT_TRUE(kadrix::testing::useTestRegistry());
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
        gblnRTL = true;
    }
    static void TearDownTestSuite()
    {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
    void SetUp() override { m_boxes.unscripted = mdlGUI::vbOK; }

    // Builds the year tables for one setting. The country must be set before the build, which
    // depends on it, and the cells are zeroed first because the tables are global: values left by
    // an earlier build would otherwise remain past the new counts.
    static void init(bool inIsrael)
    {
        g_bInIsrael = inIsrael;
        for (auto& column : g_aParashotOfYearType)
            std::fill(std::begin(column), std::end(column), 0);
        InitParashOfYear();
    }

    // Returns only the counted cells of a year type, so the zeros that fill the rest of the column
    // never look like ids.
    static QList<qint32> column(int type)
    {
        QList<qint32> ids;
        for (int w = 0; w < g_aParashotCountOfYearType[type]; ++w)
            ids << g_aParashotOfYearType[type][w];
        return ids;
    }

    testsupport::ScriptedMsgBox m_boxes;
    // References into m_boxes, which therefore has to be declared before them.
    QStringList& m_messages = m_boxes.prompts;
    QStringList& m_titles = m_boxes.titles;
};

TEST_F(Parashot, YearTypeTablesHoldEverySaturday)
{
    init(true);
    // Indexed by year type; type 0 is unused and stays empty. Ordinary years (353 to 355 days)
    // have 50 or 51 Saturdays, leap years (383 to 385 days) 54 or 55.
    const int counts[15] = { 0, 50, 51, 51, 50, 51, 50, 51, 55, 55, 55, 54, 55, 55, 55 };
    for (int t = 0; t <= 14; ++t) {
        EXPECT_EQ(g_aParashotCountOfYearType[t], counts[t]) << t;
        for (int w = counts[t]; w < 61; ++w)
            ASSERT_EQ(g_aParashotOfYearType[t][w], 0) << t << ' ' << w;
    }
    // The opening ids follow from the weekday the year begins on. These types begin on a Saturday,
    // so their Saturdays are days 1, 8, 15 and 22 of month 7, and three of the four are festivals.
    for (int t : { 3, 5, 10, 13 })
        EXPECT_EQ(column(t).mid(0, 4), (QList<qint32> { 113, 52, 118, 121 })) << t;
    for (int t : { 1, 4, 6, 8, 11, 14 })
        EXPECT_EQ(column(t).mid(0, 3), (QList<qint32> { 51, 52, 119 })) << t;
    // These begin on a Thursday: the Saturdays are days 3, 10 and 17, so the festival of the
    // tenth, 116, comes second.
    for (int t : { 2, 7, 9, 12 })
        EXPECT_EQ(column(t).mid(0, 3), (QList<qint32> { 52, 116, 119 })) << t;

    // Each cell is the reading of that Saturday in a real year of the type.
    for (int t = 1; t <= 14; ++t) {
        const qint32 year = GetYearOfYearIndex(t);
        Vemora cal(true);
        cal.SetHebrewDate(1, 7, year);
        EXPECT_EQ(cal.YearIndex(), t);
        // Weekday 7 is Saturday. From the first one the walk goes on in steps of seven days, one
        // for each cell of the column.
        while (cal.Weekday() != 7)
            cal.IncreaseDay(1);
        for (qint32 id : column(t)) {
            ASSERT_EQ(GetCurrentParashaID(cal), id) << t;
            cal.IncreaseDay(7);
        }
        // The step after the last cell must land in the next year; this shows that the column
        // misses no Saturday at its end.
        EXPECT_EQ(cal.HebrewYear(), year + 1);
    }
    EXPECT_EQ(GetYearOfYearIndex(0), -1);
    EXPECT_EQ(GetYearOfYearIndex(15), -1);
}

// Id 102 stands for both the first and the last days of the festival. Outside Israel it lasts
// eight days, so when day 1 is a Saturday day 8 is one too, and two neighbouring cells hold 102.
// In Israel it ends on day 7, a Friday in such a year, so the pair cannot occur.
TEST_F(Parashot, FirstDaysOfPesachOnSaturdayOutsideIsrael)
{
    auto twoPesachSaturdays = [](int t) {
        const QList<qint32> ids = column(t);
        for (int w = 1; w < ids.size(); ++w)
            if (ids[w] == 102 && ids[w - 1] == 102)
                return true;
        return false;
    };
    init(false);
    int outside = 0;
    for (int t = 1; t <= 14; ++t)
        outside += twoPesachSaturdays(t);
    EXPECT_GT(outside, 0);
    init(true);
    for (int t = 1; t <= 14; ++t)
        EXPECT_FALSE(twoPesachSaturdays(t)) << t;
}

TEST_F(Parashot, MapsAndNames)
{
    init(true);
    EXPECT_EQ(g_lHagimCount, 9);
    EXPECT_EQ(GetParashaName(99), text(2130));
    EXPECT_EQ(GetParashaName(99), QStringLiteral(u"פרשה אינה ידוע"));
    EXPECT_EQ(GetParashaName(104), QString());
    EXPECT_EQ(GetParashaName(53), QStringLiteral(u"ויקהל - פקודי"));
    EXPECT_EQ(GetParashaName(121), text(1965));
    // The festival ids run from 99 to 127, both ends included; 98 and 128 are the nearest ids
    // outside.
    for (int id : { 98, 128 })
        EXPECT_FALSE(IsHagID(id));
    for (int id : { 99, 127 })
        EXPECT_TRUE(IsHagID(id));

    // The map works both ways: a joined id leads to its two portions, and a single portion leads
    // to its joined id. Each pair thus takes three entries, and the seven pairs 53 to 59 make 21.
    EXPECT_EQ(g_oJoinedParashot->Item(QStringLiteral("53")).toString(), QStringLiteral("21, 22"));
    EXPECT_EQ(g_oJoinedParashot->Item(QStringLiteral("22")).toString(), QStringLiteral("53"));
    EXPECT_EQ(g_oJoinedParashot->Item(QStringLiteral("59")).toString(), QStringLiteral("50, 51"));
    EXPECT_EQ(g_oJoinedParashot->Count(), 21);
    EXPECT_EQ(g_oMoedNames->Item(31).toInt(), 2331);
    // The keys keep the order of the entries instead of being sorted, which is why 31 stands
    // between 3 and 4.
    EXPECT_EQ(g_oMoedNames->Keys().mid(0, 5), (QList<QVariant> { 1, 2, 3, 31, 4 }));
    EXPECT_EQ(g_oMoedDayPairNames->Item(8).toString(), QStringLiteral("2364,2365"));
    for (int m = 0; m <= 31; ++m)
        EXPECT_EQ(mdlMain::IsTwoDayMoed(m), g_oMoedDayPairNames->Exists(m)) << m;

    // Every number from 0 to 31 that is not in this list has to count as major, 0 included.
    const QList<int> minor { 1, 4, 5, 6, 7, 11, 12, 15, 17, 23, 26, 30 };
    for (int m = 0; m <= 31; ++m) {
        EXPECT_EQ(IsMajorMoed(m), !minor.contains(m)) << m;
        EXPECT_EQ(IsMultiDayMoed(m), m == 3 || m == 19 || m == 24) << m;
    }
    // The day is written as a Hebrew letter numeral, here the eighth letter for day 8. A festival
    // that is not a multi-day one gets an empty name.
    EXPECT_EQ(GetMultiDayMoedName(24, 8), mdlGUI::FillTemplate(text(2382), QStringLiteral(u"ח"), 1));
    EXPECT_EQ(GetMultiDayMoedName(2, 1), QString());
}

TEST_F(Parashot, SaturdaysOfWeeksAndLaterPortions)
{
    const QDateTime wednesday(QDate(2024, 10, 30), QTime(10, 0));
    const QDateTime saturdayNight(QDate(2024, 11, 2), QTime(23, 0));
    // In midweek the last argument makes no difference: the second alone chooses between the
    // coming Saturday and the one before.
    for (bool same : { true, false }) {
        EXPECT_EQ(GetShabbatOfWeek(wednesday, true, same), QDateTime(QDate(2024, 11, 2), QTime(0, 0)));
        EXPECT_EQ(GetShabbatOfWeek(wednesday, false, same), QDateTime(QDate(2024, 10, 26), QTime(0, 0)));
    }
    // On a Saturday the last argument decides whether that day itself counts. If not, the search
    // moves a full week, to 9 November. The time of day is dropped in each case.
    EXPECT_EQ(GetShabbatOfWeek(saturdayNight, true, true), QDateTime(QDate(2024, 11, 2), QTime(0, 0)));
    EXPECT_EQ(GetShabbatOfWeek(saturdayNight, true, false), QDateTime(QDate(2024, 11, 9), QTime(0, 0)));
    EXPECT_EQ(GetShabbatOfWeek(saturdayNight, false, false), QDateTime(QDate(2024, 10, 26), QTime(0, 0)));

    g_bInIsrael = true;
    // The order of the arguments does not matter, and equal ids give that id. The last case shows
    // that the larger number is not simply the later portion.
    EXPECT_EQ(GetLaterParasha(5785, 10, 10), 10);
    EXPECT_EQ(GetLaterParasha(5785, 10, 2), 10);
    EXPECT_EQ(GetLaterParasha(5785, 2, 10), 10);
    EXPECT_EQ(GetLaterParasha(5785, 99, 100), 100);
    EXPECT_EQ(GetLaterParasha(5785, 7, 99), 7);
}

TEST_F(Parashot, PortionListsAndCombos)
{
    init(true);
    const ParashaList all = GetAllParashotArray(53, true);
    // Sixty entries whose index 53 holds id 53, followed by the nine festivals from index 60 on.
    ASSERT_EQ(all.size(), 69);
    EXPECT_EQ(all[53], (ParashaListItem { QStringLiteral("53"), QStringLiteral(u"ויקהל - פקודי"), "1" }));
    QStringList hagim;
    for (int i = 60; i < 69; ++i)
        hagim << all[i][0];
    EXPECT_EQ(hagim.join(u','), QStringLiteral("101,102,103,108,113,116,118,119,121"));

    QComboBox combo;
    // Types 0 and 15 have no table, so the combo gets the full list: 69 entries plus the heading
    // row, whose data is -1.
    for (int type : { 0, 15 }) {
        FillParashotCombobox(&combo, type, 118, true, 1932, true);
        EXPECT_EQ(combo.count(), 70);
        EXPECT_EQ(combo.itemText(0), text(1932));
        EXPECT_EQ(combo.itemData(0).toInt(), -1);
        EXPECT_EQ(combo.currentData().toInt(), 118);
    }
    // The combo still holds 70 rows here, so a count of 51 also shows that filling replaces the
    // old rows. No entry has the id -5, which leaves nothing selected.
    FillParashotCombobox(&combo, 3, -5, false, 0, true);
    EXPECT_EQ(combo.count(), 51);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.itemData(0).toInt(), 113);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A list that cannot be filled is told as a list not loaded, with its cause; the operations that
// failed go to the log with the failure, never to the user.
TEST_F(Parashot, FailuresAreShownAsAListNotLoadedAndLoggedWithTheOperations)
{
    init(true);
    FillParashotCombobox(nullptr, 3, 0, false, 0, false);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], text(4191) + QStringLiteral("\r\nInput is not valid"));
    EXPECT_EQ(m_titles[0], text(11));

    // The lists show nothing themselves: their failures carry their operation, for the log, to the
    // window that asked.
    m_messages.clear();
    // A negative type is refused as input, while 0 and 15 fail as subscripts outside the table.
    const struct
    {
        int yearType;
        const char* description;
    } refused[] = {
        { -1, "Input is not valid" },
        { 0, "Subscript out of range" },
        { 15, "Subscript out of range" },
    };
    for (const auto& c : refused) {
        try {
            GetParashotArrayByYear(c.yearType, 0);
            ADD_FAILURE() << c.yearType;
        } catch (const VbError& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.description));
            EXPECT_EQ(e.source(), QStringLiteral("Failed to Load Parashot Array by Year: "));
        }
    }
    try {
        FillMoadimDictionary(nullptr, 5785, 0, false, 0, false);
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Input is not valid"));
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// Expected list sizes for one year and setting; major counts the call with the fourth argument
// set, allDays the one with the fifth, allDaysMajor both.
struct MoadimCounts
{
    bool inIsrael;
    int year;
    int plain, major, allDays, allDaysMajor;
};

TEST_F(Parashot, FestivalListCountsPerYearAndSetting)
{
    init(true);
    // The leap year 5784 has one entry more than 5785 in the plain lists but the same major
    // counts, so the extra entry is a minor one.
    const MoadimCounts cases[] = {
        { true, 5785, 28, 14, 45, 16 },
        { true, 5784, 29, 14, 46, 16 },
        { false, 5785, 29, 15, 48, 21 },
        { false, 5784, 30, 15, 49, 21 },
    };
    for (const auto& c : cases) {
        // Changing the setting is enough here; the lists follow it without the year tables being
        // built again.
        g_bInIsrael = c.inIsrael;
        EXPECT_EQ(GetMoadimArray(c.year, false, 0, false, false).size(), c.plain) << c.year << c.inIsrael;
        EXPECT_EQ(GetMoadimArray(c.year, false, 0, true, false).size(), c.major) << c.year << c.inIsrael;
        EXPECT_EQ(GetMoadimArray(c.year, false, 0, false, true).size(), c.allDays) << c.year << c.inIsrael;
        EXPECT_EQ(GetMoadimArray(c.year, false, 0, true, true).size(), c.allDaysMajor) << c.year << c.inIsrael;
        EXPECT_EQ(GetMoadimArray(c.year, true, 3001, false, false).size(), c.plain + 1);
    }
}

QList<qint32> idsOf(const MoedList& list)
{
    QList<qint32> ids;
    for (const auto& item : list)
        ids << item.id;
    return ids;
}

// Collects the names in list order, one for each entry with the id, so a festival listed day by
// day gives several.
QStringList namesOf(const MoedList& list, qint32 id)
{
    QStringList names;
    for (const auto& item : list)
        if (item.id == id)
            names << item.name;
    return names;
}

TEST_F(Parashot, FestivalListsNameEveryDay)
{
    init(true);
    g_bInIsrael = true;
    auto plain = GetMoadimArray(5785, false, 0, false, false);
    EXPECT_EQ(idsOf(plain).mid(0, 7), (QList<qint32> { 113, 114, 115, 116, 117, 118, 119 }));
    EXPECT_EQ(plain[0].name, text(3004));
    EXPECT_EQ(plain[6].name, mdlGUI::FillTemplate(text(2380), text(1400), 1));
    EXPECT_EQ(plain.last().id, 112);
    EXPECT_EQ(namesOf(plain, 102), QStringList { text(2302) });
    EXPECT_EQ(namesOf(plain, 103), QStringList { mdlGUI::FillTemplate(text(2381), text(1400), 1) });
    EXPECT_TRUE(idsOf(plain).contains(101));

    auto majorAllDays = GetMoadimArray(5785, false, 0, true, true);
    const int first = idsOf(majorAllDays).indexOf(102);
    EXPECT_EQ(namesOf(majorAllDays, 102), (QStringList { text(2302), text(2331) }));
    EXPECT_EQ(majorAllDays[first + 1].id, 102);

    g_bInIsrael = false;
    auto all = GetMoadimArray(5785, false, 0, false, true);
    // Outside Israel the eight days of this festival are split: four carry id 102 and the four
    // between them id 103.
    EXPECT_EQ(namesOf(all, 102), (QStringList { text(2362), text(2363), text(2366), text(2367) }));
    QStringList cholHamoed;
    for (int d = 1; d <= 4; ++d)
        cholHamoed << mdlGUI::FillTemplate(text(2381), text(1399 + d), 1);
    EXPECT_EQ(namesOf(all, 103), cholHamoed);
    EXPECT_EQ(namesOf(all, 113),
        (QStringList {
            mdlGUI::FillTemplate(text(2313), text(1400), 1), mdlGUI::FillTemplate(text(2313), text(1401), 1) }));
    EXPECT_EQ(namesOf(all, 124).size(), 8);
    EXPECT_EQ(namesOf(all, 124).last(), mdlGUI::FillTemplate(text(2382), text(1407), 1));
    EXPECT_EQ(namesOf(all, 122), QStringList { text(2322) });

    QComboBox combo;
    FillMoadimCombobox(&combo, 5785, 102, false, 0, false, true);
    // Four entries share id 102 when every day is listed, and the last of them ends up selected.
    EXPECT_EQ(combo.currentText(), text(2367));
    EXPECT_EQ(combo.currentData().toInt(), 102);

    Dictionary dict;
    dict.Add(QStringLiteral("stale"), 1);
    FillMoadimDictionary(&dict, 5785, 0, true, 3001, false);
    EXPECT_EQ(dict.Keys().first().toString(), QStringLiteral("-1"));
    // One heading under the key -1 plus the 29 plain entries of 5785 outside Israel. The entry
    // added beforehand must be gone.
    EXPECT_EQ(dict.Count(), 1 + 29);
    EXPECT_FALSE(dict.Exists(QStringLiteral("stale")));
}

} // namespace
