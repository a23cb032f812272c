#pragma once

#include <QString>
#include <QVariant>

// The display texts of coded report values, for the "Trans" twin columns of the working tables.
namespace mdlReportFunctionality {

// The text a reader sees for a coded value, chosen by the field's exact name (case-sensitive):
// relations, sex, tribes, halls, minyanim, weekdays, Hebrew dates (a stored time of 23:00 is after
// nightfall: the next day's Hebrew date), honours, payment means, transaction types, funds, Hebrew
// years, marital status, portions and festivals, membership types, yes/no flags, spouses and
// members. Null for a field name it does not know and for a relation below 0; defaultText where a
// rule finds no text. displayMode 1 leaves out the spouse's father clause. A failure throws a
// VbError whose text starts "TranslateRepFieldValue() Translating field '<name>' Exception: ".
QVariant TranslateRepFieldValue(
    const QString& fieldName, const QVariant& value, const QString& defaultText, int displayMode);

// The festival for which a seat is valid (its HolidayID, 100 + festival type), or the text of a
// seat valid all year. A failure throws a VbError whose text starts
// "TranslateMoedFieldValueForSeatsReport() Translating moedID field  Exception: ".
QString TranslateMoedFieldValueForSeatsReport(const QVariant& value);

// Installs TranslateRepFieldValue as the configuration object's translator of default filters.
void installRepFieldTranslator();

} // namespace mdlReportFunctionality
