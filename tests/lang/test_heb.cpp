#include "core/globals.h"
#include "core/texts.h"
#include "platform/win/module.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The table as the source folder holds it, read independently of the library's generator.
QMap<int, QString> sourceTable()
{
    QFile file(QStringLiteral(TAMREL_SOURCE_DIR "/lang/HEB.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<int, QString> table;
    int last = -1;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('\t')) {
            table[last] += QStringLiteral("\r\n") + QString::fromUtf8(line.mid(1));
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        last = line.left(tab).toInt();
        table[last] = QString::fromUtf8(line.mid(tab + 1));
    }
    return table;
}

class HebrewTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
    }
    void TearDown() override
    {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
};

} // namespace

TEST_F(HebrewTexts, EveryIdentifierGivesItsExactText)
{
    const QMap<int, QString> table = sourceTable();
    // 1,016 given texts, nine of our own, ten messages of start-up and errors, five of a busy or
    // damaged database, five of a print that cannot start or finish (a full disk, a cause in the
    // system's words among them), three of printing to a PDF file where no printer is installed
    // (the question before a file is replaced among them), two of the dialogs (a text longer than
    // its column, where the synagogue's name and address are set), eight of addresses, pictures
    // and foreign files that are refused, two of a log file or an INI file that is no regular file,
    // one of a spreadsheet that cannot be saved, and six of a save of the member card or the family
    // dialog that failed and of a disk that could not be read or written, eight of files that are not
    // read (no regular file, larger than their kind may be, a style sheet outside its folder) and of
    // what the program does instead, four of a print to a file that its folder or the file itself
    // refused, one of a label-sheet setting that no sheet holds, thirty of what failed in a window
    // and of a damaged file, three of a failure that a handler let out, of a log file that is
    // another file of the program and of a style sheet that names a picture outside its folder, and
    // one of a help page that cannot be shown, and two of a copy of the program that holds the
    // installation elsewhere (with or without its name), one of a row changed meanwhile, three of a
    // file named for output that is one of the program's own (a print's file among them) and of a
    // database file replaced under the program, and three of a stored number beyond its field, of a
    // movement of a type the program does not know and of a movement gone meanwhile, and two of a
    // file that could not be written and of a member gone meanwhile, one of a style sheet that sets a
    // window's text, four of a number setting outside its range (the notices of the settings file
    // and of the database, and the two ways a range is told), one of the check of the database
    // files at start, and two of a memorial day without its relation or its date, four of the stored
    // values a window shows as others and keeps as stored (the notice's opening, a field's line, an
    // empty value and its close), one of a stored window place or size outside its range, and one
    // of a typed text that a date box does not take as a date, and four of why a numbering of
    // receipts stopped (the next number unread, a number taken meanwhile, nine digits passed, a row
    // changed meanwhile), one of a listed row whose stored key is no number, one of the rows a list
    // has read so far, one of a stored code or key that is not a whole number, and one of a report's
    // search that found its text no more up to the report's end, and one of a Hebrew day chosen
    // outside the days a date box takes and one of a database file replaced under the program, named
    // before the engine's own reason, one of a copy of another installation that holds this one's
    // database, and one of a database path longer than the settings file gives back whole, and two
    // of the receipts a run has chosen and numbered so far and one of a search's wait, and one of a
    // database path in the settings file read only in part at start, and one of such a path shown
    // in the settings, and one of a chosen file that could not be copied into the program's folder,
    // and two of a database path longer than the database engine opens (at its opening and in the
    // settings), and one of label-sheet settings a dialog shows as their defaults and one of a column
    // choice that cannot be read, and one of a folder of the program that cannot be made, and one of
    // a number typed that its field holds only whole, and one of a picture's name taken by another file
    // while the card was saved, and one of a stored reading its year does not hold, and seven of the
    // stored rows of a settings list that the list cannot show, and one of an edited text still longer
    // than its column, and one of a report's column choice that cannot be read, and one of the values a
    // Yes/No setting takes, and one of a database path typed in the settings that is no database of the
    // program, and one of a year's lock mark stored in a second row, and one of a default column list
    // that cannot be read, and two of a setting and a column choice longer than the settings file reads
    // back whole, and one of such a LogFile, and one of such a list of relatives, and two of a member's
    // stored picture that is one of the program's own files, and one of a spreadsheet's file that is one
    EXPECT_EQ(table.size(), 1185);
    for (auto it = table.begin(); it != table.end(); ++it)
        ASSERT_EQ(mdlParashot::GetResString(it.key()), it.value()) << it.key();
}

TEST_F(HebrewTexts, TextsAreReadAgainFromALibraryLoadedLater)
{
    const QString title = mdlParashot::GetResString(11);
    ASSERT_FALSE(title.isEmpty());
    // A library without texts (the calendar's) in its place, even at the same handle, gives none.
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/Kadrix.so"));
    ASSERT_NE(g_hLangDll, nullptr);
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    platform::win::FreeLibrary(g_hLangDll);
    g_hLangDll = nullptr;
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
    EXPECT_EQ(mdlParashot::GetResString(11), title);
}

TEST_F(HebrewTexts, TextsKeepTheirBlanksQuotesSeparatorsAndLineBreaks)
{
    struct Case
    {
        int id;
        const char* text;
    } cases[] = {
        { 11, "התמרל" },
        { 1126, "חזן מנחה " },
        { 1564, " מתאריך:" },
        { 2158, "&מרחק מתצוגה   " },
        { 506, "דוא\"ל" },
        { 2306, "ל''ג בעומר" },
        { 1620, "רווק\\ה" },
        { 1058, "מטות-מסעי" },
        { 1312, "אדר/אדר ב" },
        { 2186, "קבלות שבחרת להדפיס יימחקו מבסיס הנתונים.\r\nהאם אתה  בטוח שאתה רוצה להדפיסם עכשיו?" },
        { 3210, "%%%1 \r\n%%%2\r\n%%%3 %%%4\r\n%%%5 %%%6" },
        { 3184, "Type1" },
        { 3200, "Type1" },
        { 1220, "" },
        { 0, "" },
        { 99999, "" },
        { -1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlParashot::GetResString(c.id), QString::fromUtf8(c.text)) << c.id;
}

// A backslash between a masculine and a feminine form (or two alternatives) is shown once: no text
// holds two in a row, which would show as written.
TEST_F(HebrewTexts, NoTextShowsADoubledBackslash)
{
    QStringList doubled;
    for (int id = 0; id < 10000; ++id)
        if (mdlParashot::GetResString(id).contains(QStringLiteral("\\\\")))
            doubled << QString::number(id);
    EXPECT_TRUE(doubled.isEmpty()) << doubled.join(u' ').toStdString();
}

// Texts as they are meant to read, copied here by hand rather than read from
// the table, so that a text that drifts in the table is seen. Raw literals keep the one backslash
// character between a masculine and a feminine form (or two alternatives) exactly as it is meant to be shown.
TEST_F(HebrewTexts, TextsReadAsWrittenApartFromTheTable)
{
    struct Case
    {
        int id;
        const char* text;
    } cases[] = {
        { 1106, R"(שביעי\משלים)" },
        { 1620, R"(רווק\ה)" },
        { 1621, R"(נשוי\נשואה)" },
        { 1622, R"(גרוש\ה)" },
        { 1623, R"(אלמן\נה)" },
        { 1627, R"(פרשת בר\בת מצווה)" },
        { 1647, R"(מיוחס\ת)" },
        { 1652, R"(חבר\ת עמותה)" },
        { 1662, R"(שם בן\בת זוג)" },
        { 1710, R"(מתפלל\ת קבוע\ה)" },
        { 1711, R"(מתפלל\ת זמני\ת)" },
        { 1712, R"(לא פעיל\ה)" },
        { 1913, R"(הוסף חבר\ה חדש\ה)" },
        { 1914, R"(מחק חבר\ה)" },
        { 1920, R"(הצג\ערוך)" },
        { 1925, R"(עדכן עליה\כיבוד)" },
        { 1940, R"(עדכן פרטי עליה\כיבוד)" },
        { 1951, R"(פרטי עליה\כיבוד)" },
        { 1953, R"(אי אפשר לבחור חבר\ה זה\זאת כראש משפחה בגלל שהוא בן\בת זוג של ראש משפחה )" },
        { 1978, R"(ללא בן\בת זוג)" },
        { 1983, R"(בחר פרשת בר\בת מצווה)" },
        { 1991, R"(אי אפשר למחוק את חבר כי הוא\היא בן\בת זוגו\זוגתו של )" },
        { 2016, R"(מספר חבר של בן\בת זוג)" },
        { 2532, R"(%%%1 כבר מקושר\ת לקבוצתו\ה של %%%2, האם להעבירו\ה לקבוצה זו?)" },
        { 3106, R"(כיבוד\ארוע)" },
        // One slash is kept where the text has one.
        { 2529, R"(האם אתה רוצה להוסיף בן/ת זוג עכשיו?)" },
        { 1312, R"(אדר/אדר ב)" },
        { 1949, R"(האם הינך בטוח שברצונך למחוק את הרשומה? )" },
        { 1952, R"(אשר מחיקת חבר מרשימת חברים)" },
        { 1993, R"(האם הינך בטוח שברצונך לבטל תהליך יצירת הדוח?)" },
        { 2535, R"(האם אתה רוצה לנתק את קישור של %%%1 מקבוצה?)" },
        { 2539, R"(%%%1 מהווה בן/בת זוג של %%%2. האם אתה רוצה לשנות את זה?)" },
        { 1, R"(הגדרות בית כנסת)" },
        { 101, R"(מס' כרטיס)" },
        { 106, R"(מס' ת.ז)" },
        { 820, R"(דוח חברים)" },
        { 1960, R"(שבת חוה''מ פסח)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlParashot::GetResString(c.id), QString::fromUtf8(c.text)) << c.id;
}

// The letter that opens "from" or "than" before a number is joined to it by a hyphen, as a number
// is written after a letter of a word ("מ-0"), where texts showed it run into the number ("גדול מ0",
// "פחות מ256") or apart from it ("מ 10000"): in every text, and in the templates whose placeholder
// a number fills (the largest amount, the most members that can be chosen).
TEST_F(HebrewTexts, ANumberAfterTheLetterOfFromIsJoinedByAHyphen)
{
    static const QRegularExpression letterBeforeNumber(QStringLiteral("(^|[\\s(])מ ?\\d"));
    const QMap<int, QString> table = sourceTable();
    for (auto it = table.begin(); it != table.end(); ++it)
        EXPECT_FALSE(letterBeforeNumber.match(it.value()).hasMatch()) << it.key() << ": " << it.value().toStdString();
    const struct
    {
        int id;
        const char* filled;
    } templates[] = {
        { 1968, "סכום חייב להיות מספר חיובי עשרוני גדול מ-0 וקטן מ-10000" },
        { 2190, "אי אפשר לבחור יותר מ-30 חברים" },
        { 1967, "נתיב לתמונה חייב להכיל פחות מ-256 תוים" },
    };
    for (const auto& t : templates)
        EXPECT_EQ(mdlGUI::FillTemplate(mdlParashot::GetResString(t.id), QString::number(t.id == 1968 ? 10000 : 30), 1)
                      .toStdString(),
            t.filled);
}

TEST_F(HebrewTexts, TemplatesOfOurOwnHoldTheirPlaceholders)
{
    for (int id : { 3275, 3276, 3277, 3278, 3279 })
        EXPECT_FALSE(mdlParashot::GetResString(id).isEmpty()) << id;
    const QString name = mdlParashot::GetResString(3281);
    for (const char* placeholder : { "%%%1", "%%%2", "%%%3" })
        EXPECT_TRUE(name.contains(QLatin1String(placeholder)));
}

TEST(TextLookup, WithoutLibraryEveryTextIsEmpty)
{
    ASSERT_EQ(g_hLangDll, nullptr);
    EXPECT_EQ(mdlParashot::GetResString(11), QString());
    g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/NOPE.dll"));
    EXPECT_EQ(g_hLangDll, nullptr);
}
