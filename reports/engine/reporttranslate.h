#pragma once

#include "config/clsappconf.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
}

// The display texts of coded report values, for the "Trans" twin columns of the working tables.
namespace mdlReportFunctionality {

// The display texts of coded values, as one report run words them: the spouses and members it names
// are read from the main database, the names of the funds, of the roles and of the synagogue's own
// honours come from the configuration. It holds both by reference, and is copied freely.
class FieldTranslator
{
public:
    FieldTranslator(db::Database& main, const clsAppConf& names)
        : m_main(main)
        , m_names(names)
    {
    }

    // The text a reader sees for a coded value, chosen by the field's exact name (case-sensitive):
    // relations, sex, tribes, halls, minyanim, weekdays, Hebrew dates (a stored time of 23:00 is
    // after nightfall: the next day's Hebrew date), honours, payment means, transaction types,
    // funds, Hebrew years, marital status, portions and festivals, membership types, yes/no flags,
    // spouses and members. Null for a field name it does not know and for a relation below 0;
    // defaultText where a rule finds no text. SpouseWithoutFather leaves out the spouse's father clause. A
    // failure throws a VbError whose source (for the log) is "TranslateRepFieldValue() Translating
    // field '<name>' Exception: ".
    QVariant operator()(const QString& fieldName, const QVariant& value, const QString& defaultText,
        ReportDisplayMode displayMode = ReportDisplayMode::Normal) const;

private:
    db::Database& m_main;
    const clsAppConf& m_names;
};

// The festival for which a seat is valid (its HolidayID, 100 + festival type), or the text of a
// seat valid all year (UI text 3252). A value that is no festival number (Null, a text, out of
// range) reads as valid all year: while a TranslationNotices is alive the reading is kept there to
// be told once; without one the failure throws a VbError whose source (for the log) is
// "TranslateMoedFieldValueForSeatsReport() Translating moedID field  Exception: ".
QString TranslateMoedFieldValueForSeatsReport(const QVariant& value);

// The values of one report run that a translation could not read and read in a way of its own
// instead, as the user is told them: one notice of each kind, however many rows carry it. The
// newest one alive collects; a report run keeps one and hands its texts to the request's failures,
// which the window that started the run shows once after it.
class TranslationNotices
{
public:
    TranslationNotices();
    ~TranslationNotices();
    TranslationNotices(const TranslationNotices&) = delete;
    TranslationNotices& operator=(const TranslationNotices&) = delete;

    const QStringList& texts() const { return m_texts; }
    // Keeps the first text of its kind in the collector alive, and writes logged (the failure as the
    // log writes it) to the log with it; false when none is alive.
    static bool add(const QString& kind, const QString& text, const QString& logged);

private:
    TranslationNotices* m_outer;
    QStringList m_kinds;
    QStringList m_texts;
};

// The translator's texts as the default filters of the configuration object take them; it holds the
// translator's database and configuration by reference, so it is used while both live.
appconf::RepFieldTranslator repFieldTranslator(const FieldTranslator& translate);

} // namespace mdlReportFunctionality
