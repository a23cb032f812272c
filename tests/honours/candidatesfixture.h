/*
 * Prepares the databases and the calendar state that the tests of honours run against. The suite's
 * set-up registers the calendar and builds the portion tables once, and each test's set-up puts
 * the global flags back. The adding helpers write rows straight into the main database, and the
 * date helpers turn Hebrew dates and portions into civil dates and back. They all read g_bInIsrael
 * at the moment of the call, so a test that changes the flag also changes what they give
 * afterwards.
 */
#pragma once

#include "calendar/testing/kadrix_test_registry.h"
#include "calendar/vemora.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/parashot/parashot.h"
#include "platform/db/jetdate.h"
#include "tests/core/db/datafixture.h"

#include <QVariantMap>

// Fresh databases with the calendar library registered, the portion tables built and helpers
// that add members, memorial days and honours.
class HonoursDb : public DataTest
{
protected:
    // The base class goes first. A failed ASSERT_TRUE leaves this function at once, so the portion
    // tables are then not built.
    static void SetUpTestSuite()
    {
        DataTest::SetUpTestSuite();
        ASSERT_TRUE(kadrix::testing::useTestRegistry());
        g_bInIsrael = true;
        mdlParashot::InitParashOfYear();
    }

    // The flags are globals that a test may change, so they are set anew here and no test depends
    // on the one before it.
    void SetUp() override
    {
        DataTest::SetUp();
        g_bInIsrael = true;
        g_bWomenIncluded = false;
        g_sLogFile.clear();
    }

    // A man, regular member of minyan 0, Israel, no birth date, plus the given columns.
    int member(const QString& first, const QVariantMap& values = {})
    {
        // The condition 1=2 matches no row: the record set is opened only to add to it.
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Members where 1=2"));
        rs.AddNew();
        // The new record already has its number between AddNew and Update, so the id can be read
        // before the row is stored.
        const int id = rs.value(QStringLiteral("MemberID")).toInt();
        rs.setValue(QStringLiteral("Family"), QStringLiteral("Cohen"));
        rs.setValue(QStringLiteral("FirstName"), first);
        rs.setValue(QStringLiteral("Gender"), true);
        rs.setValue(QStringLiteral("MembershipTypeID"), 0);
        rs.setValue(QStringLiteral("MinyanIndex"), 0);
        rs.setValue(QStringLiteral("ShevetID"), 2);
        rs.setValue(QStringLiteral("lng2"), 2);
        // The caller's columns come last and so replace the defaults: { "ShevetID", 0 } overrides
        // the 2 set above.
        for (auto it = values.begin(); it != values.end(); ++it)
            rs.setValue(it.key(), it.value());
        rs.Update();
        return id;
    }

    // A memorial day (relation 0-15) or private event (20) on a Hebrew date.
    void memorial(int memberId, int relation, int day, int month, int year, const QString& comment = QString())
    {
        Vemora cal(g_bInIsrael);
        cal.SetHebrewDate(day, month, year);
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Yortzite where 1=2"));
        rs.AddNew();
        rs.setValue(QStringLiteral("MemberID"), memberId);
        rs.setValue(QStringLiteral("RelationID"), relation);
        // The civil date is derived from the same Hebrew day, month and year that are stored
        // beside it, so the two forms agree.
        rs.setValue(QStringLiteral("YDate"), QDateTime(cal.civilDate(), QTime(0, 0)));
        rs.setValue(QStringLiteral("HebDay"), day);
        rs.setValue(QStringLiteral("HebMonth"), month);
        rs.setValue(QStringLiteral("HebYear"), year);
        // An empty comment is stored as Null, not as an empty text.
        rs.setValue(QStringLiteral("Comment"), comment.isEmpty() ? QVariant() : QVariant(comment));
        rs.Update();
    }

    // An honour dated on the Shabbat of the portion in the year.
    void aliya(int memberId, int year, int parashaId, int type = 2)
    {
        Vemora cal(g_bInIsrael);
        cal.GetParashaDate(year, parashaId);
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from AliyotMgmt where 1=2"));
        rs.AddNew();
        rs.setValue(QStringLiteral("MemberID"), memberId);
        rs.setValue(QStringLiteral("MemberName"), QStringLiteral("x"));
        rs.setValue(QStringLiteral("ParashaID"), parashaId);
        rs.setValue(QStringLiteral("AliyaYear"), year);
        rs.setValue(QStringLiteral("AliyaTypeID"), type);
        rs.setValue(QStringLiteral("AliyaDate"), QDateTime(cal.civilDate(), QTime(0, 0)));
        rs.Update();
    }

    static QDate hebrew(int day, int month, int year)
    {
        Vemora cal(g_bInIsrael);
        cal.SetHebrewDate(day, month, year);
        return cal.civilDate();
    }
    static int portionOn(const QDate& date)
    {
        Vemora cal(g_bInIsrael);
        cal.setCivilDate(date);
        return mdlParashot::GetCurrentParashaID(cal);
    }
    static int hebYearOf(const QDate& date)
    {
        Vemora cal(g_bInIsrael);
        cal.setCivilDate(date);
        return cal.HebrewYear();
    }
    // Goes the other way from portionOn, which needs no year because the date holds it.
    static QDate shabbatOf(int year, int parashaId)
    {
        Vemora cal(g_bInIsrael);
        cal.GetParashaDate(year, parashaId);
        return cal.civilDate();
    }
};
