// The filter builder: any keys, operators and values give a condition or a typed refusal, and a
// value never changes the structure of the condition: outside its string and number literals the
// condition reads the same as one built with a harmless value of the same kind.

#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/vbconv.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace {

const char* const kKeys[] = { "MemberID", "Family", "FirstName", "Email", "YearID", "AliyaYear", "ParashaID",
    "TransactionDate", "PayDate", "Amount", "MembershipTypeID", "Comment", "HasReceipt", "Seat.Hall_ID" };
const char* const kOperators[] = { "=", "<", ">", "<=", ">=", "<>", " Like ", "IN", " NOT IN ", " = " };
const char* const kTokens[] = { "___And", "___Or", "___BeginFilterBracket", "___EndFilterBracket" };
const mdlDB::FilterValueKind kKinds[]
    = { mdlDB::FilterValueKind::None, mdlDB::FilterValueKind::Date, mdlDB::FilterValueKind::Plain,
          mdlDB::FilterValueKind::Flag, mdlDB::FilterValueKind::NullTest, mdlDB::FilterValueKind::IdList,
          mdlDB::FilterValueKind::Self, mdlDB::FilterValueKind::Quoted, mdlDB::FilterValueKind::Raw };

bool startsValue(const QString& tokens)
{
    return tokens.isEmpty() || !(tokens.back().isLetterOrNumber() || tokens.back() == u'_' || tokens.back() == u')');
}

// The condition's tokens with every literal (a quoted text, a number, a list of numbers) as "#".
QString structure(const QString& sql)
{
    QStringList out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
                j += sql[j] == c ? 2 : 1;
            out << QStringLiteral("#");
            i = j + 1;
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && sql[i + 1].isDigit() && startsValue(out.join(u' ')))) {
            qsizetype j = i + 1;
            while (j < n
                && (sql[j].isDigit() || sql[j] == u'.'
                    || ((sql[j] == u'e' || sql[j] == u'E') && j + 1 < n
                        && (sql[j + 1].isDigit() || sql[j + 1] == u'+' || sql[j + 1] == u'-'))
                    || ((sql[j] == u'+' || sql[j] == u'-') && (sql[j - 1] == u'e' || sql[j - 1] == u'E'))))
                ++j;
            out << QStringLiteral("#");
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            out << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            out << QString(c);
            ++i;
        }
    }
    // A list of numbers reads as one literal, whatever its length.
    QString joined = out.join(u' ');
    for (;;) {
        const QString shorter = QString(joined).replace(QStringLiteral("# , #"), QStringLiteral("#"));
        if (shorter == joined)
            break;
        joined = shorter;
    }
    return joined;
}

// The structure of the condition one entry makes, or nothing when the builder refuses it.
std::optional<QString> entryStructure(
    const QString& key, const QString& op, const QString& value, mdlDB::FilterValueKind kind)
{
    Dictionary one;
    one.setItem(key, QStringList { op, value, QString(), QString(), mdlDB::filterValueKindText(kind) });
    try {
        return structure(mdlDB::ComposeSqlWhereClauseFromDictionary(&one, nullptr, QString()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Values that cannot change anything, one of each kind the builder tells apart: a list (or an
// empty one), a whole
// number of either sign, a text and a date.
const char* const kHarmless[] = { "(1)", "()", "1", "-1", "a", "01/01/2000", "2000-01-01", "1.5" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    Dictionary filter;
    for (int entry = 0; !in.atEnd() && entry < 12; ++entry) {
        const std::uint8_t choice = in.byte();
        if (choice % 4 == 0) {
            filter.setItem(QString::fromLatin1(kTokens[(choice / 4) % 4]) + QString::number(entry), QVariant());
            continue;
        }
        QString key = QString::fromLatin1(kKeys[in.byte() % std::size(kKeys)]);
        if (filter.Exists(key))
            key += QString::number(entry);
        const QString op = QString::fromLatin1(kOperators[in.byte() % std::size(kOperators)]);
        const mdlDB::FilterValueKind kind = kKinds[in.byte() % std::size(kKinds)];
        const QString value = in.text();
        filter.setItem(key, QStringList { op, value, QString(), QString(), mdlDB::filterValueKindText(kind) });
        // A raw entry is SQL the program wrote itself; every other value is data.
        if (kind == mdlDB::FilterValueKind::Raw)
            continue;
        const std::optional<QString> built = entryStructure(key, op, value, kind);
        if (!built)
            continue;
        bool matched = false;
        for (const char* candidate : kHarmless)
            matched = matched || entryStructure(key, op, QString::fromLatin1(candidate), kind) == built;
        FUZZ_CHECK(matched, "the value '%s' of %s%s (kind %d) gives the structure '%s'", qPrintable(value),
            qPrintable(key), qPrintable(op), static_cast<int>(kind), qPrintable(*built));
    }
    try {
        mdlDB::ComposeSqlWhereClauseFromDictionary(&filter, nullptr, QString());
    } catch (const std::exception&) {
    }
    return 0;
}
