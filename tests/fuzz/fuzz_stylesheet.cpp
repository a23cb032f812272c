// The style sheet reader: for a sheet of any content, every url() whose file the toolkit's own parser
// takes (as it reads a widget's sheet: whole, or else inside "* { }") is one the reader found, naming
// the same file; and a sheet handed on with each found url() named anew names to the toolkit only the
// new names and the program's own pictures.

#include "core/stylesheetscan.h"
#include "fuzzcheck.h"
#include "tests/support/toolkitstylesheet.h"

#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString sheet = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const stylesheet::ScannedSheet scanned = stylesheet::scanSheet(sheet);
    // A rule of several selectors is kept once for each: a file the toolkit names may come twice.
    QSet<QString> found;
    for (const stylesheet::SheetUrl& url : scanned.urls)
        found.insert(url.named);
    for (const QString& url : testsupport::toolkitStyleSheetUrls(sheet))
        FUZZ_CHECK(found.contains(url), "the toolkit names '%s', which the reader did not find in '%s'",
            qPrintable(url), qPrintable(sheet));
    if (!scanned.plain)
        return 0; // refused as a whole
    // Handed on: each url() names a file of its own, the program's own pictures stay.
    QString handed;
    qsizetype from = 0;
    QStringList named;
    for (const stylesheet::SheetUrl& url : scanned.urls) {
        if (url.start < from)
            continue; // inside the arguments of one named anew
        handed += QStringView(scanned.text).mid(from, url.start - from);
        from = url.end;
        if (url.named.startsWith(QLatin1String(":/"))) {
            handed += QStringView(scanned.text).mid(url.start, url.end - url.start);
            continue;
        }
        named.append(QStringLiteral("/judged/") + QString::number(named.size()));
        handed += QStringLiteral("url(\"") + named.last() + QStringLiteral("\")");
    }
    handed += QStringView(scanned.text).mid(from);
    for (const QString& url : testsupport::toolkitStyleSheetUrls(handed))
        FUZZ_CHECK(named.contains(url) || url.startsWith(QLatin1String(":/")),
            "the handed-on sheet '%s' names '%s' to the toolkit", qPrintable(handed), qPrintable(url));
    return 0;
}
