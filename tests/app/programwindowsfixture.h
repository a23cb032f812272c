#pragma once

#include "tests/members/programfixture.h"

#include "app/listwindows.h"
#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "ui/frmmain.h"

#include <QFile>

// The program's windows as it opens them: an installation with fresh databases and the Hebrew
// texts (MembersProgramTest), the configuration object, two members, and the list windows
// registered in the main window.
class ProgramWindowsTest : public MembersProgramTest
{
protected:
    void SetUp() override
    {
        MembersProgramTest::SetUp();
        const QString iniPath = m_dir.filePath("Tamrel.ini");
        QFile(iniPath).open(QIODevice::WriteOnly);
        m_ini.Initialize(iniPath, false, true);
        g_oAppConf = std::make_unique<clsAppConf>(m_ini, gdbMain);
        addMember({ { "FirstName", "Moshe" }, { "Family", "Cohen" } });
        addMember({ { "FirstName", "David" }, { "Family", "Levi" } });
        registerListWindows();
    }
    void TearDown() override
    {
        frmMain::unregisterListWindows();
        g_oAppConf.reset();
        MembersProgramTest::TearDown();
    }

    // At least two rows in every list: a third member with two money rows, two honours and two
    // seats (which keep him from being deleted), every member listed as a regular man.
    void addTwoRowsToEveryList()
    {
        const int holder = addMember({ { "FirstName", "Avi" }, { "Family", "Mizrahi" } });
        gdbMain->Execute(QStringLiteral("Update Members Set MembershipTypeID=0, Gender=-1"));
        for (int i = 0; i < 2; ++i) {
            gdbMain->Execute(QStringLiteral("Insert Into Accountancy (MemberID, TransactionID, Amount, IsDeleted, "
                                            "TransactionDate) Values (?, 5, ?, 0, ?)"),
                { holder, 100 + i, QDateTime(QDate(2024, 1, 10 + i), QTime(0, 0)) });
            gdbMain->Execute(QStringLiteral("Insert Into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, "
                                            "AliyaTypeID, AliyaDate) Values (?, 'Mizrahi Avi', ?, 5784, 2, ?)"),
                { holder, 10 + i, QDateTime(QDate(2023, 12, 16 + 7 * i), QTime(0, 0)) });
            gdbMain->Execute(QStringLiteral("Insert Into Seat (lng2, MemID, YearID, HolidayID, MinyanID, Hall_ID, "
                                            "lng1, SeatID) Values (?, ?, 5784, -1, 0, 2, 3, ?)"),
                { i + 1, holder, 7 + i });
        }
    }

    IniFileWrapper m_ini;
};
