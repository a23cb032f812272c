#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// What the ledger's balance and its lists of sources read of the Accountancy rows.
namespace mdlDB {

// The ledger balance of rows given one at a time, in any order: the amounts of each type summed
// exactly, so that neither the order of the rows nor their grouping moves a cent; each type's sum
// rounded to the cent and signed as the ledger signs the type; the total rounded to the cent.
// GetBalanceByFilter sums its rows so.
class LedgerBalance
{
public:
    void clear() { m_types.clear(); }
    // A row by its stored type and amount: a type that names no code (Null, a real that is not
    // whole) and a Null amount count nothing, an amount that holds no number counts 0.
    void add(const QVariant& type, const QVariant& amount);
    double total() const;

private:
    struct TypeSum
    {
        int sign = 0;
        // Doubles none of which overlaps another, whose exact sum is the exact sum of the amounts.
        std::vector<double> partials;
        double unbounded = 0; // the infinite amounts, and sums beyond the range of a double
    };
    std::map<qint32, TypeSum> m_types;
};

// The rows whose MemberName is a free-text source (no member, a type that names its source), as an
// SQL condition: the condition of the index of sources too, which a query reaches only by
// repeating it.
QString freeTextSourceRowsSql();

} // namespace mdlDB
