// The ZIP container of the workbooks, read back by Python's zipfile and, where installed, unzip.
#include "platform/sheet/zipwriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every entry of the file with its bytes, after Python's own check of every CRC; empty on failure.
QString checkWithPython(const QString& zip, const QString& expectedFolder, QString* error)
{
    // sys.exit with a text prints it to standard error and ends with code 1, which is how the
    // reason reaches the caller. On success the names are printed in the order of the archive's
    // directory.
    static const char* script = R"(
import sys, os, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit('bad CRC in ' + bad)
    for info in z.infolist():
        want = open(os.path.join(sys.argv[2], info.filename.replace('/', '_')), 'rb').read()
        if z.read(info) != want:
            sys.exit('different bytes in ' + info.filename)
    print(' '.join(i.filename for i in z.infolist()))
)";
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    // The arguments go as a list without a shell, so paths with spaces arrive whole; the script
    // sees the archive as argv[1] and the folder as argv[2].
    python.start(interpreter, { QStringLiteral("-c"), QString::fromUtf8(script), zip, expectedFolder });
    // The wait also fails when the interpreter cannot be started or needs more than 120 seconds.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    // Trimming drops the line end that print adds, so callers can compare the names directly.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Text that compresses like a sheet's rows without repeating exactly.
std::string rows(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count; ++i)
        out += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 100003) + "</v></c></row>";
    return out;
}

TEST(ZipWriter, AStreamedEntryOfManyPiecesAndALongHeadReadsBackWithItsCrc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("parts.zip");
    QDir().mkpath(dir.filePath("want"));
    // Stores the bytes an entry must have under the name the script looks for: "dir/streamed.xml"
    // becomes "dir_streamed.xml". The file is closed when the lambda returns, before Python reads
    // it.
    const auto expect = [&](const std::string& name, const std::string& bytes) {
        QString file = QString::fromStdString(name);
        file.replace(u'/', u'_');
        QFile out(dir.filePath("want/") + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
    };

    sheet::ZipWriter zip(path);
    const std::string small = "<a>small</a>";
    zip.addEntry("first.xml", small);
    expect("first.xml", small);
    zip.addEntry("empty.xml", std::string());
    expect("empty.xml", std::string());

    // A head longer than one stored block, several pieces (one of them empty), and a last piece.
    std::string head(150000, ' ');
    // A stored block of Deflate holds at most 65535 bytes, so this head needs three. The scattered
    // letters make a block that is misplaced or repeated show up as different bytes.
    for (size_t i = 0; i < head.size(); i += 97)
        head[i] = char('a' + i % 26);
    // Collects the entry in reading order, head first, although the writer is given the head last.
    std::string whole = head;
    // Only the head's size is given now; its bytes follow in endStream and must have exactly this
    // length.
    zip.beginStream("dir/streamed.xml", head.size());
    int row = 0;
    for (int count : { 20000, 0, 35000, 1, 50000 }) {
        const std::string piece = rows(row, count);
        row += count;
        whole += piece;
        zip.writeStream(piece);
    }
    const std::string last = rows(row, 10);
    whole += last;
    // The head's 150000 bytes already count here, before their content has been handed over; only
    // the last piece is still missing.
    EXPECT_EQ(zip.streamedBytes(), whole.size() - last.size());
    zip.endStream(last, head);
    expect("dir/streamed.xml", whole);
    // An entry after the stream is found only if the streamed entry's size was accounted for
    // correctly.
    zip.addEntry("after.xml", small);
    expect("after.xml", small);
    ASSERT_TRUE(zip.finish()) << zip.error().toStdString();

    QString error;
    EXPECT_EQ(checkWithPython(path, dir.filePath("want"), &error), "first.xml empty.xml dir/streamed.xml after.xml")
        << error.toStdString();
    // The path is empty where unzip is not installed, and this second check is then skipped.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        QProcess test;
        test.start(unzip, { QStringLiteral("-t"), path });
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    }
}

TEST(ZipWriter, AHeadOfAnotherSizeOrAFileThatCannotBeMadeFails)
{
    QTemporaryDir dir;
    sheet::ZipWriter zip(dir.filePath("head.zip"));
    zip.beginStream("s.xml", 10);
    zip.writeStream("body");
    // This head has 15 bytes where 10 were announced. endStream is not asked for a result; the
    // failure must last until finish.
    zip.endStream("end", "too long a head");
    EXPECT_FALSE(zip.finish());
    EXPECT_FALSE(zip.error().isEmpty());

    // Neither the constructor nor addEntry is checked here: the failure to create the file is
    // reported by finish, and the error names the path.
    sheet::ZipWriter nowhere(QStringLiteral("/nonexistent-folder/x.zip"));
    nowhere.addEntry("a.xml", "a");
    EXPECT_FALSE(nowhere.finish());
    EXPECT_TRUE(nowhere.error().contains("/nonexistent-folder/x.zip")) << nowhere.error().toStdString();
}

} // namespace
