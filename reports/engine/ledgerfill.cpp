// The ledger's working tables (the accountancy movements and the personal accountancy) filled by
// a loop of our own: the source rows are read with the engine's own values, each row's columns are
// worked out by the row copier's rules in C++ and written by one prepared insert. The personal
// accountancy's order and running balances come from its narrow keys, sorted here; its rows are
// then read once, in that order.
//
// The loop takes the values the rules handle plainly (Null, numbers in range, texts that fit,
// dates as numbers); any other value hands the whole fill to the row copier, so the rows are the
// same whichever way they were written.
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

} // namespace

QString reportengine::personalAccountancySource(const clsReportParams& request)
{
    const reportTableConf conf = request.reportTableConf();
    QString paid = kPersonalPaidCondition;
    if (conf.bFilterInSourceSql) {
        const QString filter = mdlDB::ComposeSqlWhereClauseFromDictionary(&request.Filter(), nullptr, QString());
        if (!filter.trimmed().isEmpty())
            paid += QStringLiteral(" And  (") + filter + u')';
    }
    return QStringLiteral("Select ") + kPersonalColumns
        + QStringLiteral(", CASE WHEN TransactionID = 5 THEN TransactionDate ELSE PayDate END AS tmp_MovementDate")
        + QStringLiteral(" From ") + conf.sSourceTable + QStringLiteral(" WHERE (") + paid + QStringLiteral(") Or (")
        + kPersonalDebtCondition + u')';
}

bool clsReportGenerator::FillLedgerByRows(
    const clsReportParams& request, const QString& table, const QString& sourceSql)
{
    const int type = request.CurrentReportType();
    if (type != rtAccountancy && type != rtPersonalAccountancy)
        return false;
    const bool personal = type == rtPersonalAccountancy;
    const QString source = personal ? personalAccountancySource(request) : sourceSql;
    db::Database& database = *gdbMain;

    const db::Recordset sourceShape
        = gdbMain->OpenSnapshot(QStringLiteral("Select * from (") + source + QStringLiteral(") where 1=2"));
    const db::Recordset target = openForAppend(table);
    const auto targetField = [&](const char* name) -> const db::FieldInfo& {
        const int index = target.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            notPlain();
        return target.fieldInfo(index);
    };

    ReportProgress& progress = *m_progress;
    if (progress.step())
        return true; // the pipeline rolls the fill back
    try {
        db::WriteTransaction attempt(database); // a savepoint: a value for the row copier leaves nothing written

        // The source columns the rules read: those the working table shares, the translated ones
        // and the ones the computed columns take.
        QStringList needed;
        QSet<QString> translatedFields;
        if (g_oAppConf) {
            for (const auto& [index, def] : g_oAppConf->GetReportFields(type)) {
                if (def.bTranslated)
                    translatedFields.insert(def.sFieldName.toLower());
            }
        }
        for (int i = 0; i < sourceShape.fieldCount(); ++i) {
            const QString name = sourceShape.fieldInfo(i).name;
            const QString lower = name.toLower();
            if ((target.fieldIndex(name) >= 0 && !lower.contains(QLatin1String("tmp_")))
                || translatedFields.contains(lower)
                || QStringList { "accountancyid", "memberid", "transactionid", "amount", "transactiondate", "paydate" }
                       .contains(lower))
                needed << QStringLiteral("S0.[") + name + u']';
        }
        if (personal)
            needed << QStringLiteral("S0.tmp_MovementDate"); // the last column
        db::RawRows rows(database,
            QStringLiteral("SELECT ") + needed.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + source
                + QStringLiteral(") AS S0"));
        RowValues out;

        // The columns both share, copied in their stored form.
        struct Copied
        {
            int source;
            int position;
            db::FieldType type;
            int size;
            bool text;
        };
        std::vector<Copied> copied;
        for (const auto& [s, t] : sharedColumns(sourceShape, target)) {
            const db::FieldInfo& from = sourceShape.fieldInfo(s);
            const db::FieldInfo& to = target.fieldInfo(t);
            if (storeKindOf(to.type) == 0 || storeKindOf(to.type) != storeKindOf(from.type))
                notPlain();
            const int column = rows.columnIndex(from.name);
            if (column < 0)
                notPlain();
            const bool text = to.type == db::FieldType::Text || to.type == db::FieldType::Memo;
            copied.push_back({ column, out.add(to.name), to.type, to.type == db::FieldType::Text ? to.size : 0, text });
        }
        const auto copiedAt = [&](const QString& name) {
            for (const Copied& c : copied) {
                if (out.columns()[c.position] == name)
                    return c.position;
            }
            return -1;
        };

        // The translated twins, each value translated once.
        struct Translated
        {
            QString field;
            QString emptyText;
            int displayMode;
            db::FieldType kind;
            int source;
            int position;
            int size;
            QHash<qint64, KeptText> kept;
            std::optional<KeptText> keptNull;
        };
        std::vector<Translated> translated;
        const std::optional<std::vector<TranslatedTwin>> twins = translatedColumns(type, sourceShape, target);
        if (!twins)
            notPlain();
        for (const auto& [def, s, t] : *twins) {
            const int column = rows.columnIndex(sourceShape.fieldInfo(s).name);
            if (column < 0)
                notPlain();
            const db::FieldInfo& to = target.fieldInfo(t);
            translated.push_back({ def.sFieldName, def.sEmptyText, def.lDisplayMode, sourceShape.fieldInfo(s).type,
                column, out.add(to.name), to.type == db::FieldType::Text ? to.size : 0, {}, {} });
        }

        const auto sourceColumn = [&](const char* name) {
            const int column = rows.columnIndex(QString::fromLatin1(name));
            if (column < 0)
                notPlain();
            return column;
        };
        const int sourceTransaction = sourceColumn("TransactionID");
        const int sourceAmount = sourceColumn("Amount");
        const int sourceMember = sourceColumn("MemberID");
        const int sourceId = sourceColumn("AccountancyID");
        const int sourceTransactionDate = sourceColumn("TransactionDate");
        const int sourcePayDate = sourceColumn("PayDate");
        const int copiedTransactionDate = copiedAt(QStringLiteral("TransactionDate"));
        const int copiedPayDate = copiedAt(QStringLiteral("PayDate"));

        // Numbers padded with zeros, worked out from the column's stored text (Null when not copied).
        struct Padded
        {
            int from;
            int position;
            int size;
            std::string text;
        };
        std::vector<Padded> padded;
        for (const char* name : { "ManualReceiptID", "CheckNumber" }) {
            const db::FieldInfo& field = targetField(name);
            const int from = copiedAt(field.name);
            padded.push_back({ from, out.add(field.name), field.size, {} });
        }
        const int debtsAt = out.add(targetField("DebtsAmount").name);
        const int signedAt = out.add(targetField("SignedAmount").name);
        const int movementAt = out.add(targetField("MovementDate").name);
        const db::FieldInfo& amountField = targetField("Amount");
        const int copiedAmount = copiedAt(amountField.name);
        const int amountAt = out.add(amountField.name);
        const int nameAt = out.add(targetField("MemberName").name);
        const int copiedName = copiedAt(targetField("MemberName").name);
        const int nameSize = targetField("MemberName").size;
        const int memberAt = out.add(targetField("MemberID").name);
        const int copiedMember = copiedAt(targetField("MemberID").name);
        int howPaidAt = -1, subTitleAt = -1, balanceAt = -1, memberBalanceAt = -1, addressSize = 0;
        QHash<int, double> balances;
        if (personal) {
            howPaidAt = out.add(targetField("HowDonatPaid").name);
            subTitleAt = out.add(targetField("MemberSubTitle").name);
            addressSize = targetField("MemberSubTitle").size;
            balanceAt = out.add(targetField("RowBalance").name);
            memberBalanceAt = out.add(targetField("MemberBalance").name);
            balances = mdlDB::GetMemberBalances();
        }
        QHash<qint64, KeptText> memberNames;
        QHash<qint64, KeptText> addresses;
        static const QByteArray emptyMark = kEmptyMark.toUtf8();

        // The rows store only -1 or 0 in Yes/No columns (their stored form): the table's trigger
        // that mends other values is left out while they are written.
        db::RawInsert insert(*gdbReports, table, out.columns(), db::RawInsert::YesNoUpkeep::ByWriter);
        // Window events at the first row and then every 50 ms; true when the user has cancelled.
        QElapsedTimer shown;
        bool started = false;
        const auto cancelled = [&](size_t row) {
            if (started && ((row & 255) != 0 || shown.elapsed() < 50))
                return false;
            started = true;
            shown.start();
            advanceFillProgress(progress);
            return progress.cancelled();
        };

        // The values of the row being written, by source column.
        const int columnCount = rows.columnCount();
        std::vector<RawValue> cur(static_cast<size_t>(columnCount));
        const auto writeRow = [&](const LedgerKey* key) {
            for (const Copied& c : copied) {
                const RawValue v = cur.at(c.source);
                if (c.text)
                    out[c.position] = db::isBlank(v) ? RawValue::ofText(emptyMark) : stored(v, c.type, c.size);
                else
                    out[c.position] = stored(v, c.type, c.size);
            }
            for (Translated& c : translated) {
                const RawValue v = cur.at(c.source);
                const auto translate = [&]() {
                    const QVariant text = mdlReportFunctionality::TranslateRepFieldValue(
                        c.field, db::valueAsRead(v.toVariant(), c.kind), c.emptyText, c.displayMode);
                    return text.isNull() ? KeptText() : fitting(text.toString(), c.size);
                };
                if (v.isNull()) {
                    if (!c.keptNull)
                        c.keptNull = translate();
                    out[c.position] = keptValue(*c.keptNull);
                } else if (v.kind == RawValue::Kind::Integer) {
                    auto found = c.kept.constFind(v.integer);
                    if (found == c.kept.constEnd())
                        found = c.kept.insert(v.integer, translate());
                    out[c.position] = keptValue(*found);
                } else {
                    notPlain();
                }
            }

            const qint64 t = wholeOr(cur.at(sourceTransaction), -1);
            const double a = amountOf(cur.at(sourceAmount));

            // Numbers padded with zeros to the column's size.
            for (Padded& pad : padded) {
                const RawValue v = out.at(pad.from);
                if (v.kind != RawValue::Kind::Text) {
                    out[pad.position] = RawValue::null();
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
                    out[pad.position] = RawValue::ofText(pad.text.data(), int(pad.text.size()));
                } else if (std::any_of(v.text, v.text + v.bytes,
                               [](char ch) { return (ch >= '0' && ch <= '9') || ch == '&'; })) {
                    const KeptText text = fitting(
                        mdlPublic::FormatWithPadding(QString::fromUtf8(v.text, v.bytes), pad.size, QStringLiteral("0"))
                            .toString(),
                        pad.size);
                    pad.text.assign(text->constData(), size_t(text->size()));
                    out[pad.position] = RawValue::ofText(pad.text.data(), int(pad.text.size()));
                } else {
                    out[pad.position] = v;
                }
            }

            const mdlDB::LedgerMovement rule = mdlDB::ledgerMovement(t, a);
            out[debtsAt] = RawValue::of(toCents(rule.debt));
            out[signedAt] = RawValue::of(toCents(rule.signedAmount));
            const auto storedDate = [&](int copiedPosition, int sourcePosition) {
                if (copiedPosition >= 0)
                    return out.at(copiedPosition);
                const RawValue v = cur.at(sourcePosition);
                if (v.kind == RawValue::Kind::Text)
                    notPlain();
                return stored(v, db::FieldType::Date, 0);
            };
            out[movementAt] = rule.datedByPayment ? storedDate(copiedPayDate, sourcePayDate)
                                                  : storedDate(copiedTransactionDate, sourceTransactionDate);
            out[amountAt] = rule.shownNegated ? RawValue::of(toCents(-a)) : out.at(copiedAmount);

            if (personal) {
                const RawValue rawMember = cur.at(sourceMember);
                const qint64 m = wholeOr(rawMember, -1);
                out[howPaidAt] = rule.offering ? RawValue::of(toCents(a)) : RawValue::null();
                if (m > 0) {
                    auto found = addresses.constFind(m);
                    if (found == addresses.constEnd())
                        found = addresses.insert(m, fitting(mdlDB::GetMemberAddress(int(m)), addressSize));
                    out[subTitleAt] = keptValue(*found);
                } else {
                    out[subTitleAt] = RawValue::null();
                }
                out[balanceAt]
                    = m > 0 && rule.showsMemberBalance ? RawValue::of(toCents(key->running)) : RawValue::null();
                out[memberBalanceAt]
                    = RawValue::of(toCents(balances.value(int(rawMember.isNull() ? 0 : rawMember.integer), 0.0)));
            }

            // The member's name where the movement has none; a member without one loses the member.
            const RawValue name = out.at(copiedName);
            const RawValue member = out.at(copiedMember);
            out[nameAt] = name;
            out[memberAt] = member;
            const bool lookedUp = !member.isNull()
                && (name.isNull()
                    || (name.kind == RawValue::Kind::Text
                        && (name.bytes == 0
                            || (name.bytes == emptyMark.size()
                                && std::equal(name.text, name.text + name.bytes, emptyMark.constData())))));
            if (lookedUp) {
                if (member.kind != RawValue::Kind::Integer)
                    notPlain();
                auto found = memberNames.constFind(member.integer);
                if (found == memberNames.constEnd()) {
                    const QString text = mdlReportFunctionality::TranslateRepFieldValue(
                        QStringLiteral("MemberID"), QVariant(qlonglong(member.integer)), QString(), 0)
                                             .toString();
                    found = memberNames.insert(
                        member.integer, text.trimmed().isEmpty() ? KeptText() : fitting(text, nameSize));
                }
                if (*found)
                    out[nameAt] = RawValue::ofText(**found);
                else
                    out[memberAt] = RawValue::null();
            }

            for (int i = 0; i < out.columns().size(); ++i)
                insert.set(i, out.at(i));
            insert.run();
        };

        size_t row = 0;
        if (!personal) {
            for (; rows.next(); ++row) {
                if (cancelled(row))
                    return true; // the pipeline rolls the fill back
                for (int c = 0; c < columnCount; ++c)
                    cur[size_t(c)] = rows.value(c);
                writeRow(nullptr);
            }
        } else {
            // The rows are read once, in the table's order, and kept; the personal accountancy
            // writes them by member, movement date and key, with each member's running balance
            // of debts and payments.
            KeptRows kept;
            std::vector<LedgerKey> keys;
            // Room for about as many keys as the progress counts.
            keys.reserve(size_t(std::max(0, progress.maximum())));
            for (; rows.next(); ++row) {
                if (cancelled(row))
                    return true;
                size_t bytes = 0;
                for (int c = 0; c < columnCount; ++c) {
                    const RawValue v = rows.value(c);
                    cur[size_t(c)] = v;
                    bytes += keptSize(v);
                }
                LedgerKey key;
                char* at = kept.room(bytes);
                key.row = at;
                for (int c = 0; c < columnCount; ++c)
                    keepValue(at, cur[size_t(c)]);
                const RawValue id = cur[size_t(sourceId)];
                const RawValue member = cur[size_t(sourceMember)];
                const RawValue date = cur[size_t(columnCount - 1)];
                if (id.kind != RawValue::Kind::Integer || !(member.isNull() || member.kind == RawValue::Kind::Integer)
                    || !(date.isNull() || date.isNumber()))
                    notPlain();
                if (date.kind == RawValue::Kind::Integer
                    && (date.integer > (qint64(1) << 53) || date.integer < -(qint64(1) << 53)))
                    notPlain();
                key.id = id.integer;
                key.noMember = member.isNull();
                key.member = member.integer;
                key.noDate = date.isNull();
                key.date = date.isNull() ? 0.0 : date.number();
                const qint64 t = wholeOr(cur[size_t(sourceTransaction)], -1);
                const double a = amountOf(cur[size_t(sourceAmount)]);
                key.delta = mdlDB::ledgerMovement(t, a).memberBalanceDelta;
                keys.push_back(key);
            }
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
            // The rows are visited out of the order they were kept in: the memory of a row a few
            // places ahead is asked for early, so that it is at hand when its turn comes.
            constexpr size_t kAhead = 8;
            for (size_t i = 0; i < keys.size(); ++i) {
                if (cancelled(i))
                    return true;
                if (i + kAhead < keys.size()) {
                    const char* ahead = keys[i + kAhead].row;
                    for (int line = 0; line < 4; ++line)
                        __builtin_prefetch(ahead + 64 * line);
                }
                const char* at = keys[i].row;
                for (int c = 0; c < columnCount; ++c)
                    cur[size_t(c)] = keptValueAt(at);
                writeRow(&keys[i]);
            }
        }
        insert.finish();
        attempt.commit();
        mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::FillLedgerByRows> rows: ") + QString::number(row));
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
