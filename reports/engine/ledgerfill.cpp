// The ledger's working tables (the accountancy movements and the personal accountancy) filled by
// a loop of our own: the source rows are read with the engine's own values, each row's columns are
// worked out by the row copier's rules in C++ and written by one prepared insert. The personal
// accountancy's order and running balances come from its narrow keys, sorted here; its rows are
// then read once, in that order.
//
// Each row goes through three steps: write (the shared columns in their stored form, the numbers
// padded), match (the texts of its coded values, its member and the name shown for him) and rule
// (the ledger's sign, debt and movement date, and the member's running balance).
//
// The loop takes the values the rules handle plainly (Null, numbers in range, texts that fit,
// dates as numbers); any other value hands the whole fill to the row copier, so the rows are the
// same whichever way they were written.
#include "reports/engine/ledgerfill.h"
#include "core/db/ledgerrule.h"
#include "core/helpers.h"
#include "core/log.h"
#include "core/vbconv.h"
#include "platform/db/rawrows.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include "config/clsappconf.h"
#include "core/globals.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

using namespace reportengine;
using db::RawValue;

namespace {

// A value the loop leaves to the row copier.
struct NotPlain
{
};

[[noreturn]] void notPlain() { throw NotPlain {}; }

// A text worked out once (a translation, a member's name, address or balance): Null or UTF-8.
using KeptText = std::optional<QByteArray>;

RawValue keptValue(const KeptText& text) { return text ? RawValue::ofText(*text) : RawValue::null(); }

// A text checked against the size of its working-table column, as setValue checks it.
KeptText fitting(const QString& text, int size)
{
    if (size > 0 && text.size() > size)
        notPlain();
    return text.toUtf8();
}

// The stored form of a value in a column of the type, or no plain one.
RawValue stored(const RawValue& value, db::FieldType type, int size)
{
    RawValue out;
    if (!db::storedForm(value, type, size, &out))
        notPlain();
    return out;
}

// A whole number of the engine (a transaction type, a member), -1 for Null.
qint64 wholeOr(const RawValue& value, qint64 otherwise)
{
    const RawValue v = stored(value, db::FieldType::Long, 0);
    return v.isNull() ? otherwise : v.integer;
}

double amountOf(const RawValue& value)
{
    const RawValue v = stored(value, db::FieldType::Double, 0);
    return v.isNull() ? 0.0 : v.real;
}

double toCents(double amount)
{
    RawValue out;
    db::storedForm(RawValue::of(amount), db::FieldType::Money, 0, &out);
    return out.real;
}

// One key of a personal accountancy row: its member, movement date and running balance.
struct LedgerKey
{
    const char* row = nullptr; // the row's values in the rows kept for sorting
    qint64 id = 0;
    bool noMember = true;
    qint64 member = 0;
    bool noDate = true;
    double date = 0;
    double delta = 0;
    double running = 0;
};

// The bytes a value takes in the rows kept for sorting: its kind, then its number or its length
// and bytes.
size_t keptSize(const RawValue& v)
{
    switch (v.kind) {
    case RawValue::Kind::Integer:
        return 1 + sizeof v.integer;
    case RawValue::Kind::Real:
        return 1 + sizeof v.real;
    case RawValue::Kind::Text:
    case RawValue::Kind::Blob:
        return 1 + sizeof v.bytes + size_t(v.bytes);
    default:
        return 1;
    }
}

// A value written at `at`, which moves on past it.
void keepValue(char*& at, const RawValue& v)
{
    *at++ = char(v.kind);
    switch (v.kind) {
    case RawValue::Kind::Integer:
        std::memcpy(at, &v.integer, sizeof v.integer);
        at += sizeof v.integer;
        break;
    case RawValue::Kind::Real:
        std::memcpy(at, &v.real, sizeof v.real);
        at += sizeof v.real;
        break;
    case RawValue::Kind::Text:
    case RawValue::Kind::Blob:
        std::memcpy(at, &v.bytes, sizeof v.bytes);
        at += sizeof v.bytes;
        if (v.bytes > 0)
            std::memcpy(at, v.text, size_t(v.bytes));
        at += v.bytes;
        break;
    default:
        break;
    }
}

// The rows kept for sorting, in blocks that never move: a row stays where it was written, and
// the rows kept so far are never copied as more arrive.
class KeptRows
{
public:
    // Room for a row of `bytes` bytes, valid as long as the object.
    char* room(size_t bytes)
    {
        if (size_t(m_end - m_at) < bytes) {
            const size_t size = std::max(kBlock, bytes);
            m_blocks.emplace_back(new char[size]); // left unset: every byte is written before it is read
            m_at = m_blocks.back().get();
            m_end = m_at + size;
        }
        char* out = m_at;
        m_at += bytes;
        return out;
    }

private:
    static constexpr size_t kBlock = size_t(4) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_at = nullptr;
    char* m_end = nullptr;
};

// The value kept at `at`, which moves on past it.
RawValue keptValueAt(const char*& at)
{
    RawValue v;
    v.kind = RawValue::Kind(*at++);
    switch (v.kind) {
    case RawValue::Kind::Integer:
        std::memcpy(&v.integer, at, sizeof v.integer);
        at += sizeof v.integer;
        break;
    case RawValue::Kind::Real:
        std::memcpy(&v.real, at, sizeof v.real);
        at += sizeof v.real;
        break;
    case RawValue::Kind::Text:
    case RawValue::Kind::Blob:
        std::memcpy(&v.bytes, at, sizeof v.bytes);
        at += sizeof v.bytes;
        v.text = at;
        at += v.bytes;
        break;
    default:
        break;
    }
    return v;
}

// A row's values for its working-table columns, by position.
class RowValues
{
public:
    int add(const QString& column)
    {
        const auto found = m_positions.constFind(column);
        if (found != m_positions.constEnd())
            return *found;
        m_columns << column;
        m_positions.insert(column, int(m_columns.size() - 1));
        m_values.emplace_back();
        return int(m_columns.size() - 1);
    }
    int position(const QString& column) const { return m_positions.value(column, -1); }
    const QStringList& columns() const { return m_columns; }
    RawValue& operator[](int position) { return m_values[size_t(position)]; }
    RawValue at(int position) const { return position < 0 ? RawValue::null() : m_values[size_t(position)]; }

private:
    QStringList m_columns;
    QHash<QString, int> m_positions;
    std::vector<RawValue> m_values;
};

// ---- the columns of a row, matched once by name ------------------------------------------------

// A column both share, copied in its stored form.
struct CopiedColumn
{
    int source; // in the rows read
    int position; // in the row written
    db::FieldType type;
    int size;
    bool text; // a blank text is written as the empty mark
};

// A coded column's text twin ("Trans" and its name), each value translated once.
struct TranslatedColumn
{
    QString field;
    QString emptyText;
    ReportDisplayMode displayMode;
    db::FieldType kind;
    int source;
    int position;
    int size;
    QHash<qint64, KeptText> kept;
    std::optional<KeptText> keptNull;
};

// A number padded with zeros to its column's size, worked out from the copied text (Null when the
// column is not copied).
struct PaddedColumn
{
    int from;
    int position;
    int size;
    std::string text; // the padded text of the row being written
};

// Where the loop reads a source row's values and where it writes the working table's row.
struct LedgerColumns
{
    RowValues out; // the row being written, by position
    std::vector<CopiedColumn> copied;
    std::vector<TranslatedColumn> translated;
    std::vector<PaddedColumn> padded;
    // The source columns the rule and the match read; the personal accountancy's movement date is
    // the last column.
    int sourceTransaction = -1, sourceAmount = -1, sourceMember = -1, sourceId = -1;
    int sourceTransactionDate = -1, sourcePayDate = -1;
    // The copied columns that computed ones start from (-1 when not copied).
    int copiedTransactionDate = -1, copiedPayDate = -1, copiedAmount = -1, copiedName = -1, copiedMember = -1;
    // The computed columns; the personal statement's own are -1 on the accountancy movements.
    int debtsAt = -1, signedAt = -1, movementAt = -1, amountAt = -1, nameAt = -1, memberAt = -1;
    int howPaidAt = -1, subTitleAt = -1, balanceAt = -1, memberBalanceAt = -1;
    int nameSize = 0, addressSize = 0;
};

// The source columns the loop reads: those the working table shares, the translated ones and the
// ones the computed columns take; the personal accountancy's movement date last.
mdlDB::SqlCondition ledgerSelect(ReportType type, bool personal, const mdlDB::SqlCondition& source,
    const db::Recordset& shape, const db::Recordset& target)
{
    QSet<QString> translatedFields;
    for (const auto& [index, def] : reportcatalog::reportColumns(type)) {
        if (def.bTranslated)
            translatedFields.insert(def.sFieldName.toLower());
    }
    static const QStringList ruleColumns { "accountancyid", "memberid", "transactionid", "amount", "transactiondate",
        "paydate" };
    QStringList needed;
    for (int i = 0; i < shape.fieldCount(); ++i) {
        const QString name = shape.fieldInfo(i).name;
        const QString lower = name.toLower();
        if ((target.fieldIndex(name) >= 0 && !lower.contains(QLatin1String("tmp_"))) || translatedFields.contains(lower)
            || ruleColumns.contains(lower))
            needed << QStringLiteral("S0.[") + name + u']';
    }
    if (personal)
        needed << QStringLiteral("S0.tmp_MovementDate");
    return QStringLiteral("SELECT ") + needed.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + source
        + QStringLiteral(") AS S0");
}

// The columns both share and the translated twins, matched by name; a pair whose stored forms the
// loop does not convert plainly leaves the fill to the row copier.
void addSharedColumns(
    ReportType type, const db::RawRows& rows, const db::Recordset& shape, const db::Recordset& target, LedgerColumns& c)
{
    for (const auto& [s, t] : sharedColumns(shape, target)) {
        const db::FieldInfo& from = shape.fieldInfo(s);
        const db::FieldInfo& to = target.fieldInfo(t);
        if (storeKindOf(to.type) == 0 || storeKindOf(to.type) != storeKindOf(from.type))
            notPlain();
        const int column = rows.columnIndex(from.name);
        if (column < 0)
            notPlain();
        const bool text = to.type == db::FieldType::Text || to.type == db::FieldType::Memo;
        c.copied.push_back({ column, c.out.add(to.name), to.type, to.type == db::FieldType::Text ? to.size : 0, text });
    }
    const std::optional<std::vector<TranslatedTwin>> twins = translatedColumns(type, shape, target);
    if (!twins)
        notPlain();
    for (const auto& [def, s, t] : *twins) {
        const int column = rows.columnIndex(shape.fieldInfo(s).name);
        if (column < 0)
            notPlain();
        const db::FieldInfo& to = target.fieldInfo(t);
        c.translated.push_back({ def.sFieldName, def.sEmptyText, def.lDisplayMode, shape.fieldInfo(s).type, column,
            c.out.add(to.name), to.type == db::FieldType::Text ? to.size : 0, {}, {} });
    }
}

// Every column of the working table's row: the shared ones, then the computed ones and the
// columns the rule reads.
LedgerColumns ledgerColumns(
    ReportType type, bool personal, const db::RawRows& rows, const db::Recordset& shape, const db::Recordset& target)
{
    LedgerColumns c;
    addSharedColumns(type, rows, shape, target, c);
    const auto targetField = [&](const char* name) -> const db::FieldInfo& {
        const int index = target.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            notPlain();
        return target.fieldInfo(index);
    };
    const auto copiedAt = [&](const QString& name) {
        for (const CopiedColumn& copied : c.copied) {
            if (c.out.columns()[copied.position] == name)
                return copied.position;
        }
        return -1;
    };
    const auto sourceColumn = [&](const char* name) {
        const int column = rows.columnIndex(QString::fromLatin1(name));
        if (column < 0)
            notPlain();
        return column;
    };
    c.sourceTransaction = sourceColumn("TransactionID");
    c.sourceAmount = sourceColumn("Amount");
    c.sourceMember = sourceColumn("MemberID");
    c.sourceId = sourceColumn("AccountancyID");
    c.sourceTransactionDate = sourceColumn("TransactionDate");
    c.sourcePayDate = sourceColumn("PayDate");
    c.copiedTransactionDate = copiedAt(QStringLiteral("TransactionDate"));
    c.copiedPayDate = copiedAt(QStringLiteral("PayDate"));

    for (const char* name : { "ManualReceiptID", "CheckNumber" }) {
        const db::FieldInfo& field = targetField(name);
        c.padded.push_back({ copiedAt(field.name), c.out.add(field.name), field.size, {} });
    }
    c.debtsAt = c.out.add(targetField("DebtsAmount").name);
    c.signedAt = c.out.add(targetField("SignedAmount").name);
    c.movementAt = c.out.add(targetField("MovementDate").name);
    const db::FieldInfo& amount = targetField("Amount");
    c.copiedAmount = copiedAt(amount.name);
    c.amountAt = c.out.add(amount.name);
    const db::FieldInfo& name = targetField("MemberName");
    c.nameAt = c.out.add(name.name);
    c.copiedName = copiedAt(name.name);
    c.nameSize = name.size;
    const db::FieldInfo& member = targetField("MemberID");
    c.memberAt = c.out.add(member.name);
    c.copiedMember = copiedAt(member.name);
    if (personal) {
        c.howPaidAt = c.out.add(targetField("HowDonatPaid").name);
        c.subTitleAt = c.out.add(targetField("MemberSubTitle").name);
        c.addressSize = targetField("MemberSubTitle").size;
        c.balanceAt = c.out.add(targetField("RowBalance").name);
        c.memberBalanceAt = c.out.add(targetField("MemberBalance").name);
    }
    return c;
}

// ---- the three steps of a row: write, match, rule ------------------------------------------------

// The write step of the shared columns: each value in its stored form, a blank text as the empty
// mark.
void writeCopied(const std::vector<RawValue>& row, LedgerColumns& c)
{
    static const QByteArray emptyMark = kEmptyMark.toUtf8();
    for (const CopiedColumn& copied : c.copied) {
        const RawValue v = row.at(copied.source);
        if (copied.text && db::isBlank(v))
            c.out[copied.position] = RawValue::ofText(emptyMark);
        else
            c.out[copied.position] = stored(v, copied.type, copied.size);
    }
}

// The write step of the numbers padded with zeros to their column's size: digits alone as a
// number, a text with a digit or an ampersand as FormatWithPadding pads it, other texts as copied.
void writePadded(LedgerColumns& c)
{
    for (PaddedColumn& pad : c.padded) {
        const RawValue v = c.out.at(pad.from);
        if (v.kind != RawValue::Kind::Text) {
            c.out[pad.position] = RawValue::null();
            continue;
        }
        const bool digitsAlone = v.bytes > 0 && v.bytes <= 15
            && std::all_of(v.text, v.text + v.bytes, [](char ch) { return ch >= '0' && ch <= '9'; });
        if (digitsAlone) {
            char buffer[64];
            long long n = 0;
            for (int i = 0; i < v.bytes; ++i)
                n = n * 10 + (v.text[i] - '0');
            const int length = std::snprintf(buffer, sizeof buffer, "%0*lld", pad.size, n);
            if (length < 0 || length >= int(sizeof buffer))
                notPlain();
            pad.text.assign(buffer, size_t(length));
            c.out[pad.position] = RawValue::ofText(pad.text.data(), int(pad.text.size()));
        } else if (std::any_of(
                       v.text, v.text + v.bytes, [](char ch) { return (ch >= '0' && ch <= '9') || ch == '&'; })) {
            const KeptText text = fitting(
                mdlPublic::FormatWithPadding(QString::fromUtf8(v.text, v.bytes), pad.size, QStringLiteral("0"))
                    .toString(),
                pad.size);
            pad.text.assign(text->constData(), size_t(text->size()));
            c.out[pad.position] = RawValue::ofText(pad.text.data(), int(pad.text.size()));
        } else {
            c.out[pad.position] = v;
        }
    }
}

// The match step of the coded columns: the texts of the row's fund, means of payment, type and
// the like, each value translated once per fill.
void matchCodedTexts(
    const mdlReportFunctionality::FieldTranslator& translate, const std::vector<RawValue>& row, LedgerColumns& c)
{
    for (TranslatedColumn& coded : c.translated) {
        const RawValue v = row.at(coded.source);
        const auto keptText = [&]() {
            const QVariant text = translate(
                coded.field, db::valueAsRead(v.toVariant(), coded.kind), coded.emptyText, coded.displayMode);
            return text.isNull() ? KeptText() : fitting(text.toString(), coded.size);
        };
        if (v.isNull()) {
            if (!coded.keptNull)
                coded.keptNull = keptText();
            c.out[coded.position] = keptValue(*coded.keptNull);
        } else if (v.kind == RawValue::Kind::Integer) {
            auto found = coded.kept.constFind(v.integer);
            if (found == coded.kept.constEnd())
                found = coded.kept.insert(v.integer, keptText());
            c.out[coded.position] = keptValue(*found);
        } else {
            notPlain();
        }
    }
}

// The match step of the personal statement's member columns: the address of the row's member
// (looked up once per member) and his balance; a row without a member (0 or less) has no address.
class MemberParticulars
{
public:
    // database: the main database, where the addresses and balances are read.
    explicit MemberParticulars(db::Database& database)
        : m_database(database)
        , m_balances(mdlDB::GetMemberBalances(database))
    {
    }
    void write(const RawValue& member, LedgerColumns& c)
    {
        const qint64 m = wholeOr(member, -1);
        if (m > 0) {
            auto found = m_addresses.constFind(m);
            if (found == m_addresses.constEnd())
                found = m_addresses.insert(m, fitting(mdlDB::GetMemberAddress(m_database, int(m)), c.addressSize));
            c.out[c.subTitleAt] = keptValue(*found);
        } else {
            c.out[c.subTitleAt] = RawValue::null();
        }
        c.out[c.memberBalanceAt]
            = RawValue::of(toCents(m_balances.value(int(member.isNull() ? 0 : member.integer), 0.0)));
    }

private:
    db::Database& m_database;
    QHash<int, double> m_balances;
    QHash<qint64, KeptText> m_addresses;
};

// A date column as stored: the copied one, or the source's when the working table has none.
RawValue storedDate(const std::vector<RawValue>& row, const LedgerColumns& c, int copied, int source)
{
    if (copied >= 0)
        return c.out.at(copied);
    const RawValue v = row.at(source);
    if (v.kind == RawValue::Kind::Text)
        notPlain();
    return stored(v, db::FieldType::Date, 0);
}

// The rule step: the debt, the signed amount, the movement date and the amount as the ledger
// prints it; on the personal statement also the offering and the member's running balance
// (running: his balance up to and with this row).
void applyLedgerRule(const std::vector<RawValue>& row, LedgerColumns& c, bool personal, double running)
{
    const qint64 t = wholeOr(row.at(c.sourceTransaction), -1);
    const double a = amountOf(row.at(c.sourceAmount));
    const mdlDB::LedgerMovement rule = mdlDB::ledgerMovement(transactionTypeOf(t), a);
    c.out[c.debtsAt] = RawValue::of(toCents(rule.debt));
    c.out[c.signedAt] = RawValue::of(toCents(rule.signedAmount));
    c.out[c.movementAt] = rule.datedByPayment ? storedDate(row, c, c.copiedPayDate, c.sourcePayDate)
                                              : storedDate(row, c, c.copiedTransactionDate, c.sourceTransactionDate);
    c.out[c.amountAt] = rule.shownNegated ? RawValue::of(toCents(-a)) : c.out.at(c.copiedAmount);
    if (!personal)
        return;
    c.out[c.howPaidAt] = rule.offering ? RawValue::of(toCents(a)) : RawValue::null();
    const bool withMember = wholeOr(row.at(c.sourceMember), -1) > 0;
    c.out[c.balanceAt] = withMember && rule.showsMemberBalance ? RawValue::of(toCents(running)) : RawValue::null();
}

// One working-table row from one source row, in three steps: its shared columns written, its
// coded values and its member matched, its amounts and dates worked out by the ledger's rule; then
// inserted.
class LedgerRowWriter
{
public:
    // mainDb: the main database, where the addresses and balances are read; translate: the texts
    // of the coded values and the members' names; reportsDb: the reports database that holds table.
    LedgerRowWriter(db::Database& mainDb, const mdlReportFunctionality::FieldTranslator& translate,
        db::Database& reportsDb, LedgerColumns columns, bool personal, const QString& table)
        : m_translate(translate)
        , m_c(std::move(columns))
        , m_personal(personal)
        , m_members(translate, m_c.nameSize)
        , m_particulars(personal ? std::make_optional<MemberParticulars>(mainDb) : std::nullopt)
        // The rows store only -1 or 0 in Yes/No columns (their stored form): the table's trigger
        // that mends other values is left out while they are written.
        , m_insert(reportsDb, table, m_c.out.columns(), db::RawInsert::YesNoUpkeep::ByWriter)
    {
    }

    const LedgerColumns& columns() const { return m_c; }

    // row: the source row's values by column; running: the member's running balance with the row
    // (the personal statement's).
    void write(const std::vector<RawValue>& row, double running)
    {
        writeCopied(row, m_c);
        writePadded(m_c);
        matchCodedTexts(m_translate, row, m_c);
        if (m_particulars)
            m_particulars->write(row.at(m_c.sourceMember), m_c);
        matchMember();
        applyLedgerRule(row, m_c, m_personal, running);
        for (int i = 0; i < m_c.out.columns().size(); ++i)
            m_insert.set(i, m_c.out.at(i));
        m_insert.run();
    }

    void finish() { m_insert.finish(); }

private:
    // The match step of the row's member: the name shown and the member kept.
    void matchMember()
    {
        const std::optional<LedgerMemberMatch::Matched> matched
            = m_members.match(m_c.out.at(m_c.copiedMember), m_c.out.at(m_c.copiedName));
        if (!matched)
            notPlain();
        m_c.out[m_c.nameAt] = matched->name;
        m_c.out[m_c.memberAt] = matched->member;
    }

    mdlReportFunctionality::FieldTranslator m_translate;
    LedgerColumns m_c;
    bool m_personal;
    LedgerMemberMatch m_members;
    std::optional<MemberParticulars> m_particulars;
    db::RawInsert m_insert;
};

// ---- the order of the rows -----------------------------------------------------------------------

// Window events at the first row and then every 50 ms; cancelled() is true when the user has
// cancelled.
class FillEvents
{
public:
    explicit FillEvents(ReportProgress& progress)
        : m_progress(progress)
    {
    }
    bool cancelled(size_t row)
    {
        if (m_started && ((row & 255) != 0 || m_shown.elapsed() < 50))
            return false;
        m_started = true;
        m_shown.start();
        advanceFillProgress(m_progress);
        return m_progress.cancelled();
    }

private:
    ReportProgress& m_progress;
    QElapsedTimer m_shown;
    bool m_started = false;
};

// The accountancy movements, written in the source's order; read counts the rows read. false
// when the user cancelled.
bool writeInOrder(db::RawRows& rows, LedgerRowWriter& writer, FillEvents& events, size_t& read)
{
    std::vector<RawValue> row(size_t(rows.columnCount()));
    for (; rows.next(); ++read) {
        if (events.cancelled(read))
            return false;
        for (size_t c = 0; c < row.size(); ++c)
            row[c] = rows.value(int(c));
        writer.write(row, 0);
    }
    return true;
}

// The key a kept row is ordered by (its member, movement date and AccountancyID) and the change of
// its member's running balance by the rule.
LedgerKey keyOf(const std::vector<RawValue>& row, const LedgerColumns& c)
{
    const RawValue id = row[size_t(c.sourceId)];
    const RawValue member = row[size_t(c.sourceMember)];
    const RawValue date = row.back();
    if (id.kind != RawValue::Kind::Integer || !(member.isNull() || member.kind == RawValue::Kind::Integer)
        || !(date.isNull() || date.isNumber()))
        notPlain();
    if (date.kind == RawValue::Kind::Integer && (date.integer > (qint64(1) << 53) || date.integer < -(qint64(1) << 53)))
        notPlain();
    LedgerKey key;
    key.id = id.integer;
    key.noMember = member.isNull();
    key.member = member.integer;
    key.noDate = date.isNull();
    key.date = date.isNull() ? 0.0 : date.number();
    const qint64 t = wholeOr(row[size_t(c.sourceTransaction)], -1);
    const double a = amountOf(row[size_t(c.sourceAmount)]);
    key.delta = mdlDB::ledgerMovement(transactionTypeOf(t), a).memberBalanceDelta;
    return key;
}

// The rule step of the personal statement's order: the keys by member, movement date and key,
// each with its member's running balance of debts and payments.
void orderWithRunningBalances(std::vector<LedgerKey>& keys)
{
    std::sort(keys.begin(), keys.end(), [](const LedgerKey& x, const LedgerKey& y) {
        if (x.noMember != y.noMember)
            return x.noMember;
        if (x.member != y.member)
            return x.member < y.member;
        if (x.noDate != y.noDate)
            return x.noDate;
        if (x.date != y.date)
            return x.date < y.date;
        return x.id < y.id;
    });
    double running = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        LedgerKey& key = keys[i];
        if (i == 0 || key.noMember != keys[i - 1].noMember || key.member != keys[i - 1].member)
            running = 0;
        running += key.delta;
        key.running = running;
    }
}

// The personal accountancy: the rows are read once, in the table's order, and kept; then written
// by member, movement date and key, each with its member's running balance. read counts the rows
// read; expected: about how many there are. false when the user cancelled.
bool writeByMember(db::RawRows& rows, LedgerRowWriter& writer, FillEvents& events, size_t& read, int expected)
{
    const size_t columnCount = size_t(rows.columnCount());
    std::vector<RawValue> row(columnCount);
    KeptRows kept;
    std::vector<LedgerKey> keys;
    keys.reserve(size_t(std::max(0, expected)));
    for (; rows.next(); ++read) {
        if (events.cancelled(read))
            return false;
        size_t bytes = 0;
        for (size_t c = 0; c < columnCount; ++c) {
            row[c] = rows.value(int(c));
            bytes += keptSize(row[c]);
        }
        LedgerKey key = keyOf(row, writer.columns());
        char* at = kept.room(bytes);
        key.row = at;
        for (const RawValue& v : row)
            keepValue(at, v);
        keys.push_back(key);
    }
    orderWithRunningBalances(keys);

    // The rows are visited out of the order they were kept in: the memory of a row a few places
    // ahead is asked for early, so that it is at hand when its turn comes.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (events.cancelled(i))
            return false;
        if (i + kAhead < keys.size()) {
            const char* ahead = keys[i + kAhead].row;
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(ahead + 64 * line);
        }
        const char* at = keys[i].row;
        for (size_t c = 0; c < columnCount; ++c)
            row[c] = keptValueAt(at);
        writer.write(row, keys[i].running);
    }
    return true;
}

} // namespace

// ---- the match of a movement's member ----------------------------------------------------------

std::optional<LedgerMemberMatch::Matched> reportengine::LedgerMemberMatch::match(
    const RawValue& member, const RawValue& name)
{
    static const QByteArray emptyMark = kEmptyMark.toUtf8();
    const bool unnamed = name.isNull()
        || (name.kind == RawValue::Kind::Text
            && (name.bytes == 0
                || (name.bytes == emptyMark.size()
                    && std::equal(name.text, name.text + name.bytes, emptyMark.constData()))));
    if (member.isNull() || !unnamed)
        return Matched { member, name };
    if (member.kind != RawValue::Kind::Integer)
        return std::nullopt;
    auto found = m_names.constFind(member.integer);
    if (found == m_names.constEnd()) {
        const QString text
            = m_translate(QStringLiteral("MemberID"), QVariant(qlonglong(member.integer)), QString()).toString();
        if (text.trimmed().isEmpty())
            found = m_names.insert(member.integer, std::nullopt);
        else if (m_nameSize > 0 && text.size() > m_nameSize)
            return std::nullopt;
        else
            found = m_names.insert(member.integer, text.toUtf8());
    }
    if (!*found)
        return Matched { RawValue::null(), name };
    return Matched { member, RawValue::ofText(**found) };
}

// ---- the fill ----------------------------------------------------------------------------------

mdlDB::SqlCondition reportengine::personalAccountancySource(const clsReportParams& request, const reportTableConf& conf)
{
    mdlDB::SqlCondition paid { personalPaidCondition(), {} };
    if (conf.bFilterInSourceSql) {
        const mdlDB::SqlCondition filter = mdlDB::sqlCondition(request.Filter());
        if (!filter.isBlank())
            paid += QStringLiteral(" And  (") + filter + QStringLiteral(")");
    }
    return QStringLiteral("Select ") + kPersonalColumns + QStringLiteral(", ") + mdlDB::movementDateSql()
        + QStringLiteral(" AS tmp_MovementDate") + QStringLiteral(" From ") + conf.sSourceTable
        + QStringLiteral(" WHERE (") + paid + QStringLiteral(") Or (") + personalDebtCondition() + QStringLiteral(")");
}

bool reportengine::fillLedgerByRows(
    FillRun& run, const clsReportParams& request, const QString& table, const mdlDB::SqlCondition& sourceSql)
{
    const ReportType type = request.CurrentReportType();
    const reportcatalog::ReportTypeRow& row = reportcatalog::reportTypeRow(type);
    if (!row.fill.ledger)
        return false;
    const bool personal = row.memberStatement;
    const mdlDB::SqlCondition source
        = personal ? personalAccountancySource(request, run.sourceEntry(request)) : sourceSql;
    db::Database& database = run.main;
    const db::Recordset shape = database.OpenSnapshot(
        QStringLiteral("Select * from (") + source.sql + QStringLiteral(") where 1=2"), source.params);
    const db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);

    ReportProgress& progress = run.progress;
    if (progress.step())
        return true; // the pipeline rolls the fill back
    try {
        db::WriteTransaction attempt(database); // a savepoint: a value for the row copier leaves nothing written
        const mdlDB::SqlCondition select = ledgerSelect(type, personal, source, shape, target);
        db::RawRows rows(database, select.sql, select.params);
        LedgerRowWriter writer(database, run.translator(), run.reports,
            ledgerColumns(type, personal, rows, shape, target), personal, table);
        FillEvents events(progress);
        size_t read = 0;
        const bool written = personal ? writeByMember(rows, writer, events, read, progress.maximum())
                                      : writeInOrder(rows, writer, events, read);
        if (!written)
            return true; // cancelled: the pipeline rolls the fill back
        writer.finish();
        attempt.commit();
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillLedgerByRows> rows: ") + QString::number(read));
    } catch (const NotPlain&) {
        return false;
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillLedgerByRows> row by row: ") + errorDescription(e));
        return false;
    }
    progress.setValue(std::max(progress.value(), progress.maximum() - 2));
    progress.step();
    return true;
}
