// Personal events and greeting cards: every member's birthday, wedding anniversary, memorial
// days and private events on their civil dates in this Hebrew year and the next.
#include "calendar/vemora.h"
#include "core/dates/hebrewdates.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "platform/db/jetdate.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace reportengine;
using mdlParashot::GetResString;

namespace {

// A date value as the anniversaries read it: its calendar day, and whether it is an evening
// date (23:00).
struct SourceDate
{
    QDate day;
    bool evening = false;
    bool present = false;
};

SourceDate dateOf(const QVariant& value)
{
    SourceDate out;
    out.present = mdlPublic::ReadAnniversaryDate(value, out.day, out.evening);
    return out;
}

struct Memorial
{
    int relation;
    int adarCustom;
    QByteArray comment; // as stored (UTF-8)
    int yortziteID;
    SourceDate when;
    bool hasDate; // not Null (a value that is no date is skipped without a word)
};

// A date column's day number where it holds one, else Null.
QString serialOf(const char* column)
{
    return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 END").arg(QString::fromLatin1(column));
}

// A value written to many rows: a text is kept as it is stored (UTF-8), converted once.
struct Text
{
    QVariant value;
    QByteArray utf8;
    bool isText = false;

    static Text of(const QVariant& value)
    {
        Text out;
        out.value = value;
        if (value.typeId() == QMetaType::QString) {
            out.utf8 = value.toString().toUtf8();
            out.isText = true;
        }
        return out;
    }
};

// Writes the rows of the events table, each with the Shabbat before its date.
class EventWriter
{
public:
    // With batches, the rows are written many at a time as the engine stores them; a value that
    // only the record set stores (AppendedRows::NotPlain) ends the fill, which the caller then
    // writes by the record set. translate: the display texts of the coded values; reportsDb: the
    // reports database that holds target.
    EventWriter(const mdlReportFunctionality::FieldTranslator& translate, db::Database& reportsDb,
        db::Recordset& target, const QString& table, bool batches)
        : m_translate(translate)
        , m_batches(batches)
        , m_calendar(g_bInIsrael)
        , m_nextID(nextRecordID(reportsDb, table))
    {
        // The columns by position, found once.
        for (int i = 0; i < kColumnCount; ++i)
            m_columns[i] = requiredColumn(target, kColumns[i]);
        // The batches store the family head's Yes/No as -1 or 0 themselves: the table's trigger
        // would check every row.
        m_rows = std::make_unique<AppendedRows>(reportsDb, target,
            std::vector<int>(std::begin(m_columns), std::end(m_columns)), batches,
            db::RawInsert::YesNoUpkeep::ByWriter);
    }

    // Writes the rows still waiting in a batch.
    void finish() { m_rows->finish(); }

    // A member's values that every row of the member repeats.
    struct Member
    {
        QVariant id;
        QVariant shevet;
        QByteArray nickName; // as stored (UTF-8)
        bool familyHead;
    };

    // description, blessing and comment: texts as stored (UTF-8); blessing and comment may be
    // null (stored as Null).
    void write(const Member& m, const QByteArray& fullName, const Text& description, int eventType, const QDate& date,
        const Text* blessing, const QByteArray* comment)
    {
        const Day& day = dayOf(date);
        m_rows->start();
        set(RecordID, m_nextID++);
        set(MemberID, m.id);
        setText(FullName, fullName);
        set(EventDescription, description);
        set(EventType, eventType);
        setDate(EventDate, day.when, day.whenSerial);
        set(TransEventDate, day.transDate);
        set(TransEventWeekDay, day.transWeekday);
        // Every row names the same columns (Null where there is nothing), so that one insert
        // statement writes them all.
        if (blessing)
            set(TransBlessingString, *blessing);
        else
            set(TransBlessingString, QVariant());
        set(ShevetID, m.shevet);
        set(TransShevetID, shevetText(m.shevet));
        setText(NickName, m.nickName);
        set(FemilyHead, m.familyHead);
        set(TransFemilyHead, familyHeadText(m.familyHead));
        set(ParashaID, day.parasha);
        set(TransParashaID, day.transParasha);
        setDate(ParashaDate, day.parashaDate, day.parashaSerial);
        set(AliyaYear, day.year);
        if (comment)
            setText(Comment, *comment);
        else
            set(Comment, QVariant());
        m_rows->end();
    }

private:
    enum Column {
        RecordID,
        MemberID,
        FullName,
        EventDescription,
        EventType,
        EventDate,
        TransEventDate,
        TransEventWeekDay,
        TransBlessingString,
        ShevetID,
        TransShevetID,
        NickName,
        FemilyHead,
        TransFemilyHead,
        ParashaID,
        TransParashaID,
        ParashaDate,
        AliyaYear,
        Comment,
        kColumnCount
    };
    static constexpr const char* kColumns[kColumnCount]
        = { "RecordID", "MemberID", "FullName", "EventDescription", "EventType", "EventDate", "TransEventDate",
              "TransEventWeekDay", "TransBlessingString", "ShevetID", "TransShevetID", "NickName", "FemilyHead",
              "TransFemilyHead", "ParashaID", "TransParashaID", "ParashaDate", "AliyaYear", "Comment" };
    void set(Column column, const QVariant& value) { m_rows->set(m_columns[column], value); }
    // A date as the record set gets it, or its day number as the batches store it.
    void setDate(Column column, const QDateTime& date, double serial)
    {
        if (m_batches)
            m_rows->set(m_columns[column], db::RawValue::of(serial));
        else
            set(column, date);
    }
    void setText(Column column, const QByteArray& utf8) { m_rows->set(m_columns[column], db::RawValue::ofText(utf8)); }
    void set(Column column, const Text& value)
    {
        if (value.isText)
            setText(column, value.utf8);
        else
            set(column, value.value);
    }

    // What a row takes from its date alone: its texts and the Shabbat before it. Thousands of
    // events fall on a few hundred days, so each day is worked out once.
    struct Day
    {
        QDateTime when;
        double whenSerial = 0; // of when, as the batches store it
        Text transDate;
        Text transWeekday;
        qint32 parasha = 0;
        Text transParasha;
        QDateTime parashaDate;
        double parashaSerial = 0;
        int year = 0;
    };

    Text text(const char* field, const QVariant& v, const QString& def)
    {
        return Text::of(m_translate(QString::fromLatin1(field), v, def));
    }

    // A member's tribe and family-head texts: a few values shared by every row.
    const Text& shevetText(const QVariant& shevet)
    {
        // Null and a code beyond a whole number name no tribe alike; any other code keys its own text.
        const int key = mdlDB::codeClearNull(shevet, std::numeric_limits<int>::min());
        auto found = m_shevetTexts.constFind(key);
        if (found == m_shevetTexts.constEnd())
            found = m_shevetTexts.insert(key, text("ShevetID", shevet, kEmptyMark));
        return *found;
    }
    const Text& familyHeadText(bool head)
    {
        std::optional<Text>& known = m_familyHeadTexts[head ? 1 : 0];
        if (!known)
            known = text("FemilyHead", head, kEmptyMark);
        return *known;
    }

    const Day& dayOf(const QDate& date)
    {
        auto found = m_days.constFind(date);
        if (found != m_days.constEnd())
            return *found;
        Day day;
        // Midnight as the database layer keeps it made (a local time made anew reads the zone).
        day.when = db::fromSerial(db::toSerial(date));
        day.whenSerial = db::toSerial(day.when);
        day.transDate = text("EventDate", day.when, kEmptyMark);
        day.transWeekday = text("EventWeekDay", day.when, kEmptyMark);
        // The Shabbat before the event: the first Shabbat on or after the day a week earlier.
        m_calendar.setCivilDate(date);
        m_calendar.DecreaseDay(7);
        day.parasha = mdlParashot::GetCurrentParashaID(m_calendar);
        day.transParasha = text("ParashaID", day.parasha, QString());
        m_calendar.GetParashaDate(m_calendar.HebrewYear(), day.parasha);
        day.parashaDate = db::fromSerial(db::toSerial(m_calendar.civilDate()));
        day.parashaSerial = db::toSerial(day.parashaDate);
        day.year = m_calendar.HebrewYear();
        return *m_days.insert(date, day);
    }

    mdlReportFunctionality::FieldTranslator m_translate;
    bool m_batches;
    int m_columns[kColumnCount] {};
    std::unique_ptr<AppendedRows> m_rows;
    Vemora m_calendar;
    int m_nextID;
    QHash<QDate, Day> m_days;
    QHash<int, Text> m_shevetTexts;
    std::optional<Text> m_familyHeadTexts[2];
};

// The description of a memorial day or private event. A private event (relation 20) is named by
// its event type: the relation texts name a relative's memorial day, and the relation text of a
// private event is empty, which read "memorial day of" and nothing more.
QString relationText(int relation)
{
    if (relation == 14)
        return GetResString(1214);
    if (relation == 20)
        return GetResString(2100 + 3);
    return mdlGUI::FillTemplate(GetResString(2120), GetResString(1200 + relation), 1);
}

} // namespace

namespace {

// A date column read as its day number where it holds one (a date-time value per row costs a
// reading of the time zone).
SourceDate sourceDate(const db::Recordset& source, int serialColumn, int dateColumn)
{
    const QVariant serial = source.value(serialColumn);
    if (serial.isValid() && !serial.isNull()) {
        const double days = serial.toDouble();
        if (days != std::trunc(days))
            return dateOf(db::fromSerial(days));
        // Midnight: the day itself, never an evening.
        SourceDate out;
        out.day = db::dateOfSerial(days);
        out.present = out.day.isValid();
        return out;
    }
    return dateOf(source.value(dateColumn));
}

// A member of the source rows with the values that the member's events write, read once for both
// Hebrew years.
struct Person
{
    EventWriter::Member member;
    int memberID = -1;
    QByteArray fullName; // as stored
    SourceDate birthday;
    SourceDate marriage; // not present unless married
    QString family;
    QString firstName;
    int spouseID = -1;
};

// The people of the source rows in their order, and the first name of each member among them.
struct People
{
    std::deque<Person> rows; // grows without moving what it holds
    QHash<int, QString> firstNames;
};

// Reads the source rows to their end.
People readPeople(db::Recordset& source)
{
    const int cMember = requiredColumn(source, "MemberID"), cFamily = requiredColumn(source, "Family"),
              cFirstName = requiredColumn(source, "FirstName"), cMidName = requiredColumn(source, "MidName"),
              cShevet = requiredColumn(source, "ShevetID"), cNickName = requiredColumn(source, "NickName"),
              cFamilyHead = requiredColumn(source, "FemilyHead"), cMarried = requiredColumn(source, "marrid"),
              cSpouse = requiredColumn(source, "SpouseID"), cBirthday = requiredColumn(source, "BirthdayDate"),
              cMarriage = requiredColumn(source, "MarriageDate"),
              cBirthdaySerial = requiredColumn(source, "tmp_BirthdaySerial"),
              cMarriageSerial = requiredColumn(source, "tmp_MarriageSerial");
    People people;
    const QString nameTemplate = GetResString(2121);
    for (; !source.Eof(); source.MoveNext()) {
        Person p;
        p.memberID = mdlDB::codeClearNull(source.value(cMember), -1);
        p.family = mdlDB::strClearNull(source.value(cFamily));
        p.firstName = mdlDB::strClearNull(source.value(cFirstName));
        p.member
            = { source.value(cMember), source.value(cShevet), mdlDB::strClearNull(source.value(cNickName)).toUtf8(),
                  mdlDB::boolClearNull(source.value(cFamilyHead), false) };
        QString fullName = nameTemplate;
        fullName = mdlGUI::FillTemplate(fullName, p.family, 1);
        fullName = mdlGUI::FillTemplate(fullName, p.firstName, 2);
        fullName = mdlGUI::FillTemplate(fullName, mdlDB::strClearNull(source.value(cMidName)), 3);
        p.fullName = fullName.toUtf8();
        p.birthday = sourceDate(source, cBirthdaySerial, cBirthday);
        if (mdlDB::codeClearNull(source.value(cMarried), 0) == 1) {
            p.marriage = sourceDate(source, cMarriageSerial, cMarriage);
            p.spouseID = mdlDB::codeClearNull(source.value(cSpouse), -1);
        }
        people.firstNames.insert(p.memberID, p.firstName);
        people.rows.push_back(std::move(p));
    }
    return people;
}

// Every memorial day and private event of the main database by its member's key, with the Adar
// custom of the member.
QHash<int, std::vector<Memorial>> readMemorials(db::Database& main)
{
    QHash<int, std::vector<Memorial>> memorials;
    db::Recordset rows = main.OpenForwardOnly(
        QStringLiteral("Select Members.lng2 As AdarCustom, Yortzite.MemberID, Yortzite.RelationID, Yortzite.YDate, "
                       "Yortzite.Comment, Yortzite.YortziteID, ")
        + serialOf("Yortzite.YDate")
        + QStringLiteral(" AS tmp_YSerial from Yortzite, Members where Yortzite.MemberId=Members.MemberId"));
    const auto at = [&rows](const char* name) { return rows.fieldIndex(QString::fromLatin1(name)); };
    const int yMember = at("MemberID"), yRelation = at("RelationID"), yAdar = at("AdarCustom"), yDate = at("YDate"),
              yComment = at("Comment"), yID = at("YortziteID"), ySerial = at("tmp_YSerial");
    for (; !rows.Eof(); rows.MoveNext()) {
        const SourceDate when = sourceDate(rows, ySerial, yDate);
        memorials[mdlDB::codeClearNull(rows.value(yMember), -1)].push_back(
            { mdlDB::codeClearNull(rows.value(yRelation), -1), mdlDB::codeClearNull(rows.value(yAdar), 0),
                mdlDB::strClearNull(rows.value(yComment)).toUtf8(), mdlDB::codeClearNull(rows.value(yID), -1), when,
                when.present || !vb::IsNull(rows.value(yDate)) });
    }
    return memorials;
}

// The couples' names of the wedding anniversaries, person by person (empty for one without).
std::vector<QByteArray> coupleNames(const People& people)
{
    const QString coupleTemplate = GetResString(2122);
    std::vector<QByteArray> couples(people.rows.size());
    for (size_t i = 0; i < people.rows.size(); ++i) {
        const Person& p = people.rows[i];
        if (!p.marriage.present)
            continue;
        const auto spouse = people.firstNames.constFind(p.spouseID);
        QString couple = coupleTemplate;
        couple = mdlGUI::FillTemplate(couple, p.family, 3);
        couple = mdlGUI::FillTemplate(couple, p.firstName, 1);
        couple
            = mdlGUI::FillTemplate(couple, spouse != people.firstNames.constEnd() ? *spouse : QStringLiteral("..."), 2);
        couples[i] = couple.toUtf8();
    }
    return couples;
}

// The descriptions and blessings of the events, and the description of each relation, worked out
// once for the whole fill.
class EventTexts
{
public:
    const Text birthday = Text::of(GetResString(2101));
    const Text birthdayBlessing = Text::of(GetResString(2126));
    const Text wedding = Text::of(GetResString(2100));
    const Text weddingBlessing = Text::of(GetResString(2125));

    const Text& relation(int code)
    {
        auto found = m_relations.constFind(code);
        if (found == m_relations.constEnd())
            found = m_relations.insert(code, Text::of(relationText(code)));
        return *found;
    }

private:
    QHash<int, Text> m_relations;
};

// The events of one person in one Hebrew year after today's (pass 0: this one, 1: the next): the
// birthday, the wedding anniversary and each of the person's memorial days and private events, one
// kept in both Adars by the member's custom twice where the two days differ. couple: the couple's
// name of the wedding; memorials: the person's, or none.
void writePersonEvents(EventWriter& writer, const Person& p, const QByteArray& couple,
    const std::vector<Memorial>* memorials, int pass, const QDate& today, EventTexts& texts)
{
    const EventWriter::Member& member = p.member;
    if (p.birthday.present) {
        const QDate date = mdlPublic::NextHebrewAnniversaryDay(
            p.birthday.day, p.birthday.evening, pass, mdlPublic::AdarBoth, false, today);
        if (date.isValid())
            writer.write(member, p.fullName, texts.birthday, 1, date, &texts.birthdayBlessing, nullptr);
    }
    if (p.marriage.present) {
        const QDate date = mdlPublic::NextHebrewAnniversaryDay(
            p.marriage.day, p.marriage.evening, pass, mdlPublic::AdarBoth, false, today);
        if (date.isValid())
            writer.write(member, couple, texts.wedding, 0, date, &texts.weddingBlessing, nullptr);
    }
    if (!memorials)
        return;
    for (const Memorial& m : *memorials) {
        if (m.relation < 0)
            continue;
        if (!m.hasDate) {
            // A memorial day without a date cannot be placed; the rest of the report still can.
            mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::ComposePersonalEventsRS> memorial day "
                                               "without a date skipped, YortziteID=%1")
                                    .arg(m.yortziteID));
            continue;
        }
        const int eventType = m.relation == 20 ? 3 : 2;
        const int choice = m.adarCustom == 0 ? 1 : m.adarCustom;
        if (!m.when.present)
            continue;
        const QDate first = mdlPublic::NextHebrewAnniversaryDay(m.when.day, m.when.evening, pass, choice, true, today);
        writer.write(member, p.fullName, texts.relation(m.relation), eventType, first, nullptr, &m.comment);
        if (m.adarCustom == 0) {
            const QDate second = mdlPublic::NextHebrewAnniversaryDay(m.when.day, m.when.evening, pass, 2, true, today);
            if (second != first)
                writer.write(member, p.fullName, texts.relation(m.relation), eventType, second, nullptr, &m.comment);
        }
    }
}

class PersonalEventsFill : public ReportFill
{
public:
    bool fill(FillRun& run, clsReportParams& request, const QString& table,
        const mdlDB::SqlCondition& sourceSql) const override;
};

bool PersonalEventsFill::fill(
    FillRun& run, clsReportParams&, const QString& table, const mdlDB::SqlCondition& sourceSql) const
{
    db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);
    // The source rows with the columns the events read (a member has many more), and the day
    // numbers of the two dates; read once, in order.
    db::Recordset source = run.main.OpenForwardOnly(
        QStringLiteral("Select S.MemberID, S.Family, S.FirstName, S.MidName, S.ShevetID, S.NickName, S.FemilyHead, "
                       "S.marrid, S.SpouseID, S.BirthdayDate, S.MarriageDate, ")
            + serialOf("S.BirthdayDate") + QStringLiteral(" AS tmp_BirthdaySerial, ") + serialOf("S.MarriageDate")
            + QStringLiteral(" AS tmp_MarriageSerial from (") + sourceSql.sql + QStringLiteral(") AS S"),
        sourceSql.params);
    if (source.Bof() && source.Eof())
        return false;
    const People people = readPeople(source);
    const QDate today = run.today();
    const QHash<int, std::vector<Memorial>> memorials = readMemorials(run.main);
    const std::vector<QByteArray> couples = coupleNames(people);
    EventTexts texts;

    // The events of every member, twice: this Hebrew year's and the next one's.
    const auto writeEvents = [&](bool batches) {
        EventWriter writer(run.translator(), run.reports, target, table, batches);
        for (int pass = 0; pass <= 1; ++pass) {
            for (size_t i = 0; i < people.rows.size(); ++i) {
                if (run.progress.step())
                    return false;
                const Person& p = people.rows[i];
                const auto found = memorials.constFind(p.memberID);
                writePersonEvents(
                    writer, p, couples[i], found != memorials.constEnd() ? &*found : nullptr, pass, today, texts);
            }
        }
        writer.finish();
        return true;
    };
    return AppendedRows::writeAll(run.main, writeEvents, run.rowByRow, QStringLiteral("ComposePersonalEventsRS"));
}

} // namespace

const ReportFill& reportengine::personalEventsFill() { return theFill<PersonalEventsFill>(); }
