/*
 * Drives validateMoneyRecord, saveMoneyRecord, saveMoneyRecords and loadMoneyRecord through the
 * ledger fixture and checks the outcome column by column in the stored rows. The usual path is to
 * build a MoneyDraft with payment(), adjust it, save it under rules() and read single columns back
 * with field(). Edits of stored rows go through a loaded draft instead, because the outcome then
 * depends on the stored row as well as on the draft. Refusals surface as MoneyRefused, and the
 * tests follow them with a row count or a column check to show that nothing was written.
 */
#include "ledgerfixture.h"

#include "core/vbconv.h"

using namespace ledger;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// Builds a draft that is complete except for what depends on type and means: the caller adds a
// cheque number for pmCheck and a transaction date for a commitment. The amount passes through
// readAmount, so it is parsed as typed text. Pay date and due date differ on purpose, which lets a
// test tell which of the two reached a column.
MoneyDraft payment(int member, TransactionType type, const QString& amount, int means = pmCash)
{
    MoneyDraft draft;
    draft.transactionType = type;
    draft.memberId = member;
    draft.memberName = QStringLiteral("Cohen Dan");
    draft.amount = readAmount(amount);
    draft.payDate = d(2024, 3, 1);
    draft.dueDate = d(2024, 4, 15);
    draft.paymentMeans = means;
    draft.fund = 2;
    return draft;
}

// Adds nothing to LedgerTest; it gives these tests their own suite name. GoogleTest constructs a
// new fixture object for each TEST_F.
class MoneyRecordTest : public LedgerTest
{
};

} // namespace

// Feeds the same filled-in draft through six pairs of type and means, so a null in the table means
// the save dropped a value the draft did carry. The cheque number, for instance, is set in each
// round but expected only for the cheque and credit card rows.
TEST_F(MoneyRecordTest, FullSaveWritesTheFieldsOfTypeAndMeans)
{
    const int member = addMember(QStringLiteral("Cohen"), QStringLiteral("Dan"));
    const QVariant null;
    // Each row gives the type and means to save, then the expected columns. QDateTime(date, {}) is
    // midnight of that date. For cash the expected due date is the pay date, 1 March, not the 15
    // April held by the draft; the other means keep 15 April.
    const struct
    {
        TransactionType type;
        int means;
        QVariant memberId, payDate, paymentType, checkNumber, due, transactionDate, bankId, lng1, lng4, hasReceipt;
    } cases[] = {
        // A commitment: no money moves, so no payment fields and no fund.
        { TransactionType::MemDebit, pmCheck, member, null, null, null, null, QDateTime(d(2024, 2, 10), {}), null, null,
            null, true },
        { TransactionType::MemPayment, pmCash, member, QDateTime(d(2024, 3, 1), {}), 0, null,
            QDateTime(d(2024, 3, 1), {}), null, 2, 5784, null, false },
        { TransactionType::MemFee, pmCheck, member, QDateTime(d(2024, 3, 1), {}), 1, QStringLiteral("555"),
            QDateTime(d(2024, 4, 15), {}), null, 2, 5784, 123456789, false },
        // Standing order: no number, the bank fields kept.
        { TransactionType::MemDonation, pmStandingOrder, member, QDateTime(d(2024, 3, 1), {}), 2, null,
            QDateTime(d(2024, 4, 15), {}), null, 2, 5784, 123456789, false },
        // Credit card: the account boxes are disabled but written, because the number box is enabled.
        { TransactionType::Income, pmCreditCard, null, QDateTime(d(2024, 3, 1), {}), 3, QStringLiteral("555"),
            QDateTime(d(2024, 4, 15), {}), null, 2, 5784, 123456789, false },
        { TransactionType::Outcome, pmCash, null, QDateTime(d(2024, 3, 1), {}), 0, null, QDateTime(d(2024, 3, 1), {}),
            null, 2, 5784, null, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << transactionCode(c.type) << " means " << c.means);
        MoneyDraft draft = payment(member, c.type, QStringLiteral("12.345"), c.means);
        // The member id stays in the draft for Income and Outcome, yet MemberID is expected to be
        // null there; the typed name identifies the other party instead, and is stored with its
        // leading blanks.
        if (!isMemberType(c.type))
            draft.memberName = QStringLiteral("  Electric company");
        // Set for every type, but only the commitment row expects it back; the payments leave
        // TransactionDate null.
        draft.transactionDate = d(2024, 2, 10);
        // The blanks around the number must be gone in the stored text: " 555 " becomes "555".
        draft.checkNumber = QStringLiteral(" 555 ");
        draft.accountText = QStringLiteral("123456789");
        draft.branchText = QStringLiteral("012");
        draft.kind = CommitmentKind::Dues;
        // Fatal on purpose: a refused draft would make the save below throw, which would hide the
        // reason.
        ASSERT_FALSE(validateMoneyRecord(draft, rules()));
        const qint64 id = saveMoneyRecord(*gdbMain, draft, rules());
        EXPECT_EQ(field(id, "TransactionID"), transactionCode(c.type));
        // 12.345 lies midway between 12.34 and 12.35, and the even last digit wins; rounding half
        // up would give 12.35.
        EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), 12.34); // half to even
        EXPECT_EQ(field(id, "MemberID"), c.memberId);
        if (!isMemberType(c.type)) {
            EXPECT_EQ(field(id, "MemberName"), QStringLiteral("  Electric company"));
        }
        EXPECT_EQ(field(id, "PayDate"), c.payDate);
        EXPECT_EQ(field(id, "PaymentTypeID"), c.paymentType);
        EXPECT_EQ(field(id, "CheckNumber"), c.checkNumber);
        EXPECT_EQ(field(id, "CheckExpirationDate"), c.due);
        EXPECT_EQ(field(id, "TransactionDate"), c.transactionDate);
        EXPECT_EQ(field(id, "BankID"), c.bankId);
        EXPECT_EQ(field(id, "lng1"), c.lng1);
        EXPECT_EQ(field(id, "lng4"), c.lng4);
        // The branch is stored under the same conditions as the account number, so a valid lng4 in
        // the table also stands for a written branch. The text "012" comes back as the number 12.
        EXPECT_EQ(field(id, "banking"), c.lng4.isValid() ? QVariant(12) : null);
        EXPECT_EQ(field(id, "bank"), null);
        EXPECT_EQ(field(id, "HasReceipt"), c.hasReceipt);
        EXPECT_EQ(field(id, "IsDeleted"), false);
    }
}

// Each case spoils one valid cheque payment and names the expected text id and field. Several
// boxes share text 1971, so only the field tells them apart. The case with both a missing member
// and an unreadable amount fixes the order: the member is reported first.
TEST_F(MoneyRecordTest, ValidationRefusesInItsOrder)
{
    const struct
    {
        const char* what;
        std::function<void(MoneyDraft&)> change;
        int textId;
        MoneyField field;
    } cases[] = {
        { "no member", [](MoneyDraft& m) { m.memberId = QVariant(); }, 1950, MoneyField::Member },
        { "no member before a bad amount",
            [](MoneyDraft& m) {
                m.memberId = QVariant();
                m.amount = readAmount("x");
            },
            1950, MoneyField::Member },
        { "blank source",
            [](MoneyDraft& m) {
                m.transactionType = TransactionType::Income;
                m.memberName = "   ";
            },
            1982, MoneyField::Source },
        { "amount not numeric", [](MoneyDraft& m) { m.amount = readAmount("12a"); }, 1968, MoneyField::Amount },
        { "amount rounds to 0", [](MoneyDraft& m) { m.amount = readAmount("0.004"); }, 1968, MoneyField::Amount },
        { "amount negative", [](MoneyDraft& m) { m.amount = readAmount("-5"); }, 1968, MoneyField::Amount },
        { "amount above the maximum as typed", [](MoneyDraft& m) { m.amount = readAmount("10000.004"); }, 1968,
            MoneyField::Amount },
        { "branch not whole", [](MoneyDraft& m) { m.branchText = "1.5"; }, 1971, MoneyField::Branch },
        { "cheque number blank", [](MoneyDraft& m) { m.checkNumber = " "; }, 1971, MoneyField::CheckNumber },
        { "cheque number negative", [](MoneyDraft& m) { m.checkNumber = "-3"; }, 1971, MoneyField::CheckNumber },
        { "manual receipt 7.5", [](MoneyDraft& m) { m.manualReceiptText = "7.5"; }, 1971, MoneyField::ManualReceipt },
        { "book 12a", [](MoneyDraft& m) { m.bookText = "12a"; }, 1971, MoneyField::Book },
        // Checked also where the box is disabled.
        { "book of a commitment",
            [](MoneyDraft& m) {
                m.transactionType = TransactionType::MemDebit;
                m.bookText = "x";
            },
            1971, MoneyField::Book },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The amount is exactly 10000 and passes, which makes the limit inclusive. The case with
        // 10000.004 is refused although it would round to 10000.00, so the limit applies before
        // rounding, whereas 0.004 is refused because it rounds to 0.
        MoneyDraft draft = payment(7, TransactionType::MemPayment, QStringLiteral("10000"), pmCheck);
        draft.checkNumber = QStringLiteral("12");
        // Proves the unchanged draft is valid, so the refusal that follows can come only from the
        // change.
        ASSERT_FALSE(validateMoneyRecord(draft, rules()));
        c.change(draft);
        const auto refusal = validateMoneyRecord(draft, rules());
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->textId, c.textId);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_FALSE(refusal->message.isEmpty());
        // Saving repeats the validation itself, so a caller that skips validateMoneyRecord still
        // cannot store a refused draft.
        EXPECT_THROW(saveMoneyRecord(*gdbMain, draft, rules()), MoneyRefused);
    }
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(amountRefusal(10000).message.contains(QStringLiteral("10000")));
    // Standing order: the number box is disabled and not checked; cash checks no bank boxes.
    MoneyDraft standing = payment(7, TransactionType::MemFee, QStringLiteral("5"), pmStandingOrder);
    EXPECT_FALSE(validateMoneyRecord(standing, rules()));
    MoneyDraft cash = payment(7, TransactionType::MemFee, QStringLiteral("5"), pmCash);
    cash.accountText = QStringLiteral("abc");
    EXPECT_FALSE(validateMoneyRecord(cash, rules()));
}

// Number boxes are normalised before storing: a zero fraction and leading zeros disappear. The
// receipt number is kept as text and a blank box becomes an empty string, not null, while the book
// number is stored as a number, so "00045" is read back as 45.
TEST_F(MoneyRecordTest, ReceiptAndBookNumbersAreStoredAsWholeNumbers)
{
    const int member = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    const struct
    {
        const char* typed;
        QVariant stored;
    } cases[] = { { "7.0", QStringLiteral("7") }, { "00123", QStringLiteral("123") }, { "  ", QStringLiteral("") } };
    for (const auto& c : cases) {
        MoneyDraft draft = payment(member, TransactionType::MemPayment, QStringLiteral("5"));
        draft.manualReceiptText = QString::fromLatin1(c.typed);
        draft.bookText = QStringLiteral("00045");
        const qint64 id = saveMoneyRecord(*gdbMain, draft, rules());
        EXPECT_EQ(field(id, "ManualReceiptID"), c.stored) << c.typed;
        EXPECT_EQ(field(id, "lng6"), 45);
    }
    // The book number is written for a commitment too, although its box is disabled there.
    MoneyDraft debit = payment(member, TransactionType::MemDebit, QStringLiteral("5"));
    debit.bookText = QStringLiteral("12");
    debit.manualReceiptText = QStringLiteral("99");
    const qint64 id = saveMoneyRecord(*gdbMain, debit, rules());
    EXPECT_EQ(field(id, "lng6"), 12);
    // Unlike the book number, the receipt number typed for a new commitment is dropped.
    EXPECT_EQ(field(id, "ManualReceiptID"), QVariant());
}

// A lock is tested against two sets of dates: those in the draft and those already in the stored
// row. Either one in a locked year is enough to refuse the save.
TEST_F(MoneyRecordTest, LockedYearsRefuseNewAndChangedRows)
{
    const int member = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    // The due date alone in a locked year refuses a cheque.
    MoneyDraft cheque = payment(member, TransactionType::MemPayment, QStringLiteral("5"), pmCheck);
    cheque.checkNumber = QStringLiteral("1");
    // The pay date stays at 1 March 2024, an open year, so only the due date can cause the
    // refusal.
    cheque.dueDate = d(2020, 12, 31);
    // Caught by hand because EXPECT_THROW would not give access to the text id inside the
    // exception.
    try {
        saveMoneyRecord(*gdbMain, cheque, rules());
        FAIL() << "saved into a locked year";
    } catch (const MoneyRefused& refused) {
        EXPECT_EQ(refused.refusal().textId, 3082);
    }
    EXPECT_EQ(rowCount(), 0);

    // A row stored in a locked year cannot be changed, not even moved out of it.
    const int stored = addMoney(member, TransactionType::MemPayment, 10, QDateTime(d(2020, 5, 5), {}));
    MoneyDraft move = loadMoneyRecord(*gdbMain, stored, rules()).draft;
    EXPECT_TRUE(loadMoneyRecord(*gdbMain, stored, rules()).state.lockedYear);
    // Both dates of the draft are now in an open year, so the refusal below must come from the
    // stored date of 5 May 2020.
    move.payDate = d(2024, 1, 1);
    move.dueDate = d(2024, 1, 1);
    EXPECT_THROW(saveMoneyRecord(*gdbMain, move, rules()), MoneyRefused);
    EXPECT_EQ(field(stored, "PayDate"), QDateTime(d(2020, 5, 5), {}));

    // Once the year is opened again it can.
    m_locked.clear();
    saveMoneyRecord(*gdbMain, move, rules());
    EXPECT_EQ(field(stored, "PayDate"), QDateTime(d(2024, 1, 1), {}));
}

// What may change is decided by the stored row. A row with a receipt number keeps its amount and
// fund but accepts comment, book, manual receipt and proof; a transfer accepts only comment and
// book out of these; a deleted row accepts nothing.
TEST_F(MoneyRecordTest, NumberedTransferAndDeletedRowsChangeOnlyWhatTheirStateAllows)
{
    const int member = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    const int numbered = addMoney(
        member, TransactionType::MemPayment, 10, QDateTime(d(2024, 5, 5), {}), false, 1, QStringLiteral("000000042"));
    const int transfer = addMoney(-1, TransactionType::ToKupa, 100, QDateTime(d(2024, 5, 5), {}), false, 0);
    const int deleted = addMoney(member, TransactionType::MemPayment, 10, QDateTime(d(2024, 5, 5), {}), true);

    for (int id : { numbered, transfer }) {
        LoadedMoneyRecord loaded = loadMoneyRecord(*gdbMain, id, rules());
        MoneyDraft draft = loaded.draft;
        // A writer that claims a full save is narrowed by the stored row.
        draft.scope = EditScope::Full;
        // Valid in itself, so a save that trusted the draft's scope would store 999 instead of
        // keeping 10 or 100.
        draft.amount = 999;
        draft.fund = 4;
        draft.comment = QStringLiteral("new reason");
        draft.manualReceiptText = QStringLiteral("17");
        draft.bookText = QStringLiteral("3");
        draft.proof = QStringLiteral("voucher");
        if (id == transfer)
            draft.memberName = QStringLiteral("to fund 2");
        saveMoneyRecord(*gdbMain, draft, rules());
        EXPECT_DOUBLE_EQ(field(id, "Amount").toDouble(), id == transfer ? 100 : 10);
        EXPECT_EQ(field(id, "BankID"), id == transfer ? 0 : 1);
        EXPECT_EQ(field(id, "Comment"), QStringLiteral("new reason"));
        EXPECT_EQ(field(id, "lng6"), 3);
        EXPECT_EQ(field(id, "ManualReceiptID"), id == transfer ? QVariant() : QVariant(QStringLiteral("17")));
        EXPECT_EQ(field(id, "Proof"), id == transfer ? QVariant() : QVariant(QStringLiteral("voucher")));
    }
    EXPECT_EQ(field(numbered, "AutoReceiptID"), QStringLiteral("000000042"));

    // A deleted row can still be loaded, and only the save is refused; an id without a row already
    // fails on loading.
    MoneyDraft gone = loadMoneyRecord(*gdbMain, deleted, rules()).draft;
    gone.comment = QStringLiteral("changed");
    EXPECT_THROW(saveMoneyRecord(*gdbMain, gone, rules()), MoneyRefused);
    EXPECT_EQ(field(deleted, "Comment"), QVariant());
    EXPECT_THROW(loadMoneyRecord(*gdbMain, 4242, rules()), MoneyRefused);
}

// Changing the type of a stored row differs from saving a new commitment. A new one gets a null
// fund and HasReceipt true, as the first test shows, whereas here fund 2, receipt "5", the proof
// and HasReceipt false survive from the payment. The payment and bank columns are cleared.
TEST_F(MoneyRecordTest, APaymentTurnedIntoACommitmentKeepsItsFundReceiptAndReference)
{
    const int member = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    MoneyDraft draft = payment(member, TransactionType::MemPayment, QStringLiteral("50"), pmCheck);
    draft.checkNumber = QStringLiteral("77");
    draft.accountText = QStringLiteral("12");
    draft.manualReceiptText = QStringLiteral("5");
    draft.proof = QStringLiteral("ref");
    draft.subType = 3;
    const qint64 id = saveMoneyRecord(*gdbMain, draft, rules());

    MoneyDraft debit = loadMoneyRecord(*gdbMain, id, rules()).draft;
    debit.transactionType = TransactionType::MemDebit;
    debit.transactionDate = d(2024, 6, 1);
    debit.subType = QVariant(); // none chosen: the stored one stays
    // The same id comes back, so the row was updated in place and not replaced by a new one.
    EXPECT_EQ(saveMoneyRecord(*gdbMain, debit, rules()), id);
    EXPECT_EQ(field(id, "BankID"), 2);
    EXPECT_EQ(field(id, "ManualReceiptID"), QStringLiteral("5"));
    EXPECT_EQ(field(id, "Proof"), QStringLiteral("ref"));
    EXPECT_EQ(field(id, "lng5"), 3);
    for (const char* cleared : { "PayDate", "PaymentTypeID", "CheckNumber", "CheckExpirationDate", "lng1", "lng2",
             "lng3", "lng4", "banking", "bank" })
        EXPECT_EQ(field(id, cleared), QVariant()) << cleared;
    EXPECT_EQ(field(id, "TransactionDate"), QDateTime(d(2024, 6, 1), {}));
    EXPECT_EQ(field(id, "HasReceipt"), false);
}

// The valid draft comes first and the locked one second, so an empty table after the refusal shows
// that the first row is not left behind when a later one fails.
TEST_F(MoneyRecordTest, ManyRowsAreStoredAllOrNothing)
{
    const int a = addMember(QStringLiteral("Levi"), QStringLiteral("Avi"));
    const int b = addMember(QStringLiteral("Levi"), QStringLiteral("Ben"));
    std::vector<MoneyDraft> drafts { payment(a, TransactionType::MemDebit, QStringLiteral("10")),
        payment(b, TransactionType::MemDebit, QStringLiteral("10")) };
    drafts[0].transactionDate = d(2024, 1, 1);
    drafts[1].transactionDate = d(2020, 1, 1); // locked
    EXPECT_THROW(saveMoneyRecords(*gdbMain, drafts, rules()), MoneyRefused);
    EXPECT_EQ(rowCount(), 0);
    drafts[1].transactionDate = d(2024, 1, 1);
    EXPECT_EQ(saveMoneyRecords(*gdbMain, drafts, rules()).size(), 2u);
    EXPECT_EQ(rowCount(), 2);
    // A commitment is stored with a positive amount but lowers the balance: 10 gives -10. The
    // equal commitment of the other member does not count, or the result would be -20.
    EXPECT_DOUBLE_EQ(mdlDB::GetMemberBalance(*gdbMain, a, -1), -10);
}
