// The INI reader and writer: any file content is read without harm, and a value written under a
// section and key reads back exactly as it was written.

#include "core/inifilewrapper.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    FuzzInput in(data, size);
    const int mode = in.byte() % 2;
    IniFileWrapper ini;
    if (mode == 0) {
        // An INI file of any content, then reads of keys named by the input.
        const QString section = in.text();
        const QString key = in.text();
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(in.rest().toUtf8());
        file.close();
        ini.Initialize(path, false, true);
        QString value;
        ini.bGetValue(section, key, value);
        ini.bGetValueEx(section, key, QStringLiteral("default"), value);
        QStringList list;
        ini.bGetValuesList(section, key, key, list);
        return 0;
    }
    QFile::remove(path);
    ini.Initialize(path, true, true);
    const QString section = in.text();
    const QString key = in.text();
    const QString value = in.text();
    const QString other = in.text();
    if (!ini.bSetValue(section, key, value))
        return 0;
    // A second key in the same section must not disturb the first.
    ini.bSetValue(section, other, QStringLiteral("x"));
    QString back;
    FUZZ_CHECK(ini.bGetValue(section, key, back), "the written key cannot be read");
    if (value.size() <= 900 && key.trimmed().compare(other.trimmed(), Qt::CaseInsensitive) != 0)
        FUZZ_CHECK(back == value, "[%s] %s wrote '%s' and read '%s'", qPrintable(section), qPrintable(key),
            qPrintable(value), qPrintable(back));
    return 0;
}
