#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

// The object model of a report design: paper, database tables, areas with their sections and
// the objects printed in them, formula fields, record sort fields, the record selection and the
// groups. Positions and sizes are twips (1/1440 inch) relative to the section's top-left corner.
namespace rpt {

class ReportDesign;
class Section;

// Object kinds; the numbers are the codes that the layout and mirroring rules test.
enum class ObjectKind : int {
    Field = 1, // database field, formula field, summary or special field: shows an expression
    Text = 2, // fixed text
    Line = 3,
    Box = 4,
    Subreport = 5,
    Graph = 7,
    CrossTab = 8,
    BlobField = 9,
    Picture = 101,
};

// Horizontal alignment of a text or field object.
enum HorAlignment : int { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

enum PaperOrientation : int { Portrait = 1, Landscape = 2 };
enum PaperSize : int { PaperLetter = 1, PaperA4 = 9 };
enum FormulaSyntax : int { CrystalSyntax = 0, BasicSyntax = 1 };
enum SortDirection : int { SortAscending = 0, SortDescending = 1 };

struct FontSpec
{
    QString name = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    int charset = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class ReportObject
{
public:
    ReportObject(ObjectKind kind, const QString& name)
        : m_kind(kind)
        , m_name(name)
    {
    }
    ObjectKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    // Geometry. Assigning Left moves the whole object. Lines and boxes are also addressed by their
    // right edge: setRight moves the right edge, setLeftEdge the left one, each keeping the other.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int right() const { return Left + Width; }
    void setRight(int right) { Width = right - Left; }
    // Moving the left edge of a line or box keeps its right edge; of any other object its width.
    void setLeftEdge(int left);

    bool Suppress = false;
    QString suppressFormula; // conditional suppression: an expression; true hides the object
    bool keepTogether = true;
    int HorAlignment = AlignDefault;
    QColor TextColor = Qt::black;
    QColor BackColor = Qt::transparent;
    QColor FillColor = Qt::transparent; // boxes
    QColor LineColor = Qt::black; // lines and boxes
    int LineThickness = 15; // twips
    FontSpec Font;
    bool canGrow = false; // a field whose text needs more lines grows its section

    QString text; // text objects: the printed text; field objects: the expression shown
    QImage picture; // picture objects
    QString picturePath; // the file the picture was loaded from, if any

    Section* section() const { return m_section; }

private:
    friend class Section;
    ObjectKind m_kind;
    QString m_name;
    Section* m_section = nullptr;
};

enum class AreaKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, ReportFooter, PageFooter };

class Area;

class Section
{
public:
    Section(const QString& name, int height)
        : Height(height)
        , m_name(name)
    {
    }
    const QString& name() const { return m_name; }
    int Height;
    bool Suppress = false;
    QString suppressFormula;
    bool newPageAfter = false;
    // Called each time the section is laid out, before its objects are evaluated.
    std::function<void(ReportDesign&, Section&)> onFormat;

    ReportObject& add(ObjectKind kind, const QString& name);
    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return m_objects; }
    Area* area() const { return m_area; }

private:
    friend class Area;
    QString m_name;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
    Area* m_area = nullptr;
};

class Area
{
public:
    Area(AreaKind kind, const QString& name)
        : m_kind(kind)
        , m_name(name)
    {
    }
    AreaKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    Section& addSection(const QString& name, int height);
    const std::vector<std::unique_ptr<Section>>& sections() const { return m_sections; }
    int groupLevel = -1; // group header and footer areas: index into the design's groups

    // Details printed in several columns (label sheets): across the page, then down.
    int columnCount = 1;
    int columnWidth = 0; // twips, from one column's left to the next one's
    bool columnsFromRight = false; // the first column at the right (a right-to-left sheet)
private:
    AreaKind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<Section>> m_sections;
};

struct DatabaseField
{
    QString name; // "{Table.Field}"
    QString column; // the column in the table
    QString declaredType;
};

class DatabaseTable
{
public:
    explicit DatabaseTable(const QString& name)
        : m_name(name)
    {
    }
    const QString& name() const { return m_name; }
    // The file of the database that holds the table; empty before setLocation.
    QString location() const;
    // Points the table at a database open on the run's connection (the main database or one
    // attached to it) and reads the table's fields from it; the layout reads the rows through the
    // same connection. Returns false (and leaves no fields) when the table cannot be read there.
    bool setLocation(std::shared_ptr<db::Database> database);
    const std::shared_ptr<db::Database>& database() const { return m_database; }
    const std::vector<DatabaseField>& fields() const { return m_fields; }
    const DatabaseField* field(const QString& column) const; // case-insensitive

private:
    QString m_name;
    std::shared_ptr<db::Database> m_database;
    std::vector<DatabaseField> m_fields;
};

class FormulaField
{
public:
    explicit FormulaField(const QString& name)
        : m_name(name)
    {
    }
    const QString& name() const { return m_name; }
    QString Text;
    int syntax = CrystalSyntax; // the syntax the text was written in
private:
    QString m_name;
};

struct SortField
{
    QString field; // "{Table.Field}"
    int direction = SortAscending;
};

struct Group
{
    QString conditionField; // "{Table.Field}"
    int direction = SortAscending;
};

class ReportDesign
{
public:
    explicit ReportDesign(const QString& name = QString());
    ReportDesign(const ReportDesign&) = delete;
    ReportDesign& operator=(const ReportDesign&) = delete;

    const QString& name() const { return m_name; }

    int PaperSize = PaperA4; // 9 A4, 1 Letter; other codes lay out on A4
    int PaperOrientation = Portrait;
    int leftMargin = 360;
    int topMargin = 360;
    int rightMargin = 360;
    int bottomMargin = 360;
    // Page size in twips for the paper and orientation.
    int pageWidth() const;
    int pageHeight() const;

    // The syntax in which formula texts written from now on are read.
    int FormulaSyntax = CrystalSyntax;

    DatabaseTable& addTable(const QString& name);
    const std::vector<std::unique_ptr<DatabaseTable>>& tables() const { return m_tables; }
    DatabaseTable* table(const QString& name) const; // case-insensitive

    Area& addArea(AreaKind kind, const QString& name);
    const std::vector<std::unique_ptr<Area>>& areas() const { return m_areas; }
    Area* area(AreaKind kind) const; // the first area of that kind

    // Groups are outermost first. Adding one adds its header and footer areas.
    Group& addGroup(const QString& conditionField, Area** header = nullptr, Area** footer = nullptr);
    const std::vector<Group>& groups() const { return m_groups; }

    FormulaField& addFormula(const QString& name, const QString& text = QString());
    const std::vector<std::unique_ptr<FormulaField>>& formulas() const { return m_formulas; }
    FormulaField* formula(const QString& name) const; // case-insensitive
    // Sets a formula's text in the current FormulaSyntax. Returns false when there is no such formula.
    bool setFormulaText(const QString& name, const QString& text);

    std::vector<SortField> RecordSortFields;
    // The selection formula; a row is shown when it evaluates to True (empty: every row).
    QString RecordSelectionFormula;

    // Every section and object, in area, section and object order.
    Section* section(const QString& name) const; // exact name
    ReportObject* object(const QString& name) const; // case-insensitive, trimmed
    std::vector<ReportObject*> allObjects() const;

    // The texts of the design that name columns apart from its sections: the selection, the
    // formulas, the sort fields and the group conditions, joined.
    QString selectionSortAndFormulaTexts() const;
    // Those texts and every section's suppression condition and every object's text and
    // suppression condition: every text in which the design can name "{table.column}".
    QString columnNamingTexts() const;

    // Called when a layout finds no rows to show.
    std::vector<std::function<void()>> noDataListeners;

private:
    QString m_name;
    std::vector<std::unique_ptr<DatabaseTable>> m_tables;
    std::vector<std::unique_ptr<Area>> m_areas;
    std::vector<Group> m_groups;
    std::vector<std::unique_ptr<FormulaField>> m_formulas;
};

// Splits "{Table.Field}" into its two names; false when the text is not of that form.
bool splitFieldName(const QString& fieldName, QString* table, QString* column);

} // namespace rpt
