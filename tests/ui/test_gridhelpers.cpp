/*
 * Exercises the helpers that fill, translate, sort and lay out list grids, and those behind the
 * windows' combos, lists, labels and typing. The tests share one fixture, which gives each of them
 * a fresh program folder, a grid of three columns and message boxes whose prompts are recorded
 * instead of waiting for a user. Expected captions are looked up by text id in the loaded language
 * module, so that module has to be in place before a test runs. Much of the tested code is steered
 * by globals (program folder, reading direction, log file, country), and a test that changes one
 * has to leave it as the others expect it.
 */
#include "tests/support/application.h"
#include "tests/support/filterterms.h"
#include "tests/support/testconf.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "config/clsappconf.h"
#include "config/columnlist.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/win/module.h"
#include "tests/support/fulldisk.h"
#include "tests/support/scriptedmsgbox.h"
#include "tests/support/standin.h"
#include "tests/ui/screenshot.h"
#include "ui/controlhelpers.h"
#include "ui/gridcontrol.h"
#include "ui/gridtranslate.h"
#include "ui/storedtext.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace mdlDBGridTranslate;

namespace {
// Expected wording is taken by id from the same texts the helpers use, so a test pins which text
// is shown and not how it is worded.
QString text(int id) { return mdlParashot::GetResString(id); }

// googletest builds a new fixture object for each test, so folder, recorded prompts and grid start
// afresh; the globals set here live on in the process.
class GridHelpers : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The application comes first because widgets
    // need a QApplication, and the language module is loaded before the texts are first asked for.
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        ASSERT_TRUE(kadrix::testing::useTestRegistry());
        // The handle is a process-wide global: a module that another suite has loaded already is
        // used as it is.
        if (!g_hLangDll)
            g_hLangDll = platform::win::LoadLibrary(QStringLiteral(TAMREL_DIST_DIR "/bin/HEB.dll"));
        ASSERT_NE(g_hLangDll, nullptr);
        mdlParashot::InitParashOfYear();
    }
    // The folder is checked before its path is published: a failed assertion leaves SetUp, and
    // googletest then skips the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Layouts are read and written below this folder, so a new one for each test keeps a saved
        // layout from reaching the next test.
        g_sProgramFolder = m_dir.path();
        // A box that no test has scripted is answered with OK, so a helper that shows one returns
        // and its prompt can be compared.
        m_boxes.unscripted = mdlGUI::vbOK;
        grid.addColumn(0, "a");
        grid.addColumn(1, "b");
        grid.addColumn(2, "c");
    }
    // The direction is a global that the Hebrew year test switches on; left on, it would change
    // what later tests get.
    void TearDown() override { gblnRTL = false; }
    // Writes each constraint as "value=caption" in the column's order, so one comparison checks
    // values, captions, order and count together.
    static QStringList captions(const GridColumn* column)
    {
        QStringList result;
        for (const GridConstraint& c : column->constraints())
            result << QStringLiteral("%1=%2").arg(c.value).arg(c.caption);
        return result;
    }

    QTemporaryDir m_dir;
    testsupport::ScriptedMsgBox m_boxes;
    // A reference to the recorded prompts, not a copy. It has to be declared after m_boxes,
    // because members are initialised in the order of their declaration.
    QStringList& boxes = m_boxes.prompts;
    GridControl grid;
};
} // namespace

TEST_F(GridHelpers, ListTranslationWidensCaptionsFromTheExtraDictionary)
{
    // The entries cover the shapes an extra name can take: a list with one name filled, a list of
    // blanks, and a plain string.
    Dictionary funds;
    funds.Add(QVariant(qint32(1)), QStringList { "Building", "" });
    funds.Add(QVariant(qint32(2)), QStringList { "", "" });
    funds.Add(QVariant(qint32(3)), QString("Charity"));
    GridColumn* column = grid.findColumn(0);
    // The values 0 to 4 take the texts 1720 to 1724, one id per value. Value 1 adds its list
    // joined by ", ", and the blank second name still leaves its separator: "Building, ". The list
    // of blanks at 2 adds nothing. The last two arguments append the entry -1 with an empty
    // caption after the range.
    TransSimpleGridColumnByList(&grid, column, 1720, 0, 4, 0, &funds, true, "", -1);
    EXPECT_EQ(captions(column),
        (QStringList { "0=" + text(1720), "1=" + text(1721) + ", Building, ", "2=" + text(1722),
            "3=" + text(1723) + ", Charity", "4=" + text(1724), "-1=" }));
    // A translated column cannot be typed into, but its value can still be picked from the
    // constraints.
    EXPECT_FALSE(column->allowEdit());
    EXPECT_TRUE(column->constraintEdit());

    GridColumn* untouched = grid.findColumn(1);
    // The range runs from 5 to 4 and so holds no value: the column is left wholly as it was, and
    // even the additional entry 7 with caption "x" is not added.
    TransSimpleGridColumnByList(&grid, untouched, 1300, 5, 4, 1, nullptr, true, "x", 7);
    EXPECT_TRUE(untouched->constraints().isEmpty());
    EXPECT_TRUE(untouched->allowEdit());

    // A null column is told in a message box. Since the comparison is with the whole prompt list,
    // it also shows that the two calls before it raised none.
    TransSimpleGridColumnByList(&grid, nullptr, 1300, 0, 12, 1, nullptr, false, "", 0);
    EXPECT_EQ(boxes, QStringList { text(4190) + "\r\ninput column is nothing" });
}

TEST_F(GridHelpers, BooleanAndDictionaryColumns)
{
    // The first text id goes to -1, the value that stands for True in the data, and the second to
    // 0.
    TransGridBooleanColumn(grid.findColumn(0), 1942, 1943, &grid);
    EXPECT_EQ(captions(grid.findColumn(0)), (QStringList { "-1=" + text(1942), "0=" + text(1943) }));
    Dictionary honours;
    honours.Add(QVariant(qint32(10001)), "Opening the ark");
    TransSimpleGridColumnByDict(&grid, grid.findColumn(1), &honours);
    EXPECT_EQ(captions(grid.findColumn(1)), QStringList { "10001=Opening the ark" });
    // Unlike the null column of the list translation, a null dictionary raises no box.
    TransSimpleGridColumnByDict(&grid, grid.findColumn(1), nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << "a missing dictionary is only logged";
}

TEST_F(GridHelpers, PortionColumnKeepsTheShabbatCaptionsAndNamesEveryPortion)
{
    GridColumn* column = grid.findColumn(0);
    TranslateGridParashotColumn(column, &grid, QDate(2024, 1, 15)); // a Hebrew leap year
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    // Captions are gathered per value, so comparing with a list of one entry also proves that the
    // value was added only once.
    QMap<qint64, QStringList> byValue;
    for (const GridConstraint& c : column->constraints())
        byValue[c.value] << c.caption;
    EXPECT_EQ(byValue.value(99), QStringList { text(2130) });
    EXPECT_EQ(byValue.value(103), QStringList { text(1960) });
    EXPECT_EQ(byValue.value(119), QStringList { text(1964) });
    // A portion's caption id is 1000 plus its value: 0 gives 1000 and 59 gives 1059. Both ends of
    // that run are checked.
    EXPECT_EQ(byValue.value(0), QStringList { text(1000) });
    EXPECT_EQ(byValue.value(59), QStringList { text(1059) });
    EXPECT_TRUE(byValue.contains(101)) << "the festivals of the year";
}

TEST_F(GridHelpers, HebrewYearColumnOnlyUnderRightToLeft)
{
    // Left to right is the state a test starts in, so this call must add nothing. The second call
    // uses another column, which keeps the two results apart.
    FillHebrewYearColumnConstraints(grid.findColumn(0), QDate(2026, 12, 14));
    EXPECT_TRUE(grid.findColumn(0)->constraints().isEmpty());
    gblnRTL = true;
    FillHebrewYearColumnConstraints(grid.findColumn(1), QDate(2026, 12, 14));
    const auto& constraints = grid.findColumn(1)->constraints();
    // December 2026 falls in the Hebrew year 5787. Thirty years before it, thirty after it and the
    // year itself make 61 entries, 5757 to 5817, with the current year in the middle at index 30.
    ASSERT_EQ(constraints.size(), 61);
    EXPECT_EQ(constraints.first().value, 5787 - 30);
    EXPECT_EQ(constraints.last().value, 5787 + 30);
    EXPECT_EQ(constraints[30].caption, mdlParashot::GetHebNumber(5787, false));
}

TEST_F(GridHelpers, SortMemoryRemembersOnlyTheFirstSortColumnForTheRun)
{
    SortMemory memory;
    // The direction is set to descending before the column joins the sort order, and a second sort
    // column follows, so the memory has to pick the first one and its direction.
    grid.findColumn(2)->setSortAscending(false);
    grid.addSortColumn(grid.findColumn(2));
    grid.addSortColumn(grid.findColumn(0));
    SaveGridSortOrder(&grid, "MLIST", memory);
    // Column and direction are remembered as texts: the item index "2" and "False".
    EXPECT_EQ(memory.value("MLIST"), (GridSortMemory { "2", "False" }));

    // This grid has no column 1, so the column with item index 2 stands at position 1. Restoring
    // has to look it up by item index, not by position.
    GridControl other;
    other.addColumn(0, "a");
    other.addColumn(2, "c");
    RestoreGridSortOrder(&other, "MLIST", memory);
    ASSERT_EQ(other.sortOrder().size(), 1);
    EXPECT_EQ(other.sortOrder().first()->itemIndex(), 2);
    EXPECT_FALSE(other.sortOrder().first()->sortAscending());

    grid.clearSortOrder();
    // Saving an unsorted grid removes the remembered entry instead of storing an empty one.
    SaveGridSortOrder(&grid, "MLIST", memory);
    EXPECT_FALSE(memory.contains("MLIST"));
    RestoreGridSortOrder(&other, "MLIST", memory);
    EXPECT_EQ(other.sortOrder().size(), 1) << "nothing remembered leaves the sort order alone";

    // No column has the index 9. Restoring clears the order that stood (column 2) before the
    // lookup can fail, so the grid ends unsorted and not with its former order.
    memory.add("MACC", GridSortMemory { "9", "True" });
    RestoreGridSortOrder(&other, "MACC", memory);
    EXPECT_TRUE(other.sortOrder().isEmpty()) << "a column that no longer exists leaves the grid unsorted";
    // The grid is already unsorted here; what counts is that clearing also forgets the remembered
    // entry, so a later restore cannot bring it back.
    ClearGridSortOrder(&other, "MACC", memory);
    EXPECT_FALSE(memory.contains("MACC"));
}

TEST_F(GridHelpers, ColumnSelectionShowsAndOrdersExactlyTheChosenColumns)
{
    // The order of the keys is the order on screen: column 2 is shown before column 0, and column
    // 1, which is not named, becomes hidden.
    ApplyGridColumnsSelection(&grid, {}, ColumnList::fromKeys({ "2", "0" }));
    ColumnList visible, hidden, titles;
    GetGridColumnsByVisibility(&grid, visible, hidden);
    EXPECT_EQ(visible.keys(), (QStringList { "2", "0" }));
    EXPECT_EQ(hidden.keys(), QStringList { "1" });
    GetGridColumnsDict(&grid, titles);
    EXPECT_EQ(titles.item("2"), "c");
    ApplyGridColumnsSelection(&grid, {}, ColumnList());
    // visible still holds "2" and "0" from the first call, so an empty result also shows that the
    // helper resets its output lists.
    GetGridColumnsByVisibility(&grid, visible, hidden);
    EXPECT_TRUE(visible.isEmpty());

    SetGridColumnsLayout(&grid, { RColInfo { "F", "Family", "", 1, "", 140 } }, 1);
    EXPECT_EQ(grid.findColumn(1)->caption(), "Family");
    EXPECT_EQ(grid.findColumn(1)->width(), 140);
    // Qt's horizontal mask includes the AlignAbsolute flag. Taking that flag out leaves only the
    // side to compare, whatever vertical or absolute flags the column carries.
    EXPECT_EQ(grid.findColumn(1)->alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, Qt::AlignLeft);
}

TEST_F(GridHelpers, NullCellsSortAsOneBlock)
{
    GridControl g;
    g.addColumn(0, "v");
    g.setRecords({ "v" }, { { 3 }, { QVariant() }, { 1 } });
    // Row 1 holds the null and gets -2, the rows with a value get -1. Both differ from 0, the
    // priority of a cell for which none was set.
    SetNULLValuesSortPriority(&g, { g.findColumn(0) }, -2, -1);
    EXPECT_EQ(g.sortPriority(1, 0), -2);
    EXPECT_EQ(g.sortPriority(0, 0), -1);
    // Records appended later take the same priorities; one set by hand holds over them.
    g.appendRecords({ { QVariant() }, { 0 } });
    EXPECT_EQ(g.sortPriority(3, 0), -2);
    EXPECT_EQ(g.sortPriority(4, 0), -1);
    // The following append must give priorities only to its own record: row 4 keeps 7 while the
    // new row 5, a null, takes -2.
    g.setSortPriority(4, 0, 7);
    g.appendRecords({ { QVariant() } });
    EXPECT_EQ(g.sortPriority(4, 0), 7);
    EXPECT_EQ(g.sortPriority(5, 0), -2);
    EXPECT_EQ(g.sortPriority(0, 0), -1);
    g.setRecords({ "v" }, { { 3 }, { QVariant() }, { 1 } });
    EXPECT_EQ(g.sortPriority(1, 0), 0) << "new records start without priorities";
    // Replacing the records dropped the priorities, so they have to be set again after each
    // setRecords.
    SetNULLValuesSortPriority(&g, { g.findColumn(0) }, -2, -1);
    // Rows exist for the grid only after populate, so before it there is nothing to focus and the
    // focused row stays at -1.
    RecoverGridLineById(&g, 1);
    EXPECT_EQ(g.focusedRow(), -1) << "no rows shown yet";
    g.populate();
    RecoverGridLineById(&g, 1);
    EXPECT_EQ(g.focusedRow(), 1);
}

// ---- control helpers ---------------------------------------------------------------------------

TEST_F(GridHelpers, LayoutFilesLiveInTheProgramsFolder)
{
    // A layout that was never saved reads as an empty string, which callers take as "use the
    // default".
    EXPECT_EQ(mdlGUI::LoadReportControlSettings("MLIST"), "");
    // The program folder is empty at this point, so saving has to create both conf and
    // ReportControlSettings on its way.
    mdlGUI::SaveReportControlSettings("{\"columns\":[]}", "MLIST");
    EXPECT_EQ(mdlGUI::LoadReportControlSettings("MLIST"), "{\"columns\":[]}");
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/conf/ReportControlSettings/MLIST.txt"));
}

// A list saves its layout on every reload: a file that holds that layout already stays as it is
// (the same file, not written again), and a layout of the same length but other text is written.
TEST_F(GridHelpers, ALayoutTheFileHoldsAlreadyIsNotWrittenAgain)
{
    const QString path = m_dir.path() + "/conf/ReportControlSettings/MLIST.txt";
    // Identifies the file by its inode number, which stays the same while the same file stands at
    // the path. A failed stat gives -1, so the assertion on the first value also catches a layout
    // that was not written at all.
    const auto fileId = [&path] {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : qint64(-1);
    };
    mdlGUI::SaveReportControlSettings("{\"columns\":[1]}", "MLIST");
    const qint64 first = fileId();
    ASSERT_GE(first, 0);
    mdlGUI::SaveReportControlSettings("{\"columns\":[1]}", "MLIST");
    EXPECT_EQ(fileId(), first) << "the same layout leaves the file as it stood";
    mdlGUI::SaveReportControlSettings("{\"columns\":[2]}", "MLIST");
    // A changed number means that the layout went into a new file which then took the name, not
    // into the old file in place.
    EXPECT_NE(fileId(), first) << "another layout is written whole";
    EXPECT_EQ(mdlGUI::LoadReportControlSettings("MLIST"), "{\"columns\":[2]}");
}

// A layout file that cannot be read (a pipe whose writer comes only after many seconds, a link to
// /dev/zero, a file far larger than a layout may be) leaves the list's default layout at once; the
// user is told in Hebrew, naming the file and what the list does instead, once however often the
// list reads it, until it can be read again.
TEST_F(GridHelpers, ALayoutFileThatCannotBeReadIsToldOnceAndLeavesTheDefaultLayout)
{
    const QString path = m_dir.path() + "/conf/ReportControlSettings/MSEATS.txt";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const struct
    {
        testsupport::StandIn::Kind kind;
        platform::win::OpenResult refusal;
    } cases[] = {
        { testsupport::StandIn::Pipe, platform::win::OpenResult::NotAFile },
        { testsupport::StandIn::LinkToZero, platform::win::OpenResult::NotAFile },
        { testsupport::StandIn::OverSize, platform::win::OpenResult::TooLarge },
    };
    for (const auto& c : cases) {
        {
            const testsupport::StandIn standIn(c.kind, path);
            ASSERT_TRUE(standIn.made());
            SCOPED_TRACE(standIn.what());
            // The recorder lives as long as the whole test, so the prompt of the case before would
            // otherwise be counted here too.
            m_boxes.prompts.clear();
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(mdlGUI::LoadReportControlSettings("MSEATS"), "");
            // The second read is refused like the first but must stay silent: the prompts are
            // later compared with a list of exactly one.
            EXPECT_EQ(mdlGUI::LoadReportControlSettings("MSEATS"), "");
            // A read that waited for the pipe's writer or went on through the endless zeros would
            // overrun this limit.
            EXPECT_LT(clock.elapsed(), 5000);
            const QString notice
                = mdlDB::fileReadNotice(FileError::ofRead(path, c.refusal, platform::win::FileKind::Layout));
            // U+05E7 is a Hebrew letter; finding it is the check that the notice is in Hebrew,
            // beside naming the path.
            EXPECT_TRUE(notice.contains(path) && notice.contains(QChar(0x05E7))) << notice.toStdString();
            EXPECT_EQ(m_boxes.prompts, QStringList { notice + ' ' + text(4133) });
            if (!m_boxes.prompts.isEmpty())
                screenshotMessage(m_boxes.prompts[0], m_boxes.styles[0], m_boxes.titles[0],
                    QStringLiteral("layout-refused-") + testsupport::StandIn::name(c.kind));
        }
        // Once it is gone, the list saves its layout in its place and reads it back.
        mdlGUI::SaveReportControlSettings("{}", "MSEATS");
        // This successful read also ends the told-once state, so the refusal of the next case can
        // be told anew.
        EXPECT_EQ(mdlGUI::LoadReportControlSettings("MSEATS"), "{}");
    }
}

// A layout file is the program's own: a link at its name is replaced by the saved layout, and what it
// led to is never written.
TEST_F(GridHelpers, ALayoutIsSavedInPlaceOfALinkNeverThroughIt)
{
    const QString folder = m_dir.path() + "/conf/ReportControlSettings";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhere = m_dir.path() + "/elsewhere.txt";
    QFile target(elsewhere);
    // "precious" is 8 bytes long; a shorter write would make the comparison at the end
    // meaningless.
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("precious") == 8);
    target.close();
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/MLIST.txt"));
    mdlGUI::SaveReportControlSettings("{}", "MLIST");
    // Both ends are checked: the name now holds a plain file with the new layout, and the file the
    // link pointed to still has its old bytes.
    EXPECT_FALSE(QFileInfo(folder + "/MLIST.txt").isSymLink());
    EXPECT_EQ(mdlGUI::LoadReportControlSettings("MLIST"), "{}");
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "precious");
}

// A layout is written whole through the one writer: on a full disk the layout that stood is kept as it
// was (it became a file of 0 bytes, and nothing was told), the failure carries its cause and names the
// file, and a list that goes on without it logs it. A layout folder that is a link to a folder of the
// user's is not the program's: nothing is written there.
TEST_F(GridHelpers, ALayoutIsWrittenWholeOrNotAtAllAndOnlyIntoTheProgramsOwnFolder)
{
    const QString folder = m_dir.path() + "/conf/ReportControlSettings";
    {
        // The disk stands in for the layout folder only within this block and already holds a
        // small layout, which the failed save must not harm.
        const testsupport::FullDisk disk(folder, { { "MLIST.txt", "{\"saved\":1}" } });
        // The skip leaves the whole test, so where no full disk can be made the part about the
        // linked folder does not run either.
        if (!disk.holds())
            GTEST_SKIP() << "no full disk can be made here (it needs the superuser)";
        try {
            // 8192 letters are far more than the layout that stood, so the room that one takes up
            // cannot hold the new text.
            mdlGUI::SaveReportControlSettings(QString(8192, u'x'), "MLIST");
            ADD_FAILURE() << "a layout was saved on a full disk";
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), FileError::Cause::DiskFull);
            EXPECT_EQ(e.path(), folder + "/MLIST.txt");
        }
        EXPECT_EQ(mdlGUI::LoadReportControlSettings("MLIST"), "{\"saved\":1}") << "the layout that stood is kept";
        // The exact listing shows that the failed write left no half-written file beside the
        // layout; .filler belongs to the full disk itself.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({ ".filler", "MLIST.txt" }));
        const QString log = m_dir.path() + "/tamrel.log";
        // The log is turned to a file outside the full disk, and the former path is put back
        // straight after the call, before an assertion could leave the test.
        const QString savedLog = std::exchange(g_sLogFile, log);
        // Where the saving helper throws, this one catches the failure, logs it under the list's
        // title and returns. No box is shown, as the check on the prompts confirms.
        mdlGUI::KeepReportControlSettings(QString(8192, u'x'), "MLIST", "Members list");
        g_sLogFile = savedLog;
        QFile lines(log);
        ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(lines.readAll());
        EXPECT_TRUE(
            logged.contains("Members list: the layout was not saved: ") && logged.contains(folder + "/MLIST.txt"))
            << logged.toStdString();
        EXPECT_TRUE(m_boxes.prompts.isEmpty());
    }
    // The link made next needs the folder's name, so the real folder has to go first.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const QString users = m_dir.path() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(users));
    ASSERT_TRUE(QFile::link(users, folder));
    // Both helpers refuse a linked folder, one by throwing and the other by returning quietly. The
    // listing after them must be empty, hidden files included.
    EXPECT_THROW(mdlGUI::SaveReportControlSettings("{}", "MLIST"), FileError);
    mdlGUI::KeepReportControlSettings("{}", "MLIST", "Members list");
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Combos of stored names, as their fillers fill them, beside a 5,000-letter stored name: a fund's and
// an entity type's (a sub type) names. The combo is as wide as its longest short names, and never
// wider than a combo of stored texts grows, where it took the long name's width; the long entry
// carries its whole text as its tool tip, and as the combo's while it is the chosen one.
TEST_F(GridHelpers, ACombosStoredNamesSizeItOnlyUpToItsLetters)
{
    const QString longName = QStringLiteral("Abcdefghij").repeated(500);
    testsupport::TestConf conf;
    // Each case pairs a way to store a name in the configuration with the helper that fills a
    // combo from it, so both kinds of names pass through the same checks.
    const struct
    {
        const char* what;
        std::function<void(const QString&)> store; // the stored name
        std::function<void(QComboBox&)> fill;
    } fillers[] = {
        { "funds",
            [&](const QString& name) {
                conf->m_oBanksCustomNames.set(2, FundName { name, QString() });
            },
            [&](QComboBox& combo) { mdlGUI::FillCashBoxCombo(&combo, *conf, true, 1938); } },
        { "sub types",
            [&](const QString& name) {
                IdNameDictionary subTypes;
                // A second, short name stays beside the tested one, which gives the combo another
                // entry to switch to at the end.
                subTypes.set(3, QStringLiteral("Tzedaka"));
                subTypes.set(7, name);
                conf->m_oEntitiesTypes.set(1, subTypes);
            },
            [&](QComboBox& combo) {
                // One combo is filled twice in the loop, so the entries of the first run are
                // removed before the second.
                combo.clear();
                mdlGUI::FillEntityTypesCombo(*conf, 1, &combo, -1);
            } },
    };
    for (const auto& filler : fillers) {
        SCOPED_TRACE(filler.what);
        QComboBox combo;
        // The unit for the width limits: one letter in the combo's own font, so the checks hold
        // with whatever font the machine has.
        const int letter = combo.fontMetrics().horizontalAdvance(u'X');
        filler.store(QStringLiteral("Shalom"));
        filler.fill(combo);
        // The width with short names only is the baseline. Every entry must fit into it, and the
        // long name may add at most kStoredTextLetters letters to it.
        const int shortWidth = combo.sizeHint().width();
        for (int i = 0; i < combo.count(); ++i)
            EXPECT_GE(shortWidth, combo.fontMetrics().boundingRect(combo.itemText(i)).width()) << i;
        filler.store(longName);
        filler.fill(combo);
        // Searched as a part of the entry, because the filler may show more than the bare name.
        const int row = combo.findText(longName, Qt::MatchContains);
        ASSERT_GE(row, 0);
        EXPECT_LE(combo.sizeHint().width(), shortWidth + mdlGUI::kStoredTextLetters * letter);
        // No wider than a combo counted at the most letters.
        QComboBox widest;
        widest.setIconSize(QSize(0, 0));
        widest.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        widest.setMinimumContentsLength(mdlGUI::kStoredTextLetters);
        EXPECT_LE(combo.sizeHint().width(), widest.sizeHint().width());
        EXPECT_LE(combo.minimumSizeHint().width(), combo.sizeHint().width());
        EXPECT_TRUE(combo.itemData(row, Qt::ToolTipRole).toString().contains(longName));
        combo.setCurrentIndex(row);
        EXPECT_TRUE(combo.toolTip().contains(longName));
        // Moves to some other entry, whichever row the long one has, to show that the combo's own
        // tool tip goes when the choice does.
        combo.setCurrentIndex(row == 0 ? 1 : 0);
        EXPECT_TRUE(combo.toolTip().isEmpty());
    }
}

// A label showing a stored text in a right-to-left window: its text's width leaves the window's
// width to the window; the text is cut at its end to the label's room, with an ellipsis and the
// whole text in the tool tip, at each width the window takes; a short text is shown whole.
TEST_F(GridHelpers, AStoredTextInALabelIsCutToItsRoom)
{
    // The Hebrew beginning is 12 characters long, followed by 5,000 Latin letters, so the text
    // mixes both directions and fits no window used here.
    const QString heading = QStringLiteral("ימי זכרון - ") + QStringLiteral("Abcdefghij").repeated(500);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    layout->addWidget(label);
    layout->addWidget(new QPushButton(QStringLiteral("סגור"), &window));
    mdlGUI::SetStoredLabelText(label, heading);
    // Measured before the window is shown: the 5,000 letters must not push up the width the layout
    // asks for.
    EXPECT_LT(window.sizeHint().width(), 400);
    EXPECT_LT(window.minimumSizeHint().width(), 400);
    // The wider size comes second, so the label has to cut again from the whole text and not from
    // what the narrow window left of it.
    for (const int width : { 300, 640 }) {
        SCOPED_TRACE(width);
        window.resize(width, 100);
        window.show();
        // The resize reaches the label only through the event loop; without this its text would
        // still be cut for the former width.
        QApplication::processEvents();
        EXPECT_EQ(window.width(), width);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("ימי זכרון - Abcdefghij"))) << label->text().toStdString();
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
        // mid(12) leaves out the Hebrew beginning, so only the long Latin part has to be found in
        // the tool tip.
        EXPECT_TRUE(label->toolTip().contains(heading.mid(12)));
        // While the label shows the cut text, the stored one can still be read back whole.
        EXPECT_EQ(mdlGUI::StoredLabelText(label), heading);
    }
    // The label carries the long text's tool tip at this point; setting a text that fits must also
    // remove it.
    mdlGUI::SetStoredLabelText(label, QStringLiteral("ימי זכרון - Katz Sara [3]"));
    EXPECT_EQ(label->text(), QStringLiteral("ימי זכרון - Katz Sara [3]"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(GridHelpers, CombosAndLists)
{
    QComboBox combo;
    mdlGUI::FillTransactionTypesList(&combo, "");
    EXPECT_EQ(combo.count(), 9);
    // The string lists the types to leave out, in any order: nine less these seven leaves two,
    // beginning with type 3, and the first is chosen.
    mdlGUI::FillTransactionTypesList(&combo, "1,2,6,5,7,8,9");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(0).toInt(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);

    testsupport::TestConf conf;
    mdlGUI::FillCashBoxCombo(&combo, *conf, true, 1938);
    // One leading entry with the data -1, then the funds 0 to 4. A fund therefore stands one row
    // below its id.
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemData(0).toInt(), -1);
    EXPECT_EQ(combo.itemText(1), text(1720));
    EXPECT_EQ(combo.itemData(5).toInt(), 4);

    // No entry has the data 77, so the combo ends with nothing chosen. Id 2 is then found at row
    // 3, one down because of the leading entry.
    mdlGUI::SelectComboByItemData(&combo, 77, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    mdlGUI::SelectComboByItemData(&combo, 2, -1);
    EXPECT_EQ(combo.currentIndex(), 3);

    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (auto [name, id] : { std::pair { "Cohen", 1 }, { "O'Neil", 2 }, { "Levi", 3 } }) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), &list);
        item->setData(Qt::UserRole, id);
        item->setSelected(true);
    }
    QString ids, names;
    // With 1 as the fourth argument Cohen is left out, and with -1 nobody is. The last argument
    // puts names instead of ids into the first string, each quoted and with an inner quote
    // doubled, as an SQL text literal needs; the second string keeps the plain names.
    EXPECT_EQ(mdlGUI::ListSelectedItems(&list, ids, names, 1, true), 2);
    EXPECT_EQ(ids, "'O''Neil', 'Levi'");
    EXPECT_EQ(names, "O'Neil, Levi");
    ids.clear();
    names.clear();
    mdlGUI::ListSelectedItems(&list, ids, names, -1, false);
    EXPECT_EQ(ids, "1, 2, 3");
    EXPECT_EQ(mdlGUI::CountSelected(&list), 3);
    // The data's True is -1, while a checked box is 1. An empty value counts as unchecked.
    EXPECT_EQ(mdlGUI::ToCheckBoxValue(-1), 1);
    EXPECT_EQ(mdlGUI::ToCheckBoxValue(QVariant()), 0);
    EXPECT_EQ(mdlGUI::ToCheckBoxValue(0), 0);
}

// Choosing and reading a list's items as one selection: the rows come in list order whatever the
// order they were chosen in, hidden items count as the per-item choice counted them, a choice added
// keeps what the user chose, and choosing all or none leaves each item as choosing it alone would.
TEST_F(GridHelpers, AListIsChosenAndReadAsOneSelection)
{
    constexpr int kItems = 9;
    const auto fill = [](QListWidget& list) {
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < kItems; ++i)
            new QListWidgetItem(QStringLiteral("item %1").arg(i), &list);
        list.item(4)->setHidden(true); // an item typed away stays chosen as it was
    };
    // Asks each item by itself, as an independent check on the helper that reads the selection as
    // a whole.
    const auto chosenRows = [](const QListWidget& list) {
        std::vector<int> rows;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->isSelected())
                rows.push_back(i);
        return rows;
    };
    const struct
    {
        const char* name;
        std::vector<int> before; // chosen item by item, in this order
        std::function<void(QListWidget&)> act;
        // In list order. In the case that keeps the user's choice, 8 and 1 are chosen and the rule
        // adds 0, 3 and 6, which gives 0, 1, 3, 6, 8. Row 4 is hidden but still counts when all
        // items are chosen or cleared.
        std::vector<int> after;
    } cases[] = {
        { "read in list order", { 7, 2, 4, 0 }, [](QListWidget&) {}, { 0, 2, 4, 7 } },
        { "all", { 8, 3 }, [](QListWidget& l) { mdlGUI::SelectAllItems(&l, true); }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "none", { 1, 5, 6 }, [](QListWidget& l) { mdlGUI::SelectAllItems(&l, false); }, {} },
        { "all of an empty choice", {}, [](QListWidget& l) { mdlGUI::SelectAllItems(&l, true); },
            { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "more, the user's kept", { 8, 1 },
            [](QListWidget& l) { mdlGUI::SelectMoreItems(&l, [](int row) { return row % 3 == 0; }); },
            { 0, 1, 3, 6, 8 } },
        { "more at both ends, runs joined", { 2 },
            [](QListWidget& l) { mdlGUI::SelectMoreItems(&l, [](int row) { return row != 5; }); },
            { 0, 1, 2, 3, 4, 6, 7, 8 } },
        { "more of nothing", { 4 }, [](QListWidget& l) { mdlGUI::SelectMoreItems(&l, [](int) { return false; }); },
            { 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget list;
        fill(list);
        for (int row : c.before)
            list.item(row)->setSelected(true);
        c.act(list);
        EXPECT_EQ(mdlGUI::SelectedRows(&list), c.after);
        EXPECT_EQ(chosenRows(list), c.after) << "as each item tells it";
        EXPECT_EQ(mdlGUI::CountSelected(&list), int(c.after.size()));
    }
}

TEST_F(GridHelpers, TypingHelpers)
{
    QLineEdit receipt;
    // Nine characters in a box that takes nine: the box is full, so one more digit has no room.
    receipt.setMaxLength(9);
    receipt.setText("123456789");
    const struct
    {
        int key;
        const QLineEdit* box;
        int expected;
    } cases[] = {
        { 'a', nullptr, 0 },
        { '-', nullptr, 0 },
        { '5', nullptr, '5' },
        { 46, nullptr, 46 },
        { 8, nullptr, 8 },
        { '5', &receipt, 0 },
        { 8, &receipt, 8 },
    };
    for (const auto& c : cases) {
        // The filter changes the key in place and sets a refused one to 0, so it works on a copy.
        // A full box refuses even the digit 5, while 8 still passes.
        int key = c.key;
        mdlGUI::NumericKeyFilter(key, c.box);
        EXPECT_EQ(key, c.expected) << c.key;
    }

    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({ "Cohen", "Cohen David", "Levi" });
    combo.setEditText("cohen");
    combo.lineEdit()->setCursorPosition(5);
    bool busy = false;
    mdlGUI::ComboAutoComplete(&combo, busy);
    // "cohen" already equals the first item apart from case, yet it is completed from the longer
    // "Cohen David". The typed letters keep their case, and the added part is selected so that the
    // next key typed replaces it.
    EXPECT_EQ(combo.lineEdit()->text(), "cohen David");
    EXPECT_EQ(combo.lineEdit()->selectedText(), " David");
    combo.setEditText("le*");
    combo.lineEdit()->setCursorPosition(3);
    mdlGUI::ComboAutoComplete(&combo, busy);
    EXPECT_EQ(combo.lineEdit()->text(), "le*") << "wildcards are plain characters";
    combo.setEditText("LEVI");
    // On leaving, the text is matched without regard to case, and the entry's own spelling takes
    // the place of what was typed.
    mdlGUI::ComboMatchOnLeave(&combo, busy);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.currentText(), "Levi");
}

TEST_F(GridHelpers, FestivalDayOffsetOfTheSecondPesachEntry)
{
    // Pesach and Shavuot each stand twice with the same data, so the data alone cannot tell the
    // second entry from the first; the helper gets the row as well.
    QComboBox combo;
    combo.addItem("", -1);
    combo.addItem("Pesach", 102);
    combo.addItem("Pesach II", 102);
    combo.addItem("Shavuot", 106);
    combo.addItem("Shavuot II", 106);
    const struct
    {
        int index;
        bool israel;
        int offset;
    } cases[] = { { 1, true, 0 }, { 2, true, 6 }, { 2, false, 5 }, { 4, true, 0 }, { 0, true, 0 } };
    // Only the second Pesach entry has an offset here, 6 days in Israel and 5 elsewhere. The
    // second Shavuot entry and the blank one stay at 0.
    for (const auto& c : cases) {
        g_bInIsrael = c.israel;
        combo.setCurrentIndex(c.index);
        EXPECT_EQ(mdlGUI::GetMoedComboDayOffset(&combo, c.index), c.offset) << c.index;
    }
    // The fixture does not reset this global, so the test does it itself.
    g_bInIsrael = false;
}

TEST_F(GridHelpers, FilterSummaryAndHebrewDateText)
{
    // A filter without conditions is described by a text of its own, not by an empty string.
    EXPECT_EQ(mdlDB::DescribeFilter(mdlDB::Filter(), ", ", false), text(1999));
    mdlDB::Filter filter;
    filter.add(testCondition("Members.MemberID", "In", "(1,2)", "Cohen, Levi", TestValue::IdList))
        .add(mdlDB::FilterLink::And, testCondition("Amount", ">", "10", "Amount over 10", TestValue::Plain));
    // The summary joins the readable descriptions with the given separator; field names, operators
    // and the And link do not appear in it.
    EXPECT_EQ(mdlDB::DescribeFilter(filter, ", ", false), "Cohen, Levi, Amount over 10");
    EXPECT_EQ(mdlDB::DescribeFilter(filter, ", ", true), "Amount over 10") << "without the member lists";

    // The 1 is written as text 1400 and the 7 as text 1306. With the fourth argument false the
    // year follows after " , ", and with the fifth true the same text is wrapped in HTML.
    const QString plain = mdlGUI::FormatHebrewDate(1, 7, 5787, true, false);
    EXPECT_EQ(plain, text(1400) + " " + text(1306));
    EXPECT_EQ(mdlGUI::FormatHebrewDate(1, 7, 5787, true, true), "<HTML><body><span>" + plain + "</span></body></HTML>");
    EXPECT_EQ(mdlGUI::FormatHebrewDate(1, 7, 5787, false, false), plain + " , 5787");
}
