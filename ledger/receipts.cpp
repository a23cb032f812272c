#include "ledger/receipts.h"

#include "core/db/columns/accountancy.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/errortext.h"
#include "core/texts.h"
#include "platform/db/database.h"
#include "platform/db/rawrows.h"
#include "platform/db/readmemory.h"

#include <QElapsedTimer>

namespace ledger {

namespace {
using mdlParashot::T;
// Why a numbering cannot be done, in the UI language.
constexpr int kNextNumberUnread = 4661;
constexpr int kNumberTakenMeanwhile = 4662; // %%%1 the first printed number, %%%2 the next free one
constexpr int kBeyondNineDigits = 4663;
constexpr int kRowChangedMeanwhile = 4664; // %%%1 the movement's number
// The engine's steps between two calls of a long read's progress.
constexpr int kStepsBetweenProgress = 1000;
// How long a numbering goes on between two write-outs of its changed pages: each write-out, and
// the commit after the last, writes about this much work's pages.
constexpr qint64 kWriteOutEveryMs = 250;

void addIdList(QString& where, QVariantList& params, const QString& field, const QList<qint64>& ids)
{
    where += QStringLiteral(" And ") + field + QStringLiteral(" IN (");
    if (ids.isEmpty())
        where += QStringLiteral("NULL"); // an empty choice selects nothing
    for (qsizetype i = 0; i < ids.size(); ++i) {
        where += i ? QStringLiteral(",?") : QStringLiteral("?");
        params << ids[i];
    }
    where += u')';
}

// A commitment moves no money, so it never carries a receipt.
QString notCommitment()
{
    return QStringLiteral(" And TransactionID<>") + QString::number(transactionCode(TransactionType::MemDebit));
}

} // namespace

mdlDB::Filter receiptMembersFilter(int minyan)
{
    mdlDB::Filter filter;
    if (minyan >= 0)
        filter.add(
            { QStringLiteral("MinyanIndex"), mdlDB::FilterOp::Equal, mdlDB::FilterValue::number(minyan), QString() });
    return filter;
}

ReceiptSelection receiptSelection(const ReceiptRun& run)
{
    ReceiptSelection s;
    const bool produce = run.reportType == ReportType::ProduceReceipts;
    s.where = produce ? QStringLiteral("IsDeleted=0 And AutoReceiptID Is Null") + notCommitment()
                      : QStringLiteral("AutoReceiptID Is Not Null");
    if (run.membersTab) {
        // A member's money received: the payments and the offerings.
        s.where += QStringLiteral(" And MemberID Is Not Null And MemberID>=0 And TransactionID IN (")
            + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.memberRow && m.datedByPayment; })
            + u')';
        if (!run.allMembers)
            addIdList(s.where, s.params, QStringLiteral("MemberID"), run.memberIds);
    } else {
        s.where += QStringLiteral(" And MemberID Is Null");
        if (produce || !run.numberRange) {
            if (run.allOthers) // the rows the others grid lists
                s.where += QStringLiteral(" And TransactionID=")
                    + QString::number(transactionCode(TransactionType::Income));
            else
                addIdList(s.where, s.params, QStringLiteral("AccountancyID"), run.rowIds);
        }
    }
    if (run.books) {
        s.where += QStringLiteral(" And lng6>=? And lng6<=?");
        s.params << run.books->first << run.books->second;
    }
    if (!produce && run.numberRange) {
        // Stored numbers have nine digits, so the text comparison orders them as numbers.
        if (run.fromNumber) {
            s.where += QStringLiteral(" And AutoReceiptID>=?");
            s.params << mdlDB::GetFormattedReceiptNumber(static_cast<qint32>(*run.fromNumber));
        }
        if (run.toNumber) {
            s.where += QStringLiteral(" And AutoReceiptID<=?");
            s.params << mdlDB::GetFormattedReceiptNumber(static_cast<qint32>(*run.toNumber));
        }
    }
    s.orderBy = produce ? QStringLiteral("AccountancyID ASC") : QStringLiteral("AutoReceiptID ASC");
    return s;
}

std::vector<qint64> receiptRowIds(
    db::Database& database, const ReceiptRun& run, const std::function<void(std::size_t chosen)>& progress)
{
    const ReceiptSelection s = receiptSelection(run);
    std::vector<qint64> ids;
    if (progress)
        database.setProgressHandler(kStepsBetweenProgress, [&] {
            progress(ids.size());
            return false;
        });
    struct HandlerOff
    {
        db::Database& database;
        bool on;
        ~HandlerOff()
        {
            if (on)
                database.setProgressHandler(0, {});
        }
    } handlerOff { database, bool(progress) };
    database.readEachRow(QStringLiteral("Select AccountancyID from Accountancy where ") + s.where
            + QStringLiteral(" Order By ") + s.orderBy,
        s.params, [&](const db::RowView& row) { ids.push_back(row.value(0).toLongLong()); });
    return ids;
}

qint64 nextReceiptNumber(db::Database& database)
{
    try {
        // The numeric maximum over every stored number, deleted rows included, read from the end of
        // the receipt number index.
        const auto value = database.lookup(QStringLiteral("Select MAX(") + Accountancy::ReceiptNumberValue
            + QStringLiteral(") from Accountancy where ") + Accountancy::ReceiptNumberDigitsOnly
            + QStringLiteral(" And length(AutoReceiptID) > 0 And length(AutoReceiptID) <= 18"));
        if (!value || !value->isValid())
            return 1;
        return value->toLongLong() + 1;
    } catch (const db::DbError& e) {
        throw ReceiptNumberingError(T(kNextNumberUnread) + QStringLiteral("\r\n") + mdlDB::userErrorText(e));
    }
}

void checkReceiptNumbersFit(qint64 firstNumber, std::size_t count)
{
    if (count > 0 && firstNumber + static_cast<qint64>(count) - 1 > 999999999)
        throw ReceiptNumberingError(T(kBeyondNineDigits));
}

void numberReceipts(db::Database& database, const std::vector<qint64>& printedRows, qint64 firstNumber,
    const std::function<void(int done, int total)>& progress)
{
    if (printedRows.empty())
        return;
    // The pages the numbering reads and changes (hundreds of megabytes in a large ledger) stay in the
    // connection's cache and mapping after it: given back once it has ended, committed or rolled
    // back, after the transaction's guard.
    struct GiveBackPages
    {
        db::Database& database;
        ~GiveBackPages() { db::releaseReadMemory(database); }
    } giveBack { database };
    db::WriteTransaction txn(database);
    const qint64 next = nextReceiptNumber(database);
    if (next != firstNumber)
        throw ReceiptNumberingError(mdlGUI::FillSubject(
            mdlGUI::FillSubject(T(kNumberTakenMeanwhile), QString::number(firstNumber), 1), QString::number(next), 2));
    checkReceiptNumbersFit(firstNumber, printedRows.size());
    const QString sql = QStringLiteral("Update Accountancy Set AutoReceiptID=? Where AccountancyID=? "
                                       "And AutoReceiptID Is Null And IsDeleted=0")
        + notCommitment();
    const int total = static_cast<int>(printedRows.size());
    // The changed pages go to the file as the numbering goes on, between the rows, and the file to
    // the disk after the next row, so that neither a full page cache nor the commit writes hundreds
    // of megabytes in one piece, and no one piece waits for the disk twice.
    QElapsedTimer sinceWriteOut;
    sinceWriteOut.start();
    bool writtenOut = false;
    bool syncDue = false;
    for (int i = 0; i < total; ++i) {
        const QString number = mdlDB::GetFormattedReceiptNumber(static_cast<qint32>(firstNumber + i));
        if (database.Execute(sql, { number, printedRows[static_cast<size_t>(i)] }) != 1)
            throw ReceiptNumberingError(
                mdlGUI::FillSubject(T(kRowChangedMeanwhile), QString::number(printedRows[static_cast<size_t>(i)]), 1));
        if (syncDue) {
            db::syncToDisk(database);
            syncDue = false;
        } else if (sinceWriteOut.elapsed() >= kWriteOutEveryMs || (i + 1 == total && writtenOut)) {
            db::writeOutChanges(database);
            writtenOut = syncDue = true;
            sinceWriteOut.start();
        }
        if (progress)
            progress(i + 1, total);
    }
    if (syncDue) {
        db::syncToDisk(database);
        if (progress)
            progress(total, total);
    }
    txn.commit();
}

namespace {
const QString kCancellable = QStringLiteral(
    "Select AutoReceiptID, MemberName from Accountancy where AutoReceiptID is not null and IsDeleted=0");

QString rawText(const db::RawValue& value)
{
    if (value.kind == db::RawValue::Kind::Text)
        return QString::fromUtf8(value.text, value.bytes);
    return mdlDB::strClearNull(value.toVariant());
}
} // namespace

std::vector<std::pair<QString, QString>> cancellableReceipts(db::Database& database)
{
    db::Recordset rs = database.OpenSnapshot(kCancellable);
    std::vector<std::pair<QString, QString>> list;
    for (; !rs.Eof(); rs.MoveNext())
        list.emplace_back(mdlDB::strClearNull(rs.value(0)), mdlDB::strClearNull(rs.value(1)));
    return list;
}

void readCancellableNumbers(db::Database& database, const std::function<void(const QString& number)>& eachNumber)
{
    db::RawRows rows(database, kCancellable);
    while (rows.next())
        eachNumber(rawText(rows.value(0)));
}

QString cancellableReceiptName(db::Database& database, const QString& receiptNumber)
{
    // The rows of one number come in the order of the whole list's reading (by row, whether the
    // engine reads the table or an index of the numbers): the last is the one the list's pairs give.
    db::RawRows rows(database,
        QStringLiteral("Select MemberName from Accountancy where AutoReceiptID=? and IsDeleted=0"), { receiptNumber });
    QString name;
    while (rows.next())
        name = rawText(rows.value(0));
    return name;
}

int cancelReceipt(db::Database& database, const QString& receiptNumber)
{
    db::WriteTransaction txn(database);
    const int changed
        = database.Execute(QStringLiteral("Update [Accountancy] set IsDeleted=1 where AutoReceiptID=? And IsDeleted=0"),
            { receiptNumber });
    txn.commit();
    return changed;
}

} // namespace ledger
