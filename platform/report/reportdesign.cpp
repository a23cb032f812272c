/*
 * Builds and queries the in-memory tree of a report design, where areas own sections and sections
 * own printed objects. Parents hold children through unique_ptr, so the references handed out and
 * the back pointers to section and area survive later additions. Name lookups are linear scans
 * that return the first match or null. Columns are read from the database when a table is given
 * its location, and field names take the braced "{Table.Field}" form that splitFieldName takes
 * apart again.
 */
#include "reportdesign.h"

#include "platform/db/database.h"

namespace rpt {

void ReportObject::setLeftEdge(int left)
{
    if (m_kind == ObjectKind::Line || m_kind == ObjectKind::Box) {
        // The right edge is derived from Left, so it must be read before Left changes. With Left
        // 100 and Width 50, moving the edge to 120 keeps the right at 150 and leaves Width 30. A
        // left beyond the right edge gives a negative Width.
        const int r = right();
        Left = left;
        Width = r - left;
    } else {
        Left = left;
    }
}

ReportObject& Section::add(ObjectKind kind, const QString& name)
{
    m_objects.push_back(std::make_unique<ReportObject>(kind, name));
    m_objects.back()->m_section = this;
    return *m_objects.back();
}

Section& Area::addSection(const QString& name, int height)
{
    m_sections.push_back(std::make_unique<Section>(name, height));
    m_sections.back()->m_area = this;
    return *m_sections.back();
}

QString DatabaseTable::location() const { return m_database ? m_database->path() : QString(); }

// Any earlier field list is dropped first, so pointers obtained from field() do not survive this
// call.
bool DatabaseTable::setLocation(std::shared_ptr<db::Database> database)
{
    m_database = std::move(database);
    m_fields.clear();
    if (!m_database)
        return false;
    try {
        // The table name comes from the design; it is bound as a value, never spliced into the SQL.
        db::Recordset rs = m_database->OpenSnapshot(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"), { m_name, m_database->schema() });
        for (; !rs.Eof(); rs.MoveNext()) {
            DatabaseField f;
            f.column = rs.value(0).toString();
            f.declaredType = rs.value(1).toString();
            f.name = QLatin1Char('{') + m_name + QLatin1Char('.') + f.column + QLatin1Char('}');
            m_fields.push_back(f);
        }
    } catch (const db::DbError&) {
        return false;
    }
    return !m_fields.empty();
}

const DatabaseField* DatabaseTable::field(const QString& column) const
{
    for (const auto& f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

ReportDesign::ReportDesign(const QString& name)
    : m_name(name)
{
}

int ReportDesign::pageWidth() const
{
    const bool letter = PaperSize == PaperLetter;
    // Portrait sizes in twips: Letter is 8.5 by 11 inches, so 8.5 * 1440 = 12240 and 11 * 1440 =
    // 15840. Landscape swaps the two.
    const int w = letter ? 12240 : 11906;
    const int h = letter ? 15840 : 16838;
    return PaperOrientation == Landscape ? h : w;
}

int ReportDesign::pageHeight() const
{
    const bool letter = PaperSize == PaperLetter;
    const int w = letter ? 12240 : 11906;
    const int h = letter ? 15840 : 16838;
    return PaperOrientation == Landscape ? w : h;
}

DatabaseTable& ReportDesign::addTable(const QString& name)
{
    m_tables.push_back(std::make_unique<DatabaseTable>(name));
    return *m_tables.back();
}

DatabaseTable* ReportDesign::table(const QString& name) const
{
    for (const auto& t : m_tables)
        if (t->name().compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

Area& ReportDesign::addArea(AreaKind kind, const QString& name)
{
    m_areas.push_back(std::make_unique<Area>(kind, name));
    return *m_areas.back();
}

// With a details area present, groups made by addGroup nest around it, so asking for GroupHeader
// finds the outermost group's area but GroupFooter the innermost one's.
Area* ReportDesign::area(AreaKind kind) const
{
    for (const auto& a : m_areas)
        if (a->kind() == kind)
            return a.get();
    return nullptr;
}

// The returned Group lives by value in a vector, so the reference is good only until the next
// addGroup; the header and footer areas stay put.
Group& ReportDesign::addGroup(const QString& conditionField, Area** header, Area** footer)
{
    const int level = int(m_groups.size());
    m_groups.push_back(Group { conditionField, SortAscending });
    auto detailsAt = [this] {
        for (size_t i = 0; i < m_areas.size(); ++i)
            if (m_areas[i]->kind() == AreaKind::Details)
                return i;
        // Without a details area both new areas go to the end of the list.
        return m_areas.size();
    };
    const QString n = QString::number(level + 1);
    // An inner group's header comes right before the details, its footer right after them.
    auto gh = std::make_unique<Area>(AreaKind::GroupHeader, QStringLiteral("GroupHeaderArea") + n);
    gh->groupLevel = level;
    Area* ghp = gh.get();
    m_areas.insert(m_areas.begin() + long(detailsAt()), std::move(gh));
    auto gf = std::make_unique<Area>(AreaKind::GroupFooter, QStringLiteral("GroupFooterArea") + n);
    gf->groupLevel = level;
    Area* gfp = gf.get();
    // Inserting the header moved the details one place on, so the position is looked up again.
    // From PageHeader, Details, PageFooter, the first group gives PageHeader, Header1, Details,
    // Footer1, PageFooter; a second puts Header2 and Footer2 directly around Details, inside the
    // first pair.
    const size_t d = detailsAt();
    m_areas.insert(m_areas.begin() + long(d < m_areas.size() ? d + 1 : d), std::move(gf));
    if (header)
        *header = ghp;
    if (footer)
        *footer = gfp;
    return m_groups.back();
}

FormulaField& ReportDesign::addFormula(const QString& name, const QString& text)
{
    m_formulas.push_back(std::make_unique<FormulaField>(name));
    m_formulas.back()->Text = text;
    return *m_formulas.back();
}

FormulaField* ReportDesign::formula(const QString& name) const
{
    for (const auto& f : m_formulas)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

bool ReportDesign::setFormulaText(const QString& name, const QString& text)
{
    FormulaField* f = formula(name);
    if (!f)
        return false;
    f->Text = text;
    // The syntax is kept with the formula, so changing the design's FormulaSyntax later does not
    // alter how this text is read.
    f->syntax = FormulaSyntax;
    return true;
}

Section* ReportDesign::section(const QString& name) const
{
    // Unlike object(), this match is case-sensitive and does not trim the name.
    for (const auto& a : m_areas)
        for (const auto& s : a->sections())
            if (s->name() == name)
                return s.get();
    return nullptr;
}

ReportObject* ReportDesign::object(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const auto& a : m_areas)
        for (const auto& s : a->sections())
            for (const auto& o : s->objects())
                if (o->name().compare(wanted, Qt::CaseInsensitive) == 0)
                    return o.get();
    return nullptr;
}

std::vector<ReportObject*> ReportDesign::allObjects() const
{
    std::vector<ReportObject*> out;
    for (const auto& a : m_areas)
        for (const auto& s : a->sections())
            for (const auto& o : s->objects())
                out.push_back(o.get());
    return out;
}

QString ReportDesign::selectionSortAndFormulaTexts() const
{
    // The texts are joined without separators, so the result serves for searching for braced
    // names, not for parsing as a formula.
    QString all = RecordSelectionFormula;
    for (const auto& f : m_formulas)
        all += f->Text;
    for (const auto& s : RecordSortFields)
        all += s.field;
    for (const auto& g : m_groups)
        all += g.conditionField;
    return all;
}

QString ReportDesign::columnNamingTexts() const
{
    QString all = selectionSortAndFormulaTexts();
    for (const auto& area : m_areas)
        for (const auto& section : area->sections()) {
            all += section->suppressFormula;
            for (const auto& o : section->objects())
                all += o->text + o->suppressFormula;
        }
    return all;
}

// Blanks around the whole text and around each name are dropped: "{ Orders . Id }" gives "Orders"
// and "Id". Either output may be null, and neither is written when the result is false.
bool splitFieldName(const QString& fieldName, QString* table, QString* column)
{
    const QString t = fieldName.trimmed();
    if (!t.startsWith(QLatin1Char('{')) || !t.endsWith(QLatin1Char('}')))
        return false;
    const QString inner = t.mid(1, t.size() - 2);
    // The first dot divides the names, so "{a.b.c}" gives table "a" and column "b.c". A missing
    // dot (-1) and one right after the brace (0) are both refused, while "{Orders.}" passes with
    // an empty column.
    const int dot = inner.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    if (table)
        *table = inner.left(dot).trimmed();
    if (column)
        *column = inner.mid(dot + 1).trimmed();
    return true;
}

} // namespace rpt
