#include "picturefile.h"

#include "core/texts.h"

#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mdlGUI {

namespace {
// Whether a picture of this size needs more memory than the image reader may take for one.
bool tooLarge(const QImageReader& reader, const QSize& size)
{
    const int limitMb = QImageReader::allocationLimit();
    if (!size.isValid() || limitMb <= 0)
        return false;
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(format).bitsPerPixel());
    return double(size.width()) * size.height() * depth / 8 > double(limitMb) * 1024 * 1024;
}
} // namespace

PictureFile readPictureFile(const QString& path)
{
    PictureFile out;
    if (path.trimmed().isEmpty())
        return out;
    // O_NONBLOCK: opening a pipe that nobody writes to returns at once instead of waiting for a
    // writer; fstat then tells what was opened, so that nothing but a regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.problem = PictureFile::NotAFile;
        return out;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return out;
    }
    QImageReader reader(&file);
    out.size = reader.size();
    if (!reader.canRead()) {
        out.problem = PictureFile::NotAPicture;
        return out;
    }
    if (!reader.read(&out.image) || out.image.isNull()) {
        out.image = QImage();
        out.problem = tooLarge(reader, out.size) ? PictureFile::TooLarge : PictureFile::Damaged;
        return out;
    }
    out.problem = PictureFile::None;
    return out;
}

QString pictureProblemText(const PictureFile& picture, const QString& path)
{
    using mdlParashot::GetResString;
    switch (picture.problem) {
    case PictureFile::None:
        return QString();
    case PictureFile::Missing:
        return FillTemplate(GetResString(3995), path, 1);
    case PictureFile::NotAFile:
    case PictureFile::NotAPicture:
        return FillTemplate(GetResString(3992), path, 1);
    case PictureFile::Damaged:
        return FillTemplate(GetResString(3993), path, 1);
    case PictureFile::TooLarge:
        return FillTemplate(
            FillTemplate(FillTemplate(GetResString(3994), path, 1), QString::number(picture.size.width()), 2),
            QString::number(picture.size.height()), 3);
    }
    return QString();
}

} // namespace mdlGUI
