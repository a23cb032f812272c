#pragma once

#include "calendar/testing/kadrix_test_registry.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "platform/win/ownfiles.h"
#include "tests/support/application.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/testconf.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

// An installation folder with fresh databases opened as the program opens them (gdbMain), the
// Hebrew texts and interface, the calendar library, and scripted answers to message boxes.
class MembersProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        static const bool registered = kadrix::testing::useTestRegistry();
        ASSERT_TRUE(registered);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_rtl = gblnRTL;
        gblnRTL = true;
        g_sProgramFolder = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("db"));
        ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(mdlDB::DefaultMainDbPath()));
        ASSERT_TRUE(mdlDB::CreateReportsDatabaseFile(mdlDB::ReportsDbPath()));
        m_previous = mdlGUI::setMsgBoxHandler(scriptedMsgBoxes(m_prompts, m_answers));
        ASSERT_TRUE(mdlDB::OpenDatabases());
    }

    void TearDown() override
    {
        mdlDB::CloseMainDatabase();
        gdbMain.reset();
        gdbReports.reset();
        g_sMainDbPath.clear();
        platform::win::setProgramFiles({}); // the databases opened are the program's own until then
        mdlGUI::setMsgBoxHandler(m_previous);
        gblnRTL = m_rtl;
    }

    // Adds a member with the given column values and returns its MemberID.
    int addMember(const QVariantMap& values)
    {
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Members where 1=2"));
        rs.AddNew();
        const int id = rs.value(QStringLiteral("MemberID")).toInt();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs.setValue(it.key(), it.value());
        rs.Update();
        return id;
    }
    QVariant member(int id, const QString& column)
    {
        return gdbMain
            ->lookup(QStringLiteral("Select ") + column + QStringLiteral(" from Members where MemberID=?"), { id })
            .value_or(QVariant());
    }
    static QString T(int id) { return mdlParashot::GetResString(id); }

    QTemporaryDir m_dir;
    testsupport::TestConf m_conf; // what the windows are given
    QStringList m_prompts;
    std::deque<int> m_answers;
    mdlGUI::MsgBoxHandler m_previous;
    bool m_rtl = false;
};
