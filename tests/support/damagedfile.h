#pragma once

#include "platform/db/database.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdint>

namespace testsupport {

// Overwrites the 4 KB page in the middle of a database file with bytes no page holds, the way a
// failing disk or a stray write damages a file. False when the file cannot be written.
inline bool damageMiddlePage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    constexpr qint64 kPage = 4096;
    const qint64 middle = (file.size() / kPage / 2) * kPage;
    QByteArray garbage(kPage, '\0');
    std::uint32_t state = 0x2545F491u;
    for (char& byte : garbage) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return middle > 0 && file.seek(middle) && file.write(garbage) == kPage && file.flush();
}

// Points every cell of the table leaf pages in the second half of a database file (the rows written
// last) past the end of their page, the way a stray write over the pages' headers damages a file
// that still opens: the engine's check then finds one problem for each cell, and stops at a
// hundred. False when the file cannot be written.
inline bool damageEveryTablePage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    constexpr qint64 kPage = 4096;
    constexpr char kTableLeaf = 0x0d;
    bool damaged = false;
    for (qint64 at = (file.size() / kPage / 2) * kPage; at + kPage <= file.size(); at += kPage) {
        file.seek(at);
        const QByteArray header = file.read(8);
        if (header.size() < 8 || header[0] != kTableLeaf)
            continue;
        const int cells = (quint8(header[3]) << 8) | quint8(header[4]);
        QByteArray pointers;
        for (int i = 0; i < cells; ++i)
            pointers.append("\x0f\xf0", 2);
        damaged = file.seek(at + 8) && file.write(pointers) == pointers.size();
    }
    return damaged && file.flush();
}

// Whether the engine's full integrity check finds the file damaged (a check that stops on the
// damage finds it too).
inline bool integrityCheckFindsDamage(const QString& path)
{
    try {
        return !db::Database::open(path, db::OpenMode::ReadOnly)->integrityProblems().isEmpty();
    } catch (const db::DbError&) {
        return true;
    }
}

// The SHA-256 of a file's bytes, to tell whether anything was written to it.
inline QByteArray fileHash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace testsupport
