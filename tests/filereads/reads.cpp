// The cases of the check that every file is read through the one reader
// (scripts/check_file_reads.py --cases): each line that reads a file outside the reader ends with the
// comment "read outside"; every other line must not be reported. This file is never compiled.

#include <QFile>
#include <QImage>
#include <fstream>

void readsOutside(const QString& path, const QString& chosen, QTranslator* translator, const char* name)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly); // read outside
    file.open(QIODevice::ReadWrite | QIODevice::Append); // read outside
    QFile(path).open( // read outside
        QIODevice::ReadOnly);
    std::ifstream in(name); // read outside
    std::fstream both(name); // read outside
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC); // read outside
    const int locked = ::open(name, O_RDWR | O_CREAT, 0600); // read outside
    FILE* stream = fopen(name, "rb"); // read outside
    FILE* updated = fopen(name, "a+"); // read outside
    QFile::copy(chosen, path); // read outside
    QImage logo(chosen); // read outside
    QImage picture(*pathOfLogo); // read outside
    const QPixmap shown = QPixmap(QStringLiteral("/usr/share/pic.png")); // read outside
    QImageReader reader(path); // read outside
    logo.load(path); // read outside
    translator->load(QLocale(QLocale::Hebrew), QStringLiteral("qtbase"), QStringLiteral("_"), path); // read outside
    QSettings settings(path, QSettings::IniFormat); // read outside
    void* library = dlopen(name, RTLD_NOW); // read outside
    sqlite3_open_v2(name, &handle, flags, nullptr); // read outside
}

void readsNothing(const QString& path, const QSize& size, const QImage& image, const char* name)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // file.open(QIODevice::ReadOnly) in a comment, and std::ifstream too
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    FILE* log = fopen(name, "a");
    const int folder = ::openat(AT_FDCWD, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int listing = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::ofstream out(name);
    QPixmap pixmap(size);
    QPixmap square(16, 16);
    QIcon icon(pixmap);
    QIcon fromImage(QPixmap::fromImage(image));
    QImageReader device(&file);
    QImage empty;
    const bool ready = counter.load(std::memory_order_acquire) == 0 && dialog.load();
    auto database = db::Database::open(path);
    bool opened = open(viewType);
    m_store.load();
    translator->load(reinterpret_cast<const uchar*>(texts.constData()), int(texts.size()));
    WriteLog(QStringLiteral("fopen( and QSettings in a text are no read"));
}

QIcon buttonIcon(int iconId);
QPixmap bannerPicture(const QSize& size);
std::shared_ptr<Database> open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
bool open(OpenMode mode) override;
