// The report formula language: any text is compiled or refused with an error, and what compiles
// evaluates without harm against rows of every kind of value.

#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/report/formula.h"

#include <cstdint>

namespace {

// Three rows whose fields change kind along both axes, so one formula meets different kinds of
// operands as it moves from row to row.
class Rows : public rpt::EvalContext
{
public:
    rpt::Value fieldValue(int column, int row) override
    {
        // A formula may ask for a row outside 0 to 2, which gives an empty value.
        if (row < 0 || row >= rowCount())
            return rpt::Value();
        // Column 1 gives a string in row 0, an empty value in row 1 and, as 3 falls to the
        // default, a boolean in row 2.
        switch ((column + row) % 4) {
        case 0:
            return rpt::Value::number(row * 12.5 - 7);
        case 1:
            return rpt::Value::string(QStringLiteral("כהן משה"));
        case 2:
            return rpt::Value();
        default:
            return rpt::Value::boolean(row % 2);
        }
    }
    rpt::Value formulaValue(const QString& name, int row) override
    {
        return name.size() % 2 ? rpt::Value::number(row) : rpt::Value::string(name);
    }
    std::pair<int, int> groupRange(int, int) override { return { 0, rowCount() }; }
    int rowCount() const override { return 3; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    // The choice has to be taken before rest(), which uses up the whole input.
    const int syntax = in.byte() % 2;
    const QString text = in.rest();
    QString error;
    const auto fields = [](const QString& table, const QString& column, QString* problem) {
        if (table.isEmpty() || column.isEmpty()) {
            *problem = QStringLiteral("no such field");
            return -1;
        }
        // Table "ab" with column "cde" gives 5 % 5, column 0; results stay within 0 to 4.
        return int((table.size() + column.size()) % 5);
    };
    const auto formulas = [](const QString& name) { return name.size() < 8; };
    const auto formula = rpt::Formula::compile(text, syntax, fields, formulas, &error);
    if (!formula) {
        FUZZ_CHECK(!error.isEmpty(), "a refused formula without an error: %s", qPrintable(text));
        return 0;
    }
    Rows rows;
    for (int row = 0; row < rows.rowCount(); ++row)
        formula->evaluate(rows, row);
    return 0;
}
