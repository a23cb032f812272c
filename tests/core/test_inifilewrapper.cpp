/*
 * Exercises IniFileWrapper against real files on disk: how values are found, quoted, cut, listed
 * and written back, and how failures are told. Every IniFile test starts from the same small
 * settings file, already bound to m_ini by SetUp. Some tests then replace or remove that file and
 * go on using m_ini without a second Initialize, so they rely on the wrapper going to the disk for
 * each call. The wrapper shows no message box itself; a failure is kept until takeFailure collects
 * it, or goes to the log.
 */
#include "startupfixture.h"

#include "core/inifilewrapper.h"
#include "core/texts.h"
#include "tests/support/writeprotection.h"

class IniFile : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The write test compares this text byte by byte, so the CRLF endings and the order of the
        // keys matter: Empty has to stay the last key of [General].
        writeIni(
            "; settings\r\n[General]\r\nLogFile=\r\nPlain = some value \r\nQuoted='  two leading, one trailing '\r\n"
            "Empty=''\r\n[RepSelectedCol]\r\nlist=1,2,3\r\n");
        // The first flag makes a missing file, the second keeps failures silent. With both off, a
        // missing file stays missing and its failure waits in takeFailure.
        m_ini.Initialize(iniPath(), false, false);
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with an unbound wrapper.
        ASSERT_TRUE(m_ini.bIsInitializedSuccessfully());
    }
    IniFileWrapper m_ini;
};

TEST_F(IniFile, ReadsValuesWithQuotesDroppedAndNamesMatchedWithoutCase)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        { "General", "Plain", "some value" },
        { "general", "QUOTED", "  two leading, one trailing " },
        { "GENERAL", "Empty", "" },
        { "General", "Missing", "" },
        { "Nowhere", "Plain", "" },
        { "repselectedcol", "List", "1,2,3" },
    };
    for (const Case& c : cases) {
        // Starting from a stale text shows that a missing key or section clears the value. The
        // call still returns true then: true means the file was read, not that the key was found.
        QString value = "stale";
        EXPECT_TRUE(m_ini.bGetValue(c.section, c.key, value)) << c.key;
        EXPECT_EQ(value, c.expected) << c.section << "/" << c.key;
    }
    QString value;
    EXPECT_TRUE(m_ini.bGetValueEx("General", "Missing", 42, value));
    EXPECT_EQ(value, "42");
    EXPECT_TRUE(m_ini.bGetValueEx("General", "Empty", "default", value));
    EXPECT_EQ(value, ""); // an existing empty key is not missing
    // GetIniValue reads through the global g_oIniFile, not m_ini, and until that is initialised
    // even the default "x" is not returned.
    EXPECT_TRUE(mdlParashot::GetIniValue("General", "Plain", "x").isEmpty()) << "g_oIniFile is not bound";
    g_oIniFile.Initialize(iniPath(), false, false);
    EXPECT_EQ(mdlParashot::GetIniValue("general", "plain", "x"), "some value");
    EXPECT_EQ(mdlParashot::GetIniValue("General", "Missing", 7), "7");
    EXPECT_EQ(mdlParashot::GetIniValue("General", "Missing", QVariant()), "");
}

TEST_F(IniFile, WrittenValuesAreQuotedAndReadBackExactly)
{
    EXPECT_TRUE(m_ini.bSetValue("General", "Quoted", "  a  b "));
    // No such section exists yet, so the write adds one at the end of the file.
    EXPECT_TRUE(m_ini.bSetValue("CurrencySettings", "Symbol", "₪"));
    EXPECT_TRUE(m_ini.bSetValue("general", "NewKey", "v"));
    QString value;
    m_ini.bGetValue("General", "Quoted", value);
    EXPECT_EQ(value, "  a  b ");
    m_ini.bGetValue("currencysettings", "symbol", value);
    EXPECT_EQ(value, "₪");

    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The quotes are what keeps the outer spaces: an unquoted value is trimmed when read, as Plain
    // shows.
    EXPECT_TRUE(text.contains("Quoted='  a  b '\r\n"));
    EXPECT_TRUE(text.startsWith("; settings\r\n[General]\r\n")); // the rest of the file is kept
    EXPECT_TRUE(text.contains("Empty=''\r\nNewKey='v'\r\n[RepSelectedCol]")); // a new key ends its section
    EXPECT_TRUE(text.endsWith("[CurrencySettings]\r\nSymbol='₪'\r\n"));
}

TEST_F(IniFile, LongValuesAreCutTo998Characters)
{
    const QString longValue(1200, u'x');
    // The write reports success although 202 of the 1200 characters will not come back.
    ASSERT_TRUE(m_ini.bSetValue("General", "Long", longValue));
    QString value;
    m_ini.bGetValue("General", "Long", value);
    EXPECT_EQ(value, longValue.left(998));
}

TEST_F(IniFile, ListsAreNumberedFromOne)
{
    ASSERT_TRUE(m_ini.bSetValuesList("Lists", "Count", "Item", { "a", "b", "c" }));
    QStringList values;
    ASSERT_TRUE(m_ini.bGetValuesList("Lists", "Count", "Item", values));
    // Index 0 is an empty placeholder, so values[1] is Item1 and the indexes match the numbers in
    // the file.
    EXPECT_EQ(values, QStringList({ "", "a", "b", "c" }));

    ASSERT_TRUE(m_ini.bSetValue("Lists", "Count", "abc"));
    EXPECT_FALSE(m_ini.bGetValuesList("Lists", "Count", "Item", values));
    // A count that is no number also drops the items of the earlier read; only the placeholder is
    // left.
    EXPECT_EQ(values, QStringList({ "" }));
}

// The list reader reads its section once and takes no count beyond the keys the section holds: a
// damaged count of millions once made it re-read the file for every missing item. Items are found
// as bGetValue finds them, and a missing one reads "".
TEST_F(IniFile, ListCountIsCutToWhatTheSectionHolds)
{
    // In the first case the section holds three keys, so the count of 7777772 becomes 3 and the
    // absent Item2 reads "". In the second, the first of two equal names wins, Item01 is not
    // Item1, and Item4 lies beyond the count of 3. A count of 2.5 gives two items, and a negative
    // one none.
    struct Case
    {
        const char* section;
        QStringList expected;
    } cases[] = {
        { "Count=7777772\r\nItem1='a'\r\n item3 = c \r\n", { "", "a", "", "c" } },
        { "Count=3\r\nItem2=b\r\nITEM2=second\r\nItem01=x\r\nItem4=d\r\n", { "", "", "b", "" } },
        { "Count=2.5\r\nItem1=a\r\nItem2=b\r\nItem3=c\r\n", { "", "a", "b" } },
        { "Count=-4\r\nItem1=a\r\n", { "" } },
        { "Count=1e300\r\nItem2=b\r\n", { "", "", "b" } },
    };
    for (const Case& c : cases) {
        // Item1 also stands in [Other] and in a second [Lists]. Neither may be picked up: the
        // cases without an Item1 of their own expect "".
        writeIni("[Other]\r\nItem1=other\r\n[Lists]\r\n" + QByteArray(c.section) + "[Lists]\r\nItem1=later\r\n");
        QStringList values;
        EXPECT_TRUE(m_ini.bGetValuesList("lists", " Count", "Item", values)) << c.section;
        EXPECT_EQ(values, c.expected) << c.section;
    }
    // The long value is put into the file directly, so here it is the reading that cuts it to 998.
    writeIni("[Lists]\r\nCount=2\r\nItem1=" + QByteArray(1200, 'x') + "\r\n");
    QStringList values;
    ASSERT_TRUE(m_ini.bGetValuesList("Lists", "Count", "Item", values));
    EXPECT_EQ(values, QStringList({ "", QString(998, u'x'), "" }));
}

TEST_F(IniFile, MissingFileIsKeptToBeToldOnceUnlessSilent)
{
    QFile::remove(iniPath());
    QString value = "stale";
    // The file vanished after a successful Initialize. The read and the write both fail, yet a
    // single failure is left to take.
    EXPECT_FALSE(m_ini.bGetValue("General", "Plain", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(m_ini.bSetValue("General", "Plain", "x"));
    const auto failure = m_ini.takeFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "ERROR: Ini file " + iniPath() + " cannot be found.");
    EXPECT_FALSE(m_ini.takeFailure()) << "taken once";
    EXPECT_TRUE(m_boxes.prompts.isEmpty()) << "the command that read the file shows it";

    IniFileWrapper silent;
    silent.Initialize(iniPath(), false, true);
    EXPECT_FALSE(silent.bIsInitializedSuccessfully());
    EXPECT_FALSE(silent.bGetValue("General", "Plain", value));
    EXPECT_FALSE(silent.takeFailure());
}

TEST_F(IniFile, CreateNewMakesAnEmptyFileAfterTheMissingMessage)
{
    const QString fresh = path("prog/conf/New.ini");
    IniFileWrapper ini;
    ini.Initialize(fresh, true, false);
    // Success and a kept failure go together here: the file was missing, which is told, and was
    // then made.
    EXPECT_TRUE(ini.bIsInitializedSuccessfully());
    EXPECT_TRUE(QFileInfo(fresh).isFile());
    auto failure = ini.takeFailure();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->text.startsWith("ERROR: Ini file "));

    // A blank name cannot be made into a file, and the same wrapper loses its initialised state.
    // The message holds the name untrimmed, hence four spaces in a row: two of the name and one on
    // each side.
    ini.Initialize("  ", true, false);
    EXPECT_FALSE(ini.bIsInitializedSuccessfully());
    failure = ini.takeFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "ERROR: New configuration file name    is not valid.");
    EXPECT_TRUE(m_boxes.prompts.isEmpty());
}

TEST_F(IniFile, FailedWriteIsReportedAndLogged)
{
    // A file whose name is as long as a name may be is rewritten (its replacement has no name of its
    // own until it takes the file's); once the file may not be changed, it can be read but never
    // rewritten.
    const QString ini = path("prog/conf/" + QString(250, u'x') + ".ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nPlain=older\n");
    }
    IniFileWrapper wrapper;
    wrapper.Initialize(ini, false, false);
    ASSERT_TRUE(wrapper.bIsInitializedSuccessfully());
    // This write has to succeed first, so that the later refusal can come only from the protection
    // and not from the long name.
    ASSERT_TRUE(wrapper.bSetValue("General", "Plain", "old"));
    const testsupport::WriteProtection protection(ini);
    if (!protection.holds())
        GTEST_SKIP() << "the file system cannot refuse the superuser a write";
    const QString log = path("logs/ini.log");
    g_sLogFile = log;
    EXPECT_FALSE(wrapper.bSetValue("General", "Plain", "new"));
    EXPECT_EQ(logTexts(log), QStringList({ "IniFileWrapper::bSetValue() cannot write [General] Plain to " + ini }));
    QString value;
    wrapper.bGetValue("General", "Plain", value);
    // A refused write leaves the earlier value whole.
    EXPECT_EQ(value, "old");
}

TEST_F(IniFile, MalformedLinesAreSkippedOnReadAndKeptOnWrite)
{
    // The bytes FF FE are not valid UTF-8, so they survive only if the line is kept as bytes. The
    // space after \xfe ends the escape; without it the b would be read as another hex digit.
    writeIni("[General]\nno equals sign\n\xff\xfe broken=bytes\n=nokey\nKey='v'\n[Broken\n");
    QString value;
    m_ini.bGetValue("General", "Key", value);
    EXPECT_EQ(value, "v");
    ASSERT_TRUE(m_ini.bSetValue("General", "Key", "w"));
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the line of Key differs, and the bare LF endings are not turned into CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("[General]\nno equals sign\n\xff\xfe broken=bytes\n=nokey\nKey='w'\n[Broken\n"));
}
