#include "reportengine.h"

#include "platform/win/wholefile.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

// Writing a laid-out report to a PDF file so that a failure is seen and nothing broken is left.
namespace rpt {

namespace {

// A PDF writer hands its bytes over in many small pieces: they are written in large ones.
constexpr size_t kPiece = 256 * 1024;

// The bytes of a PDF file on their way to it, written whole or not at all (platform::win::WholeFile).
// The first failure is kept, and every later write is refused, so that the writer's own unchecked
// calls cannot hide it.
class PdfFileSink : public QIODevice
{
public:
    // Readies the file; false with error().
    bool begin(const QString& path)
    {
        if (!m_file.open(path))
            return false;
        m_buffer.reserve(kPiece);
        return QIODevice::open(QIODevice::WriteOnly);
    }

    // Writes what is held and puts the file in place; false with error(), and then no new file is left.
    bool finish()
    {
        QIODevice::close();
        if (!writeHeld()) {
            m_file.discard();
            return false;
        }
        return m_file.commit();
    }

    // Leaves no new file and the named one as it was.
    void discard()
    {
        QIODevice::close();
        m_buffer.clear();
        m_file.discard();
    }

    // The system's error number of the first failure; 0 while none.
    int error() const { return m_file.error(); }
    const platform::win::WriteRefusal& refusal() const { return m_file.refusal(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_file.error())
            return -1;
        m_buffer.insert(m_buffer.end(), data, data + size);
        if (m_buffer.size() >= kPiece && !writeHeld())
            return -1;
        return size;
    }

private:
    bool writeHeld()
    {
        const bool written = m_file.write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return written;
    }

    platform::win::WholeFile m_file;
    std::vector<char> m_buffer;
};

} // namespace

bool writePdf(const LaidOutReport& report, const QString& path, PrintFailure* failure, int firstPage, int lastPage)
{
    const auto failed
        = [&](int error, const QString& description,
              const platform::win::WriteRefusal& refusal = platform::win::WriteRefusal(), bool cancelled = false) {
              if (failure)
                  *failure = PrintFailure { path, error, description, refusal, cancelled };
              return false;
          };
    const int first = qMax(1, firstPage);
    const int last = lastPage > 0 ? qMin(lastPage, report.pageCount()) : report.pageCount();
    if (first > last)
        return failed(0, QStringLiteral("no page to print"));
    PdfFileSink file;
    if (!file.begin(path))
        return failed(file.error(), qt_error_string(file.error()), file.refusal());
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPrintResolution);
        writer.setPageSize(QPageSize(QSizeF(report.pageWidth / 1440.0, report.pageHeight / 1440.0), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(file.error(), QStringLiteral("the PDF file cannot be started"), file.refusal());
        const QRectF target = printTarget(report, writer);
        for (int page = first; page <= last; ++page) {
            if (!PrintProgressScope::tell(page - first, last - first + 1)) {
                painter.end();
                file.discard();
                return failed(0, QStringLiteral("the print was cancelled"), {}, true);
            }
            if (page > first)
                writer.newPage();
            paintPage(painter, report, page - 1, target);
        }
        painter.end();
    }
    PrintProgressScope::tell(last - first + 1, last - first + 1);
    if (!file.finish())
        return failed(file.error(), qt_error_string(file.error()), file.refusal());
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
