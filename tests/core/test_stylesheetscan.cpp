// The style sheet reader finds each url() as the toolkit reads it: every spelling of its escapes,
// quotes, comments and line ends, naming the file the toolkit's own parser takes from it.

#include "core/stylesheetscan.h"

#include "tests/support/toolkitstylesheet.h"

#include <gtest/gtest.h>

namespace {

QStringList named(const stylesheet::ScannedSheet& scanned)
{
    QStringList out;
    for (const stylesheet::SheetUrl& url : scanned.urls)
        out.append(url.named);
    return out;
}

TEST(StyleSheetScan, EverySpellingOfAUrlNamesTheFileTheToolkitOpens)
{
    struct Case
    {
        const char* what;
        const char* value; // the value of background-image
        QStringList files; // as the reader finds them
        bool toolkitOpens = true; // the toolkit's parser takes them too
    };
    const Case cases[] = {
        { "plain", "url(/p/fifo)", { "/p/fifo" } },
        { "an escaped letter", "u\\rl(/p/fifo)", { "/p/fifo" } },
        { "every letter escaped", "\\u\\r\\l(/p/fifo)", { "/p/fifo" } },
        { "the last letter escaped", "ur\\l(/p/fifo)", { "/p/fifo" } },
        { "a hex escape", "u\\72l(/p/fifo)", { "/p/fifo" } },
        { "a hex escape of six digits", "u\\000072l(/p/fifo)", { "/p/fifo" } },
        { "upper-case hex digits", "\\55\\52\\4C(/p/fifo)", { "/p/fifo" }, false },
        { "an escaped upper-case letter", "\\U\\R\\L(/p/fifo)", { "/p/fifo" }, false },
        { "escapes in the path", "url(/p/\\p\\i\\p\\s)", { "/p/pips" } },
        { "an escaped hex digit is a character it numbers", "url(/p/\\f\\i\\f\\o)", {} },
        { "a hex escape in the path", "url(/p/\\66ifo)", { "/p/fifo" } },
        { "an escaped parenthesis", "url(/p/a\\)b)", { "/p/a)b" } },
        { "an escaped blank", "url(/p/a\\ b)", { "/p/a b" } },
        { "quoted", "url(\"/p/fifo\")", { "/p/fifo" } },
        { "single quotes", "url('/p/fifo')", { "/p/fifo" } },
        { "a line end continued inside quotes", "url(\"/p/fi\\\nfo\")", { "/p/fi\nfo" } },
        { "blanks and a comment before", "url( /* a */ /p/fifo)", { "/p/fifo" } },
        { "a comment inside", "url(/p/fi/**/fo)", { "/p/fi/**/fo" } },
        { "a blank after, kept", "url(/p/fifo )", { "/p/fifo " } },
        { "quotes and a blank after: the last character goes", "url( '/p/fifo' )", { "/p/fifo'" } },
        { "nested parentheses", "url(/p/a(b)c)", { "/p/a(b)c" } },
        { "a comment's text is no url", "none /* url(/p/fifo) */", {} },
        { "a quoted text is no url", "\"url(/p/fifo)\"", {} },
        { "never closed", "url(/p/fifo", {} },
        { "another function", "curl(/p/fifo)", {} },
        { "a number before", "5url(/p/fifo)", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sheet = QStringLiteral("QMainWindow { background-image: %1; }").arg(QString::fromUtf8(c.value));
        const stylesheet::ScannedSheet scanned = stylesheet::scanSheet(sheet);
        EXPECT_TRUE(scanned.plain);
        EXPECT_EQ(named(scanned), c.files);
        // The toolkit takes a file name from a function named "url" in small letters only; the reader
        // finds the other spellings too.
        EXPECT_EQ(testsupport::toolkitStyleSheetUrls(sheet), c.toolkitOpens ? c.files : QStringList());
        for (const stylesheet::SheetUrl& url : scanned.urls)
            EXPECT_TRUE(scanned.text.mid(url.start, url.end - url.start).endsWith(u')'));
    }
}

TEST(StyleSheetScan, AnEscapeLeftForTheToolkitToReplaceAgainOrATextPropertyIsTold)
{
    // "\5c" is a backslash: the text handed on would be read with "\72" replaced once more.
    EXPECT_FALSE(stylesheet::scanSheet(QStringLiteral("QWidget { image: u\\00005c72l(/p/fifo); }")).plain);
    EXPECT_FALSE(stylesheet::scanSheet(QStringLiteral("QWidget { image: url(/p/\\110000); }")).plain);
    struct Case
    {
        const char* sheet;
        QStringList properties;
    };
    const Case cases[] = {
        { "QLabel { qproperty-text: \"<img src=/p/fifo>\"; }", { "qproperty-text" } },
        { "QLabel { qproperty-text: \\<img\\ src\\=\\/p\\/fifo\\>; }", { "qproperty-text" } },
        { "QWidget { q\\property-styleSheet: 'QWidget { image: url(/p/fifo) }' }", { "qproperty-styleSheet" } },
        { "QLabel { qproperty-alignment: AlignCenter; qproperty-indent: 4; color: \"red\" }", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        EXPECT_EQ(stylesheet::scanSheet(QString::fromUtf8(c.sheet)).textProperties, c.properties);
    }
}

} // namespace
