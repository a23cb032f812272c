// The member details sheet: one row per member with the spouse's particulars, the memorial days
// and the family members packed into numbered columns.
#include "core/globals.h"
#include "core/log.h"
#include "platform/db/jetdate.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

#include <utility>
#include <vector>

using namespace reportengine;

namespace {

// The display texts of one fill, each worked out once per field and value: the sheet shows the
// same flags, codes and dates on many rows (a child's birthday is also the child's own row's).
class DisplayTexts
{
public:
    QVariant operator()(const QString& field, const QVariant& value)
    {
        Key key { field, value.isValid() && !value.isNull() ? value.typeId() : -1, 0.0, QString() };
        if (key.type == QMetaType::QDateTime)
            key.number = db::toSerial(value.toDateTime());
        else if (key.type == QMetaType::QString)
            key.text = value.toString();
        else if (key.type != -1)
            key.number = value.toDouble();
        auto found = m_texts.constFind(key);
        if (found == m_texts.constEnd())
            found = m_texts.insert(key, mdlReportFunctionality::TranslateRepFieldValue(field, value, QString(), 0));
        return *found;
    }

private:
    struct Key
    {
        QString field;
        int type; // -1 for Null
        double number; // a date's serial day, or a number
        QString text;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.field, k.type, k.number, k.text);
        }
    };
    QHash<Key, QVariant> m_texts;
};

QString packed(const QString& a, const QVariant& b, const QVariant& c)
{
    return a + g_sValueSeparator + mdlDB::strClearNull(b) + g_sValueSeparator + mdlDB::strClearNull(c);
}

} // namespace

namespace {

// The columns of the members table that the sheet shows of a spouse, and the column of the sheet
// each goes to.
constexpr std::pair<const char*, const char*> kSpouseColumns[]
    = { { "SpFirstName", "FirstName" }, { "SpMidName", "MidName" }, { "SpNickName", "NickName" }, { "SpID", "ID" },
          { "SpBirthdayDate", "BirthdayDate" }, { "SpMobilePhone", "MobilePhone" }, { "SpEmail", "Email" },
          { "SpTelWork", "TelWork" }, { "SpFatherName", "FatherName" }, { "SpMotherName", "MotherName" } };

// Rows of a query grouped by the whole number in its first column, each group in the order read;
// a row whose first column is Null belongs to no group.
QHash<qint64, std::vector<QVariantList>> groupedRows(const QString& sql)
{
    QHash<qint64, std::vector<QVariantList>> groups;
    db::Recordset rows = gdbMain->OpenSnapshot(sql);
    const int columns = rows.fieldCount();
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant key = rows.value(0);
        if (!key.isValid() || key.isNull())
            continue;
        QVariantList row;
        row.reserve(columns - 1);
        for (int c = 1; c < columns; ++c)
            row << rows.value(c);
        groups[key.toLongLong()].push_back(std::move(row));
    }
    return groups;
}

} // namespace

bool clsReportGenerator::ComposeMemberDetailsSheetRS(clsReportParams& request, const QString& sourceSql)
{
    if (request.m_bIsEmptySheet) {
        m_progress->setValue(m_progress->maximum());
        return false;
    }
    db::Recordset target = openForAppend(request.reportTableConf().sReportTable);
    db::Recordset source = gdbMain->OpenSnapshot(sourceSql);
    if (source.Bof() && source.Eof())
        return false;

    // Every spouse, memorial day and child read once, in the order that a query per member reads
    // them (by key), instead of three queries per member.
    QString spouseSelect = QStringLiteral("Select MemberID");
    for (const auto& [column, field] : kSpouseColumns)
        spouseSelect += QStringLiteral(", ") + QString::fromLatin1(field);
    spouseSelect += QStringLiteral(", Parasha From Members Order By MemberID");
    const QHash<qint64, std::vector<QVariantList>> spouses = groupedRows(spouseSelect);
    const QHash<qint64, std::vector<QVariantList>> memorials
        = groupedRows(QStringLiteral("Select MemberID, Comment, YDate, RelationID From Yortzite Order By YortziteID"));
    const QHash<qint64, std::vector<QVariantList>> children = groupedRows(
        QStringLiteral("Select FatherID, MemberID, BirthdayDate, MobilePhone From Members Order By MemberID"));

    // The columns by position, found once.
    const auto targetColumn = [&](const QString& name) {
        const int index = target.fieldIndex(name);
        if (index < 0)
            throw ReportError(QStringLiteral("Item not found in this collection: ") + name);
        return index;
    };
    const auto sourceColumn = [&](const QString& name) {
        const int index = source.fieldIndex(name);
        if (index < 0)
            throw ReportError(QStringLiteral("Item not found in this collection: ") + name);
        return index;
    };
    struct Copy
    {
        int source;
        int target;
        QString field; // the translated field, or empty for a plain copy
    };
    std::vector<Copy> before; // the member's own columns up to the spouse's
    std::vector<Copy> after; // those after it
    const auto copy = [&](std::vector<Copy>& list, const char* column) {
        const QString name = QString::fromLatin1(column);
        list.push_back({ sourceColumn(name), targetColumn(name), QString() });
    };
    const auto copyText = [&](std::vector<Copy>& list, const char* column, const char* field) {
        const QString name = QString::fromLatin1(field);
        list.push_back({ sourceColumn(name), targetColumn(QString::fromLatin1(column)), name });
    };
    copy(before, "MemberID");
    copy(before, "Family");
    copyText(before, "TransShevetID", "ShevetID");
    copy(before, "FirstName");
    copy(before, "MidName");
    copy(before, "NickName");
    copyText(before, "TransGender", "Gender");
    copy(before, "marrid");
    copyText(before, "Transmarrid", "marrid");
    copy(before, "ID");
    copy(before, "BirthdayDate");
    copyText(before, "TransBirthdayDate", "BirthdayDate");
    copyText(before, "TransParasha", "Parasha");
    for (const char* c : { "MobilePhone", "Email", "TelWork", "FatherName", "MotherName" })
        copy(before, c);
    copy(after, "MarriageDate");
    copyText(after, "TransMarriageDate", "MarriageDate");
    for (const char* c : { "Address", "City", "Country", "Zip", "TelHome", "Fax", "FemilyHead" })
        copy(after, c);
    copyText(after, "TransHazan", "Hazan");
    copyText(after, "TransDevarTora", "DevarTora");
    copyText(after, "TransKoreAftra", "KoreAftra");
    copyText(after, "TransKoreTora", "KoreTora");
    copyText(after, "TransAmotaMember", "AmotaMember");
    copyText(after, "TransVIP", "VIP");
    copy(after, "MembershipTypeID");
    copy(after, "MinyanIndex");

    std::vector<int> spouseTargets;
    for (const auto& [column, field] : kSpouseColumns)
        spouseTargets.push_back(targetColumn(QString::fromLatin1(column)));
    const int spouseBirthdayText = targetColumn(QStringLiteral("TransSpBirthdayDate"));
    const int spouseParashaText = targetColumn(QStringLiteral("TransSpParasha"));
    std::vector<int> memorialTargets, familyTargets;
    for (int n = 1; n <= 6; ++n)
        memorialTargets.push_back(targetColumn(QStringLiteral("YorzeitStuff%1").arg(n)));
    for (int n = 1; n <= 13; ++n)
        familyTargets.push_back(targetColumn(QStringLiteral("GroupingStuff%1").arg(n)));
    const int memberColumn = sourceColumn(QStringLiteral("MemberID"));
    const int maritalColumn = sourceColumn(QStringLiteral("marrid"));
    const int spouseColumn = sourceColumn(QStringLiteral("SpouseID"));

    DisplayTexts displayText;
    // Every column a row sets, found once.
    std::vector<int> columns;
    for (const std::vector<Copy>* list : { &before, &after })
        for (const Copy& c : *list)
            columns.push_back(c.target);
    for (const std::vector<int>* list : { &spouseTargets, &memorialTargets, &familyTargets })
        columns.insert(columns.end(), list->begin(), list->end());
    columns.push_back(spouseBirthdayText);
    columns.push_back(spouseParashaText);

    const auto writeRows = [&](bool batches) {
        AppendedRows rows(target, columns, batches);
        const auto write = [&](const std::vector<Copy>& list) {
            for (const Copy& c : list) {
                const QVariant v = source.value(c.source);
                rows.set(c.target, c.field.isEmpty() ? v : displayText(c.field, v));
            }
        };
        for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
            if (m_progress->step())
                return false;
            const QVariant member = source.value(memberColumn);
            rows.start();
            write(before);

            const int marital = mdlDB::lngClearNull(source.value(maritalColumn), 0);
            const int spouseID = mdlDB::lngClearNull(source.value(spouseColumn), -1);
            const auto spouse
                = (marital == 1 || marital == 3) && spouseID != -1 ? spouses.constFind(spouseID) : spouses.constEnd();
            // Every row names the same columns (Null where there is nothing), so that one insert
            // statement writes them all.
            if (spouse != spouses.constEnd()) {
                const QVariantList& sp = spouse->front();
                for (size_t i = 0; i < spouseTargets.size(); ++i)
                    rows.set(spouseTargets[i], sp[qsizetype(i)]);
                rows.set(spouseBirthdayText, displayText(QStringLiteral("BirthdayDate"), sp[4]));
                rows.set(spouseParashaText, displayText(QStringLiteral("Parasha"), sp.back()));
            } else {
                for (int column : spouseTargets)
                    rows.set(column, QVariant());
                rows.set(spouseBirthdayText, QVariant());
                rows.set(spouseParashaText, QVariant());
            }

            write(after);

            // Each numbered column takes the member's n-th memorial day or child packed as one
            // text, or nothing past the last.
            const bool withKey = member.isValid() && !member.isNull();
            const qint64 key = mdlDB::lngClearNull(member, -1);
            const auto setPacked = [&](const std::vector<int>& targets,
                                       const QHash<qint64, std::vector<QVariantList>>& groups, const auto& pack) {
                const auto found = withKey ? groups.constFind(key) : groups.constEnd();
                for (size_t n = 0; n < targets.size(); ++n) {
                    const bool has = found != groups.constEnd() && n < found->size();
                    rows.set(targets[n], has ? QVariant(pack((*found)[n])) : QVariant());
                }
            };
            setPacked(memorialTargets, memorials, [&](const QVariantList& m) {
                return packed(mdlDB::strClearNull(m[0]), displayText(QStringLiteral("YDate"), m[1]),
                    displayText(QStringLiteral("RelationID"), m[2]));
            });
            setPacked(familyTargets, children, [&](const QVariantList& c) {
                return packed(displayText(QStringLiteral("MemberID"), c[0]).toString(),
                    displayText(QStringLiteral("BirthdayDate"), c[1]), c[2]);
            });
            rows.end();
        }
        rows.finish();
        return true;
    };
    return AppendedRows::writeAll(writeRows, m_copyRowByRow, QStringLiteral("ComposeMemberDetailsSheetRS"));
}
