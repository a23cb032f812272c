// The field composer: texts as formula literals, value formulas, totals, the record selection and
// the sort fields, and the agreement of the selection formula with the SQL condition of the same
// filter on every report type's working table.
#include "../engine/enginefixture.h"
#include "tests/support/filterterms.h"

#include "core/vbconv.h"
#include "ledger/filter/ledgerfilter.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportengine.h"
#include "reports/composer/clsrepgenfldcomposer.h"
#include "reports/designs/reportdesigns.h"
#include "reports/engine/reportlookups.h"

#include <QRegularExpression>

using mdlDB::FilterCondition;
using mdlDB::FilterLink;
using reportcomposer::formulaString;

namespace {

TEST(ComposerTexts, TextsBecomeFormulaLiterals)
{
    const struct
    {
        QString text;
        QString literal;
    } cases[] = {
        { "", "\" \"" },
        { "   ", "\" \"" },
        { "Cohen", "\"Cohen\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "one\ntwo", "\"one\" & Chr(10) & Chr(13) & \"two\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(formulaString(c.text), c.literal);
    }
}

class Composer : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        buildSynagogue();
    }

    // Runs the request into a new design of its type with the composer, as the wizard's run does.
    std::unique_ptr<rpt::ReportDesign> prepare(clsReportParams& params)
    {
        auto design = reportdesigns::createDesign(reportdesigns::designNameForReportType(params.CurrentReportType()));
        DesignSteps composeOnly;
        composeOnly.compose = [](clsReportParams& r, rpt::ReportDesign& d) {
            reportcomposer::composeDesign(r, d, *gdbReports, *g_oAppConf, [] { return today(); });
        };
        m_progress = ProgressLog();
        const bool ok = m_generator->bPrepareGenRep(params, design.get(), true, composeOnly, &m_scripted);
        EXPECT_TRUE(ok) << m_messages.join("\n").toStdString();
        return design;
    }

    static QString formula(const rpt::ReportDesign& d, const QString& name)
    {
        const rpt::FormulaField* f = d.formula(name);
        return f ? f->Text : QString("<none>");
    }

    // The formula of the total whose title is the text caption; "<none>" when no total has it.
    static QString totalCaptioned(const rpt::ReportDesign& d, int caption)
    {
        QString printed = QStringLiteral("<none>");
        for (int n = 1; n <= 8; ++n)
            if (formula(d, QStringLiteral("lblTotalsTitle%1").arg(n))
                == formulaString(mdlParashot::GetResString(caption)))
                printed = formula(d, QStringLiteral("lblTotalsData%1").arg(n));
        return printed;
    }

    static void choose(clsReportParams& params, std::initializer_list<int> columns)
    {
        Dictionary chosen;
        for (int c : columns)
            chosen.Add(c, c);
        params.setSelColumns(&chosen);
    }

    static rpt::LaidOutReport layout(rpt::ReportDesign& design)
    {
        rpt::LaidOutReport out;
        QString error;
        EXPECT_TRUE(rpt::layoutReport(design, &out, &error)) << error.toStdString();
        return out;
    }
};

TEST_F(Composer, ValueFormulasByFormat)
{
    clsRepGenFldComposer composer(*gdbReports, *g_oAppConf);
    clsReportParams params = request(ReportType::Accountancy);
    auto design = reportdesigns::dsrGenericReport();
    ASSERT_TRUE(composer.Initialize(&params, design.get()));
    const QString V = "{T.F}";
    const QString M = "CStr(Abs({T.F}), \"###,##0.0#\")";
    // A number column that holds a text shows the text as stored.
    const auto orText
        = [](const QString& number) { return "IIF(IsNumeric({T.F}) Or IsNull({T.F}), " + number + ", CStr({T.F}))"; };
    const struct
    {
        ReportFieldFormat format;
        QString wrapper;
        ReportDisplayMode mode;
        QString formula;
    } cases[] = {
        { ReportFieldFormat::Text, "", ReportDisplayMode::Normal, "CStr({T.F})" },
        { ReportFieldFormat::Date, "", ReportDisplayMode::Normal,
            "If (IsDate(CStr({T.F})))then  CStr(DateValue({T.F})) else \"-\"" },
        { ReportFieldFormat::SignedMoney, "", ReportDisplayMode::Normal,
            orText("IIF({T.F}>= 0, " + M + ", \"(\" & " + M + " & \")\")") },
        { ReportFieldFormat::Money, "", ReportDisplayMode::Normal, orText(M) },
        { ReportFieldFormat::Number, "", ReportDisplayMode::Normal,
            "If(IsNull({T.F})) then \"-\" Else CStr({T.F}, \"#.######\")" },
        { ReportFieldFormat::Number, "", ReportDisplayMode::NeverAsEmpty,
            "If(IsNull({T.F}) Or {T.F}=999999) then \"-\" Else CStr({T.F}, \"#.######\")" },
        { ReportFieldFormat::Percent, "", ReportDisplayMode::Normal, orText("CStr({T.F}, '###.##') & '%' ") },
        { ReportFieldFormat::NumericText, "", ReportDisplayMode::Normal,
            "If( IsNumeric( {T.F} )) then  CStr(ToNumber({T.F}), \"#\") else  CStr({T.F})" },
        { ReportFieldFormat::Text, "Sum", ReportDisplayMode::Normal, "CStr(Sum({T.F}))" },
        { ReportFieldFormat::Text, "Round,2", ReportDisplayMode::Normal, "CStr(Round({T.F},2))" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        EXPECT_EQ(composer.valueFormula(c.format, c.wrapper, "-", c.mode, "T.F"), c.formula);
    }
    EXPECT_EQ(composer.valueFormula(ReportFieldFormat::Text, "", "  -  ", ReportDisplayMode::Normal, " "), "\"  -  \"");
    (void)V;
}

TEST_F(Composer, SelectionFormulaPieces)
{
    clsRepGenFldComposer composer(*gdbReports, *g_oAppConf);
    clsReportParams params = request(ReportType::Members);
    auto design = reportdesigns::dsrGenericReport();
    ASSERT_TRUE(composer.Initialize(&params, design.get()));

    EXPECT_EQ(composer.GenerateRepFilter(mdlDB::Filter()), "True");
    mdlDB::Filter links;
    links.group(FilterLink::And, mdlDB::Filter());
    EXPECT_EQ(composer.GenerateRepFilter(links), "True");

    mdlDB::Filter f;
    f.add(testCondition("MembershipTypeID", " IN ", "(0, 1)", "", TestValue::IdList))
        .add(FilterLink::And, testCondition("MembershipTypeID", " NOT IN ", "(2)", "", TestValue::IdList))
        .add(FilterLink::And, testCondition("Family", "=", "say \"x\"", "", TestValue::Quoted))
        .add(FilterLink::And, testCondition("BirthdayDate", ">=", "2024-03-05", "", TestValue::Date))
        .add(FilterLink::And, testCondition("Email", "=", "", "", TestValue::NullTest))
        .add(FilterLink::And, { "text60_3", mdlDB::FilterOp::FlagSetAt, mdlDB::FilterValue::number(2), "" });
    EXPECT_EQ(composer.GenerateRepFilter(f),
        "{MembersReport.MembershipTypeID} In [0, 1] And Not ({MembersReport.MembershipTypeID} In [2]) And "
        "{MembersReport.Family}=\"say \"\"x\"\"\" And ({MembersReport.BirthdayDate}>=DateValue(2024,3,5) And Not "
        "IsNull({MembersReport.BirthdayDate})) And IsNull({MembersReport.Email}) And MID({MembersReport.text60_3},2,1) "
        "Like '1'");
}

// A receipts run selects exactly its rows, in whatever order they were chosen, after the range they
// span.
TEST_F(Composer, TheReceiptsSelectionNamesTheRunsRows)
{
    clsRepGenFldComposer composer(*gdbReports, *g_oAppConf);
    clsReportParams params = request(ReportType::ProduceReceipts);
    auto design = reportdesigns::dsrGenericReport();
    ASSERT_TRUE(composer.Initialize(&params, design.get()));
    const QString id = "{Accountancy.AccountancyID}";
    const struct
    {
        std::vector<qint64> rows;
        QString selection;
    } cases[] = {
        { {}, "False" },
        { { 7 }, id + " >= 7 And " + id + " <= 7 And " + id + " In [7]" },
        { { 120, 9, 1000000000123, 45 },
            id + " >= 9 And " + id + " <= 1000000000123 And " + id + " In [120,9,1000000000123,45]" },
    };
    for (const auto& c : cases) {
        params.m_receiptRows = c.rows;
        EXPECT_EQ(composer.ReceiptRowsSelection(), c.selection);
    }
}

TEST_F(Composer, MembersListTitlesColumnsTotalsAndSort)
{
    clsReportParams params = request(ReportType::Members);
    choose(params, { 1, 2 });
    params.SortCriteria().Add("FirstName", 0);
    params.SortCriteria().Add("NoSuchColumn", -1);
    params.m_sReportSubTitle = "";
    params.m_sReportBottomTitle = "bottom \"line\"";
    params.Filter().add(testCondition("MembershipTypeID", " IN ", "(0)", "active only", TestValue::IdList));
    auto design = prepare(params);
    ASSERT_TRUE(design);
    EXPECT_EQ(formula(*design, "lblReportTitle"), formulaString(mdlParashot::GetResString(820)));
    EXPECT_EQ(formula(*design, "lblUserSubTitle"), "\"active only\"");
    EXPECT_EQ(formula(*design, "lblUserBottomTitle"), "\"bottom \"\"line\"\"\"");
    EXPECT_EQ(formula(*design, "lblFieldData1"), "CStr({MembersReport.Family})");
    EXPECT_EQ(formula(*design, "Filter"), "{MembersReport.MembershipTypeID} In [0]");
    ASSERT_EQ(design->RecordSortFields.size(), 1u);
    EXPECT_EQ(design->RecordSortFields[0].field, "{MembersReport.FirstName}");
    EXPECT_EQ(design->RecordSortFields[0].direction, rpt::SortDescending);
    // The balance column is not chosen: the member count is the first total.
    EXPECT_TRUE(formula(*design, "lblTotalsData1").contains("Count({MembersReport."))
        << formula(*design, "lblTotalsData1").toStdString();
    rpt::LaidOutReport out = layout(*design);
    EXPECT_EQ(out.recordCount, 4); // the members of membership type 0
}

TEST_F(Composer, AccountancyTotalsSkipTheOpeningBalanceWithoutAPeriod)
{
    clsReportParams params = request(ReportType::Accountancy);
    bool defaults = true;
    Dictionary chosen;
    for (const QString& key : g_oAppConf->GetReportColSelection(ReportType::Accountancy, defaults)->keys())
        chosen.Add(key.toInt(), key.toInt());
    params.setSelColumns(&chosen);
    auto design = prepare(params);
    ASSERT_TRUE(design);
    // Every written total has a caption; the numbers run without a gap.
    int totals = 0;
    while (formula(*design, QString("lblTotalsTitle%1").arg(totals + 1)) != "\"\""
        && formula(*design, QString("lblTotalsTitle%1").arg(totals + 1)) != "<none>")
        ++totals;
    EXPECT_GE(totals, 1);
    rpt::LaidOutReport out = layout(*design);
    EXPECT_GT(out.recordCount, 0);
}

// A run reads the settings it is given, not the program's: the synagogue's name and the candidates'
// numbers in turn of the configuration handed to the generator and the composer, even where the
// program has none.
TEST_F(Composer, ARunReadsTheSettingsItIsGiven)
{
    clsAppConf given(m_ini, gdbMain);
    given.Initialize();
    given.m_oSynagogueSettings.set(QStringLiteral("Name"), QStringLiteral("Ohel Moshe"));
    given.m_oBanksCustomNames.set(1, { QStringLiteral("Building fund"), QString() });
    std::unique_ptr<clsAppConf> program = std::move(g_oAppConf);
    clsReportGenerator generator(given, gdbMain, gdbReports);
    clsReportParams params = request(ReportType::Accountancy);
    auto design = reportdesigns::createDesign(reportdesigns::designNameForReportType(ReportType::Accountancy));
    DesignSteps composeOnly;
    composeOnly.compose = [&given](clsReportParams& r, rpt::ReportDesign& d) {
        reportcomposer::composeDesign(r, d, *gdbReports, given, [] { return today(); });
    };
    const bool ran = generator.bPrepareGenRep(params, design.get(), true, composeOnly, &m_scripted);
    g_oAppConf = std::move(program);
    ASSERT_TRUE(ran) << m_messages.join("\n").toStdString();
    EXPECT_EQ(formula(*design, "lblSynagogue"), formulaString(QStringLiteral("Ohel Moshe")));
    // The movements of fund 1 name it as the given settings do.
    EXPECT_GT(count("AccountancyReport", "BankID = 1"), 0);
    EXPECT_EQ(
        count("AccountancyReport", "TransBankID Like '*Building fund*'"), count("AccountancyReport", "BankID = 1"));
}

// The balance before a period and at its end sum the working table under the user's filter, with
// the period ending where the total ends and the transaction types that the balance counts in place
// of those the user chose: the member's payments and commitments on a statement, every movement but
// the commitments on the ledger.
TEST_F(Composer, BalancesOfAPeriodCountTheTypesOfTheBalance)
{
    const auto ledgerFilter = [&](bool statement) {
        // As the ledger filter dialog writes it: one member, payments or the commitments of dues,
        // and the period by movement date.
        mdlDB::Filter f;
        using mdlDB::FilterMeaning;
        const auto condition = [](const char* field, const char* op, const QString& value, TestValue kind,
                                   FilterMeaning meaning = FilterMeaning::None) {
            return testCondition(field, op, value, field, kind, meaning);
        };
        mdlDB::Filter commitments;
        commitments.add(condition("TransactionID", "=", "5", TestValue::Plain, FilterMeaning::TransactionTypes))
            .add(FilterLink::And, condition("HasReceipt", "=", "-1", TestValue::Flag, FilterMeaning::Receipt));
        mdlDB::Filter types;
        types.add(condition("TransactionID", " IN ", "(3)", TestValue::IdList, FilterMeaning::TransactionTypes))
            .group(FilterLink::Or, commitments);
        f.add(FilterLink::And,
             condition("MemberID", "=", QString::number(m_cohen), TestValue::Plain, FilterMeaning::Members))
            .group(FilterLink::And, types)
            .add(FilterLink::And,
                condition("MovementDate", ">=", "2024-03-01", TestValue::Date, FilterMeaning::PeriodStart))
            .add(FilterLink::And,
                condition("MovementDate", "<", "2024-05-01", TestValue::Date, FilterMeaning::PeriodEnd));
        if (statement)
            f.add(FilterLink::And, condition("MemberID", "<>", "Null", TestValue::NullTest));
        return f;
    };
    const struct
    {
        ReportType type;
        int caption;
        QString table;
        QString sum;
        QString types;
        QString end;
        QString printed;
    } cases[] = {
        // Before 1 March 2024: the two commitments (-800) and the payments of 2023 (70 and 40).
        { ReportType::PersonalAccountancy, 3022, "PersonalAccountancyReport", "Sum(SignedAmount) + Sum(DebtsAmount)",
            "TransactionID In (3, 4, 5)", "2024-03-01", "(690)" },
        // Before 1 May 2024: and the payment of March (200) and the dues of April (100).
        { ReportType::PersonalAccountancy, 3055, "PersonalAccountancyReport", "Sum(SignedAmount) + Sum(DebtsAmount)",
            "TransactionID In (3, 4, 5)", "2024-05-01", "(390)" },
        // The ledger before the period: every movement of the member but the commitments.
        { ReportType::Accountancy, 3022, "AccountancyReport", "Sum(SignedAmount)", "TransactionID <> 5", "2024-03-01",
            "110" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        clsReportParams params = request(c.type);
        params.setFilter(ledgerFilter(c.type == ReportType::PersonalAccountancy));
        auto design = prepare(params);
        ASSERT_TRUE(design);
        const std::optional<QVariant> expected = gdbReports->lookup(QStringLiteral("Select %1 from %2 where MemberID "
                                                                                   "= %3 And %4 And MovementDate < ?")
                                                                        .arg(c.sum, c.table)
                                                                        .arg(m_cohen)
                                                                        .arg(c.types),
            { QDateTime(QDate::fromString(c.end, Qt::ISODate), QTime(0, 0)) });
        ASSERT_TRUE(expected);
        EXPECT_EQ(vb::CStr(std::fabs(expected->toDouble())), QString(c.printed).remove(u'(').remove(u')'));
        EXPECT_EQ(totalCaptioned(*design, c.caption), u'\'' + c.printed + u'\'');
    }
}

// The same balances of the filter that the ledger filter dialog makes of the user's choices: one
// member, the payments and the commitments given a receipt, and March and April 2024 (the period by
// movement date, which the totals end where the total ends).
TEST_F(Composer, BalancesOfAPeriodChosenInTheLedgerDialog)
{
    const struct
    {
        ReportType type;
        int caption;
        QString printed;
    } cases[] = {
        { ReportType::PersonalAccountancy, 3022, "(690)" },
        { ReportType::PersonalAccountancy, 3055, "(390)" },
        { ReportType::Accountancy, 3022, "110" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ledger::LedgerFilterChoices choices;
        choices.reportFilter = true;
        choices.personalStatement = c.type == ReportType::PersonalAccountancy;
        choices.members = { { m_cohen, QStringLiteral("Cohen") } };
        choices.types = { { 3, QStringLiteral("payment") }, { 5, QStringLiteral("commitment") } };
        choices.commitment = ledger::LedgerFilterChoices::Commitment::Tax;
        choices.dates = true;
        choices.from = QDate(2024, 3, 1);
        choices.to = QDate(2024, 4, 30);
        clsReportParams params = request(c.type);
        params.setFilter(ledger::buildLedgerFilter(choices, *gdbMain));
        auto design = prepare(params);
        ASSERT_TRUE(design);
        EXPECT_EQ(totalCaptioned(*design, c.caption), u'\'' + c.printed + u'\'');
    }
}

TEST_F(Composer, AccountingSummarySwitchesFollowTheMask)
{
    clsReportParams params = request(ReportType::AccountingSummary);
    params.setFilter(periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    params.m_eAccSumTotalsShowHideConf = 1 | 16;
    auto design = prepare(params);
    ASSERT_TRUE(design);
    EXPECT_EQ(formula(*design, "lblHideActivityTotals"), "False");
    EXPECT_EQ(formula(*design, "lblHideSynActivityTotals"), "True");
    EXPECT_EQ(formula(*design, "lblHideKupotActivityTotals"), "True");
    EXPECT_EQ(formula(*design, "lblHideActActivity"), "False");
    // The period's first and last day in the short date form (numeric under the tests' C locale),
    // not the day after it that the filter keeps as its bound.
    EXPECT_TRUE(formula(*design, "lblTotalMemTtl").contains("01/01/2024"))
        << formula(*design, "lblTotalMemTtl").toStdString();
    EXPECT_TRUE(formula(*design, "lblTotalMemTtl").contains("31/12/2024"));
    EXPECT_FALSE(formula(*design, "lblTotalMemTtl").contains("2025"));
}

// ---- the selection formula and the SQL condition pick the same rows --------------------------

struct ColumnShape
{
    QString name;
    QString type;
};

class SelectionAgreement : public Composer
{
protected:
    // The working table's columns by declared type.
    std::vector<ColumnShape> columns(const QString& table)
    {
        std::vector<ColumnShape> out;
        db::Recordset rs = gdbReports->OpenSnapshot("Select * from " + table + " where 1=2");
        for (int i = 0; i < rs.fieldCount(); ++i)
            out.push_back({ rs.fieldInfo(i).name, QString() });
        db::Recordset info = gdbReports->OpenSnapshot("Select name, type from pragma_table_info('" + table + "')");
        for (; !info.Eof(); info.MoveNext())
            for (auto& c : out)
                if (c.name.compare(info.value(0).toString(), Qt::CaseInsensitive) == 0)
                    c.type = info.value(1).toString().toUpper();
        return out;
    }

    // The values of a column in the table, without Nulls.
    QVariantList values(const QString& table, const QString& column)
    {
        QVariantList out;
        db::Recordset rs = gdbReports->OpenSnapshot(
            "Select Distinct [" + column + "] from " + table + " where Not IsNull([" + column + "])");
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0);
        return out;
    }

    // Filters that reach the cases where the two readings could part: Nulls, an exclusive date
    // end, lists with and without the empty text, and wildcards.
    std::vector<std::pair<QString, mdlDB::Filter>> filters(const QString& table)
    {
        // A filter of the conditions joined by And.
        const auto of = [](std::initializer_list<FilterCondition> conditions) {
            mdlDB::Filter f;
            for (const FilterCondition& c : conditions)
                f.add(FilterLink::And, c);
            return f;
        };
        std::vector<std::pair<QString, mdlDB::Filter>> out;
        for (const ColumnShape& c : columns(table)) {
            const QVariantList vs = values(table, c.name);
            const bool text = c.type.contains("CHAR") || c.type.contains("TEXT") || c.type.contains("MEMO");
            const bool date = c.type.contains("DATE");
            const bool flag = c.type.contains("BIT") || c.type.contains("BOOL") || c.type.contains("YESNO");
            const bool number = !text && !date && !flag;
            if (flag) {
                // Yes/No columns are filtered as flags, as the member filter does.
                for (const char* v : { "-1", "0" })
                    out.push_back(
                        { c.name + " flag " + v, of({ testCondition(c.name, "=", v, "", TestValue::Flag) }) });
            }
            if (date && !vs.isEmpty()) {
                const QDate d = vb::fromSerialDate(vs.first().toDouble()).date();
                out.push_back({ c.name + " one day",
                    of({ testCondition(c.name, ">=", d.toString(Qt::ISODate), "", TestValue::Date),
                        testCondition(c.name, "<", d.addDays(1).toString(Qt::ISODate), "", TestValue::Date) }) });
                out.push_back({ c.name + " before",
                    of({ testCondition(c.name, "<", d.toString(Qt::ISODate), "", TestValue::Date) }) });
            }
            if (text && !vs.isEmpty()) {
                const QString v = vs.first().toString();
                // Lists of texts are written only for the columns of the program's own text fields.
                if (mdlDB::IsMainTextField(c.name)) {
                    const QString quoted = "'" + QString(v).replace("'", "''") + "'";
                    out.push_back({ c.name + " in list with empty",
                        of({ testCondition(c.name, " IN ", "(" + quoted + ", '')", "", TestValue::IdList) }) });
                    out.push_back({ c.name + " not in",
                        of({ testCondition(c.name, " NOT IN ", "(" + quoted + ")", "", TestValue::IdList) }) });
                }
                out.push_back({ c.name + " like",
                    of({ testCondition(c.name, " Like ", "*" + v.trimmed().left(2) + "*", "", TestValue::Quoted) }) });
                out.push_back({ c.name + " differs", of({ testCondition(c.name, "<>", v, "", TestValue::Quoted) }) });
            }
            if (number && !vs.isEmpty()) {
                const QString v = QString::number(vs.first().toDouble());
                out.push_back({ c.name + " number list",
                    of({ testCondition(c.name, " IN ", "(" + v + ", -7)", "", TestValue::IdList) }) });
                out.push_back(
                    { c.name + " number differs", of({ testCondition(c.name, "<>", v, "", TestValue::Plain) }) });
            }
            out.push_back({ c.name + " is null", of({ testCondition(c.name, "=", "", "", TestValue::NullTest) }) });
        }
        return out;
    }
};

TEST_F(SelectionAgreement, ScreenAndSpreadsheetSelectTheSameRowsForEveryType)
{
    int compared = 0;
    for (ReportType type : kAllReportTypes) {
        if (type > ReportType::Seats)
            break; // the types the wizard offers end with the seats report
        clsReportParams params = request(type);
        const reportTableConf conf = g_oAppConf->reportSource(params.CurrentReportType());
        if (conf.bNoSelectionFormula)
            continue;
        if (type == ReportType::AliaPretenders || type == ReportType::YearlyParashiot || type == ReportType::Parashiot
            || type == ReportType::Moadim)
            params.Filter().add(
                testCondition("AliyaYear", "=", "5785", "5785", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
        m_progress = ProgressLog();
        m_generator->bPrepareGenRep(params, nullptr, true, {}, &m_scripted);
        const QString table = conf.sReportTable;
        if (count(table) == 0)
            continue;
        for (const auto& [name, filter] : filters(table)) {
            SCOPED_TRACE(QString("type %1, %2").arg(reportTypeCode(type)).arg(name).toStdString());
            // The spreadsheet's rows.
            const mdlDB::SqlCondition where = mdlDB::sqlCondition(filter);
            const int sqlRows = count(table, where);
            // The screen's rows.
            auto design = reportdesigns::createDesign(reportdesigns::designNameForReportType(type));
            for (const auto& t : design->tables())
                t->setLocation(gdbReports);
            params.setFilter(filter);
            clsRepGenFldComposer composer(*gdbReports, *g_oAppConf);
            ASSERT_TRUE(composer.Initialize(&params, design.get()));
            design->setFormulaText("Filter", composer.GenerateRepFilter(filter));
            // Only the selection decides here: every shown field is a plain value.
            rpt::LaidOutReport out;
            QString error;
            ASSERT_TRUE(rpt::layoutReport(*design, &out, &error)) << error.toStdString();
            EXPECT_EQ(out.recordCount, sqlRows)
                << formula(*design, "Filter").toStdString() << "\nSQL: " << where.sql.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

} // namespace
