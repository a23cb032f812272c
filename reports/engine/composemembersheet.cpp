// The member details sheet: one row per member with the spouse's particulars, the memorial days
// and the family members packed into numbered columns.
#include "core/globals.h"
#include "core/log.h"
#include "platform/db/jetdate.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

using namespace reportengine;

namespace {

// The display texts of one field in one fill, each worked out once per value: the sheet shows the
// same flags, codes and dates on many rows (a child's birthday is also the child's own row's).
// A text is kept as the engine stores it too, so that a row takes it without converting it again.
class FieldTexts
{
public:
    struct Text
    {
        QVariant value;
        QByteArray stored; // UTF-8, for a text
        bool plain = false; // Null or a text: written as the engine holds it
        void setIn(db::AppendedRows& rows, int column) const
        {
            if (!plain)
                rows.set(column, value);
            else if (value.isValid() && !value.isNull())
                rows.set(column, db::RawValue::ofText(stored));
            else
                rows.set(column, db::RawValue::null());
        }
    };
    FieldTexts(const mdlReportFunctionality::FieldTranslator& translate, const QString& field)
        : m_translate(translate)
        , m_field(field)
    {
    }
    const Text& operator()(const QVariant& value)
    {
        Key key { value.isValid() && !value.isNull() ? value.typeId() : -1, 0.0, QString() };
        if (key.type == QMetaType::QDateTime)
            key.number = db::toSerial(value.toDateTime());
        else if (key.type == QMetaType::QString)
            key.text = value.toString();
        else if (key.type != -1)
            key.number = value.toDouble();
        auto found = m_texts.constFind(key);
        if (found == m_texts.constEnd()) {
            Text text;
            text.value = m_translate(m_field, value, QString());
            const bool isText = text.value.isValid() && !text.value.isNull();
            text.plain = !isText || text.value.typeId() == QMetaType::QString;
            if (isText && text.plain)
                text.stored = text.value.toString().toUtf8();
            found = m_texts.insert(key, text);
        }
        return *found;
    }

private:
    struct Key
    {
        int type; // -1 for Null
        double number; // a date's serial day, or a number
        QString text;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.type, k.number, k.text);
        }
    };
    mdlReportFunctionality::FieldTranslator m_translate;
    QString m_field;
    QHash<Key, Text> m_texts;
};

// The display texts of one fill by field, each field's found once before the rows are written.
class DisplayTexts
{
public:
    explicit DisplayTexts(const mdlReportFunctionality::FieldTranslator& translate)
        : m_translate(translate)
    {
    }
    FieldTexts& of(const QString& field) { return m_fields.try_emplace(field, m_translate, field).first->second; }

private:
    mdlReportFunctionality::FieldTranslator m_translate;
    std::map<QString, FieldTexts> m_fields; // its entries stay where they are
};

QString packed(const QString& a, const QVariant& b, const QVariant& c)
{
    return a + g_sValueSeparator + mdlDB::strClearNull(b) + g_sValueSeparator + mdlDB::strClearNull(c);
}

// The columns of the members table that the sheet shows of a spouse, and the column of the sheet
// each goes to.
constexpr std::pair<const char*, const char*> kSpouseColumns[]
    = { { "SpFirstName", "FirstName" }, { "SpMidName", "MidName" }, { "SpNickName", "NickName" }, { "SpID", "ID" },
          { "SpBirthdayDate", "BirthdayDate" }, { "SpMobilePhone", "MobilePhone" }, { "SpEmail", "Email" },
          { "SpTelWork", "TelWork" }, { "SpFatherName", "FatherName" }, { "SpMotherName", "MotherName" } };

// The rows of a query read once into one block of values.
class RowBlock
{
public:
    RowBlock(db::Database& database, const QString& sql)
    {
        db::Recordset rows = database.OpenSnapshot(sql);
        m_columns = rows.fieldCount();
        m_values.reserve(size_t(rows.RecordCount()) * size_t(m_columns));
        for (; !rows.Eof(); rows.MoveNext()) {
            for (int c = 0; c < m_columns; ++c)
                m_values.push_back(rows.value(c));
        }
    }
    int rowCount() const { return m_columns > 0 ? int(m_values.size() / size_t(m_columns)) : 0; }
    const QVariant& value(int row, int column) const
    {
        return m_values[size_t(row) * size_t(m_columns) + size_t(column)];
    }

private:
    int m_columns = 0;
    std::vector<QVariant> m_values;
};

// The rows of a block grouped by the whole number in one of its columns, each group in the order
// read; a row whose key is Null belongs to no group.
class RowGroups
{
public:
    RowGroups(const RowBlock& block, int keyColumn)
    {
        std::vector<std::pair<qint64, int>> keyed;
        for (int row = 0; row < block.rowCount(); ++row) {
            const QVariant& key = block.value(row, keyColumn);
            if (key.isValid() && !key.isNull())
                keyed.push_back({ key.toLongLong(), row });
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_rows.reserve(keyed.size());
        for (const auto& [key, row] : keyed) {
            auto group = m_groups.find(key);
            if (group == m_groups.end())
                group = m_groups.insert(key, { int(m_rows.size()), 0 });
            ++group->second;
            m_rows.push_back(row);
        }
    }
    // The block's rows of the key: the first's place here and their count.
    std::pair<int, int> find(qint64 key) const { return m_groups.value(key, { 0, 0 }); }
    int row(int place) const { return m_rows[size_t(place)]; }

private:
    QHash<qint64, std::pair<int, int>> m_groups;
    std::vector<int> m_rows;
};

// Every spouse, child and memorial day read once, in the order that a query per member reads them
// (by key), instead of three queries per member; the members once for both, each child's name
// ("family first") taken from its row.
class RelatedRows
{
public:
    // The columns of the members' block: MemberID, the spouse's columns, then these.
    static constexpr int kSpouseParasha = int(std::size(kSpouseColumns)) + 1;
    static constexpr int kFather = kSpouseParasha + 1;
    static constexpr int kFamily = kFather + 1;
    static constexpr int kBirthday = 5;
    static constexpr int kMobile = 6;

    explicit RelatedRows(db::Database& main)
        : members(main, memberSelect())
        , spouses(members, 0)
        , children(members, kFather)
        , memorialRows(
              main, QStringLiteral("Select MemberID, Comment, YDate, RelationID From Yortzite Order By YortziteID"))
        , memorials(memorialRows, 0)
    {
    }

    const RowBlock members;
    const RowGroups spouses; // by the member's key
    const RowGroups children; // by the father's key
    const RowBlock memorialRows; // MemberID, Comment, YDate, RelationID
    const RowGroups memorials; // by the member's key

private:
    static QString memberSelect()
    {
        QString select = QStringLiteral("Select MemberID");
        for (const auto& [column, field] : kSpouseColumns)
            select += QStringLiteral(", ") + QString::fromLatin1(field);
        return select + QStringLiteral(", Parasha, FatherID, Family From Members Order By MemberID");
    }
};

// Where each value of a sheet row comes from and goes to: the columns by position, found once before
// the rows are written, and the display texts of the translated ones.
struct SheetColumns
{
    struct Copy
    {
        int source;
        int target;
        FieldTexts* texts; // the translated field's, or none for a plain copy
    };
    std::vector<Copy> before; // the member's own columns up to the spouse's
    std::vector<Copy> after; // those after it
    std::vector<int> spouseTargets; // kSpouseColumns, in their order
    int spouseBirthdayText = -1;
    int spouseParashaText = -1;
    std::vector<int> memorialTargets; // the numbered columns of the memorial days
    std::vector<int> familyTargets; // and of the children
    int memberColumn = -1; // of the source
    int maritalColumn = -1;
    int spouseColumn = -1;

    // Every column a row sets.
    std::vector<int> targets() const
    {
        std::vector<int> columns;
        for (const std::vector<Copy>* list : { &before, &after })
            for (const Copy& c : *list)
                columns.push_back(c.target);
        for (const std::vector<int>* list : { &spouseTargets, &memorialTargets, &familyTargets })
            columns.insert(columns.end(), list->begin(), list->end());
        columns.push_back(spouseBirthdayText);
        columns.push_back(spouseParashaText);
        return columns;
    }
};

// The column plan of the sheet between the members' source rows and its working table.
SheetColumns planSheetColumns(const db::Recordset& source, const db::Recordset& target, DisplayTexts& displayTexts)
{
    SheetColumns plan;
    const auto copy = [&](std::vector<SheetColumns::Copy>& list, const char* column) {
        list.push_back({ requiredColumn(source, column), requiredColumn(target, column), nullptr });
    };
    const auto copyText = [&](std::vector<SheetColumns::Copy>& list, const char* column, const char* field) {
        const QString name = QString::fromLatin1(field);
        list.push_back({ requiredColumn(source, name), requiredColumn(target, column), &displayTexts.of(name) });
    };
    copy(plan.before, "MemberID");
    copy(plan.before, "Family");
    copyText(plan.before, "TransShevetID", "ShevetID");
    copy(plan.before, "FirstName");
    copy(plan.before, "MidName");
    copy(plan.before, "NickName");
    copyText(plan.before, "TransGender", "Gender");
    copy(plan.before, "marrid");
    copyText(plan.before, "Transmarrid", "marrid");
    copy(plan.before, "ID");
    copy(plan.before, "BirthdayDate");
    copyText(plan.before, "TransBirthdayDate", "BirthdayDate");
    copyText(plan.before, "TransParasha", "Parasha");
    for (const char* c : { "MobilePhone", "Email", "TelWork", "FatherName", "MotherName" })
        copy(plan.before, c);
    copy(plan.after, "MarriageDate");
    copyText(plan.after, "TransMarriageDate", "MarriageDate");
    for (const char* c : { "Address", "City", "Country", "Zip", "TelHome", "Fax", "FemilyHead" })
        copy(plan.after, c);
    copyText(plan.after, "TransHazan", "Hazan");
    copyText(plan.after, "TransDevarTora", "DevarTora");
    copyText(plan.after, "TransKoreAftra", "KoreAftra");
    copyText(plan.after, "TransKoreTora", "KoreTora");
    copyText(plan.after, "TransAmotaMember", "AmotaMember");
    copyText(plan.after, "TransVIP", "VIP");
    copy(plan.after, "MembershipTypeID");
    copy(plan.after, "MinyanIndex");

    for (const auto& [column, field] : kSpouseColumns)
        plan.spouseTargets.push_back(requiredColumn(target, column));
    plan.spouseBirthdayText = requiredColumn(target, "TransSpBirthdayDate");
    plan.spouseParashaText = requiredColumn(target, "TransSpParasha");
    for (int n = 1; n <= 6; ++n)
        plan.memorialTargets.push_back(requiredColumn(target, QStringLiteral("YorzeitStuff%1").arg(n)));
    for (int n = 1; n <= 13; ++n)
        plan.familyTargets.push_back(requiredColumn(target, QStringLiteral("GroupingStuff%1").arg(n)));
    plan.memberColumn = requiredColumn(source, "MemberID");
    plan.maritalColumn = requiredColumn(source, "marrid");
    plan.spouseColumn = requiredColumn(source, "SpouseID");
    return plan;
}

// The display texts of the related rows' values, shared with the member's own columns of the field.
struct RelatedTexts
{
    FieldTexts& birthday;
    FieldTexts& parasha;
    FieldTexts& memorialDay;
    FieldTexts& relation;
};

// The sheet's row of the member at the source's current row: the member's own columns around the
// spouse's, then the member's memorial days and children, each packed as one text into a numbered
// column. Every row names the same columns (Null where there is nothing), so that one insert
// statement writes them all.
void writeMemberRow(AppendedRows& rows, const db::Recordset& source, const SheetColumns& plan,
    const RelatedRows& related, RelatedTexts& texts)
{
    const auto write = [&](const std::vector<SheetColumns::Copy>& list) {
        for (const SheetColumns::Copy& c : list) {
            const QVariant v = source.value(c.source);
            if (c.texts)
                (*c.texts)(v).setIn(rows, c.target);
            else
                rows.set(c.target, v);
        }
    };
    const QVariant member = source.value(plan.memberColumn);
    rows.start();
    write(plan.before);

    const int marital = mdlDB::codeClearNull(source.value(plan.maritalColumn), 0);
    const int spouseID = mdlDB::codeClearNull(source.value(plan.spouseColumn), -1);
    const auto [spouse, spouseRows] = (marital == 1 || marital == 3) && spouseID != -1 ? related.spouses.find(spouseID)
                                                                                       : std::pair<int, int> { 0, 0 };
    if (spouseRows > 0) {
        const int sp = related.spouses.row(spouse);
        for (size_t i = 0; i < plan.spouseTargets.size(); ++i)
            rows.set(plan.spouseTargets[i], related.members.value(sp, int(i) + 1));
        texts.birthday(related.members.value(sp, RelatedRows::kBirthday)).setIn(rows, plan.spouseBirthdayText);
        texts.parasha(related.members.value(sp, RelatedRows::kSpouseParasha)).setIn(rows, plan.spouseParashaText);
    } else {
        for (int column : plan.spouseTargets)
            rows.set(column, QVariant());
        rows.set(plan.spouseBirthdayText, QVariant());
        rows.set(plan.spouseParashaText, QVariant());
    }

    write(plan.after);

    // Each numbered column takes the member's n-th memorial day or child packed as one text, or
    // nothing past the last.
    const bool withKey = member.isValid() && !member.isNull();
    const qint64 key = mdlDB::codeClearNull(member, -1);
    const auto setPacked = [&](const std::vector<int>& targets, const RowGroups& groups, const auto& pack) {
        const auto [first, count] = withKey ? groups.find(key) : std::pair<int, int> { 0, 0 };
        for (int n = 0; n < int(targets.size()); ++n)
            rows.set(targets[size_t(n)], n < count ? QVariant(pack(groups.row(first + n))) : QVariant());
    };
    const RowBlock& memorials = related.memorialRows;
    setPacked(plan.memorialTargets, related.memorials, [&](int m) {
        return packed(mdlDB::strClearNull(memorials.value(m, 1)), texts.memorialDay(memorials.value(m, 2)).value,
            texts.relation(memorials.value(m, 3)).value);
    });
    const RowBlock& members = related.members;
    setPacked(plan.familyTargets, related.children, [&](int c) {
        // The child's name as the member field's display text gives it.
        const QString name = mdlDB::codeClearNull(members.value(c, 0), -1) < 0
            ? QString()
            : mdlDB::strClearNull(members.value(c, RelatedRows::kFamily)) + QLatin1Char(' ')
                + mdlDB::strClearNull(members.value(c, 1));
        return packed(name, texts.birthday(members.value(c, RelatedRows::kBirthday)).value,
            members.value(c, RelatedRows::kMobile));
    });
    rows.end();
}

class MemberSheetFill : public ReportFill
{
public:
    bool fill(FillRun& run, clsReportParams& request, const QString& table,
        const mdlDB::SqlCondition& sourceSql) const override;
};

bool MemberSheetFill::fill(
    FillRun& run, clsReportParams& request, const QString& table, const mdlDB::SqlCondition& sourceSql) const
{
    if (request.m_bIsEmptySheet) {
        run.progress.setValue(run.progress.maximum());
        return false;
    }
    db::Recordset target = mdlDB::OpenWorkingTableForAppend(run.reports, table);
    db::Recordset source = run.main.OpenSnapshot(sourceSql.sql, sourceSql.params);
    if (source.Bof() && source.Eof())
        return false;

    const RelatedRows related(run.main);
    DisplayTexts displayTexts(run.translator());
    const SheetColumns plan = planSheetColumns(source, target, displayTexts);
    RelatedTexts texts { displayTexts.of(QStringLiteral("BirthdayDate")), displayTexts.of(QStringLiteral("Parasha")),
        displayTexts.of(QStringLiteral("YDate")), displayTexts.of(QStringLiteral("RelationID")) };
    const std::vector<int> columns = plan.targets();

    const auto writeRows = [&](bool batches) {
        AppendedRows rows(run.reports, target, columns, batches);
        for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
            if (run.progress.step())
                return false;
            writeMemberRow(rows, source, plan, related, texts);
        }
        rows.finish();
        return true;
    };
    return AppendedRows::writeAll(run.main, writeRows, run.rowByRow, QStringLiteral("ComposeMemberDetailsSheetRS"));
}

} // namespace

const ReportFill& reportengine::memberSheetFill() { return theFill<MemberSheetFill>(); }
