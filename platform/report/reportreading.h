#pragma once

// Reading a report's rows, inside the report runtime: the table that a design shows is read once,
// its formulas are evaluated over the rows, and the rows are selected, sorted and grouped before
// they are laid out. Not for use outside platform/report.
#include "formula.h"
#include "reportdesign.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace rpt::detail {

class SpilledRows;

// The rows of a table held a column at a time, each value as its kind and one number: a date, a
// number or a Boolean as itself, a text as the index of the column's distinct texts, which every
// row of the same text shares. A column's numbers take 32 bits each while every one of them is a
// whole number that fits, as identifiers, days, flags and the indexes of texts do. A long table
// takes little more than its numbers.
// Only the columns kept in memory are held so (those the rows are sorted and grouped by, which
// every row is compared on); the values of the others are written to a temporary file as they are
// read and read back a few hundred rows at a time in the order the report shows them (valueAt),
// so that a long report holds few of the values it shows. Where no temporary file can be made,
// every column is kept in memory.
class TableData
{
public:
    TableData();
    ~TableData();
    TableData(const TableData&) = delete;
    TableData& operator=(const TableData&) = delete;

    QStringList columns;

    int rowCount() const { return m_rows; }
    // The value of a column at the row shown at position (0-based) of order, which lists rows of
    // the table; Null outside them. Any column, kept in memory or not.
    Value valueAt(const std::vector<int>& order, int position, int column) const;
    // The kind, number and text of a value of a column kept in memory without copying it (column
    // and row, in the table's order, within the table).
    Value::Type type(int row, int column) const { return m_columns[size_t(column)].types[size_t(row)]; }
    double number(int row, int column) const { return m_columns[size_t(column)].at(row); }
    const QString& text(int row, int column) const
    {
        const Column& c = m_columns[size_t(column)];
        return c.texts[size_t(c.at(row))];
    }

    // Reading: the columns, which of them are kept in memory and the count of rows to come first
    // (beginReading), then each row's values in column order, and endReading (false with the error
    // when the temporary file could not take the rows).
    void setColumnCount(int count) { m_columns.resize(size_t(count)); }
    void keepInMemory(int column) { m_columns[size_t(column)].kept = true; }
    void beginReading(int rows);
    void append(int column, const Value& v);
    void endRow();
    bool endReading(QString* error);

private:
    struct Column
    {
        bool kept = false; // held in memory, not written to the temporary file
        int slot = -1; // a column not kept: its place in the rows of the temporary file
        std::vector<Value::Type> types;
        // Each value's number (a text's index in texts): whole while every one fits, else wide.
        std::vector<qint32> whole;
        std::vector<double> numbers;
        bool wide = false;
        std::vector<QString> texts; // the distinct texts in the order first read
        QHash<QString, int> indexOf; // while reading
        double at(int row) const { return wide ? numbers[size_t(row)] : whole[size_t(row)]; }
    };
    Value keptValue(int row, int column) const;

    std::vector<Column> m_columns;
    std::unique_ptr<SpilledRows> m_spilled; // null when every column is kept in memory
    int m_rows = 0;
};

// Rows read between two tells of a long table's reading to its progress (PrintProgressScope); a
// table of fewer rows is read and laid out without a word to it.
constexpr int kRowsPerProgressTell = 1024;

// Reads the rows of the table in one read transaction on the connection its database is open on:
// the columns the design names (every column when they are not known), each row converted once as
// it is read. The columns that the rows are sorted or grouped by and those that the report's totals
// read are kept in memory. A long table tells the rows read of its rows to the innermost
// PrintProgressScope every kRowsPerProgressTell rows; an answer false stops the reading (false, with
// cancelled set).
bool readTable(
    const ReportDesign& design, const DatabaseTable& table, TableData* out, QString* error, bool* cancelled = nullptr);

// The table whose rows the report shows: the first of the design's tables that its texts name.
const DatabaseTable* drivingTable(const ReportDesign& design);

// The rows of a report as its formulas see them: in the order they are shown, with their groups,
// the page being laid out and the count of pages.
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
        // Every row reads the same formulas by the same spelling: found by it without folding
        // its case.
        const auto spelled = m_bySpelling.constFind(name);
        if (spelled != m_bySpelling.constEnd())
            return *spelled;
        const QString key = name.toLower();
        auto it = m_compiled.find(key);
        if (it != m_compiled.end()) {
            if (!it->second && error)
                *error = m_compileErrors[key];
            if (it->second)
                m_bySpelling.insert(name, it->second);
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
        if (f)
            m_bySpelling.insert(name, f);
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

    Value fieldValue(int column, int row) override { return m_data.valueAt(m_order, row, column); }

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
    QHash<QString, std::shared_ptr<Formula>> m_bySpelling; // the compiled formulas by the names as read
    std::map<QString, QString> m_compileErrors;
    int m_depth = 0;
    int m_page = 1;
    int m_totalPages = 1;
};

// The three steps that order a report's rows before they are laid out: select them, sort them
// and find where each group begins and ends. Each works on the context's row order.

// Selection: the rows that the record selection formula keeps, evaluated over every row in table
// order (every row without one). False with the error when the formula does not compile. A long
// table tells the rows evaluated of its rows to the innermost PrintProgressScope every
// kRowsPerProgressTell rows; an answer false stops it (false, with cancelled set).
bool selectRows(ReportContext& ctx, QString* error, bool* cancelled = nullptr);

// Sort: the groups' fields first, then the record sort fields, stable; fields that the table
// lacks are left out.
void sortRows(ReportContext& ctx);

// Group ranges: for every group level and sorted row, the first row of its group and the row
// after its last. A group ends where its field or an outer group's field changes.
void findGroupRanges(ReportContext& ctx);

} // namespace rpt::detail
