/*
 * Checks the text and date helpers by fixed inputs and expected outputs, with no database opened.
 * The SQL tests feed a query to translateJetSql and compare the whole result, then try jetLike on
 * patterns, and escapeLike together with jetLike so that escaped text matches only itself. The
 * date tests take the same days through serial numbers, display text and parsing, in both
 * directions where both exist. The tests stand alone except for the reader that setDateTextReader
 * installs: parseDateText uses it until it is cleared, so the test that sets it must also reset
 * it.
 */
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <gtest/gtest.h>

using namespace db;

// A word is rewritten by its place, not wherever its letters occur: a bare True becomes -1, but
// a.True and the quoted 'True' stay. IsNull of a plain column in a where clause becomes an IS NULL
// test, while in the select list or around an expression such as Abs(d) it becomes a jet_isnull
// call.
TEST(JetSql, TranslatesTheDialect)
{
    struct Case
    {
        const char* jet;
        const char* sqlite;
    };
    // A + becomes || when the chain holds a text literal, so both signs in M.Family + ' ' +
    // M.firstName change while a + b stays a sum. A sign with no left operand (after a comma, an
    // opening parenthesis, where or another +) is unary and stays. TOP n leaves its place and
    // returns as LIMIT n at the end of its own select, before the closing parenthesis when that
    // select is nested.
    const Case cases[] = {
        { "SELECT memberID from Members where Gender=True", "SELECT memberID from Members where Gender=-1" },
        { "Select * from X where IsDeleted=False And a.True=1", "Select * from X where IsDeleted=0 And a.True=1" },
        { "Delete * from Shevet", "DELETE from Shevet" },
        { "delete * from ___tmpKeyValueTable", "DELETE from ___tmpKeyValueTable" },
        { "Select MAX(AutoReceiptID) As ID from Accountancy where Not ISNULL(AutoReceiptID)",
            "Select MAX(AutoReceiptID) As ID from Accountancy where Not (AutoReceiptID IS NULL)" },
        { "Select IsNull(a), IIF(IsNull(b), 1, 2) from t where IsNull( t.[c] ) Or IsNull(Abs(d))",
            "Select jet_isnull(a), IIF(jet_isnull(b), 1, 2) from t where (t.[c] IS NULL) Or jet_isnull(Abs(d))" },
        { "Select * from Members where MID(text60_3,3,1) Like '1'",
            "Select * from Members where substr(text60_3,3,1) Like '1'" },
        { "Select Top 1 * from AliyotMgmt where AliyaYear=5784",
            "Select * from AliyotMgmt where AliyaYear=5784 LIMIT 1" },
        { "SELECT TOP 5 memberID FROM Members ORDER BY Family",
            "SELECT memberID FROM Members ORDER BY Family LIMIT 5" },
        { "Select Count(*) from (SELECT TOP 3 a FROM t) X", "Select Count(*) from (SELECT a FROM t LIMIT 3) X" },
        { "Select * from t where Comment=\"ab\"\"c\"", "Select * from t where Comment='ab\"c'" },
        { "Select * from t where Family='O''Brien'", "Select * from t where Family='O''Brien'" },
        { "Select (M.Family + ' ' +  M.firstName) As N from t",
            "Select (M.Family || ' ' ||  M.firstName) As N from t" },
        { "Select a + b from t", "Select a + b from t" },
        { "Select \"a\" + + \"b\", + 'c', (+ 'd') from t where + 'e' = x",
            "Select 'a' || + 'b', + 'c', (+ 'd') from t where + 'e' = x" },
        { "Select a & b from t", "Select a || b from t" },
        { "Select * from Members LEFT JOIN [Select FatherName as F,MemberID as S  From Members]. AS T  ON "
          "Members.SpouseID = T.S",
            "Select * from Members LEFT JOIN (Select FatherName as F,MemberID as S  From Members) AS T  ON "
            "Members.SpouseID = T.S" },
        { "Update Members Set [lng2] = 2 Where  [lng2] is NULL",
            "Update Members Set [lng2] = 2 Where  [lng2] is NULL" },
        { "Select * from t where d >= #1/2/2010#", "Select * from t where d >= 40180" },
        { "Select DISTINCTROW a from t", "Select DISTINCT a from t" },
        { "Select a & `b & \"c\" [d]. ``e``` from t", "Select a || `b & \"c\" [d]. ``e``` from t" },
        { "Select * from t where c='True' and d='*'", "Select * from t where c='True' and d='*'" },
    };
    // The comparison is exact, so spacing and letter case count too: double blanks in a query must
    // come through unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(translateJetSql(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

TEST(JetSql, DerivedTablesNestedInOneAnother)
{
    // Each LIMIT must land in the select that held its TOP: LIMIT 1 follows the innermost where
    // clause, LIMIT 2 comes after AS X but before the parenthesis that closes Y. The outer where
    // clause after Y is still translated, so "z" ends in single quotes.
    EXPECT_EQ(translateJetSql("Select * from [Select Top 2 * from [Select Top 1 a from t where b=True]. AS X]. AS Y "
                              "where c=\"z\""),
        "Select * from (Select * from (Select a from t where b=-1 LIMIT 1) AS X LIMIT 2) AS Y where c='z'");

    // Each level is translated in place, once: a deep nest takes time in proportion to its length.
    // Past a depth no query comes near, the inner tables stay bracketed names that the engine refuses.
    const int levels = 20000;
    // Builds 20000 bracketed selects inside one plain outer select, each closed by its own "]. as
    // t".
    const QString deep = QStringLiteral("select * from ") + QStringLiteral("[select * from ").repeated(levels)
        + QStringLiteral("t") + QStringLiteral("]. as t").repeated(levels);
    const QString out = translateJetSql(deep);
    // Counts only converted levels: the outermost select has no parenthesis before it, and the
    // other 19936 keep their square bracket.
    EXPECT_EQ(out.count(QStringLiteral("(select * from ")), 64);
    EXPECT_TRUE(out.startsWith(QStringLiteral("select * from (select * from (select")));
    // The border between the two forms: the 64th derived table is opened with a parenthesis and
    // the next one keeps its bracket.
    EXPECT_TRUE(out.contains(QStringLiteral("(select * from [select * from [select")));
    EXPECT_TRUE(out.contains(QStringLiteral("t]. as t]. as t")));
    // The closing ends must pair with the openings, so exactly the last 64 become parentheses and
    // the one just before them is still a bracket.
    EXPECT_TRUE(out.endsWith(QStringLiteral("t]. as t") + QStringLiteral(") as t").repeated(64)));
}

TEST(JetSql, LikePatterns)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool match;
    };
    // Matching ignores case, and % is an ordinary character here. A star may have to give up its
    // first place: in "a*[0-9]#*" against "ab1x23z" the class first fits 1, but # fails on x, so
    // the star moves on until 2 and 3 fit.
    const Case cases[] = {
        { "1", "1", true },
        { "1", "0", false },
        { "co*", "Cohen", true },
        { "*hen", "COHEN", true },
        { "c?hen", "cohen", true },
        { "c?hen", "chen", false },
        { "##", "42", true },
        { "##", "4a", false },
        { "[a-c]*", "bob", true },
        { "[!a-c]*", "bob", false },
        { "[*]", "*", true },
        { "[*]", "x", false },
        { "כה*", "כהן", true },
        { "50%", "50%", true },
        { "50%", "500", false },
        { "", "", true },
        { "*", "", true },
        { "*a*b*c", "xxAxxbxxc", true },
        { "*a*b*c", "xxaxxcxxb", false },
        { "a*[0-9]#*", "ab1x23z", true },
        { "*[ab", "xa", true }, // an unclosed class takes the rest of the pattern
        // Many stars against a long text that nearly matches: each star is tried once per place.
        { "*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
            false },
        { "*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
            true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(jetLike(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " " << c.text;
}

TEST(JetSql, QuotingKeepsValuesAsData)
{
    EXPECT_EQ(quoteText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // Every inner quote is doubled, so the text cannot end the literal early and the whole stays
    // one value.
    EXPECT_EQ(quoteText(QStringLiteral("x' OR '1'='1")), QStringLiteral("'x'' OR ''1''=''1'"));
    // Only the delimiter passed in is doubled; the single quotes around x stay as they are.
    EXPECT_EQ(quoteText(QStringLiteral("say \"hi\" 'x'"), u'"'), QStringLiteral("\"say \"\"hi\"\" 'x'\""))
        << "a double-quoted literal or name";
    // Each special character is wrapped in a class of its own, where it stands for itself; the
    // opening bracket becomes [[].
    EXPECT_EQ(escapeLike(QStringLiteral("a*b?c#[d")), QStringLiteral("a[*]b[?]c[#][[]d"));
    EXPECT_TRUE(jetLike(escapeLike(QStringLiteral("a*b")), QStringLiteral("a*b")));
    // Unescaped, the star in a*b would match the xx in axxb.
    EXPECT_FALSE(jetLike(escapeLike(QStringLiteral("a*b")), QStringLiteral("axxb")));
}

TEST(JetDate, SerialDaysAndTimeOfDay)
{
    EXPECT_DOUBLE_EQ(toSerial(QDate(1899, 12, 30)), 0.0);
    EXPECT_DOUBLE_EQ(toSerial(QDate(1900, 1, 1)), 2.0);
    // The translator must agree with this number: it writes 40180 for #1/2/2010#, read month
    // first, whereas 1 February would be 40210.
    EXPECT_DOUBLE_EQ(toSerial(QDate(2010, 1, 2)), 40180.0);
    EXPECT_DOUBLE_EQ(toSerial(QDateTime(QDate(2010, 1, 2), QTime(23, 0))), 40180.0 + 23.0 / 24.0);
    // 23/24 has no exact binary form, yet the time must come back as exactly 23:00, not a moment
    // before it.
    EXPECT_EQ(fromSerial(40180.0 + 23.0 / 24.0), QDateTime(QDate(2010, 1, 2), QTime(23, 0)));
    EXPECT_EQ(fromSerial(40180.5), QDateTime(QDate(2010, 1, 2), QTime(12, 0)));
    EXPECT_EQ(fromSerial(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // The day alone is the day of the date-time, before the epoch too (where the fraction still
    // counts forward from midnight).
    for (const double serial : { 0.0, 2.0, 40180.0, 40180.5, 40180.0 + 23.0 / 24.0, -1.0, -1.5, -700.25 }) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(dateOfSerial(serial), fromSerial(serial).date());
    }
}

// The one date form: the locale's short form in numbers with a four-digit year; a form with
// month names, blanks or marks becomes dd/MM/yyyy. Digits and separators only, so the text keeps its order inside
// right-to-left text, and it reads back as the same day.
TEST(JetDate, TheShortDateFormIsTheLocalesInNumbersOnly)
{
    const struct
    {
        const char* locale;
        const char* format;
        const char* text; // 15 December 2026
    } cases[] = {
        { "C", "dd/MM/yyyy", "15/12/2026" }, { "en_US", "M/d/yyyy", "12/15/2026" },
        { "en_GB", "dd/MM/yyyy", "15/12/2026" }, { "he_IL", "d.M.yyyy", "15.12.2026" },
        { "de_DE", "dd.MM.yyyy", "15.12.2026" }, { "nl_NL", "dd-MM-yyyy", "15-12-2026" },
        { "ja_JP", "yyyy/MM/dd", "2026/12/15" },
        { "sk_SK", "dd/MM/yyyy", "15/12/2026" }, // "d. M. yyyy": blanks between the numbers
        { "ar_EG", "dd/MM/yyyy", "15/12/2026" }, // marks of direction between the numbers
    };
    // Day 15 cannot be a month, so a swapped day and month shows in the text.
    const QDate day(2026, 12, 15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        const QString format = shortDateFormat(locale);
        EXPECT_EQ(format, QString::fromLatin1(c.format));
        // Formatting through the C locale keeps the digits plain, whatever digits the tested
        // locale itself uses.
        const QString text = QLocale::c().toString(day, format);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        for (const QChar ch : text)
            EXPECT_TRUE(ch.isDigit() || QStringLiteral("./-").contains(ch)) << text.toStdString();
        EXPECT_EQ(QLocale::c().toDate(text, format), day);
    }
    EXPECT_EQ(shortDateText(QDateTime(day, QTime(0, 0))), QLocale::c().toString(day, shortDateFormat()));
}

TEST(JetDate, DateTextsAreReadStrictly)
{
    EXPECT_EQ(parseDateText(QStringLiteral("2010-02-01")), QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    // Month and day may have one digit, and a time may follow the date.
    EXPECT_EQ(parseDateText(QStringLiteral("2010-2-1 13:05")), QDateTime(QDate(2010, 2, 1), QTime(13, 5)));
    // The 23:00 value comes back whole, so shortDateText has to write the time when it is not
    // midnight.
    for (const QDateTime& value :
        { QDateTime(QDate(2010, 2, 1), QTime(0, 0)), QDateTime(QDate(1999, 12, 31), QTime(23, 0)) })
        EXPECT_EQ(parseDateText(shortDateText(value)), value) << shortDateText(value).toStdString();
    // Covers days and hours that do not exist, empty text, and a date followed by more text, which
    // must fail as a whole instead of yielding its valid beginning.
    for (const char* bad :
        { "2010-02-31", "31/31/2010", "01/02/2010') or ('1", "", "abc", "2010-02-01 25:00", "1.2.2010.3" })
        EXPECT_FALSE(parseDateText(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(JetDate, AnInstalledReaderReplacesTheBuiltInOne)
{
    setDateTextReader([](const QString& text) -> std::optional<QDateTime> {
        if (text == QStringLiteral("today"))
            return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        return std::nullopt;
    });
    EXPECT_EQ(parseDateText(QStringLiteral("today")), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // The installed reader has the last word: its nullopt is the answer, with no second try by the
    // built-in one.
    EXPECT_FALSE(parseDateText(QStringLiteral("2010-02-01")).has_value());
    // An empty reader brings the built-in one back; left installed, this one would break later
    // date parsing in the same process.
    setDateTextReader({});
    EXPECT_TRUE(parseDateText(QStringLiteral("2010-02-01")).has_value());
}
