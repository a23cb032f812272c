#include "ledger/filter/ledgerfilter.h"

#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/jetdate.h"

#include <QHash>

#include <limits>

namespace ledger {

namespace {

using mdlDB::FilterLink;
using mdlDB::FilterMeaning;
using mdlDB::FilterOp;
using mdlDB::FilterValue;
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
    std::vector<qint64> ids;
    QStringList names;
    for (const IdText& member : c.members) {
        ids.push_back(member.first);
        names << member.second;
    }
    if (c.withFamily && c.members.size() == 1) {
        db::Recordset family = database.OpenSnapshot(
            QStringLiteral("Select MemberID, Family, FirstName, MidName from Members where FatherID=?"),
            { c.members.first().first });
        for (; !family.Eof(); family.MoveNext()) {
            ids.push_back(family.value(0).toLongLong());
            names << (mdlDB::strClearNull(family.value(1)) + u' ' + mdlDB::strClearNull(family.value(2))).trimmed();
        }
    }
    if (ids.size() == 1)
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), FilterOp::Equal, FilterValue::number(double(ids.front())), names.join(", "),
                FilterMeaning::Members });
    else
        f.add(FilterLink::And,
            { QStringLiteral("MemberID"), FilterOp::In, FilterValue::numbers(ids), names.join(", "),
                FilterMeaning::Members });
}

// Sources, by each of their stored forms.
void addSources(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (c.personalStatement || c.summary || !sourcesOffered(c.types) || c.sources.isEmpty())
        return;
    QStringList names;
    std::vector<FilterValue::Item> stored;
    for (const LedgerSource& source : c.sources) {
        names << source.name;
        for (const QString& form : source.storedForms)
            stored.emplace_back(form);
    }
    f.add(FilterLink::And,
        { QStringLiteral("MemberName"), FilterOp::In, FilterValue::list(std::move(stored)), names.join(", ") });
}

// Transaction types, with the commitment kind: the chosen types, or commitments of the kind chosen.
void addTypes(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (c.types.isEmpty())
        return;
    const int commitment = transactionCode(TransactionType::MemDebit);
    const bool kindChosen = commitmentKindOffered(c.types) && c.commitment != LedgerFilterChoices::Commitment::Any;
    std::vector<qint64> types;
    QStringList captions;
    bool commitmentLeftOut = false;
    for (const IdText& type : c.types) {
        // The first commitment gives way to the commitments of the kind.
        if (kindChosen && type.first == commitment && !commitmentLeftOut) {
            commitmentLeftOut = true;
            continue;
        }
        types.push_back(type.first);
        captions << type.second;
    }
    mdlDB::Filter choice;
    if (!types.empty())
        choice.add({ QStringLiteral("TransactionID"), FilterOp::In, FilterValue::numbers(types), captions.join(", "),
            FilterMeaning::TransactionTypes });
    if (kindChosen) {
        const bool tax = c.commitment == LedgerFilterChoices::Commitment::Tax;
        mdlDB::Filter commitments;
        commitments
            .add({ QStringLiteral("TransactionID"), FilterOp::Equal, FilterValue::number(commitment), T(1904),
                FilterMeaning::TransactionTypes })
            .add(FilterLink::And,
                { QStringLiteral("HasReceipt"), FilterOp::Equal, FilterValue::flag(tax),
                    T(tax ? 2545 : 2546).remove(u'&'), FilterMeaning::Receipt });
        choice.group(FilterLink::Or, commitments);
    }
    f.group(FilterLink::And, choice);
}

// Dates: whole days, from the start of the from-date to the start of the day after the to-date.
void addDates(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (!c.dates)
        return;
    const QString from = dateValue(c.from);
    const QString last = dateValue(c.to); // the texts name the last day chosen
    // The range on one field joined to the filter's conditions with And; the texts are those of the
    // UI text ids, none for 0. A range of the days the rows count at bounds the report's period; the
    // cheques' expiry only chooses cheques.
    const auto range = [&](mdlDB::Filter& to, const QString& field, int fromText, int toText, bool period) {
        to.add(FilterLink::And,
              { field, FilterOp::GreaterOrEqual, FilterValue::date(c.from),
                  fromText ? T(fromText) + ": " + from : QString(),
                  period ? FilterMeaning::PeriodStart : FilterMeaning::None })
            .add(FilterLink::And,
                { field, FilterOp::Less, FilterValue::date(c.to.addDays(1)),
                    toText ? T(toText) + ": " + last : QString(),
                    period ? FilterMeaning::PeriodEnd : FilterMeaning::None });
    };
    if (c.byChequeExpiry) {
        range(f, QStringLiteral("CheckExpirationDate"), 2002, 2003, false);
    } else if (c.reportFilter && !c.summary) {
        range(f, QStringLiteral("MovementDate"), 3020, 3021, true);
    } else {
        // A row counts when its entry or its payment lies in the range.
        mdlDB::Filter byEntry;
        range(byEntry, QStringLiteral("TransactionDate"), 3020, 3021, true);
        mdlDB::Filter byPayment;
        range(byPayment, QStringLiteral("PayDate"), 0, 0, true);
        f.group(FilterLink::And, mdlDB::Filter().group(byEntry).group(FilterLink::Or, byPayment));
    }
}

// Deleted rows, members only, no transfers between funds, the book number range.
void addOptions(const LedgerFilterChoices& c, mdlDB::Filter& f)
{
    if (!c.reportFilter && c.deletedOnly) {
        f.add(FilterLink::And,
            { QStringLiteral("IsDeleted"), FilterOp::Equal, FilterValue::flag(true), T(1945),
                FilterMeaning::DeletedRows });
        f.add(FilterLink::And, { QStringLiteral("AutoReceiptID"), FilterOp::IsNull, FilterValue(), T(1945) });
    }
    if (c.personalStatement)
        f.add(FilterLink::And, { QStringLiteral("MemberID"), FilterOp::IsNotNull, FilterValue(), QString() });
    if (c.summary && c.noTransfers)
        f.add(FilterLink::And,
            { QStringLiteral("TransactionID"), FilterOp::NotIn,
                FilterValue::numbers(mdlDB::ledgerTypeCodes([](const mdlDB::LedgerMovement& m) { return m.transfer; })),
                T(3130), FilterMeaning::TransactionTypes });
    if (c.bookRange && !c.summary) {
        // Whole numbers only reach the condition; the text tells the range by them.
        const int from = vb::CLng(c.fromBook);
        const int to = vb::CLng(c.toBook);
        const QString range = T(3268) + QStringLiteral(": ") + T(3058) + u' ' + QString::number(from) + u' ' + T(3059)
            + u' ' + QString::number(to);
        f.add(FilterLink::And, { QStringLiteral("lng6"), FilterOp::GreaterOrEqual, FilterValue::number(from), range });
        f.add(FilterLink::And, { QStringLiteral("lng6"), FilterOp::LessOrEqual, FilterValue::number(to), QString() });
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
        f.add(FilterLink::And, { QStringLiteral("BankID"), FilterOp::Equal, FilterValue::number(c.fund), c.fundText });
    addDates(c, f);
    addOptions(c, f);
    return f;
}

} // namespace ledger
