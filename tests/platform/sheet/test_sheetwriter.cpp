// The spreadsheet writer, read back by another program's reader.
#include "platform/sheet/sheetwriter.h"

#include "xlsxreader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

using sheet::Column;
using sheet::ColumnKind;

// A right-to-left sheet of one row per text (the text, then 12.5 as money), the texts given as UTF-8
// bytes or as values, as the other reader reads it; empty (after a reported failure) when it fails.
QJsonObject writeTexts(const QString& path, const std::vector<QByteArray>& texts, bool utf8)
{
    // The column titles take row 0 of the sheet, so the text at index i of the list is read back
    // in row i + 1.
    sheet::SheetWriter writer(path, { { "Text", ColumnKind::Text }, { "Sum", ColumnKind::Money } }, true);
    for (const QByteArray& text : texts) {
        if (utf8) {
            // The length is passed beside the bytes because a text may hold a zero byte, at which
            // a search for its end would stop.
            sheet::SheetWriter::Cell cell;
            cell.utf8 = text.constData();
            cell.bytes = int(text.size());
            // The vector's type is spelled out to choose between the two forms of addRow: cells
            // here, plain values below.
            writer.addRow(std::vector<sheet::SheetWriter::Cell> { cell, { QVariant(12.5) } });
        } else {
            // fromUtf8 puts U+FFFD in place of invalid bytes, which is the result the UTF-8 form
            // has to match.
            writer.addRow(std::vector<QVariant> { QString::fromUtf8(text), 12.5 });
        }
    }
    QString error;
    if (!writer.close(&error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    const QJsonObject book = readXlsx(path, &error);
    // ADD_FAILURE records the failure without leaving the function, so callers have to check for
    // an empty object before they index into the book.
    if (book.isEmpty())
        ADD_FAILURE() << error.toStdString();
    return book;
}

TEST(SheetWriter, WritesTitlesTextsNumbersMoneyAndDatesRightToLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xlsx");
    sheet::SheetWriter writer(path,
        { { QString::fromUtf8("משפחה"), ColumnKind::Text }, { "Amount", ColumnKind::Money },
            { "Count", ColumnKind::Number }, { "Date", ColumnKind::Date } },
        true);
    // The time is midnight, so this date is expected in the format without hours; the next row has
    // 23:00 and must keep its time.
    writer.addRow({ QString::fromUtf8("כהן"), 1234.5, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)) });
    // Null values stand for cells without content and read back as null, not as 0 or an empty
    // text.
    writer.addRow({ QVariant(), -0.1, QVariant(), QDateTime(QDate(2010, 3, 10), QTime(23, 0)) });
    writer.addRow({ QString("  -  "), QString("n/a"), 3.25, QVariant() });
    // The title row is not counted: three rows here, but four in the book read back below.
    EXPECT_EQ(writer.rowCount(), 3);
    EXPECT_FALSE(QFile::exists(path)) << "nothing at the target before close";
    QString error;
    ASSERT_TRUE(writer.close(&error)) << error.toStdString();
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    // The one file expected is the report itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

    // The reader can only run after close, because until then there is no file at the path.
    const QJsonObject book = readXlsx(path, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    EXPECT_TRUE(book["rtl"].toBool());
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QString::fromUtf8("משפחה"));
    EXPECT_EQ(rows[1].toArray()[0].toString(), QString::fromUtf8("כהן"));
    EXPECT_DOUBLE_EQ(rows[1].toArray()[1].toDouble(), 1234.5);
    EXPECT_EQ(rows[1].toArray()[2].toInt(), 7);
    EXPECT_EQ(rows[1].toArray()[3].toString(), QString("2024-03-01T00:00:00"));
    EXPECT_TRUE(rows[2].toArray()[0].isNull());
    EXPECT_DOUBLE_EQ(rows[2].toArray()[1].toDouble(), -0.1);
    EXPECT_EQ(rows[2].toArray()[3].toString(), QString("2010-03-10T23:00:00"));
    EXPECT_EQ(rows[3].toArray()[1].toString(), QString("n/a")) << "a text under a money column stays text";
    EXPECT_DOUBLE_EQ(rows[3].toArray()[2].toDouble(), 3.25);

    for (const QJsonValue& b : book["bold"].toArray())
        EXPECT_TRUE(b.toBool());
    // Formats are indexed by column. The one expected for the date column fits the first data row,
    // at midnight; a value with a time, such as 23:00, takes "dd/mm/yyyy hh:mm", as the test of
    // dates below expects.
    const QJsonArray formats = book["formats"].toArray();
    EXPECT_EQ(formats[1].toString(), QString("#,##0.00"));
    EXPECT_EQ(formats[3].toString(), QString("dd/mm/yyyy"));
    // Widths are keyed by column letter. The lower bound shows that a width was set to suit the
    // texts, the upper one that it stays within the limit.
    const QJsonObject widths = book["widths"].toObject();
    EXPECT_GT(widths["A"].toDouble(), 5.0);
    EXPECT_LE(widths["A"].toDouble(), 61.0);
}

TEST(SheetWriter, LeftToRightAndLongTextsKeepBoundedWidths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ltr.xlsx");
    sheet::SheetWriter writer(path, { { "Comment", ColumnKind::Text } }, false);
    // 500 characters are far more than the widest column allowed, so the width read back must come
    // from the limit and not from the text.
    writer.addRow({ QString(500, QChar('x')) });
    ASSERT_TRUE(writer.close());
    QString error;
    const QJsonObject book = readXlsx(path, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    EXPECT_FALSE(book["rtl"].toBool());
    EXPECT_LE(book["widths"].toObject()["A"].toDouble(), 61.0);
}

TEST(SheetWriter, TextsGivenInUtf8ReadBackAsTheSameTextsGivenAsValues)
{
    // Hebrew, a character outside the basic plane, and bytes that are no UTF-8 (written as a
    // QString would have them: replaced).
    const std::vector<QByteArray> texts = { QByteArray("כהן דוד"), QByteArray("\xF0\x9F\x98\x80 ok"),
        QByteArray("bad \xC3\x28 byte"), QByteArray(40, 'w') };
    QTemporaryDir dir;
    std::vector<QJsonArray> read;
    std::vector<double> widths;
    // The order matters for the checks after the loop: index 0 holds the sheet written from
    // values, index 1 the one written from UTF-8.
    for (bool utf8 : { false, true }) {
        const QJsonObject book = writeTexts(dir.filePath(utf8 ? "utf8.xlsx" : "values.xlsx"), texts, utf8);
        ASSERT_FALSE(book.isEmpty());
        read.push_back(book["rows"].toArray());
        widths.push_back(book["widths"].toObject()["A"].toDouble());
    }
    // This compares whole sheets, the title row and the money column included.
    EXPECT_EQ(read[1], read[0]);
    // Comparing with a known text as well catches the case where both forms are wrong in the same
    // way. Row 1 is the first text, after the titles.
    EXPECT_EQ(read[1][1].toArray()[0].toString(), QString::fromUtf8("כהן דוד"));
    // The longest text is 40 letters w, which is 40 bytes and 40 characters alike, so both forms
    // must come to the same width.
    EXPECT_EQ(widths[1], widths[0]);
}

TEST(SheetWriter, AFolderThatCannotBeWrittenFailsAndLeavesNothing)
{
    // The constructor and addRow return no error here: with no folder to write to, both must still
    // get through, and the failure is reported by close.
    sheet::SheetWriter writer("/nonexistent-folder/report.xlsx", { { "A", ColumnKind::Text } }, false);
    writer.addRow({ QString("x") });
    QString error;
    EXPECT_FALSE(writer.close(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/report.xlsx"));
}

// Texts as the sheet holds them: XML specials, characters that XML cannot hold (left out),
// Hebrew, characters outside the basic plane, invalid bytes and texts longer than a cell holds, given
// both as UTF-8 bytes and as values.
TEST(SheetWriter, TextsKeepEveryCharacterXmlCanHoldAndFitACell)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // One text and what the reader must give for its cell. A null value means an empty cell, which
    // differs from an empty string when compared.
    struct Case
    {
        QByteArray text;
        QJsonValue read;
    };
    // The limit of 32767 counts UTF-16 units, not bytes: 20000 Hebrew letters are 40000 bytes but
    // 20000 units, so they stay whole. In the last case the emoji needs units 32767 and 32768;
    // only one fits, so both go and 32766 letters remain. In "\xC3\x28" the first byte opens a
    // sequence that the second does not continue, so it becomes U+FFFD and the second stays as
    // "(".
    std::vector<Case> cases = {
        { "a < b & c > d", QString("a < b & c > d") },
        { "]]> \"quoted\" 'single'", QString("]]> \"quoted\" 'single'") },
        { "tab\tnew\nline", QString("tab\tnew\nline") },
        { "bell\x07 and \x1F unit \x0B\x0C", QString("bell and  unit ") },
        { "\x01\x02", QJsonValue() }, // nothing left: an empty cell
        { "  spaces around  ", QString("  spaces around  ") }, { "כהן דוד", QString::fromUtf8("כהן דוד") },
        { "\xF0\x9F\x98\x80 ok", emoji + " ok" }, { "no \xEF\xBF\xBF\xEF\xBF\xBE char", QString("no  char") },
        { "bad \xC3\x28 byte", QString::fromUtf8("bad \xEF\xBF\xBD( byte") },
        // The file format's own escape of a character is itself escaped: spreadsheet programs show
        // the text as it stands, and this reader shows the escape.
        { "_x0041_ and _x00", QString("_x005F_x0041_ and _x00") }, { QByteArray(40000, 'w'), QString(32767, u'w') },
        { QString(20000, QChar(0x05D0)).toUtf8(), QString(20000, QChar(0x05D0)) },
        { QByteArray(32766, 'x') + "\xF0\x9F\x98\x80 tail", QString(32766, u'x') }, // no half character
    };
    // And random texts of XML specials, control characters, white space, Hebrew, characters outside
    // the basic plane, surrogates and broken sequences: each reads back with its invalid bytes
    // replaced and the characters XML cannot hold left out (a reader takes a carriage return for a
    // line end).
    const std::vector<QByteArray> tokens = { "a", "Z", "7", " ", "  ", "&", "<", ">", "\"", "'", "]]>", "&amp;", "\t",
        "\n", "\r", "\r\n", QByteArray(1, '\0'), "\x01", "\x08", "\x0B", "\x1F", "\x7F", "א", "שָׁלוֹם",
        "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xBF\xBD", "\xC3", "\xFF", "\x80",
        "\xED\xA0\x80", "\xC0\xAF", "\xE2\x82", "\xF0\x9F\x98" };
    // Works out the expected value apart from the writer, from the joined bytes and not token by
    // token, since neighbours can combine: "\xC3" followed by "\x80" is the valid character
    // U+00C0.
    const auto clean = [](const QByteArray& bytes) {
        QString out;
        for (const QChar c : QString::fromUtf8(bytes)) {
            // The test runs on UTF-16 units. The halves of a character outside the basic plane lie
            // between 0xD800 and 0xDFFF, below 0xFFFE, so they pass; U+FFFD, the replacement for
            // invalid bytes, passes too.
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE)
                continue;
            out += c;
        }
        // Pairs have to go first: if single carriage returns were replaced before them, "\r\n"
        // would turn into two line ends.
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(u'\r', u'\n');
        // A text with nothing left is expected as an empty cell, hence null.
        return out.isEmpty() ? QJsonValue() : QJsonValue(out);
    };
    // The seed is fixed and the standard defines the numbers mt19937 gives, so a failing text
    // comes up again in the next run. Taking remainders keeps this true across libraries, which
    // the standard distributions do not promise.
    std::mt19937 random(18);
    for (int i = 0; i < 3000; ++i) {
        // Between 0 and 11 tokens are joined; with 0 the text is empty and clean expects null.
        QByteArray text;
        for (int n = int(random() % 12); n > 0; --n)
            text += tokens[random() % tokens.size()];
        cases.push_back({ text, clean(text) });
    }
    std::vector<QByteArray> texts;
    for (const Case& c : cases)
        texts.push_back(c.text);
    QTemporaryDir dir;
    for (bool utf8 : { false, true }) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "values");
        const QJsonObject book = writeTexts(dir.filePath(utf8 ? "utf8.xlsx" : "values.xlsx"), texts, utf8);
        ASSERT_FALSE(book.isEmpty());
        const QJsonArray rows = book["rows"].toArray();
        // One row more than the cases, for the titles. The test stops here on a mismatch, since
        // the loop below pairs rows with cases by index.
        ASSERT_EQ(rows.size(), int(cases.size()) + 1);
        int different = 0;
        // The loop ends after five differences, so that a general fault does not print thousands
        // of lines. The count starts again for each form.
        for (size_t i = 0; i < cases.size() && different < 5; ++i) {
            if (rows[int(i) + 1].toArray()[0] != cases[i].read) {
                ++different;
                // The bytes are shown in hex because control characters and broken sequences would
                // not be readable in the output.
                ADD_FAILURE() << cases[i].text.left(40).toHex(' ').toStdString() << " read as "
                              << rows[int(i) + 1].toArray()[0].toString().left(40).toStdString();
            }
        }
    }
}

TEST(SheetWriter, DatesFromMarch1900AreDatesAndOthersTextsMoneyKeepsItsValue)
{
    // One date, the text the reader gives for it and the format of its cell. "General" marks the
    // dates that are written as texts.
    struct DateCase
    {
        QVariant value;
        QString read;
        QString format;
    };
    const QString day = "dd/mm/yyyy", minute = "dd/mm/yyyy hh:mm";
    // Spreadsheets count a 29 February 1900 that never existed, so day numbers are only in step
    // with the calendar from 1 March 1900. Earlier dates are expected as texts, with the hour
    // added only when it is not midnight: 5 May 1850 at 23:00 gives "05/05/1850 23:00".
    const std::vector<DateCase> dates = {
        { QDateTime(QDate(1900, 3, 1), QTime(0, 0)), "1900-03-01T00:00:00", day },
        { QDate(1900, 3, 1), "1900-03-01T00:00:00", day },
        { QDateTime(QDate(1900, 2, 28), QTime(0, 0)), "28/02/1900", "General" },
        { QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "01/01/1900", "General" },
        { QDateTime(QDate(2024, 2, 29), QTime(23, 0)), "2024-02-29T23:00:00", minute },
        { QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "9999-12-31T00:00:00", day },
        { QDateTime(QDate(1899, 12, 31), QTime(0, 0)), "31/12/1899", "General" },
        { QDateTime(QDate(1850, 5, 5), QTime(23, 0)), "05/05/1850 23:00", "General" },
    };
    struct MoneyCase
    {
        QVariant value;
        QJsonValue read;
    };
    // 0.1 + 0.2 is 0.30000000000000004 as a double; written with 15 digits it would read back as
    // 0.3 and fail the comparison.
    const std::vector<MoneyCase> money = {
        { -1234.56, -1234.56 },
        { 98765432109.99, 98765432109.99 },
        { 0.0, 0 },
        { -0.01, -0.01 },
        { 1e15, 1e15 },
        { 0.1 + 0.2, 0.1 + 0.2 }, // every digit kept
        { QString("n/a"), QString("n/a") },
    };
    // Each case gets a column of its own in a single data row, because the reader gives formats by
    // column and one row then shows the format of every case.
    std::vector<Column> columns;
    std::vector<QVariant> row;
    for (const DateCase& c : dates) {
        columns.push_back({ "Date", ColumnKind::Date });
        row.push_back(c.value);
    }
    for (const MoneyCase& c : money) {
        columns.push_back({ "Sum", ColumnKind::Money });
        row.push_back(c.value);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("edges.xlsx");
    sheet::SheetWriter writer(path, columns, false);
    writer.addRow(row);
    QString error;
    ASSERT_TRUE(writer.close(&error)) << error.toStdString();
    const QJsonObject book = readXlsx(path, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    // Row 0 holds the titles; row 1 is the only data row.
    const QJsonArray read = book["rows"].toArray()[1].toArray();
    const QJsonArray formats = book["formats"].toArray();
    for (size_t i = 0; i < dates.size(); ++i) {
        EXPECT_EQ(read[int(i)].toString(), dates[i].read) << i;
        EXPECT_EQ(formats[int(i)].toString(), dates[i].format) << i;
    }
    for (size_t i = 0; i < money.size(); ++i) {
        // The money columns follow the date columns: with 8 dates, money case 0 is in column 8.
        const int c = int(dates.size() + i);
        EXPECT_EQ(read[c], money[i].read) << i;
        // The case "n/a" is a text, so no money format is expected of it.
        if (money[i].read.isDouble()) {
            EXPECT_EQ(formats[c].toString(), "#,##0.00") << i;
        }
    }
}

TEST(SheetWriter, EmptySheetsOpen)
{
    QTemporaryDir dir;
    // The first round has no columns at all; the second has two, one of them with an empty title.
    for (const bool titled : { false, true }) {
        const QString path = dir.filePath(titled ? "titles.xlsx" : "nothing.xlsx");
        std::vector<Column> columns;
        if (titled)
            columns = { { "A", ColumnKind::Text }, { "", ColumnKind::Money } };
        sheet::SheetWriter writer(path, columns, true);
        // A bare {} would fit both forms of addRow, so the type is named.
        writer.addRow(std::vector<QVariant> {}); // a row without cells
        QString error;
        ASSERT_TRUE(writer.close(&error)) << error.toStdString();
        const QJsonObject book = readXlsx(path, &error);
        ASSERT_FALSE(book.isEmpty()) << error.toStdString();
        const QJsonArray rows = book["rows"].toArray();
        // Only the title row is expected, so the row without cells must not show up as a second
        // one. The empty title reads as null but still counts among the bold cells.
        if (titled) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].toArray()[0].toString(), "A");
            EXPECT_TRUE(rows[0].toArray()[1].isNull());
            EXPECT_EQ(book["bold"].toArray().size(), 2);
        } else {
            // A reader may present an empty sheet as no rows or as one row with an empty cell;
            // both are accepted.
            EXPECT_TRUE(rows.isEmpty() || (rows.size() == 1 && rows[0].toArray()[0].isNull()));
        }
    }
}

// A sheet large enough to go to the compressor in several pieces holds every cell as written.
TEST(SheetWriter, ALargeSheetHoldsEveryCellAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xlsx");
    sheet::SheetWriter writer(path,
        { { "Name", ColumnKind::Text }, { "Amount", ColumnKind::Money }, { "Number", ColumnKind::Number },
            { "Date", ColumnKind::Date }, { "Note", ColumnKind::Text } },
        true);
    const int count = 30000;
    const QStringList names = { QString::fromUtf8("כהן"), QString::fromUtf8("לוי & בניו"), "Smith <jr>" };
    // Gives amounts from -10000.00 to 10000.02 with two decimals, for example -9920.81 for i = 1.
    // The largest product, 29999 * 7919, still fits an int; a much larger count would overflow.
    const auto amount = [](int i) { return ((i * 7919) % 2000003 - 1000000) / 100.0; };
    const QDate first(2000, 1, 1);
    // A note is given in every fifth row, with i % 50 letters: row 55 has 5 and row 50 has an
    // empty text. Dates start over after 9000 days.
    for (int i = 0; i < count; ++i)
        writer.addRow({ names[i % 3] + QString::number(i), amount(i), i,
            QDateTime(first.addDays(i % 9000), QTime(0, 0)), i % 5 ? QVariant() : QVariant(QString(i % 50, u'n')) });
    QString error;
    ASSERT_TRUE(writer.close(&error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 100000);
    const QJsonObject book = readXlsx(path, &error);
    ASSERT_FALSE(book.isEmpty()) << error.toStdString();
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), count + 1);
    int different = 0;
    for (int i = 0; i < count && different < 5; ++i) {
        const QJsonArray r = rows[i + 1].toArray();
        // Rows without a note and rows with an empty one are both expected as null.
        const QString note = i % 5 || i % 50 == 0 ? QString() : QString(i % 50, u'n');
        // Amounts can be compared exactly, since the same function gives both sides and the writer
        // must keep every digit.
        const bool same = r[0].toString() == names[i % 3] + QString::number(i) && r[1].toDouble() == amount(i)
            && r[2].toInt() == i && r[3].toString() == first.addDays(i % 9000).toString(Qt::ISODate) + "T00:00:00"
            && (note.isEmpty() ? r[4].isNull() : r[4].toString() == note);
        if (!same) {
            ++different;
            ADD_FAILURE() << "row " << i << ": " << QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

TEST(SheetWriter, AFullDiskOrTooManyRowsFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    {
        // A file size limit stands in for a full disk: writes past it fail as they would there.
        const QString path = dir.filePath("full.xlsx");
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignoring it
        // makes the write fail with an error instead, so this has to come before the limit is set.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again afterwards.
        small.rlim_cur = 200000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool closed = true;
        QString error;
        {
            // The inner block destroys the writer while the limit still holds; the result and the
            // error are kept outside it, to be checked once the limit is lifted.
            sheet::SheetWriter writer(path, { { "Text", ColumnKind::Text }, { "N", ColumnKind::Number } }, true);
            // The varied digits keep the rows from compressing to almost nothing, as the file has
            // to outgrow 200000 bytes. The largest product, 199999 * 7919, fits an int.
            for (int i = 0; i < 200000; ++i)
                writer.addRow({ QString::number(i * 7919 % 100003) + QString(i % 30, u'x'), i });
            closed = writer.close(&error);
        }
        // The limit holds for the whole process, so it is lifted before anything else is written,
        // and the signal handler is put back after it.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(error.contains("full.xlsx")) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        const QString path = dir.filePath("rows.xlsx");
        sheet::SheetWriter writer(path, { { "N", ColumnKind::Number } }, true);
        // Adds 1048575 rows, which with the title row make exactly 1048576. Rows of one null value
        // count like others.
        for (int i = 1; i < 1048576; ++i) // the title and the rows a sheet holds
            writer.addRow(std::vector<QVariant> { QVariant() });
        // This is the row that no longer fits; the failure is reported by close.
        writer.addRow(std::vector<QVariant> { 1 });
        QString error;
        EXPECT_FALSE(writer.close(&error));
        EXPECT_TRUE(error.contains("1048576")) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
    // Checked after both blocks, when both writers are destroyed, so it covers what they leave
    // behind at any point.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
}

} // namespace
