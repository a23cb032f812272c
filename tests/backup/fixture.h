#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An installation folder in a temporary folder: the main program, its settings and db/info1.tmr
// with members and their money rows, and the settings store (under a private configuration folder)
// that names the folder the way the per-user install records it.
class BackupFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes folder an installation: the main program TheTamrel and conf/Tamrel.ini (both stand-ins),
    // and db/info1.tmr with members and their money rows, first names starting with firstName.
    static void makeInstallation(const QString& folder, const QString& firstName = QStringLiteral("First"));

    // Writes the settings store naming folder (or nothing when folder is null).
    void recordInstallFolder(const QString& folder);
    QString database() const { return m_install.filePath(QStringLiteral("db/info1.tmr")); }
    QStringList dbFolderFiles() const;
    // Every row of a table as text, in key order.
    static QStringList rowsOf(const QString& file, const QString& table);

    QTemporaryDir m_root;
    QDir m_install;
    QByteArray m_oldConfigHome;
};
