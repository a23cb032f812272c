// Whether the desktop names a program for a file, asked of its file associations (a stand-in
// xdg-mime on the search path) before the file is handed to the launcher.
#include "platform/win/shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(Shell, AFileHasAProgramOnlyWhenTheAssociationsNameOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("report.xlsx"));
    QFile(sheet).open(QIODevice::WriteOnly);
    const QByteArray path = qgetenv("PATH");
    struct Case
    {
        const char* associations; // the stand-in's script; null: no xdg-mime at all
        bool program;
    };
    const Case cases[] = {
        { nullptr, true }, // nothing to ask: the launcher decides
        { "echo ''", false }, // no program for the type
        { "exit 1", false }, // the type is unknown to the associations
        { "echo sheets.desktop", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.associations ? c.associations : "no xdg-mime");
        const QString tools = dir.filePath(QStringLiteral("tools"));
        QDir(tools).removeRecursively();
        QDir().mkpath(tools);
        if (c.associations) {
            QFile script(tools + QStringLiteral("/xdg-mime"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n") + c.associations + '\n');
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", tools.toUtf8());
        const bool program = platform::win::HasProgramFor(sheet);
        qputenv("PATH", path);
        EXPECT_EQ(program, c.program);
    }
}

} // namespace
