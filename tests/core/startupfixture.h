/*
 * Gives each start-up test an installation of its own and puts the process back afterwards. SetUp
 * builds the folders, points the program's globals and XDG_RUNTIME_DIR at them and resets the
 * start-up state; TearDown resets that state again and restores the environment. The helpers write
 * the settings and layout files that a test needs and read back the log.
 */
#pragma once

#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "tests/support/scriptedmsgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// googletest finds this by its name and prints failed QString comparisons as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A fresh installation folder in a temporary directory, its own runtime folder for the instance lock,
// and message boxes answered and recorded.
class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because QCoreApplication keeps references to argc and argv, and the application
        // outlives the single test: it is made once and shared by later ones.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        ASSERT_TRUE(m_dir.isValid());
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedPath = qgetenv("PATH");
        QDir(m_dir.path()).mkpath("runtime");
        // The runtime directory standard asks for access by the owner alone.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", path("runtime").toLocal8Bit());
        for (const char* sub : { "prog/bin", "prog/conf/ReportControlSettings", "prog/db", "prog/pic", "logs" })
            QDir(m_dir.path()).mkpath(sub);
        g_sProgramFolder = path("prog");
        // Start-up refuses an installation without the library of its UI language.
        ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/bin/HEB.dll", path("prog/bin/HEB.dll")));
        g_sLogFile.clear();
        g_sLanguageCode.clear();
        // Reset here as well as in TearDown, since this state is global and may have been changed
        // before the test.
        mdlMain::resetForTests();
        mdlMain::startupSteps() = {};
    }

    void TearDown() override
    {
        mdlMain::resetForTests();
        mdlMain::startupSteps() = {};
        g_oIniFile.Clear();
        g_sLogFile.clear();
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        qputenv("PATH", m_savedPath);
    }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    QString iniPath() const { return path("prog/conf/Tamrel.ini"); }

    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Gives the message of each log line, without what stands before the first ": " and without a
    // closing carriage return: "12:00 INFO: started" gives "started". Empty lines are skipped, and
    // a file that can't be opened gives an empty list.
    QStringList logTexts(const QString& file) const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            texts << text.mid(text.indexOf(": ") + 2).chopped(text.endsWith('\r') ? 1 : 0);
        }
        return texts;
    }

    void touchLayout(const QString& name)
    {
        QFile f(path("prog/conf/ReportControlSettings/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("layout");
    }

    QTemporaryDir m_dir;
    testsupport::ScriptedMsgBox m_boxes; // answered with each box's default button
    QByteArray m_savedRuntime;
    QByteArray m_savedPath;
};
