#include "ledger/filter/ledgerfilter.h"

#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <QHash>

#include <limits>

namespace ledger {

namespace {

using mdlDB::FilterLink;
using mdlDB::FilterValueKind;
using mdlParashot::T;

QString dateValue(const QDate& date) { return db::shortDateText(QDateTime(date, QTime(0, 0))); }

bool hasType(const QList<IdText>& types, bool (*test)(const mdlDB::LedgerMovement&))
{
    for (const IdText& type : types)
        if (test(mdlDB::ledgerMovement(transactionTypeOf(type.first), 1.0)))
            return true;
    return false;
}

// A book number is a whole number that the stored column holds: one beyond it is refused as any
// other text that is no such number.
bool isBookNumber(const QString& text)
{
    if (!vb::IsNumeric(text))
        return false;
    const double rounded = vb::Round(vb::CDbl(text), 0);
    return rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max();
}

// Members, with the children of one chosen family head.
void addMembers(const LedgerFilterChoices& c, db::Database& database, mdlDB::Filter& f)
{
    if (c.members.isEmpty())
        return;
    QStringList ids, names;
    for (const IdText& member : c.members) {
        ids << QString::number(member.first);
        names << member.second;
    }
    if (c.withFamily && c.members.size() == 1) {
        db::Recordset family = database.OpenSnapshot(
            QStringLiteral("Select MemberID, Family, FirstName, MidName from Members where FatherID=?"),
            { c.members.first().first });
        for (; !family.Eof(); family.MoveNext()) {
            ids << family.value(0).toString();
            names << (mdlDB::strClearNull(family.value(1)) + u' ' + mdlDB::strClearNull(family.value(2))).trimmed();
        }
    }
    if (ids.size() == 1)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral("="), ids.first(), names.join(", "), FilterValueKind::Plain });
    else
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral(" IN "), u'(' + ids.join(QStringLiteral(", ")) + u')',
                names.join(", "), FilterValueKind::IdList });
}

// Sources, each stored form quoted.
void addSources(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (c.personalStatement || c.summary || !sourcesOffered(c.types) || c.sources.isEmpty())
        return;
    QStringList names, quoted;
    for (const LedgerSource& source : c.sources) {
        names << source.name;
        for (const QString& stored : source.storedForms)
            quoted << db::quoteText(stored);
    }
    f.add(FilterLink::And,
        { QStringLiteral("MemberName"), QStringLiteral(" IN "), u'(' + quoted.join(QStringLiteral(", ")) + u')',
            names.join(", "), FilterValueKind::IdList });
}

// Transaction types, with the commitment kind: the chosen types, or commitments of the kind chosen.
void addTypes(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (c.types.isEmpty())
        return;
    const int commitment = transactionCode(TransactionType::MemDebit);
    const bool kindChosen = commitmentKindOffered(c.types) && c.commitment != LedgerFilterChoices::Commitment::Any;
    QStringList types, captions;
    bool commitmentLeftOut = false;
    for (const IdText& type : c.types) {
        // The first commitment gives way to the commitments of the kind.
        if (kindChosen && type.first == commitment && !commitmentLeftOut) {
            commitmentLeftOut = true;
            continue;
        }
        types << QString::number(type.first);
        captions << type.second;
    }
    f.add(FilterLink::And);
    f.add(FilterLink::Open);
    if (!types.isEmpty())
        f.add({ QStringLiteral("TransactionID"), QStringLiteral(" IN "), u'(' + types.join(QStringLiteral(", ")) + u')',
            captions.join(", "), FilterValueKind::IdList });
    if (kindChosen) {
        const bool tax = c.commitment == LedgerFilterChoices::Commitment::Tax;
        if (!types.isEmpty())
            f.add(FilterLink::Or);
        f.add(FilterLink::Open);
        f.add({ QStringLiteral("TransactionID"), QStringLiteral("="), QString::number(commitment), T(1904),
            FilterValueKind::Plain });
        f.add(FilterLink::And,
            { QStringLiteral("HasReceipt"), QStringLiteral("="), tax ? QStringLiteral("-1") : QStringLiteral("0"),
                T(tax ? 2545 : 2546).remove(u'&'), FilterValueKind::Flag });
        f.add(FilterLink::Close);
    }
    f.add(FilterLink::Close);
}

// Dates: whole days, from the start of the from-date to the start of the day after the to-date.
void addDates(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (!c.dates)
        return;
    const QString from = dateValue(c.from);
    const QString to = dateValue(c.to.addDays(1));
    const QString last = dateValue(c.to); // the texts name the last day chosen
    // The range on one field, joined to what precedes it unless it opens a bracket; the texts are
    // those of the UI text ids, none for 0.
    const auto range = [&](const QString& field, int fromText, int toText, bool joined) {
        if (joined)
            f.add(FilterLink::And);
        f.add({ field, QStringLiteral(">="), from, fromText ? T(fromText) + ": " + from : QString(),
            FilterValueKind::Date });
        f.add(FilterLink::And,
            { field, QStringLiteral("<"), to, toText ? T(toText) + ": " + last : QString(), FilterValueKind::Date });
    };
    if (c.byChequeExpiry) {
        range(QStringLiteral("CheckExpirationDate"), 2002, 2003, true);
    } else if (c.reportFilter && !c.summary) {
        range(QStringLiteral("MovementDate"), 3020, 3021, true);
    } else {
        // A row counts when its entry or its payment lies in the range.
        f.add(FilterLink::And);
        f.add(FilterLink::Open);
        f.add(FilterLink::Open);
        range(QStringLiteral("TransactionDate"), 3020, 3021, false);
        f.add(FilterLink::Close);
        f.add(FilterLink::Or);
        f.add(FilterLink::Open);
        range(QStringLiteral("PayDate"), 0, 0, false);
        f.add(FilterLink::Close);
        f.add(FilterLink::Close);
    }
}

// Deleted rows, members only, no transfers between funds, the book number range.
void addOptions(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (!c.reportFilter && c.deletedOnly) {
        f.add(FilterLink::And,
            { QStringLiteral("IsDeleted"), QStringLiteral("="), QStringLiteral("-1"), T(1945), FilterValueKind::Flag });
        f.add(FilterLink::And,
            { QStringLiteral("AutoReceiptID"), QStringLiteral("="), QStringLiteral("Null"), T(1945),
                FilterValueKind::NullTest });
    }
    if (c.personalStatement)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), QStringLiteral("<>"), QStringLiteral("Null"), QString(),
                FilterValueKind::NullTest });
    if (c.summary && c.noTransfers)
        f.add(FilterLink::And,
            { QStringLiteral("TransactionID"), QStringLiteral(" NOT IN "),
                u'(' + mdlDB::ledgerTypeList([](const mdlDB::LedgerMovement& m) { return m.transfer; }) + u')', T(3130),
                FilterValueKind::IdList });
    if (c.bookRange && !c.summary) {
        // Whole numbers only reach the condition.
        f.add(FilterLink::And,
            { QStringLiteral("lng6"), QStringLiteral(">="), QString::number(vb::CLng(c.fromBook)), T(3268),
                FilterValueKind::Plain });
        f.add(FilterLink::And,
            { QStringLiteral("lng6"), QStringLiteral("<="), QString::number(vb::CLng(c.toBook)), QString(),
                FilterValueKind::Plain });
    }
}

} // namespace

QList<LedgerSource> ledgerSourcesOf(const QStringList& storedTexts)
{
    QList<LedgerSource> sources;
    QHash<QString, qsizetype> at;
    for (const QString& stored : storedTexts) {
        const QString name = stored.trimmed();
        if (name.isEmpty())
            continue;
        const QString key = db::textColumnKey(name);
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            found = at.insert(key, sources.size());
            sources << LedgerSource { name, {} };
        }
        QStringList& forms = sources[*found].storedForms;
        if (!forms.contains(stored))
            forms << stored;
    }
    return sources;
}

bool sourcesOffered(const QList<IdText>& types)
{
    return hasType(types, [](const mdlDB::LedgerMovement& m) { return m.freeTextSource; });
}

bool commitmentKindOffered(const QList<IdText>& types)
{
    for (const IdText& type : types)
        if (type.first == transactionCode(TransactionType::MemDebit))
            return true;
    return false;
}

LedgerFilterRefusal refusalOf(const LedgerFilterChoices& c)
{
    using Box = LedgerFilterRefusal::Box;
    if (c.dates && c.from > c.to)
        return { 1937, Box::None };
    if (c.bookRange) {
        if (!isBookNumber(c.fromBook))
            return { 1971, Box::FromBook };
        if (!isBookNumber(c.toBook))
            return { 1971, Box::ToBook };
        if (vb::CLng(c.fromBook) > vb::CLng(c.toBook))
            return { 3269, Box::None };
    }
    return {};
}

mdlDB::Filter buildLedgerFilter(const LedgerFilterChoices& c, db::Database& database)
{
    mdlDB::Filter f;
    addMembers(c, database, f);
    addSources(c, f);
    addTypes(c, f);
    // One fund.
    if (!c.summary && c.fund >= 0)
        f.add(FilterLink::And,
            { QStringLiteral("BankID"), QStringLiteral("="), QString::number(c.fund), c.fundText,
                FilterValueKind::Plain });
    addDates(c, f);
    addOptions(c, f);
    return f;
}

} // namespace ledger
