// The spreadsheet writer, read back by another program's reader.
#include "platform/sheet/sheetwriter.h"

#include "xlsxreader.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sheet::Column;
using sheet::ColumnKind;

TEST(SheetWriter, WritesTitlesTextsNumbersMoneyAndDatesRightToLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xlsx");
    sheet::SheetWriter writer(path,
        { { QString::fromUtf8("משפחה"), ColumnKind::Text }, { "Amount", ColumnKind::Money },
            { "Count", ColumnKind::Number }, { "Date", ColumnKind::Date } },
        true);
    writer.addRow({ QString::fromUtf8("כהן"), 1234.5, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)) });
    writer.addRow({ QVariant(), -0.1, QVariant(), QDateTime(QDate(2010, 3, 10), QTime(23, 0)) });
    writer.addRow({ QString("  -  "), QString("n/a"), 3.25, QVariant() });
    EXPECT_EQ(writer.rowCount(), 3);
    EXPECT_FALSE(QFile::exists(path)) << "nothing at the target before close";
    QString error;
    ASSERT_TRUE(writer.close(&error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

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
    const QJsonArray formats = book["formats"].toArray();
    EXPECT_EQ(formats[1].toString(), QString("#,##0.00"));
    EXPECT_EQ(formats[3].toString(), QString("dd/mm/yyyy"));
    const QJsonObject widths = book["widths"].toObject();
    EXPECT_GT(widths["A"].toDouble(), 5.0);
    EXPECT_LE(widths["A"].toDouble(), 61.0);
}

TEST(SheetWriter, LeftToRightAndLongTextsKeepBoundedWidths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ltr.xlsx");
    sheet::SheetWriter writer(path, { { "Comment", ColumnKind::Text } }, false);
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
    for (bool utf8 : { false, true }) {
        const QString path = dir.filePath(utf8 ? "utf8.xlsx" : "values.xlsx");
        sheet::SheetWriter writer(path, { { "Text", ColumnKind::Text }, { "Sum", ColumnKind::Money } }, true);
        for (const QByteArray& text : texts) {
            if (utf8) {
                sheet::SheetWriter::Cell cell;
                cell.utf8 = text.constData();
                cell.bytes = int(text.size());
                writer.addRow(std::vector<sheet::SheetWriter::Cell> { cell, { QVariant(12.5) } });
            } else {
                writer.addRow(std::vector<QVariant> { QString::fromUtf8(text), 12.5 });
            }
        }
        ASSERT_TRUE(writer.close());
        QString error;
        const QJsonObject book = readXlsx(path, &error);
        ASSERT_FALSE(book.isEmpty()) << error.toStdString();
        read.push_back(book["rows"].toArray());
        widths.push_back(book["widths"].toObject()["A"].toDouble());
    }
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(read[1][1].toArray()[0].toString(), QString::fromUtf8("כהן דוד"));
    EXPECT_EQ(widths[1], widths[0]);
}

TEST(SheetWriter, AFolderThatCannotBeWrittenFailsAndLeavesNothing)
{
    sheet::SheetWriter writer("/nonexistent-folder/report.xlsx", { { "A", ColumnKind::Text } }, false);
    writer.addRow({ QString("x") });
    QString error;
    EXPECT_FALSE(writer.close(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/report.xlsx"));
}

} // namespace
