#include "platform/sheet/sheetwriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace sheet {

namespace {

// Excel counts days from 30 December 1899 (for every date after February 1900).
double serialOf(const QDateTime& value)
{
    static const QDate epoch(1899, 12, 30);
    const double day = epoch.daysTo(value.date());
    return day + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// Widths in characters: the longest text of the column, within bounds that keep a sheet readable.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

} // namespace

struct SheetWriter::Impl
{
    QString path;
    QString temporary;
    std::vector<Column> columns;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* money = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    std::vector<int> widths;
    int row = 0;
    bool failed = false;
    QString error;

    void note(lxw_error rc, const char* what)
    {
        if (rc != LXW_NO_ERROR && !failed) {
            failed = true;
            error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(rc)));
        }
    }

    void measure(int column, int length) { widths[column] = std::max(widths[column], length); }

    void writeText(int column, const QString& text, lxw_format* format)
    {
        if (text.isEmpty())
            return;
        // A cell holds at most 32,767 characters.
        const QByteArray utf8 = text.left(32767).toUtf8();
        note(worksheet_write_string(worksheet, row, column, utf8.constData(), format), "write text");
        measure(column, int(text.size()));
    }

    // The length of a text in UTF-16 units, as a QString's size counts it; -1 when the bytes are
    // no valid UTF-8 (a QString would replace them).
    static int utf16Length(const unsigned char* text, int bytes)
    {
        int units = 0;
        for (int i = 0; i < bytes;) {
            const unsigned char b = text[i];
            int more = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (b < 0x80) {
                ++units;
                ++i;
                continue;
            } else if (b >= 0xC2 && b <= 0xDF) {
                more = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                more = 2;
                if (b == 0xE0)
                    low = 0xA0;
                else if (b == 0xED)
                    high = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                more = 3;
                if (b == 0xF0)
                    low = 0x90;
                else if (b == 0xF4)
                    high = 0x8F;
            } else {
                return -1;
            }
            if (i + more >= bytes)
                return -1;
            if (text[i + 1] < low || text[i + 1] > high)
                return -1;
            for (int k = 2; k <= more; ++k) {
                if (text[i + k] < 0x80 || text[i + k] > 0xBF)
                    return -1;
            }
            units += more == 3 ? 2 : 1;
            i += more + 1;
        }
        return units;
    }

    // A text in UTF-8 as the database holds it: written without a conversion when it is valid
    // and fits a cell, else the way of a QString.
    void writeUtf8(int column, const char* utf8, int bytes)
    {
        if (bytes <= 0)
            return;
        const int units = bytes <= 32767 ? utf16Length(reinterpret_cast<const unsigned char*>(utf8), bytes) : -1;
        if (units < 0) {
            writeText(column, QString::fromUtf8(utf8, bytes), nullptr);
            return;
        }
        scratch.assign(utf8, size_t(bytes)); // the writer takes a text that ends with a zero
        note(worksheet_write_string(worksheet, row, column, scratch.c_str(), nullptr), "write text");
        measure(column, units);
    }
    std::string scratch;

    void writeNumber(int column, double value, lxw_format* format, int shownLength)
    {
        note(worksheet_write_number(worksheet, row, column, value, format), "write number");
        measure(column, shownLength);
    }

    // The characters a number shows: with two decimals for money, up to 15 digits otherwise.
    static int shownLength(double number, bool money)
    {
        char text[64];
        const int n = std::snprintf(text, sizeof text, money ? "%.2f" : "%.15g", number);
        return n > 0 ? n : 1;
    }

    void writeValue(size_t c, const QVariant& v);
};

void SheetWriter::Impl::writeValue(size_t c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return;
    const int column = int(c);
    const ColumnKind kind = columns[c].kind;
    const int type = v.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime when = type == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!when.isValid())
            return;
        const bool withTime = when.time() != QTime(0, 0);
        writeNumber(column, serialOf(when), withTime ? dateTime : date, withTime ? 16 : 10);
    } else if (type == QMetaType::QString) {
        writeText(column, v.toString(), nullptr);
    } else if (type == QMetaType::Bool) {
        writeText(column, v.toBool() ? QStringLiteral("1") : QStringLiteral("0"), nullptr);
    } else {
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            writeText(column, v.toString(), nullptr);
        else if (kind == ColumnKind::Money)
            writeNumber(column, number, money, shownLength(number, true) + 2);
        else
            writeNumber(column, number, nullptr, shownLength(number, false));
    }
}

SheetWriter::SheetWriter(const QString& path, const std::vector<Column>& columns, bool rightToLeft)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->columns = columns;
    d->widths.assign(columns.size(), 0);
    const QFileInfo target(path);
    d->temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(d->temporary);

    const QByteArray file = QFile::encodeName(d->temporary);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE; // rows go to disk as they come
    options.tmpdir = const_cast<char*>(folder.constData());
    d->workbook = workbook_new_opt(file.constData(), &options);
    if (!d->workbook) {
        d->failed = true;
        d->error = QStringLiteral("cannot create the workbook ") + d->temporary;
        return;
    }
    d->worksheet = workbook_add_worksheet(d->workbook, nullptr);
    if (rightToLeft)
        worksheet_right_to_left(d->worksheet);
    d->bold = workbook_add_format(d->workbook);
    format_set_bold(d->bold);
    d->money = workbook_add_format(d->workbook);
    format_set_num_format(d->money, "#,##0.00");
    d->date = workbook_add_format(d->workbook);
    format_set_num_format(d->date, "dd/mm/yyyy");
    d->dateTime = workbook_add_format(d->workbook);
    format_set_num_format(d->dateTime, "dd/mm/yyyy hh:mm");

    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].title.isEmpty())
            d->note(worksheet_write_blank(d->worksheet, 0, lxw_col_t(c), d->bold), "write title");
        else
            d->writeText(int(c), columns[c].title, d->bold);
        d->widths[c] = int(columns[c].title.size() * 1.2) + 1; // bold titles are wider
    }
    d->row = 1;
}

SheetWriter::~SheetWriter()
{
    if (d->workbook) {
        workbook_close(d->workbook);
        QFile::remove(d->temporary);
    }
}

void SheetWriter::addRow(const std::vector<QVariant>& values)
{
    if (!d->workbook || d->failed)
        return;
    const size_t count = std::min(values.size(), d->columns.size());
    for (size_t c = 0; c < count; ++c)
        d->writeValue(c, values[c]);
    ++d->row;
}

void SheetWriter::addRow(const std::vector<Cell>& cells)
{
    if (!d->workbook || d->failed)
        return;
    const size_t count = std::min(cells.size(), d->columns.size());
    for (size_t c = 0; c < count; ++c) {
        const Cell& cell = cells[c];
        if (cell.utf8)
            d->writeUtf8(int(c), cell.utf8, cell.bytes);
        else
            d->writeValue(c, cell.value);
    }
    ++d->row;
}

int SheetWriter::rowCount() const { return d->row - 1; }

bool SheetWriter::close(QString* error)
{
    if (!d->workbook) {
        if (error)
            *error = d->error;
        return false;
    }
    for (size_t c = 0; c < d->widths.size(); ++c) {
        const double width = std::clamp(double(d->widths[c]) + 2, kMinWidth, kMaxWidth);
        d->note(worksheet_set_column(d->worksheet, lxw_col_t(c), lxw_col_t(c), width, nullptr), "set width");
    }
    const lxw_error rc = workbook_close(d->workbook);
    d->workbook = nullptr;
    d->note(rc, "close the workbook");
    if (!d->failed) {
        // rename() replaces the target in one step: a reader never sees half a file.
        if (std::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->path).constData()) != 0) {
            d->failed = true;
            d->error = QStringLiteral("cannot move the workbook to ") + d->path;
        }
    }
    if (d->failed) {
        QFile::remove(d->temporary);
        if (error)
            *error = d->error;
        return false;
    }
    return true;
}

} // namespace sheet
