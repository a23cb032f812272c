#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <vector>

// A temporary database file for report tests.
class ReportFixtureDb
{
public:
    ReportFixtureDb();
    explicit ReportFixtureDb(const QString& existingFile); // works on a file made elsewhere
    QString path() const { return m_path; }
    // Runs SQL statements on the file; fails the test on error.
    void exec(const QString& sql);
    // Inserts one row; values bound in column order.
    void insert(const QString& table, const QStringList& columns, const std::vector<QVariant>& values);

private:
    QTemporaryDir m_dir;
    QString m_path;
};
