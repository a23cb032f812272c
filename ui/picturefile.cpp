/*
 * Reads a picture from disk and turns a failure into a text for the user. The path passes through
 * three stages, opening the file, recognising the format and decoding the pixels, and the first
 * that fails decides the problem recorded in the result. The text function later works from that
 * record alone, without touching the file again.
 */
#include "picturefile.h"

#include "core/texts.h"
#include "platform/win/regularfile.h"

#include <QFile>
#include <QImageReader>

namespace mdlGUI {

namespace {
// Whether a picture of this size needs more memory than the image reader may take for one.
bool tooLarge(const QImageReader& reader, const QSize& size)
{
    // The limit is in megabytes, and 0 means there is none. Without a known size or a limit, the
    // failure counts as damage.
    const int limitMb = QImageReader::allocationLimit();
    if (!size.isValid() || limitMb <= 0)
        return false;
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(format).bitsPerPixel());
    // Computed in double because the product can overflow an int: 20000 x 10000 at 32 bits is
    // 800,000,000 bytes, about 763 MB.
    return double(size.width()) * size.height() * depth / 8 > double(limitMb) * 1024 * 1024;
}
} // namespace

PictureFile readPictureFile(const QString& path)
{
    // The problem starts as Missing, so the returns for a blank path and for a missing or refused
    // file set nothing.
    PictureFile out;
    if (path.trimmed().isEmpty())
        return out;
    // Never waits on a pipe or a device, and reads nothing but a regular file.
    QFile file;
    switch (platform::win::openRegularFile(file, path, QIODevice::ReadOnly, platform::win::FileKind::Picture)) {
    case platform::win::OpenResult::Opened:
        break;
    case platform::win::OpenResult::NotAFile:
        out.problem = PictureFile::NotAFile;
        return out;
    case platform::win::OpenResult::TooLarge:
        out.problem = PictureFile::FileTooLarge;
        return out;
    case platform::win::OpenResult::Missing:
    case platform::win::OpenResult::Refused:
        return out;
    }
    QImageReader reader(&file);
    // Taken before decoding, since a picture that fails for its size still needs its width and
    // height for the message.
    out.size = reader.size();
    if (!reader.canRead()) {
        out.problem = PictureFile::NotAPicture;
        return out;
    }
    if (!reader.read(&out.image) || out.image.isNull()) {
        // A failed read may leave something in the image; clearing it keeps the rule that only
        // problem None carries a picture.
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
        return FillPath(GetResString(3995), path, 1);
    case PictureFile::NotAFile:
    case PictureFile::NotAPicture:
        return FillPath(GetResString(3992), path, 1);
    case PictureFile::Damaged:
        return FillPath(GetResString(3993), path, 1);
    case PictureFile::FileTooLarge:
        return FillSubject(FillPath(GetResString(4131), path, 1),
            QString::number(platform::win::largestSize(platform::win::FileKind::Picture) / (1024 * 1024)), 2);
    case PictureFile::TooLarge:
        // The size is valid here, because tooLarge answers false for an invalid one.
        return FillSubject(FillSubject(FillPath(GetResString(3994), path, 1), QString::number(picture.size.width()), 2),
            QString::number(picture.size.height()), 3);
    }
    return QString();
}

} // namespace mdlGUI
