#include "memberevents.h"

#include "core/db/mdldb.h"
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
    // A stored code that names no relation (a text, a number beyond a whole number) takes none.
    for (; !st.Eof(); st.MoveNext())
        if (const qint32 code = mdlDB::codeClearNull(st.value(0), -1); code >= 0)
            taken.insert(int(code));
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
        QStringLiteral("SELECT MemberID, RelationID, YDate, Comment, HebDay, HebMonth, HebYear FROM Yortzite "
                       "WHERE YortziteID=?"),
        { recId });
    if (st.Eof())
        return std::nullopt;
    MemorialDay d;
    d.recId = recId;
    // A stored member key that is not whole (or no number) names no member, never the one it rounds to.
    d.memberId = mdlDB::storedCode(st.value(0)).value_or(0);
    // A stored code that names no relation chooses none: the editor asks for one at the save.
    d.relation = vb::IsNull(st.value(1)) ? 0 : int(mdlDB::codeClearNull(st.value(1), -1));
    d.storedDate = st.storedValue(2);
    d.date = dateFromVariant(st.value(2));
    d.name = mdlDB::strClearNull(st.value(3));
    if (!vb::IsNull(st.value(1)) && (d.relation < 0 || d.relation > 15)) {
        d.relation = -1;
        d.unreadRelation = st.storedValue(1);
    }
    d.hebrewUnread = unreadHebrewDate(st.value(4), st.value(5), st.value(6));
    if (const auto day = storedHebrewDay(st.value(4)), month = storedHebrewMonth(st.value(5)); day && month)
        if (const auto year = mdlDB::storedCode(st.value(6)); year && *year > 0)
            d.storedHebrew = HebDate { *day, *month, *year };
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
    const QString name = st.text(relation == 0 ? 0 : 1);
    return name.trimmed().isEmpty() ? QVariant() : QVariant(name);
}

bool rowExists(db::Database& db, long long recId)
{
    return db.lookup(QStringLiteral("SELECT 1 FROM Yortzite WHERE YortziteID=?"), { recId }).has_value();
}

// when: none for a stored row whose date and Hebrew day stay as stored.
long long writeYortzite(db::Database& db, const std::optional<HebDate>& h, long long recId, const QVariant& memberId,
    const QVariant& relation, const std::optional<QDateTime>& when, const QVariant& comment,
    const mdlDB::RowAsRead& asRead)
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
    // A stored relation that names none is written back as it was read.
    const std::optional<QVariant> storedRelation = day.relationKept && day.recId >= 0
        ? mdlDB::columnAsRead(day.asRead, QStringLiteral("RelationID"))
        : std::nullopt;
    if (!storedRelation && (day.relation < 0 || day.relation > 15))
        throw db::DbError(QStringLiteral("no relation was chosen"));
    if (!day.date.isValid() && !day.dateKept)
        throw db::DbError(QStringLiteral("no date was chosen"));
    db::WriteTransaction txn(db);
    const int relation = storedRelation ? -1 : day.relation;
    // A name box the user left shows the column as stored (a Null as empty): the column stays as stored
    // (a Null, a blank name). A box the user emptied, or a new day's empty box, takes the default name.
    const QVariant comment = day.recId >= 0 && mdlDB::textAsRead(day.asRead, QStringLiteral("Comment"), day.name)
        ? mdlDB::columnAsRead(day.asRead, QStringLiteral("Comment")).value_or(QVariant())
        : day.name.trimmed().isEmpty() ? defaultMemorialName(db, day.memberId, relation)
                                       : QVariant(day.name);
    // A day read with a member key that names no member keeps the key as stored.
    const std::optional<QVariant> storedMember = mdlDB::columnAsRead(day.asRead, QStringLiteral("MemberID"));
    const QVariant member = day.memberId == 0 && storedMember ? *storedMember : QVariant(day.memberId);
    const QVariant relationToStore = storedRelation ? *storedRelation : QVariant(day.relation);
    const long long id = day.dateKept
        ? writeYortzite(db, std::nullopt, day.recId, member, relationToStore, std::nullopt, comment, day.asRead)
        : writeYortzite(db, day.hebrew.value_or(hebrewOfEvening(cal, day.date)), day.recId, member, relationToStore,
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
    // A description box the user left shows the column as stored (a Null as empty), blanks around it
    // included: the column stays as stored. A description typed is cleaned as it is written.
    const QVariant comment = mdlDB::textAsRead(asRead, QStringLiteral("Comment"), typed)
        ? mdlDB::columnAsRead(asRead, QStringLiteral("Comment")).value_or(QVariant())
        : QVariant(privateEventText(typed, stored));
    if (dateKept)
        writeYortzite(db, std::nullopt, recId, memberId, kPrivateEventRelation, std::nullopt, comment, asRead);
    else
        writeYortzite(db, hebrewOfEvening(cal, when), recId, memberId, kPrivateEventRelation, when, comment, asRead);
    txn.commit();
    return true;
}

QString dayText(int day) { return mdlParashot::GetResString(1399 + day); }
QString monthText(int month) { return mdlParashot::GetResString(1299 + month); }

namespace {
// What an anniversary is: a memorial day of a relation, or a private event with its description.
QString eventHead(int code, const QString& text)
{
    if (code >= 0 && code <= 15)
        return mdlGUI::FillTemplate(mdlParashot::GetResString(2120), mdlParashot::GetResString(1200 + code), 1);
    if (code > 15)
        return mdlParashot::GetResString(1200 + code) + QLatin1Char('-') + text;
    return QString();
}
} // namespace

QString formatEventDescription(int code, const QString& text, int day, int month)
{
    const QString head = eventHead(code, text);
    return head + QStringLiteral(" , '") + dayText(day) + QStringLiteral(" , ") + monthText(month) + QLatin1Char('\'');
}

namespace {
std::optional<int> storedNumberIn(const QVariant& stored, int first, int last)
{
    if (vb::IsNull(stored))
        return std::nullopt;
    const qint32 number = mdlDB::codeClearNull(stored, first - 1);
    if (number < first || number > last)
        return std::nullopt;
    return int(number);
}

// The stored value of a field that names none of its kind, for the notice; a Null names nothing to tell.
void noteUnread(QList<mdlDB::KeptField>* unread, int caption, const QString& of, const QVariant& stored)
{
    if (!unread || vb::IsNull(stored))
        return;
    QString text = mdlParashot::GetResString(caption).trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    unread->append({ of.trimmed().isEmpty() ? text : text + QStringLiteral(" (") + of.trimmed() + u')', stored });
}

// The description of an anniversary whose stored day or month names none: both as stored, each isolated
// so that a right-to-left list shows a stored number such as "-3" as it is, not "3-".
QString withStoredDay(const QString& head, const QVariant& day, const QVariant& month)
{
    return head + QStringLiteral(" , '") + mdlGUI::IsolatedSubject(storedDayText(day)) + QStringLiteral(" , ")
        + mdlGUI::IsolatedSubject(storedMonthText(month)) + QLatin1Char('\'');
}

// Captions of the Hebrew date's parts, as the memorial day editor names them.
constexpr int kYearCaption = 1535;
constexpr int kMonthCaption = 1536;
constexpr int kDayCaption = 1537;
constexpr int kRelationCaption = 457;

void addMemberDateEvent(db::Database& db, long long memberId, const char* monthColumn, const char* dayColumn, int label,
    QList<UserEvent>& out, QList<mdlDB::KeptField>* unread)
{
    const db::Recordset st = db.OpenSnapshot(QStringLiteral("SELECT %1, %2 FROM Members WHERE MemberID=?")
                                                 .arg(QLatin1String(monthColumn), QLatin1String(dayColumn)),
        { memberId });
    if (st.Eof() || !st.value(0).isValid() || !st.value(1).isValid())
        return;
    UserEvent e;
    const std::optional<int> month = storedHebrewMonth(st.value(0));
    const std::optional<int> day = storedHebrewDay(st.value(1));
    const QString head = mdlParashot::GetResString(label);
    if (month && day) {
        e.hebMonth = *month;
        e.hebDay = *day;
        e.eventDesc = head + QStringLiteral(" , '") + dayText(e.hebDay) + QStringLiteral(" , ") + monthText(e.hebMonth)
            + QLatin1Char('\'');
    } else {
        e.eventDesc = withStoredDay(head, st.value(1), st.value(0));
        if (!day)
            noteUnread(unread, kDayCaption, head, st.value(1));
        if (!month)
            noteUnread(unread, kMonthCaption, head, st.value(0));
    }
    out.append(e);
}
} // namespace

std::optional<int> storedHebrewDay(const QVariant& stored) { return storedNumberIn(stored, 1, 30); }
std::optional<int> storedHebrewMonth(const QVariant& stored) { return storedNumberIn(stored, 1, 13); }

QString storedDayText(const QVariant& stored)
{
    if (const std::optional<int> day = storedHebrewDay(stored))
        return dayText(*day);
    return vb::IsNull(stored) ? QString() : mdlDB::storedValueText(stored);
}

QString storedMonthText(const QVariant& stored)
{
    if (const std::optional<int> month = storedHebrewMonth(stored))
        return monthText(*month);
    return vb::IsNull(stored) ? QString() : mdlDB::storedValueText(stored);
}

bool sameShownDay(const QDateTime& shown, const QDateTime& now)
{
    return shown.isValid() && now.isValid() && shown.date() == now.date()
        && (shown.time().hour() == 23) == (now.time().hour() == 23);
}

std::optional<QDate> dayOfStoredHebrew(
    const HebrewCalendar& cal, const std::optional<HebDate>& storedHebrew, const QDateTime& shown)
{
    if (!storedHebrew || !shown.isValid() || hebrewOfEvening(cal, shown) == *storedHebrew)
        return std::nullopt;
    // A Hebrew day its year lacks (a 30th of a short month) has no civil day of its own.
    const QDate civil = cal.toCivil(*storedHebrew);
    if (!civil.isValid() || cal.toHebrew(civil) != *storedHebrew)
        return std::nullopt;
    return civil;
}

QList<mdlDB::KeptField> unreadHebrewDate(const QVariant& day, const QVariant& month, const QVariant& year)
{
    QList<mdlDB::KeptField> unread;
    // A part stored as none beside a part that is stored (a day and a year without their month) is no
    // Hebrew date either: the editor shows the date's own in its place, so it is told as well.
    const bool partStored = !vb::IsNull(day) || !vb::IsNull(month) || !vb::IsNull(year);
    const auto note = [&](int caption, const QVariant& stored) {
        if (!vb::IsNull(stored)) {
            noteUnread(&unread, caption, QString(), stored);
            return;
        }
        if (!partStored)
            return;
        QString text = mdlParashot::GetResString(caption).trimmed();
        if (text.endsWith(u':'))
            text.chop(1);
        unread.append({ text, stored });
    };
    if (!storedHebrewDay(day))
        note(kDayCaption, day);
    if (!storedHebrewMonth(month))
        note(kMonthCaption, month);
    if (mdlDB::codeClearNull(year, 0) <= 0)
        note(kYearCaption, year);
    return unread;
}

QList<mdlDB::KeptField> notToldYet(const QList<mdlDB::KeptField>& fields, QSet<QString>& told)
{
    QList<mdlDB::KeptField> untold;
    for (const mdlDB::KeptField& field : fields) {
        const QString key = field.caption + QChar(0) + mdlDB::storedValueText(field.stored);
        if (!told.contains(key)) {
            told.insert(key);
            untold << field;
        }
    }
    return untold;
}

QList<UserEvent> memberEventsOfYear(
    db::Database& db, const HebrewCalendar& cal, long long memberId, int year, QList<mdlDB::KeptField>* unread)
{
    QList<UserEvent> out;
    addMemberDateEvent(db, memberId, "HebBirthdayMonth", "HebBirthdayDay", 1549, out, unread);
    addMemberDateEvent(db, memberId, "HebMarriageMonth", "HebMarriageDay", 1550, out, unread);

    db::Recordset st = db.OpenSnapshot(
        QStringLiteral(
            "SELECT Yortzite.YortziteID, Yortzite.Comment, Yortzite.HebMonth, Yortzite.HebDay, "
            "Yortzite.HebYear, Yortzite.RelationID, Members.lng2 FROM Yortzite, Members "
            "WHERE Yortzite.MemberID = Members.MemberID AND Yortzite.MemberID=? ORDER BY Yortzite.YortziteID"),
        { memberId });
    const bool yearIsLeap = cal.isLeapYear(year);
    for (; !st.Eof(); st.MoveNext()) {
        const long long recId = mdlDB::lngClearNull(st.value(0));
        const QVariant storedCode = st.value(5);
        const int code = int(mdlDB::codeClearNull(storedCode, -1));
        const QString text = mdlDB::strClearNull(st.value(1));
        // A field that names none of its kind is told with the row's name or description.
        if (!vb::IsNull(storedCode) && (code < 0 || code > kPrivateEventRelation))
            noteUnread(unread, kRelationCaption, text, storedCode);
        const std::optional<int> storedDay = storedHebrewDay(st.value(3));
        const std::optional<int> storedMonth = storedHebrewMonth(st.value(2));
        if (!storedDay || !storedMonth) {
            // Listed without a date, its day and month as stored (a Null empty), so that it can be
            // opened, fixed or deleted.
            const QString head = eventHead(code, text);
            if (!storedDay)
                noteUnread(unread, kDayCaption, text, st.value(3));
            if (!storedMonth)
                noteUnread(unread, kMonthCaption, text, st.value(2));
            out.append(
                { 0, 0, withStoredDay(head, st.value(3), st.value(2)), code == kPrivateEventRelation ? recId : -1 });
            continue;
        }
        const int d = *storedDay;
        int m = *storedMonth;
        const QVariant eventYear = st.value(4);
        // The event's own month, normalised in its own year: 12 in a common year is Adar (13). A year
        // that reads as no number is taken as none.
        bool adarCase = false;
        const qint32 readYear = mdlDB::codeClearNull(eventYear, 0);
        if (!vb::IsNull(eventYear) && readYear <= 0)
            noteUnread(unread, kYearCaption, text, eventYear);
        if (readYear > 0) {
            const int y = int(readYear);
            const bool eventLeap = cal.isLeapYear(y);
            const int ownMonth = (m == 12 && !eventLeap) ? 13 : m;
            adarCase = (ownMonth == 12 || ownMonth == 13) && yearIsLeap && !eventLeap;
        }
        bool both = false;
        if (adarCase) {
            const long long custom = mdlDB::codeClearNull(st.value(6), 0);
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
    if (event.hebDay < 1 || event.hebMonth < 1)
        return QDate();
    return cal.toCivil(HebDate { event.hebDay, event.hebMonth, year });
}

int memberPortion(db::Database& db, long long memberId)
{
    try {
        return int(
            mdlDB::codeClearNull(db.lookup(QStringLiteral("SELECT Parasha FROM Members WHERE MemberID=?"), { memberId })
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
