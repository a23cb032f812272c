#pragma once

#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/db/schema.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "platform/win/ownfiles.h"
#include "tests/support/scriptedmsgbox.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An installation folder in a temporary directory with fresh databases opened by OpenDatabases,
// the Hebrew texts loaded and every message box recorded.
class DataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        g_sProgramFolder = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("db"));
        ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(mdlDB::DefaultMainDbPath()));
        ASSERT_TRUE(mdlDB::CreateReportsDatabaseFile(mdlDB::ReportsDbPath()));
        if (m_open) {
            ASSERT_TRUE(mdlDB::OpenDatabases());
        }
    }

    void TearDown() override
    {
        mdlDB::CloseMainDatabase();
        gdbMain.reset();
        gdbReports.reset();
        g_sMainDbPath.clear();
        platform::win::setProgramFiles({}); // the databases opened are the program's own until then
    }

    // Adds a member and returns its MemberID.
    int addMember(const QString& family, const QString& first, bool man = true, const QVariant& mid = QVariant())
    {
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Members where 1=2"));
        rs.AddNew();
        const int id = rs.value(QStringLiteral("MemberID")).toInt();
        rs.setValue(QStringLiteral("Family"), family);
        rs.setValue(QStringLiteral("FirstName"), first);
        rs.setValue(QStringLiteral("MidName"), mid);
        rs.setValue(QStringLiteral("Gender"), man);
        rs.Update();
        return id;
    }

    // Adds one Accountancy row of a type; returns its AccountancyID.
    int addMoney(const QVariant& member, TransactionType type, double amount, const QVariant& payDate = QVariant(),
        bool deleted = false, int fund = 0, const QVariant& receipt = QVariant(), const QVariant& subType = QVariant(),
        bool hasReceipt = false)
    {
        return addMoney(member, transactionCode(type), amount, payDate, deleted, fund, receipt, subType, hasReceipt);
    }
    // Adds one Accountancy row with the TransactionID stored as given (a type's code, or a number
    // that names no type); returns its AccountancyID.
    int addMoney(const QVariant& member, int type, double amount, const QVariant& payDate = QVariant(),
        bool deleted = false, int fund = 0, const QVariant& receipt = QVariant(), const QVariant& subType = QVariant(),
        bool hasReceipt = false)
    {
        db::Recordset rs = gdbMain->OpenRecordset(QStringLiteral("Select * from Accountancy where 1=2"));
        rs.AddNew();
        const int id = rs.value(QStringLiteral("AccountancyID")).toInt();
        rs.setValue(QStringLiteral("MemberID"), member);
        rs.setValue(QStringLiteral("TransactionID"), type);
        rs.setValue(QStringLiteral("Amount"), amount);
        rs.setValue(QStringLiteral("PayDate"), payDate);
        rs.setValue(QStringLiteral("IsDeleted"), deleted);
        rs.setValue(QStringLiteral("BankID"), fund);
        rs.setValue(QStringLiteral("AutoReceiptID"), receipt);
        rs.setValue(QStringLiteral("lng5"), subType);
        rs.setValue(QStringLiteral("HasReceipt"), hasReceipt);
        rs.Update();
        return id;
    }

    QTemporaryDir m_dir;
    bool m_open = true;
    testsupport::ScriptedMsgBox m_boxes;
    QStringList& m_messages = m_boxes.prompts;
    QList<int>& m_buttons = m_boxes.styles;
    QStringList& m_titles = m_boxes.titles;
};
