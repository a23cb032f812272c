#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace sheet {

// How a column's values are written.
enum class ColumnKind {
    Text, // as text; a number stays a number
    Number, // as a number in the general format
    Money, // as a number with two decimals
    Date, // as a date value shown as a date (with the time of day when it has one)
};

struct Column
{
    QString title;
    ColumnKind kind = ColumnKind::Text;
};

// Writes one worksheet of an .xlsx workbook: a bold title row, then one row per addRow, in order.
// Rows are compressed as they come (by helper threads) into a new file in the target's folder, so
// memory stays flat for large tables; close() estimates the column widths from the texts written,
// finishes the workbook and gives it the target's name. Nothing is left at the target path or
// beside it unless close() returns true, not even by a program killed while writing (the file is
// written as platform::win::WholeFile writes it). A sheet holds at most 1,048,576 rows (the title row included) and
// 16,384 columns; more fail at close().
class SheetWriter
{
public:
    // rightToLeft: the sheet reads from right to left.
    SheetWriter(const QString& path, const std::vector<Column>& columns, bool rightToLeft);
    ~SheetWriter();
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    // One value per column; a Null or missing value leaves the cell empty. Dates are QDateTime or
    // QDate; a text under a Number, Money or Date column is written as text.
    void addRow(const std::vector<QVariant>& values);
    // One cell of a row given as text already in UTF-8 (utf8 set, value unused) or as a value.
    struct Cell
    {
        QVariant value;
        const char* utf8 = nullptr;
        int bytes = 0;
    };
    // The same, for rows read straight from a database: texts need no conversion.
    void addRow(const std::vector<Cell>& cells);
    int rowCount() const;

    // Finishes the file. False with the failure when it cannot be written (error: what failed,
    // with the file; reason: the system's own words for why, "Not a directory", or the failure
    // itself when it was none of the system's); the target is then untouched.
    bool close(QString* error = nullptr, QString* reason = nullptr);
    // Whether the target was refused as one of the program's own files, or a link or another name of
    // one (platform::win::WholeFile): nothing is written there.
    bool refusedAsProgramFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sheet
