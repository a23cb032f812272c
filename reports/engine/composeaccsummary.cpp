// The summary of financial activity: one line per member, per other source or payee, per fund
// named in transfers, and a hidden line with the opening balance.
#include "core/texts.h"
#include "core/vbconv.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

using namespace reportengine;

namespace {

// The summary's sums start at 0 and are added to as the movements of a line are read.
struct SummaryLine
{
    QVariant memberID;
    QVariant transMemberID;
    QVariant transactionID = -1000;
    QVariant transTransactionID;
    double balance = 0;
    double donatDebit = 0, debitTax = 0, donatPaid = 0, taxPaid = 0, howDonatPaid = 0, howPaid = 0, howSuspend = 0;
    double howIncome = 0, howOutcome = 0, howInvested = 0, signedBalance = 0, howRestBefore = 0;
    int displayPriority = 0;
    bool showThisRow = true;
};

void store(db::Recordset& target, const SummaryLine& line)
{
    target.AddNew();
    target.setValue(QStringLiteral("MemberID"), line.memberID);
    if (line.transMemberID.isValid())
        target.setValue(QStringLiteral("TransMemberID"), line.transMemberID);
    target.setValue(QStringLiteral("TransactionID"), line.transactionID);
    if (line.transTransactionID.isValid())
        target.setValue(QStringLiteral("TransTransactionID"), line.transTransactionID);
    target.setValue(QStringLiteral("Balance"), line.balance);
    target.setValue(QStringLiteral("DonatDebit"), line.donatDebit);
    target.setValue(QStringLiteral("DebitTax"), line.debitTax);
    target.setValue(QStringLiteral("DonatPaid"), line.donatPaid);
    target.setValue(QStringLiteral("TaxPaid"), line.taxPaid);
    target.setValue(QStringLiteral("HowDonatPaid"), line.howDonatPaid);
    target.setValue(QStringLiteral("HowPaid"), line.howPaid);
    target.setValue(QStringLiteral("HowSuspend"), line.howSuspend);
    target.setValue(QStringLiteral("HowIncome"), line.howIncome);
    target.setValue(QStringLiteral("HowOutcome"), line.howOutcome);
    target.setValue(QStringLiteral("HowInvested"), line.howInvested);
    target.setValue(QStringLiteral("SignedBalance"), line.signedBalance);
    target.setValue(QStringLiteral("HowRestBefore"), line.howRestBefore);
    target.setValue(QStringLiteral("DisplayPriority"), line.displayPriority);
    target.setValue(QStringLiteral("ShowThisRow"), line.showThisRow);
    target.Update();
}

// A bound of the request's period (its first day, or the day after its last) as the queries read it;
// throws when the filter leaves that side open.
QDateTime periodDay(const std::optional<QDate>& day)
{
    if (!day)
        throw ReportError(QStringLiteral("The filter has no condition \"PayDate\"."));
    return QDateTime(*day, QTime(0, 0));
}

// The summary's lines, and the hidden line of the balance before the period.
class AccountingSummaryFill : public ReportFill
{
public:
    bool fill(FillRun& run, clsReportParams& request, const QString& table,
        const mdlDB::SqlCondition& sourceSql) const override;

private:
    static double balanceBefore(FillRun& run, const clsReportParams& request);
};

bool AccountingSummaryFill::fill(
    FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& sourceSql) const
{
    const mdlReportFunctionality::FieldTranslator translate = run.translator();
    db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);
    // The columns the lines read, of the period's movements in the order of the lines.
    db::Recordset source = run.main.OpenSnapshot(
        QStringLiteral("Select AccountancyID, MemberID, MemberName, TransactionID, Amount, CheckExpirationDate, "
                       "HasReceipt from (")
            + sourceSql.sql + QStringLiteral(") Order By MemberID, MemberName, TransactionID"),
        sourceSql.params);
    if (source.Bof() && source.Eof())
        return false;
    run.progress.setRange(0, source.RecordCount());
    // The period's end is exclusive: the day after its last day.
    const QDateTime periodEnd = periodDay(request.period().end);
    static const QDateTime noDate(QDate(1900, 1, 1), QTime(0, 0));

    // Every member's balance from one grouped query, instead of one query per member line.
    const QHash<int, double> balances = mdlDB::GetMemberBalances(run.main);
    bool first = true;
    QVariant currentKey; // the line's MemberID (Null for a source line)
    QString currentName;
    int previousType = 0;
    int lastMember = -1;
    SummaryLine line;
    const auto keyOf = [](const QVariant& member) { return mdlDB::codeClearNull(member, -1000); };

    for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
        if (run.progress.step())
            return false;
        const int t = mdlDB::codeClearNull(source.value(QStringLiteral("TransactionID")), 0);
        const TransactionType type = transactionTypeOf(t);
        const bool transfer = mdlDB::ledgerMovement(type, 0).transfer;
        const QVariant member = source.value(QStringLiteral("MemberID"));
        const int m = keyOf(member);
        const QString n = mdlDB::strClearNull(source.value(QStringLiteral("MemberName")));
        const bool noMember = !member.isValid() || member.isNull();
        const bool newLine = first || m != keyOf(currentKey) || (n != currentName && (m == -1 || noMember))
            || (n == currentName && noMember && t != previousType);
        if (newLine) {
            currentName.clear();
            currentKey = noMember ? QVariant() : member;
            previousType = t;
            if (!first)
                store(target, line);
            line = SummaryLine();
            line.memberID = currentKey;
            line.transactionID = -1000;
            if (!noMember)
                line.balance = balances.value(m, 0.0);
            if (noMember || m < 0) {
                line.memberID = QVariant();
                line.transMemberID = source.value(QStringLiteral("MemberName"));
                currentName = mdlDB::strClearNull(line.transMemberID);
                if (line.transMemberID.isNull() || !line.transMemberID.isValid())
                    throw ReportError(QStringLiteral("A movement without member has no source at AccountancyID=")
                        + mdlDB::strClearNull(source.value(QStringLiteral("AccountancyID"))));
                line.transactionID = t;
                line.transTransactionID = transfer ? QVariant(mdlParashot::GetResString(3149))
                                                   : translate(QStringLiteral("TransactionID"), t, kEmptyMark);
                line.displayPriority = 1;
                if (request.m_bNoKupotTransfers && transfer) {
                    line.showThisRow = false;
                    line.displayPriority = kHiddenTransferPriority;
                }
            }
            first = false;
        }

        const int k = mdlDB::codeClearNull(currentKey, -1);
        lastMember = k;
        const double a = mdlDB::amountClearNull(source.value(QStringLiteral("Amount")), 0);
        const QString id = mdlDB::strClearNull(source.value(QStringLiteral("AccountancyID")));
        if (k < 0) {
            switch (type) {
            case TransactionType::Income:
            case TransactionType::ToKupa:
                line.howIncome += a;
                line.signedBalance += a;
                break;
            case TransactionType::Outcome:
            case TransactionType::FromKupa:
                line.howOutcome += a;
                line.signedBalance -= a;
                break;
            case TransactionType::Investment:
                line.howInvested += a;
                line.signedBalance -= a;
                break;
            default:
                throw ReportError(
                    QStringLiteral("Invalid Payment Type for non member source in accounting at AccountancyID=") + id);
            }
        } else {
            // The member's name, once per line: every movement of the line has the same member.
            if (!line.transMemberID.isValid())
                line.transMemberID = translate(QStringLiteral("MemberID"), member, kEmptyMark);
            const QDateTime due = mdlDB::dateClearNull(source.value(QStringLiteral("CheckExpirationDate")), noDate);
            const bool deferred = periodEnd <= due;
            switch (type) {
            case TransactionType::MemPayment:
            case TransactionType::MemFee:
                (type == TransactionType::MemPayment ? line.donatPaid : line.taxPaid) += a;
                line.howPaid += a;
                if (deferred)
                    line.howSuspend += a;
                line.signedBalance += a;
                break;
            case TransactionType::MemDebit:
                if (mdlDB::boolClearNull(source.value(QStringLiteral("HasReceipt")), false))
                    line.debitTax += a;
                else
                    line.donatDebit += a;
                break;
            case TransactionType::MemDonation:
                line.howDonatPaid += a;
                line.howPaid += a;
                line.signedBalance += a;
                break;
            default:
                throw ReportError(
                    QStringLiteral("Invalid Payment Type for member in accounting at AccountancyID=") + id);
            }
        }
    }
    store(target, line);

    SummaryLine opening;
    opening.memberID = lastMember < 0 ? QVariant() : QVariant(lastMember);
    opening.showThisRow = false;
    opening.displayPriority = 20000;
    opening.transactionID = QVariant();
    opening.howRestBefore = balanceBefore(run, request);
    store(target, opening);
    return true;
}

double AccountingSummaryFill::balanceBefore(FillRun& run, const clsReportParams& request)
{
    const QDateTime start = periodDay(request.period().first);
    // The filter but its period, which the query asks by itself.
    const mdlDB::SqlCondition others = mdlDB::sqlCondition(request.Filter(), [](const mdlDB::FilterCondition& c) {
        return c.meaning == mdlDB::FilterMeaning::PeriodStart || c.meaning == mdlDB::FilterMeaning::PeriodEnd;
    });
    const mdlDB::SqlCondition period = mdlDB::sqlCondition(request.Filter());
    const auto orTrue = [](const mdlDB::SqlCondition& condition) {
        return condition.isBlank() ? mdlDB::SqlCondition { QStringLiteral(" 1=1 "), {} } : condition;
    };
    // Everything before the period that the period's own lines do not already count: a movement
    // paid before the period but dated inside it (or the reverse) is in the lines, not here. The
    // incomes and the outgoings are summed in one pass over the movements (the dates' indexes
    // are not asked: most movements lie before a period, and reading them by two indexes at once
    // visits each row apart). The values follow the texts' order: the other conditions', the
    // period's start twice, the period's.
    using mdlDB::LedgerMovement;
    const QString in = mdlDB::ledgerTypeList([](const LedgerMovement& m) { return m.signedAmount > 0 && !m.transfer; });
    const QString out
        = mdlDB::ledgerTypeList([](const LedgerMovement& m) { return m.signedAmount < 0 && !m.transfer; });
    const mdlDB::SqlCondition beforeStart {
        QStringLiteral(") And (+PayDate < ? Or +TransactionDate < ?) And Not IfNull(("), { start, start }
    };
    const mdlDB::SqlCondition q = QStringLiteral("Select Sum(CASE WHEN TransactionID In (") + in
        + QStringLiteral(") THEN Amount END), Sum(CASE WHEN TransactionID In (") + out
        + QStringLiteral(") THEN Amount END) from ") + run.sourceEntry(request).sSourceTable
        + QStringLiteral(" WHERE IsDeleted=False And (") + orTrue(others) + beforeStart + orTrue(period)
        + QStringLiteral("), 0) And +TransactionID In (") + in + QStringLiteral(",") + out + QStringLiteral(")");
    db::Recordset sums = run.main.OpenSnapshot(q.sql, q.params);
    return mdlDB::dblClearNull(sums.value(0), 0) - mdlDB::dblClearNull(sums.value(1), 0);
}

} // namespace

const ReportFill& reportengine::accountingSummaryFill() { return theFill<AccountingSummaryFill>(); }
