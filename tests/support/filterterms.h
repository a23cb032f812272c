#pragma once

#include "core/db/filter.h"

#include <QStringList>

#include <ostream>

// A filter's terms as texts a test compares: a link as "And", "Or", "(" or ")", a condition as its
// field, operator and value written together ("MemberID IN (3, 4)", "AliyaYear=5785").
inline QStringList termsOf(const mdlDB::Filter& filter)
{
    QStringList terms;
    for (const mdlDB::Filter::Term& term : filter.terms()) {
        if (!term.link) {
            terms << term.condition.field + term.condition.op + term.condition.value;
            continue;
        }
        switch (*term.link) {
        case mdlDB::FilterLink::And:
            terms << QStringLiteral("And");
            break;
        case mdlDB::FilterLink::Or:
            terms << QStringLiteral("Or");
            break;
        case mdlDB::FilterLink::Open:
            terms << QStringLiteral("(");
            break;
        case mdlDB::FilterLink::Close:
            terms << QStringLiteral(")");
            break;
        }
    }
    return terms;
}

namespace mdlDB {
// How a failed expectation shows a condition.
inline void PrintTo(const FilterCondition& c, std::ostream* os)
{
    *os << '{' << c.field.toStdString() << " | " << c.op.toStdString() << " | " << c.value.toStdString() << " | "
        << c.display.toStdString() << " | kind " << static_cast<int>(c.kind) << '}';
}
} // namespace mdlDB
