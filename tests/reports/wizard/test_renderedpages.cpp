// Every report type printed and read back: under each column title stand the values of its field,
// every text is printed whole inside its box and on the paper, every total agrees with the rows,
// and the page reads right to left with no English outside the data.
#include "../renderedpage.h"
#include "tests/support/filterterms.h"

#include "core/texts.h"

#include <QRegularExpression>

using mdlParashot::GetResString;
using pages::RenderedReport;

namespace {

// The check itself: a page made by hand with a text that fits, one too long for its box, one off
// the paper and an English word, printed and read back, shows each fault and nothing more.
TEST_F(RenderedPageTest, TheCheckSeesWhatThePageDoesWrong)
{
    rpt::LaidOutReport laidOut;
    laidOut.pages.resize(1);
    const auto text = [&laidOut](const QString& object, const QString& value, const QRect& rect) {
        rpt::DrawItem item;
        item.object = object;
        item.text = value;
        item.rect = rect;
        item.align = rpt::AlignRight;
        laidOut.pages[0].items.push_back(item);
    };
    text("fits", kLongEmail, QRect(2000, 2000, 6000, 300));
    text("cut", kLongEmail, QRect(2000, 3000, 1500, 300));
    text("off", "Dahan", QRect(-400, 4000, 800, 300));
    text("english", "Shalom", QRect(2000, 5000, 2000, 300));
    const RenderedReport report = render(laidOut, "check");
    ASSERT_EQ(report.pdf.size(), 1u);
    EXPECT_EQ(report.first("fits").toStdString(), kLongEmail.toStdString());

    const QStringList cut = pages::cutTexts(report);
    ASSERT_EQ(cut.size(), 2) << cut.join("\n").toStdString();
    EXPECT_TRUE(cut[0].contains("cut")) << cut[0].toStdString();
    EXPECT_TRUE(cut[1].contains("off")) << cut[1].toStdString();
    const QStringList broken = pages::wordsBrokenInside(report);
    ASSERT_EQ(broken.size(), 1) << broken.join("\n").toStdString();
    EXPECT_TRUE(broken[0].contains("cut")) << broken[0].toStdString();
    const QStringList off = pages::wordsOffPaper(report);
    ASSERT_EQ(off.size(), 1) << off.join("\n").toStdString();
    EXPECT_TRUE(off[0].contains("Dahan") || off[0].contains("han")) << off[0].toStdString();
    const QStringList english = pages::foreignWords(report, dataWords());
    ASSERT_EQ(english.size(), 1) << english.join("\n").toStdString();
    EXPECT_TRUE(english[0].contains("Shalom"));
    EXPECT_EQ(pages::money(-1234567.891).toStdString(), "1,234,567.89");
    EXPECT_EQ(pages::money(36).toStdString(), "36.0");
    EXPECT_EQ(pages::signedMoney(-250.5).toStdString(), "(250.5)");
}

class RenderedPages : public RenderedPageTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(RenderedPages, PrintTheTruth)
{
    const PageCase& row = GetParam();
    clsReportParams request = wizardRequest(row.type);
    if (row.choose)
        row.choose(*this, request);
    const RenderedReport report = row.layOut ? render(row.layOut(*this), row.name) : render(request, row.name);
    ASSERT_FALSE(report.pdf.empty());
    EXPECT_EQ(report.told.size(), row.told) << report.told.join("\n").toStdString();
    expectSoundPages(report, dataWords() + row.allowed);
    if (row.check)
        row.check(*this, report);
}

// The column reports: their columns and totals against the working table.
void columnsAndTotals(RenderedPageTest& t, const RenderedReport& report, const clsReportParams& request)
{
    t.expectColumnsOfTheirFields(report, request);
    t.expectTotalsOfTheRows(report, request);
}

// The chosen columns of a request, in order.
void choose(clsReportParams& request, std::initializer_list<int> columns)
{
    Dictionary chosen;
    for (int c : columns)
        chosen.Add(c, c);
    request.setSelColumns(&chosen);
}

// The ledger prints what a movement stores as the ledger list and the receipt show it: a member key
// that is not whole (2.6) as stored, never as the member it would round to (nor his name), and a type,
// payment means or fund that names none (99, -1, 2.6) as stored; a Null as the column's empty text.
TEST_F(RenderedPageTest, TheLedgerPrintsKeysAndCodesThatNameNothingAsStored)
{
    ASSERT_TRUE(gdbMain->lookup("Select MemberID from Members where MemberID = 3").has_value())
        << "member 3, whom 2.6 would round to, exists";
    const QString third = gdbMain->lookup("Select Family from Members where MemberID = 3")->toString();
    const struct
    {
        const char* comment;
        QVariantMap stored;
        const char* member; // as printed
        const char* type;
        const char* means;
        const char* fund;
    } cases[] = {
        { "keyreal",
            { { "MemberID", 2.6 }, { "MemberName", "keyname" }, { "TransactionID", 3 }, { "PaymentTypeID", 99 },
                { "BankID", -1 } },
            "2.6", nullptr, "99", "-1" },
        { "codereal", { { "MemberID", m_cohen }, { "TransactionID", 99 }, { "PaymentTypeID", 2.6 }, { "BankID", 99 } },
            nullptr, "99", "2.6", "99" },
        { "typereal", { { "MemberID", m_cohen }, { "TransactionID", 2.6 }, { "PaymentTypeID", -1 }, { "BankID", 2.6 } },
            nullptr, "2.6", "-1", "2.6" },
    };
    for (const auto& c : cases) {
        // Written as another program would: a record set would round 2.6 to the code 3.
        const QString comment = QString::fromLatin1(c.comment);
        money({ { "MemberID", 1 }, { "TransactionID", 3 }, { "Amount", 18 }, { "PayDate", day(2024, 7, 10) },
            { "TransactionDate", day(2024, 7, 10) }, { "Comment", comment } });
        for (auto value = c.stored.cbegin(); value != c.stored.cend(); ++value)
            gdbMain->Execute(QStringLiteral("Update Accountancy set %1 = ? where Comment = ?").arg(value.key()),
                { value.value(), comment });
    }
    clsReportParams request = wizardRequest(ReportType::Accountancy);
    choose(request, { 6, 1, 2, 3, 8, 12 });
    const RenderedReport report = render(request, "ledger codes");
    const std::vector<const ReportColumnDef*> columns = chosenColumns(request);
    const auto place = [&columns](const char* field, bool translated) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] && columns[i]->sFieldName == QLatin1String(field) && columns[i]->bTranslated == translated)
                return int(i);
        ADD_FAILURE() << field << " is not printed";
        return 0;
    };
    const int comment = place("Comment", false), member = place("MemberID", false), name = place("MemberName", false),
              type = place("TransactionID", true), means = place("PaymentTypeID", true), fund = place("BankID", true);
    EXPECT_TRUE(pages::cutTexts(report).isEmpty()) << pages::cutTexts(report).join("\n").toStdString();
    const std::vector<QStringList> rows = report.rows(int(columns.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        const auto found = std::find_if(
            rows.begin(), rows.end(), [&](const QStringList& r) { return r[comment] == QLatin1String(c.comment); });
        ASSERT_NE(found, rows.end()) << "the movement is printed";
        if (c.member) {
            EXPECT_EQ((*found)[member].toStdString(), c.member);
            EXPECT_EQ((*found)[name].toStdString(), "keyname") << "not " << third.toStdString();
        }
        if (c.type) {
            EXPECT_EQ((*found)[type].toStdString(), c.type);
        }
        EXPECT_EQ((*found)[means].toStdString(), c.means);
        EXPECT_EQ((*found)[fund].toStdString(), c.fund);
    }
}

const PageCaseRow members { { "members", ReportType::Members, nullptr, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        columnsAndTotals(t, r, t.wizardRequest(ReportType::Members));
    } } };

// Landscape: the date block stays in its top corner and the page number where the portrait page
// has it, both on the right of a right-to-left page.
const PageCaseRow membersLandscape { { "members landscape", ReportType::Members,
    [](RenderedPageTest&, clsReportParams& r) { r.m_ePageOrientation = rpt::Landscape; }, nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        clsReportParams request = t.wizardRequest(ReportType::Members);
        request.m_ePageOrientation = rpt::Landscape;
        columnsAndTotals(t, r, request);
        const double width = r.pdf.front().size.width();
        for (const char* corner : { "lblCivilDate", "lblHebDate" }) {
            const auto items = r.of(corner);
            ASSERT_FALSE(items.empty()) << corner;
            EXPECT_GT(items.front()->box.right(), width - 72) << corner << " is not in the top right corner";
        }
        const auto number = r.of("lblFormattedPageNumber");
        ASSERT_FALSE(number.empty());
        const double right = number.front()->words.empty() ? 0 : number.front()->words.back().box.right();
        EXPECT_GT(right, width / 2) << "the page number is not on the right";
    } } };

// The address labels of each sub-type: the sheet centred on the paper, the labels in the order of
// their family names.
void labelsOnTheSheet(RenderedPageTest& t, const RenderedReport& r, const clsReportParams& request)
{
    const double width = r.pdf.front().size.width();
    double left = width, right = 0;
    for (const pages::PrintedText& text : r.texts)
        if (text.object.startsWith("lblFieldData")) {
            left = std::min(left, text.box.left());
            right = std::max(right, text.box.right());
        }
    EXPECT_NEAR(left, width - right, 36) << "the labels are not centred: " << left << " pt on the left, "
                                         << width - right << " pt on the right";
    (void)t;
    (void)request;
}

const PageCaseRow labels[] = {
    { { "labels family", ReportType::Stickers, [](RenderedPageTest&, clsReportParams& r) { choose(r, { 1 }); }, nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) {
            clsReportParams request = t.wizardRequest(ReportType::Stickers);
            choose(request, { 1 });
            labelsOnTheSheet(t, r, request);
            // Read as a Hebrew sheet reads, rows down and each row from the right, the families
            // follow the chosen sort.
            std::vector<const pages::PrintedText*> labels = r.of("lblFieldData1");
            std::stable_sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) {
                return a->page != b->page                        ? a->page < b->page
                    : std::abs(a->box.top() - b->box.top()) > 20 ? a->box.top() < b->box.top()
                                                                 : a->box.right() > b->box.right();
            });
            QStringList families;
            for (const pages::PrintedText* label : labels)
                families << label->drawn;
            QStringList sorted = families;
            sorted.sort();
            EXPECT_EQ(families.join(", ").toStdString(), sorted.join(", ").toStdString());
        } } },
    { { "labels family and first name", ReportType::Stickers,
        [](RenderedPageTest&, clsReportParams& r) {
            choose(r, { 1, 2 });
        },
        nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) {
            clsReportParams request = t.wizardRequest(ReportType::Stickers);
            choose(request, { 1, 2 });
            labelsOnTheSheet(t, r, request);
        } } },
    { { "labels first name", ReportType::Stickers, [](RenderedPageTest&, clsReportParams& r) { choose(r, { 2 }); },
        nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) {
            clsReportParams request = t.wizardRequest(ReportType::Stickers);
            choose(request, { 2 });
            labelsOnTheSheet(t, r, request);
        } } },
    { { "labels all fields", ReportType::Stickers, nullptr, nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) {
            labelsOnTheSheet(t, r, t.wizardRequest(ReportType::Stickers));
        } } },
    { [] {
        // Couples and single members with the titles on: the couple's title (kept in English, as
        // the titles are offered only in an English interface) heads the label of each married
        // member and no single member's label; the lines of a label hold no empty mark.
        PageCase row { "labels with titles", ReportType::Stickers,
            [](RenderedPageTest&, clsReportParams& r) { r.m_bDisplayStickerTitles = true; }, nullptr,
            [](RenderedPageTest& t, const RenderedReport& r) {
                labelsOnTheSheet(t, r, t.wizardRequest(ReportType::Stickers));
                const QString title = GetResString(3128);
                EXPECT_EQ(title.toStdString(), "Mr. & Mrs.");
                std::map<QString, QString> titles; // first name and family -> the label's title
                for (const pages::PrintedText* first : r.of(QStringLiteral("lblFieldData3"))) {
                    const auto sameLabel = [first](const pages::PrintedText* t) {
                        return t->page == first->page && t->box.left() < first->box.right() + 40
                            && t->box.right() > first->box.left() - 40 && t->box.top() <= first->box.top()
                            && first->box.top() - t->box.top() < 80;
                    };
                    QString family, heading;
                    for (const pages::PrintedText* t : r.of(QStringLiteral("lblFieldData2")))
                        if (sameLabel(t))
                            family = t->drawn;
                    for (const pages::PrintedText* t : r.of(QStringLiteral("lblFieldTtl1")))
                        if (sameLabel(t))
                            heading = t->drawn;
                    titles[first->drawn + u' ' + family] = heading;
                }
                const QString couple = pages::simplified(title);
                const std::map<QString, QString> expected = { { "David Cohen", couple }, { "Sara Cohen", couple },
                    { "Yosef Cohen", "" }, { "Eli Dahan", "" }, { "Moshe Levi", "" }, { "Avi Israeli", "" } };
                for (const auto& [name, heading] : expected) {
                    ASSERT_TRUE(titles.count(name)) << name.toStdString() << " has no label";
                    EXPECT_EQ(titles.at(name).toStdString(), heading.toStdString()) << name.toStdString();
                }
                for (const pages::PrintedText& text : r.texts)
                    EXPECT_NE(text.drawn.toStdString(), "-") << "a lone mark on a label: " << text.object.toStdString();
            } };
        row.allowed = QStringList { "Mr.", "&", "Mrs." };
        return row;
    }() },
};

const PageCaseRow accountancy { { "accountancy", ReportType::Accountancy,
    [](RenderedPageTest&, clsReportParams& r) {
        choose(r, { 2, 3, 4, 6, 7, 8, 9 });
    },
    nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        clsReportParams request = t.wizardRequest(ReportType::Accountancy);
        choose(request, { 2, 3, 4, 6, 7, 8, 9 });
        columnsAndTotals(t, r, request);
    } } };

// The money movements in the wizard's thirteen columns, with funds whose account numbers are long:
// in the fund's column each fund is printed whole, its account number with it, inside the column.
void fundChoices(RenderedPageTest&, clsReportParams&)
{
    gdbMain->Execute("Update Banks set BankName = ?, BankAccount = '12-345-678901' where BankID = "
                     "(Select Min(BankID) from Banks)",
        { GetResString(3132) });
    gdbMain->Execute("Update Banks set BankAccount = '98-765-432109' where BankID = (Select Max(BankID) from Banks)");
    g_oAppConf->InitializeBanksSettings(nullptr);
}

void wholeFunds(RenderedPageTest& t, const RenderedReport& r, ReportType type)
{
    const clsReportParams request = t.wizardRequest(type);
    const std::vector<const ReportColumnDef*> columns = RenderedPageTest::chosenColumns(request);
    const auto fund = std::find_if(columns.begin(), columns.end(),
        [](const ReportColumnDef* c) { return c && c->sFieldName.trimmed() == QLatin1String("BankID"); });
    ASSERT_NE(fund, columns.end()) << "the fund is among the wizard's columns";
    int accounts = 0;
    for (const QStringList& row : r.rows(int(columns.size())))
        accounts += row[int(fund - columns.begin())].endsWith(QLatin1String("12-345-678901"));
    EXPECT_GT(accounts, 0) << "no movement of the first fund shows its whole account number";
}

const PageCaseRow accountancyFunds[] = {
    { { "accountancy funds", ReportType::Accountancy, fundChoices, nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) {
            columnsAndTotals(t, r, t.wizardRequest(ReportType::Accountancy));
            wholeFunds(t, r, ReportType::Accountancy);
        } } },
    { { "personal accountancy funds", ReportType::PersonalAccountancy, fundChoices, nullptr,
        [](RenderedPageTest& t, const RenderedReport& r) { wholeFunds(t, r, ReportType::PersonalAccountancy); } } },
};

// The personal accountancy: under the reference title stands each movement's own reference, not
// the member's balance.
const PageCaseRow personalAccountancy { { "personal accountancy", ReportType::PersonalAccountancy,
    [](RenderedPageTest&, clsReportParams& r) {
        choose(r, { 0, 13, 4, 3, 6 });
    },
    nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        clsReportParams request = t.wizardRequest(ReportType::PersonalAccountancy);
        choose(request, { 0, 13, 4, 3, 6 });
        t.expectColumnsOfTheirFields(r, request);
        int references = 0;
        for (const QStringList& row : r.rows(2)) {
            const std::optional<QVariant> proof
                = gdbMain->lookup("Select Proof from Accountancy where AccountancyID = ?", { row[0].toInt() });
            ASSERT_TRUE(proof) << "no movement " << row[0].toStdString();
            const QString reference = proof->toString().trimmed();
            EXPECT_EQ(row[1].toStdString(), (reference.isEmpty() ? QString("-") : reference).toStdString())
                << "the reference of movement " << row[0].toStdString();
            references += !reference.isEmpty();
        }
        EXPECT_EQ(references, 1) << "the cheque's reference is printed";
    } } };

// The personal accountancy titled by each member's name and address (the statement's option "name and
// address"): the title prints all its lines, "to", the member's name, the street and the city, not only
// the first.
const PageCaseRow personalAccountancyAddress { { "personal accountancy name and address",
    ReportType::PersonalAccountancy, [](RenderedPageTest&, clsReportParams&) { g_oAppConf->m_ePersAccTitleOption = 1; },
    nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        const std::vector<const pages::PrintedText*> titles = r.of("groupTitleFldFull");
        ASSERT_FALSE(titles.empty()) << "no member's title of name and address";
        const pages::PrintedText* longMember = nullptr;
        for (const pages::PrintedText* title : titles)
            if (title->printed.contains(pages::simplified(RenderedPageTest::kLongFirst)))
                longMember = title;
        ASSERT_NE(longMember, nullptr) << "the long-named member's title lacks the name";
        // The PDF's words as read back: a Hebrew word may come letter by letter, the Latin words of a
        // line in the order a right-to-left line shows them.
        const QStringList words = longMember->printed.split(u' ');
        EXPECT_TRUE(QString(longMember->printed).remove(u' ').contains(pages::simplified(GetResString(2550))))
            << longMember->printed.toStdString();
        for (const char* word : { "Rehov", "HaRav", "Kook", "117", "apartment", "Petah", "Tikva" })
            EXPECT_TRUE(words.contains(QLatin1String(word))) << longMember->printed.toStdString() << " lacks " << word;
        EXPECT_EQ(r.of("groupTitleFld").size(), 0u) << "the title of the name alone is printed too";
        (void)t;
    } } };

// The accounting summary of 2024, transfers left out: every total of the catalog is printed,
// income and expenses without the transfers, each block of the funds' activity names its
// activity, the first column's title names what it holds, and each member's line names the
// member in one form.
void accountingSummaryChoices(RenderedPageTest&, clsReportParams& r)
{
    r.setFilter(RenderedPageTest::periodFilter(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    r.SortCriteria().RemoveAll();
}

const PageCaseRow accountingSummary { { "accounting summary", ReportType::AccountingSummary, accountingSummaryChoices,
    nullptr, [](RenderedPageTest& t, const RenderedReport& r) {
        const auto printed = RenderedPageTest::totals(r);
        const QString table = QStringLiteral("AccountingSummaryReport");
        const QString shown = QStringLiteral("DisplayPriority <> %1").arg(kHiddenTransferPriority);
        const auto total = [&](int caption) {
            for (const auto& [title, value] : printed)
                if (title == pages::simplified(GetResString(caption)))
                    return value;
            return QStringLiteral("<not printed>");
        };
        const auto amount = [&](const QString& column, const QString& where = QString()) {
            return pages::signedMoney(t.sum(table, column, where));
        };
        EXPECT_EQ(total(3051).toStdString(), amount("DonatDebit").toStdString());
        EXPECT_EQ(total(3052).toStdString(), amount("DebitTax").toStdString());
        EXPECT_EQ(total(3053).toStdString(), amount("DonatPaid").toStdString());
        EXPECT_EQ(total(3054).toStdString(), amount("TaxPaid").toStdString());
        EXPECT_EQ(total(3139).toStdString(), amount("HowDonatPaid").toStdString());
        EXPECT_EQ(total(3030).toStdString(), amount("HowPaid").toStdString());
        EXPECT_EQ(total(3031).toStdString(), amount("HowInvested").toStdString());
        EXPECT_EQ(total(3131).toStdString(), pages::money(t.sum(table, "HowOutcome", shown)).toStdString());
        EXPECT_EQ(total(3132).toStdString(), pages::money(t.sum(table, "HowIncome", shown)).toStdString());
        EXPECT_EQ(total(3035).toStdString(), amount("SignedBalance").toStdString());
        EXPECT_EQ(total(3038).toStdString(), amount("HowRestBefore").toStdString());
        // The overall total in the money form of the totals beside it.
        EXPECT_EQ(total(2012).toStdString(),
            pages::signedMoney(t.sum(table, "SignedBalance") + t.sum(table, "HowRestBefore")).toStdString());
        // The three blocks of the funds' activity, each named.
        for (const auto& [block, caption] : { std::pair { "SynActivityTotalsTitle", 3132 },
                 std::pair { "KupotActivityTotalsTitle", 3031 }, std::pair { "ActActivityTitle", 3131 } }) {
            const QString title = r.first(block, int(r.pdf.size()) - 1);
            EXPECT_TRUE(title.endsWith(pages::simplified(GetResString(caption))))
                << block << " reads \"" << title.toStdString() << "\"";
        }
        EXPECT_EQ(r.first("lblFieldTtlEx1").toStdString(), pages::simplified(GetResString(3023)).toStdString());
        // The period's titles name its first and last day, in the pages' date form.
        for (const auto& [title, text] :
            { std::pair { "lblTotalMemTtl", 3039 }, std::pair { "SynActivityTotalsTitle", 3044 } }) {
            const QString period
                = mdlGUI::FillTemplate(mdlGUI::FillTemplate(GetResString(text), pages::pageDate(QDate(2024, 1, 1)), 1),
                    pages::pageDate(QDate(2024, 12, 31)), 2);
            const auto printed = r.of(title);
            ASSERT_FALSE(printed.empty()) << title;
            EXPECT_TRUE(printed.front()->drawn.startsWith(pages::simplified(period)))
                << title << " reads \"" << printed.front()->drawn.toStdString() << "\"";
        }
    } } };

// Offerings with agorot in the summary's period: each member's offering is printed with its
// agorot, and the total of offerings is the sum of the offerings given, to the agora.
void offeringsWithAgorot(RenderedPageTest& t, clsReportParams& r)
{
    accountingSummaryChoices(t, r);
    for (const auto& [member, amount] : { std::pair { t.m_noEmail, 1234.5 }, std::pair { t.m_longName, 10.75 } })
        t.money({ { "MemberID", member }, { "TransactionID", 9 /* an offering */ }, { "Amount", amount },
            { "PayDate", t.day(2024, 8, 1) }, { "TransactionDate", t.day(2024, 8, 1) } });
}

const PageCaseRow accountingSummaryAgorot { { "accounting summary agorot", ReportType::AccountingSummary,
    offeringsWithAgorot, nullptr, [](RenderedPageTest& t, const RenderedReport& r) {
        const std::vector<const ReportColumnDef*> columns
            = RenderedPageTest::chosenColumns(t.wizardRequest(ReportType::AccountingSummary));
        const auto offerings = std::find_if(columns.begin(), columns.end(),
            [](const ReportColumnDef* c) { return c && c->sFieldName.trimmed() == QLatin1String("HowDonatPaid"); });
        ASSERT_NE(offerings, columns.end()) << "the offerings are among the wizard's columns";
        QStringList printed;
        for (const QStringList& row : r.rows(int(columns.size())))
            printed << row[int(offerings - columns.begin())];
        for (const char* amount : { "1,234.5", "10.75" })
            EXPECT_TRUE(printed.contains(QLatin1String(amount)))
                << amount << " is not among the offerings printed: " << printed.join(" | ").toStdString();
        // The offerings (type 9) given in the period, from the movements themselves.
        const std::optional<QVariant> sum = gdbMain->lookup(
            "Select Sum(Amount) from Accountancy where TransactionID = 9 And IsDeleted = 0 And PayDate >= ? "
            "And PayDate < ?",
            { t.day(2024, 1, 1), t.day(2025, 1, 1) });
        const double given = sum ? sum->toDouble() : 0;
        EXPECT_DOUBLE_EQ(given, 50 + 1234.5 + 10.75);
        QString total = QStringLiteral("<not printed>");
        for (const auto& [title, value] : RenderedPageTest::totals(r))
            if (title == pages::simplified(GetResString(3139)))
                total = value;
        EXPECT_EQ(total.toStdString(), pages::signedMoney(given).toStdString());
    } } };

// The candidates of a week: the count under them is the number of candidates listed.
const PageCaseRow candidates { { "aliya candidates", ReportType::AliaPretenders,
    [](RenderedPageTest& t, clsReportParams& r) {
        // A Levi in turn beside the Cohen in turn: both are listed, whatever the system's locale.
        t.member({ { "Family", "Levinson" }, { "FirstName", "Aharon" }, { "Gender", true }, { "ShevetID", 1 },
            { "MembershipTypeID", 0 }, { "FemilyHead", true } });
        r.Filter().add(testCondition("AliyaYear", "=", "5786", "", TestValue::Plain, mdlDB::FilterMeaning::HebrewYear));
        r.Filter().add(testCondition("ParashaID", "=", "3", "", TestValue::Plain, mdlDB::FilterMeaning::Portion));
    },
    nullptr,
    [](RenderedPageTest& t, const RenderedReport& r) {
        const auto printed = RenderedPageTest::totals(r);
        ASSERT_FALSE(printed.empty());
        const int listed = int(r.rows(1).size());
        EXPECT_GT(listed, 0);
        EXPECT_EQ(printed.front().second.toStdString(), QString::number(listed).toStdString())
            << "the count under " << listed << " candidates";
        for (const char* family : { "Cohen", "Levinson" })
            EXPECT_TRUE(std::any_of(r.texts.begin(), r.texts.end(),
                [&](const pages::PrintedText& text) { return text.drawn == QLatin1String(family); }))
                << family << " is not listed";
        (void)t;
    } } };

// A table still being filled may hold no row yet.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RenderedPages);

INSTANTIATE_TEST_SUITE_P(
    Reports, RenderedPages, ::testing::ValuesIn(pageCases()), [](const ::testing::TestParamInfo<PageCase>& info) {
        QString name = info.param.name;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

} // namespace
