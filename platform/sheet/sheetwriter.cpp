#include "platform/sheet/sheetwriter.h"

#include "platform/sheet/zipwriter.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace sheet {

namespace {

constexpr int kMaxRows = 1048576;
constexpr size_t kMaxColumns = 16384;
constexpr int kMaxCellText = 32767; // characters (UTF-16 units) a cell holds
// The sheet's XML goes to the compressor in pieces of about this size, cut between rows.
constexpr size_t kPieceBytes = size_t(1) << 20;

// Widths in characters: the longest text of the column, within bounds that keep a sheet readable.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

// The cell formats of styles.xml, by index.
enum Style { Plain = 0, Bold = 1, MoneyStyle = 2, DateStyle = 3, DateTimeStyle = 4 };

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespaces = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                             "relationships\"";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string contentTypes()
{
    return std::string(kXmlDeclaration)
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>";
}

std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets)
{
    std::string out = std::string(kXmlDeclaration)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < targets.size(); ++i)
        out += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + std::string(kRelationships)
            + targets[i].first + "\" Target=\"" + targets[i].second + "\"/>";
    return out + "</Relationships>";
}

std::string workbook()
{
    return std::string(kXmlDeclaration) + "<workbook " + std::string(kMainNamespaces)
        + "><bookViews><workbookView/></bookViews>"
          "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Plain, bold titles, money with two decimals and thousands, dates, dates with the time of day.
std::string styles()
{
    return std::string(kXmlDeclaration)
        + "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
          "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm\"/></numFmts>"
          "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
          "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
          "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"5\">"
          "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
          "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
          "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "</cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
          "</styleSheet>";
}

std::string columnName(size_t column)
{
    std::string name;
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// A column width in characters as the file stores it: with the padding of the cell's edges, rounded
// to whole pixels of the default font (7 pixels a digit, 5 of padding) in 1/256 of a character.
std::string storedWidth(double characters)
{
    const double stored = int(((int(characters * 7 + 0.5)) + 5) / 7.0 * 256.0) / 256.0;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, stored).ptr;
    return std::string(text, end);
}

// The worksheet up to its rows: the used range, the reading direction and the column widths.
std::string sheetHead(const std::string& dimension, const std::vector<std::string>& widths, bool rightToLeft)
{
    std::string head = std::string(kXmlDeclaration) + "<worksheet " + std::string(kMainNamespaces) + ">";
    head += "<dimension ref=\"" + dimension + "\"/>";
    head += rightToLeft
        ? "<sheetViews><sheetView rightToLeft=\"1\" tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
        : "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
    head += "<sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!widths.empty()) {
        head += "<cols>";
        for (size_t c = 0; c < widths.size(); ++c) {
            const std::string n = std::to_string(c + 1);
            head += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + widths[c] + "\" customWidth=\"1\"/>";
        }
        head += "</cols>";
    }
    return head;
}

constexpr std::string_view kSheetDataStart = "<sheetData>";
constexpr std::string_view kSheetEnd = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                                       "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";

// Digits of a non-negative whole number.
int digitsOf(unsigned long long n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The characters a number shows: with two decimals for money, up to 15 digits otherwise.
int shownLength(double number, bool money)
{
    const double magnitude = std::fabs(number);
    if (magnitude < 1e15) {
        const int sign = number < 0 ? 1 : 0;
        if (money)
            return sign + digitsOf((unsigned long long)(std::llround(magnitude * 100) / 100)) + 3;
        if (magnitude == std::floor(magnitude))
            return sign + digitsOf((unsigned long long)magnitude);
    }
    char text[64];
    const int n = std::snprintf(text, sizeof text, money ? "%.2f" : "%.15g", number);
    return n > 0 ? n : 1;
}

// How the bytes below 0x80 go into the XML text of a cell.
enum AsciiKind : unsigned char { Copy, Drop, Amp, Less, Greater, Underscore };
struct AsciiTable
{
    AsciiKind kind[128];
    constexpr AsciiTable()
        : kind {}
    {
        for (int b = 0; b < 0x20; ++b)
            kind[b] = Drop; // control characters are no XML characters
        kind[int('\t')] = kind[int('\n')] = kind[int('\r')] = Copy;
        kind[int('&')] = Amp;
        kind[int('<')] = Less;
        kind[int('>')] = Greater;
        kind[int('_')] = Underscore;
    }
};
constexpr AsciiTable kAscii;

bool isHex(unsigned char b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f'); }

// A text that reads like the file format's escape of a character (_x0041_ for "A"): its underscore
// is itself escaped, so that the text reads back as it stands.
bool looksEscaped(const unsigned char* s, size_t left)
{
    return left >= 7 && s[1] == 'x' && isHex(s[2]) && isHex(s[3]) && isHex(s[4]) && isHex(s[5]) && s[6] == '_';
}

// Writes UTF-8 text as XML character data at out (room for 7 bytes per byte of text): the XML
// specials escaped, characters that XML cannot hold left out. The text's length in UTF-16 units, as
// a QString counts it; -1 when the bytes are no valid UTF-8 (out then holds a part of it).
int appendXmlText(char*& out, const unsigned char* s, size_t bytes)
{
    int units = 0;
    char* p = out;
    for (size_t i = 0; i < bytes;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++units;
            switch (kAscii.kind[b]) {
            case Copy:
                *p++ = char(b);
                break;
            case Drop:
                break;
            case Amp:
                std::memcpy(p, "&amp;", 5);
                p += 5;
                break;
            case Less:
                std::memcpy(p, "&lt;", 4);
                p += 4;
                break;
            case Greater:
                std::memcpy(p, "&gt;", 4);
                p += 4;
                break;
            case Underscore:
                if (looksEscaped(s + i, bytes - i)) {
                    std::memcpy(p, "_x005F_", 7);
                    p += 7;
                } else {
                    *p++ = '_';
                }
                break;
            }
            ++i;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F; // no surrogates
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
        if (s[i + 1] < low || s[i + 1] > high)
            return -1;
        for (int k = 2; k <= more; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return -1;
        }
        units += more == 3 ? 2 : 1;
        // U+FFFE and U+FFFF are no XML characters.
        if (!(b == 0xEF && s[i + 1] == 0xBF && s[i + 2] >= 0xBE)) {
            std::memcpy(p, s + i, size_t(more) + 1);
            p += more + 1;
        }
        i += size_t(more) + 1;
    }
    out = p;
    return units;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the text as written begins or ends with white space, which a reader keeps only when told to.
bool needsPreserve(const char* s, size_t bytes)
{
    const auto dropped = [](char c) { return (unsigned char)c < 0x80 && kAscii.kind[(unsigned char)c] == Drop; };
    size_t first = 0;
    while (first < bytes && dropped(s[first]))
        ++first;
    size_t end = bytes;
    while (end > first && dropped(s[end - 1]))
        --end;
    return first < end && (isSpace(s[first]) || isSpace(s[end - 1]));
}

// The sheet's XML as it grows, written through raw pointers for speed.
class Buffer
{
public:
    Buffer() { m_data.resize(kPieceBytes + (kPieceBytes >> 2)); }
    char* room(size_t bytes)
    {
        if (m_used + bytes > m_data.size())
            m_data.resize(std::max(m_data.size() * 2, m_used + bytes));
        return m_data.data() + m_used;
    }
    void advance(const char* end) { m_used = size_t(end - m_data.data()); }
    void put(std::string_view text)
    {
        std::memcpy(room(text.size()), text.data(), text.size());
        m_used += text.size();
    }
    size_t size() const { return m_used; }
    void truncate(size_t size) { m_used = size; }
    // The XML so far, leaving the buffer empty.
    std::string take()
    {
        m_data.resize(m_used);
        std::string out = std::move(m_data);
        m_data = std::string(kPieceBytes + (kPieceBytes >> 2), '\0');
        m_used = 0;
        return out;
    }

private:
    std::string m_data;
    size_t m_used = 0;
};

char* put(char* p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

} // namespace

struct SheetWriter::Impl
{
    QString path;
    std::vector<Column> columns;
    std::vector<std::string> names; // column letters
    size_t longestName = 1;
    bool rightToLeft = false;
    std::unique_ptr<ZipWriter> zip;
    size_t headBytes = 0;
    Buffer xml;
    std::vector<int> widths;
    int row = 0;
    int lastRow = 0; // the last row (counted from 1) that holds a cell
    char rowText[16];
    size_t rowTextLength = 0;
    bool failed = false;
    bool programFile = false; // the target is one of the program's own files
    QString error;
    QString reason; // the system's words for the failure, or error

    void fail(const QString& why, const QString& systemReason = QString())
    {
        if (!failed) {
            failed = true;
            error = why;
            reason = systemReason.isEmpty() ? why : systemReason;
        }
    }

    void measure(size_t column, int length) { widths[column] = std::max(widths[column], length); }

    // `<c r="B7"` with the cell's style.
    char* cellStart(char* p, size_t column, int style)
    {
        p = put(p, "<c r=\"");
        p = put(p, names[column]);
        p = put(p, std::string_view(rowText, rowTextLength));
        if (style == Plain)
            return put(p, "\"");
        p = put(p, "\" s=\"");
        *p++ = char('0' + style);
        return put(p, "\"");
    }

    // A text cell from valid or invalid UTF-8; returns the text's length in UTF-16 units, or -1
    // (and writes nothing) when it is no valid UTF-8. A text of no XML characters leaves the cell empty.
    int textCell(size_t column, const char* utf8, size_t bytes, int style)
    {
        const size_t start = xml.size();
        char* p = xml.room(bytes * 7 + longestName + 96);
        p = cellStart(p, column, style);
        p = put(p,
            needsPreserve(utf8, bytes) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                       : " t=\"inlineStr\"><is><t>");
        char* const text = p;
        const int units = appendXmlText(p, reinterpret_cast<const unsigned char*>(utf8), bytes);
        if (units < 0 || p == text) {
            xml.truncate(start);
            return units;
        }
        p = put(p, "</t></is></c>");
        xml.advance(p);
        return units;
    }

    // A text given as a QString: cut to what a cell holds, without splitting a character.
    void writeText(size_t column, const QString& text, int style)
    {
        if (text.isEmpty())
            return;
        QStringView shown(text);
        if (shown.size() > kMaxCellText)
            shown = shown.left(text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
        const QByteArray utf8 = shown.toUtf8();
        textCell(column, utf8.constData(), size_t(utf8.size()), style);
        measure(column, int(text.size()));
    }

    // A text in UTF-8 as the database holds it: written without a conversion when it is valid and
    // fits a cell, else the way of a QString (invalid bytes replaced).
    void writeUtf8(size_t column, const char* utf8, int bytes)
    {
        if (bytes <= 0)
            return;
        if (bytes <= kMaxCellText) {
            const int units = textCell(column, utf8, size_t(bytes), Plain);
            if (units >= 0) {
                measure(column, units);
                return;
            }
        }
        writeText(column, QString::fromUtf8(utf8, bytes), Plain);
    }

    void writeNumber(size_t column, double value, int style, int shown)
    {
        if (!std::isfinite(value)) { // a number the file format cannot hold
            writeText(column, QString::number(value), Plain);
            return;
        }
        char* p = xml.room(longestName + 96);
        p = cellStart(p, column, style);
        p = put(p, "><v>");
        char* const digits = p;
        p = std::to_chars(p, p + 32, value).ptr;
        for (char* e = digits; e < p; ++e) {
            if (*e == 'e')
                *e = 'E';
        }
        p = put(p, "</v></c>");
        xml.advance(p);
        measure(column, shown);
    }

    // Dates from 1 March 1900 to the year 9999 are day numbers counted from 30 December 1899. The
    // file format's count of earlier days has a 29 February 1900 that never was, which spreadsheet
    // programs read apart, and it has no days before 1900: such dates are texts in the same form.
    void writeDate(size_t column, QDate date, QTime time)
    {
        static const QDate epoch(1899, 12, 30), first(1900, 3, 1), last(9999, 12, 31);
        const bool withTime = time != QTime(0, 0);
        if (date < first || date > last) {
            writeText(column,
                QDateTime(date, time)
                    .toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy")),
                Plain);
            return;
        }
        writeNumber(column, double(epoch.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0,
            withTime ? DateTimeStyle : DateStyle, withTime ? 16 : 10);
    }

    void writeValue(size_t c, const QVariant& v);

    bool beginRow()
    {
        if (failed)
            return false;
        if (row >= kMaxRows) {
            fail(QStringLiteral("a sheet holds at most %1 rows: %2").arg(kMaxRows).arg(path));
            return false;
        }
        rowTextLength = size_t(std::to_chars(rowText, rowText + sizeof rowText, row + 1).ptr - rowText);
        xml.put("<row r=\"");
        xml.put(std::string_view(rowText, rowTextLength));
        xml.put("\">");
        return true;
    }

    void endRow(size_t rowStart)
    {
        ++row;
        if (xml.size() == rowStart + rowTextLength + 10) {
            xml.truncate(rowStart); // a row without cells is left out
            return;
        }
        xml.put("</row>");
        lastRow = row;
        if (xml.size() >= kPieceBytes) {
            zip->writeStream(xml.take());
            if (zip->failed())
                fail(zip->error(), zip->reason());
        }
    }

    // The head with the final used range and widths, padded with spaces to the room it was given.
    std::string finalHead() const
    {
        std::vector<std::string> stored;
        for (size_t c = 0; c < widths.size(); ++c)
            stored.push_back(storedWidth(std::clamp(double(widths[c]) + 2, kMinWidth, kMaxWidth)));
        std::string dimension = "A1";
        if (!columns.empty() && lastRow > 0)
            dimension += ":" + names.back() + std::to_string(lastRow);
        std::string head = sheetHead(dimension, stored, rightToLeft);
        if (head.size() + kSheetDataStart.size() <= headBytes) // else the stream refuses the head
            head.append(headBytes - kSheetDataStart.size() - head.size(), ' ');
        head += kSheetDataStart;
        return head;
    }
};

void SheetWriter::Impl::writeValue(size_t c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return;
    const ColumnKind kind = columns[c].kind;
    const int type = v.typeId();
    if (type == QMetaType::QDateTime) {
        const QDateTime when = v.toDateTime();
        if (when.isValid())
            writeDate(c, when.date(), when.time());
    } else if (type == QMetaType::QDate) {
        const QDate date = v.toDate();
        if (date.isValid())
            writeDate(c, date, QTime(0, 0));
    } else if (type == QMetaType::QString) {
        writeText(c, v.toString(), Plain);
    } else if (type == QMetaType::Bool) {
        writeText(c, v.toBool() ? QStringLiteral("1") : QStringLiteral("0"), Plain);
    } else {
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            writeText(c, v.toString(), Plain);
        else if (kind == ColumnKind::Money)
            writeNumber(c, number, MoneyStyle, shownLength(number, true) + 2);
        else
            writeNumber(c, number, Plain, shownLength(number, false));
    }
}

SheetWriter::SheetWriter(const QString& path, const std::vector<Column>& columns, bool rightToLeft)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->columns = columns;
    d->rightToLeft = rightToLeft;
    d->widths.assign(columns.size(), 0);
    for (size_t c = 0; c < columns.size(); ++c)
        d->names.push_back(columnName(c));
    if (!d->names.empty())
        d->longestName = d->names.back().size();
    if (columns.size() > kMaxColumns) {
        d->fail(QStringLiteral("a sheet holds at most %1 columns: %2").arg(kMaxColumns).arg(path));
        return;
    }
    d->zip = std::make_unique<ZipWriter>(path);
    d->programFile = d->zip->refusedAsProgramFile();
    d->zip->addEntry("[Content_Types].xml", contentTypes());
    d->zip->addEntry("_rels/.rels", relationships({ { "officeDocument", "xl/workbook.xml" } }));
    d->zip->addEntry("xl/workbook.xml", workbook());
    d->zip->addEntry("xl/_rels/workbook.xml.rels",
        relationships({ { "worksheet", "worksheets/sheet1.xml" }, { "styles", "styles.xml" } }));
    d->zip->addEntry("xl/styles.xml", styles());
    // The head of the sheet is written last, when the widths are known, into room for its longest form.
    const std::vector<std::string> widest(columns.size(), std::string(11, '0'));
    d->headBytes = sheetHead("A1:XFD1048576", widest, rightToLeft).size() + kSheetDataStart.size();
    d->zip->beginStream("xl/worksheets/sheet1.xml", d->headBytes);
    if (d->zip->failed()) {
        d->fail(d->zip->error(), d->zip->reason());
        return;
    }

    d->beginRow();
    const size_t start = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].title.isEmpty()) {
            char* p = d->xml.room(d->longestName + 64);
            p = d->cellStart(p, c, Bold);
            d->xml.advance(put(p, "/>"));
        } else {
            d->writeText(c, columns[c].title, Bold);
        }
        d->widths[c] = int(columns[c].title.size() * 1.2) + 1; // bold titles are wider
    }
    d->endRow(start);
}

SheetWriter::~SheetWriter() = default;

void SheetWriter::addRow(const std::vector<QVariant>& values)
{
    const size_t start = d->xml.size();
    if (!d->zip || !d->beginRow())
        return;
    const size_t count = std::min(values.size(), d->columns.size());
    for (size_t c = 0; c < count; ++c)
        d->writeValue(c, values[c]);
    d->endRow(start);
}

void SheetWriter::addRow(const std::vector<Cell>& cells)
{
    const size_t start = d->xml.size();
    if (!d->zip || !d->beginRow())
        return;
    const size_t count = std::min(cells.size(), d->columns.size());
    for (size_t c = 0; c < count; ++c) {
        const Cell& cell = cells[c];
        if (cell.utf8)
            d->writeUtf8(c, cell.utf8, cell.bytes);
        else
            d->writeValue(c, cell.value);
    }
    d->endRow(start);
}

int SheetWriter::rowCount() const { return d->row - 1; }

bool SheetWriter::refusedAsProgramFile() const { return d->programFile; }

bool SheetWriter::close(QString* error, QString* reason)
{
    if (!d->zip) {
        const QString why = d->failed ? d->error : QStringLiteral("the workbook is closed already: ") + d->path;
        if (error)
            *error = why;
        if (reason)
            *reason = d->failed ? d->reason : why;
        return false;
    }
    if (!d->failed) {
        std::string last = d->xml.take();
        last += kSheetEnd;
        d->zip->endStream(std::move(last), d->finalHead());
        if (!d->zip->finish())
            d->fail(d->zip->error(), d->zip->reason());
    }
    d->zip.reset();
    if (d->failed) {
        if (error)
            *error = d->error;
        if (reason)
            *reason = d->reason;
        return false;
    }
    return true;
}

} // namespace sheet
