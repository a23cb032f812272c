// A differential run of the report wizard: every report type with its default choices, and each
// choice of each filter dialog that the wizard opens, run as the user runs them (the wizard's steps,
// the filter dialogs by their widgets and their Apply button) on the fixture's synagogue; and the
// receipts dialog's runs, previewed and printed from the viewer or printed at once. Each run
// writes into the folder that TAMREL_DIFF_OUT names the rows of every table of the reports database
// that holds rows (each row as text, sorted), the items of every printed page and the messages shown,
// so that two builds of the program can be compared with diff -r. Without TAMREL_DIFF_OUT every run
// is skipped. Each type's wizard is walked too: the texts of its steps, a run for each sort column in
// each direction (as a spreadsheet, its workbook as text, where the type offers one) and a print from
// the viewer's menu. TAMREL_DIFF_INI runs it all on an INI file whose default column lists are
// "nodefaults" (left out), "partial" (some left out), "emptyvalues" (each '') or "garbled".
// TAMREL_DIFF_NOHOLIDAYS runs it with Israel's state holidays left out of the reports, and
// TAMREL_DIFF_SYNAGOGUE on the rows of a generated synagogue's main database.
// The spreadsheets' file names hold the time of the run: compare after
//   sed -i -E 's/_20[0-9]{6}-[0-9]{6}(-[0-9]+)?\.xlsx/_STAMP.xlsx/'
// The catalog (tests/config) and the ledger filter (tests/ledger) write theirs beside these.
// Each run writes too what its filter tells the source query and the report (filter.txt). It drives
// only what a user reaches (the wizard's and the dialogs' widgets, the viewer's commands), so an
// earlier checkout of the tree is compared by its own copy of this file (one older than the engine's
// candidates computation hook, reportengine::setCandidatesComputation, builds no other; one older
// than filter.txt writes none, so compare it with -x filter.txt):
//   TAMREL_BUILD_DIR=<tree>/build bash <tree>/scripts/build.sh test_report_differential
//   TAMREL_DIFF_OUT=/tmp/before <tree>/build/tests-bin/test_report_differential  (and /tmp/after here)
//   diff -r /tmp/before /tmp/after
#include "../engine/enginefixture.h"
#include "tests/support/application.h"

#include "config/clsappconf.h"
#include "core/msgbox.h"
#include "honours/honourfilters.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/frmproducereceipts.h"
#include "members/frmfiltermemberslist.h"
#include "members/frmfilterpersonalevents.h"
#include "platform/db/database.h"
#include "platform/report/reportengine.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/candidatesfill.h"
#include "reports/view/frmreportview.h"
#include "reports/wizard/frmwizard.h"
#include "seats/frmfilterseats.h"
#include "tests/support/boundsql.h"
#include "ui/datectl/updown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

// Read from the environment at each call. Unset and empty both come back as an empty string, which
// SetUp takes as the sign to skip the run.
QString outFolder() { return qEnvironmentVariable("TAMREL_DIFF_OUT"); }

// A value as the dump writes it: Null, a number in full, a date in ISO form, else its text.
QString valueText(const QVariant& v)
{
    // Null gets a mark of its own so that a column that changes from Null to an empty text shows
    // up in the comparison.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3,
    // not as 0.30000000000000004, so two builds that add in a different order still agree. Dates
    // are written to the second, without milliseconds. Bytes become a SHA-1 in hex, since raw
    // bytes could break the line. Newlines in a text are written as a backslash and n, because a
    // row must stay on one line for the sort in tables() and for diff.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex());
    default:
        return v.toString().replace(u'\n', QStringLiteral("\\n"));
    }
}

// Turns one drawn item into one line with its fields in a fixed order, so that a moved box,
// another font or another colour shows as a single changed line. The layout of this line is part
// of what two builds compare: a changed or added field makes every page of an older dump differ.
QString itemText(const rpt::DrawItem& item)
{
    // Indexed directly by item.type, so the order of the names must follow the values of that
    // enumeration, and a new kind of item needs its name here before it is first drawn.
    static const char* kinds[] = { "Text", "Line", "Box", "Picture" };
    // A picture is told by the SHA-1 of its pixel bytes and stays empty for an item without one.
    // The hash covers the bytes of the scan lines and not the width, height or pixel format; the
    // item's rectangle is written separately.
    QString image;
    if (!item.image.isNull())
        image = QString::fromLatin1(QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(item.image.constBits()), item.image.sizeInBytes()),
            QCryptographicHash::Sha1)
                                        .toHex());
    // The item's text goes in last on purpose. Each arg() call replaces the lowest numbered place
    // still in the string, so a text that holds something like "%12" would swallow a later value
    // if it were put in earlier.
    return QStringLiteral("%1|%2|%3,%4,%5,%6|%7 %8%9%10%11|%12|%13|%14|%15|%16|%17|%18")
        .arg(QLatin1String(kinds[item.type]), item.object)
        .arg(item.rect.x())
        .arg(item.rect.y())
        .arg(item.rect.width())
        .arg(item.rect.height())
        .arg(item.font.name)
        .arg(item.font.size)
        .arg(item.font.bold ? " bold" : "")
        .arg(item.font.italic ? " italic" : "")
        .arg(item.font.underline ? " underline" : "")
        .arg(item.color.name(QColor::HexArgb), item.back.name(QColor::HexArgb))
        .arg(item.align)
        .arg(item.rtl ? "rtl" : "ltr")
        .arg(item.lineThickness)
        .arg(image)
        .arg(QString(item.text).replace(u'\n', QStringLiteral("\\n")));
}

// Replaces a file left by an earlier run in the same folder. The text ends with a newline even for
// an empty list, which gives a file with one empty line. ASSERT_TRUE returns from this function
// alone: the test is marked as failed, but the caller goes on and tries its next files.
void writeFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write((lines.join(u'\n') + u'\n').toUtf8());
}

// Declared ahead because the types refer to each other: Choose takes the fixture, so that a choice
// can name its members such as m_cohen, while the fixture's runs() returns DiffRun objects that
// hold a Choose.
class Differential;
using Choose = std::function<void(Differential&, QDialog&)>;

// One run: a report type with the choices made in its filter dialog, or its default choices (no
// dialog opened).
struct DiffRun
{
    // The name ends up in the run's folder name. The type is used as the row to select in the
    // wizard's list, though runs() fills it from reportTypeCode for the filter runs, so the order
    // of that list and the codes must agree. run.txt records the type that the wizard really took.
    QString name;
    int type = 0;
    bool openFilter = false;
    // May be empty, as it is for the default runs; drive() tests it before the call.
    Choose choose;
};

// The parameter is an index into runs(), not a report type. The classes derived from this one give
// the same integer another meaning (a packed variant for the receipts, a report type for the
// walk), so nothing in the shared SetUp, TearDown or helpers may look up runs() with GetParam().
class Differential : public EngineTest, public ::testing::WithParamInterface<int>
{
public:
    // Public because the instantiation below reads its size from outside the class. That happens
    // while the tests are registered, before SetUpTestSuite has made the application, so building
    // the list must not create a widget or touch a database.
    static const std::vector<DiffRun>& runs();

protected:
    // Hides the base's function of the same name, so the base's must be called by hand. The
    // application is made first, since no widget can be built without it.
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        EngineTest::SetUpTestSuite();
    }

    // Prepares a run in a strict order: the INI file gets its final text, then the engine's
    // fixture and the databases are set up, then the rows are added, then the hooks for the
    // current day are placed. GTEST_SKIP leaves only this function, so a derived SetUp has to ask
    // IsSkipped() before it goes on.
    void SetUp() override
    {
        if (outFolder().isEmpty())
            GTEST_SKIP() << "TAMREL_DIFF_OUT names no folder";
        // Set before anything is built. TearDown is called for skipped tests too, and uses this to
        // tell whether there is something to undo.
        m_set = true;
        // The installation's INI file, with the default column choices of every report.
        QFile::copy(TAMREL_SOURCE_DIR "/app/conf/Tamrel.ini", m_dir.filePath("Tamrel.ini"));
        // A copied file takes over the permissions of its source, so from a read-only source tree
        // the copy could not be opened for the rewriting that follows.
        QFile(m_dir.filePath("Tamrel.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The variable counts as soon as it exists, whatever its value: even
        // TAMREL_DIFF_NOHOLIDAYS=0 switches the holidays off.
        if (qEnvironmentVariableIsSet("TAMREL_DIFF_NOHOLIDAYS")) {
            QFile ini(m_dir.filePath("Tamrel.ini"));
            ini.open(QIODevice::ReadOnly);
            QString text = QString::fromUtf8(ini.readAll());
            ini.close();
            // Works on the exact text, quotes included. If the installation's INI file spells the
            // setting another way, nothing is replaced and the run goes on with the holidays.
            text.replace(QStringLiteral("IsraelHolidays='1'"), QStringLiteral("IsraelHolidays='0'"));
            ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
            ini.write(text.toUtf8());
        }
        // The default column lists as TAMREL_DIFF_INI asks (see the top of this file).
        if (const QString variant = qEnvironmentVariable("TAMREL_DIFF_INI"); !variant.isEmpty()) {
            QFile ini(m_dir.filePath("Tamrel.ini"));
            ini.open(QIODevice::ReadOnly);
            QStringList lines = QString::fromUtf8(ini.readAll()).split(u'\n');
            ini.close();
            // The file is rebuilt line by line, with inSection telling whether the current line
            // belongs to the default column lists. A name of a variant that no branch below knows
            // copies each line unchanged.
            QStringList kept;
            bool inSection = false;
            for (const QString& line : lines) {
                // The flag changes on the heading itself, so the heading already counts as part of
                // its section: "nodefaults" drops it along with its lines. The next heading turns
                // the flag off again. The line is trimmed for the comparison because splitting at
                // the newline leaves a carriage return in place.
                if (line.startsWith(u'['))
                    inSection = line.trimmed() == QStringLiteral("[RepSelectedColDefaults]");
                if (inSection) {
                    if (variant == "nodefaults")
                        continue;
                    // Six lists go and the others stay. The pattern is tied to the start of the
                    // line and to the equals sign, so a longer key that merely begins with one of
                    // these names is kept.
                    if (variant == "partial"
                        && QRegularExpression(
                            "^(MembersSel|AccountancySel|SeatsSel|AliaPretSel|ReceiptsSel|MemCardsSel)=")
                               .match(line)
                               .hasMatch())
                        continue;
                    // With "emptyvalues" the part before the equals sign is kept, so
                    // SeatsSel='1,2' becomes SeatsSel=''; the section's heading has no equals sign
                    // and passes through. "garbled" replaces four lists with values that are hard
                    // to read: letters, an empty place between two commas, the number 99,
                    // semicolons without quotes, and a quote that is never closed.
                    if (variant == "emptyvalues" && line.contains(u'='))
                        kept << line.left(line.indexOf(u'=')) + QStringLiteral("=''");
                    else if (variant == "garbled" && line.startsWith("MembersSel="))
                        kept << QStringLiteral("MembersSel='x,y'");
                    else if (variant == "garbled" && line.startsWith("AccountancySel="))
                        kept << QStringLiteral("AccountancySel='0,1,,2,abc,99'");
                    else if (variant == "garbled" && line.startsWith("SeatsSel="))
                        kept << QStringLiteral("SeatsSel=4;3;0");
                    else if (variant == "garbled" && line.startsWith("AliotSel="))
                        kept << QStringLiteral("AliotSel='1,0,7");
                    else
                        kept << line;
                    // The line has been dealt with above; without this it would be added a second
                    // time.
                    continue;
                }
                kept << line;
            }
            ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
            ini.write(kept.join(u'\n').toUtf8());
        }
        EngineTest::SetUp();
        // Whatever finds the home folder through HOME from here on gets the fixture's folder and
        // not that of the user who runs the tests.
        qputenv("HOME", m_dir.path().toUtf8());
        // The program is pointed to the copy only now that its text is final, so the variant asked
        // for holds from the first setting read.
        g_oIniFile.Initialize(m_dir.filePath("Tamrel.ini"), true, true);
        buildSynagogue();
        // The rows of the wizard's test: inside the default filters of today, and the choices of the
        // filter dialogs.
        member({ { "Family", "Mizrahi" }, { "FirstName", "Noa" }, { "Gender", false }, { "MembershipTypeID", 0 },
            { "BirthdayDate", day(2010, 10, 20) } });
        // An honour in the year 5786 with ParashaID 2, dated 25 October 2025. The run "honours a
        // reading 5786" chooses that year and the value 2, and the run "honours civil dates" ends
        // on 31 October 2025, so the date lies within its period as well.
        gdbMain->Execute("Insert into AliyotMgmt (MemberID, MemberName, ParashaID, AliyaYear, AliyaTypeID, AliyaDate) "
                         "values (?, 'Levi Moshe', 2, 5786, 1, ?)",
            { m_levi, day(2025, 10, 25) });
        gdbMain->Execute("Insert into Seat (SeatID, YearID, MemID, Hall_ID, MinyanID, HolidayID, lng2) "
                         "values (21, 5786, ?, 0, 1, -1, 3)",
            { m_israel });
        // A movement of 1 March 2025, chosen to fall on different sides of the periods used below:
        // it is outside March and April 2024, but inside the years 2000 to 2040 of the runs made
        // around every movement.
        money({ { "MemberID", m_levi }, { "TransactionID", 3 }, { "Amount", 120 }, { "PayDate", day(2025, 3, 1) },
            { "TransactionDate", day(2025, 3, 1) } });
        // These flags give the buttons of the members' dialog somebody to find, since a filter
        // that matches nobody would compare one empty report with another. Levi and Israel both
        // get MinyanIndex 1, the value that "members a minyan" chooses.
        gdbMain->Execute("Update Members set MinyanIndex=1, Hazan=True, VIP=True where MemberID=?", { m_levi });
        gdbMain->Execute("Update Members set MinyanIndex=1 where MemberID=?", { m_israel });
        gdbMain->Execute(
            "Update Members set DevarTora=True, KoreTora=True, AmotaMember=True where MemberID=?", { m_cohen });
        gdbMain->Execute("Update Members set KoreAftra=True, Marrid=0 where MemberID=?", { m_child });
        // The 3 in lng1 and the seat number 12 are the same two numbers that the run "seats a row
        // and a seat" types into its fields.
        gdbMain->Execute("Update Seat set lng1=3 where SeatID=12");
        // Five movements of 18 each whose names differ in nothing but blanks at the ends and upper
        // or lower case. They show how a build groups and filters such names: taken as one source,
        // the three spellings of the club make 54, taken apart they make 18 each. The accented
        // pair tests the same for a letter outside ASCII.
        for (const char* name : { "Kiddush club ", "Kiddush club", " KIDDUSH CLUB", "Caf\u00e9", "CAF\u00c9" })
            money({ { "MemberName", name }, { "TransactionID", 1 }, { "Amount", 18 }, { "PayDate", day(2025, 5, 1) },
                { "TransactionDate", day(2025, 5, 1) } });
        // The subquery takes the row with the lowest number, so the statement does not depend on
        // which number the fixture's first movement was given.
        gdbMain->Execute(
            "Update Accountancy set lng6=14 where AccountancyID=(Select Min(AccountancyID) from Accountancy)");
        // TAMREL_DIFF_SYNAGOGUE names a generated synagogue's main database (bench's make_synagogue) whose
        // rows stand in for the fixture's.
        if (const QString big = qEnvironmentVariable("TAMREL_DIFF_SYNAGOGUE"); !big.isEmpty()) {
            // The swap comes after all the inserts and updates above, so in these six tables their
            // effect is lost and the generated rows alone remain. The runs still pick members by
            // the fixture's numbers such as m_cohen; they then mean whoever has that number in the
            // generated synagogue, and pick() selects nothing if nobody has.
            gdbMain->Execute(QStringLiteral("Attach database '%1' as big").arg(big));
            // "Select *" copies by position, so both databases must have the same columns in the
            // same order in each of these tables.
            for (const char* t : { "Members", "Accountancy", "AliyotMgmt", "Yortzite", "Seat", "Banks" }) {
                gdbMain->Execute(QStringLiteral("Delete from [%1]").arg(QLatin1String(t)));
                gdbMain->Execute(QStringLiteral("Insert into [%1] Select * from big.[%1]").arg(QLatin1String(t)));
            }
            gdbMain->Execute(QStringLiteral("Detach database big"));
        }
        // A hook shared by the whole program, unlike the wizard's own today. Without it the
        // dialog's opening dates would follow the real calendar, and dumps made on two different
        // days would differ for no other reason.
        frmFilterAccountancy::setToday([] { return today(); });
        // The candidates lists are computed by the honours subsystem itself.
        reportengine::setCandidatesComputation(nullptr);
    }

    // Called for a skipped run as well, where the engine's SetUp never ran; it must not be torn
    // down then. Otherwise the ledger filter's day is released first, then the engine's fixture.
    void TearDown() override
    {
        if (!m_set)
            return;
        frmFilterAccountancy::setToday(nullptr);
        EngineTest::TearDown();
    }

    // Builds a wizard whose outside effects are replaced: the day is the fixture's, help opens
    // nothing, the progress window is a scripted one, and opening a finished file just reports
    // success. The caller must still set execDialog before it clicks anything that opens a dialog.
    // The progress hook holds a pointer to the fixture, so the wizard must not outlive it.
    std::unique_ptr<frmWizard> wizard()
    {
        auto w = std::make_unique<frmWizard>(*g_oAppConf, gdbMain, gdbReports);
        w->today = [] { return today(); };
        w->honoursEnv.openHelp = [](const QString&) {};
        w->runner().makeProgress = [this] { return std::make_unique<ScriptedProgress>(m_progress); };
        w->runner().openFile = [](const QString&) { return true; };
        return w;
    }

    // Keeps the viewer's pages; a filter dialog gets the run's choices and is applied by its button.
    int drive(QDialog& dialog, const DiffRun& run)
    {
        // The viewer is never executed. Its report is loaded and read straight from the control,
        // and Accepted goes back to the wizard as if the user had closed the window. The count
        // goes up before Load(), so a viewer that fails to show its report is counted too.
        if (auto* viewer = qobject_cast<frmReportView*>(&dialog)) {
            ++m_viewers;
            if (viewer->Load()) {
                keepPages(viewer->CRViewer1->laidOut());
                // The pages are read before the print command, which keeps them independent of
                // what printing does to the viewer. The line added here begins with "viewer:", the
                // mark by which the wizard walk later picks it out of all the page lines.
                if (m_printFromViewer) {
                    viewer->runCommand(1023);
                    m_pages << QStringLiteral("viewer: print button %1, printed %2")
                                   .arg(viewer->CRViewer1->printButtonEnabled())
                                   .arg(viewer->m_bIsPrinted);
                }
            } else {
                m_pages << QStringLiteral("report: not shown (empty %1)").arg(viewer->IsEmpty);
            }
            return QDialog::Accepted;
        }
        // Writing the class name makes it visible when a type starts to open another dialog than
        // before.
        m_pages << QStringLiteral("filter dialog: ") + QString::fromLatin1(dialog.metaObject()->className());
        // The work is queued before exec() and runs as soon as the dialog's own event loop starts,
        // when the dialog is visible. Capturing by reference is sound here because drive() stays
        // blocked in exec() while the lambda runs.
        QTimer::singleShot(0, &dialog, [&] {
            if (run.choose)
                run.choose(*this, dialog);
            // The button is first looked for by its object name. Four kinds of dialog hand it out
            // through a member or an accessor instead, which takes precedence. A new filter dialog
            // whose button cannot be found by the name "cmdApply" needs a branch here, or it will
            // be recorded as left open.
            QPushButton* apply = dialog.findChild<QPushButton*>("cmdApply");
            if (auto* d = qobject_cast<frmFilterSeats*>(&dialog))
                apply = d->cmdApply();
            else if (auto* d = qobject_cast<frmFilterAliyotAndHonor*>(&dialog))
                apply = d->cmdApply;
            else if (auto* d = qobject_cast<frmFilterAliyotPret*>(&dialog))
                apply = d->cmdApply;
            else if (auto* d = qobject_cast<frmFilterYearlyParashiot*>(&dialog))
                apply = d->cmdApply;
            if (apply)
                apply->click();
            // A dialog that refuses the choices stays visible after the click. It has to be
            // rejected here, since exec() would otherwise never return and the whole run would
            // hang; the line in the pages keeps the refusal for the comparison.
            if (dialog.isVisible()) {
                m_pages << QStringLiteral("filter dialog: Apply left it open");
                dialog.reject();
            }
        });
        return dialog.exec();
    }

    // Every table of the reports database that holds rows: its rows as text, sorted.
    QStringList tables()
    {
        // The names are sorted without regard to case so that the order in which the database
        // lists its tables does not matter.
        QStringList lines;
        QStringList names = gdbReports->tableNames();
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : names) {
            db::Recordset rs = gdbReports->OpenSnapshot(QStringLiteral("Select * from [%1]").arg(name));
            QStringList rows;
            // The column names are written above the rows, so a renamed, added or moved column
            // shows up even when the values are the same.
            QStringList columns;
            for (int i = 0; i < rs.fieldCount(); ++i)
                columns << rs.Fields(i).Name();
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList values;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    values << valueText(rs.value(i));
                rows << values.join(u'\t');
            }
            // An empty table leaves no trace, so a build that creates an unused table and one that
            // does not will compare as equal.
            if (rows.isEmpty())
                continue;
            // Sorted as text, so 10 comes before 9. The order in which a build inserts its rows is
            // deliberately lost here; the order that a user sees is kept by the printed pages.
            // Equal rows all stay in the list.
            rows.sort();
            lines << QStringLiteral("== table %1: %2 rows").arg(name).arg(rows.size()) << columns.join(u'\t') << rows;
        }
        return lines;
    }

    // Selects the items whose stored value or visible label equals the data, both compared as
    // text, so the number 3 matches a stored "3" as well. It adds to what is already selected,
    // which is how a run picks two members with two calls. If nothing matches, the selection stays
    // as it was and the run goes on.
    static void pick(QListWidget* list, const QVariant& data)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == data.toString()
                || list->item(i)->text() == data.toString())
                list->item(i)->setSelected(true);
    }
    // When the value is not in the box, findData gives -1, and setting that index clears the
    // current choice instead of leaving it as it opened.
    static void choose(QComboBox* combo, const QVariant& data) { combo->setCurrentIndex(combo->findData(data)); }
    // Passes over a name that the dialog does not have. Such a run then gives the same report as
    // the dialog without that click, so a misspelt name shows up as a run equal to "as it opens"
    // and not as a failure.
    static void click(QDialog& d, const char* name)
    {
        if (auto* button = d.findChild<QAbstractButton*>(QLatin1String(name)))
            button->click();
    }
    // This and combo() give null when no such widget exists, and pick() and choose() use the
    // pointer without a test, so the name must be one that the dialog really has.
    static QListWidget* list(QDialog& d, const char* name) { return d.findChild<QListWidget*>(QLatin1String(name)); }
    static QComboBox* combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(QLatin1String(name)); }

    // What the filter of a run (its dialog's choices, or the type's default) tells the source query and
    // the report: its SQL condition with each value in its place, and the selection formula the field
    // composer writes of it over the type's design.
    static QStringList filterTexts(clsReportParams& request)
    {
        // Call this while the wizard that owns the request is still alive, and after its filter
        // dialog has been applied, because the filter is read from the request itself.
        const mdlDB::Filter& filter = request.Filter();
        QStringList lines { QStringLiteral("sql: ") + literalForm(mdlDB::sqlCondition(filter)) };
        // A fresh design is made for the composer, apart from the one that the run has printed.
        // When the type has no design, or the composer does not accept the request, the file holds
        // the SQL line alone.
        const std::unique_ptr<rpt::ReportDesign> design
            = reportdesigns::createDesign(reportdesigns::designNameForReportType(request.CurrentReportType()));
        clsRepGenFldComposer composer(*gdbReports, *g_oAppConf, [] { return today(); });
        if (design && composer.Initialize(&request, design.get()))
            lines << QStringLiteral("formula: ") + composer.GenerateRepFilter(filter);
        return lines;
    }

    // Keeps a laid-out report's pages, each item a line.
    void keepPages(const rpt::LaidOutReport& out)
    {
        // The totals go first, so a changed page count or paper size is seen at the top before the
        // items that moved because of it. Pages are counted from 0 in the report and written from
        // 1.
        m_pages << QStringLiteral("report: %1 pages, %2 records, %3 x %4")
                       .arg(out.pageCount())
                       .arg(out.recordCount)
                       .arg(out.pageWidth)
                       .arg(out.pageHeight);
        for (int p = 0; p < out.pageCount(); ++p) {
            m_pages << QStringLiteral("== page %1").arg(p + 1);
            for (const rpt::DrawItem& item : out.page(p)->items)
                m_pages << itemText(item);
        }
    }

    // Collects everything that drive() and keepPages() see, in the order of events. It grows
    // through a whole test, so a test that makes several runs must clear it between them.
    QStringList m_pages;
    // Written to the dump, where 0 tells a run that ended with a message from one that opened its
    // viewer on an empty report.
    int m_viewers = 0;
    bool m_printFromViewer = false; // the viewer's print command runs once its pages are read
    bool m_set = false;
};

const std::vector<DiffRun>& Differential::runs()
{
    // Built once and then kept, since the tests are numbered by position in it. That number also
    // begins each folder's name: a run inserted in the middle renumbers all that follow, and their
    // folders no longer match those of an older dump. Add new choices at the end of the table.
    static const std::vector<DiffRun> all = [] {
        std::vector<DiffRun> r;
        // Every type the wizard offers, with its default choices.
        for (int type = 0; type <= 14; ++type)
            r.push_back({ QStringLiteral("defaults"), type, false, {} });
        using D = Differential;
        // The casts in these helpers are not checked, so each row of the table may only name
        // report types whose filter dialog is of the class that its lambda uses. The helpers are
        // taken by value in the lambdas below because the finished list outlives this function; a
        // reference to them would dangle.
        const auto ledger = [](QDialog& d) -> frmFilterAccountancy& { return static_cast<frmFilterAccountancy&>(d); };
        // The ledger filter's period, from its first day to its last: by the movement's date, or by the
        // day a cheque is due.
        const auto period = [=](QDialog& d, QDate from, QDate to, bool chequesDue = false) {
            // The box is ticked explicitly, so the period counts whatever state the dialog opens
            // in. The kind of range is changed only for due cheques; in the other runs it stays as
            // the dialog opened it.
            ledger(d).chkTakeCommDate->setChecked(true);
            if (chequesDue)
                ledger(d).cboRangeType->setCurrentIndex(1);
            ledger(d).FromDate3->setDate(from);
            ledger(d).ToDate3->setDate(to);
        };
        const auto honour
            = [](QDialog& d) -> frmFilterAliyotAndHonor& { return static_cast<frmFilterAliyotAndHonor&>(d); };
        const auto seat = [](QDialog& d) -> frmFilterSeats& { return static_cast<frmFilterSeats&>(d); };
        const auto code = [](ReportType type) { return reportTypeCode(type); };
        // Each group lists the types that share a filter dialog and its choices. A row of the
        // table is run once for each type of its group, so a choice for members gives four runs
        // and one for events gives two.
        const std::vector<int> members { code(ReportType::Members), code(ReportType::MemberCards),
            code(ReportType::MemberSheet), code(ReportType::Stickers) };
        const std::vector<int> events { code(ReportType::PersonalEvents), code(ReportType::GreetingCards) };
        const std::vector<int> ledgers { code(ReportType::Accountancy), code(ReportType::PersonalAccountancy) };
        const std::vector<int> ledger1 { code(ReportType::Accountancy) };
        const std::vector<int> summary { code(ReportType::AccountingSummary) };
        const std::vector<int> honours { code(ReportType::Aliyot) };
        const std::vector<int> seats { code(ReportType::Seats) };
        const std::vector<int> yearly { code(ReportType::YearlyParashiot) };
        const std::vector<int> candidates { code(ReportType::AliaPretenders) };
        const std::vector<int> statement { code(ReportType::PersonalAccountancy) };
        const std::vector<int> calendars { code(ReportType::Parashiot), code(ReportType::Moadim) };
        // The order of this table and of the types within a row decides the numbers of the runs.
        // The first fifteen numbers, 0 to 14, belong to the defaults, so "members as it opens"
        // gets 15 to 18, one for each of its four types.
        const struct
        {
            const char* name;
            std::vector<int> types;
            Choose choose;
        } choices[] = {
            { "members as it opens", members, [](D&, QDialog&) {} },
            { "members a woman married from 30 to 60", members,
                [](D&, QDialog& d) {
                    // The two buttons and the two ages are set together so that the report has to
                    // join several conditions. The ages are chosen by the value stored with each
                    // entry, not by position.
                    click(d, "optWoman");
                    click(d, "optStatus1");
                    choose(combo(d, "cboFromAge"), 30);
                    choose(combo(d, "cboToAge"), 60);
                } },
            { "members from 40", members, [](D&, QDialog& d) { choose(combo(d, "cboFromAge"), 40); } },
            { "members to 20", members, [](D&, QDialog& d) { choose(combo(d, "cboToAge"), 20); } },
            { "members a member with his family", members,
                [](D& f, QDialog& d) {
                    // The member is selected first and the group box clicked after, as a user
                    // would do it. click() turns a box over, so this relies on the box being clear
                    // when the dialog opens, whereas the ledger's version of the same choice sets
                    // the tick itself.
                    pick(list(d, "lslEventPerPersonal"), f.m_cohen);
                    click(d, "checkSelectGroup");
                } },
            { "members two members", members,
                [](D& f, QDialog& d) {
                    pick(list(d, "lslEventPerPersonal"), f.m_levi);
                    pick(list(d, "lslEventPerPersonal"), f.m_israel);
                } },
            { "members a minyan", members, [](D&, QDialog& d) { choose(combo(d, "cboMinian"), 1); } },
            { "members every membership type", members,
                [](D&, QDialog& d) {
                    for (int type : { 0, 1, 2 })
                        pick(list(d, "lstMemberType"), type);
                } },
            { "members family heads", members, [](D&, QDialog& d) { click(d, "ChkFamilyHead"); } },
            { "members hazanim", members, [](D&, QDialog& d) { click(d, "optHazan"); } },
            { "members haftara readers", members, [](D&, QDialog& d) { click(d, "optKoreBeHaftora"); } },
            { "members honoured members", members, [](D&, QDialog& d) { click(d, "optVIP"); } },
            { "members association members", members, [](D&, QDialog& d) { click(d, "optAmotaMember"); } },
            { "members Torah talks", members, [](D&, QDialog& d) { click(d, "optDevarTora"); } },
            { "members Torah readers", members, [](D&, QDialog& d) { click(d, "optKoreBeTora"); } },
            { "members single", members, [](D&, QDialog& d) { click(d, "optStatus0"); } },
            { "members divorced", members, [](D&, QDialog& d) { click(d, "optStatus2"); } },
            { "members widowed", members, [](D&, QDialog& d) { click(d, "optStatus3"); } },
            { "members Cohanim", members, [](D&, QDialog& d) { click(d, "optCohen"); } },
            { "members Leviim", members, [](D&, QDialog& d) { click(d, "optLevi"); } },
            { "members Israel", members, [](D&, QDialog& d) { click(d, "optIsrael"); } },
            { "members men", members, [](D&, QDialog& d) { click(d, "optMan"); } },
            { "members with an e-mail address", members, [](D&, QDialog& d) { click(d, "OptWithEmail"); } },
            { "members without an e-mail address", members, [](D&, QDialog& d) { click(d, "OptWithoutEmail"); } },
            { "members in debt", members, [](D&, QDialog& d) { click(d, "OptionNegative"); } },
            { "members in credit", members, [](D&, QDialog& d) { click(d, "OptionPositive"); } },

            { "ledger as it opens", ledgers, [](D&, QDialog&) {} },
            { "ledger dated in a period", ledgers,
                [=](D&, QDialog& d) { period(d, QDate(2024, 3, 1), QDate(2024, 4, 30)); } },
            { "ledger cheques due in a period", ledgers,
                [=](D&, QDialog& d) { period(d, QDate(2024, 12, 1), QDate(2025, 1, 31), true); } },
            { "ledger a member with his family", ledgers,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    ledger(d).checkSelectGroup->setChecked(true);
                } },
            { "ledger two members", ledgers,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    pick(ledger(d).lslEventPerPersonal, f.m_levi);
                } },
            { "ledger a fund", ledgers, [=](D&, QDialog& d) { choose(ledger(d).cboTargetBank, 1); } },
            { "ledger incomes from a source typed with a blank after it", ledger1,
                [=](D&, QDialog& d) {
                    // The kind of movement is picked before the source, because pick() searches
                    // just the items that the list holds at that moment. It compares the whole
                    // text, case and blanks included, so the entry "Kiddush club" is selected and
                    // not one with a blank after it; which of the three spellings in the ledger
                    // the report then shows is up to the filter.
                    pick(ledger(d).lstActionType, 1);
                    pick(ledger(d).lstSources, QStringLiteral("Kiddush club"));
                } },
            { "ledger incomes from a source whose other letters differ in case", ledger1,
                [=](D&, QDialog& d) {
                    pick(ledger(d).lstActionType, 1);
                    pick(ledger(d).lstSources, QString::fromUtf8("Caf\u00e9"));
                } },
            { "ledger incomes and expenses from a source", ledger1,
                [=](D&, QDialog& d) {
                    // Two kinds are selected at once with a source that is looked for by its
                    // label, so the condition has to hold a list of kinds beside the name.
                    pick(ledger(d).lstActionType, 1);
                    pick(ledger(d).lstActionType, 2);
                    pick(ledger(d).lstSources, QStringLiteral("Rent"));
                } },
            { "ledger tax commitments", ledgers,
                [=](D&, QDialog& d) {
                    pick(ledger(d).lstActionType, 5);
                    ledger(d).OptionTax->setChecked(true);
                } },
            { "ledger donation commitments", ledgers,
                [=](D&, QDialog& d) {
                    pick(ledger(d).lstActionType, 5);
                    ledger(d).OptionDonation->setChecked(true);
                } },
            { "ledger payments", ledgers, [=](D&, QDialog& d) { pick(ledger(d).lstActionType, 3); } },
            { "ledger a range of receipt books", ledgers,
                [=](D&, QDialog& d) {
                    // The tick comes before the numbers, and both limits are filled in, so the
                    // range is closed on either side.
                    ledger(d).chkBookNumberRange->setChecked(true);
                    ledger(d).txtFromBookNumber->setText("10");
                    ledger(d).txtToBookNumber->setText("20");
                } },
            { "ledger deleted rows", ledgers,
                [=](D&, QDialog& d) { ledger(d).chkShowDeletedRecords->setChecked(true); } },
            { "summary as it opens", summary, [](D&, QDialog&) {} },
            { "summary with transfers in a period", summary,
                [=](D&, QDialog& d) {
                    // Unlike period(), this row sets the two dates without ticking the box for the
                    // period, so they count only when the dialog opens with it ticked. The later
                    // row "summary no period" clears that same box.
                    ledger(d).chkNoKupotTransfer->setChecked(false);
                    ledger(d).FromDate3->setDate(QDate(2024, 1, 1));
                    ledger(d).ToDate3->setDate(QDate(2025, 12, 31));
                } },
            { "summary a member", summary, [=](D& f, QDialog& d) { pick(ledger(d).lslEventPerPersonal, f.m_levi); } },

            { "honours the year", honours, [=](D&, QDialog& d) { honour(d).year.upDown->setValue(5785); } },
            { "honours a reading", honours,
                [=](D&, QDialog& d) {
                    // The year is set before the kind of occasion and the reading itself, the
                    // order in which a user goes through the dialog. The later rows for festivals
                    // and portions keep to the same order.
                    honour(d).year.upDown->setValue(5785);
                    honour(d).lblSedra->click();
                    choose(honour(d).cboSedra, 1);
                } },
            { "honours the aliyot", honours,
                [=](D&, QDialog& d) {
                    honour(d).year.upDown->setValue(5785);
                    honour(d).optAliya->click();
                } },
            { "honours one aliya", honours,
                [=](D&, QDialog& d) {
                    honour(d).optAliya->click();
                    choose(honour(d).cboAliya, 1);
                } },
            { "honours the other honours", honours, [=](D&, QDialog& d) { honour(d).optKibud->click(); } },
            { "honours a member", honours, [=](D& f, QDialog& d) { pick(honour(d).lslEventPerPersonal, f.m_levi); } },
            { "honours every membership type", honours,
                [=](D&, QDialog& d) {
                    for (int type : { 0, 1, 2 })
                        pick(honour(d).lstMemberType, type);
                } },
            { "honours civil dates", honours,
                [=](D&, QDialog& d) {
                    // The box is clicked, not set, so the outcome depends on the state in which
                    // the dialog opens. The dates run from November 2024 to October 2025 and so
                    // cross the boundary between the Hebrew years 5785 and 5786.
                    honour(d).chkAllYears->click();
                    honour(d).FromDate3->setDate(QDate(2024, 11, 1));
                    honour(d).ToDate3->setDate(QDate(2025, 10, 31));
                } },

            { "seats the year", seats, [](D&, QDialog&) {} },
            { "seats last year", seats, [=](D&, QDialog& d) { seat(d).UpDownYear()->setValue(5785); } },
            { "seats a member", seats,
                [=](D& f, QDialog& d) {
                    seat(d).UpDownYear()->setValue(5785);
                    pick(seat(d).lslEventPerPersonal(), f.m_levi);
                } },
            { "seats a minyan", seats,
                [=](D&, QDialog& d) {
                    seat(d).UpDownYear()->setValue(5785);
                    choose(seat(d).cboMinian(), 1);
                } },
            { "seats a hall", seats,
                [=](D&, QDialog& d) {
                    seat(d).UpDownYear()->setValue(5785);
                    choose(seat(d).cboHall(), 1);
                } },
            { "seats a row and a seat", seats,
                [=](D&, QDialog& d) {
                    seat(d).UpDownYear()->setValue(5785);
                    seat(d).txtRow()->setText("3");
                    seat(d).txtSeat()->setText("12");
                } },

            { "events the coming week", events, [](D&, QDialog&) {} },
            { "events a period", events,
                [](D&, QDialog& d) {
                    // The period reaches from 2 November 2025 to 10 September 2026, across a civil
                    // new year, so yearly events that fall early in the calendar year belong to
                    // its second part.
                    click(d, "optTakeDateFilter");
                    d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                    d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
                } },
            { "events a member in a period", events,
                [](D& f, QDialog& d) {
                    click(d, "optTakeDateFilter");
                    d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                    d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
                    choose(combo(d, "cboMembers"), f.m_cohen);
                } },
            { "events one kind in a period", events,
                [](D&, QDialog& d) {
                    click(d, "optTakeDateFilter");
                    d.findChild<QDateEdit*>("FromDate1")->setDate(QDate(2025, 11, 2));
                    d.findChild<QDateEdit*>("ToDate1")->setDate(QDate(2026, 9, 10));
                    list(d, "lslEventPerPersonal")->item(0)->setSelected(true);
                } },
            { "events a reading", events,
                [](D&, QDialog& d) {
                    click(d, "optTakeParashaFilter");
                    // Chosen by position, not by the value stored with the entry as choose() does:
                    // this is the sixth entry, whatever portion stands there.
                    combo(d, "cboSedra")->setCurrentIndex(5);
                } },

            { "yearly portions the year", yearly, [](D&, QDialog&) {} },
            { "yearly portions a minyan", yearly,
                [](D&, QDialog& d) { static_cast<frmFilterYearlyParashiot&>(d).cboMinian->setCurrentIndex(1); } },
            { "yearly portions one kind of event", yearly,
                [](D&, QDialog& d) { pick(static_cast<frmFilterYearlyParashiot&>(d).lslEventPerPersonal, 1); } },
            { "candidates as it opens", candidates, [](D&, QDialog&) {} },
            { "candidates a minyan", candidates,
                [](D&, QDialog& d) { static_cast<frmFilterAliyotPret&>(d).lstMinyans->item(0)->setSelected(true); } },

            // The years, readings, minyanim and periods a report reads from its filter, at their edges.
            { "statement one member in a period", statement,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    period(d, QDate(2024, 3, 1), QDate(2024, 4, 30));
                } },
            { "statement one member no period", statement,
                [=](D& f, QDialog& d) { pick(ledger(d).lslEventPerPersonal, f.m_cohen); } },
            { "statement one member cheques due", statement,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    period(d, QDate(2024, 12, 1), QDate(2025, 1, 31), true);
                } },
            { "statement one member before the first movement", statement,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    // A period that ends in the year 2000, meant to lie before any movement, so
                    // that the statement has to be built without a single row of its own. Its
                    // counterparts take a period around everything and one that begins in 2035, so
                    // the balance carried in is tried at zero, in the middle and at the end.
                    period(d, QDate(2000, 1, 1), QDate(2000, 12, 31));
                } },
            { "statement one member around every movement", statement,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_levi);
                    period(d, QDate(2000, 1, 1), QDate(2040, 12, 31));
                } },
            { "statement one member after the last", statement,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    period(d, QDate(2035, 1, 1), QDate(2036, 1, 1));
                } },
            { "statement one member payments tax commitments in a period", statement,
                [=](D& f, QDialog& d) {
                    // Member, two kinds of movement, the tax choice and a period all at once, so
                    // that a fault in joining the conditions cannot hide behind a run that uses
                    // just one of them.
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    pick(ledger(d).lstActionType, 3);
                    pick(ledger(d).lstActionType, 5);
                    ledger(d).OptionTax->setChecked(true);
                    period(d, QDate(2024, 2, 1), QDate(2024, 12, 31));
                } },
            { "ledger all members before the first movement", ledger1,
                [=](D&, QDialog& d) { period(d, QDate(2000, 1, 1), QDate(2000, 12, 31)); } },
            { "ledger all members around every movement", ledger1,
                [=](D&, QDialog& d) { period(d, QDate(2000, 1, 1), QDate(2040, 12, 31)); } },
            { "ledger all members after the last", ledger1,
                [=](D&, QDialog& d) { period(d, QDate(2035, 1, 1), QDate(2036, 1, 1)); } },
            { "ledger one member types and fund in a period", ledger1,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    pick(ledger(d).lstActionType, 3);
                    pick(ledger(d).lstActionType, 5);
                    ledger(d).OptionDonation->setChecked(true);
                    period(d, QDate(2024, 2, 1), QDate(2024, 5, 1));
                } },
            { "summary no transfers in a period", summary,
                [=](D&, QDialog& d) {
                    ledger(d).chkNoKupotTransfer->setChecked(true);
                    period(d, QDate(2024, 3, 1), QDate(2024, 5, 31));
                } },
            { "summary no period", summary, [=](D&, QDialog& d) { ledger(d).chkTakeCommDate->setChecked(false); } },
            { "summary cheques due", summary,
                [=](D&, QDialog& d) { period(d, QDate(2024, 12, 1), QDate(2025, 1, 31), true); } },
            { "summary before the first movement", summary,
                [=](D&, QDialog& d) { period(d, QDate(2000, 1, 1), QDate(2000, 12, 31)); } },
            { "summary around every movement one member", summary,
                [=](D& f, QDialog& d) {
                    pick(ledger(d).lslEventPerPersonal, f.m_cohen);
                    ledger(d).chkNoKupotTransfer->setChecked(false);
                    period(d, QDate(2000, 1, 1), QDate(2040, 12, 31));
                } },
            { "summary after the last", summary,
                [=](D&, QDialog& d) { period(d, QDate(2035, 1, 1), QDate(2036, 1, 1)); } },
            { "candidates a portion 5786", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    c.year.upDown->setValue(5786);
                    c.lblSedra->click();
                    c.cboSedra->setCurrentIndex(3);
                } },
            { "candidates a festival", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    c.year.upDown->setValue(5786);
                    c.lblMoed->click();
                    c.cboMoed->setCurrentIndex(1);
                } },
            { "candidates a later festival day", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    c.year.upDown->setValue(5786);
                    c.lblMoed->click();
                    // Takes the last festival in the box, wherever the list ends for that year,
                    // instead of a fixed position.
                    c.cboMoed->setCurrentIndex(c.cboMoed->count() - 1);
                } },
            { "candidates several minyanim", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    // Selects at most two minyanim and copes with a list that holds fewer.
                    for (int i = 0; i < c.lstMinyans->count() && i < 2; ++i)
                        c.lstMinyans->item(i)->setSelected(true);
                } },
            { "candidates all minyanim", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    for (int i = 0; i < c.lstMinyans->count(); ++i)
                        c.lstMinyans->item(i)->setSelected(true);
                } },
            { "candidates the first year offered", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    // The limit is read from the widget and not written as a number, so the run
                    // stays at the edge even when a build offers other years; the dumps then
                    // differ, which is what should be seen.
                    c.year.upDown->setValue(c.year.upDown->minimum());
                } },
            { "candidates the last year offered", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    c.year.upDown->setValue(c.year.upDown->maximum());
                } },
            { "candidates no portion", candidates,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterAliyotPret&>(d);
                    c.lblSedra->click();
                    // Index -1 leaves the box without a choice after the portions were asked for,
                    // a state that the user can otherwise meet before choosing one.
                    c.cboSedra->setCurrentIndex(-1);
                } },
            { "yearly portions last year a minyan", yearly,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterYearlyParashiot&>(d);
                    c.year.upDown->setValue(5785);
                    c.cboMinian->setCurrentIndex(c.cboMinian->count() - 1);
                } },
            { "yearly portions the first year offered", yearly,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterYearlyParashiot&>(d);
                    c.year.upDown->setValue(c.year.upDown->minimum());
                } },
            { "yearly portions the last year offered", yearly,
                [](D&, QDialog& d) {
                    auto& c = static_cast<frmFilterYearlyParashiot&>(d);
                    c.year.upDown->setValue(c.year.upDown->maximum());
                } },
            { "calendar a year", calendars, [=](D&, QDialog& d) { honour(d).year.upDown->setValue(5787); } },
            { "calendar the first year offered", calendars,
                [=](D&, QDialog& d) { honour(d).year.upDown->setValue(honour(d).year.upDown->minimum()); } },
            { "calendar the last year offered", calendars,
                [=](D&, QDialog& d) { honour(d).year.upDown->setValue(honour(d).year.upDown->maximum()); } },
            { "calendar civil dates", calendars,
                [=](D&, QDialog& d) {
                    // The calendars' filter is the same dialog class as that of the honours, so
                    // these rows use the honour() cast with other report types.
                    honour(d).chkAllYears->click();
                    honour(d).FromDate3->setDate(QDate(2024, 11, 1));
                    honour(d).ToDate3->setDate(QDate(2025, 10, 31));
                } },
            { "calendar 5786", calendars, [=](D&, QDialog& d) { honour(d).year.upDown->setValue(5786); } },
            { "honours years by civil dates over years", honours,
                [=](D&, QDialog& d) {
                    honour(d).chkAllYears->click();
                    honour(d).FromDate3->setDate(QDate(2000, 1, 1));
                    honour(d).ToDate3->setDate(QDate(2030, 12, 31));
                } },
            { "honours a festival", honours,
                [=](D&, QDialog& d) {
                    honour(d).year.upDown->setValue(5786);
                    honour(d).lblMoed->click();
                    honour(d).cboMoed->setCurrentIndex(1);
                } },
            { "honours a reading 5786", honours,
                [=](D&, QDialog& d) {
                    honour(d).year.upDown->setValue(5786);
                    honour(d).lblSedra->click();
                    choose(honour(d).cboSedra, 2);
                } },
        };
        // Unfolds the table into single runs. The function objects are copied, since the table
        // itself ends with this lambda. Runs of one row share their name and are told apart by the
        // number and the type in the folder's name.
        for (const auto& c : choices)
            for (int type : c.types)
                r.push_back({ QString::fromLatin1(c.name), type, true, c.choose });
        return r;
    }();
    return all;
}

TEST_P(Differential, RunsAndWritesTablesAndPages)
{
    // Walks the wizard as a user would, then writes four files. The order matters: the type is
    // chosen before Next, the filter is applied before the report is run, and the tables are read
    // after the run that fills them.
    const DiffRun& run = runs().at(GetParam());
    // The number is padded to three digits and the type to two, and each stretch of other
    // characters becomes one hyphen. Run 7 gives "007 type 07 defaults" and so the folder
    // "007-type-07-defaults"; the padding keeps the folders in order when they are listed.
    const QString name = QStringLiteral("%1 type %2 %3")
                             .arg(GetParam(), 3, 10, QLatin1Char('0'))
                             .arg(run.type, 2, 10, QLatin1Char('0'))
                             .arg(run.name)
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString folder = outFolder() + u'/' + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    auto w = wizard();
    w->execDialog = [&](QDialog& dialog) { return drive(dialog, run); };
    w->show();
    w->ShowStep(0);
    QListWidget* types = w->lstReportTypes;
    // A type beyond the wizard's list stops the test here. Without this the row would not be
    // selected and the dump would describe some other report.
    ASSERT_LT(run.type, types->count());
    types->setCurrentRow(run.type);
    QStringList head { QStringLiteral("type chosen: %1").arg(int(w->request().CurrentReportType())) };
    if (run.openFilter) {
        // Next leads to the step that has the filter button. Clicking that button opens the dialog
        // through execDialog, so drive() makes the choices and applies them before the click
        // returns.
        w->cmdNav[3]->click();
        w->cmdFilter->click();
    }
    // Clears what was said up to here, so run.txt lists just the messages of the report itself and
    // not those of the filter dialog.
    m_messages.clear();
    w->cmdNav[4]->click();
    head << QStringLiteral("viewers: %1").arg(m_viewers);
    for (const QString& message : m_messages)
        head << QStringLiteral("message: ") + QString(message).replace(u'\n', QStringLiteral("\\n"));
    writeFile(folder + QStringLiteral("/run.txt"), head);
    writeFile(folder + QStringLiteral("/pages.txt"), m_pages);
    writeFile(folder + QStringLiteral("/tables.txt"), tables());
    // Read from the same wizard after the run, so it shows the filter that the report really used,
    // including the default one when no dialog was opened.
    writeFile(folder + QStringLiteral("/filter.txt"), filterTexts(w->request()));
}

// One test for each entry of runs(); a new entry in the table needs no change here.
INSTANTIATE_TEST_SUITE_P(EveryRun, Differential, ::testing::Range(0, int(Differential::runs().size())));

// The receipts dialog's runs: producing receipts and reprinting them, previewed and printed from the
// viewer's menu, or printed at once; every question answered Yes. Besides the pages and the tables,
// each run writes the receipt numbers the ledger's rows hold afterwards.
class ReceiptsDifferential : public Differential
{
protected:
    void SetUp() override
    {
        Differential::SetUp();
        // The skip in the base's SetUp returns from that function alone, so without this test the
        // hooks would be replaced for a run that never happens.
        if (IsSkipped())
            return;
        frmProduceReceipts::setClock([] { return today(); });
        // The twelve parameters hold three facts: divided by 4 they give the variant, and the
        // remainder gives the dialog's mode and the way of printing, which the test itself
        // unpacks. Variant 2 is the cancelled print dialog.
        const bool cancelled = GetParam() / 4 == 2;
        // Stands in for the system's print dialog, which would wait for a user. The printer is
        // turned to a PDF file before the answer, so nothing can reach a real printer, and false
        // is the answer of a user who cancels.
        m_oldDialog = rpt::setPrintDialogHandler([this, cancelled](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("viewer.pdf")));
            return !cancelled;
        });
        m_oldSource = frmProduceReceipts::setPrinterSource([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_dir.filePath(QStringLiteral("direct.pdf")));
            return printer;
        });
        // Takes the place of printing at once: the laid-out pages are kept for the dump, nothing
        // is sent to the printer, and true tells the dialog that the printing succeeded, so it
        // goes on as after a real print.
        m_oldDirect = frmProduceReceipts::setDirectPrinter(
            [this](const rpt::LaidOutReport& report, QPrinter&, rpt::PrintFailure*) {
                m_pages << QStringLiteral("printed at once:");
                keep(report);
                return true;
            });
        // Masking with 7 leaves the bits that name the set of buttons and drops those for the icon
        // and the default button, so a Yes/No question is recognised with any icon. Every other
        // box gets its own default button. In the cancelled variant the questions are answered
        // Yes, so that the run gets as far as the print dialog.
        const int answer = GetParam() / 4 == 1 ? mdlGUI::vbNo : mdlGUI::vbYes;
        m_boxes.answer = [answer](const QString&, int buttons) {
            return (buttons & 7) == mdlGUI::vbYesNo ? answer : mdlGUI::defaultButtonOf(buttons);
        };
    }

    void TearDown() override
    {
        // The old handlers were stored only if SetUp went through, so they may be put back only
        // then. The clock has no stored predecessor and is set to the real date. The hooks go back
        // before the base takes the fixture down, since they hold a pointer to it.
        if (m_set) {
            rpt::setPrintDialogHandler(m_oldDialog);
            frmProduceReceipts::setDirectPrinter(m_oldDirect);
            frmProduceReceipts::setPrinterSource(m_oldSource);
            frmProduceReceipts::setClock([] { return QDate::currentDate(); });
        }
        Differential::TearDown();
    }

    void keep(const rpt::LaidOutReport& out) { keepPages(out); }

    // Reads the viewer the preview opens, prints from its menu and closes it when it stays open.
    void answerViewer(int tries = 100)
    {
        // The preview blocks inside its button's click, so the answer has to be scheduled
        // beforehand and then looks for the viewer every 10 milliseconds. With 100 tries left it
        // looks up to 101 times, about one second, and then gives up without a line, for a run in
        // which a message comes instead of a viewer.
        QTimer::singleShot(10, qApp, [this, tries] {
            auto* viewer = qobject_cast<frmReportView*>(QApplication::activeModalWidget());
            if (!viewer) {
                if (tries > 0)
                    answerViewer(tries - 1);
                return;
            }
            // The button's state and the pages are read before the print command, because the
            // viewer may close itself on printing.
            m_pages << QStringLiteral("viewer: print button %1").arg(viewer->CRViewer1->printButtonEnabled());
            keep(viewer->CRViewer1->laidOut());
            viewer->runCommand(1023);
            m_pages << QStringLiteral("viewer: open after print %1, printed %2")
                           .arg(viewer->isVisible())
                           .arg(viewer->m_bIsPrinted);
            // A viewer that stays open, as it may after a cancelled print, has to be closed here;
            // otherwise the click that opened it would never return to the test.
            if (viewer->isVisible())
                viewer->close();
        });
    }

    // The handlers that were in place before this test, kept so that TearDown can hand them back.
    rpt::PrintDialogHandler m_oldDialog;
    frmProduceReceipts::DirectPrinter m_oldDirect;
    frmProduceReceipts::PrinterSource m_oldSource;
};

TEST_P(ReceiptsDifferential, RunsAndWritesTablesPagesAndNumbers)
{
    // Example: parameter 9 has remainder 1 when divided by 4, so it produces receipts; it is odd,
    // so it prints at once; and 9 / 4 is 2, the cancelled dialog. Its folder is
    // "receipts-produce-print-print-dialog-cancelled". Parameter 2 is a reprint with a preview and
    // all questions answered Yes.
    const bool reprint = GetParam() % 4 >= 2;
    const bool preview = GetParam() % 2 == 0;
    const char* variants[] = { "", "-answered-no", "-print-dialog-cancelled" };
    const QString folder = outFolder()
        + QStringLiteral("/receipts-%1-%2%3")
              .arg(reprint ? "reprint" : "produce", preview ? "preview" : "print", variants[GetParam() / 4]);
    ASSERT_TRUE(QDir().mkpath(folder));
    // A reprint needs a receipt that already has a number, so the first fitting movement of a
    // member that has none is given one. If no row fits, the inner query gives Null, the
    // comparison holds for no row and nothing is changed.
    if (reprint)
        gdbMain->Execute(QStringLiteral("Update Accountancy set AutoReceiptID='000000021' where AccountancyID="
                                        "(Select Min(AccountancyID) from Accountancy where MemberID Is Not Null "
                                        "And TransactionID In (3, 4, 9) And AutoReceiptID Is Null)"));
    frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
    // Set before the dialog is shown, so that it opens in the right mode.
    dialog.m_eReceiptReportType = reprint ? ReportType::ReprintReceipts : ReportType::ProduceReceipts;
    dialog.show();
    // New receipts are produced for everybody in the list. For a reprint the list is left as the
    // dialog opens it.
    if (!reprint)
        for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i)
            dialog.lslEventPerPersonal->item(i)->setSelected(true);
    m_messages.clear();
    if (preview) {
        // Must come before the click, which does not return until the viewer has been closed.
        answerViewer();
        dialog.cmdPreview->click();
    } else {
        dialog.cmdSubmit->click();
    }
    QStringList head;
    for (const QString& message : m_messages)
        head << QStringLiteral("message: ") + QString(message).replace(u'\n', QStringLiteral("\\n"));
    // Read after the run, ordered by the row's number, so it shows which rows got a receipt number
    // and which were marked as deleted. This is where a cancelled print or a No differs from a
    // completed run even if the pages are the same.
    db::Recordset numbers = gdbMain->OpenSnapshot(
        QStringLiteral("Select AccountancyID, AutoReceiptID, IsDeleted from Accountancy Order By AccountancyID"));
    for (; !numbers.Eof(); numbers.MoveNext())
        head << QStringLiteral("row %1: %2 %3")
                    .arg(numbers.value(0).toLongLong())
                    .arg(valueText(numbers.value(1)), valueText(numbers.value(2)));
    writeFile(folder + QStringLiteral("/run.txt"), head);
    writeFile(folder + QStringLiteral("/pages.txt"), m_pages);
    writeFile(folder + QStringLiteral("/tables.txt"), tables());
}

// Every run three times: every question answered Yes, every question answered No, and the print
// dialog cancelled.
INSTANTIATE_TEST_SUITE_P(EveryRun, ReceiptsDifferential, ::testing::Range(0, 12));

} // namespace

// Each report type's wizard as the user walks it: the texts of every step's lists, then a run for
// each sort column in each direction, written as a spreadsheet where the type offers one (the
// workbook's sheets as text) and else as printed pages.
class WizardWalk : public Differential
{
};

namespace {
// Turns a workbook into text that diff can show. It needs the unzip program: with -p this writes
// the contents of all the files in the archive one after the other. When the program is missing or
// the file cannot be read, the text comes out empty and the test goes on.
QString sheetText(const QString& path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), path });
    unzip.waitForFinished(30000);
    QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // Takes out the times at which the workbook was created and modified, which would differ
    // between any two runs. The pattern runs over the attributes and the value up to the closing
    // tag.
    xml.replace(QRegularExpression(QStringLiteral("<dcterms:(created|modified)[^<]*</dcterms:[a-z]+>")), "<date/>");
    // The XML has few line breaks of its own. With a break between neighbouring tags, a changed
    // cell shows as a changed line and not as one huge differing line.
    xml.replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    return xml;
}
// Writes the hidden value, the check mark and the selection beside each label, so a list that
// looks the same but carries other values or opens with other columns ticked is still noticed. The
// check state is a number: 0 clear, 1 partly, 2 ticked.
QStringList listText(QListWidget* list)
{
    QStringList l;
    for (int i = 0; i < list->count(); ++i)
        l << QStringLiteral("  %1 [%2] check %3 sel %4")
                 .arg(list->item(i)->text(), list->item(i)->data(Qt::UserRole).toString())
                 .arg(int(list->item(i)->checkState()))
                 .arg(list->item(i)->isSelected());
    return l;
}
// The last line holds the index of the current choice, with -1 for none, so a changed default
// shows even when the entries are the same.
QStringList comboText(QComboBox* combo)
{
    QStringList l;
    for (int i = 0; i < combo->count(); ++i)
        l << QStringLiteral("  %1 [%2]").arg(combo->itemText(i), combo->itemData(i).toString());
    l << QStringLiteral("  current %1").arg(combo->currentIndex());
    return l;
}
} // namespace

// Works in three parts, each with wizards of its own so that no choice is carried over: a walk
// through the steps without a run, one run printed from the viewer, and then a run for each
// sorting and direction.
TEST_P(WizardWalk, WalksTheStepsAndRunsEachSort)
{
    const int type = GetParam();
    const QString folder = outFolder() + QStringLiteral("/walk-type-%1").arg(type, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList state;
    // Declared outside the block because the walk finds the number and the loop at the end uses it
    // after that wizard is gone.
    int sorts = 0;
    {
        auto w = wizard();
        w->execDialog = [&](QDialog& dialog) { return drive(dialog, DiffRun {}); };
        w->show();
        w->ShowStep(0);
        w->lstReportTypes->setCurrentRow(type);
        state << "types:" << listText(w->lstReportTypes)
              << QStringLiteral("excel enabled %1").arg(w->chkOpenAsExcel->isEnabled());
        // The state is written before each click, so "after next 0" is the wizard before its first
        // Next and "after next 1" follows one click. The limit of six ends the loop even if Next
        // should stay enabled.
        for (int step = 0; step < 6 && w->cmdNav[3]->isEnabled(); ++step) {
            state << QStringLiteral("== after next %1").arg(step) << "sort:" << comboText(w->cboSortingCriteria)
                  << "dir:" << comboText(w->cboAscDesc) << "columns:" << listText(w->lstReportColumns)
                  << "subtitle: " + w->txtReportSubTitle->text() << "footer: " + w->txtCustRepFooter->text()
                  << QStringLiteral("portrait %1 landscape %2 vlines %3 hlines %4 grey %5")
                         .arg(w->optPortrait->isChecked())
                         .arg(w->optLandscape->isChecked())
                         .arg(w->chkVerLines->isChecked())
                         .arg(w->chkHorLines->isChecked())
                         .arg(w->chkGrayScale->isChecked())
                  << "paper:" << comboText(w->cboPaperSize);
            w->cmdNav[3]->click();
        }
        // Counted after the walk, when the steps have had their chance to fill the box for this
        // type.
        sorts = w->cboSortingCriteria->count();
        w->cmdNav[1]->click();
    }
    writeFile(folder + QStringLiteral("/steps.txt"), state);
    {
        // The report previewed and printed from the viewer's menu.
        const rpt::PrintDialogHandler previous = rpt::setPrintDialogHandler([this](QPrinter& printer, QWidget*) {
            // As in the receipts' runs, the printer is turned to a file so that accepting the
            // dialog prints no paper.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("viewer.pdf")));
            return true;
        });
        m_pages.clear();
        // Tells drive() to print once it has read the pages. It is switched off right after the
        // run, since the sorted runs below use drive() too and must not print.
        m_printFromViewer = true;
        auto w = wizard();
        w->execDialog = [&](QDialog& dialog) { return drive(dialog, DiffRun {}); };
        w->show();
        w->ShowStep(0);
        w->lstReportTypes->setCurrentRow(type);
        m_messages.clear();
        w->cmdNav[4]->click();
        m_printFromViewer = false;
        // Put back here and not in TearDown, because the handler holds a pointer to this fixture
        // and this class has no TearDown of its own.
        rpt::setPrintDialogHandler(previous);
        QStringList out { QStringLiteral("viewers %1").arg(m_viewers) };
        for (const QString& message : m_messages)
            out << "message: " + QString(message).replace(u'\n', QStringLiteral("\\n"));
        // Keeps the lines about the print command and leaves the page items out.
        out << m_pages.filter(QStringLiteral("viewer:"));
        // A file that does not exist has the size 0, so this is 1 only when printing really wrote
        // something. The file is then removed, and its content is not compared.
        out << QStringLiteral("pdf written %1").arg(QFileInfo(m_dir.filePath(QStringLiteral("viewer.pdf"))).size() > 0);
        QFile::remove(m_dir.filePath(QStringLiteral("viewer.pdf")));
        writeFile(folder + QStringLiteral("/viewer-print.txt"), out);
    }
    // A type without any sort column still gets its two runs. A type with four columns gives eight
    // files, from sort 00 to 03 with direction 0 and 1 each.
    for (int sort = 0; sort < std::max(sorts, 1); ++sort)
        for (int dir = 0; dir < 2; ++dir) {
            m_pages.clear();
            m_viewers = 0;
            auto w = wizard();
            w->execDialog = [&](QDialog& dialog) { return drive(dialog, DiffRun {}); };
            w->show();
            w->ShowStep(0);
            w->lstReportTypes->setCurrentRow(type);
            // Where the type offers a spreadsheet, the run makes one; otherwise the report goes to
            // the viewer and its pages are kept by drive().
            if (w->chkOpenAsExcel->isEnabled())
                w->chkOpenAsExcel->setChecked(true);
            // Next comes before the sort boxes are set, and their counts are tested again, so an
            // index that this wizard does not offer leaves the choice as it is.
            w->cmdNav[3]->click();
            if (sort < w->cboSortingCriteria->count())
                w->cboSortingCriteria->setCurrentIndex(sort);
            // Direction 0 means the one that the wizard opens with, not necessarily ascending;
            // direction 1 is the other. With the box at 1, the first run keeps 1 and the second
            // sets 1 - 1 = 0. This relies on the box having two entries.
            if (dir < w->cboAscDesc->count())
                w->cboAscDesc->setCurrentIndex(
                    dir == 0 ? w->cboAscDesc->currentIndex() : 1 - w->cboAscDesc->currentIndex());
            m_messages.clear();
            w->cmdNav[4]->click();
            QStringList out { QStringLiteral("sort %1 dir %2 viewers %3").arg(sort).arg(dir).arg(m_viewers) };
            for (const QString& message : m_messages)
                out << "message: " + QString(message).replace(u'\n', QStringLiteral("\\n"));
            // Empty when no spreadsheet was made. The file's name goes into the dump although it
            // holds the time, so it has to be evened out before the comparison.
            if (!w->lastSpreadsheet().isEmpty())
                out << "sheet: " + QFileInfo(w->lastSpreadsheet()).fileName() << sheetText(w->lastSpreadsheet());
            // Pages, if there are any, and tables share one file for each run, so a difference in
            // the order of the rows and one in the data are found in the same place.
            out << m_pages << tables();
            writeFile(
                folder + QStringLiteral("/run-sort%1-dir%2.txt").arg(sort, 2, 10, QLatin1Char('0')).arg(dir), out);
        }
}

// The parameter is the row in the wizard's list of types, 0 to 14, the same range as the default
// runs in runs(). A new report type has to be added in both places.
INSTANTIATE_TEST_SUITE_P(EveryType, WizardWalk, ::testing::Range(0, 15));
