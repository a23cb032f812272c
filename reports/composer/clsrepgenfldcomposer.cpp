/*
 * Fills a report design with its texts and formulas for one request. composeDesign ties a composer
 * to a request and a design, and Compose then writes the sections in turn, from the report header
 * down to the footers, followed by the selection formula and the sort fields. Every step works on
 * the two pointers that Initialize sets and Clear drops, so Compose may run only between the two.
 * Fixed texts pass through SetFormulaString, which makes them literals. Column values pass through
 * valueFormula, which writes code that the report evaluates for each record. Later steps overwrite
 * some of what earlier ones wrote, so their order counts.
 */
#include "reports/composer/clsrepgenfldcomposer.h"

#include "calendar/vemora.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "platform/report/reportdesign.h"
#include "reports/engine/clsreportparams.h"
#include "reports/engine/reportlookups.h"

using mdlParashot::GetResString;
using mdlReportFunctionality::FindReportObjectByName;
using mdlReportFunctionality::ReportFormulaExists;

namespace {

constexpr QChar Q = u'"';

// Quotes the text as it stands. A double quote inside it would end the literal early, which is why
// formulaString doubles them before it calls this.
QString quotedText(const QString& text) { return Q + text + Q; }

// The mask of a number shown as stored: a whole one in its digits, any other with up to six decimals
// ("#" alone would print 2.6 as 3). Six keep every whole number below nine thousand million exact
// through the mask's rounding, which more would not.
const QString kStoredNumber = QStringLiteral("#.######");

const reportcatalog::ReportTypeRow& typeRow(ReportType type) { return reportcatalog::reportTypeRow(type); }

// The receipt-number column of the receipts to produce.
bool isReceiptNumber(const ReportColumnDef& def)
{
    // Blanks around the catalog's name and its letter case do not count.
    return def.sFieldName.trimmed().compare(QLatin1String("AutoReceiptID"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace reportcomposer {

QString formulaString(const QString& text)
{
    const QString value = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    // The quotes inside are doubled before the outer pair is put on, or the outer pair would be
    // doubled too: say "hi" becomes "say ""hi""". Line breaks come last, because the code that
    // joins them has to stand outside the quoted pieces.
    return mdlGUI::ConvertLineBreaks(quotedText(mdlGUI::DoubleChar(value, QStringLiteral("\""))), true);
}

void composeDesign(clsReportParams& request, rpt::ReportDesign& design, db::Database& reports, const clsAppConf& conf,
    const std::function<QDate()>& today)
{
    // The composer lives for this call only, so if Compose throws, the pointers it holds go with
    // it although Clear is not reached. The design then keeps whatever was written up to that
    // point.
    clsRepGenFldComposer composer(reports, conf, today);
    if (!composer.Initialize(&request, &design))
        return;
    composer.Compose();
    composer.Clear();
}

} // namespace reportcomposer

clsRepGenFldComposer::clsRepGenFldComposer(db::Database& reports, const clsAppConf& conf, std::function<QDate()> today)
    : m_reports(reports)
    , m_conf(conf)
    , m_today(std::move(today))
{
}

// Nothing is cached: each call asks again. A step that needs the same day for several texts has to
// hold the result, as ComposeReportHeaders does.
QDate clsRepGenFldComposer::today() const { return m_today ? m_today() : QDate::currentDate(); }

// Looked up afresh from the request's current type at each call, so it needs a request to be set.
reportTableConf clsRepGenFldComposer::source() const { return m_conf.reportSource(m_request->CurrentReportType()); }

// Takes the request and the design to compose, both or neither: a missing one leaves the composer
// empty.
bool clsRepGenFldComposer::Initialize(clsReportParams* request, rpt::ReportDesign* design)
{
    const bool complete = request && design;
    m_request = complete ? request : nullptr;
    m_design = complete ? design : nullptr;
    return complete;
}

// Only lets go of the two objects, which belong to the caller. The composing steps use both
// pointers untested, so Initialize must succeed again before another Compose.
void clsRepGenFldComposer::Clear()
{
    m_request = nullptr;
    m_design = nullptr;
}

void clsRepGenFldComposer::Compose()
{
    // The page header has to come before the details. The details replace some column titles that
    // the header wrote: the first one on labels with sticker titles, and those at the numbers of
    // the receipt marks.
    ComposeReportHeaders();
    ComposePageHeaders();
    ComposePageDetails();
    ComposePageFooters();
    ComposeReportFooters();
    // A type whose source entry sets this flag keeps the Filter formula its design came with. The
    // sort fields are still added.
    if (!source().bNoSelectionFormula) {
        // Written without the existence test: a filtered design must carry its selection.
        const reportcatalog::ReportTypeRow& row = typeRow(m_request->CurrentReportType());
        // Receipts are chosen by the ids of their rows, other reports by the filter's conditions.
        // The two treat nothing differently: a run without receipt rows selects False, so no
        // record, while an empty filter selects True, so every record.
        const QString selection = row.printsReceipts() ? ReceiptRowsSelection()
            : row.candidates != reportcatalog::CandidatesList::None
            // The minyanim chose the members the computation read and are no column of its rows.
            ? GenerateRepFilter(m_request->selectionWithout({ mdlDB::FilterMeaning::Minyanim }))
            : GenerateRepFilter(m_request->Filter());
        if (!m_design->setFormulaText(QStringLiteral("Filter"), selection))
            throw std::runtime_error("The report design has no formula named Filter.");
    }
    GenerateSorting();
}

// ---- the writers ---------------------------------------------------------------------------------

void clsRepGenFldComposer::SetFormulaString(const QString& name, const QString& text)
{
    if (!ReportFormulaExists(name, m_design))
        return;
    m_design->setFormulaText(name, reportcomposer::formulaString(text));
}

// Takes text that is already code of the formula language. A caller that wants words shown must
// quote them itself or use SetFormulaString.
void clsRepGenFldComposer::SetFormula(const QString& name, const QString& text)
{
    if (ReportFormulaExists(name, m_design))
        m_design->setFormulaText(name, text);
}

QString clsRepGenFldComposer::GetFormula(const QString& name) const
{
    // A missing formula and an empty one both read as empty text. ComposeReceiptPaymentCaptions
    // relies on this: it edits the empty text, and SetFormula then skips the name that the design
    // lacks.
    const rpt::FormulaField* f = m_design->formula(name);
    return f ? f->Text : QString();
}

// Builds the formula in three stages: V is the value to show, M is V as an unsigned amount of
// money, and the format decides what is put around them. V is repeated inside the result, as the
// tests and the output each need it.
QString clsRepGenFldComposer::valueFormula(ReportFieldFormat format, const QString& wrapper, const QString& emptyText,
    ReportDisplayMode displayMode, const QString& field) const
{
    // Used for a column without a field and by the Date and Number formats. The other formats
    // never write it.
    const QString E = emptyText;
    // Without a field there is nothing to refer to, so the formula becomes a constant.
    if (field.trimmed().isEmpty())
        return quotedText(E);
    QString V;
    if (wrapper.trimmed().isEmpty()) {
        V = u'{' + field + u'}';
    } else {
        // The field goes in as the first argument, and what follows a comma in the wrapper becomes
        // the further arguments. "Next" gives Next({T.F}), and "Sum, {T.G}" gives
        // Sum({T.F},{T.G}).
        const QStringList pieces = wrapper.split(u',');
        V = pieces.first() + QStringLiteral("({") + field + u'}';
        for (qsizetype i = 1; i < pieces.size(); ++i)
            V += u',' + pieces[i].trimmed();
        V += u')';
        // Each opening parenthesis in the wrapper counts as still open and is closed here:
        // "Abs(Sum" gives Abs(Sum({T.F})). A wrapper must therefore not close its own parentheses.
        V += QString(wrapper.count(u'('), u')');
    }
    // The sign is taken off here, and SignedMoney puts its own mark back. Money writes M alone, so
    // a negative amount carries no sign there.
    const QString M
        = QStringLiteral("CStr(Abs(") + V + QStringLiteral("), ") + quotedText(clsAppConf::GetCurrencyBaseFmt()) + u')';
    // A number column that holds a text (another program's, or an empty one) shows the text as stored.
    const auto orText = [&V](const QString& number) {
        // Null takes the number's branch, so the plain CStr is reached only by a value that is
        // present and not numeric.
        return QStringLiteral("IIF(IsNumeric(") + V + QStringLiteral(") Or IsNull(") + V + QStringLiteral("), ")
            + number + QStringLiteral(", CStr(") + V + QStringLiteral("))");
    };
    switch (format) {
    case ReportFieldFormat::Date:
        // The value is tested as text before DateValue sees it, so one that does not read as a
        // date shows the empty text.
        return QStringLiteral("If (IsDate(CStr(") + V + QStringLiteral(")))then ") + QStringLiteral(" CStr(DateValue(")
            + V + QStringLiteral(")) else ") + quotedText(E);
    // Zero counts as positive. For -50, a member's statement shows a minus sign before the
    // formatted 50, and any other report puts the 50 in parentheses. Without a request set, the
    // parentheses are used.
    case ReportFieldFormat::SignedMoney:
        // A member's statement shows a negative amount with a minus sign.
        if (m_request && typeRow(m_request->CurrentReportType()).memberStatement)
            return orText(QStringLiteral("IIF(") + V + QStringLiteral(">= 0, ") + M + QStringLiteral(", ")
                + quotedText("-") + QStringLiteral(" & ") + M + QStringLiteral(" & ") + Q + Q + u')');
        return orText(QStringLiteral("IIF(") + V + QStringLiteral(">= 0, ") + M + QStringLiteral(", ") + quotedText("(")
            + QStringLiteral(" & ") + M + QStringLiteral(" & ") + quotedText(")") + u')');
    case ReportFieldFormat::Money:
        return orText(M);
    case ReportFieldFormat::Number:
        // A whole number in its digits, and one that is not whole (a key stored as 2.6) in its own
        // digits too, never the number it would round to.
        if (displayMode == ReportDisplayMode::NeverAsEmpty)
            return QStringLiteral("If(IsNull(") + V + QStringLiteral(") Or ") + V + QStringLiteral("=999999) then ")
                + quotedText(E) + QStringLiteral(" Else CStr(") + V + QStringLiteral(", ") + quotedText(kStoredNumber)
                + u')';
        // In this branch 999999 is a number like any other. Only NeverAsEmpty shows it, like Null,
        // as the empty text.
        return QStringLiteral("If(IsNull(") + V + QStringLiteral(")) then ") + quotedText(E)
            + QStringLiteral(" Else CStr(") + V + QStringLiteral(", ") + quotedText(kStoredNumber) + u')';
    case ReportFieldFormat::Percent:
        // The stored value is already a percentage and is not multiplied: 12.5 shows as 12.5%. At
        // most two decimals are kept.
        return orText(QStringLiteral("CStr(") + V + QStringLiteral(", '###.##') & '%' "));
    case ReportFieldFormat::NumericText:
        // A text that reads as a number is shown as a whole number, so 0012 shows as 12 and 2.6 as
        // 3. Any other text, such as 12a, is shown as stored.
        return QStringLiteral("If( IsNumeric( ") + V + QStringLiteral(" )) then ") + QStringLiteral(" CStr(ToNumber(")
            + V + QStringLiteral("), ") + quotedText("#") + QStringLiteral(") else ") + QStringLiteral(" CStr(") + V
            + QStringLiteral(")");
    case ReportFieldFormat::Text:
        break;
    }
    return QStringLiteral("CStr(") + V + u')';
}

void clsRepGenFldComposer::BuildValueFormula(const QString& name, ReportFieldFormat format, const QString& wrapper,
    const QString& emptyText, ReportDisplayMode displayMode, const QString& field)
{
    if (!ReportFormulaExists(name, m_design))
        return;
    m_design->setFormulaText(name, valueFormula(format, wrapper, emptyText, displayMode, field));
}

// Gives each chosen key its number, counted from 1, with a null definition where the key is no
// number or the catalog lacks it. Keys 5, 99 and 7, with 99 unknown, give 1 for 5, 2 with null,
// and 3 for 7. Callers must test the definition. Titles and data both use this list, so
// lblFieldTtl3 and lblFieldData3 belong to the same column.
std::vector<std::pair<int, const ReportColumnDef*>> clsRepGenFldComposer::chosenColumns() const
{
    std::vector<std::pair<int, const ReportColumnDef*>> result;
    const ReportType type = m_request->CurrentReportType();
    const ReportColumns& catalog = reportcatalog::reportColumns(type);
    const int maximum = reportcatalog::reportTypeRow(type).maxColumns;
    const QList<QVariant>& keys = m_request->SelColumns().Keys();
    // Keys past the type's maximum are dropped silently: with a maximum of 8, a ninth column gets
    // neither a title nor data.
    for (qsizetype i = 0; i < keys.size() && i < maximum; ++i) {
        // A chosen column the catalog lacks keeps its number: the next column takes the next one.
        bool isNumber = false;
        const int key = keys[i].toString().trimmed().toInt(&isNumber);
        const ReportColumnDef* def = isNumber ? catalog.find(key) : nullptr;
        result.emplace_back(int(i + 1), def);
    }
    return result;
}

// ---- report header -------------------------------------------------------------------------------

void clsRepGenFldComposer::ComposeReportHeaders()
{
    // Read once, so that the civil and the Hebrew date name the same day even when the clock
    // passes midnight in between.
    const QDate day = today();
    SetFormulaString(QStringLiteral("lblCivilDate"), db::shortDateText(day.startOfDay()));
    // SetFormulaString would test this too. The test here spares a design without the Hebrew date
    // the calendar conversion.
    if (ReportFormulaExists(QStringLiteral("lblHebDate"), m_design)) {
        Vemora calendar(g_bInIsrael);
        calendar.SetCivilDate(day.day(), day.month(), day.year());
        SetFormulaString(QStringLiteral("lblHebDate"),
            mdlGUI::FormatHebrewDate(
                calendar.HebrewDay(), calendar.HebrewMonth(), calendar.HebrewYear(), false, false));
    }
    SetFormulaString(QStringLiteral("lblCompanyTitle"), gblnRTL ? g_sProviderNameHeb : g_sProviderNameEng);
    SetFormulaString(QStringLiteral("lblCompanyLink"), g_sUrl);
    if (typeRow(m_request->CurrentReportType()).memberStatement) {
        // Replaces the link written just above. The empty text is stored as one blank, so the
        // design's own text does not come back.
        if (m_conf.m_bPersAccHideWebLink)
            SetFormulaString(QStringLiteral("lblCompanyLink"), QString());
        // Both sections are looked up before either is changed, so the error below leaves their
        // visibility as it was.
        rpt::Section* regular
            = FindReportObjectByName(m_design, QStringLiteral("GroupTtlRegular"), true, false).section;
        rpt::Section* full = FindReportObjectByName(m_design, QStringLiteral("GroupTtlFullAddr"), true, false).section;
        if (!regular || !full)
            throw std::runtime_error("The personal accountancy design lacks its group title sections.");
        // Exactly one of the two title sections shows: the full address for option 1, the regular
        // one for any other value. Both flags are set, so the state saved in the design does not
        // matter.
        const bool withAddress = m_conf.m_ePersAccTitleOption == 1;
        regular->Suppress = withAddress;
        full->Suppress = !withAddress;
    }
    SetFormulaString(QStringLiteral("lblCompanyTel"), g_bInIsrael ? g_sProviderPhone : g_sProviderPhoneIntl);
}

// ---- page header ---------------------------------------------------------------------------------

void clsRepGenFldComposer::ComposePageHeaders()
{
    const auto setting
        = [this](const char* key) { return m_conf.m_oSynagogueSettings.value(QString::fromLatin1(key)); };
    SetFormulaString(QStringLiteral("lblOrgName"), setting("OrgTitle"));
    SetFormulaString(QStringLiteral("lblSynagogue"), setting("Name"));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsAddrTtl"), GetResString(2011));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsAssTtl"), GetResString(2019));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsMalKarTtl"), GetResString(2020));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsTelTtl"), GetResString(2021));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsFaxTtl"), GetResString(2022));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsAddr"), setting("Address"));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsAssNum"), setting("AmotaID"));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsMalKar"), setting("MalkarID"));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsTel"), setting("Telephone"));
    SetFormulaString(QStringLiteral("lblSynagogueDetailsFax"), setting("Fax"));

    const ReportType type = m_request->CurrentReportType();
    const reportcatalog::ReportTypeRow& row = typeRow(type);
    SetFormulaString(QStringLiteral("lblReportTitle"), GetResString(reportTitleText(type)));
    if (row.printsReceipts()) {
        SetFormulaString(QStringLiteral("lblUserSubTitle"), m_request->m_sReportSubTitle);
        SetFormulaString(QStringLiteral("lblUserSubTitle1"), m_request->m_sReportSubTitle1);
        // The cancelled mark stands on the cancelled receipts only.
        if (type == ReportType::ReprintReceipts)
            SetFormula(QStringLiteral("IsCancelled"),
                QStringLiteral("IIF({Accountancy.IsDeleted}, ") + reportcomposer::formulaString(GetResString(3102))
                    + QStringLiteral(", \"\")"));
    } else if (!m_request->m_sReportSubTitle.trimmed().isEmpty()) {
        SetFormulaString(QStringLiteral("lblUserSubTitle"), m_request->m_sReportSubTitle);
    } else {
        // With no subtitle typed, the report states its own filter in words. Only the first 200
        // characters are kept, and nothing marks the cut.
        SetFormulaString(QStringLiteral("lblUserSubTitle"),
            mdlDB::DescribeFilter(m_request->Filter(), QStringLiteral(", "), row.memberStatement).left(200));
    }

    // A zero leaves out its title but keeps its place: with titles at the first and third
    // positions only, lblFieldTtlEx1 and lblFieldTtlEx3 are written and the second stays as the
    // design has it.
    for (size_t i = 0; i < row.compose.extraTitles.size(); ++i)
        if (row.compose.extraTitles[i] != 0)
            SetFormulaString(QStringLiteral("lblFieldTtlEx%1").arg(i + 1), GetResString(row.compose.extraTitles[i]));
    // Greetings have fixed columns, so the titles of chosen columns are never written for them.
    // ComposePageDetails branches off in the same way.
    if (row.compose.greetingTexts) {
        ComposeGreetingTitles();
        return;
    }
    if (row.compose.sheetCaptions) {
        const std::pair<const char*, int> captions[] = { { "lblMyFamily", 3070 }, { "lblCommunity", 3073 },
            { "lblMemoryTable", 3072 }, { "lblGrName", 3074 }, { "lblGrDate", 3076 }, { "lblGrNumber", 3075 },
            { "lblMemName", 3078 }, { "lblMemDate", 3077 }, { "lblMemRelation", 3079 } };
        for (const auto& [name, text] : captions)
            SetFormulaString(QString::fromLatin1(name), GetResString(text));
        if (m_request->m_bIsEmptySheet) {
            // The family head's and the spouse's captions head the empty form's value masks; a
            // filled sheet has no masks under them.
            SetFormulaString(QStringLiteral("lblFamilyHead"), GetResString(3069));
            SetFormulaString(QStringLiteral("lblSpouse"), GetResString(3071));
            const std::pair<const char*, int> masks[] = { { "lblFamilyStatusMask", 2138 }, { "lblGenderMask", 2135 },
                { "lblYesNoMask", 2132 }, { "lblShevetMask", 2136 } };
            for (const auto& [name, text] : masks)
                SetFormulaString(QString::fromLatin1(name), GetResString(text));
        }
    }
    if (row.compose.labelTexts)
        SetFormulaString(QStringLiteral("lblAnd"), GetResString(2551));
    if (row.printsReceipts()) {
        SetFormulaString(QStringLiteral("TodaysDate"), db::shortDateText(today().startOfDay()));
        // Written as a Boolean of the formula language. SetFormulaString would make it the text
        // "True" instead.
        SetFormula(QStringLiteral("IsHalfPage"),
            m_request->m_bHalfPageReceipts ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // Only column titles may follow this return. A text that must appear whatever columns are
    // chosen belongs above it.
    if (m_request->SelColumns().Count() == 0)
        return;
    for (const auto& [n, def] : chosenColumns())
        if (def)
            SetFormulaString(QStringLiteral("lblFieldTtl%1").arg(n), columnTitle(type, *def));
}

QString clsRepGenFldComposer::columnTitle(ReportType type, const ReportColumnDef& column)
{
    QString title = GetResString(column.lCaptionID);
    // The member details sheet lists the spouse's particulars under the captions of the member's
    // own: each says whose it is.
    const QString field = column.sFieldName.trimmed();
    // The match is by prefix and by case. Any field on this sheet whose name begins with Sp or
    // TransSp gets the spouse's caption added, so a new column about something else needs a name
    // that begins otherwise.
    if (typeRow(type).compose.sheetCaptions
        && (field.startsWith(QLatin1String("Sp")) || field.startsWith(QLatin1String("TransSp"))))
        title += QStringLiteral(" (") + GetResString(3071) + u')';
    return title;
}

void clsRepGenFldComposer::ComposeGreetingTitles()
{
    // Only the first and third titles are set here; the others keep what the design holds.
    SetFormulaString(QStringLiteral("lblFieldTtl1"), GetResString(1547));
    SetFormulaString(QStringLiteral("lblFieldTtl3"), GetResString(2127));
}

// ---- page details --------------------------------------------------------------------------------

void clsRepGenFldComposer::ComposePageDetails()
{
    // Cleared before any of the early returns, so that a request used for a second report does not
    // carry the name found for the first.
    m_request->m_sNickNameFieldName.clear();
    const ReportType type = m_request->CurrentReportType();
    const reportcatalog::ReportTypeRow& row = typeRow(type);
    if (row.compose.greetingTexts) {
        ComposeGreetingDetails();
        return;
    }
    if (row.emptyForm && m_request->m_bIsEmptySheet)
        return;
    // Ends the whole step, not just the column loop: the group totals, the sticker title, the
    // memorial star and the receipt captions below are left out as well.
    if (m_request->SelColumns().Count() == 0)
        return;
    const QString table = source().sReportTable;
    for (const auto& [n, def] : chosenColumns()) {
        if (!def)
            continue;
        const QString data = QStringLiteral("lblFieldData%1").arg(n);
        if (type == ReportType::ProduceReceipts && isReceiptNumber(*def)) {
            // The number is worked out while the report prints. With a first number of 501, the
            // third record shows 501 + 3 - 1 = 503, padded to 000000503. This matches the
            // numbering only while records print in its order, which is why GenerateSorting drops
            // the design's own sort fields for receipts.
            SetFormula(data,
                QStringLiteral("CStr(RecordNumber - 1 + ") + QString::number(m_request->m_lFirstReceiptID)
                    + QStringLiteral(", ") + quotedText(QStringLiteral("000000000")) + u')');
        } else {
            // A translated column reads its twin in the same table, whose name has Trans in front:
            // field F of table T becomes T.TransF. A blank name stays empty, which makes
            // valueFormula write the constant empty text.
            const QString field = def->sFieldName.trimmed().isEmpty()
                ? QString()
                : table + u'.' + (def->bTranslated ? QStringLiteral("Trans") : QString()) + def->sFieldName;
            BuildValueFormula(data, def->eFieldFormat, QString(), def->sEmptyText, def->lDisplayMode, field);
        }
        // Keeps the name of the data formula, such as lblFieldData4, not that of the field. Only
        // the first nickname column counts, and only when gblnRTL is set.
        if (gblnRTL && m_request->m_sNickNameFieldName.isEmpty()
            && def->sFieldName.compare(QLatin1String("Nickname"), Qt::CaseInsensitive) == 0)
            m_request->m_sNickNameFieldName = data;
    }
    if (row.memberStatement)
        ComposeGroupTotals();
    if (row.compose.labelTexts && m_request->m_bDisplayStickerTitles) {
        // Takes the place of the first chosen column's title, which ComposePageHeaders has already
        // written.
        SetFormulaString(QStringLiteral("lblFieldTtl1"), GetResString(3128));
        SetFormula(QStringLiteral("bUserTitlesRules"), QStringLiteral("True"));
    }
    if (row.compose.memorialStar) {
        // Both formulas name their table outright instead of taking it from the source entry. A
        // value of 0 makes HideRedStar true. RedStar gives one star for 1 and two for any other
        // value.
        SetFormula(QStringLiteral("HideRedStar"), QStringLiteral("ToNumber({AliaPretendersReport.IsShabatYorzeit})=0"));
        SetFormula(QStringLiteral("RedStar"),
            QStringLiteral("IIF(ToNumber({AliaPretendersReport.IsShabatYorzeit})=1,") + quotedText("*") + u','
                + quotedText("**") + u')');
    }
    if (row.printsReceipts()) {
        ComposeReceiptPaymentCaptions();
        // Each half of a receipt says once whether it is the original or the copy.
        for (const auto& mark : mdlReportFunctionality::receiptMarks(*m_request)) {
            // Must follow the column loop: a mark takes over its number's title, and the data
            // formula that the loop may have written there is blanked.
            SetFormulaString(QStringLiteral("lblFieldTtl%1").arg(mark.n), mark.originalTitle);
            SetFormulaString(QStringLiteral("lblCopyTtl%1").arg(mark.n), mark.copyTitle);
            SetFormulaString(QStringLiteral("lblFieldData%1").arg(mark.n), QString());
            SetFormulaString(QStringLiteral("lblCopyData%1").arg(mark.n), QString());
        }
    }
}

void clsRepGenFldComposer::ComposeGreetingDetails()
{
    const QString table = source().sReportTable;
    const char* fields[] = { "FullName", "TransBlessingString", "TransEventWeekDay", "TransEventDate" };
    // The four fields are written twice. Numbers 1 to 4 show the current record and 5 to 8 the one
    // after it, so lblFieldData6 becomes Next({table.TransBlessingString}).
    for (int i = 0; i < 8; ++i)
        BuildValueFormula(QStringLiteral("lblFieldData%1").arg(i + 1), ReportFieldFormat::Text,
            i < 4 ? QString() : QStringLiteral("Next"), QStringLiteral("  -  "), ReportDisplayMode::Normal,
            table + u'.' + QString::fromLatin1(fields[i % 4]));
}

void clsRepGenFldComposer::ComposeReceiptPaymentCaptions()
{
    // The design's own formulas hold placeholders. Each text is read, its placeholders are
    // replaced by captions, and the result is written back with the syntax set to Basic.
    QString title = GetFormula(QStringLiteral("lblPaymentTypeTitle"));
    m_design->FormulaSyntax = rpt::BasicSyntax;
    SetFormula(QStringLiteral("lblPaymentTypeTitle"), title.replace(QStringLiteral("@ReplaceMe1"), GetResString(804)));
    QString data = GetFormula(QStringLiteral("lblPaymentTypeData"));
    QString details = GetFormula(QStringLiteral("lblPaymentTypeDetails"));
    for (int i = 0; i <= 3; ++i) {
        // The numbered placeholders 0 to 3 take texts 1500 to 1503, in the data formula only. In
        // the details formula, "@ReplaceMe1" would also match the front of "@ReplaceMe1Title2" and
        // spoil it, so the full names are replaced there.
        data.replace(QStringLiteral("@ReplaceMe") + QString::number(i), GetResString(1500 + i));
        if (i == 1)
            details.replace(QStringLiteral("@ReplaceMe1Title2"), GetResString(806));
        if (i == 3)
            details.replace(QStringLiteral("@ReplaceMe3Title1"), GetResString(3266));
    }
    m_design->FormulaSyntax = rpt::BasicSyntax;
    SetFormula(QStringLiteral("lblPaymentTypeData"), data);
    m_design->FormulaSyntax = rpt::BasicSyntax;
    SetFormula(QStringLiteral("lblPaymentTypeDetails"), details);
    // The other formulas, including the selection formula that Compose writes later, are in
    // Crystal syntax, so the design must be switched back before this returns.
    m_design->FormulaSyntax = rpt::CrystalSyntax;
}

// ---- page footer ---------------------------------------------------------------------------------

void clsRepGenFldComposer::ComposePageFooters()
{
    SetFormulaString(QStringLiteral("lblUserBottomTitle"), m_request->m_sReportBottomTitle);
    SetFormulaString(QStringLiteral("lblProductionString"), g_sProductionString);
    SetFormulaString(QStringLiteral("lblShortProductionString"), g_sShortProductionString);
    SetFormulaString(QStringLiteral("lblURL"), g_sUrl);
    // The sign goes into one of the two formulas: after the amount for position 0, before it for
    // any other. The formula not chosen keeps the text it has in the design.
    SetFormulaString(
        m_conf.CurrencySignPos() != 0 ? QStringLiteral("lblCurrencyBefore") : QStringLiteral("lblCurrencyAfter"),
        m_conf.CurrencySign());
}
