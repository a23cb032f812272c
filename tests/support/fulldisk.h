#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Makes a folder a full disk for real, for as long as the guard lives: a small file system of its own
// is mounted there and filled to its last byte, so that a file written into it fails with ENOSPC
// (what was in the folder is hidden meanwhile; files put in it first are copied into the mounted one).
// Mounting needs the superuser: elsewhere holds() is false, and the test skips what needs the full
// disk.
class FullDisk
{
public:
    // files: names of files of the folder (with their contents) that stand in the full disk too.
    explicit FullDisk(const QString& folder, const QList<std::pair<QString, QByteArray>>& files = {})
        : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::geteuid() != 0 || ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=256k,mode=0755") != 0)
            return;
        m_mounted = true;
        for (const auto& [name, text] : files) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return;
        }
        // Filled to the last byte: the filler takes every block, then every byte the last block holds.
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(".filler")).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
        while (::write(fd, block.constData(), 1) > 0) { }
        m_holds = errno == ENOSPC;
        ::close(fd);
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool holds() const { return m_holds; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_holds = false;
};

} // namespace testsupport
