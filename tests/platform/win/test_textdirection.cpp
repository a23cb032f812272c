/*
 * Compares two text functions with tables of fixed input and expected output, where Hebrew is
 * mixed with Latin words, paths and numbers. The first marks left-to-right runs inside a message,
 * while the second wraps one whole file name. The expected strings are assembled from invisible
 * direction characters, so the exact place and number of these is what each row pins down.
 */
#include "platform/win/textdirection.h"

#include <gtest/gtest.h>

TEST(IsolateLtrRuns, EnclosesEachLatinRunOutsideAnIsolateOnceAndLeavesTheRestAlone)
{
    // Both names hold the same character, U+200E, the left-to-right mark: a run gets one mark on
    // each side, not an opening and a closing character.
    const QString lri(QChar(0x200E)), pdi(QChar(0x200E));
    // A true isolate pair, found only in rows whose input already has it. An isolate with no end
    // reaches to the end of the text.
    const QString isolate(QChar(0x2066)), end(QChar(0x2069));
    const struct
    {
        QString text;
        // Line ends and a closing full stop stay outside the marks. Text already marked, such as
        // the "done" row, comes back unchanged, so a second pass adds nothing.
        QString expected;
    } cases[] = {
        { "10 Mar 2027", lri + "10 Mar 2027" + pdi },
        { QString::fromUtf8("תאריך: 10 Mar 2027."), QString::fromUtf8("תאריך: ") + lri + "10 Mar 2027" + pdi + "." },
        { QString::fromUtf8("הקובץ /home/u/db/info1.tmr אינו קיים"),
            QString::fromUtf8("הקובץ ") + lri + "/home/u/db/info1.tmr" + pdi + QString::fromUtf8(" אינו קיים") },
        { QString::fromUtf8("סכום 1,250.50 ש\"ח"), QString::fromUtf8("סכום 1,250.50 ש\"ח") }, // no Latin letter
        { "a\r\nb", lri + "a" + pdi + "\r\n" + lri + "b" + pdi },
        { QString::fromUtf8("Error\r\n\r\nהקובץ /tmp/i.tmr אינו"),
            lri + "Error" + pdi + QString::fromUtf8("\r\n\r\nהקובץ ") + lri + "/tmp/i.tmr" + pdi
                + QString::fromUtf8(" אינו") },
        { lri + "done" + pdi, lri + "done" + pdi },
        { "", "" },
        // What an isolate holds keeps its order already; the Latin runs around it are enclosed.
        { QString::fromUtf8("הקובץ ") + isolate + "/tmp/x.tmr" + end
                + QString::fromUtf8(" נעול.\r\n\r\ndatabase is locked."),
            QString::fromUtf8("הקובץ ") + isolate + "/tmp/x.tmr" + end + QString::fromUtf8(" נעול.\r\n\r\n") + lri
                + "database is locked" + pdi + "." },
        { QString::fromUtf8("הערך ") + isolate + lri + "-5" + end + QString::fromUtf8(" נדחה\r\nError: bad"),
            QString::fromUtf8("הערך ") + isolate + lri + "-5" + end + QString::fromUtf8(" נדחה\r\n") + lri
                + "Error: bad" + pdi },
        { isolate + "open to the end", isolate + "open to the end" },
        // A number alone reads left to right whole; digits alone or with a date's separators, and a
        // number inside a Hebrew text, stay as they are.
        { "-1", lri + "-1" + pdi },
        { "-1e+300", lri + "-1e+300" + pdi },
        { "03 - 1234567", lri + "03 - 1234567" + pdi },
        { "(250)", lri + "(250)" + pdi },
        { "2.6", "2.6" },
        { "15/12/2026", "15/12/2026" },
        { "-", "-" },
        { QString::fromUtf8("חוב -5"), QString::fromUtf8("חוב -5") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(platform::win::isolateLtrRuns(c.text), c.expected);
    }
}

TEST(LeftToRightName, EnclosesTheNameAndEachRunOfHebrewLettersInsideIt)
{
    // Unlike in the test above, these are real isolates: U+2066 and U+2067 each open one, and each
    // needs its own U+2069.
    const QString lri(QChar(0x2066)), rli(QChar(0x2067)), pdi(QChar(0x2069));
    const QString month = QString::fromUtf8("דצמבר");
    // The blank between the two words must fall inside the single inner isolate.
    const QString folder = QString::fromUtf8("בית הכנסת");
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        { "/home/u/db/info1March 05 2024, 14 30 15.tmr", lri + "/home/u/db/info1March 05 2024, 14 30 15.tmr" + pdi },
        { "info1" + month + " 15 2026, 14 20 45.tmr",
            lri + "info1" + rli + month + pdi + " 15 2026, 14 20 45.tmr" + pdi },
        // words of one folder's name stay one run; the folders of a path stay in their order
        { "/home/" + folder + "/" + month + "/db",
            lri + "/home/" + rli + folder + pdi + "/" + rli + month + pdi + "/db" + pdi },
        { "", lri + pdi },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(platform::win::leftToRightName(c.name), c.expected);
    }
}
