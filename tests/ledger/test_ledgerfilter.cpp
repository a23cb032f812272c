/*
 * Checks the ledger's filter along two routes that must agree: the rules build a filter straight
 * from a set of choices, and the dialog builds one after the same choices are set in its widgets.
 * A table of cases compares both filters with each other, then the result with its expected terms,
 * SQL, bound values and display text. Further tests cover refused input, the list of free-text
 * sources and a date range that ends on the last day the date boxes offer. They share the members
 * and rows that SetUp stores, whose ids and order the expected texts rely on.
 */
#include "windowfixture.h"

#include "core/texts.h"
#include "ledger/filter/frmfilteraccountancy.h"
#include "ledger/filter/ledgerfilter.h"
#include "ledger/ledgerlist.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "tests/support/boundsql.h"
#include "tests/support/filterterms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>

using ledger::LedgerFilterChoices;
using ledger::LedgerSource;
using Commitment = LedgerFilterChoices::Commitment;
using Box = ledger::LedgerFilterRefusal::Box;

namespace {

// A text with each "{n}" replaced by the UI text n, each "{d:yyyy-MM-dd}" by the date as a filter
// writes it and each "{s:yyyy-MM-dd}" by the date as a condition binds it: the expected texts name
// the program's texts by number.
QString withTexts(const char* text)
{
    QString out = QString::fromUtf8(text);
    // Three forms match: digits alone, such as {1999}, and d: or s: followed by a date. The raw
    // string keeps the backslashes readable.
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(\d+|[ds]:[-0-9]+)\})"));
    QRegularExpressionMatch m;
    // The search starts again from the beginning after each replacement, since the inserted text
    // shifts the positions. It ends because a replaced placeholder is gone; a UI text that itself
    // held a placeholder would be replaced too.
    while ((m = placeholder.match(out)).hasMatch()) {
        const QString key = m.captured(1);
        // For d:2024-03-01 the part after the first two characters is the date. For a number such
        // as 1999 this yields an invalid date, which is not used because the last branch below
        // reads the whole key as a text number.
        const QDate day = QDate::fromString(key.mid(2), Qt::ISODate);
        out.replace(m.capturedStart(), m.capturedLength(),
            key.startsWith(u'd')       ? db::shortDateText(day)
                : key.startsWith(u's') ? dayNotation(day)
                                       : mdlParashot::GetResString(key.toInt()));
    }
    return out;
}

// The type names are consecutive UI texts: type 1 is text 1900 and type 5 is text 1904, which is
// why the cases expect {1900} or {1904} in the display text.
QString typeText(int code) { return mdlParashot::GetResString(1899 + code); }

// The ledger filter's members and sources: a family head with two children, a member of her own, and
// sources typed in several forms.
class LedgerFilterTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use the database.
        LedgerWindowTest::SetUp();
        // The order of these four calls matters: the cases expect Dan, Ruth, Eli and Noa to have
        // the ids 1, 2, 3 and 4 as literal numbers. A member added before or between them would
        // break the expected texts.
        m_dan = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
        m_ruth = addMember(QStringLiteral("Levi"), QStringLiteral("Ruth"), false);
        m_eli = addMember(QStringLiteral("Cohen"), QStringLiteral("Eli"));
        m_noa = addMember(QStringLiteral("Cohen"), QStringLiteral("Noa"), false);
        gdbMain->Execute(QStringLiteral("Update Members set FemilyHead=True where MemberID=?"), { m_dan });
        // Eli and Noa become Dan's children, while Ruth gets no father. Choosing Dan with the
        // family must therefore give 1, 3, 4 and leave out 2.
        gdbMain->Execute(
            QStringLiteral("Update Members set FatherID=? where MemberID In (?, ?)"), { m_dan, m_eli, m_noa });
        // The names are chosen for their edge cases: an apostrophe that has to be doubled in a
        // quoted SQL text, and two forms of one name that differ in case and a trailing blank. The
        // rows have no member, so the name is their source. The source test also expects the names
        // in this order.
        for (const char* name : { "O'Brien", "Kiddush club", "kiddush club ", "Other" }) {
            const int id = addMoney(QVariant(), TransactionType::Income, 18, QDateTime(QDate(2024, 3, 1), QTime()));
            gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName=? where AccountancyID=?"),
                { QString::fromUtf8(name), id });
        }
    }

    // The choices of the table's cases, with the fixture's members.
    ledger::IdText member(int id) const
    {
        // The text has to be the one the dialog lists for the member, since the selection in
        // throughDialog compares both. An id other than the first three falls through to Noa.
        const QString text = id == m_dan ? QStringLiteral("Cohen Dan")
            : id == m_ruth               ? QStringLiteral("Levi Ruth")
            : id == m_eli                ? QStringLiteral("Cohen Eli")
                                         : QStringLiteral("Cohen Noa");
        return { id, text };
    }
    static ledger::IdText type(int code) { return { code, typeText(code) }; }

    // The filter the dialog makes of the choices, chosen in its widgets as the user chooses them.
    mdlDB::Filter throughDialog(const LedgerFilterChoices& c, int* refusal = nullptr)
    {
        // The dialog receives this filter in its constructor, and the filter is read back after
        // Apply. When Apply refuses, the returned filter carries no meaning, and the refusal test
        // ignores it.
        mdlDB::Filter filter;
        frmFilterAccountancy dialog(*m_conf, *gdbMain, filter);
        // The modes are set before Load, so that the dialog already knows which kind of filter it
        // serves when it loads.
        dialog.m_bIsReportFilter = c.reportFilter;
        dialog.m_bIsUsedForPersonalAccRep = c.personalStatement;
        dialog.m_bIsUsedForAccSumRep = c.summary;
        dialog.Load();
        // Finds the entry by its stored id and then checks its text, so a wrong caption fails even
        // when the id is right. A choice that is not listed is reported as a failure, since
        // otherwise it would just be missing from the filter.
        const auto select = [](QListWidget* list, const QVariant& data, const QString& text) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole) == data) {
                    EXPECT_EQ(list->item(i)->text(), text);
                    list->item(i)->setSelected(true);
                    return;
                }
            ADD_FAILURE() << "not listed: " << text.toStdString();
        };
        for (const ledger::IdText& m : c.members)
            select(dialog.lslEventPerPersonal, m.first, m.second);
        dialog.checkSelectGroup->setChecked(c.withFamily);
        for (const ledger::IdText& t : c.types)
            select(dialog.lstActionType, t.first, t.second);
        for (const LedgerSource& s : c.sources) {
            // The two stored forms of the Kiddush club must appear as a single entry. Finding none
            // or several is a failure, and the source is then left unselected.
            const QList<QListWidgetItem*> found = dialog.lstSources->findItems(s.name, Qt::MatchExactly);
            if (found.size() != 1) {
                ADD_FAILURE() << "not listed once: " << s.name.toStdString();
                continue;
            }
            // The entry shows one name but carries all the stored forms behind it, and the
            // condition has to list those forms.
            EXPECT_EQ(found.first()->data(Qt::UserRole).toStringList(), s.storedForms);
            found.first()->setSelected(true);
        }
        dialog.OptionTax->setChecked(c.commitment == Commitment::Tax);
        dialog.OptionDonation->setChecked(c.commitment == Commitment::Donation);
        // The first entry of the box stands for no fund, so the funds are shifted by one: fund 0
        // is at index 1, fund 2 at index 3, and -1 selects index 0.
        dialog.cboTargetBank->setCurrentIndex(c.fund + 1);
        if (c.fund >= 0) {
            EXPECT_EQ(dialog.cboTargetBank->currentText(), c.fundText);
        }
        dialog.chkTakeCommDate->setChecked(c.dates);
        dialog.cboRangeType->setCurrentIndex(c.byChequeExpiry ? 1 : 0);
        // An invalid date means that the case gives none; the date box then keeps the value it
        // already has.
        if (c.from.isValid())
            dialog.FromDate3->setDate(c.from);
        if (c.to.isValid())
            dialog.ToDate3->setDate(c.to);
        dialog.chkShowDeletedRecords->setChecked(c.deletedOnly);
        dialog.chkNoKupotTransfer->setChecked(c.noTransfers);
        dialog.chkBookNumberRange->setChecked(c.bookRange);
        dialog.txtFromBookNumber->setText(c.fromBook);
        dialog.txtToBookNumber->setText(c.toBook);
        // Drops messages from earlier steps, so that the count below covers just those that Apply
        // shows.
        m_boxes.prompts.clear();
        const bool applied = dialog.Apply();
        // The result is 0 when the dialog accepts the choices and -1 when it refuses them. The
        // loop below turns -1 into the number of the text shown if it is one of the three known
        // refusals, so an unexpected message stays -1 and fails the caller's comparison.
        if (refusal)
            *refusal = applied ? 0 : -1;
        if (!applied) {
            EXPECT_EQ(m_boxes.prompts.size(), 1);
            if (refusal && !m_boxes.prompts.isEmpty())
                for (int id : { 1937, 1971, 3269 })
                    if (m_boxes.prompts.first() == mdlParashot::GetResString(id))
                        *refusal = id;
        }
        // The dialog reports the choice to leave out transfers only for an accepted summary
        // filter. In other modes, or after a refusal, the flag has to stay false even if the box
        // was checked.
        EXPECT_EQ(dialog.m_bNoKupotTransfers, applied && c.summary && c.noTransfers);
        return filter;
    }

    int m_dan = 0, m_ruth = 0, m_eli = 0, m_noa = 0;
};

// One row of the table. The texts may hold placeholders, which withTexts fills in at comparison
// time. The terms show values in place, as in MemberID=2, while the SQL has a question mark there
// and the value moves to params. The terms also begin with a linking And that the SQL drops.
struct Case
{
    // Shown in the trace of a failing check, so that the row can be found.
    const char* name;
    // Applied to a freshly made set of choices, so a case states just what differs from the
    // defaults.
    std::function<void(LedgerFilterChoices&)> choose;
    const char* terms; // the filter's terms (termsOf) joined by " | "
    const char* sql; // its SQL condition
    const char* params; // the values of the condition's marks (tests/support/boundsql.h); "{s:date}" a serial day
    const char* display; // its text, the conditions joined by " | "; "{n}" stands for UI text n
};

} // namespace

// Each choice of the ledger filter makes its conditions, the same whether the dialog makes them from
// its widgets or the rules from the choices alone: the filter's terms, its SQL condition and its text.
TEST_F(LedgerFilterTest, EachChoiceMakesItsConditionsInTheDialogAndWithoutIt)
{
    // The user's last day is inclusive, but the conditions use an exclusive bound on the following
    // day: 31 March becomes less than 1 April, so rows with a time during the last day are still
    // found.
    const QDate march1(2024, 3, 1), march31(2024, 3, 31);
    const Case cases[] = {
        { "nothing chosen", [](LedgerFilterChoices&) {}, "", "", "", "{1999}" },
        { "one member", [&](LedgerFilterChoices& c) { c.members = { member(m_ruth) }; }, "And | MemberID=2",
            "MemberID=?", "2", "Levi Ruth" },
        { "two members",
            [&](LedgerFilterChoices& c) {
                c.members = { member(m_dan), member(m_ruth) };
            },
            "And | MemberID IN (1, 2)", "MemberID IN (?, ?)", "1, 2", "Cohen Dan, Levi Ruth" },
        { "a family head with the family",
            [&](LedgerFilterChoices& c) {
                // One chosen member grows to three ids, and the display text names the children as
                // well.
                c.members = { member(m_dan) };
                c.withFamily = true;
            },
            "And | MemberID IN (1, 3, 4)", "MemberID IN (?, ?, ?)", "1, 3, 4", "Cohen Dan, Cohen Eli, Cohen Noa" },
        { "types",
            [&](LedgerFilterChoices& c) {
                c.types = { type(1), type(3) };
            },
            "And | ( | TransactionID IN (1, 3) | )", " ( TransactionID IN (?, ?) ) ", "1, 3", "{1900}, {1902}" },
        { "commitments of dues with payments",
            [&](LedgerFilterChoices& c) {
                // Type 5 is the one that a commitment kind narrows. It leaves the IN list and gets
                // its own bracket with HasReceipt, joined by Or, so that type 3 is not narrowed
                // along with it.
                c.types = { type(3), type(5) };
                c.commitment = Commitment::Tax;
            },
            "And | ( | TransactionID IN (3) | Or | ( | TransactionID=5 | And | HasReceipt=-1 | ) | )",
            " ( TransactionID IN (?) Or  ( TransactionID=? And HasReceipt=? )  ) ", "3, 5, -1",
            "{1902} | {1904} | {2545}" },
        { "commitments of donations alone",
            [&](LedgerFilterChoices& c) {
                // With type 5 alone nothing is left for the IN list, so both the list and its Or
                // must disappear; an empty IN () would not be valid SQL.
                c.types = { type(5) };
                c.commitment = Commitment::Donation;
            },
            "And | ( | ( | TransactionID=5 | And | HasReceipt=0 | ) | )",
            " (  ( TransactionID=? And HasReceipt=? )  ) ", "5, 0", "{1904} | {2546}" },
        { "commitments of any kind",
            [&](LedgerFilterChoices& c) {
                // Without a commitment kind type 5 needs no bracket of its own and stays in the
                // list.
                c.types = { type(4), type(5) };
            },
            "And | ( | TransactionID IN (4, 5) | )", " ( TransactionID IN (?, ?) ) ", "4, 5", "{1903}, {1904}" },
        { "a kind without the commitments is no condition",
            [&](LedgerFilterChoices& c) {
                // The kind has nothing to narrow without type 5, so it is missing from the display
                // text as well as from the SQL.
                c.types = { type(4) };
                c.commitment = Commitment::Tax;
            },
            "And | ( | TransactionID IN (4) | )", " ( TransactionID IN (?) ) ", "4", "{1903}" },
        { "sources, each form of a name",
            [&](LedgerFilterChoices& c) {
                // Two names bring three bound values, because the second has two stored forms,
                // while the display text shows each name once.
                c.types = { type(1) };
                c.sources = { { "O'Brien", { "O'Brien" } }, { "Kiddush club", { "Kiddush club", "kiddush club " } } };
            },
            "And | MemberName IN ('O''Brien', 'Kiddush club', 'kiddush club ') | And | ( | TransactionID IN (1) | )",
            "MemberName IN (?, ?, ?) And  ( TransactionID IN (?) ) ", "'O''Brien', 'Kiddush club', 'kiddush club ', 1",
            "O'Brien, Kiddush club | {1900}" },
        { "sources without a type that has them are no condition",
            [&](LedgerFilterChoices& c) {
                // The source is dropped without a refusal, since type 3 has no free-text source.
                c.types = { type(3) };
                c.sources = { { "Other", { "Other" } } };
            },
            "And | ( | TransactionID IN (3) | )", " ( TransactionID IN (?) ) ", "3", "{1902}" },
        { "a fund",
            [&](LedgerFilterChoices& c) {
                c.fund = 2;
                c.fundText = mdlParashot::GetResString(1722);
            },
            "And | BankID=2", "BankID=?", "2", "{1722}" },
        { "the ledger's period",
            [&](LedgerFilterChoices& c) {
                // The ledger's period accepts a row when either of its two dates lies in the
                // range, so the same two bounds are bound twice. The outer bracket keeps the Or
                // from mixing with other conditions.
                c.dates = true;
                c.from = march1;
                c.to = march31;
            },
            "And | ( | ( | TransactionDate>={d:2024-03-01} | And | TransactionDate<{d:2024-04-01} | ) | Or | ( | "
            "PayDate>={d:2024-03-01} | And | PayDate<{d:2024-04-01} | ) | )",
            " (  ( TransactionDate>=? And TransactionDate<? )  Or  ( PayDate>=? And PayDate<? )  ) ",
            "{s:2024-03-01}, {s:2024-04-01}, {s:2024-03-01}, {s:2024-04-01}",
            "{3020}: {d:2024-03-01} | {3021}: {d:2024-03-31}" },
        { "a report's period",
            [&](LedgerFilterChoices& c) {
                // The same days as in the previous case now test a single date column, so there is
                // neither an Or nor a bracket. The display text stays the same.
                c.reportFilter = true;
                c.dates = true;
                c.from = march1;
                c.to = march31;
            },
            "And | MovementDate>={d:2024-03-01} | And | MovementDate<{d:2024-04-01}",
            "MovementDate>=? And MovementDate<?", "{s:2024-03-01}, {s:2024-04-01}",
            "{3020}: {d:2024-03-01} | {3021}: {d:2024-03-31}" },
        { "the cheques' expiry",
            [&](LedgerFilterChoices& c) {
                // Equal first and last days must still cover that whole day, from 1 March up to
                // but not including 2 March.
                c.dates = true;
                c.byChequeExpiry = true;
                c.from = march1;
                c.to = march1;
            },
            "And | CheckExpirationDate>={d:2024-03-01} | And | CheckExpirationDate<{d:2024-03-02}",
            "CheckExpirationDate>=? And CheckExpirationDate<?", "{s:2024-03-01}, {s:2024-03-02}",
            "{2002}: {d:2024-03-01} | {2003}: {d:2024-03-01}" },
        { "deleted rows", [&](LedgerFilterChoices& c) { c.deletedOnly = true; },
            "And | IsDeleted=-1 | And | AutoReceiptID=Null", "IsDeleted=? And  IsNull(AutoReceiptID)", "-1",
            "{1945} | {1945}" },
        { "deleted rows are no choice of a report",
            [&](LedgerFilterChoices& c) {
                c.reportFilter = true;
                c.deletedOnly = true;
            },
            "", "", "", "{1999}" },
        { "the personal statement",
            [&](LedgerFilterChoices& c) {
                // The mode adds a condition that excludes rows without a member, even though a
                // member is already chosen. It has no display text, as the user did not choose it.
                c.reportFilter = true;
                c.personalStatement = true;
                c.members = { member(m_ruth) };
                c.types = { type(3) };
            },
            "And | MemberID=2 | And | ( | TransactionID IN (3) | ) | And | MemberID<>Null",
            "MemberID=? And  ( TransactionID IN (?) )  And Not IsNull(MemberID)", "2, 3", "Levi Ruth | {1902}" },
        { "the summary without transfers",
            [&](LedgerFilterChoices& c) {
                // The summary is a report, yet its period tests the ledger's two date columns and
                // not MovementDate. The fund and the book range are set here on purpose: they must
                // leave no trace in the result.
                c.reportFilter = true;
                c.summary = true;
                c.dates = true;
                c.from = QDate(2024, 1, 1);
                c.to = QDate(2024, 12, 31);
                c.noTransfers = true;
                c.bookRange = true;
                c.fund = 1;
                c.fundText = mdlParashot::GetResString(1721);
            },
            "And | ( | ( | TransactionDate>={d:2024-01-01} | And | TransactionDate<{d:2025-01-01} | ) | Or | ( | "
            "PayDate>={d:2024-01-01} | And | PayDate<{d:2025-01-01} | ) | ) | And | TransactionID NOT IN (7, 8)",
            " (  ( TransactionDate>=? And TransactionDate<? )  Or  ( PayDate>=? And PayDate<? )  )  And"
            " TransactionID NOT IN (?, ?)",
            "{s:2024-01-01}, {s:2025-01-01}, {s:2024-01-01}, {s:2025-01-01}, 7, 8",
            "{3020}: {d:2024-01-01} | {3021}: {d:2024-12-31} | {3130}" },
        { "the summary with transfers",
            [&](LedgerFilterChoices& c) {
                c.reportFilter = true;
                c.summary = true;
                c.dates = true;
                c.from = QDate(2024, 1, 1);
                c.to = QDate(2024, 12, 31);
            },
            "And | ( | ( | TransactionDate>={d:2024-01-01} | And | TransactionDate<{d:2025-01-01} | ) | Or | ( | "
            "PayDate>={d:2024-01-01} | And | PayDate<{d:2025-01-01} | ) | )",
            " (  ( TransactionDate>=? And TransactionDate<? )  Or  ( PayDate>=? And PayDate<? )  ) ",
            "{s:2024-01-01}, {s:2025-01-01}, {s:2024-01-01}, {s:2025-01-01}",
            "{3020}: {d:2024-01-01} | {3021}: {d:2024-12-31}" },
        { "a book number range",
            [&](LedgerFilterChoices& c) {
                // A fraction is accepted and becomes a whole number: 12.4 is bound and displayed
                // as 12.
                c.bookRange = true;
                c.fromBook = QStringLiteral("12.4");
                c.toBook = QStringLiteral("15");
            },
            "And | lng6>=12 | And | lng6<=15", "lng6>=? And lng6<=?", "12, 15", "{3268}: {3058} 12 {3059} 15" },
        { "everything",
            [&](LedgerFilterChoices& c) {
                // Fixes the order in which the conditions follow one another: members, sources,
                // types, fund, period, deleted rows, book numbers. The bound values have to keep
                // the same order, since the question marks are filled by position.
                c.members = { member(m_eli), member(m_noa) };
                c.types = { type(2), type(5), type(6) };
                c.commitment = Commitment::Donation;
                c.sources = { { "Other", { "Other" } } };
                // Fund 0 is a real fund and must produce BankID=0; a check that took zero for no
                // choice would lose it.
                c.fund = 0;
                c.fundText = mdlParashot::GetResString(1720);
                c.dates = true;
                c.from = march1;
                c.to = march31;
                c.deletedOnly = true;
                // No book numbers are given, so the range takes its defaults, 1 to 99999.
                c.bookRange = true;
            },
            "And | MemberID IN (3, 4) | And | MemberName IN ('Other') | And | ( | TransactionID IN (2, 6) | Or | ( | "
            "TransactionID=5 | And | HasReceipt=0 | ) | ) | And | BankID=0 | And | ( | ( | "
            "TransactionDate>={d:2024-03-01} | And | TransactionDate<{d:2024-04-01} | ) | Or | ( | "
            "PayDate>={d:2024-03-01} | And | PayDate<{d:2024-04-01} | ) | ) | And | IsDeleted=-1 | And | "
            "AutoReceiptID=Null | And | lng6>=1 | And | lng6<=99999",
            "MemberID IN (?, ?) And MemberName IN (?) And  ( TransactionID IN (?, ?) Or  ( TransactionI"
            "D=? And HasReceipt=? )  )  And BankID=? And  (  ( TransactionDate>=? And TransactionDate<?"
            " )  Or  ( PayDate>=? And PayDate<? )  )  And IsDeleted=? And  IsNull(AutoReceiptID) And ln"
            "g6>=? And lng6<=?",
            "3, 4, 'Other', 2, 6, 5, 0, 0, {s:2024-03-01}, {s:2024-04-01}, {s:2024-03-01}, {s:2024-04-01}, -1, 1, "
            "99999",
            "Cohen Eli, Cohen Noa | Other | {1901}, {1905} | {1904} | {2546} | {1720} | {3020}: {d:2024-03-01} | "
            "{3021}: {d:2024-03-31} | {1945} | {1945} | {3268}: {3058} 1 {3059} 99999" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFilterChoices choices;
        c.choose(choices);
        const mdlDB::Filter built = ledger::buildLedgerFilter(choices, *gdbMain);
        const mdlDB::Filter shown = throughDialog(choices);
        // Once the two filters are equal, the checks below need to examine just one of them.
        EXPECT_EQ(shown, built);
        EXPECT_EQ(termsOf(built).join(QStringLiteral(" | ")), withTexts(c.terms));
        EXPECT_EQ(mdlDB::sqlCondition(built).sql, withTexts(c.sql));
        EXPECT_EQ(paramsOf(mdlDB::sqlCondition(built)), withTexts(c.params));
        EXPECT_EQ(mdlDB::DescribeFilter(built, QStringLiteral(" | "), false), withTexts(c.display));
        // The ledger list and the statement's balance find the deleted rows choice and the chosen
        // members by their meaning.
        for (const mdlDB::Filter::Term& term : built.terms()) {
            // The terms also hold links such as And, Or and brackets. Their condition says
            // nothing, so the checks below skip them.
            const mdlDB::FilterCondition& t = term.condition;
            if (!term.link && t.field == QLatin1String("IsDeleted")) {
                EXPECT_EQ(t.meaning, mdlDB::FilterMeaning::DeletedRows);
            }
            if (!term.link && t.field == QLatin1String("MemberID")) {
                // The personal statement's exclusion of rows without a member uses the same field
                // but is no choice of members. It must carry no meaning, or it would be taken for
                // a selection.
                EXPECT_EQ(t.meaning,
                    t.op == mdlDB::FilterOp::IsNotNull ? mdlDB::FilterMeaning::None : mdlDB::FilterMeaning::Members);
            }
        }
        // With PRINT_CASES set in the environment, the test prints what the dialog really made of
        // each case, which helps when a row is added or changed.
        if (getenv("PRINT_CASES"))
            printf("CASE %s\n  T: %s\n  S: %s\n  P: %s\n  D: %s\n", c.name, qPrintable(termsOf(shown).join(" | ")),
                qPrintable(mdlDB::sqlCondition(shown).sql), qPrintable(paramsOf(mdlDB::sqlCondition(shown))),
                qPrintable(mdlDB::DescribeFilter(shown, " | ", false)));
    }
}

// The typed values are refused before any condition is made, with the text that says why and the book
// number box to correct, as the dialog refuses them.
TEST_F(LedgerFilterTest, TypedValuesAreRefusedInTheDialogAndWithoutIt)
{
    // A textId of 0 means that the choices are accepted. Empty dates leave the dialog's own dates
    // in place. The value 3000000000 consists of digits alone but exceeds 2147483647, the largest
    // signed 32-bit number. The last row has errors in both the period and the books, so it fixes
    // which one is reported.
    const struct
    {
        const char* name;
        bool dates;
        QDate from, to;
        bool bookRange;
        const char* fromBook;
        const char* toBook;
        int textId;
        Box focus;
    } cases[] = {
        { "a period that ends before it begins", true, QDate(2024, 3, 2), QDate(2024, 3, 1), false, "1", "2", 1937,
            Box::None },
        { "a period of one day", true, QDate(2024, 3, 1), QDate(2024, 3, 1), false, "1", "2", 0, Box::None },
        { "a first book that is no number", false, {}, {}, true, "12a", "15", 1971, Box::FromBook },
        { "a last book beyond the column", false, {}, {}, true, "1", "3000000000", 1971, Box::ToBook },
        { "books in the wrong order", false, {}, {}, true, "20", "15", 3269, Box::None },
        { "a book range not chosen is not read", false, {}, {}, false, "x", "y", 0, Box::None },
        { "the period is read first", true, QDate(2024, 3, 2), QDate(2024, 3, 1), true, "x", "y", 1937, Box::None },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFilterChoices choices;
        choices.dates = c.dates;
        choices.from = c.from;
        choices.to = c.to;
        choices.bookRange = c.bookRange;
        choices.fromBook = QString::fromLatin1(c.fromBook);
        choices.toBook = QString::fromLatin1(c.toBook);
        const ledger::LedgerFilterRefusal refusal = ledger::refusalOf(choices);
        EXPECT_EQ(refusal.textId, c.textId);
        EXPECT_EQ(refusal.focus, c.focus);
        int shown = 0;
        // The filter is of no interest here, just the refusal that comes back through the second
        // argument: 0 or the number of the text shown. The box to correct is compared for the
        // rules alone.
        throughDialog(choices, &shown);
        EXPECT_EQ(shown, c.textId);
    }
}

// The sources that the money editor offers and the filter chooses by are read once: the texts of
// the rows without a member whose type has a free-text source, each stored form once, none of blanks
// only; the filter lists each name once with every form of it.
TEST_F(LedgerFilterTest, TheSourcesAreReadOnceAndListedByName)
{
    // These four rows test what the list leaves out: a text of blanks, a repeated form, a row that
    // belongs to a member and a transfer between funds. None of them may add an entry to the four
    // names that SetUp stored.
    const int blank = addMoney(QVariant(), TransactionType::Outcome, 5, QDateTime(QDate(2024, 3, 1), QTime()));
    gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName='  ' where AccountancyID=?"), { blank });
    const int twice = addMoney(QVariant(), TransactionType::Investment, 5, QDateTime(QDate(2024, 3, 1), QTime()));
    gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName='Other' where AccountancyID=?"), { twice });
    const int member = addMoney(m_dan, TransactionType::MemPayment, 5, QDateTime(QDate(2024, 3, 1), QTime()));
    gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName='Paid' where AccountancyID=?"), { member });
    const int transfer = addMoney(QVariant(), TransactionType::ToKupa, 5, QDateTime(QDate(2024, 3, 1), QTime()));
    gdbMain->Execute(QStringLiteral("Update Accountancy set MemberName='Moved' where AccountancyID=?"), { transfer });

    const QStringList texts = mdlDB::GetLedgerSourceTexts(*gdbMain);
    EXPECT_EQ(texts, QStringList({ "O'Brien", "Kiddush club", "kiddush club ", "Other" }));
    // A file without the index of sources (one that could not take it) reads every source row.
    gdbMain->Execute(QStringLiteral("DROP INDEX Accountancy_Source"));
    // The result must be the same in content and in order, so the index may affect how the rows
    // are read but not what is listed.
    EXPECT_EQ(mdlDB::GetLedgerSourceTexts(*gdbMain), texts);
    // Forms that differ in case or in a trailing blank are grouped, and the first form met gives
    // the group its name.
    EXPECT_EQ(ledger::ledgerSourcesOf(texts),
        QList<LedgerSource>({ { "O'Brien", { "O'Brien" } }, { "Kiddush club", { "Kiddush club", "kiddush club " } },
            { "Other", { "Other" } } }));
}

// A date range that ends on the last day the date boxes offer (31/12/9999) lists the rows from its
// first day on, as it did when the filter's end was written as text: the ledger list shows them and
// no failure, though the day after that last day is one the query's date reading does not take.
TEST_F(LedgerFilterTest, ARangeEndingOnTheLastDayTheDateBoxOffersListsItsRows)
{
    // The late hour shows that the last day counts as a whole, and the other row lies one day
    // before the range begins. Without that second row, a filter that dropped the dates altogether
    // would pass too.
    const int late = addMoney(m_dan, TransactionType::MemPayment, 7, QDateTime(QDate(9999, 12, 31), QTime(23, 0)));
    const int early = addMoney(m_dan, TransactionType::MemPayment, 8, QDateTime(QDate(2023, 12, 31), QTime()));
    LedgerFilterChoices c;
    c.dates = true;
    c.from = QDate(2024, 1, 1);
    c.to = QDate(9999, 12, 31);
    const mdlDB::Filter filter = throughDialog(c);
    const ledger::LedgerConditions conditions = ledger::ledgerConditions(filter);
    QList<qint64> listed;
    // An exception from the query is reported with its message. The list then stays incomplete, so
    // the check for the late row may fail as well.
    try {
        db::Recordset rs = gdbMain->OpenSnapshot(ledger::ledgerBaseQuery() + QStringLiteral(" WHERE ")
                + conditions.grid.sql + QStringLiteral(" ORDER BY AccountancyID"),
            conditions.grid.params);
        for (; !rs.Eof(); rs.MoveNext())
            listed << rs.value(0).toLongLong();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the ledger list's query fails: " << e.what();
    }
    // The first column of the ledger's query is compared with the ids that addMoney returned.
    EXPECT_TRUE(listed.contains(late));
    EXPECT_FALSE(listed.contains(early));
}
