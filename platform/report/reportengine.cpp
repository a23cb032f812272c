#include "reportengine.h"

#include <limits>

#include "formula.h"

#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/win/textdirection.h"

#include <QCollator>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace rpt {

namespace {

struct TableData
{
    QStringList columns;
    std::vector<std::vector<Value>> rows;
};

enum class ColumnKind { Plain, Date, Bool };

// How a column's numbers read in formulas: as dates, as Booleans or as plain numbers. Besides the
// types of the record-set layer, report tables also declare "DATE", "TIME" and "BIT" columns.
ColumnKind kindOf(const QString& declared)
{
    int size = 0;
    switch (db::fieldTypeOf(declared, &size)) {
    case db::FieldType::Date:
        return ColumnKind::Date;
    case db::FieldType::YesNo:
        return ColumnKind::Bool;
    default:
        break;
    }
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")))
        return ColumnKind::Bool;
    return ColumnKind::Plain;
}

Value valueOf(const QVariant& v, ColumnKind kind)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Value();
    case QMetaType::QString:
        return Value::string(v.toString());
    case QMetaType::QByteArray:
        return Value::string(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDateTime:
        return Value::date(db::toSerial(v.toDateTime()));
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    default: {
        const double d = v.toDouble();
        return kind == ColumnKind::Date ? Value::date(d)
            : kind == ColumnKind::Bool  ? Value::boolean(d != 0)
                                        : Value::number(d);
    }
    }
}

// The texts of a design that name columns apart from its objects: the selection, the formulas,
// the sort fields and the group conditions.
QString selectionSortAndFormulaTexts(const ReportDesign& design)
{
    QString all = design.RecordSelectionFormula;
    for (const auto& f : design.formulas())
        all += f->Text;
    for (const auto& s : design.RecordSortFields)
        all += s.field;
    for (const auto& g : design.groups())
        all += g.conditionField;
    return all;
}

// The columns of the table that the design names anywhere ("{table.column}" in its selection, sort,
// groups, formulas, object texts and suppression conditions), in the table's order; empty when
// the table's columns are not known, and then every column is read. A report of a wide table
// reads only what it shows, filters, sorts or groups by.
QStringList referencedColumns(const ReportDesign& design, const DatabaseTable& table)
{
    if (table.fields().empty())
        return {};
    QString all = selectionSortAndFormulaTexts(design);
    for (const auto& area : design.areas())
        for (const auto& section : area->sections()) {
            all += section->suppressFormula;
            for (const auto& o : section->objects())
                all += o->text + o->suppressFormula;
        }
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\.([^}]*)\\}"));
    QSet<QString> named;
    auto it = ref.globalMatch(all);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).trimmed().compare(table.name(), Qt::CaseInsensitive) == 0)
            named.insert(m.captured(2).trimmed().toLower());
    }
    QStringList columns;
    for (const DatabaseField& f : table.fields())
        if (named.contains(f.column.toLower()))
            columns << f.column;
    // A report that names no column of its table still counts its rows.
    if (columns.isEmpty())
        columns << table.fields().front().column;
    return columns;
}

// Reads the rows of the table in one read transaction on the connection its database is open on:
// the columns the design names (every column when they are not known), each row converted once as
// it is read.
bool readTable(const ReportDesign& design, const DatabaseTable& table, TableData* out, QString* error)
{
    const std::shared_ptr<db::Database>& database = table.database();
    if (!database) {
        *error = QStringLiteral("The table %1 has no database location").arg(table.name());
        return false;
    }
    try {
        // The table and column names are the design's own and the table's; they are bracketed as
        // identifiers.
        const QStringList wanted = referencedColumns(design, table);
        if (table.name().contains(u']'))
            throw db::DbError(QStringLiteral("no such table: %1").arg(table.name()));
        QString list = QStringLiteral("*");
        if (!wanted.isEmpty()) {
            QStringList bracketed;
            for (const QString& column : wanted) {
                if (column.contains(u']'))
                    throw db::DbError(QStringLiteral("no such column: %1").arg(column));
                bracketed << QLatin1Char('[') + column + QLatin1Char(']');
            }
            list = bracketed.join(QStringLiteral(", "));
        }
        db::ReadTransaction burst(*database);
        // The table is read in its own database, whatever else the connection has attached.
        db::Recordset rs = database->OpenForwardOnly(
            QStringLiteral("SELECT %1 FROM [%2].[%3]").arg(list, database->schema(), table.name()));
        const int n = rs.fieldCount();
        std::vector<ColumnKind> kinds;
        for (int i = 0; i < n; ++i) {
            const QString column = rs.fieldInfo(i).name;
            out->columns << column;
            const DatabaseField* field = table.field(column);
            kinds.push_back(kindOf(field ? field->declaredType : QString()));
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            std::vector<Value> row(n);
            for (int i = 0; i < n; ++i)
                row[i] = valueOf(rs.value(i), kinds[i]);
            out->rows.push_back(std::move(row));
        }
    } catch (const db::DbError& e) {
        *error = QStringLiteral("Cannot read the table %1: %2").arg(table.name(), e.description());
        return false;
    }
    return true;
}

// The table whose rows the report shows: the first of the design's tables that its texts name.
const DatabaseTable* drivingTable(const ReportDesign& design)
{
    QString all = selectionSortAndFormulaTexts(design);
    for (ReportObject* o : design.allObjects())
        if (o->kind() == ObjectKind::Field)
            all += o->text;
    static const QRegularExpression ref(QStringLiteral("\\{\\s*([^@}.][^}.]*)\\."));
    QStringList named;
    auto it = ref.globalMatch(all);
    while (it.hasNext())
        named << it.next().captured(1).trimmed();
    for (const auto& t : design.tables())
        if (named.contains(t->name(), Qt::CaseInsensitive))
            return t.get();
    return design.tables().empty() ? nullptr : design.tables().front().get();
}

class ReportContext : public EvalContext
{
public:
    ReportContext(const ReportDesign& design, const DatabaseTable* table, TableData& data)
        : m_design(design)
        , m_table(table)
        , m_data(data)
    {
    }

    // Compiles a formula text in the design's context; null with the error on failure.
    std::shared_ptr<Formula> compile(const QString& text, int syntax, QString* error)
    {
        FieldResolver fields = [this](const QString& table, const QString& column, QString* err) -> int {
            if (m_table && table.compare(m_table->name(), Qt::CaseInsensitive) == 0) {
                for (int i = 0; i < m_data.columns.size(); ++i)
                    if (m_data.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                        return i;
                *err = QStringLiteral("this field name is not known: {%1.%2}").arg(table, column);
                return -1;
            }
            if (m_design.table(table))
                return kOtherTable; // a table of the design that this report does not read
            *err = QStringLiteral("this table name is not known: %1").arg(table);
            return -1;
        };
        FormulaExists formulas = [this](const QString& name) { return m_design.formula(name) != nullptr; };
        auto f = Formula::compile(text, syntax, fields, formulas, error);
        return f;
    }

    std::shared_ptr<Formula> formulaField(const QString& name, QString* error)
    {
        const QString key = name.toLower();
        auto it = m_compiled.find(key);
        if (it != m_compiled.end()) {
            if (!it->second && error)
                *error = m_compileErrors[key];
            return it->second;
        }
        const FormulaField* ff = m_design.formula(name);
        std::shared_ptr<Formula> f;
        if (ff) {
            QString err;
            f = compile(ff->Text, ff->syntax, &err);
            if (!f) {
                m_compileErrors[key] = QStringLiteral("%1: %2").arg(ff->name(), err);
                if (error)
                    *error = m_compileErrors[key];
            }
        }
        m_compiled[key] = f;
        return f;
    }

    // Whether the formula, or a formula field that it names, reads what reads tells (the page's
    // number or the count of pages).
    bool reads(const Formula* f, const QString& text, bool (Formula::*what)() const, int depth = 0)
    {
        if (!f || depth > 20)
            return false;
        if ((f->*what)())
            return true;
        static const QRegularExpression ref(QStringLiteral("\\{\\s*@([^}]*)\\}"));
        auto it = ref.globalMatch(text);
        while (it.hasNext()) {
            const QString name = it.next().captured(1).trimmed();
            const FormulaField* ff = m_design.formula(name);
            if (ff && reads(formulaField(name, nullptr).get(), ff->Text, what, depth + 1))
                return true;
        }
        return false;
    }

    Value fieldValue(int column, int row) override
    {
        if (column < 0 || row < 0 || row >= int(m_order.size()))
            return Value();
        const auto& r = m_data.rows[m_order[row]];
        return column < int(r.size()) ? r[column] : Value();
    }

    Value formulaValue(const QString& name, int row) override
    {
        if (m_depth > 32)
            return Value(); // a formula that refers to itself
        auto f = formulaField(name, nullptr);
        if (!f)
            return Value();
        ++m_depth;
        const Value v = f->evaluate(*this, row);
        --m_depth;
        return v;
    }

    std::pair<int, int> groupRange(int column, int row) override
    {
        for (size_t level = 0; level < m_groupColumns.size(); ++level)
            if (m_groupColumns[level] == column && row >= 0 && row < int(m_order.size()))
                return { m_groupStart[level][row], m_groupEnd[level][row] };
        return { 0, int(m_order.size()) };
    }

    int rowCount() const override { return int(m_order.size()); }
    int pageNumber() const override { return m_page; }
    int totalPageCount() const override { return m_totalPages; }

    int columnOf(const QString& fieldName) const
    {
        QString table, column;
        if (!splitFieldName(fieldName, &table, &column) || !m_table
            || table.compare(m_table->name(), Qt::CaseInsensitive) != 0)
            return -1;
        for (int i = 0; i < m_data.columns.size(); ++i)
            if (m_data.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    static constexpr int kOtherTable = 1 << 30;

    const ReportDesign& m_design;
    const DatabaseTable* m_table;
    TableData& m_data;
    std::vector<int> m_order;
    std::vector<int> m_groupColumns;
    std::vector<std::vector<int>> m_groupStart, m_groupEnd;
    std::map<QString, std::shared_ptr<Formula>> m_compiled;
    std::map<QString, QString> m_compileErrors;
    int m_depth = 0;
    int m_page = 1;
    int m_totalPages = 1;
};

int compareForSort(const Value& a, const Value& b, const QCollator& collator)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.type == Value::String && b.type == Value::String)
        return collator.compare(a.str, b.str);
    if (a.type == Value::String || b.type == Value::String)
        return a.type == Value::String ? 1 : -1;
    return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
}

bool hasRtlLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
        [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

bool isRtlText(const QString& text)
{
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        case QChar::DirL:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool looksNumeric(const QString& text)
{
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c.isLetter())
            return false;
    }
    return digit;
}

QString normaliseBreaks(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// A text that the painter lays out as it stands: without tabs, line breaks or mnemonics.
bool plainText(const QString& text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('&'))
            return false;
    return true;
}

// How a text is wrapped in its box: at word boundaries, and a word longer than the box where it
// reaches the box's edge, so that an e-mail address or a long name is never cut by the box.
QTextOption wrapOption(bool rtl)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    return option;
}

// Texts are measured as the painter lays them out on a printer: one device unit per twip.
QImage& measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kPrintResolution / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont fontOf(const FontSpec& spec)
{
    QFont font(spec.name);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

// A report uses a handful of fonts over thousands of rows: each is resolved and measured once.
struct MeasuredFont
{
    explicit MeasuredFont(const QFont& f)
        : font(f)
        , metrics(f, &measuringDevice())
        , spaceWidth(metrics.horizontalAdvance(QLatin1Char(' ')))
    {
    }
    QFont font;
    QFontMetricsF metrics;
    qreal spaceWidth;
    mutable QHash<char16_t, qreal> advances; // of single characters, as they are met

    // The width of a text as the sum of its characters' own widths: within a hair of the shaped
    // width (which kerning makes narrower, and joined marks too), at a fraction of its cost.
    qreal characterWidth(QChar c) const
    {
        auto found = advances.constFind(c.unicode());
        if (found == advances.constEnd())
            found = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        return *found;
    }
    qreal characterWidths(const QString& text) const
    {
        qreal width = 0;
        for (const QChar c : text)
            width += characterWidth(c);
        return width;
    }
    // The same for the widest word, the words as the line breaking sees them: parted by blanks,
    // and a hyphenated name may break after a hyphen, but a hyphen before a digit holds its
    // number together (an account number "12-345-678901" is one word).
    qreal widestWordWidth(const QString& text) const
    {
        qreal widest = 0;
        qreal word = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isSpace()) {
                word = 0;
                continue;
            }
            word += characterWidth(c);
            widest = qMax(widest, word);
            if (c == u'-' && !(i + 1 < text.size() && text.at(i + 1).isDigit()))
                word = 0;
        }
        return widest;
    }
};

const MeasuredFont& measured(const FontSpec& spec)
{
    thread_local std::vector<std::pair<FontSpec, std::unique_ptr<MeasuredFont>>> fonts;
    for (const auto& [known, font] : fonts)
        if (known.size == spec.size && known.bold == spec.bold && known.italic == spec.italic
            && known.underline == spec.underline && known.name == spec.name)
            return *font;
    fonts.emplace_back(spec, std::make_unique<MeasuredFont>(fontOf(spec)));
    return *fonts.back().second;
}

// The size a text is printed in when it is wider than its box. A growing text keeps its own size
// unless its widest word is wider than the box; then it is set smaller, down to kSmallestFit of
// its size, so that a word of a narrow column (a Hebrew title such as "commitment for donation")
// wraps whole at its boundaries instead of being broken inside. A text whose box does not grow
// and holds one line (a card's address) is set smaller until it fits that line whole. A text that
// would need a size smaller still keeps its size (an e-mail address in a narrow column is then
// broken where it reaches the box's edge). The fit keeps a little room, as the printer's glyphs
// may come out a little wider than measured.
constexpr double kSmallestFit = 0.6;
constexpr double kFitRoom = 0.96;

// A box too low for a second line of its text.
bool holdsOneLine(const ReportObject& o) { return o.Height < 2 * measured(o.Font).metrics.height(); }

FontSpec fittedFont(const QString& text, const FontSpec& spec, int width, bool wholeLine)
{
    // Words as the line breaking sees them: a hyphenated name may break after a hyphen, a number
    // not before its digits.
    static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=-)(?![0-9])"));
    if (width <= 0 || text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')))
        return spec;
    const MeasuredFont& measuredFont = measured(spec);
    // Most values plainly fit their column, on one line or wrapped between words: only a text
    // near its box's width is shaped to be measured exactly.
    const double room = width * kFitRoom;
    if (measuredFont.characterWidths(text) <= room || (!wholeLine && measuredFont.widestWordWidth(text) <= room))
        return spec;
    // Only a word whose characters are wider than the room can be too wide for the box, at this
    // size or a smaller one; a text that fits its box on one line has no word wider than the box.
    QStringList words;
    if (wholeLine) {
        words << text;
    } else {
        for (const QString& word : text.split(breaks, Qt::SkipEmptyParts))
            if (measuredFont.characterWidths(word) > room)
                words << word;
    }
    QFont font = measuredFont.font;
    const auto widest = [&words](const QFont& f) {
        const QFontMetricsF metrics(f, &measuringDevice());
        double w = 0;
        for (const QString& word : words)
            w = qMax(w, metrics.horizontalAdvance(word));
        return w;
    };
    const double wide = widest(font);
    if (wide <= width)
        return spec;
    FontSpec smaller = spec;
    for (double scale = room / wide; scale >= kSmallestFit; scale -= 0.02) {
        smaller.size = spec.size * scale;
        font.setPointSizeF(smaller.size);
        if (widest(font) <= room)
            return smaller;
    }
    return spec;
}

// The height in twips of a text wrapped in a box of the given width, measured as the painter
// lays it out on a printer (one device unit per twip): its lines one below the other.
int wrappedHeight(const QString& text, const FontSpec& spec, int width)
{
    QPaintDevice* device = &measuringDevice();
    const MeasuredFont& measuredFont = measured(spec);
    const QFont& font = measuredFont.font;
    const double leading = measuredFont.metrics.leading();
    double height = -leading;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(wrapOption(false));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(0, width));
            height = std::ceil(height + leading) + line.height();
        }
        layout.endLayout();
    }
    return int(std::ceil(height));
}

} // namespace

// A text laid out in lines for its box's width as the painter's wrapping lays it out at print
// resolution: the glyphs of each line with their places from the box's top-left corner (before
// the line is aligned), where each line ends below the top, how wide it is and what its glyphs'
// ink covers. Made once by the layout and painted as it stands on a printer or PDF file.
struct TextShape
{
    struct Line
    {
        double bottom = 0;
        double width = 0; // without the spaces it broke at
        double trailing = 0; // the width of those spaces, kept on the right of a right-to-left line
        QRectF ink; // a unit around what its glyphs cover, for the smoothing of their edges
        int firstRun = 0, runs = 0;
    };
    struct Run
    {
        QRawFont font;
        int firstGlyph = 0, glyphs = 0;
    };
    std::vector<Line> lines;
    std::vector<Run> runs;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    int height = 0; // of all its lines, in twips
    bool fitsOneLine = false; // the whole text is no wider than the box
};

namespace {

// Lays a text out in lines for a box of the given width as the painter's wrapping lays it out on
// the device, in its font: lines broken at word boundaries (a word longer than the box where it
// reaches the box's edge), one below the other, each started on a whole unit. leading and
// spaceWidth are the font's on that device.
std::shared_ptr<const TextShape> shapeText(const QString& text, const QFont& font, QPaintDevice* device, double leading,
    double spaceWidth, double width, bool rtl)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapOption(rtl));
    layout.setCacheEnabled(true); // the glyphs are read after the lines are laid out
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    auto shape = std::make_shared<TextShape>();
    shape->height = int(std::ceil(height));
    shape->lines.reserve(layout.lineCount());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        TextShape::Line& shaped = shape->lines.emplace_back();
        shaped.bottom = line.y() + line.height();
        shaped.width = line.naturalTextWidth();
        // A right-to-left line keeps the spaces it broke at on its right, as the painter places it.
        int spaces = 0;
        const int end = line.textStart() + line.textLength();
        for (int c = end - 1; rtl && end < text.size() && c >= line.textStart() && text.at(c).isSpace(); --c)
            ++spaces;
        shaped.trailing = spaces * spaceWidth;
        shaped.firstRun = int(shape->runs.size());
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont runFont = run.rawFont();
            shape->runs.push_back(TextShape::Run { runFont, int(shape->glyphs.size()), int(glyphs.size()) });
            for (int g = 0; g < glyphs.size(); ++g) {
                shape->glyphs.push_back(glyphs[g]);
                shape->positions.push_back(positions[g]);
                shaped.ink |= runFont.boundingRect(glyphs[g]).translated(positions[g]).adjusted(-1, -1, 1, 1);
            }
        }
        shaped.runs = int(shape->runs.size()) - shaped.firstRun;
    }
    // As wide as the painter measures the text on one line: with the spaces it ends in.
    int endSpaces = 0;
    for (int c = int(text.size()) - 1; c >= 0 && text.at(c).isSpace(); --c)
        ++endSpaces;
    shape->fitsOneLine = shape->lines.size() == 1 && shape->lines.front().width + endSpaces * spaceWidth <= width;
    return shape;
}

// The shape of a field's text in its fitted font at print resolution, as a printer or PDF file
// paints it.
std::shared_ptr<const TextShape> shapeForPrint(const QString& text, const FontSpec& spec, int width, bool rtl)
{
    const MeasuredFont& measuredFont = measured(spec);
    return shapeText(text, measuredFont.font, &measuringDevice(), measuredFont.metrics.leading(),
        measuredFont.spaceWidth, width, rtl);
}

// The three steps that order a report's rows before they are laid out: select them, sort them
// and find where each group begins and ends. Each works on the context's row order.

// Selection: the rows that the record selection formula keeps, evaluated over every row in table
// order (every row without one). False with the error when the formula does not compile.
bool selectRows(ReportContext& ctx, QString* error)
{
    const TableData& data = ctx.m_data;
    ctx.m_order.resize(data.rows.size());
    for (size_t i = 0; i < data.rows.size(); ++i)
        ctx.m_order[i] = int(i);
    const QString& formula = ctx.m_design.RecordSelectionFormula;
    if (formula.trimmed().isEmpty())
        return true;
    QString err;
    auto selection = ctx.compile(formula, CrystalSyntax, &err);
    if (!selection) {
        if (error)
            *error = QStringLiteral("Record selection: %1").arg(err);
        return false;
    }
    std::vector<int> kept;
    for (size_t i = 0; i < data.rows.size(); ++i)
        if (selection->evaluate(ctx, int(i)).truthy())
            kept.push_back(int(i));
    ctx.m_order = std::move(kept);
    return true;
}

// Sort: the groups' fields first, then the record sort fields, stable; fields that the table
// lacks are left out.
void sortRows(ReportContext& ctx)
{
    const ReportDesign& design = ctx.m_design;
    const TableData& data = ctx.m_data;
    struct Key
    {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const auto& g : design.groups())
        keys.push_back({ ctx.columnOf(g.conditionField), g.direction == SortDescending });
    for (const auto& s : design.RecordSortFields)
        keys.push_back({ ctx.columnOf(s.field), s.direction == SortDescending });
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Key& k) { return k.column < 0; }), keys.end());
    if (keys.empty())
        return;
    QCollator collator { QLocale(QLocale::Hebrew, QLocale::Israel) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ctx.m_order.begin(), ctx.m_order.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            int c = compareForSort(data.rows[a][k.column], data.rows[b][k.column], collator);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// Group ranges: for every group level and sorted row, the first row of its group and the row
// after its last. A group ends where its field or an outer group's field changes.
void findGroupRanges(ReportContext& ctx)
{
    const TableData& data = ctx.m_data;
    const int rows = ctx.rowCount();
    for (const auto& g : ctx.m_design.groups()) {
        const int level = int(ctx.m_groupColumns.size());
        const int column = ctx.columnOf(g.conditionField);
        ctx.m_groupColumns.push_back(column);
        std::vector<int> start(rows), end(rows);
        int begin = 0;
        for (int r = 0; r < rows; ++r) {
            bool change = r == 0;
            if (!change && level > 0 && ctx.m_groupStart[level - 1][r] == r)
                change = true;
            if (!change && column >= 0) {
                const Value& a = data.rows[ctx.m_order[r]][column];
                const Value& b = data.rows[ctx.m_order[r - 1]][column];
                change = a.isNull() != b.isNull()
                    || (!a.isNull()
                        && (a.type != b.type || (a.type == Value::String ? a.str != b.str : a.num != b.num)));
            }
            if (change)
                begin = r;
            start[r] = begin;
        }
        int stop = rows;
        for (int r = rows - 1; r >= 0; --r) {
            end[r] = stop;
            if (start[r] == r)
                stop = r;
        }
        ctx.m_groupStart.push_back(std::move(start));
        ctx.m_groupEnd.push_back(std::move(end));
    }
}

class Layouter
{
public:
    Layouter(ReportDesign& design, ReportContext& ctx, LaidOutReport& out)
        : m_design(design)
        , m_ctx(ctx)
        , m_out(out)
    {
    }

    bool prepare(QString* error)
    {
        const FormulaField* direction = m_design.formula(QStringLiteral("bIsRtl"));
        m_rightToLeft = direction && direction->Text.trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
        // Compile every shown object's expression and every conditional suppression up front, so
        // a broken formula is reported once instead of printing wrongly.
        for (const auto& area : m_design.areas())
            for (const auto& section : area->sections()) {
                if (!compileCondition(section->suppressFormula, error))
                    return false;
                for (const auto& obj : section->objects()) {
                    if (!compileCondition(obj->suppressFormula, error))
                        return false;
                    if (obj->kind() == ObjectKind::Field && !compileExpr(obj->text, error, obj->name()))
                        return false;
                }
            }
        return true;
    }

    // Starts the first page with the report header; the rows follow through layoutRows.
    void begin()
    {
        m_pageFooterHeight = 0;
        for (const auto& area : m_design.areas())
            if (area->kind() == AreaKind::PageFooter)
                for (const auto& s : area->sections())
                    if (!s->Suppress)
                        m_pageFooterHeight += s->Height;
        startPage(0);
        placeArea(AreaKind::ReportHeader, 0);
        m_firstPageStarted = true;
        m_row = 0;
    }

    // Lays out at most count more rows; at the last row the report's end follows. True when the
    // whole report is laid out.
    bool layoutRows(int count)
    {
        const int rows = m_ctx.rowCount();
        const Area* details = m_design.area(AreaKind::Details);
        const int groups = int(m_design.groups().size());
        for (; m_row < rows && count > 0; ++m_row, --count) {
            const int row = m_row;
            int changedLevel = groups;
            for (int level = 0; level < groups; ++level)
                if (row == 0 || m_ctx.m_groupStart[level][row] == row) {
                    changedLevel = level;
                    break;
                }
            if (row > 0)
                for (int level = groups - 1; level >= changedLevel; --level)
                    placeGroupArea(AreaKind::GroupFooter, level, row - 1);
            for (int level = changedLevel; level < groups; ++level)
                placeGroupArea(AreaKind::GroupHeader, level, row);
            if (details)
                placeDetails(*details, row);
        }
        if (m_row < rows)
            return false;
        if (!m_finished) {
            finishColumns();
            if (rows > 0)
                for (int level = groups - 1; level >= 0; --level)
                    placeGroupArea(AreaKind::GroupFooter, level, rows - 1);
            placeArea(AreaKind::ReportFooter, rows - 1);
            endPage(qMax(0, rows - 1));
            resolveDeferred();
            m_finished = true;
        }
        return true;
    }

    void run()
    {
        begin();
        layoutRows(m_ctx.rowCount());
    }

    bool finished() const { return m_finished; }

private:
    struct Deferred
    {
        int page;
        size_t item;
        const ReportObject* obj;
        int row;
    };

    // An object of a section as a row shows it: its drawn item, and whether its text waits for
    // the count of pages.
    struct Cell
    {
        const ReportObject* object;
        DrawItem item;
        bool deferred = false;
    };

    struct SectionRow
    {
        std::vector<Cell> cells;
        int growth = 0;
        int page = 0; // the page its texts were evaluated on
    };

    bool compileCondition(const QString& text, QString* error)
    {
        if (text.trimmed().isEmpty())
            return true;
        return compileExpr(text, error, QString());
    }

    bool compileExpr(const QString& text, QString* error, const QString& objectName)
    {
        if (m_exprs.count(text))
            return true;
        QString err;
        auto f = m_ctx.compile(text, CrystalSyntax, &err);
        if (!f) {
            *error = objectName.isEmpty() ? err : QStringLiteral("%1: %2").arg(objectName, err);
            return false;
        }
        m_exprs[text] = { f, m_ctx.reads(f.get(), text, &Formula::usesTotalPageCount),
            m_ctx.reads(f.get(), text, &Formula::usesPageNumber) };
        return true;
    }

    bool condition(const QString& text, int row)
    {
        if (text.trimmed().isEmpty())
            return false;
        auto it = m_exprs.find(text);
        return it != m_exprs.end() && it->second.formula->evaluate(m_ctx, row).truthy();
    }

    bool sectionShown(Section& s, int row) { return !s.Suppress && !condition(s.suppressFormula, row); }

    void startPage(int row)
    {
        // A page holds about as many items as the one before it.
        const size_t expected = m_out.pages.empty() ? 0 : m_out.pages.back().items.size();
        m_out.pages.emplace_back();
        m_out.pages.back().items.reserve(expected);
        m_ctx.m_page = int(m_out.pages.size());
        m_y = m_design.topMargin;
        m_bodyTop = m_y;
        m_bottom = m_design.pageHeight() - m_design.bottomMargin - m_pageFooterHeight;
        m_inPageHeader = true;
        if (m_firstPageStarted || m_out.pages.size() > 1)
            placeArea(AreaKind::PageHeader, row);
        else
            m_pageHeaderPending = true;
        m_inPageHeader = false;
    }

    void endPage(int row)
    {
        int y = m_design.pageHeight() - m_design.bottomMargin - m_pageFooterHeight;
        for (const auto& area : m_design.areas())
            if (area->kind() == AreaKind::PageFooter)
                for (const auto& s : area->sections())
                    if (sectionShown(*s, row)) {
                        SectionRow shown = evaluateSection(*s, row, false);
                        drawSection(*s, row, shown, 0, y);
                        y += s->Height;
                    }
    }

    void newPage(int row)
    {
        endPage(m_lastRow < 0 ? row : m_lastRow);
        startPage(row);
    }

    void placeArea(AreaKind kind, int row)
    {
        for (const auto& area : m_design.areas())
            if (area->kind() == kind)
                for (const auto& s : area->sections())
                    placeSection(*s, row);
        if (kind == AreaKind::ReportHeader && m_pageHeaderPending) {
            m_pageHeaderPending = false;
            placeArea(AreaKind::PageHeader, row);
        }
    }

    void placeGroupArea(AreaKind kind, int level, int row)
    {
        finishColumns();
        for (const auto& area : m_design.areas())
            if (area->kind() == kind && area->groupLevel == level)
                for (const auto& s : area->sections())
                    placeSection(*s, row);
    }

    void placeSection(Section& s, int row)
    {
        if (s.onFormat)
            s.onFormat(m_design, s);
        if (!sectionShown(s, row))
            return;
        const bool furniture = s.area() && s.area()->kind() == AreaKind::PageHeader;
        if (m_breakPending && !furniture) {
            m_breakPending = false;
            newPage(row);
        }
        SectionRow shown = evaluateSection(s, row, true);
        if (!furniture && m_y + s.Height + shown.growth > m_bottom && m_y > m_bodyTop)
            newPage(row);
        drawSection(s, row, shown, 0, m_y);
        m_y += s.Height + shown.growth;
        if (!furniture)
            m_lastRow = row;
        if (s.newPageAfter)
            m_breakPending = true;
    }

    void placeDetails(const Area& details, int row)
    {
        const int columns = qMax(1, details.columnCount);
        int cellHeight = 0;
        std::vector<Section*> shown;
        std::vector<SectionRow> evaluated;
        for (const auto& s : details.sections()) {
            if (s->onFormat)
                s->onFormat(m_design, *s);
            if (sectionShown(*s, row)) {
                shown.push_back(s.get());
                evaluated.push_back(evaluateSection(*s, row, columns == 1));
                cellHeight += s->Height + evaluated.back().growth;
            }
        }
        if (shown.empty())
            return;
        if (m_column == 0) {
            if (m_breakPending) {
                m_breakPending = false;
                newPage(row);
            }
            if (m_y + cellHeight > m_bottom && m_y > m_bodyTop)
                newPage(row);
            m_rowTop = m_y;
            m_rowHeight = 0;
        }
        int y = m_rowTop;
        const int slot = details.columnsFromRight ? columns - 1 - m_column : m_column;
        const int x = columns > 1 ? slot * details.columnWidth : 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            drawSection(*shown[i], row, evaluated[i], x, y);
            y += shown[i]->Height + evaluated[i].growth;
            if (shown[i]->newPageAfter)
                m_breakPending = true;
        }
        m_lastRow = row;
        m_rowHeight = qMax(m_rowHeight, cellHeight);
        if (columns > 1) {
            m_column = (m_column + 1) % columns;
            m_y = m_rowTop + (m_column == 0 ? m_rowHeight : 0);
            m_columnsOpen = m_column != 0;
        } else {
            m_y = m_rowTop + cellHeight;
        }
    }

    void finishColumns()
    {
        if (m_columnsOpen) {
            m_y = m_rowTop + m_rowHeight;
            m_column = 0;
            m_columnsOpen = false;
        }
    }

    // A section's objects as one row shows them, placed from the section's top-left corner: the
    // text of each field evaluated, fitted to its box and laid out once, here, for its section's
    // height and for printing. With measureGrowth, also how much taller than designed the section
    // must be for the texts of its growing fields to print whole on as many lines as they need.
    SectionRow evaluateSection(const Section& s, int row, bool measureGrowth)
    {
        SectionRow shown;
        shown.page = m_ctx.m_page;
        // Texts are measured with the fonts of a graphical application; a layout without one (a
        // test of the rows alone) keeps the designed heights.
        const bool measure = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        for (const auto& objPtr : s.objects()) {
            const ReportObject& o = *objPtr;
            if (o.Suppress || condition(o.suppressFormula, row))
                continue;
            Cell cell { &o, DrawItem(), false };
            DrawItem& item = cell.item;
            item.object = o.name();
            item.rect = QRect(o.Left, o.Top, o.Width, o.Height);
            item.font = o.Font;
            item.color = o.TextColor;
            item.back = o.BackColor;
            item.lineThickness = o.LineThickness;
            switch (o.kind()) {
            case ObjectKind::Line:
                item.type = DrawItem::Line;
                item.color = o.LineColor;
                break;
            case ObjectKind::Box:
                item.type = DrawItem::Box;
                item.color = o.LineColor;
                item.back = o.FillColor;
                break;
            case ObjectKind::Picture:
                if (o.picture.isNull())
                    continue;
                item.type = DrawItem::Picture;
                item.image = o.picture;
                break;
            case ObjectKind::Text:
                item.type = DrawItem::Text;
                item.text = normaliseBreaks(o.text);
                break;
            case ObjectKind::Field: {
                item.type = DrawItem::Text;
                auto it = m_exprs.find(o.text);
                if (it == m_exprs.end())
                    continue;
                if (it->second.deferred) {
                    cell.deferred = true;
                } else {
                    item.text = normaliseBreaks(it->second.formula->evaluate(m_ctx, row).toText());
                    if (measure)
                        item.font = fittedFont(item.text, o.Font, o.Width, !o.canGrow && holdsOneLine(o));
                }
                break;
            }
            default:
                continue;
            }
            if (item.type == DrawItem::Text)
                resolveAlignment(item, o.HorAlignment);
            if (measure && o.kind() == ObjectKind::Field && !cell.deferred && !item.text.isEmpty()) {
                int height = 0;
                // A text that the painter lays out as it stands is kept with its lines and glyphs.
                if (plainText(item.text) && !item.font.underline) {
                    item.shape = shapeForPrint(item.text, item.font, o.Width, item.rtl);
                    height = item.shape->height;
                } else if (o.canGrow && measureGrowth) {
                    height = wrappedHeight(item.text, item.font, o.Width);
                }
                if (o.canGrow && measureGrowth)
                    shown.growth = qMax(shown.growth, height - o.Height);
            }
            shown.cells.push_back(std::move(cell));
        }
        return shown;
    }

    // Whether a text or a condition of the section's objects reads the page's number.
    bool readsPageNumber(const Section& s) const
    {
        const auto pageNumbered = [this](const QString& text) {
            auto it = m_exprs.find(text);
            return it != m_exprs.end() && it->second.pageNumbered;
        };
        return std::any_of(s.objects().begin(), s.objects().end(), [&](const auto& o) {
            return (o->kind() == ObjectKind::Field && pageNumbered(o->text)) || pageNumbered(o->suppressFormula);
        });
    }

    // Draws a section's objects as the row shows them from top. A section grown by growth twips
    // gives its growing fields, and the boxes and vertical lines that reach down to them, that much
    // more height, and moves what lies below its growing fields down by as much. What was
    // evaluated before a new page began and reads the page's number is evaluated again.
    void drawSection(const Section& s, int row, SectionRow& shown, int dx, int top)
    {
        if (shown.page != m_ctx.m_page && readsPageNumber(s)) {
            const int growth = shown.growth;
            shown = evaluateSection(s, row, false);
            shown.growth = growth;
        }
        const int growth = shown.growth;
        int growingBottom = s.Height;
        if (growth > 0)
            for (const auto& o : s.objects())
                if (o->canGrow)
                    growingBottom = qMin(growingBottom, o->Top + o->Height);
        if (m_inPageHeader || (s.area() && s.area()->kind() == AreaKind::PageHeader))
            m_bodyTop = top + s.Height + growth;
        LaidOutPage& page = m_out.pages.back();
        for (Cell& cell : shown.cells) {
            const ReportObject& o = *cell.object;
            DrawItem& item = cell.item;
            item.rect.translate(m_design.leftMargin + dx, top);
            if (growth > 0) {
                const bool frame = o.kind() == ObjectKind::Box || (o.kind() == ObjectKind::Line && o.Width == 0);
                if (o.canGrow || (frame && o.Top < growingBottom && o.Top + o.Height >= growingBottom))
                    item.rect.setHeight(o.Height + growth);
                else if (o.Top >= growingBottom)
                    item.rect.translate(0, growth);
            }
            if (cell.deferred)
                m_deferred.push_back({ int(m_out.pages.size()) - 1, page.items.size(), &o, row });
            page.items.push_back(std::move(item));
        }
    }

    // A text whose object leaves the alignment open takes the side of its own direction, numbers
    // the right; in a report that reads right to left (its formula bIsRtl is True) every such text
    // takes the right, as the column titles do, so that a Latin name or address stays under its
    // own title instead of drifting to the neighbouring column.
    void resolveAlignment(DrawItem& item, int align) const
    {
        // In a report that reads right to left, a line with any Hebrew word reads from the right
        // even when it starts with a Latin name ("Sara daughter of Yaakov").
        item.rtl = isRtlText(item.text) || (m_rightToLeft && hasRtlLetter(item.text));
        // A date or Latin name inside a right-to-left text keeps its own order on the page.
        if (item.rtl)
            item.text = platform::win::isolateLtrRuns(item.text);
        item.startWhenLong = false;
        if (align == AlignLeft || align == AlignCenter || align == AlignRight) {
            item.align = align;
        } else if (item.rtl || looksNumeric(item.text)) {
            item.align = AlignRight;
        } else {
            item.align = m_rightToLeft ? AlignRight : AlignLeft;
            item.startWhenLong = m_rightToLeft;
        }
    }

    void resolveDeferred()
    {
        m_ctx.m_totalPages = int(m_out.pages.size());
        for (const Deferred& d : m_deferred) {
            m_ctx.m_page = d.page + 1;
            DrawItem& item = m_out.pages[d.page].items[d.item];
            item.text = normaliseBreaks(m_exprs[d.obj->text].formula->evaluate(m_ctx, d.row).toText());
            resolveAlignment(item, d.obj->HorAlignment);
        }
    }

    struct Compiled
    {
        std::shared_ptr<Formula> formula;
        bool deferred = false; // reads the count of pages, known once every row is laid out
        bool pageNumbered = false; // reads the page's number
    };

    ReportDesign& m_design;
    ReportContext& m_ctx;
    LaidOutReport& m_out;
    bool m_rightToLeft = false; // the design's formula bIsRtl is True
    std::map<QString, Compiled> m_exprs;
    std::vector<Deferred> m_deferred;
    int m_y = 0;
    int m_bottom = 0;
    int m_bodyTop = 0;
    int m_pageFooterHeight = 0;
    int m_lastRow = -1;
    bool m_breakPending = false;
    bool m_inPageHeader = false;
    bool m_pageHeaderPending = false;
    bool m_firstPageStarted = false;
    int m_column = 0;
    int m_rowTop = 0;
    int m_rowHeight = 0;
    bool m_columnsOpen = false;
    int m_row = 0;
    bool m_finished = false;
};

} // namespace

bool checkFormula(const ReportDesign& design, const FormulaField& formula, QString* error)
{
    FieldResolver fields = [&design](const QString& table, const QString& column, QString* err) -> int {
        const DatabaseTable* t = design.table(table);
        if (!t) {
            *err = QStringLiteral("this table name is not known: %1").arg(table);
            return -1;
        }
        if (!t->fields().empty() && !t->field(column)) {
            *err = QStringLiteral("this field name is not known: {%1.%2}").arg(table, column);
            return -1;
        }
        return 0;
    };
    FormulaExists formulas = [&design](const QString& name) { return design.formula(name) != nullptr; };
    QString err;
    const bool ok = Formula::compile(formula.Text, formula.syntax, fields, formulas, &err) != nullptr;
    if (!ok && error)
        *error = err;
    return ok;
}

// What a layout in progress holds: the rows, their evaluation context and the layouter.
struct LayoutJob::State
{
    TableData data;
    std::unique_ptr<ReportContext> ctx;
    std::unique_ptr<Layouter> layouter;
    LaidOutReport* out = nullptr;
};

bool LayoutJob::start(ReportDesign& design, LaidOutReport* out, QString* error)
{
    m = std::make_unique<State>();
    *out = LaidOutReport();
    out->pageWidth = design.pageWidth();
    out->pageHeight = design.pageHeight();
    auto fail = [this, error](const QString& why) {
        if (error)
            *error = why;
        m.reset();
        return false;
    };
    QString err;
    const DatabaseTable* table = drivingTable(design);
    if (table && !readTable(design, *table, &m->data, &err))
        return fail(err);
    m->ctx = std::make_unique<ReportContext>(design, table, m->data);
    ReportContext& ctx = *m->ctx;
    // Every formula field must compile before a row is read through it.
    for (const auto& f : design.formulas())
        if (!ctx.formulaField(f->name(), &err))
            return fail(err);
    // A formula that refers to itself, directly or through others, could never be evaluated.
    QStringList names;
    for (const auto& f : design.formulas())
        names << f->name();
    const QStringList cycle = findFormulaCycle(names, [&ctx](const QString& name) {
        const auto f = ctx.formulaField(name, nullptr);
        return f ? f->referencedFormulas() : QStringList();
    });
    if (!cycle.isEmpty())
        return fail(QStringLiteral("%1: the formula refers to itself through {@%2}")
                        .arg(cycle.first(), cycle.join(QStringLiteral("} -> {@"))));

    if (!selectRows(ctx, &err))
        return fail(err);
    sortRows(ctx);
    findGroupRanges(ctx);
    out->recordCount = ctx.rowCount();
    if (ctx.rowCount() == 0)
        for (const auto& listener : design.noDataListeners)
            listener();

    // The rows are laid out through advance, the first page first.
    m->layouter = std::make_unique<Layouter>(design, ctx, *out);
    m->out = out;
    if (!m->layouter->prepare(&err))
        return fail(err);
    m->layouter->begin();
    return true;
}

bool LayoutJob::advance(int rows) { return !m || m->layouter->layoutRows(rows); }

bool LayoutJob::finished() const { return !m || m->layouter->finished(); }

bool LayoutJob::firstPageReady() const { return finished() || m->out->pages.size() > 1; }

LayoutJob::LayoutJob() = default;
LayoutJob::~LayoutJob() = default;

bool layoutReport(ReportDesign& design, LaidOutReport* out, QString* error)
{
    LayoutJob job;
    if (!job.start(design, out, error))
        return false;
    job.advance(std::numeric_limits<int>::max());
    return true;
}

namespace {

// The font a text item is painted in, as the painter of a page sets it.
struct PaintFontKey
{
    QString name;
    int size = -1; // hundredths of a point
    bool bold = false, italic = false, underline = false;
    bool operator==(const PaintFontKey&) const = default;
};

struct ShapeKey
{
    QString text;
    double width = 0;
    bool rtl = false;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.width, key.rtl); }

} // namespace

// Measuring a text shapes it, which is the dearest step of painting a page; a long report
// repeats the same texts page after page, so widths and shaped texts are kept per font, device
// resolution and text for the report's next pages. They are emptied when they grow large.
struct PaintCache
{
    struct FontWidths
    {
        PaintFontKey font;
        int dpiX = 0, dpiY = 0;
        QHash<QString, double> widths;
        // Texts laid out in lines, by text, box width and direction.
        QHash<ShapeKey, std::shared_ptr<const TextShape>> shapes;
        std::optional<double> leading, spaceWidth;
    };
    std::vector<std::unique_ptr<FontWidths>> fonts;

    FontWidths* widthsOf(const PaintFontKey& font, const QPaintDevice* device)
    {
        const int dpiX = device ? device->logicalDpiX() : 0;
        const int dpiY = device ? device->logicalDpiY() : 0;
        for (const auto& f : fonts)
            if (f->font == font && f->dpiX == dpiX && f->dpiY == dpiY)
                return f.get();
        if (fonts.size() >= 64) // a viewer zoomed through many sizes
            fonts.clear();
        auto widths = std::make_unique<FontWidths>();
        widths->font = font;
        widths->dpiX = dpiX;
        widths->dpiY = dpiY;
        fonts.push_back(std::move(widths));
        return fonts.back().get();
    }
};

namespace {

double cachedAdvance(const QFontMetricsF& metrics, PaintCache::FontWidths& cache, const QString& text)
{
    auto it = cache.widths.constFind(text);
    if (it != cache.widths.constEnd())
        return *it;
    if (cache.widths.size() > 50000)
        cache.widths.clear();
    const double advance = metrics.horizontalAdvance(text);
    cache.widths.insert(text, advance);
    return advance;
}

// The text laid out in lines for a box of the given width in the painter's font, kept for the
// same text, width and direction.
const TextShape& cachedShape(
    QPainter& painter, PaintCache::FontWidths& cache, const QString& text, double width, bool rtl)
{
    const ShapeKey key { text, width, rtl };
    auto found = cache.shapes.constFind(key);
    if (found != cache.shapes.constEnd())
        return **found;
    if (cache.shapes.size() > 50000)
        cache.shapes.clear();
    if (!cache.leading) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        cache.leading = metrics.leading();
        cache.spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    }
    return **cache.shapes.insert(
        key, shapeText(text, painter.font(), painter.device(), *cache.leading, *cache.spaceWidth, width, rtl));
}

// The glyphs of the texts of a page gathered by font and colour, so that a printer or PDF sink
// writes each gathering as one run of text rather than one per cell. Glyphs that cross the edge
// of their text's box are gathered under one clip for many boxes: a box joins a clip whose other
// boxes its crossing glyphs do not reach, and whose crossing glyphs do not reach it. The places
// already covered are kept per colour: an item that would be painted over them in another
// colour, or a filled one, has them painted first, so that what lies above stays above.
class GlyphBatches
{
public:
    // On a printer or PDF sink of print resolution glyphs are placed on whole device units: a
    // glyph moves by less than a hundredth of a millimetre, and the sink writes short whole
    // numbers for its places.
    explicit GlyphBatches(const QPainter& painter)
        : m_whole(painter.device() && painter.device()->logicalDpiX() >= kPrintResolution
            && painter.device()->logicalDpiY() >= kPrintResolution
            && painter.combinedTransform().type() <= QTransform::TxTranslate)
    {
    }

    // A text laid out in lines, placed in its box: the first line and those below it that fit
    // whole in the box (a line cut through its letters would show only their tops under the
    // text), each aligned left, right or centred in the box. Glyphs inside the box are gathered
    // with the page's other texts, those that cross its edge under a clip, and those wholly
    // outside it are left out.
    void addShaped(const TextShape& shape, const QRectF& box, int align, const QColor& color)
    {
        const QRectF local(QPointF(0, 0), box.size());
        const QPointF corner = box.topLeft();
        struct Crossing
        {
            const QRawFont* font;
            quint32 glyph;
            QPointF at;
        };
        std::vector<Crossing> crossing;
        QRectF crossingInk;
        int shown = 0;
        for (const TextShape::Line& line : shape.lines) {
            if (shown > 0 && line.bottom > local.height() + 1)
                break;
            ++shown;
            const double x = align == AlignRight ? local.width() - line.width - line.trailing
                : align == AlignCenter           ? (local.width() - line.width) / 2
                                                 : 0;
            // Most lines lie wholly inside their box; only the glyphs of one that does not are
            // held against the box one by one.
            const bool inside = local.contains(line.ink.translated(x, 0));
            for (int r = line.firstRun; r < line.firstRun + line.runs; ++r) {
                const TextShape::Run& run = shape.runs[r];
                Batch* batch = nullptr;
                for (int g = run.firstGlyph; g < run.firstGlyph + run.glyphs; ++g) {
                    const QPointF at = shape.positions[g] + QPointF(x, 0);
                    if (!inside) {
                        const QRectF ink = run.font.boundingRect(shape.glyphs[g]).translated(at).adjusted(-1, -1, 1, 1);
                        if (!local.contains(ink)) {
                            if (local.intersects(ink)) {
                                crossing.push_back(Crossing { &run.font, shape.glyphs[g], at });
                                crossingInk |= ink;
                            }
                            continue;
                        }
                    }
                    if (!batch)
                        batch = &batchOf(m_batches, run.font, color);
                    put(*batch, shape.glyphs[g], at + corner);
                }
            }
            if (line.bottom >= local.height())
                break;
        }
        if (!crossing.empty()) {
            std::vector<Batch>& batches = clipFor(box, crossingInk.translated(corner)).batches;
            for (const Crossing& c : crossing)
                put(batchOf(batches, *c.font, color), c.glyph, c.at + corner);
        }
        coveredOf(color.rgba()).push_back(box);
    }

    // A line across or down the page joins a line of the same pen that it continues: the rules
    // of a table's rows become one line per column.
    void addLine(const QPen& pen, const QPointF& from, const QPointF& to, const QRectF& covered)
    {
        const bool across = from.y() == to.y();
        const double start = across ? qMin(from.x(), to.x()) : qMin(from.y(), to.y());
        const double end = across ? qMax(from.x(), to.x()) : qMax(from.y(), to.y());
        const double at = across ? from.y() : from.x();
        for (Line& line : m_lines)
            if (line.across == across && line.at == at && start <= line.end && end >= line.start && line.pen == pen) {
                line.start = qMin(line.start, start);
                line.end = qMax(line.end, end);
                coveredOf(pen.color().rgba()).push_back(covered);
                return;
            }
        m_lines.push_back(Line { pen, across, at, start, end });
        coveredOf(pen.color().rgba()).push_back(covered);
    }

    // Paints what lies under r first when it is to be covered in another colour (or in any
    // colour when sameColourToo).
    void before(QPainter& painter, const QRectF& r, QRgb color, bool sameColourToo)
    {
        for (const auto& [rgba, rects] : m_covered) {
            if (rgba == color && !sameColourToo)
                continue;
            for (const QRectF& c : rects)
                if (c.intersects(r))
                    return flush(painter);
        }
    }

    void flush(QPainter& painter)
    {
        for (const Line& line : m_lines) {
            if (painter.pen() != line.pen)
                painter.setPen(line.pen);
            if (line.across)
                painter.drawLine(QPointF(line.start, line.at), QPointF(line.end, line.at));
            else
                painter.drawLine(QPointF(line.at, line.start), QPointF(line.at, line.end));
        }
        m_lines.clear();
        paint(painter, m_batches);
        for (Clip& clip : m_clips) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const QRectF& box : clip.boxes)
                path.addRect(box);
            painter.save();
            painter.setClipPath(path, Qt::IntersectClip);
            paint(painter, clip.batches);
            painter.restore();
        }
        m_clips.clear();
        for (auto& covered : m_covered)
            covered.second.clear();
    }

private:
    struct Batch
    {
        QRawFont font;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Line
    {
        QPen pen;
        bool across; // or down
        double at, start, end;
    };
    struct Clip
    {
        std::vector<QRectF> boxes, inks; // a box and what its crossing glyphs cover
        std::vector<Batch> batches;
    };
    const bool m_whole;
    std::vector<Batch> m_batches;
    std::vector<Clip> m_clips;
    std::vector<Line> m_lines;
    std::vector<std::pair<QRgb, std::vector<QRectF>>> m_covered;

    static Batch& batchOf(std::vector<Batch>& batches, const QRawFont& font, const QColor& color)
    {
        for (Batch& b : batches)
            if (b.color == color && b.font == font)
                return b;
        return batches.emplace_back(Batch { font, color, {}, {} });
    }

    void put(Batch& batch, quint32 glyph, const QPointF& at) const
    {
        batch.glyphs.append(glyph);
        batch.positions.append(m_whole ? QPointF(std::round(at.x()), std::round(at.y())) : at);
    }

    static void paint(QPainter& painter, std::vector<Batch>& batches)
    {
        for (Batch& batch : batches) {
            if (batch.glyphs.isEmpty())
                continue;
            const QPen& pen = painter.pen();
            if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != batch.color)
                painter.setPen(batch.color);
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.glyphs);
            run.setPositions(batch.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
            batch.glyphs.clear();
            batch.positions.clear();
        }
    }

    Clip& clipFor(const QRectF& box, const QRectF& ink)
    {
        for (Clip& clip : m_clips) {
            bool apart = true;
            for (size_t i = 0; apart && i < clip.boxes.size(); ++i)
                apart = clip.boxes[i] == box || (!ink.intersects(clip.boxes[i]) && !clip.inks[i].intersects(box));
            if (apart) {
                clip.boxes.push_back(box);
                clip.inks.push_back(ink);
                return clip;
            }
        }
        Clip& clip = m_clips.emplace_back();
        clip.boxes.push_back(box);
        clip.inks.push_back(ink);
        return clip;
    }

    std::vector<QRectF>& coveredOf(QRgb color)
    {
        for (auto& c : m_covered)
            if (c.first == color)
                return c.second;
        m_covered.emplace_back(color, std::vector<QRectF>());
        return m_covered.back().second;
    }
};

} // namespace

void paintPage(QPainter& painter, const LaidOutReport& report, int pageIndex, const QRectF& target)
{
    if (pageIndex < 0 || pageIndex >= int(report.pages.size()))
        return;
    const double sx = target.width() / report.pageWidth;
    const double sy = target.height() / report.pageHeight;
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    auto map = [&](const QRect& r) {
        return QRectF(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Font, pen and direction change only when an item needs another one.
    PaintFontKey currentFont;
    Qt::LayoutDirection currentDirection = Qt::LayoutDirectionAuto;
    std::optional<QFontMetricsF> metricsOfFont;
    PaintCache::FontWidths* widths = nullptr;
    if (!report.paintCache)
        report.paintCache = std::make_shared<PaintCache>();
    GlyphBatches batches(painter);
    // On a printer or PDF file of print resolution, a page at its true size is painted in the
    // units its texts were measured in by the layout.
    const bool printScale = sx == 1 && sy == 1 && painter.device()
        && painter.device()->logicalDpiX() == kPrintResolution && painter.device()->logicalDpiY() == kPrintResolution;
    for (const DrawItem& item : report.pages[pageIndex].items) {
        const QRectF r = map(item.rect);
        switch (item.type) {
        case DrawItem::Line: {
            QPen pen(item.color);
            pen.setWidthF(qMax(0.5, item.lineThickness * sy));
            const double half = pen.widthF() / 2;
            const QRectF covered = r.adjusted(-half, -half, half, half);
            batches.before(painter, covered, item.color.rgba(), false);
            if (item.rect.height() == 0 || item.rect.width() == 0) {
                batches.addLine(pen, r.topLeft(), item.rect.height() == 0 ? r.topRight() : r.bottomLeft(), covered);
                break;
            }
            if (pen != painter.pen())
                painter.setPen(pen);
            painter.drawLine(r.topLeft(),
                item.rect.height() == 0 ? r.topRight() : (item.rect.width() == 0 ? r.bottomLeft() : r.bottomRight()));
            break;
        }
        case DrawItem::Box: {
            QPen pen(item.color);
            pen.setWidthF(qMax(0.5, item.lineThickness * sy));
            const double half = pen.widthF() / 2;
            batches.before(painter, r.adjusted(-half, -half, half, half), item.color.rgba(), item.back.alpha() != 0);
            painter.setPen(item.color.alpha() == 0 ? QPen(Qt::NoPen) : pen);
            painter.setBrush(item.back.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(item.back));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case DrawItem::Picture:
            batches.before(painter, r, 0, true);
            painter.drawImage(r, item.image);
            break;
        case DrawItem::Text: {
            if (item.back.alpha() != 0) {
                batches.before(painter, r, 0, true);
                painter.fillRect(r, item.back);
            }
            if (item.text.isEmpty())
                break;
            const double pointSize = item.font.size * 20 * sy * 72.0 / dpi;
            if (pointSize < 0.5)
                break;
            // A text that the layout measured is painted as it was laid out, unless it is a
            // number too wide for its box, which is set smaller below.
            if (item.shape && printScale && (item.shape->fitsOneLine || !looksNumeric(item.text))) {
                const int align = item.startWhenLong && !item.shape->fitsOneLine ? AlignLeft : item.align;
                batches.before(painter, r, item.color.rgba(), false);
                batches.addShaped(*item.shape, r, align, item.color);
                break;
            }
            const PaintFontKey key { item.font.name, qRound(pointSize * 100), item.font.bold, item.font.italic,
                item.font.underline };
            if (!(key == currentFont)) {
                QFont f(item.font.name);
                f.setPointSizeF(pointSize);
                f.setBold(item.font.bold);
                f.setItalic(item.font.italic);
                f.setUnderline(item.font.underline);
                painter.setFont(f);
                currentFont = key;
                metricsOfFont.emplace(painter.fontMetrics());
                widths = report.paintCache->widthsOf(key, painter.device());
            }
            const bool multiLine = item.text.contains(QLatin1Char('\n'));
            // A number wider than its box is drawn on one line in a smaller size: broken over two
            // lines or cut at the box, it would read as another amount, date or telephone number.
            std::optional<QFontMetricsF> shrunk;
            if (!multiLine && looksNumeric(item.text)) {
                const double advance = cachedAdvance(*metricsOfFont, *widths, item.text);
                if (advance > r.width() && advance > 0) {
                    QFont smaller = painter.font();
                    smaller.setPointSizeF(pointSize * std::max(0.5, r.width() / advance));
                    painter.setFont(smaller);
                    currentFont = PaintFontKey {}; // the next text sets its own font again
                    shrunk.emplace(smaller, painter.device());
                }
            }
            // A Latin text that the report's direction put on the right shows its start when it is
            // wider than its box, as an address or e-mail reads from its beginning.
            const int align
                = item.startWhenLong && !multiLine && cachedAdvance(*metricsOfFont, *widths, item.text) > r.width()
                ? AlignLeft
                : item.align;
            // A plain text is laid out once for the report and its glyphs are painted with the
            // page's other texts of its font and colour.
            if (!shrunk && !item.font.underline && plainText(item.text)) {
                batches.before(painter, r, item.color.rgba(), false);
                batches.addShaped(cachedShape(painter, *widths, item.text, r.width(), item.rtl), r, align, item.color);
                break;
            }
            const QFontMetricsF& metrics = shrunk ? *shrunk : *metricsOfFont;
            const double advance = multiLine ? 0
                : shrunk                     ? shrunk->horizontalAdvance(item.text)
                                             : cachedAdvance(metrics, *widths, item.text);
            const bool fits = shrunk || (!multiLine && advance <= r.width() && metrics.height() <= r.height() + 1);
            // What is drawn at once keeps its place above what was drawn before it.
            batches.before(painter, r, item.color.rgba(), false);
            // Text takes only its colour from the pen: a line's pen of the same colour is kept,
            // as every change of pen is written out again by a printer or PDF sink.
            const QPen& pen = painter.pen();
            if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != item.color)
                painter.setPen(item.color);
            const Qt::LayoutDirection direction = item.rtl ? Qt::RightToLeft : Qt::LeftToRight;
            if (direction != currentDirection) {
                painter.setLayoutDirection(direction);
                currentDirection = direction;
            }
            int flags = Qt::AlignTop | Qt::AlignAbsolute; // right means right on the page, whatever the text direction
            flags |= align == AlignRight ? Qt::AlignRight : align == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
            if (!fits) {
                painter.drawText(r, flags | Qt::TextWordWrap, item.text);
            } else {
                const double x = align == AlignRight ? r.right() - advance
                    : align == AlignCenter           ? r.left() + (r.width() - advance) / 2
                                                     : r.left();
                painter.drawText(QPointF(x, r.top() + metrics.ascent()), item.text);
            }
            break;
        }
        }
    }
    batches.flush(painter);
    painter.restore();
}

QRectF printTarget(const LaidOutReport& report, const QPaintDevice& device)
{
    return QRectF(
        0, 0, report.pageWidth * device.logicalDpiX() / 1440.0, report.pageHeight * device.logicalDpiY() / 1440.0);
}

bool writePdf(const LaidOutReport& report, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPrintResolution);
        writer.setPageSize(QPageSize(QSizeF(report.pageWidth / 1440.0, report.pageHeight / 1440.0), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Cannot start the PDF file");
            file.cancelWriting();
            return false;
        }
        const QRectF target = printTarget(report, writer);
        for (int i = 0; i < int(report.pages.size()); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, report, i, target);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool findText(const LaidOutReport& report, const QString& what, int* page, int* item)
{
    for (int p = qMax(0, *page); p < int(report.pages.size()); ++p) {
        const auto& items = report.pages[p].items;
        for (int i = (p == *page ? qMax(0, *item) : 0); i < int(items.size()); ++i)
            if (items[i].type == DrawItem::Text && items[i].text.contains(what, Qt::CaseInsensitive)) {
                *page = p;
                *item = i;
                return true;
            }
    }
    return false;
}

} // namespace rpt
