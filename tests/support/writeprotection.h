#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Makes a folder (no new name can be made in it) or a file (it cannot be changed) refuse writes for
// real, for as long as the guard lives. An ordinary user loses the write permission; the superuser,
// whom permissions do not stop, gets the file system's immutable attribute, which stops everyone. On
// a file system that has no such attribute the superuser is not stopped: holds() is then false, and
// the test skips what needs the refusal.
class WriteProtection
{
public:
    explicit WriteProtection(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        struct stat info;
        if (::stat(m_path.constData(), &info) != 0)
            return;
        m_mode = info.st_mode & 07777;
        if (::geteuid() != 0) {
            m_holds = ::chmod(m_path.constData(), m_mode & ~mode_t(0222)) == 0;
            m_byMode = m_holds;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_holds = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            m_byAttribute = m_holds;
        }
        ::close(fd);
    }
    ~WriteProtection()
    {
        if (m_byMode)
            ::chmod(m_path.constData(), m_mode);
        if (!m_byAttribute)
            return;
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool holds() const { return m_holds; }

private:
    QByteArray m_path;
    mode_t m_mode = 0;
    bool m_holds = false;
    bool m_byMode = false;
    bool m_byAttribute = false;
};

} // namespace testsupport
