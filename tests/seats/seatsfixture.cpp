/*
 * Gives each seat test its own database file in a temporary directory, while the language library
 * and locale flags are set once per suite and stay in globals. SetUp opens the database into
 * gdbMain, which the insert and count helpers then use directly through SQL, so they work only
 * between SetUp and TearDown.
 */
#include "seatsfixture.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "tests/support/scriptedmsgbox.h"

#include <QCoreApplication>

void SeatsTest::SetUpTestSuite()
{
    // Static because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_seats";
    static char* argv[] = { name, nullptr };
    // Widget tests make their application first; logic tests need only the core one.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    ASSERT_TRUE(kadrix::testing::useTestRegistry());
    if (!g_hLangDll)
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    ASSERT_NE(g_hLangDll, nullptr);
    g_bInIsrael = true;
    gblnRTL = true;
}

void SeatsTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    const QString path = m_dir.filePath("info1.tmr");
    ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(path));
    gdbMain = db::Database::open(path);
    mdlGUI::setMsgBoxHandler(scriptedMsgBoxes(m_prompts, m_answers));
}

void SeatsTest::TearDown()
{
    // The handler works on this fixture's m_prompts and m_answers, so it must go before they are
    // destroyed.
    mdlGUI::setMsgBoxHandler(nullptr);
    gdbMain->close();
    gdbMain.reset();
}

int SeatsTest::addMember(const QString& first, const QString& family, bool familyHead, int fatherId)
{
    // True is stored as -1, not 1.
    gdbMain->Execute("INSERT INTO Members (FirstName, Family, FemilyHead, FatherID) VALUES (?, ?, ?, ?)",
        { first, family, familyHead ? -1 : 0, fatherId });
    return gdbMain->lookup("SELECT max(MemberID) FROM Members")->toInt();
}

int SeatsTest::addSeat(int member, int year, int holiday, int minyan, int hall, int row, int seat)
{
    // On an empty table max() is NULL, which reads as 0, so the first lng2 is 1; after 7 comes 8.
    const int id = gdbMain->lookup("SELECT max(lng2) FROM Seat").value_or(0).toInt() + 1;
    gdbMain->Execute("INSERT INTO Seat (lng2, MemID, YearID, HolidayID, MinyanID, Hall_ID, lng1, SeatID) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        { id, member, year, holiday, minyan, hall, row, seat });
    return id;
}

int SeatsTest::seatCount(const QString& where)
{
    // The condition is pasted in as raw SQL, without the WHERE keyword.
    return gdbMain->lookup("SELECT count(*) FROM Seat" + (where.isEmpty() ? QString() : " WHERE " + where))->toInt();
}
