#include "platform/report/formula.h"
#include "platform/report/reportdesign.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rpt;

namespace {

// Rows of one table with the columns Amount, Name, When, Flag, Text.
class TableContext : public EvalContext
{
public:
    std::vector<std::vector<Value>> rows;
    Value fieldValue(int column, int row) override
    {
        if (row < 0 || row >= int(rows.size()))
            return Value();
        return rows[row][column];
    }
    Value formulaValue(const QString& name, int row) override
    {
        if (name.compare(QLatin1String("Twice"), Qt::CaseInsensitive) == 0)
            return Value::number(fieldValue(0, row).num * 2);
        return Value();
    }
    std::pair<int, int> groupRange(int column, int row) override
    {
        // Rows group by the Name column (1).
        if (column != 1)
            return { 0, int(rows.size()) };
        int a = row, b = row + 1;
        while (a > 0 && rows[a - 1][1].str == rows[row][1].str)
            --a;
        while (b < int(rows.size()) && rows[b][1].str == rows[row][1].str)
            ++b;
        return { a, b };
    }
    int rowCount() const override { return int(rows.size()); }
    int pageNumber() const override { return 3; }
    int totalPageCount() const override { return 7; }
};

const QStringList kColumns { "Amount", "Name", "When", "Flag", "Text" };

FieldResolver resolver()
{
    return [](const QString& table, const QString& column, QString* err) {
        if (table.compare(QLatin1String("T"), Qt::CaseInsensitive) != 0) {
            *err = QStringLiteral("unknown table %1").arg(table);
            return -1;
        }
        for (int i = 0; i < kColumns.size(); ++i)
            if (kColumns[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        *err = QStringLiteral("unknown field %1").arg(column);
        return -1;
    };
}

FormulaExists formulas()
{
    return [](const QString& name) { return name.compare(QLatin1String("Twice"), Qt::CaseInsensitive) == 0; };
}

TableContext fixture()
{
    TableContext ctx;
    const double jan5 = dateToSerial(QDate(2026, 1, 5));
    ctx.rows = {
        { Value::number(1234.5), Value::string("Cohen"), Value::date(jan5 + 23.0 / 24), Value::boolean(true),
            Value::string("12") },
        { Value::number(-250), Value::string("Cohen"), Value(), Value::boolean(false), Value::string("a\"b") },
        { Value(), Value::string("Levi"), Value::date(jan5 + 40), Value::boolean(true), Value() },
    };
    return ctx;
}

struct Case
{
    const char* formula;
    int row;
    const char* expected; // the printed text; "<null>" for Null
    int syntax = CrystalSyntax;
};

QString run(TableContext& ctx, const QString& text, int row, int syntax = CrystalSyntax)
{
    QString error;
    auto f = Formula::compile(text, syntax, resolver(), formulas(), &error);
    if (!f)
        return QStringLiteral("<error: %1>").arg(error);
    const Value v = f->evaluate(ctx, row);
    return v.isNull() ? QStringLiteral("<null>") : v.toText();
}

} // namespace

TEST(FormulaLanguage, ValueFormulasOfTheFieldComposer)
{
    const QString M = "CStr(Abs({T.Amount}), \"###,##0.0#\")";
    const QString money = "IIF({T.Amount}>= 0, " + M + ", \"(\" & " + M + " & \")\")";
    const QString money5 = "IIF({T.Amount}>= 0, " + M + ", \"-\" & " + M + " & \"\")";
    const QString date = "If (IsDate(CStr({T.When})))then  CStr(DateValue({T.When})) else \"  -  \"";
    const QString number = "If(IsNull({T.Amount})) then \"E\" Else CStr({T.Amount}, \"#\")";
    const QString number2 = "If(IsNull({T.Amount}) Or {T.Amount}=999999) then \"E\" Else CStr({T.Amount}, \"#\")";
    const QString percent = "CStr({T.Amount}, '###.##') & '%' ";
    const QString asText = "If( IsNumeric( {T.Text} )) then  CStr(ToNumber({T.Text}), \"#\") else  CStr({T.Text})";
    struct Row
    {
        QString formula;
        int row;
        QString expected;
    } cases[] = {
        { money, 0, "1,234.5" },
        { money, 1, "(250.0)" },
        { money, 2, "<null>" },
        { money5, 1, "-250.0" },
        { "CStr(Abs({T.Amount}), \"###,##0.0#\")", 1, "250.0" },
        { date, 0, "05/01/2026" },
        { date, 1, "  -  " },
        { number, 0, "1235" },
        { number, 2, "E" },
        { number2, 2, "E" },
        { percent, 1, "-250%" },
        { asText, 0, "12" },
        { asText, 1, "a\"b" },
        { "CStr({T.Name})", 0, "Cohen" },
        { "CStr(RecordNumber - 1 + 1041, \"000000000\")", 2, "000001043" },
        { "\"a\" & Chr(10) & Chr(13) & \"b\"", 0, "a\n\rb" },
        { "\"say \"\"hi\"\"\"", 0, "say \"hi\"" },
        { "'it''s'", 0, "it's" },
    };
    TableContext ctx = fixture();
    for (const Row& c : cases)
        EXPECT_EQ(run(ctx, c.formula, c.row), c.expected) << c.formula.toStdString() << " row " << c.row;
}

// A date that CStr wrote in the user's short form reads back through DateValue as the same day,
// also where the form puts the month first.
TEST(FormulaLanguage, ADateWrittenAsTextReadsBackAsTheSameDayUnderTheUsersLocale)
{
    TableContext ctx = fixture();
    for (const char* day : { "2026,1,5", "2026,12,15", "2026,2,1" }) {
        SCOPED_TRACE(day);
        const QString date = QStringLiteral("DateValue(%1)").arg(QLatin1String(day));
        EXPECT_EQ(run(ctx, "DateValue(CStr(" + date + ")) = " + date, 0), "True");
        EXPECT_EQ(run(ctx, "CStr(DateValue(CStr(" + date + ")))", 0), run(ctx, "CStr(" + date + ")", 0));
    }
}

TEST(FormulaLanguage, SelectionFormulaPieces)
{
    struct Row
    {
        QString formula;
        QString expectedRows; // rows for which the formula is true
    } cases[] = {
        { "True", "012" },
        { "({T.When}>=DateValue(2026,1,5) And Not IsNull({T.When})) And ({T.When}<DateValue(2026,1,6) And Not "
          "IsNull({T.When}))",
            "0" },
        { "{T.Amount} In [1234.5, -250]", "01" },
        { "Not ({T.Amount} In [1234.5])", "1" },
        { "{T.Name}=\"COHEN\"", "01" },
        { "{T.Text}=\"a\"\"b\"", "1" },
        // Texts compare as the database's text columns compare them: the Latin letters in either
        // case alike, every other letter as it is.
        { "{T.Name} In ['COHEN', 'levi']", "012" },
        { "\"Caf\u00e9\"=\"CAF\u00e9\" And \"Caf\u00e9\"<>\"CAF\u00c9\"", "012" },
        { "{T.Flag}=CBool(-1)", "02" },
        { "{T.Flag}=CBool(0)", "1" },
        { "IsNull({T.Amount})", "2" },
        { "Not IsNull({T.When})", "02" },
        { "{T.Name} Like \"?ev*\"", "2" },
        { "{T.Amount}<>ToNumber(1234.5)", "1" },
        { " ( {T.Name}=\"Levi\" Or {T.Amount}>0 )  And Not IsNull({T.Name})", "02" },
        { "If {T.Flag} then True else False", "02" },
    };
    TableContext ctx = fixture();
    for (const Row& c : cases) {
        QString error;
        auto f = Formula::compile(c.formula, CrystalSyntax, resolver(), formulas(), &error);
        ASSERT_TRUE(f) << c.formula.toStdString() << ": " << error.toStdString();
        QString got;
        for (int r = 0; r < ctx.rowCount(); ++r)
            if (f->evaluate(ctx, r).truthy())
                got += QString::number(r);
        EXPECT_EQ(got, c.expectedRows) << c.formula.toStdString();
    }
}

// A list of literals after In (a receipts run's thousands of row ids) is searched in sorted tables:
// it matches exactly where comparing the value with each item in turn by "=" matches, for values
// and items of every type, and a Null value gives Null.
TEST(FormulaLanguage, InAListOfLiteralsMatchesWhereEqualityWithAnItemDoes)
{
    QStringList thousands;
    for (int id = 3; id < 9000; id += 3)
        thousands << QString::number(id);
    const QStringList lists[] = {
        { "1234.5", "7" },
        { "-0", "99" },
        { "\"cohen\"", "\"x\"" },
        { "\"LEVI\"", "1" },
        { "True" },
        { "False", "\"True\"" },
        { "0" },
        { "12", "\"12\"" },
        { "46027" },
        { "\"\"" },
        { "\"Caf\u00e9\"", "\"COHEN\"" },
        // Plain numbers beside items that are more than a number, and numbers written in other ways.
        { "1", "2 + 3", "1234", "{T.Amount}" },
        { "-250", "7" },
        { " 7 ", "\t1234.50\n" },
        { "7.0", ".5", "000012" },
        { "1 * 7", "99" },
        { "1234567890123456789", "46027" },
    };
    const QStringList values { "{T.Amount}", "{T.Name}", "{T.When}", "{T.Flag}", "{T.Text}", "DateValue(2026,1,5)", "0",
        "7", "\"\"", "\"CAF\u00e9\"", "\"CAF\u00c9\"" };
    TableContext ctx = fixture();
    for (const QStringList& list : lists)
        for (const QString& value : values) {
            QStringList equalities;
            for (const QString& item : list)
                equalities << QStringLiteral("(%1 = %2)").arg(value, item);
            const QString in = QStringLiteral("%1 In [%2]").arg(value, list.join(u','));
            const QString walked = QStringLiteral("IIF(IsNull(%1), %1, %2)").arg(value, equalities.join(" Or "));
            for (int row = 0; row < ctx.rowCount(); ++row)
                EXPECT_EQ(run(ctx, in, row), run(ctx, walked, row)) << in.left(80).toStdString() << " row " << row;
        }
    // Thousands of items, as a receipts run lists its rows.
    const QString big = thousands.join(u',');
    EXPECT_EQ(run(ctx, "{T.Amount} In [" + big + ", 1234.5]", 0), "True");
    EXPECT_EQ(run(ctx, "{T.Amount} In [" + big + "]", 0), "False");
    EXPECT_EQ(run(ctx, "{T.Amount} In [" + big + "]", 2), "<null>");
    EXPECT_EQ(run(ctx, "{T.Name} In [" + big + ", \"levi\"]", 2), "True");
    EXPECT_EQ(run(ctx, "{T.Text} In [" + big + "]", 0), "False"); // the text "12" is no number
    EXPECT_EQ(run(ctx, "ToNumber({T.Text}) In [" + big + "]", 0), "True");
    EXPECT_EQ(run(ctx, "{T.Flag} In [" + big + "]", 1), "False"); // every id is true
    EXPECT_EQ(run(ctx, "7 In [" + big + ", 2 + 5]", 0), "True");
    EXPECT_EQ(run(ctx, "8 In [" + big + ", 2 + 5]", 0), "False");
    EXPECT_EQ(run(ctx, "8997 In [" + big + "]", 0), "True");
    EXPECT_EQ(run(ctx, "8998 In [" + big + "]", 0), "False");
}

// A list is read the same whatever its items: comments and line breaks between them, and a list
// left unfinished or badly written is refused with the message and position of its fault.
TEST(FormulaLanguage, ListsAfterInReadWithTheirCommentsAndRefuseTheirFaults)
{
    struct Row
    {
        const char* formula;
        const char* expected;
        int syntax = CrystalSyntax;
    } cases[] = {
        { "7 In [1, // one\n 7 // seven\n]", "True" },
        { "formula = 7 In [1, ' one\n 7 ' seven\n]", "True", BasicSyntax },
        { "7 In [1,2,3]", "False" },
        { "7 In []", "False" },
        { "7 In [1, ]", "<error: a value is expected here (at position 10)>" },
        { "7 In [1, 2", "<error: the ] is missing (at position 11)>" },
        { "7 In [1 2]", "<error: the ] is missing (at position 9)>" },
        { "7 In [1, 2.3.4]", "<error: a number is badly written (at position 10)>" },
        { "7 In [1, 2] 3", "<error: the remaining text does not appear to be part of the formula (at position 13)>" },
        { "7 In [1, 2 &]", "<error: a value is expected here (at position 13)>" },
    };
    TableContext ctx = fixture();
    for (const Row& c : cases)
        EXPECT_EQ(run(ctx, c.formula, 0, c.syntax), c.expected) << c.formula;
}

TEST(FormulaLanguage, FunctionsAggregatesAndNeighbours)
{
    struct Row
    {
        QString formula;
        int row;
        QString expected;
    } cases[] = {
        { "Sum({T.Amount})", 0, "984.50" },
        { "Count({T.Amount})", 0, "2" },
        { "Count({T.Name})", 0, "3" },
        { "Sum({T.Amount}, {T.Name})", 2, "0" },
        { "Sum({T.Amount}, {T.Name})", 1, "984.50" },
        { "Maximum({T.Amount})", 2, "1234.50" },
        { "Next({T.Name})", 1, "Levi" },
        { "Next({T.Name})", 2, "<null>" },
        { "Previous({T.Amount})", 1, "1234.50" },
        { "Mid(\"abcdef\", 2, 3)", 0, "bcd" },
        { "Mid(\"abcdef\", 4)", 0, "def" },
        // Counts and positions far beyond any text
        { "Mid(\"abcdef\", 99999999999999999999) & Left(\"ab\", 99999999999999999999) & Right(\"ab\", "
          "-99999999999999999999) & Mid(\"cd\", 1, 99999999999999999999)",
            0, "abcd" },
        { "Left(\"abc\", 2) & Right(\"abc\", 1) & Len(\"abcd\")", 0, "abc4" },
        { "ToNumber(\"1,234.5\") + 1", 0, "1235.50" },
        { "ToNumber(True)", 0, "1" },
        { "IsNumeric(\"x1\")", 0, "False" },
        { "IsDate(\"31/12/2025\")", 0, "True" },
        { "CStr(DateValue(\"31/12/2025\"))", 0, "31/12/2025" },
        { "CStr(DateValue(2025, 12, 31) + 1)", 0, "01/01/2026" },
        { "CStr(1234567.891, 2)", 0, "1,234,567.89" },
        { "{@Twice}", 1, "-500" },
        { "CStr(PageNumber) & \" / \" & CStr(TotalPageCount)", 0, "3 / 7" },
        { "If False then 1", 0, "<null>" },
        { "If {T.Amount} > 0 then \"pos\" else if {T.Amount} < 0 then \"neg\" else \"zero\"", 1, "neg" },
        { "IIF(IsNull({T.Amount}), \"none\", \"some\")", 2, "none" },
        { "Abs(-3) * 2 - 10 / 4", 0, "3.50" },
        { "-{T.Amount}", 1, "250" },
        { "\"x\" & {T.Amount}", 2, "<null>" },
        { "{T.Amount} / 0", 0, "<null>" },
        { "", 0, "<null>" },
        { "// only a comment", 0, "<null>" },
        { "UpperCase(\"ab\") & LowerCase(\"CD\") & Trim(\"  e \")", 0, "ABcde" },
    };
    TableContext ctx = fixture();
    for (const Row& c : cases)
        EXPECT_EQ(run(ctx, c.formula, c.row), c.expected) << c.formula.toStdString() << " row " << c.row;
}

TEST(FormulaLanguage, BasicSyntaxIsOneAssignment)
{
    TableContext ctx = fixture();
    EXPECT_EQ(run(ctx, "formula = IIF({T.Flag}, \"cash\", \"cheque\") ' payment means", 1, BasicSyntax), "cheque");
    EXPECT_TRUE(run(ctx, "IIF(True, 1, 2)", 0, BasicSyntax).startsWith("<error"));
    // In the Crystal form a quote opens a string, in the Basic form a comment.
    EXPECT_EQ(run(ctx, "'x'", 0, CrystalSyntax), "x");
}

TEST(FormulaLanguage, BadTextGivesAnErrorNeverACrash)
{
    const char* bad[] = {
        "IIF(True, 1)", // too few arguments
        "CStr({T.Amount}", // missing )
        "\"open string", // missing quote
        "{T.Nothing}", // unknown field
        "{X.Amount}", // unknown table
        "{@Missing}", // unknown formula
        "Frobnicate(1)", // unknown function
        "If True 1 else 2", // missing then
        "1 +", // missing operand
        "{T.Amount} In 1", // In without a list
        "1 2", // trailing text
        "Sum(1, 2)", // group that is not a field
        "#", // a character outside the language
        "{T.Amount",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(Formula::compile(text, CrystalSyntax, resolver(), formulas(), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// A damaged design's formula may nest far deeper than any real one: every way of nesting is refused
// with the syntax error at 100,000 levels (it once ran the parser out of stack), and the same
// nesting at an ordinary depth still evaluates.
TEST(FormulaLanguage, DeepNestingIsASyntaxErrorOrdinaryNestingEvaluates)
{
    struct Nest
    {
        const char* name;
        QString open; // repeated before the operand
        QString close; // repeated after it
        QString operand;
        const char* ordinary; // the value at 40 levels
    } nests[] = {
        { "brackets", "(", ")", "7", "7" },
        { "minus signs", "-", "", "7", "7" },
        { "plus signs", "+", "", "7", "7" },
        { "Not", "Not ", "", "True", "True" },
        { "functions", "Abs(", ")", "-7", "7" },
        { "IIF arguments", "IIF(True, ", ", 0)", "7", "7" },
        { "If", "If True Then ", "", "7", "7" },
        { "In lists", "7 In [(", ")]", "7", "True" },
        { "a chain of +", "", " + 1", "7", "47" },
        { "a chain of Or", "", " Or False", "True", "True" },
    };
    TableContext ctx = fixture();
    for (const Nest& n : nests) {
        const auto nest = [&](int levels) { return n.open.repeated(levels) + n.operand + n.close.repeated(levels); };
        EXPECT_EQ(run(ctx, nest(40), 0), n.ordinary) << n.name;
        QString error;
        EXPECT_FALSE(Formula::compile(nest(100000), CrystalSyntax, resolver(), formulas(), &error)) << n.name;
        EXPECT_TRUE(error.startsWith("the formula is nested too deeply (at position "))
            << n.name << ": " << qPrintable(error);
    }
}

TEST(FormulaLanguage, NumberMasks)
{
    struct Row
    {
        double value;
        const char* mask;
        const char* expected;
    } cases[] = {
        { 1234567.5, "###,##0.0#", "1,234,567.5" },
        { 0.004, "###,##0.0#", "0.0" },
        { 2.345, "###,##0.0#", "2.35" },
        { 41, "000000000", "000000041" },
        { -7.5, "#", "-8" },
        { 12.5, "###.##", "12.5" },
        { -0.001, "0.00", "0.00" },
    };
    for (const Row& c : cases)
        EXPECT_EQ(formatNumberMask(c.value, c.mask), c.expected) << c.value << " " << c.mask;
}
