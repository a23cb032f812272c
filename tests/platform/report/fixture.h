#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {
class Database;
}

// A temporary database file for report tests.
class ReportFixtureDb
{
public:
    ReportFixtureDb();
    explicit ReportFixtureDb(const QString& existingFile); // works on a file made elsewhere
    QString path() const { return m_path; }
    // The file opened on a connection of the data layer, as a report run reads its tables (opened
    // at the first call, once the file exists).
    std::shared_ptr<db::Database> database();
    // Runs SQL statements on the file; fails the test on error.
    void exec(const QString& sql);
    // Inserts one row; values bound in column order.
    void insert(const QString& table, const QStringList& columns, const std::vector<QVariant>& values);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<db::Database> m_database;
};
