#include "memberrecord.h"

#include "core/db/columns/members.h"
#include "core/db/mdldb.h"
#include "core/fileerror.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "hebrewcalendar.h"
#include "memberevents.h"
#include "platform/win/ownfiles.h"
#include "platform/win/regularfile.h"
#include "storedvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <iterator>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace members {

namespace {
// A member that the database no longer holds (deleted meanwhile by another window or copy), told in
// the UI language.
db::DbError memberGone(long long memberId)
{
    return db::DbError(mdlGUI::FillSubject(mdlParashot::GetResString(4314), QString::number(memberId), 1));
}
} // namespace

QString normalizeName(const QString& name)
{
    QString s = name.trimmed();
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

QString buildFlagString(const QSet<int>& ids, int size)
{
    QString flags(size, QLatin1Char('0'));
    for (int k : ids)
        if (k >= 1 && k <= size)
            flags[k - 1] = QLatin1Char('1');
    return flags;
}

QSet<int> readFlagString(const QVariant& stored)
{
    QSet<int> ids;
    const QString flags = mdlDB::strClearNull(stored);
    for (int i = 0; i < flags.size(); ++i)
        if (flags.at(i) == QLatin1Char('1'))
            ids.insert(i + 1);
    return ids;
}

bool isValidDiscount(const QString& text)
{
    const std::optional<double> value = vb::readNumber(text);
    return value && *value >= 0.0 && *value <= 100.0;
}

bool isWholeDiscount(const QString& text)
{
    const std::optional<double> value = vb::readNumber(text);
    return value && *value == std::nearbyint(*value);
}

namespace {
QString discountText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    return vb::CStr(v.toDouble()); // in the user's locale, as the discount is typed
}

// Whether the discount box still shows the discount the row held when the card read it: the user left
// it, so it is not judged and the save leaves it as stored (12.5, 150, -5 another program wrote).
bool discountAsRead(const MemberDraft& d)
{
    const std::optional<QVariant> stored = mdlDB::columnAsRead(d.asRead, QStringLiteral("Percent"));
    return stored && !d.keptAsStored.contains(QStringLiteral("Percent")) && discountText(*stored) == d.discount;
}
} // namespace

std::optional<Refusal> validateMember(const MemberDraft& draft)
{
    if (draft.family.trimmed().isEmpty())
        return Refusal { 1947, 0, QStringLiteral("family") };
    if (draft.firstName.trimmed().isEmpty())
        return Refusal { 1948, 0, QStringLiteral("firstName") };
    if (!discountAsRead(draft) && !isValidDiscount(draft.discount))
        return Refusal { 1954, 2, QStringLiteral("discount") };
    // The column holds whole numbers: a discount typed with a fraction is refused, naming the field,
    // where it was stored rounded without a word.
    if (!discountAsRead(draft) && !isWholeDiscount(draft.discount))
        return Refusal { 4790, 2, QStringLiteral("discount"), 1655 };
    return std::nullopt;
}

namespace {
// The codes the card shows for a column that holds Null; a save over such a column that still holds
// it stores Null again.
constexpr int kTribeOfNull = 2; // Israel
constexpr int kStatusOfNull = 0; // single
constexpr int kMinyanOfNull = 0;
constexpr int kAdarCustomOfNull = 0;
constexpr int kMembershipTypeOfNull = 0; // regular

// The columns of Members that the card shows and writes back: all but the key and the family links
// that other windows keep (FatherID, MotherID and the relation to the head).
const QStringList& cardColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const char* name : { "Family", "FirstName", "MidName", "NickName", "ID", "Gender", "AmotaMember",
                 "ShevetID", "VIP", "MinyanIndex", "BirthdayDate", "HebBirthdayDay", "HebBirthdaymonth",
                 "HebBirthdayYear", "Parasha", "MembershipTypeID", "KoreTora", "KoreAftra", "DevarTora", "Hazan",
                 "TelHome", "TelWork", "MobilePhone", "Fax", "Email", "Address", "City", "Country", "Zip",
                 "MarriageDate", "HebMarriageDay", "HebMarriageMonth", "HebMarriageYear", "SpouseID", "FemilyHead",
                 "FatherName", "MotherName", "Marrid", "Percent", "PicturePath", "BlessedList" })
            names << QString::fromLatin1(name);
        names << Members::AdarCustom << Members::MailingLists << Members::Comment << Members::Roles;
        return names;
    }();
    return columns;
}
} // namespace

bool namesNoSpouse(const QVariant& stored)
{
    if (vb::IsNull(stored))
        return true;
    bool ok = false;
    const double number = stored.toDouble(&ok);
    return ok && (number == 0 || number == -1);
}

std::optional<QString> storedHebrewDayThatDiffers(const HebrewCalendar& cal, const mdlDB::RowAsRead& asRead,
    const char* dateColumn, const char* dayColumn, const char* monthColumn, const char* yearColumn)
{
    const auto column
        = [&](const char* name) { return mdlDB::columnAsRead(asRead, QString::fromLatin1(name)).value_or(QVariant()); };
    const QDateTime date = dateFromVariant(column(dateColumn));
    const std::optional<int> day = storedHebrewDay(column(dayColumn));
    const std::optional<int> month = storedHebrewMonth(column(monthColumn));
    const std::optional<qint32> year = mdlDB::storedCode(column(yearColumn));
    if (!date.isValid() || !day || !month || !year || *year <= 0)
        return std::nullopt;
    const HebDate stored { *day, *month, int(*year) };
    if (hebrewOfEvening(cal, date) == stored)
        return std::nullopt;
    return dayText(*day) + u' ' + monthText(*month) + u' ' + QString::number(*year);
}

MemberDraft loadMember(db::Database& db, long long memberId)
{
    // The card's values and the row as read are one state of the row.
    db::ReadTransaction sameState(db);
    const db::Recordset st = db.OpenSnapshot(QStringLiteral("SELECT * FROM Members WHERE MemberID=?"), { memberId });
    if (st.Eof())
        throw memberGone(memberId);
    MemberDraft d;
    d.memberId = QString::number(memberId);
    d.family = mdlDB::strClearNull(st.value("Family"));
    d.firstName = mdlDB::strClearNull(st.value("FirstName"));
    d.midName = mdlDB::strClearNull(st.value("MidName"));
    d.nickName = mdlDB::strClearNull(st.value("NickName"));
    d.mailingLists = readFlagString(st.value(Members::MailingLists));
    d.roles = readFlagString(st.value(Members::Roles));
    d.man = mdlDB::boolClearNull(st.value("Gender"), true);
    d.blessedList = mdlDB::strClearNull(st.value("BlessedList"));
    d.idNumber = mdlDB::strClearNull(st.value("id"));
    // The tribe and the marital status are kept as stored: a code that no button names checks none
    // on the card and is stored again as it was.
    // A code beyond a whole number reads as the field's default and is kept as stored (see
    // keptAsStored); the card tells every such field, and still opens.
    mdlDB::StoredNumbers stored(st);
    const auto code = [&](const char* column, int defaultValue) {
        const QString name = QString::fromLatin1(column);
        const QVariant value = st.value(name);
        if (const auto number = stored(name))
            return int(*number);
        if (!vb::IsNull(value))
            d.keptAsStored.insert(name, { defaultValue < 0 ? QVariant() : QVariant(defaultValue), value });
        return defaultValue;
    };
    d.tribe = code("ShevetID", kTribeOfNull);
    d.status = code("Marrid", kStatusOfNull);
    // A whole number that no button names checks none and is named as stored, as a code that is not
    // whole is; the card stores it again while no button is chosen.
    for (const auto& [column, shown, count] : { std::tuple { "ShevetID", d.tribe, 3 }, { "Marrid", d.status, 4 } }) {
        const QString name = QString::fromLatin1(column);
        if (!d.keptAsStored.contains(name) && !vb::IsNull(st.value(name)) && (shown < 0 || shown >= count))
            d.keptAsStored.insert(name, { QVariant(shown), st.value(name) });
    }
    // The minyan, the membership type, the Adar custom and the portion are kept as stored: a code
    // that names no entry is shown as its number by the card and stored again as it was.
    d.minyan = code("MinyanIndex", kMinyanOfNull);
    d.adarCustom = code(Members::AdarCustom.data(), kAdarCustomOfNull);
    d.storedBirth = st.storedValue("BirthdayDate");
    d.birth = dateFromVariant(st.value("BirthdayDate"));
    d.parasha = code("Parasha", -1);
    d.membershipType = code("MembershipTypeID", kMembershipTypeOfNull);
    d.amota = mdlDB::boolClearNull(st.value("AmotaMember"));
    d.vip = mdlDB::boolClearNull(st.value("VIP"));
    d.devarTora = mdlDB::boolClearNull(st.value("DevarTora"));
    d.koreTora = mdlDB::boolClearNull(st.value("KoreTora"));
    d.koreAftra = mdlDB::boolClearNull(st.value("KoreAftra"));
    d.hazan = mdlDB::boolClearNull(st.value("Hazan"));
    d.familyHead = mdlDB::boolClearNull(st.value("FemilyHead"));
    d.telHome = mdlDB::strClearNull(st.value("TelHome"));
    d.telWork = mdlDB::strClearNull(st.value("TelWork"));
    d.mobile = mdlDB::strClearNull(st.value("MobilePhone"));
    d.fax = mdlDB::strClearNull(st.value("Fax"));
    d.email = mdlDB::strClearNull(st.value("Email"));
    d.address = mdlDB::strClearNull(st.value("Address"));
    d.city = mdlDB::strClearNull(st.value("City"));
    d.country = mdlDB::strClearNull(st.value("Country"));
    d.zip = mdlDB::strClearNull(st.value("Zip"));
    d.storedMarriage = st.storedValue("MarriageDate");
    d.marriage = dateFromVariant(st.value("MarriageDate"));
    d.comment = mdlDB::strClearNull(st.value(Members::Comment));
    d.fatherName = mdlDB::strClearNull(st.value("FatherName"));
    d.motherName = mdlDB::strClearNull(st.value("MotherName"));
    // A spouse key that names no member (one that is not whole, or beyond a whole number) shows none
    // and is kept as stored.
    d.spouseId = code("SpouseID", -1);
    // A discount stored as a text that reads as no number shows 0 and is kept as stored.
    const QVariant percent = st.value("Percent");
    if (percent.typeId() == QMetaType::QString && !vb::IsNumeric(percent))
        d.keptAsStored.insert(QStringLiteral("Percent"), { QVariant(0.0), percent });
    d.discount = d.keptAsStored.contains(QStringLiteral("Percent")) ? QStringLiteral("0") : discountText(percent);
    d.storedPicturePath = mdlDB::strClearNull(st.value("PicturePath"));
    d.picturePath = d.storedPicturePath;
    d.asRead = mdlDB::readRowAsRead(db, QStringLiteral("Members"), QStringLiteral("MemberID"), memberId, cardColumns());
    // A field stored as none (Null) that the card shows as a value (the gender as a woman's, the tribe
    // as Israel, the status as single, the minyan as the first, the membership type as regular) is
    // shown so and told as empty. While the field still shows that value, the save's value for it is
    // Null, the value kept here: an OK that leaves the field writes nothing to its column. A Null of a
    // Yes/No column reads as No, so the row itself tells which are Null.
    static const char* const shownForNull[] = { "Gender", "ShevetID", "Marrid", "MinyanIndex", "MembershipTypeID" };
    QStringList isNull;
    for (const char* column : shownForNull)
        isNull << QString::fromLatin1(column) + QStringLiteral(" IS NULL");
    const db::Recordset nulls = db.OpenSnapshot(
        QStringLiteral("SELECT %1 FROM Members WHERE MemberID=?").arg(isNull.join(QStringLiteral(", "))), { memberId });
    for (int i = 0; i < int(std::size(shownForNull)); ++i)
        if (!nulls.Eof() && nulls.value(i).toInt() != 0)
            d.keptAsStored.insert(QString::fromLatin1(shownForNull[i]), { QVariant(), QVariant() });
    // A gender stored as a text that is no number reads as a man's: told and kept as stored as well.
    if (const QVariant gender = st.value("Gender"); !vb::IsNull(gender) && !vb::IsNumeric(gender))
        d.keptAsStored.insert(QStringLiteral("Gender"), { QVariant(d.man), gender });
    return d;
}

HeadValues loadHeadValues(db::Database& db, long long memberId)
{
    const db::Recordset st = db.OpenSnapshot(QStringLiteral("SELECT * FROM Members WHERE MemberID=?"), { memberId });
    if (st.Eof())
        throw memberGone(memberId);
    HeadValues h;
    h.family = mdlDB::strClearNull(st.value("Family"));
    h.firstName = mdlDB::strClearNull(st.value("FirstName"));
    h.midName = mdlDB::strClearNull(st.value("MidName"));
    h.address = mdlDB::strClearNull(st.value("Address"));
    h.country = mdlDB::strClearNull(st.value("Country"));
    h.city = mdlDB::strClearNull(st.value("City"));
    h.telHome = mdlDB::strClearNull(st.value("TelHome"));
    h.fax = mdlDB::strClearNull(st.value("Fax"));
    h.zip = mdlDB::strClearNull(st.value("Zip"));
    h.gender = st.value("Gender");
    h.spouseId = st.value("SpouseID");
    h.shevet = st.value("ShevetID");
    return h;
}

HeadValues headValuesOf(const MemberDraft& d)
{
    HeadValues h;
    h.family = normalizeName(d.family);
    h.firstName = normalizeName(d.firstName);
    h.midName = normalizeName(d.midName);
    h.address = d.address;
    h.country = d.country;
    h.city = d.city;
    h.telHome = d.telHome;
    h.fax = d.fax;
    h.zip = d.zip;
    h.gender = d.man;
    h.spouseId = d.spouseId >= 0 ? QVariant(d.spouseId) : QVariant();
    h.shevet = d.tribe;
    return h;
}

namespace {
void copyFromHead(MemberDraft& d, const HeadValues& head)
{
    d.family = head.family;
    d.address = head.address;
    d.country = head.country;
    d.city = head.city;
    d.telHome = head.telHome;
    d.fax = head.fax;
    d.zip = head.zip;
}
} // namespace

MemberDraft newSpouseDraft(const HeadValues& head)
{
    MemberDraft d;
    d.status = 1;
    // The head counts as a man only when its gender is True.
    const bool headIsMan = head.gender.isValid() && !head.gender.isNull() && mdlDB::boolClearNull(head.gender);
    d.man = !headIsMan;
    copyFromHead(d, head);
    return d;
}

MemberDraft newChildDraft(db::Database& db, const HeadValues& head)
{
    MemberDraft d;
    // Here an unknown gender counts as a man.
    const bool headIsMan = mdlDB::boolClearNull(head.gender, true);
    const QString headName = (head.firstName + QLatin1Char(' ') + head.midName).trimmed();
    (headIsMan ? d.fatherName : d.motherName) = headName;
    const long long spouse = mdlDB::codeClearNull(head.spouseId, -1);
    if (spouse >= 0) {
        const db::Recordset st
            = db.OpenSnapshot(QStringLiteral("SELECT FirstName, MidName FROM Members WHERE MemberID=?"), { spouse });
        if (!st.Eof()) {
            const QString spouseName = (st.text(0) + QLatin1Char(' ') + st.text(1)).trimmed();
            (headIsMan ? d.motherName : d.fatherName) = spouseName;
        }
    }
    const long long shevet = mdlDB::codeClearNull(head.shevet, 2);
    d.tribe = (shevet == 0 || shevet == 1) ? int(shevet) : 2;
    copyFromHead(d, head);
    return d;
}

namespace {

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Whether a stored picture path names a file of the pic folder that may be removed: a regular
// file reached from the folder without a link or a "." or ".." on the way, so that a removal
// never reaches through a link to a file elsewhere. The folder itself may be reached through
// links (a linked home folder): it is compared by its real path. Even so it must be a copy the
// program may delete (platform::win::removableCopy): of one name only, in the real pic folder, and
// none of the program's own files (a pic folder that is a link to db or conf leads to those).
bool removableInside(const QString& file, const QString& folder)
{
    if (!platform::win::removableCopy(localPath(file), localPath(folder), platform::win::programFiles()))
        return false;
    const QString realFolder = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(file);
    if (realFolder.isEmpty() || !info.isFile())
        return false;
    // As stored, not cleaned: "link/.." leads wherever the link points, not back to the folder.
    QString path = QDir::isAbsolutePath(file) ? file : QDir::currentPath() + QLatin1Char('/') + file;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    for (;;) {
        if (QFileInfo(path).isSymLink())
            return false;
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return false; // the root: the folder was not on the way
        if (QFileInfo(parent).canonicalFilePath() == realFolder)
            return true;
        path = parent;
    }
}

// Whether the regular file standing at path (the name itself looked at) is the file of the number given.
bool standsAsFileNumber(const QString& path, dev_t device, ino_t number)
{
    struct stat standing;
    return ::lstat(QFile::encodeName(path).constData(), &standing) == 0 && S_ISREG(standing.st_mode)
        && standing.st_dev == device && standing.st_ino == number;
}

// The picture files of one save. A new picture is copied under a temporary name that carries its own
// file number; before the row is committed the copy is given, as a second name, the name its row
// stores, only where nothing stands there (place()), and the temporary name goes once the row is
// committed (publish()). A name taken meanwhile fails the save, told, before anything is committed; a
// save that fails leaves neither name, and one that is killed leaves the temporary name, by which the
// start's settling knows the copy for the program's (settlePictureCopies). A replaced picture is
// removed only once the row is committed, and only when no other row names it.
class PictureCopies
{
public:
    explicit PictureCopies(const QString& picFolder)
        : m_picFolder(picFolder)
    {
    }
    ~PictureCopies()
    {
        // A save that did not commit: the stored name goes too, while it is still this copy.
        for (const Copy& copy : std::as_const(m_copies)) {
            if (copy.placed && standsAsFileNumber(copy.final, copy.device, copy.number))
                ::unlink(QFile::encodeName(copy.final).constData());
            QFile::remove(copy.temporary);
        }
    }
    PictureCopies(const PictureCopies&) = delete;
    PictureCopies& operator=(const PictureCopies&) = delete;

    // The PicturePath to store for a draft whose picture changed, copying a newly chosen picture
    // under its temporary name.
    QString stage(const MemberDraft& d);
    // Inside the save's transaction, before its commit: each copy takes the name its row stores, only
    // where nothing stands. Throws nameTakenMeanwhile (the transaction then rolls back, and the copies
    // go) when something came under it since stage().
    void place();
    // After the commit: the copies' temporary names go, and the replaced pictures that no row of db
    // names any more.
    void publish(db::Database& db);

private:
    struct Copy
    {
        QString temporary, final;
        dev_t device = 0;
        ino_t number = 0;
        bool placed = false;
    };
    QString m_picFolder;
    QList<Copy> m_copies;
    QStringList m_replaced;
};

// Whether a row of db (a member's picture or the synagogue's logo) names the file at path: by its path,
// or by the file it leads to.
bool pictureNamedByARow(db::Database& db, const QString& path)
{
    struct stat file;
    const bool known = ::stat(QFile::encodeName(path).constData(), &file) == 0;
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    db::ReadTransaction snapshot(db);
    for (const char* sql : { "SELECT PicturePath FROM Members WHERE PicturePath IS NOT NULL AND PicturePath<>''",
             "SELECT Logo FROM SynagogueInfo WHERE Logo IS NOT NULL AND Logo<>''" }) {
        for (const QVector<QVariant>& row : db.readRows(QString::fromLatin1(sql))) {
            const QString named = QDir::fromNativeSeparators(mdlDB::strClearNull(row.value(0)).trimmed());
            if (QDir::cleanPath(named) == cleaned)
                return true;
            struct stat standing;
            if (known && ::stat(QFile::encodeName(named).constData(), &standing) == 0 && standing.st_dev == file.st_dev
                && standing.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

QString PictureCopies::stage(const MemberDraft& d)
{
    if (!d.pictureChanged)
        return QString();
    const QString stored = d.storedPicturePath.trimmed();
    const QString chosen = d.picturePath.trimmed();
    if (stored == chosen)
        return d.storedPicturePath;
    if (chosen.size() > kPicturePathLimit)
        throw db::DbError(mdlParashot::GetResString(1967)); // the path is longer than its field, in the UI language
    if (!chosen.isEmpty()) {
        using platform::win::FileKind;
        if (const auto state = platform::win::checkRegularFile(chosen, FileKind::Picture);
            state != platform::win::OpenResult::Opened)
            throw FileError::ofRead(chosen, state, FileKind::Picture);
    }
    if (chosen.isEmpty()) {
        if (!stored.isEmpty() && removableInside(stored, m_picFolder))
            m_replaced << stored;
        return QString();
    }
    const int dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 && dot > chosen.lastIndexOf(QLatin1Char('/')) ? chosen.mid(dot) : QString();
    // The names that a copy waits under for its final name (the program's own, or a name of that
    // form of the user's): such a final name is not chosen either.
    QSet<QString> waiting;
    for (const QString& name : QDir(m_picFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (!name.endsWith(QLatin1String(kPictureCopySuffix)))
            continue;
        const QString stem = name.chopped(int(qstrlen(kPictureCopySuffix)));
        waiting << stem << stem.left(stem.lastIndexOf(u'.'));
    }
    for (int n = 0;; ++n) {
        const QString target = QDir(m_picFolder).filePath(QString::number(n) + ext);
        // A name that stands in any form (a file, a folder, a link, a link that leads nowhere) is the
        // user's or another copy's, never one to choose.
        if (nameStands(target) || waiting.contains(QFileInfo(target).fileName()))
            continue;
        // What the row stores is the copy's path under the pic folder, not the chosen one: in a deep
        // installation it can pass the field although the chosen path does not. It is judged before
        // anything is copied.
        const QString toStore = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
        if (toStore.size() > kPicturePathLimit)
            throw db::DbError(mdlParashot::GetResString(1967));
        // A pic folder that cannot be made is told as such, naming it.
        makeFolder(m_picFolder);
        // Through the one reader: what stands at the chosen name now is never waited on (a pipe, a
        // device), nor copied when larger than a picture may be. The copy is made only where no name
        // stands, under a name that carries its own file's number (pictureCopyName), so that the
        // start's settling knows it for the program's: one that came meanwhile is passed by, and only
        // the copy made here is ever recorded, renamed or removed.
        const QString finalName = QFileInfo(target).fileName();
        const QString temporary = copyWholeFileNumbered(
            chosen, platform::win::FileKind::Picture, m_picFolder,
            [&](quint64 number) { return pictureCopyName(finalName, number); }, target);
        if (temporary.isEmpty())
            continue;
        struct stat made;
        if (::lstat(QFile::encodeName(temporary).constData(), &made) != 0) {
            QFile::remove(temporary);
            throw FileError::notWritten(QStringLiteral("The picture cannot be stored as "), target);
        }
        m_copies.append({ temporary, target, made.st_dev, made.st_ino, false });
        if (!stored.isEmpty() && removableInside(stored, m_picFolder))
            m_replaced << stored;
        return toStore;
    }
}

void PictureCopies::place()
{
    // A second name made only where none stands: nothing there is followed or replaced.
    for (Copy& copy : m_copies) {
        const QByteArray temporary = QFile::encodeName(copy.temporary);
        const QByteArray final = QFile::encodeName(copy.final);
        if (::link(temporary.constData(), final.constData()) == 0) {
            copy.placed = true;
            continue;
        }
        if (errno == EEXIST)
            throw nameTakenMeanwhile(copy.final);
        // A file system without a second name for a file: the copy is renamed there, where none stands.
        if (!renameToNewName(copy.temporary, copy.final)) {
            if (nameStands(copy.final))
                throw nameTakenMeanwhile(copy.final);
            throw FileError::notWritten(QStringLiteral("The picture cannot be stored as "), copy.final);
        }
        copy.placed = true;
    }
}

void PictureCopies::publish(db::Database& db)
{
    // The row is committed: the copy keeps the name it stores, and only that one.
    for (const Copy& copy : std::as_const(m_copies))
        if (standsAsFileNumber(copy.temporary, copy.device, copy.number))
            ::unlink(QFile::encodeName(copy.temporary).constData());
    m_copies.clear();
    for (const QString& old : std::as_const(m_replaced)) {
        // A picture another row still names (another member's, the logo) is that row's too.
        if (!removableInside(old, m_picFolder) || pictureNamedByARow(db, old))
            continue;
        if (platform::win::removeCopy(localPath(old), localPath(m_picFolder), platform::win::programFiles()) != 0)
            mdlPublic::WriteLog(QStringLiteral("saveMember: could not remove the earlier picture ") + old);
    }
    m_replaced.clear();
}

QVariant nullIfInvalid(const QDateTime& dt) { return dateToVariant(dt); }

// Whether the member's family head mark is stored as Null (its reading, as every Yes/No column's, is No).
bool headMarkStoredNull(db::Database& db, long long memberId)
{
    return db.lookup(QStringLiteral("SELECT 1 FROM Members WHERE MemberID=? AND FemilyHead IS NULL"), { memberId })
        .has_value();
}

// Writes the card's row and its family links inside the caller's transaction; returns the MemberID.
// picturePath is stored when the draft's picture changed.
long long writeMember(db::Database& db, const HebrewCalendar& cal, const MemberDraft& d, const QString& picturePath)
{
    const bool isNew = d.memberId.trimmed().isEmpty();
    QVariantList values;
    QStringList columns;
    // A value the card could not show stays as it was stored while its field shows what it was shown
    // with: its column is not written at all, for a value that no date or number of the program
    // holds (a date millions of years away, an infinity) would not come back from its reading as it
    // was stored.
    const auto keptUnchanged = [&](const char* column, const QVariant& value) {
        const auto kept = d.keptAsStored.constFind(QString::fromLatin1(column));
        return kept != d.keptAsStored.constEnd() && value == kept->first;
    };
    // The column's value as the card read it; none when no row was read.
    const auto asRead = [&](const char* column) -> std::optional<QVariant> {
        const qsizetype i = d.asRead.columns.indexOf(QString::fromLatin1(column));
        if (i < 0 || i >= d.asRead.values.size())
            return std::nullopt;
        return d.asRead.values.at(i);
    };
    auto set = [&](const char* column, const QVariant& value) {
        if (!isNew && keptUnchanged(column, value))
            return;
        columns << QString::fromLatin1(column);
        values << (keptUnchanged(column, value) ? d.keptAsStored.value(columns.last()).second : value);
    };
    // A text box left empty over a stored Null leaves the Null: the box showed it empty.
    const auto setText = [&](const char* column, const QString& text) {
        set(column, mdlDB::textOverRowAsRead(d.asRead, QString::fromLatin1(column), text));
    };
    // A code the card shows as its default over a stored Null leaves the Null.
    const auto setCode = [&](const char* column, int code, int shownForNull) {
        set(column, mdlDB::valueOverRowAsRead(d.asRead, QString::fromLatin1(column), code, shownForNull));
    };
    // A Yes/No box the user left as the card showed it leaves its column as stored (a Null as well).
    const auto yesNoAsRead = [&](const char* column, bool checked, bool shownForNoNumber = false) {
        return !isNew && mdlDB::checkAsRead(d.asRead, QString::fromLatin1(column), checked, shownForNoNumber);
    };
    const auto setYesNo = [&](const char* column, bool checked, bool shownForNoNumber = false) {
        if (!yesNoAsRead(column, checked, shownForNoNumber))
            set(column, checked);
    };
    // A name box the user left shows its column as stored (a Null as empty), blanks around it and a
    // small first letter included ("de Silva"): its column stays as stored. A name the user typed is
    // cleaned as it is written.
    const auto setTypedText = [&](const char* column, const QString& text, QString (*clean)(const QString&)) {
        if (!isNew && mdlDB::textAsRead(d.asRead, QString::fromLatin1(column), text))
            return;
        setText(column, clean(text));
    };
    setTypedText("Family", d.family, normalizeName);
    setTypedText("FirstName", d.firstName, normalizeName);
    setTypedText("MidName", d.midName, normalizeName);
    setTypedText("NickName", d.nickName, normalizeName);
    setText("id", d.idNumber);
    setYesNo("Gender", d.man, true);
    setCode("ShevetID", d.tribe, kTribeOfNull);
    setCode("Marrid", d.status, kStatusOfNull);
    setCode(Members::AdarCustom.data(), d.adarCustom, kAdarCustomOfNull);
    setYesNo("AmotaMember", d.amota);
    setYesNo("VIP", d.vip);
    setYesNo("DevarTora", d.devarTora);
    // A woman's role boxes are greyed and show her roles as stored: while her gender is left as read,
    // a box left as shown keeps its column as stored; the roles are cleared when the user makes the
    // member a woman.
    const bool genderAsRead = yesNoAsRead("Gender", d.man, true);
    const auto setHonour = [&](const char* column, bool shown) {
        if (!(genderAsRead && yesNoAsRead(column, shown)))
            set(column, d.honourBoxesEnabled && shown);
    };
    setHonour("KoreTora", d.koreTora);
    setHonour("KoreAftra", d.koreAftra);
    setHonour("Hazan", d.hazan);
    setCode("MinyanIndex", d.minyan, kMinyanOfNull);
    setCode("MembershipTypeID", d.membershipType, kMembershipTypeOfNull);
    setText("TelHome", d.telHome);
    setText("TelWork", d.telWork);
    setText("MobilePhone", d.mobile);
    setText("Fax", d.fax);
    setText("Email", d.email);
    setText("Address", d.address);
    setText("City", d.city);
    setText("Country", d.country);
    setText("Zip", d.zip);
    // A date the user left as the card read it: its civil and Hebrew days stay as stored, a Hebrew
    // day that is not the civil date's (the day that is kept) or a Null one too.
    const auto dateAsRead = [&](const char* column, const QDateTime& now) {
        const std::optional<QVariant> stored = asRead(column);
        return !isNew && stored && dateFromVariant(*stored) == (now.isValid() ? now : QDateTime());
    };
    // A birth date kept as stored keeps its Hebrew day as stored too.
    if (keptUnchanged("BirthdayDate", dateToVariant(d.birth))) {
        set("BirthdayDate", dateToVariant(d.birth));
    } else if (dateAsRead("BirthdayDate", d.birth)) {
        // Nothing of the birth date is written.
    } else if (d.birth.isValid()) {
        const HebDate h = hebrewOfEvening(cal, d.birth);
        set("BirthdayDate", vb::toSerialDate(d.birth));
        set("HebBirthdayDay", h.day);
        set("HebBirthdaymonth", h.month);
        set("HebBirthdayYear", h.year);
    } else {
        for (const char* c : { "BirthdayDate", "HebBirthdayDay", "HebBirthdaymonth", "HebBirthdayYear" })
            set(c, QVariant());
    }
    set("Parasha", d.parasha >= 0 ? QVariant(d.parasha) : QVariant());
    setYesNo("FemilyHead", d.familyHead);
    // A stored status that names none of the card's (Null, which the card shows as single, or a
    // number no button names) and that the user left as it was tells nothing of the spouse and the
    // marriage: they stay as stored, and no other member's spouse link to this one is touched.
    const bool statusUnknownAsRead = [&] {
        const std::optional<QVariant> stored = asRead("Marrid");
        if (isNew || !stored)
            return false;
        if (const auto number = mdlDB::storedCode(*stored); number && *number >= 0 && *number <= 3)
            return false;
        const QVariant written = mdlDB::valueOverRowAsRead(d.asRead, QStringLiteral("Marrid"), d.status, kStatusOfNull);
        return vb::IsNull(*stored) ? vb::IsNull(written) : keptUnchanged("Marrid", written);
    }();
    QVariant spouse, marriage, hebDay, hebMonth, hebYear;
    if (statusUnknownAsRead) {
        // Nothing of the spouse or the marriage is written.
    } else if (d.familyHead && (d.status == 1 || d.status == 3)) {
        if (d.spouseId >= 0)
            spouse = d.spouseId;
        marriage = nullIfInvalid(d.marriage);
        if (d.marriage.isValid()) {
            const HebDate h = hebrewOfEvening(cal, d.marriage);
            hebDay = h.day;
            hebMonth = h.month;
            hebYear = h.year;
        }
    }
    // A stored "no spouse" (namesNoSpouse) stays as stored while the card writes none.
    const std::optional<QVariant> spouseAsRead = asRead("SpouseID");
    if (!statusUnknownAsRead && (isNew || !spouse.isNull() || !spouseAsRead || !namesNoSpouse(*spouseAsRead)))
        set("SpouseID", spouse);
    const bool marriageKept = keptUnchanged("MarriageDate", marriage);
    const bool marriageAsRead = !marriageKept && dateAsRead("MarriageDate", dateFromVariant(marriage));
    if (!statusUnknownAsRead && !marriageAsRead)
        set("MarriageDate", marriage);
    if (!statusUnknownAsRead && !marriageKept && !marriageAsRead) {
        set("HebMarriageDay", hebDay);
        set("HebMarriageMonth", hebMonth);
        set("HebMarriageYear", hebYear);
    }
    // A discount typed is whole (validateMember): it is stored as the whole number the column holds,
    // where a real bound as it was read would stay a real in the whole-number column. A discount the
    // user left stays as stored.
    if (isNew || !discountAsRead(d))
        set("Percent",
            mdlDB::valueOverRowAsRead(
                d.asRead, QStringLiteral("Percent"), std::nearbyint(vb::readNumber(d.discount).value_or(0)), 0.0));
    if (d.pictureChanged)
        set("PicturePath", picturePath);
    const auto trimmedText = [](const QString& text) { return text.trimmed(); };
    setTypedText("FatherName", d.fatherName, trimmedText);
    setTypedText("MotherName", d.motherName, trimmedText);
    // A comment the user empties is stored as Null; one left as read stays as stored (an empty text too).
    if (isNew || !mdlDB::textAsRead(d.asRead, QString::fromLatin1(Members::Comment.data()), d.comment))
        set(Members::Comment.data(), d.comment.isEmpty() ? QVariant() : QVariant(d.comment));
    // The card's box holds what is typed to the column's size; a longer stored list, which the
    // user did not edit, is kept whole.
    setText("BlessedList", d.blessedList);
    // A flag string is written at the column's full size when its flags changed; one that names the
    // flags the card holds (a shorter one, as another program or an import wrote it) stays as stored.
    for (const auto& [column, ids] :
        { std::pair { Members::Roles, &d.roles }, { Members::MailingLists, &d.mailingLists } }) {
        const std::optional<QVariant> stored = asRead(column.data());
        if (isNew || !stored || readFlagString(*stored) != *ids)
            set(column.data(), buildFlagString(*ids, kFlagStringSize));
    }

    long long id = 0;
    if (isNew) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db.Execute(QStringLiteral("INSERT INTO Members (%1) VALUES (%2)")
                       .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
        id = db.lastInsertId();
    } else {
        id = d.memberId.trimmed().toLongLong();
        // Another copy (or window) that stored the member since the card read it keeps what it stored.
        mdlDB::requireRowAsRead(db, d.asRead);
        QStringList assigns;
        for (const QString& c : columns)
            assigns << c + QStringLiteral("=?");
        QVariantList params = values;
        params << id;
        if (db.Execute(
                QStringLiteral("UPDATE Members SET %1 WHERE MemberID=?").arg(assigns.join(QLatin1Char(','))), params)
            != 1)
            throw memberGone(id);
    }
    // A member who is not a family head leaves no family behind him; a mark stored as Null (a file another
    // program wrote; the card shows it cleared) tells nothing of it, and while the box is left so no other
    // member's link to him is touched, as with an unknown status. The row is as the card read it here.
    if (!d.familyHead && !(yesNoAsRead("FemilyHead", false) && headMarkStoredNull(db, id)))
        db.Execute(QStringLiteral("UPDATE Members SET FatherID=Null WHERE FatherID=?"), { id });
    if (!statusUnknownAsRead && (d.status == 0 || d.status == 2))
        db.Execute(QStringLiteral("UPDATE Members SET SpouseID=Null WHERE SpouseID=?"), { id });
    return id;
}

} // namespace

long long saveMember(db::Database& db, const HebrewCalendar& cal, const MemberDraft& d, const PictureStore& pictures)
{
    // The picture is copied before the transaction, so that a large file does not hold the database.
    PictureCopies copies(pictures.picFolder);
    const QString picture = copies.stage(d);
    db::WriteTransaction txn(db);
    const long long id = writeMember(db, cal, d, picture);
    copies.place();
    txn.commit();
    copies.publish(db);
    return id;
}

FamilySave saveMemberWithNewSpouse(db::Database& db, const HebrewCalendar& cal, const MemberDraft& head,
    const MemberDraft& spouse, const PictureStore& pictures)
{
    PictureCopies copies(pictures.picFolder);
    const QString spousePicture = copies.stage(spouse);
    const QString headPicture = copies.stage(head);
    db::WriteTransaction txn(db);
    FamilySave saved;
    saved.spouseId = writeMember(db, cal, spouse, spousePicture);
    MemberDraft linked = head;
    linked.spouseId = saved.spouseId;
    saved.headId = writeMember(db, cal, linked, headPicture);
    copies.place();
    txn.commit();
    copies.publish(db);
    return saved;
}

namespace {
// Gives the copy at temporary the first free name "<n><the extension of taken>" of its folder, and has
// every member's row that names taken name it: false, all left as it was, when that cannot be done.
bool movePictureCopy(db::Database& db, const QString& temporary, const QString& taken)
{
    const QFileInfo takenInfo(taken);
    const QString name = takenInfo.fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    for (int n = 0; n < 100000; ++n) {
        const QString target = takenInfo.dir().filePath(QString::number(n) + ext);
        if (nameStands(target) || nameStands(target + QLatin1String(kPictureCopySuffix)))
            continue;
        if (!renameToNewName(temporary, target))
            continue;
        try {
            db::WriteTransaction txn(db);
            for (const QVector<QVariant>& row : db.readRows(QStringLiteral(
                     "SELECT MemberID, PicturePath FROM Members WHERE PicturePath IS NOT NULL AND PicturePath<>''"))) {
                if (QDir::cleanPath(QDir::fromNativeSeparators(mdlDB::strClearNull(row.value(1))))
                    == QDir::cleanPath(taken))
                    db.Execute(QStringLiteral("UPDATE Members SET PicturePath=? WHERE MemberID=?"),
                        { QDir::toNativeSeparators(target), row.value(0) });
            }
            txn.commit();
            mdlPublic::WriteLog(
                QStringLiteral("A picture copy whose name was taken by another file was put as ") + target);
            return true;
        } catch (const std::exception&) {
            renameToNewName(target, temporary);
            return false;
        }
    }
    return false;
}
} // namespace

QString pictureCopyName(const QString& finalName, quint64 fileNumber)
{
    return finalName + u'.' + QString::number(fileNumber, 16) + QLatin1String(kPictureCopySuffix);
}

int settlePictureCopies(db::Database& db, const QString& picFolder)
{
    const QDir dir(picFolder);
    // The copies the program made are files (a link is none of them) whose name carries their own
    // number: a file of such a name with another number, or of another form, is the user's, and is left.
    static const QRegularExpression copyName(QStringLiteral("^(.+)\\.([0-9a-f]{1,16})")
        + QRegularExpression::escape(QLatin1String(kPictureCopySuffix)) + u'$');
    QList<std::pair<QString, QString>> leftOver; // a copy made by the program, and its final name
    for (const QString& name : dir.entryList({ QStringLiteral("*") + QLatin1String(kPictureCopySuffix) },
             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = copyName.match(name);
        struct stat standing;
        if (!m.hasMatch() || ::lstat(QFile::encodeName(dir.absoluteFilePath(name)).constData(), &standing) != 0
            || !S_ISREG(standing.st_mode) || quint64(standing.st_ino) != m.captured(2).toULongLong(nullptr, 16)
            || pictureCopyName(m.captured(1), quint64(standing.st_ino)) != name)
            continue;
        leftOver.append({ dir.absoluteFilePath(name), dir.absoluteFilePath(m.captured(1)) });
    }
    if (leftOver.isEmpty())
        return 0;
    QSet<QString> referenced;
    for (const QVector<QVariant>& row : db.readRows(
             QStringLiteral("SELECT PicturePath FROM Members WHERE PicturePath IS NOT NULL AND PicturePath<>''")))
        referenced.insert(QDir::cleanPath(QDir::fromNativeSeparators(mdlDB::strClearNull(row.value(0)))));
    int removed = 0;
    for (const auto& [temporary, final] : std::as_const(leftOver)) {
        struct stat copy;
        const bool known = ::lstat(QFile::encodeName(temporary).constData(), &copy) == 0;
        // The copy under its stored name too (a save killed after the name was given): that name is the
        // program's while it is this very file.
        const bool alsoFinal = known && standsAsFileNumber(final, copy.st_dev, copy.st_ino);
        if (referenced.contains(QDir::cleanPath(final))) {
            // A save killed after its commit: its row names the picture, so it is kept under that name.
            if (!alsoFinal && renameToNewName(temporary, final))
                continue;
            // A file that came under that name since is not the picture: the copy takes a free name and
            // the rows that named the taken one name the copy.
            if (!alsoFinal && known && nameStands(final) && movePictureCopy(db, temporary, final))
                continue;
        } else if (alsoFinal) {
            // A save killed before its commit: no row names the name it was given.
            ::unlink(QFile::encodeName(final).constData());
        }
        // Only a copy the program may delete: a pic folder that leads to db or conf holds none. A copy
        // that also stands under its stored name is the program's by its own number under both.
        const bool gone = alsoFinal && referenced.contains(QDir::cleanPath(final))
            ? ::unlink(QFile::encodeName(temporary).constData()) == 0
            : platform::win::removeCopy(localPath(temporary), localPath(picFolder), platform::win::programFiles()) == 0;
        if (gone)
            ++removed;
        else
            mdlPublic::WriteLog(QStringLiteral("Could not remove the unfinished picture copy ") + temporary);
    }
    return removed;
}

bool pictureIsProgramFile(const QString& path, const QString& picFolder)
{
    if (path.trimmed().isEmpty())
        return false;
    const platform::win::ProgramFiles own = platform::win::besides(platform::win::programFiles(), localPath(picFolder));
    return platform::win::programFileOf(localPath(QDir::fromNativeSeparators(path.trimmed())), own)
        != platform::win::ProgramFile::None;
}

std::optional<QString> deleteRefusal(db::Database& db, long long memberId)
{
    if (memberId < 0)
        return QString();
    {
        const db::Recordset st = db.OpenSnapshot(
            QStringLiteral("SELECT Family, FirstName FROM Members WHERE FemilyHead=-1 AND SpouseID=?"), { memberId });
        if (!st.Eof())
            return mdlParashot::GetResString(1991) + QLatin1Char(' ') + mdlDB::strClearNull(st.value(0))
                + QLatin1Char(' ') + mdlDB::strClearNull(st.value(1));
    }
    struct Ref
    {
        const char* sql;
        int textId;
    };
    static const Ref refs[] = {
        { "SELECT 1 FROM Accountancy WHERE MemberID=? LIMIT 1", 1984 },
        { "SELECT 1 FROM AliyotMgmt WHERE MemberID=? LIMIT 1", 1985 },
        { "SELECT 1 FROM Yortzite WHERE MemberID=? LIMIT 1", 1986 },
        { "SELECT 1 FROM Seat WHERE memID=? LIMIT 1", 3255 },
    };
    for (const Ref& r : refs)
        if (db.lookup(QString::fromLatin1(r.sql), { memberId }))
            return mdlParashot::GetResString(r.textId);
    return std::nullopt;
}

void deleteMember(db::Database& db, long long memberId)
{
    db::WriteTransaction txn(db);
    db.Execute(QStringLiteral("UPDATE Members SET FatherID=Null WHERE FatherID=?"), { memberId });
    if (db.Execute(QStringLiteral("DELETE FROM Members WHERE MemberID=?"), { memberId }) != 1)
        throw memberGone(memberId);
    txn.commit();
}

QString fullName(const QString& family, const QString& first, const QString& mid, bool withFamily)
{
    QString tpl = mdlParashot::GetResString(2121);
    if (tpl.isEmpty())
        tpl = QStringLiteral("%%%1 %%%2 %%%3");
    tpl = mdlGUI::FillTemplate(tpl, withFamily ? family : QString(), 1);
    tpl = mdlGUI::FillTemplate(tpl, first, 2);
    tpl = mdlGUI::FillTemplate(tpl, mid, 3);
    return tpl.trimmed();
}

QList<SpouseCandidate> spouseCandidates(db::Database& db, bool forMan, long long excludedId)
{
    db::Recordset st = db.OpenSnapshot(
        QStringLiteral("SELECT MemberID, FirstName, Family, MidName FROM Members WHERE MemberID<>? AND Gender=? "
                       "AND FemilyHead=0 AND Marrid<>0 AND Marrid<>2 AND MemberID NOT IN "
                       "(SELECT SpouseID FROM Members WHERE SpouseID IS NOT NULL AND MemberID<>?) "
                       "ORDER BY Family, FirstName"),
        { excludedId, forMan ? 0 : -1, excludedId });
    QList<SpouseCandidate> out;
    for (; !st.Eof(); st.MoveNext())
        out.append({ mdlDB::lngClearNull(st.value(0)),
            fullName(mdlDB::strClearNull(st.value(2)), mdlDB::strClearNull(st.value(1)),
                mdlDB::strClearNull(st.value(3))) });
    return out;
}

std::optional<QString> headWhoseSpouseIs(db::Database& db, long long memberId)
{
    const db::Recordset st = db.OpenSnapshot(
        QStringLiteral("SELECT Family, FirstName FROM Members WHERE FemilyHead=-1 AND SpouseID=?"), { memberId });
    if (st.Eof())
        return std::nullopt;
    return mdlDB::strClearNull(st.value(0)) + QLatin1Char(' ') + mdlDB::strClearNull(st.value(1));
}

} // namespace members
