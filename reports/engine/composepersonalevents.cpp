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
#include <limits>
#include <memory>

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
    QString comment;
    int yortziteID;
    SourceDate when;
    bool hasDate; // not Null (a value that is no date is skipped without a word)
};

// A date column's day number where it holds one, else Null.
QString serialOf(const char* column)
{
    return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 END").arg(QString::fromLatin1(column));
}

// Writes the rows of the events table, each with the Shabbat before its date.
class EventWriter
{
public:
    // With batches, the rows are written many at a time as the engine stores them; a value that
    // only the record set stores (AppendedRows::NotPlain) ends the fill, which the caller then
    // writes by the record set.
    EventWriter(db::Recordset& target, const QString& table, bool batches)
        : m_calendar(g_bInIsrael)
        , m_nextID(nextRecordID(table))
    {
        // The columns by position, found once.
        for (int i = 0; i < kColumnCount; ++i) {
            m_columns[i] = target.fieldIndex(QString::fromLatin1(kColumns[i]));
            if (m_columns[i] < 0)
                throw ReportError(
                    QStringLiteral("Item not found in this collection: ") + QString::fromLatin1(kColumns[i]));
        }
        m_rows = std::make_unique<AppendedRows>(
            target, std::vector<int>(std::begin(m_columns), std::end(m_columns)), batches);
    }

    // Writes the rows still waiting in a batch.
    void finish() { m_rows->finish(); }

    struct Member
    {
        QVariant id;
        QVariant shevet;
        QString nickName;
        bool familyHead;
    };

    void write(const Member& m, const QString& fullName, const QString& description, int eventType, const QDate& date,
        const QVariant& blessing, const QVariant& comment)
    {
        const Day& day = dayOf(date);
        m_rows->start();
        set(RecordID, m_nextID++);
        set(MemberID, m.id);
        set(FullName, fullName);
        set(EventDescription, description);
        set(EventType, eventType);
        set(EventDate, day.when);
        set(TransEventDate, day.transDate);
        set(TransEventWeekDay, day.transWeekday);
        // Every row names the same columns (Null where there is nothing), so that one insert
        // statement writes them all.
        set(TransBlessingString, blessing.isValid() ? blessing : QVariant());
        set(ShevetID, m.shevet);
        set(TransShevetID, shevetText(m.shevet));
        set(NickName, m.nickName);
        set(FemilyHead, m.familyHead);
        set(TransFemilyHead, familyHeadText(m.familyHead));
        set(ParashaID, day.parasha);
        set(TransParashaID, day.transParasha);
        set(ParashaDate, day.parashaDate);
        set(AliyaYear, day.year);
        set(Comment, comment.isValid() ? comment : QVariant());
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

    // What a row takes from its date alone: its texts and the Shabbat before it. Thousands of
    // events fall on a few hundred days, so each day is worked out once.
    struct Day
    {
        QDateTime when;
        QVariant transDate;
        QVariant transWeekday;
        qint32 parasha = 0;
        QVariant transParasha;
        QDateTime parashaDate;
        int year = 0;
    };

    static QVariant text(const char* field, const QVariant& v, const QString& def)
    {
        return mdlReportFunctionality::TranslateRepFieldValue(QString::fromLatin1(field), v, def, 0);
    }

    // A member's tribe and family-head texts: a few values shared by every row.
    const QVariant& shevetText(const QVariant& shevet)
    {
        const int key = shevet.isValid() && !shevet.isNull() ? shevet.toInt() : std::numeric_limits<int>::min();
        auto found = m_shevetTexts.constFind(key);
        if (found == m_shevetTexts.constEnd())
            found = m_shevetTexts.insert(key, text("ShevetID", shevet, kEmptyMark));
        return *found;
    }
    const QVariant& familyHeadText(bool head)
    {
        QVariant& known = m_familyHeadTexts[head ? 1 : 0];
        if (!known.isValid())
            known = text("FemilyHead", head, kEmptyMark);
        return known;
    }

    const Day& dayOf(const QDate& date)
    {
        auto found = m_days.constFind(date);
        if (found != m_days.constEnd())
            return *found;
        Day day;
        // Midnight as the database layer keeps it made (a local time made anew reads the zone).
        day.when = db::fromSerial(db::toSerial(date));
        day.transDate = text("EventDate", day.when, kEmptyMark);
        day.transWeekday = text("EventWeekDay", day.when, kEmptyMark);
        // The Shabbat before the event: the first Shabbat on or after the day a week earlier.
        m_calendar.setCivilDate(date);
        m_calendar.DecreaseDay(7);
        day.parasha = mdlParashot::GetCurrentParashaID(m_calendar);
        day.transParasha = text("ParashaID", day.parasha, QString());
        m_calendar.GetParashaDate(m_calendar.HebrewYear(), day.parasha);
        day.parashaDate = db::fromSerial(db::toSerial(m_calendar.civilDate()));
        day.year = m_calendar.HebrewYear();
        return *m_days.insert(date, day);
    }

    int m_columns[kColumnCount] {};
    std::unique_ptr<AppendedRows> m_rows;
    Vemora m_calendar;
    int m_nextID;
    QHash<QDate, Day> m_days;
    QHash<int, QVariant> m_shevetTexts;
    QVariant m_familyHeadTexts[2];
};

QString relationText(int relation)
{
    if (relation == 14)
        return GetResString(1214);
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

} // namespace

bool clsReportGenerator::ComposePersonalEventsRS(clsReportParams& request, const QString& sourceSql)
{
    const QString table = request.reportTableConf().sReportTable;
    db::Recordset target = openForAppend(table);
    // The source rows with the columns the events read, and the day numbers of the two dates.
    db::Recordset source = gdbMain->OpenSnapshot(QStringLiteral("Select S.*, ") + serialOf("S.BirthdayDate")
        + QStringLiteral(" AS tmp_BirthdaySerial, ") + serialOf("S.MarriageDate")
        + QStringLiteral(" AS tmp_MarriageSerial from (") + sourceSql + QStringLiteral(") AS S"));
    if (source.Bof() && source.Eof())
        return false;
    const auto column = [&source](const char* name) {
        const int index = source.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            throw ReportError(QStringLiteral("Item not found in this collection: ") + QString::fromLatin1(name));
        return index;
    };
    const int cMember = column("MemberID"), cFamily = column("Family"), cFirstName = column("FirstName"),
              cMidName = column("MidName"), cShevet = column("ShevetID"), cNickName = column("NickName"),
              cFamilyHead = column("FemilyHead"), cMarried = column("marrid"), cSpouse = column("SpouseID"),
              cBirthday = column("BirthdayDate"), cMarriage = column("MarriageDate"),
              cBirthdaySerial = column("tmp_BirthdaySerial"), cMarriageSerial = column("tmp_MarriageSerial");
    const QDate today = this->today();

    // The spouses' first names among the source rows, and every member's memorial days in the
    // database's order, read once instead of once per member and pass.
    QHash<int, QString> firstNames;
    for (source.MoveFirst(); !source.Eof(); source.MoveNext())
        firstNames.insert(
            mdlDB::lngClearNull(source.value(cMember), -1), mdlDB::strClearNull(source.value(cFirstName)));
    QHash<int, std::vector<Memorial>> memorials;
    {
        db::Recordset rows = gdbMain->OpenSnapshot(QStringLiteral("Select Members.lng2 As AdarCustom, Yortzite.*, ")
            + serialOf("Yortzite.YDate")
            + QStringLiteral(" AS tmp_YSerial from Yortzite, Members where Yortzite.MemberId=Members.MemberId"));
        const auto at = [&rows](const char* name) { return rows.fieldIndex(QString::fromLatin1(name)); };
        const int yMember = at("MemberID"), yRelation = at("RelationID"), yAdar = at("AdarCustom"), yDate = at("YDate"),
                  yComment = at("Comment"), yID = at("YortziteID"), ySerial = at("tmp_YSerial");
        for (; !rows.Eof(); rows.MoveNext()) {
            const SourceDate when = sourceDate(rows, ySerial, yDate);
            memorials[mdlDB::lngClearNull(rows.value(yMember), -1)].push_back(
                { mdlDB::lngClearNull(rows.value(yRelation), -1), mdlDB::lngClearNull(rows.value(yAdar), 0),
                    mdlDB::strClearNull(rows.value(yComment)), mdlDB::lngClearNull(rows.value(yID), -1), when,
                    when.present || !vb::IsNull(rows.value(yDate)) });
        }
    }

    const QString nameTemplate = GetResString(2121);
    const QString coupleTemplate = GetResString(2122);
    const QString birthdayText = GetResString(2101);
    const QString birthdayBlessing = GetResString(2126);
    const QString weddingText = GetResString(2100);
    const QString weddingBlessing = GetResString(2125);
    QHash<int, QString> relationTexts;
    const auto relation = [&](int code) -> const QString& {
        auto found = relationTexts.constFind(code);
        if (found == relationTexts.constEnd())
            found = relationTexts.insert(code, relationText(code));
        return *found;
    };

    // The events of every member, twice: this Hebrew year's and the next one's.
    const auto writeEvents = [&](bool batches) {
        EventWriter writer(target, table, batches);
        for (int pass = 0; pass <= 1; ++pass) {
            for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
                if (m_progress->step())
                    return false;
                const int memberID = mdlDB::lngClearNull(source.value(cMember), -1);
                const QString family = mdlDB::strClearNull(source.value(cFamily));
                const QString firstName = mdlDB::strClearNull(source.value(cFirstName));
                const EventWriter::Member member { source.value(cMember), source.value(cShevet),
                    mdlDB::strClearNull(source.value(cNickName)),
                    mdlDB::boolClearNull(source.value(cFamilyHead), false) };
                QString fullName = nameTemplate;
                fullName = mdlGUI::FillTemplate(fullName, family, 1);
                fullName = mdlGUI::FillTemplate(fullName, firstName, 2);
                fullName = mdlGUI::FillTemplate(fullName, mdlDB::strClearNull(source.value(cMidName)), 3);

                const SourceDate birthday = sourceDate(source, cBirthdaySerial, cBirthday);
                if (birthday.present) {
                    const QDate date = mdlPublic::NextHebrewAnniversaryDay(
                        birthday.day, birthday.evening, pass, mdlPublic::AdarBoth, false, today);
                    if (date.isValid())
                        writer.write(member, fullName, birthdayText, 1, date, birthdayBlessing, QVariant());
                }
                if (mdlDB::lngClearNull(source.value(cMarried), 0) == 1) {
                    const SourceDate marriage = sourceDate(source, cMarriageSerial, cMarriage);
                    if (marriage.present) {
                        const int spouseID = mdlDB::lngClearNull(source.value(cSpouse), -1);
                        const auto spouse = firstNames.constFind(spouseID);
                        QString couple = coupleTemplate;
                        couple = mdlGUI::FillTemplate(couple, family, 3);
                        couple = mdlGUI::FillTemplate(couple, firstName, 1);
                        couple = mdlGUI::FillTemplate(
                            couple, spouse != firstNames.constEnd() ? *spouse : QStringLiteral("..."), 2);
                        const QDate date = mdlPublic::NextHebrewAnniversaryDay(
                            marriage.day, marriage.evening, pass, mdlPublic::AdarBoth, false, today);
                        if (date.isValid())
                            writer.write(member, couple, weddingText, 0, date, weddingBlessing, QVariant());
                    }
                }

                for (const Memorial& m : memorials.value(memberID)) {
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
                    const QDate first
                        = mdlPublic::NextHebrewAnniversaryDay(m.when.day, m.when.evening, pass, choice, true, today);
                    writer.write(member, fullName, relation(m.relation), eventType, first, QVariant(), m.comment);
                    if (m.adarCustom == 0) {
                        const QDate second
                            = mdlPublic::NextHebrewAnniversaryDay(m.when.day, m.when.evening, pass, 2, true, today);
                        if (second != first)
                            writer.write(
                                member, fullName, relation(m.relation), eventType, second, QVariant(), m.comment);
                    }
                }
            }
        }
        writer.finish();
        return true;
    };
    return AppendedRows::writeAll(writeEvents, m_copyRowByRow, QStringLiteral("ComposePersonalEventsRS"));
}
