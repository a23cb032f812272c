// The start-up as the program wires it, in this process, where a file it must read before its window
// cannot be read: each ends the start at once with one notice in Hebrew naming the file, pictured as
// the program shows it when TAMREL_SCREENSHOTS is set.
#include "tests/core/startupfixture.h"

#include "app/startupsteps.h"
#include "config/clsappconf.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/inifilewrapper.h"
#include "core/texts.h"
#include "platform/com/registry.h"
#include "platform/db/database.h"
#include "platform/win/module.h"
#include "platform/win/msgboxdialog.h"
#include "tests/support/application.h"
#include "tests/support/fulldisk.h"
#include "tests/support/numbersasshown.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>

#include <algorithm>
#include <functional>

namespace {

class StartupNotices : public StartupFixture
{
protected:
    void SetUp() override
    {
        testsupport::ensureApp();
        StartupFixture::SetUp();
        m_savedRegistry = com::registry::path();
        wireStartupSteps(mdlMain::startupSteps());
        // The buttons of each box as the program's own box shows them at that moment, in the language
        // of the toolkit's texts then loaded.
        m_boxes.answer = [this](const QString& prompt, int style) {
            QMessageBox box;
            platform::win::setUpMessageBox(box, prompt, style, QString());
            QStringList texts;
            for (const QAbstractButton* button : box.buttons())
                texts << button->text();
            m_buttonTexts << texts;
            return mdlGUI::defaultButtonOf(style);
        };
    }
    void TearDown() override
    {
        com::registry::setPath(m_savedRegistry);
        StartupFixture::TearDown();
    }

    // Starts the program and expects it to end at once with one notice, as a critical box under the
    // program's title (UI text 11), or under systemTitle as it stands where one is given; notice gives
    // the expected text.
    void expectEndedWithNotice(
        const std::function<QString()>& notice, const QString& picture, const QString& systemTitle = QString())
    {
        m_boxes.prompts.clear();
        m_buttonTexts.clear();
        m_boxes.styles.clear();
        m_boxes.titles.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(mdlMain::Main(), mdlMain::StartResult::Ended);
        EXPECT_LT(clock.elapsed(), 5000);
        // Worded as the program words it, with its language library.
        const bool loaded = !g_hLangDll;
        if (loaded)
            g_hLangDll = platform::win::LoadLibrary(path("prog/bin/HEB.dll"));
        const QString expected = notice();
        const QString title = systemTitle.isEmpty() ? mdlParashot::GetResString(11) : systemTitle;
        if (loaded) {
            platform::win::FreeLibrary(g_hLangDll);
            g_hLangDll = nullptr;
        }
        EXPECT_TRUE(expected.contains(QChar(0x05E7))) << "in Hebrew: " << expected.toStdString();
        ASSERT_EQ(m_boxes.prompts, QStringList { expected });
        EXPECT_EQ(m_boxes.styles[0], mdlGUI::vbCritical | mdlGUI::vbMsgBoxRight | mdlGUI::vbMsgBoxRtlReading);
        EXPECT_EQ(m_boxes.titles[0], title);
        // Its button speaks the language of its text, as every other box's does.
        ASSERT_EQ(m_buttonTexts.size(), 1);
        for (const QString& button : m_buttonTexts[0])
            EXPECT_TRUE(
                std::any_of(button.begin(), button.end(), [](QChar c) { return c >= u'\u05D0' && c <= u'\u05EA'; }))
                << "in Hebrew: " << button.toStdString();
        screenshotMessage(m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0], picture);
        mdlMain::resetForTests();
        gblnRTL = false;
    }

    std::string m_savedRegistry;
    QList<QStringList> m_buttonTexts;
};

} // namespace

// The component registry of the user's configuration folder that cannot be read (a pipe whose writer
// comes only after many seconds held the start at "Register components"; a link to /dev/zero; a file
// far larger than a settings file): nothing could be registered in it, so the program does not open.
TEST_F(StartupNotices, AComponentRegistryThatCannotBeReadEndsTheStart)
{
    writeIni("[Installation]\nLanguageCode='HEB'\n");
    const QString registry = path("config/TheTamrel/registry.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registry).path()));
    com::registry::setPath(registry.toStdString());
    const struct
    {
        testsupport::StandIn::Kind kind;
        platform::win::OpenResult refusal;
        const char* picture;
    } cases[] = {
        { testsupport::StandIn::Pipe, platform::win::OpenResult::NotAFile, "registry-pipe" },
        { testsupport::StandIn::LinkToZero, platform::win::OpenResult::NotAFile, "registry-link-to-dev-zero" },
        { testsupport::StandIn::OverSize, platform::win::OpenResult::TooLarge, "registry-too-large" },
    };
    for (const auto& c : cases) {
        const testsupport::StandIn standIn(c.kind, registry);
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        expectEndedWithNotice(
            [&] {
                return mdlDB::fileReadNotice(FileError::ofRead(registry, c.refusal, platform::win::FileKind::Settings))
                    + ' ' + mdlParashot::GetResString(4136);
            },
            c.picture);
    }
}

// A component registry that cannot be written (a full disk) is told with its cause, in Hebrew under the
// program's title: the calendar is not registered, the program does not open, and the disk is full
// for the registry file, which is named; not "Run-time error '-1':" without a cause. The registry is
// left without a leftover file beside it.
TEST_F(StartupNotices, AComponentRegistryThatCannotBeWrittenIsToldWithItsCause)
{
    writeIni("[Installation]\nLanguageCode='HEB'\n");
    ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/bin/Kadrix.so", path("prog/bin/Kadrix.so")));
    const QString folder = path("config/TheTamrel");
    const testsupport::FullDisk disk(folder);
    if (!disk.holds())
        GTEST_SKIP() << "no full disk can be made here (it needs the superuser)";
    const QString registry = folder + "/registry.ini";
    com::registry::setPath(registry.toStdString());
    expectEndedWithNotice(
        [&] {
            const mdlGUI::UserText action = mdlGUI::UserText::composed(
                mdlGUI::FillPath(mdlParashot::GetResString(3956), path("prog/bin/Kadrix.so"), 1) + ' '
                + mdlParashot::GetResString(4136));
            const QString text = mdlGUI::failureText(action, FileError::ofWrite(registry, ENOSPC)).text();
            EXPECT_TRUE(text.contains(mdlGUI::FillPath(mdlParashot::GetResString(3954), registry, 1)))
                << "the disk is full for the registry: " << text.toStdString();
            return text;
        },
        "registry-full-disk");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({ ".filler", "registry.ini.lock" }))
        << "no registry file, and nothing left beside it";
}

// A LogFile that names the settings file itself is refused before the first line, told as the program
// shows it; the start goes on without a log.
TEST_F(StartupNotices, ALogFileNamingTheSettingsFileIsRefusedAndTold)
{
    writeIni("[General]\nLogFile=" + iniPath().toUtf8() + "\n[Installation]\nLanguageCode='HEB'\n");
    com::registry::setPath(path("config/TheTamrel/registry.ini").toStdString());
    mdlMain::Main();
    const bool load = !g_hLangDll;
    if (load)
        g_hLangDll = platform::win::LoadLibrary(path("prog/bin/HEB.dll"));
    const QString notice = mdlGUI::FillPath(mdlParashot::GetResString(4242), iniPath(), 1);
    if (load) {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
    ASSERT_FALSE(m_boxes.prompts.isEmpty());
    EXPECT_EQ(m_boxes.prompts[0], notice);
    EXPECT_TRUE(notice.contains(QChar(0x05E7)));
    screenshotMessage(m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0], "log-file-refused-settings-file");
    QFile settings(iniPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("InitTamrel"));
    mdlMain::resetForTests();
    gblnRTL = false;
}

// Settings longer than the settings file reads back whole are not judged by their beginning: a LogFile
// whose beginning names a file (blanks and more after it) is refused and told, naming the limit, and no
// log is written; Yes/No flags whose beginning reads False or True are told and take their defaults.
TEST_F(StartupNotices, SettingsLongerThanTheFileReadsBackAreToldAndTheirDefaultsUsed)
{
    const QString log = path("logs/tamrel.log");
    ASSERT_TRUE(QDir().mkpath(path("logs")));
    const QByteArray tail = QByteArray(IniFileWrapper::kLongestValue + 100, ' ') + "x";
    writeIni("[General]\nLogFile='" + log.toUtf8() + tail + "'\n[Installation]\nLanguageCode='HEB'\nInIsrael='False"
        + tail + "'\nWomenIncluded='True" + tail + "'\n");
    ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/bin/Kadrix.so", path("prog/bin/Kadrix.so")));
    for (const char* database : { "db/info1.tmr", "db/info2.tmr" })
        ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/" + QString::fromLatin1(database), path("prog/") + database));
    com::registry::setPath(path("config/TheTamrel/registry.ini").toStdString());
    mdlMain::Main();
    const bool load = !g_hLangDll;
    if (load)
        g_hLangDll = platform::win::LoadLibrary(path("prog/bin/HEB.dll"));
    const QString refused = mdlGUI::FillSubject(
        mdlGUI::FillPath(mdlParashot::GetResString(4933), log, 1), QString::number(IniFileWrapper::kLongestValue), 2);
    const QString limit = mdlGUI::IsolatedSubject(QString::number(IniFileWrapper::kLongestValue));
    if (load) {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
    EXPECT_TRUE(m_boxes.prompts.contains(refused)) << m_boxes.prompts.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(log)) << "no log written into the file the beginning names";
    for (const char* key : { "InIsrael", "WomenIncluded" })
        EXPECT_EQ(
            std::count_if(m_boxes.prompts.begin(), m_boxes.prompts.end(),
                [&](const QString& prompt) { return prompt.contains(QLatin1String(key)) && prompt.contains(limit); }),
            1)
            << key << ": " << m_boxes.prompts.join(u'\n').toStdString();
    EXPECT_TRUE(g_bInIsrael) << "the default, not the False the beginning reads";
    EXPECT_FALSE(g_bWomenIncluded) << "the default, not the True the beginning reads";
    // The next start makes its own configuration.
    g_oAppConf.reset();
    mdlMain::resetForTests();
    gblnRTL = false;
}

// A settings file far larger than a settings file may be is not read (its reading took seconds and
// gigabytes, and ended in an English "std::bad_alloc"); one that is a link to /dev/zero is no regular
// file.
TEST_F(StartupNotices, ASettingsFileThatCannotBeReadEndsTheStart)
{
    const struct
    {
        testsupport::StandIn::Kind kind;
        int textId;
        const char* picture;
    } cases[] = {
        { testsupport::StandIn::OverSize, 4132, "settings-too-large" },
        { testsupport::StandIn::LinkToZero, 4001, "settings-link-to-dev-zero" },
    };
    for (const auto& c : cases) {
        const testsupport::StandIn standIn(c.kind, iniPath());
        ASSERT_TRUE(standIn.made());
        SCOPED_TRACE(standIn.what());
        expectEndedWithNotice(
            [&] {
                return mdlGUI::FillSubject(
                    mdlGUI::FillPath(mdlParashot::GetResString(c.textId), iniPath(), 1), QStringLiteral("16"), 2);
            },
            c.picture);
    }
    // A link to a device that takes every write: no regular file either, told in Hebrew with a Hebrew
    // button, before the settings could name the language.
    QFile::remove(iniPath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), iniPath()));
    expectEndedWithNotice(
        [&] { return mdlGUI::FillPath(mdlParashot::GetResString(4001), iniPath(), 1); }, "settings-link-to-dev-full");
}

// An installation folder so deep that its own database's path is longer than the engine opens ends the
// start with "Error connecting to DB" and its cause once, in Hebrew, naming the file and the limit, under
// the system title "TheTamrel": the data layer's English words for the same cause stay in the log.
TEST_F(StartupNotices, AnInstallationTooDeepForItsDatabaseIsToldOnceInHebrew)
{
    const qsizetype longest = db::longestFilePathBytes();
    const QByteArray database = "/db/info1.tmr";
    // Folders of Hebrew letters (two bytes each) until the database's path is one byte too long.
    QString folder = path("deep");
    for (qsizetype left = longest + 1 - database.size() - folder.toUtf8().size(); left > 0;) {
        const qsizetype part = left <= 201 ? left : (left - 201 == 1 ? 199 : 201);
        folder += u'/' + QString((part - 1) / 2, QChar(0x05E9)) + ((part - 1) % 2 ? QStringLiteral("d") : QString());
        left -= part;
    }
    const QString main = folder + QString::fromLatin1(database);
    ASSERT_EQ(main.toUtf8().size(), longest + 1);
    for (const char* sub : { "/bin", "/conf/ReportControlSettings", "/db", "/pic" })
        ASSERT_TRUE(QDir().mkpath(folder + sub));
    for (const char* file : { "bin/HEB.dll", "bin/Kadrix.so", "db/info1.tmr", "db/info2.tmr" })
        ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/" + QString::fromLatin1(file), folder + u'/' + file)) << file;
    QFile ini(folder + "/conf/Tamrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Installation]\nLanguageCode='HEB'\n");
    ini.close();
    g_sProgramFolder = folder;
    com::registry::setPath(path("config/TheTamrel/registry.ini").toStdString());
    expectEndedWithNotice(
        [&] {
            return "Error connecting to DB\r\n\r\n"
                + mdlGUI::FillSubject(
                    mdlGUI::FillPath(mdlParashot::GetResString(4731), main, 1), QString::number(longest), 2);
        },
        "start-installation-too-deep", QStringLiteral("TheTamrel"));
    g_sProgramFolder = path("prog");
}

// Numbers of the settings file outside their range are told once each at the start, in Hebrew, naming
// the setting, its range and the default the program uses, which it uses: "fontsizedelta='100000'" made
// every text of the windows an empty box and "repfontsizedelta='100000'" printed pages without a text,
// without a word.
TEST_F(StartupNotices, SettingsOutsideTheirRangeAreToldAndTheirDefaultsUsed)
{
    writeIni("[General]\nfontsizedelta='100000'\nrepfontsizedelta='100000'\ncharSet='177'\nIsraelHolidays='7'\n"
             "[CurrencySettings]\nSignPosition='7'\n[ReportCustomization]\nCohanimNum='2'\nPageSize='3'\n"
             "PersAccountancy_HideWebLink='5'\nAliayPret_YorziteOption='abc'\nPersAccountancy_HideSubtotals='yes'\n"
             "[Installation]\nLanguageCode='HEB'\nWomenIncluded='maybe'\nInIsrael='2'\n"
             "[TblSelectedCol]\nMembersSel='0, 1,\xd7\x91,30'\n");
    ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/bin/Kadrix.so", path("prog/bin/Kadrix.so")));
    for (const char* database : { "db/info1.tmr", "db/info2.tmr" })
        ASSERT_TRUE(QFile::copy(TAMREL_DIST_DIR "/" + QString::fromLatin1(database), path("prog/") + database));
    com::registry::setPath(path("config/TheTamrel/registry.ini").toStdString());
    mdlMain::Main();
    const bool load = !g_hLangDll;
    if (load)
        g_hLangDll = platform::win::LoadLibrary(path("prog/bin/HEB.dll"));
    const auto notice = [](const char* key, const char* section, const char* value, int rangeText, int minimum,
                            int maximum, const QString& fallback) {
        QString range = mdlParashot::GetResString(rangeText);
        range
            = mdlGUI::FillSubject(mdlGUI::FillSubject(range, QString::number(minimum), 1), QString::number(maximum), 2);
        QString text = mdlParashot::GetResString(4621);
        const QString subjects[]
            = { QString::fromLatin1(key), QString::fromLatin1(section), QString::fromLatin1(value), range, fallback };
        for (int n = 1; n <= 5; ++n) // the range as it is: its numbers are isolated inside it
            text = n == 4 ? mdlGUI::FillTemplate(text, subjects[n - 1], n)
                : n == 3  ? mdlGUI::FillStoredValue(text, subjects[n - 1], n)
                          : mdlGUI::FillSubject(text, subjects[n - 1], n);
        return text;
    };
    const QStringList expected { notice("fontsizedelta", "General", "100000", 4623, -4, 12, "0"),
        notice("repfontsizedelta", "General", "100000", 4623, -4, 6, "0"),
        notice("PersAccountancy_HideSubtotals", "ReportCustomization", "yes", 4800, -1, 1, "False"),
        notice("PersAccountancy_HideWebLink", "ReportCustomization", "5", 4623, 0, 1, "0"),
        notice("IsraelHolidays", "General", "7", 4623, -1, 1, "1"),
        notice("AliayPret_YorziteOption", "ReportCustomization", "abc", 4623, -1, 1, "0"),
        notice("PageSize", "ReportCustomization", "3", 4624, 1, 9, "-1"),
        notice("InIsrael", "Installation", "2", 4800, -1, 1, "True"),
        notice("WomenIncluded", "Installation", "maybe", 4800, -1, 1, "False"),
        notice("SignPosition", "CurrencySettings", "7", 4623, 0, 1, "0") };
    if (load) {
        platform::win::FreeLibrary(g_hLangDll);
        g_hLangDll = nullptr;
    }
    QStringList told;
    for (const QString& prompt : m_boxes.prompts)
        if (expected.contains(prompt))
            told << prompt;
    EXPECT_EQ(told, expected) << m_boxes.prompts.join(u'\n').toStdString();
    EXPECT_EQ(g_lFontSizeDelta, 0);
    EXPECT_EQ(g_lRepFontSizeDelta, 0);
    EXPECT_EQ(g_lCharSet, 177);
    EXPECT_TRUE(g_bInIsrael) << "the default of a Yes/No setting it cannot take";
    EXPECT_FALSE(g_bWomenIncluded);
    if (!m_boxes.prompts.isEmpty() && told.size() == expected.size()) {
        const qsizetype shown = m_boxes.prompts.indexOf(told[0]);
        // The notice's numbers read on the screen as they are written: the bound's minus drawn at the
        // left of its digit, in the program's own box.
        QMessageBox box;
        platform::win::setUpMessageBox(box, told[0], m_boxes.styles[shown], m_boxes.titles[shown]);
        box.show();
        EXPECT_EQ(testsupport::numbersAsShown(box), QStringList({ "100000", "-4", "12", "0" }));
        screenshotMessage(told[0], m_boxes.styles[shown], m_boxes.titles[shown], "setting-outside-its-range");
    }
    // A stored text of blanks, commas and a Hebrew letter reads in its own order, as stored, inside the
    // Hebrew notice (read right to left, its numbers stood in the reverse order).
    const auto columns = std::find_if(m_boxes.prompts.begin(), m_boxes.prompts.end(),
        [](const QString& prompt) { return prompt.contains(QLatin1String("MembersSel")); });
    ASSERT_NE(columns, m_boxes.prompts.end()) << m_boxes.prompts.join(u'\n').toStdString();
    {
        const qsizetype shown = columns - m_boxes.prompts.begin();
        QMessageBox box;
        platform::win::setUpMessageBox(box, *columns, m_boxes.styles[shown], m_boxes.titles[shown]);
        box.show();
        EXPECT_EQ(testsupport::pieceAsShown(box, QStringLiteral("0, 1,\u05D1,30")), QStringLiteral("0,1,\u05D1,30"));
        screenshotMessage(*columns, m_boxes.styles[shown], m_boxes.titles[shown], "column-choice-not-read");
    }
    mdlMain::resetForTests();
    gblnRTL = false;
}
