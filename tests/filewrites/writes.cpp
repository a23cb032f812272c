// The cases of the check that every file is written through the one writer of whole files
// (scripts/check_file_writes.py --cases): each line that writes a file outside the writer ends with
// the comment "write outside"; every other line must not be reported. This file is never compiled.

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QSaveFile> // write outside
#include <fstream>

void writesOutside(const QString& path, const QImage& image, const QPixmap& logoPixmap, const char* name)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly); // write outside
    file.open(QIODevice::ReadWrite | QIODevice::Append); // write outside
    QFile(path).open( // write outside
        QIODevice::WriteOnly | QIODevice::Truncate);
    QSaveFile saved(path); // write outside
    std::ofstream out(name, std::ios::trunc); // write outside
    std::fstream both(name); // write outside
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644); // write outside
    const int made = openat(AT_FDCWD, name, O_RDWR | O_CREAT, 0600); // write outside
    const int old = creat(name, 0644); // write outside
    FILE* stream = fopen(name, "wb"); // write outside
    FILE* appended = fopen(name, "a"); // write outside
    FILE* updated = fopen(name, "r+"); // write outside
    QFile::copy(path, path + ".bak"); // write outside
    std::filesystem::copy_file(name, "copy"); // write outside
    image.save(path); // write outside
    logoPixmap.save(path, "PNG"); // write outside
    QImageWriter writer(path); // write outside
    QPdfWriter pdf(path); // write outside
    platform::win::openRegularFile(file, path, QIODevice::WriteOnly | QIODevice::Append, kind); // write outside
    WholeFile own(WholeFile::Making::Unnamed, WholeFile::Owner::Program); // write outside
    writeWholeFile(path, bytes, platform::win::WholeFd::Owner::Program); // write outside
}

// Look-alikes that write no file.
void writesNothing(const QString& path, QPainter& painter, SettingsStore& store, WholeFile& whole, const char* name)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::ifstream in(name);
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    const int folder = ::open(name, O_PATH | O_DIRECTORY);
    FILE* stream = fopen(name, "rb");
    painter.save();
    store.save(details, true);
    QPdfWriter onDevice(&whole);
    whole.open(path);
    WholeFile named(WholeFile::Making::Hidden, WholeFile::Owner::Outside);
    writeWholeFile(path, bytes);
    platform::win::openRegularFile(file, path, QIODevice::ReadOnly, platform::win::FileKind::Log);
    QByteArray bytes;
    QDataStream into(&bytes, QIODevice::WriteOnly);
    // file.open(QIODevice::WriteOnly) in a comment writes nothing.
    const char* text = "std::ofstream out(name);";
}
