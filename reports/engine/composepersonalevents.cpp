// Personal events and greeting cards: every member's birthday, wedding anniversary, memorial
// days and private events on their civil dates in this Hebrew year and the next.
#include "calendar/vemora.h"
#include "core/dates/hebrewdates.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "platform/db/jetdate.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

using namespace reportengine;
using mdlParashot::GetResString;

namespace {

struct Memorial
{
    int relation;
    int adarCustom;
    QVariant date;
    QString comment;
    int yortziteID;
};

// Writes the rows of the events table, each with the Shabbat before its date.
class EventWriter
{
public:
    EventWriter(db::Recordset& target, const QString& table)
        : m_target(target)
        , m_calendar(g_bInIsrael)
        , m_nextID(nextRecordID(table))
    {
        // The columns by position, found once.
        for (int i = 0; i < kColumnCount; ++i) {
            m_columns[i] = target.fieldIndex(QString::fromLatin1(kColumns[i]));
            if (m_columns[i] < 0)
                throw ReportError(
                    QStringLiteral("Item not found in this collection: ") + QString::fromLatin1(kColumns[i]));
        }
    }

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
        m_target.AddNew();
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
        set(TransShevetID, text("ShevetID", m.shevet, kEmptyMark));
        set(NickName, m.nickName);
        set(FemilyHead, m.familyHead);
        set(TransFemilyHead, text("FemilyHead", m.familyHead, kEmptyMark));
        set(ParashaID, day.parasha);
        set(TransParashaID, day.transParasha);
        set(ParashaDate, day.parashaDate);
        set(AliyaYear, day.year);
        set(Comment, comment.isValid() ? comment : QVariant());
        m_target.Update();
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
    void set(Column column, const QVariant& value) { m_target.setValue(m_columns[column], value); }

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

    db::Recordset& m_target;
    int m_columns[kColumnCount] {};
    Vemora m_calendar;
    int m_nextID;
    QHash<QDate, Day> m_days;
};

QString relationText(int relation)
{
    if (relation == 14)
        return GetResString(1214);
    return mdlGUI::FillTemplate(GetResString(2120), GetResString(1200 + relation), 1);
}

} // namespace

bool clsReportGenerator::ComposePersonalEventsRS(clsReportParams& request, const QString& sourceSql)
{
    const QString table = request.reportTableConf().sReportTable;
    db::Recordset target = openForAppend(table);
    db::Recordset source = gdbMain->OpenSnapshot(sourceSql);
    if (source.Bof() && source.Eof())
        return false;
    const QDate today = this->today();

    // The spouses' first names among the source rows, and every member's memorial days in the
    // database's order, read once instead of once per member and pass.
    QHash<int, QString> firstNames;
    for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
        firstNames.insert(mdlDB::lngClearNull(source.value(QStringLiteral("MemberID")), -1),
            mdlDB::strClearNull(source.value(QStringLiteral("FirstName"))));
    }
    QHash<int, std::vector<Memorial>> memorials;
    {
        db::Recordset rows = gdbMain->OpenSnapshot(
            QStringLiteral("Select Members.lng2 As AdarCustom, Yortzite.* from Yortzite, Members where "
                           "Yortzite.MemberId=Members.MemberId"));
        for (; !rows.Eof(); rows.MoveNext()) {
            memorials[mdlDB::lngClearNull(rows.value(QStringLiteral("MemberID")), -1)].push_back(
                { mdlDB::lngClearNull(rows.value(QStringLiteral("RelationID")), -1),
                    mdlDB::lngClearNull(rows.value(QStringLiteral("AdarCustom")), 0),
                    rows.value(QStringLiteral("YDate")), mdlDB::strClearNull(rows.value(QStringLiteral("Comment"))),
                    mdlDB::lngClearNull(rows.value(QStringLiteral("YortziteID")), -1) });
        }
    }

    EventWriter writer(target, table);
    for (int pass = 0; pass <= 1; ++pass) {
        for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
            if (m_progress->step())
                return false;
            const int memberID = mdlDB::lngClearNull(source.value(QStringLiteral("MemberID")), -1);
            const QString family = mdlDB::strClearNull(source.value(QStringLiteral("Family")));
            const QString firstName = mdlDB::strClearNull(source.value(QStringLiteral("FirstName")));
            const EventWriter::Member member { source.value(QStringLiteral("MemberID")),
                source.value(QStringLiteral("ShevetID")), mdlDB::strClearNull(source.value(QStringLiteral("NickName"))),
                mdlDB::boolClearNull(source.value(QStringLiteral("FemilyHead")), false) };
            QString fullName = GetResString(2121);
            fullName = mdlGUI::FillTemplate(fullName, family, 1);
            fullName = mdlGUI::FillTemplate(fullName, firstName, 2);
            fullName = mdlGUI::FillTemplate(fullName, mdlDB::strClearNull(source.value(QStringLiteral("MidName"))), 3);

            const QVariant birthday = source.value(QStringLiteral("BirthdayDate"));
            if (birthday.isValid() && !birthday.isNull()) {
                const QVariant date = mdlPublic::GetNextHebrewAnniversary(birthday, pass, today);
                if (date.isValid())
                    writer.write(member, fullName, GetResString(2101), 1, date.toDateTime().date(), GetResString(2126),
                        QVariant());
            }
            const QVariant marriage = source.value(QStringLiteral("MarriageDate"));
            if (mdlDB::lngClearNull(source.value(QStringLiteral("marrid")), 0) == 1 && marriage.isValid()
                && !marriage.isNull()) {
                const int spouseID = mdlDB::lngClearNull(source.value(QStringLiteral("SpouseID")), -1);
                const auto spouse = firstNames.constFind(spouseID);
                QString couple = GetResString(2122);
                couple = mdlGUI::FillTemplate(couple, family, 3);
                couple = mdlGUI::FillTemplate(couple, firstName, 1);
                couple = mdlGUI::FillTemplate(
                    couple, spouse != firstNames.constEnd() ? *spouse : QStringLiteral("..."), 2);
                const QVariant date = mdlPublic::GetNextHebrewAnniversary(marriage, pass, today);
                if (date.isValid())
                    writer.write(member, couple, GetResString(2100), 0, date.toDateTime().date(), GetResString(2125),
                        QVariant());
            }

            for (const Memorial& m : memorials.value(memberID)) {
                if (m.relation < 0)
                    continue;
                if (!m.date.isValid() || m.date.isNull()) {
                    // A memorial day without a date cannot be placed; the rest of the report still can.
                    mdlPublic::WriteLog(QStringLiteral("clsReportGenerator::ComposePersonalEventsRS> memorial day "
                                                       "without a date skipped, YortziteID=%1")
                                            .arg(m.yortziteID));
                    continue;
                }
                const int eventType = m.relation == 20 ? 3 : 2;
                const int choice = m.adarCustom == 0 ? 1 : m.adarCustom;
                const QVariant first = mdlPublic::GetNextHebrewAnniversaryEx(m.date, pass, choice, today);
                if (!first.isValid())
                    continue;
                writer.write(member, fullName, relationText(m.relation), eventType, first.toDateTime().date(),
                    QVariant(), m.comment);
                if (m.adarCustom == 0) {
                    const QVariant second = mdlPublic::GetNextHebrewAnniversaryEx(m.date, pass, 2, today);
                    if (second.isValid() && second.toDateTime().date() != first.toDateTime().date())
                        writer.write(member, fullName, relationText(m.relation), eventType, second.toDateTime().date(),
                            QVariant(), m.comment);
                }
            }
        }
    }
    return true;
}
