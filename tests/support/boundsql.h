#pragma once

#include "core/db/filter.h"
#include "platform/db/jetdate.h"
#include "platform/db/jetsql.h"

#include <QDate>
#include <QStringList>

#include <cmath>

// A bound value as a test writes it, so that its kind shows as well as its value: a whole number in
// digits ("5"), any other number with a point or an exponent ("12.4", "45352.0"), a text quoted
// ("'O''Brien'"), Null as "Null"; a value of any other kind names its type ("<bool true>"), which no
// condition should bind.
inline QString paramNotation(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("Null");
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        QString text = QString::number(value.toDouble(), 'g', 17);
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += QStringLiteral(".0");
        return text;
    }
    case QMetaType::QString:
        return db::quoteText(value.toString());
    default:
        return u'<' + QString::fromLatin1(value.typeName()) + u' ' + value.toString() + u'>';
    }
}

// A day as a condition binds it: its serial day, in the notation above.
inline QString dayNotation(const QDate& day) { return paramNotation(QVariant(db::toSerial(day))); }

// The values of a condition in the notation above, joined by ", ".
inline QString paramsOf(const QVariantList& params)
{
    QStringList items;
    for (const QVariant& v : params)
        items << paramNotation(v);
    return items.join(QStringLiteral(", "));
}
inline QString paramsOf(const mdlDB::SqlCondition& condition) { return paramsOf(condition.params); }

// The condition with each value written into its "?" mark as the literal that the statement held
// before its values were bound: a whole number in digits, a serial day (a whole real) as
// " DateValue('<its short date>') ", any other real in 15 digits, a text quoted. For a comparison
// with a text written that way; the program itself never writes a value into a statement.
inline QString literalForm(const mdlDB::SqlCondition& condition)
{
    QString out;
    qsizetype next = 0;
    for (const QChar c : condition.sql) {
        if (c != u'?' || next >= condition.params.size()) {
            out += c;
            continue;
        }
        const QVariant& v = condition.params[next++];
        if (v.typeId() == QMetaType::Double && v.toDouble() == std::trunc(v.toDouble())
            && std::fabs(v.toDouble()) < 1e7)
            out += QStringLiteral(" DateValue('") + db::shortDateText(db::dateOfSerial(v.toDouble()))
                + QStringLiteral("') ");
        else if (v.typeId() == QMetaType::Double)
            out += QString::number(v.toDouble(), 'g', 15);
        else if (v.typeId() == QMetaType::QString)
            out += db::quoteText(v.toString());
        else
            out += paramNotation(v);
    }
    return out;
}
