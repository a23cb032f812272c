#include "reportengine.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// Writing a laid-out report to a PDF file so that a failure is seen and nothing broken is left.
namespace rpt {

namespace {

// A PDF writer hands its bytes over in many small pieces: they are written in large ones.
constexpr size_t kPiece = 256 * 1024;

// Where a file that the user names is written: the name as it stands or, for a name that links
// elsewhere, the place its links lead to, so that the link stays a link. Empty for a loop of links.
QString followedLinks(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at;
        at = info.symLinkTarget();
    }
    return QString();
}

// The bytes of a PDF file on their way to it. A regular file (or a name that does not stand yet) is
// written under a new name beside it, which replaces the file by a rename once every byte is written
// and synced: the file is then whole, or left as it was. A device or a pipe is written as it stands.
// Every write is checked; the first failure is kept with the system's error number, and every later
// write is refused, so that the writer's own unchecked calls cannot hide it.
class PdfFileSink : public QIODevice
{
public:
    ~PdfFileSink() override { discard(); }

    // Readies the file; false with error().
    bool begin(const QString& path)
    {
        const QString target = followedLinks(path);
        if (target.isEmpty())
            return fail(ELOOP);
        m_target = QFile::encodeName(target);
        struct stat standing;
        if (::stat(m_target.constData(), &standing) == 0) {
            if (S_ISDIR(standing.st_mode))
                return fail(EISDIR);
            if (!S_ISREG(standing.st_mode)) {
                // A pipe without a reader is refused at once instead of being waited for.
                m_fd = ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                if (m_fd < 0)
                    return fail(errno);
                ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
                return QIODevice::open(QIODevice::WriteOnly);
            }
            // A file that may not be written is not replaced either; the new one keeps its mode.
            if (::access(m_target.constData(), W_OK) != 0)
                return fail(errno);
            m_mode = standing.st_mode & 07777;
        } else if (errno != ENOENT) {
            return fail(errno);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            m_mode = 0666 & ~mask;
        }
        const QFileInfo info(target);
        QByteArray temporary
            = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName().left(200)) + ".XXXXXX";
        m_fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (m_fd < 0)
            return fail(errno);
        m_temporary = temporary;
        m_buffer.reserve(kPiece);
        return QIODevice::open(QIODevice::WriteOnly);
    }

    // Writes what is held, and puts the new file in place of the named one; false with error(), and
    // then no new file is left.
    bool finish()
    {
        if (m_fd < 0)
            return fail(EBADF);
        writeHeld();
        if (!m_temporary.isEmpty() && !m_error) {
            if (::fchmod(m_fd, m_mode) != 0 || ::fsync(m_fd) != 0)
                fail(errno);
        }
        if (::close(m_fd) != 0)
            fail(errno);
        m_fd = -1;
        QIODevice::close();
        if (!m_temporary.isEmpty() && !m_error && ::rename(m_temporary.constData(), m_target.constData()) != 0)
            fail(errno);
        if (m_error) {
            discard();
            return false;
        }
        m_temporary.clear();
        return true;
    }

    // The system's error number of the first failure; 0 while none.
    int error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_error || m_fd < 0)
            return -1;
        m_buffer.insert(m_buffer.end(), data, data + size);
        if (m_buffer.size() >= kPiece && !writeHeld())
            return -1;
        return size;
    }

private:
    bool fail(int error)
    {
        if (!m_error)
            m_error = error ? error : EIO;
        return false;
    }

    bool writeHeld()
    {
        const char* at = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0 && !m_error) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail(written < 0 ? errno : EIO);
            at += written;
            left -= size_t(written);
        }
        m_buffer.clear();
        return !m_error;
    }

    // Closes the file unfinished and removes the new one.
    void discard()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (isOpen())
            QIODevice::close();
        if (!m_temporary.isEmpty()) {
            ::unlink(m_temporary.constData());
            m_temporary.clear();
        }
    }

    int m_fd = -1;
    QByteArray m_target;
    QByteArray m_temporary; // empty when the file is written as it stands
    mode_t m_mode = 0644;
    std::vector<char> m_buffer;
    int m_error = 0;
};

} // namespace

bool writePdf(const LaidOutReport& report, const QString& path, PrintFailure* failure, int firstPage, int lastPage)
{
    const auto failed = [&](int error, const QString& description) {
        if (failure)
            *failure = PrintFailure { path, error, description };
        return false;
    };
    const int first = qMax(1, firstPage);
    const int last = lastPage > 0 ? qMin(lastPage, int(report.pages.size())) : int(report.pages.size());
    if (first > last)
        return failed(0, QStringLiteral("no page to print"));
    PdfFileSink file;
    if (!file.begin(path))
        return failed(file.error(), qt_error_string(file.error()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPrintResolution);
        writer.setPageSize(QPageSize(QSizeF(report.pageWidth / 1440.0, report.pageHeight / 1440.0), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(file.error(), QStringLiteral("the PDF file cannot be started"));
        const QRectF target = printTarget(report, writer);
        for (int page = first; page <= last; ++page) {
            if (page > first)
                writer.newPage();
            paintPage(painter, report, page - 1, target);
        }
        painter.end();
    }
    if (!file.finish())
        return failed(file.error(), qt_error_string(file.error()));
    if (failure)
        *failure = PrintFailure();
    return true;
}

bool writePdf(const LaidOutReport& report, const QString& path, QString* error)
{
    PrintFailure failure;
    if (writePdf(report, path, &failure))
        return true;
    if (error)
        *error = failure.file + QStringLiteral(": ") + failure.description;
    return false;
}

} // namespace rpt
