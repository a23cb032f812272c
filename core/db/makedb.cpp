// Creates the main and the reports database of an installation folder's db/ when they are
// missing; an existing file is never touched.
//   TamrelMakeDb <db folder>

#include "core/db/schema.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: TamrelMakeDb <db folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        const QString main = folder.filePath(QStringLiteral("info1.tmr"));
        const QString reports = folder.filePath(QStringLiteral("info2.tmr"));
        if (mdlDB::CreateMainDatabaseFile(main))
            std::printf("created %s\n", qPrintable(main));
        if (mdlDB::CreateReportsDatabaseFile(reports))
            std::printf("created %s\n", qPrintable(reports));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
