#pragma once

#include "tests/support/pipepartner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Something that stands at a file's name where a reader expects the file, and that no reader may
// read: a pipe, a link to a device that never ends, or a file far larger than any file the program
// reads (sparse: made at once, taking no room on the disk). Whatever stood at the name is removed
// first; the stand-in is removed when this ends.
class StandIn
{
public:
    enum Kind { Pipe, LinkToZero, OverSize };
    static constexpr Kind kKinds[] = { Pipe, LinkToZero, OverSize };
    // Far larger than any file the program reads: a reader that reads it whole takes many seconds and
    // more memory than it may have.
    static constexpr qint64 kOverSize = qint64(10) << 30;

    // For a pipe, a writer opens its other end only after writerDelay: a reader that waits on the pipe
    // is let go then (reading nothing), so that its test fails on its clock instead of hanging.
    StandIn(Kind kind, const QString& path, qint64 size = kOverSize,
        std::chrono::milliseconds writerDelay = std::chrono::seconds(20))
        : m_kind(kind)
        , m_path(path)
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case Pipe:
            m_made = ::mkfifo(name.constData(), 0600) == 0;
            if (m_made)
                m_writer = std::make_unique<PipePartner>(path, PipePartner::Writer, writerDelay);
            break;
        case LinkToZero:
            m_made = ::symlink("/dev/zero", name.constData()) == 0;
            break;
        case OverSize: {
            QFile file(path);
            m_made = file.open(QIODevice::WriteOnly) && ::ftruncate(file.handle(), size) == 0;
            break;
        }
        }
    }
    ~StandIn()
    {
        m_writer.reset();
        QFile::remove(m_path);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool made() const { return m_made; }
    // A short name of the kind, for the names of pictures.
    static const char* name(Kind kind)
    {
        static const char* const names[] = { "pipe", "link-to-dev-zero", "too-large" };
        return names[kind];
    }
    const char* what() const
    {
        switch (m_kind) {
        case Pipe:
            return "a pipe whose writer comes late";
        case LinkToZero:
            return "a link to /dev/zero";
        case OverSize:
            return "a sparse file far larger than its kind";
        }
        return "";
    }

private:
    Kind m_kind;
    QString m_path;
    bool m_made = false;
    std::unique_ptr<PipePartner> m_writer;
};

} // namespace testsupport
