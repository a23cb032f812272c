#include "memberevents.h"

#include "core/db/mdldb.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "storedvalues.h"

#include <QSet>

#include <algorithm>

namespace members {

QList<int> relationOrder()
{
    QList<int> codes;
    for (int c = 0; c <= 13; ++c)
        codes << c;
    codes << 15 << 14;
    return codes;
}

QSet<int> relationsTaken(db::Database& db, long long memberId, long long recId)
{
    db::Recordset st
        = db.OpenSnapshot(QStringLiteral("SELECT DISTINCT RelationID FROM Yortzite WHERE MemberID=? AND YortziteID<>?"),
            { memberId, recId });
    QSet<int> taken;
    for (; !st.Eof(); st.MoveNext())
        if (st.value(0).isValid())
            taken.insert(int(mdlDB::lngClearNull(st.value(0))));
    return taken;
}

QList<int> relationChoices(db::Database& db, long long memberId, long long recId)
{
    const QSet<int> taken = relationsTaken(db, memberId, recId);
    QList<int> codes = relationOrder();
    for (int parent : { 0, 1 })
        if (taken.contains(parent))
            codes.removeAll(parent);
    return codes;
}

mdlDB::RowAsRead readYortziteAsRead(db::Database& db, long long recId)
{
    return mdlDB::readRowAsRead(db, QStringLiteral("Yortzite"), QStringLiteral("YortziteID"), recId,
        { QStringLiteral("MemberID"), QStringLiteral("RelationID"), QStringLiteral("YDate"), QStringLiteral("HebDay"),
            QStringLiteral("HebMonth"), QStringLiteral("HebYear"), QStringLiteral("Comment") });
}

std::optional<MemorialDay> loadMemorialDay(db::Database& db, long long recId)
{
    // The day and the row as read are one state of the row.
    db::ReadTransaction sameState(db);
    const db::Recordset st = db.OpenSnapshot(
        QStringLiteral("SELECT MemberID, RelationID, YDate, Comment FROM Yortzite WHERE YortziteID=?"), { recId });
    if (st.Eof())
        return std::nullopt;
    MemorialDay d;
    d.recId = recId;
    d.memberId = mdlDB::lngClearNull(st.value(0));
    d.relation = int(mdlDB::lngClearNull(st.value(1), 0));
    d.storedDate = st.storedValue(2);
    d.date = dateFromVariant(st.value(2));
    d.name = mdlDB::strClearNull(st.value(3));
    d.asRead = readYortziteAsRead(db, recId);
    return d;
}

namespace {
QVariant defaultMemorialName(db::Database& db, long long memberId, int relation)
{
    if (relation != 0 && relation != 1)
        return QVariant();
    const db::Recordset st
        = db.OpenSnapshot(QStringLiteral("SELECT FatherName, MotherName FROM Members WHERE MemberID=?"), { memberId });
    if (st.Eof())
        return QVariant();
    const QString name = mdlDB::strClearNull(st.value(relation == 0 ? 0 : 1));
    return name.trimmed().isEmpty() ? QVariant() : QVariant(name);
}

bool rowExists(db::Database& db, long long recId)
{
    return db.lookup(QStringLiteral("SELECT 1 FROM Yortzite WHERE YortziteID=?"), { recId }).has_value();
}

// when: none for a stored row whose date and Hebrew day stay as stored.
long long writeYortzite(db::Database& db, const std::optional<HebDate>& h, long long recId, long long memberId,
    int relation, const std::optional<QDateTime>& when, const QVariant& comment, const mdlDB::RowAsRead& asRead)
{
    if (recId >= 0 && rowExists(db, recId)) {
        // Another copy that stored the row since the editor read it keeps what it stored.
        mdlDB::requireRowAsRead(db, asRead);
        if (!when) {
            db.Execute(QStringLiteral("UPDATE Yortzite SET MemberID=?, RelationID=?, Comment=? WHERE YortziteID=?"),
                { memberId, relation, comment, recId });
            return recId;
        }
        QVariantList params { memberId, relation, vb::toSerialDate(*when), h->day, h->month, h->year, comment };
        params << recId;
        db.Execute(
            QStringLiteral("UPDATE Yortzite SET MemberID=?, RelationID=?, YDate=?, HebDay=?, HebMonth=?, HebYear=?, "
                           "Comment=? WHERE YortziteID=?"),
            params);
        return recId;
    }
    if (!when || !h)
        throw db::DbError(QStringLiteral("no date was chosen"));
    db.Execute(QStringLiteral("INSERT INTO Yortzite (MemberID, RelationID, YDate, HebDay, HebMonth, HebYear, Comment) "
                              "VALUES (?,?,?,?,?,?,?)"),
        { memberId, relation, vb::toSerialDate(*when), h->day, h->month, h->year, comment });
    return db.lastInsertId();
}
} // namespace

long long saveMemorialDay(db::Database& db, const HebrewCalendar& cal, const MemorialDay& day)
{
    if (day.relation < 0 || day.relation > 15)
        throw db::DbError(QStringLiteral("no relation was chosen"));
    if (!day.date.isValid() && !day.dateKept)
        throw db::DbError(QStringLiteral("no date was chosen"));
    db::WriteTransaction txn(db);
    const QVariant comment
        = day.name.trimmed().isEmpty() ? defaultMemorialName(db, day.memberId, day.relation) : QVariant(day.name);
    const long long id = day.dateKept
        ? writeYortzite(db, std::nullopt, day.recId, day.memberId, day.relation, std::nullopt, comment, day.asRead)
        : writeYortzite(db, day.hebrew.value_or(hebrewOfEvening(cal, day.date)), day.recId, day.memberId, day.relation,
            day.date, comment, day.asRead);
    txn.commit();
    return id;
}

void deleteYortzite(db::Database& db, long long recId)
{
    db.Execute(QStringLiteral("DELETE FROM Yortzite WHERE YortziteID=?"), { recId });
}

QString privateEventText(const QString& typed, const QString& stored)
{
    const QString text = typed.left(std::max<qsizetype>(kPrivateEventTextLimit, stored.size())).trimmed();
    return text.isEmpty() ? mdlParashot::GetResString(3172) : text;
}

long long addPrivateEvent(
    db::Database& db, const HebrewCalendar& cal, long long memberId, const QDateTime& when, const QString& typed)
{
    db::WriteTransaction txn(db);
    const long long id = writeYortzite(
        db, hebrewOfEvening(cal, when), -1, memberId, kPrivateEventRelation, when, privateEventText(typed), {});
    txn.commit();
    return id;
}

bool updatePrivateEvent(db::Database& db, const HebrewCalendar& cal, long long recId, long long memberId,
    const QDateTime& when, const QString& typed, const QString& stored, const mdlDB::RowAsRead& asRead, bool dateKept)
{
    db::WriteTransaction txn(db);
    if (!rowExists(db, recId))
        return false;
    if (dateKept)
        writeYortzite(db, std::nullopt, recId, memberId, kPrivateEventRelation, std::nullopt,
            privateEventText(typed, stored), asRead);
    else
        writeYortzite(db, hebrewOfEvening(cal, when), recId, memberId, kPrivateEventRelation, when,
            privateEventText(typed, stored), asRead);
    txn.commit();
    return true;
}

QString dayText(int day) { return mdlParashot::GetResString(1399 + day); }
QString monthText(int month) { return mdlParashot::GetResString(1299 + month); }

QString formatEventDescription(int code, const QString& text, int day, int month)
{
    QString head;
    if (code >= 0 && code <= 15)
        head = mdlGUI::FillTemplate(mdlParashot::GetResString(2120), mdlParashot::GetResString(1200 + code), 1);
    else if (code > 15)
        head = mdlParashot::GetResString(1200 + code) + QLatin1Char('-') + text;
    return head + QStringLiteral(" , '") + dayText(day) + QStringLiteral(" , ") + monthText(month) + QLatin1Char('\'');
}

namespace {
void addMemberDateEvent(db::Database& db, long long memberId, const char* monthColumn, const char* dayColumn, int label,
    QList<UserEvent>& out)
{
    const db::Recordset st = db.OpenSnapshot(QStringLiteral("SELECT %1, %2 FROM Members WHERE MemberID=?")
                                                 .arg(QLatin1String(monthColumn), QLatin1String(dayColumn)),
        { memberId });
    if (st.Eof() || !st.value(0).isValid() || !st.value(1).isValid())
        return;
    UserEvent e;
    e.hebMonth = int(mdlDB::lngClearNull(st.value(0)));
    e.hebDay = int(mdlDB::lngClearNull(st.value(1)));
    e.eventDesc = mdlParashot::GetResString(label) + QStringLiteral(" , '") + dayText(e.hebDay) + QStringLiteral(" , ")
        + monthText(e.hebMonth) + QLatin1Char('\'');
    out.append(e);
}
} // namespace

QList<UserEvent> memberEventsOfYear(db::Database& db, const HebrewCalendar& cal, long long memberId, int year)
{
    QList<UserEvent> out;
    addMemberDateEvent(db, memberId, "HebBirthdayMonth", "HebBirthdayDay", 1549, out);
    addMemberDateEvent(db, memberId, "HebMarriageMonth", "HebMarriageDay", 1550, out);

    db::Recordset st = db.OpenSnapshot(
        QStringLiteral(
            "SELECT Yortzite.YortziteID, Yortzite.Comment, Yortzite.HebMonth, Yortzite.HebDay, "
            "Yortzite.HebYear, Yortzite.RelationID, Members.lng2 FROM Yortzite, Members "
            "WHERE Yortzite.MemberID = Members.MemberID AND Yortzite.MemberID=? ORDER BY Yortzite.YortziteID"),
        { memberId });
    const bool yearIsLeap = cal.isLeapYear(year);
    for (; !st.Eof(); st.MoveNext()) {
        const long long recId = mdlDB::lngClearNull(st.value(0));
        if (!st.value(2).isValid() || !st.value(3).isValid()) {
            mdlPublic::WriteLog(
                QStringLiteral("Load Yortzite Date fail: row %1 has no Hebrew date, skipped").arg(recId));
            continue;
        }
        const int code = int(mdlDB::lngClearNull(st.value(5)));
        const QString text = mdlDB::strClearNull(st.value(1));
        const int d = int(mdlDB::lngClearNull(st.value(3)));
        int m = int(mdlDB::lngClearNull(st.value(2)));
        const QVariant eventYear = st.value(4);
        // The event's own month, normalised in its own year: 12 in a common year is Adar (13).
        bool adarCase = false;
        if (eventYear.isValid()) {
            const int y = int(mdlDB::lngClearNull(eventYear));
            const bool eventLeap = cal.isLeapYear(y);
            const int ownMonth = (m == 12 && !eventLeap) ? 13 : m;
            adarCase = (ownMonth == 12 || ownMonth == 13) && yearIsLeap && !eventLeap;
        }
        bool both = false;
        if (adarCase) {
            const long long custom = mdlDB::lngClearNull(st.value(6), 0);
            if (custom == 2)
                m = 13;
            else if (custom == 1)
                m = 12;
            else {
                m = 12;
                both = true;
            }
        }
        const long long eventId = code == kPrivateEventRelation ? recId : -1;
        out.append({ m, d, formatEventDescription(code, text, d, m), eventId });
        if (both)
            out.append({ 13, d, formatEventDescription(code, text, d, 13), eventId });
    }
    return out;
}

QDate civilDateOf(const HebrewCalendar& cal, const UserEvent& event, int year)
{
    return cal.toCivil(HebDate { event.hebDay, event.hebMonth, year });
}

int memberPortion(db::Database& db, long long memberId)
{
    try {
        return int(
            mdlDB::lngClearNull(db.lookup(QStringLiteral("SELECT Parasha FROM Members WHERE MemberID=?"), { memberId })
                                    .value_or(QVariant()),
                -1));
    } catch (const db::DbError&) {
        return -1;
    }
}

HebDate mitzvaHebrewDate(const HebrewCalendar& cal, const QDateTime& birth, bool man)
{
    const HebDate born = hebrewOfEvening(cal, birth);
    const int year = born.year + (man ? 13 : 12);
    int day = born.day;
    int month = born.month;
    if (day == 30 && (month == 8 || month == 9) && cal.monthLength(month, year) == 29)
        day = 29;
    else if (month == 12 && !cal.isLeapYear(year))
        month = 13;
    return HebDate { day, month, year };
}

QDate mitzvaShabbat(const HebrewCalendar& cal, const QDateTime& birth, bool man)
{
    const QDate date = cal.toCivil(mitzvaHebrewDate(cal, birth, man));
    return date.addDays((Qt::Saturday - date.dayOfWeek() + 7) % 7);
}

} // namespace members
