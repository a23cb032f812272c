#include "config/columnlist.h"
#include "config/reportcatalog.h"
#include "core/db/schema.h"
#include "platform/db/database.h"
#include "reports/designs/reportdesigns.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The catalog's rows held against the program they describe: the designs it makes, the databases
// it creates and the texts it ships.
namespace {

using reportcatalog::ReportTypeRow;

const ReportTypeRow& rowOf(ReportType type) { return reportcatalog::reportTypeRow(type); }

// The identifiers of the UI texts in the text table the program is built from.
QSet<int> shippedTextIds()
{
    QFile file(QStringLiteral(TAMREL_SOURCE_DIR "/lang/HEB.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<int> ids;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#') || line.startsWith('\t'))
            continue;
        ids.insert(line.left(line.indexOf('\t')).toInt());
    }
    return ids;
}

// The designs a report type prints with: its own, or for the receipts the three the paper chooses among.
QStringList designsOf(const ReportTypeRow& row)
{
    if (row.printsReceipts())
        return { "dsrReceiptsReport", "dsrReceiptsReportA4", "dsrReceiptsReportLarge" };
    return *row.design ? QStringList { QLatin1String(row.design) } : QStringList {};
}

// The column names of a table of a database, without regard to case.
QSet<QString> columnsOf(db::Database& database, const QString& table)
{
    QSet<QString> names;
    for (const QVector<QVariant>& row : database.readRows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        names.insert(row.value(1).toString().toLower());
    return names;
}

class CatalogAgainstProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(mdlDB::CreateMainDatabaseFile(m_dir.filePath("info1.tmr")));
        ASSERT_TRUE(mdlDB::CreateReportsDatabaseFile(m_dir.filePath("info2.tmr")));
        m_main = db::Database::open(m_dir.filePath("info1.tmr"));
        m_reports = db::Database::open(m_dir.filePath("info2.tmr"));
    }

    QTemporaryDir m_dir;
    std::shared_ptr<db::Database> m_main;
    std::shared_ptr<db::Database> m_reports;
};

} // namespace

// Every design a row names is one the program makes, under that name, and it reads the row's
// working table; each design is registered once.
TEST_F(CatalogAgainstProgram, EveryRowsDesignIsMadeAndReadsTheRowsTable)
{
    const QStringList names = reportdesigns::designNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names) {
        const auto design = reportdesigns::createDesign(name);
        ASSERT_TRUE(design) << name.toStdString();
        EXPECT_EQ(design->name(), name);
    }
    for (ReportType type : kAllReportTypes) {
        SCOPED_TRACE(reportTypeCode(type));
        const ReportTypeRow& row = rowOf(type);
        EXPECT_EQ(designsOf(row).isEmpty(), type == ReportType::None);
        for (const QString& name : designsOf(row)) {
            const auto design = reportdesigns::createDesign(name);
            ASSERT_TRUE(design) << name.toStdString();
            EXPECT_TRUE(design->table(row.source.sReportTable))
                << name.toStdString() << " reads no " << row.source.sReportTable.data();
        }
    }
}

// The working table of every row, with its key field, is in the reports database the program
// creates, and its source table in the main database; the receipts read the main database's table
// itself. (Each column's field in its working table: CatalogOnFreshDatabases.)
TEST_F(CatalogAgainstProgram, EveryRowsTablesExistInTheCreatedDatabases)
{
    for (ReportType type : kAllReportTypes) {
        const ReportTypeRow& row = rowOf(type);
        if (row.source.sReportTable.isEmpty())
            continue;
        SCOPED_TRACE(reportTypeCode(type));
        db::Database& holder = row.source.bBuildReportTable ? *m_reports : *m_main;
        const QString table = row.source.sReportTable;
        ASSERT_TRUE(holder.tableExists(table)) << table.toStdString();
        if (!row.source.sSourceTable.isEmpty()) {
            EXPECT_TRUE(m_main->tableExists(row.source.sSourceTable)) << row.source.sSourceTable.data();
        }
        EXPECT_TRUE(columnsOf(holder, table).contains(QString(row.source.sKeyField).toLower()))
            << row.source.sKeyField.data();
    }
}

// Every type whose columns are listed has default columns, each one of its catalog, no more than
// it shows; the types that share a list share its defaults.
TEST_F(CatalogAgainstProgram, EveryListedTypeHasDefaultColumnsOfItsCatalog)
{
    QHash<QString, QString> byKey;
    for (ReportType type : kAllReportTypes) {
        const ReportTypeRow& row = rowOf(type);
        if (!*row.columnsKey)
            continue;
        SCOPED_TRACE(reportTypeCode(type));
        const ColumnList defaults = ColumnList::fromText(QLatin1String(row.defaultColumns));
        EXPECT_EQ(defaults.isEmpty(), row.maxColumns == 0);
        EXPECT_LE(defaults.count(), row.maxColumns);
        for (const QString& key : defaults.keys())
            EXPECT_TRUE(reportcatalog::reportColumns(type).find(key.toInt())) << "column " << key.toStdString();
        const QString key = QLatin1String(row.columnsKey);
        EXPECT_EQ(byKey.value(key, defaults.toText()), defaults.toText()) << row.columnsKey;
        byKey.insert(key, defaults.toText());
    }
}

// The wizard sorts next by columns of the type that hold a field.
TEST_F(CatalogAgainstProgram, TheSortColumnsAreColumnsWithAField)
{
    for (ReportType type : kAllReportTypes)
        for (int index : rowOf(type).sortRule.thenBy) {
            if (index < 0)
                continue;
            const ReportColumnDef* def = reportcatalog::reportColumns(type).find(index);
            ASSERT_TRUE(def) << reportTypeCode(type) << " column " << index;
            EXPECT_FALSE(def->sFieldName.isEmpty()) << reportTypeCode(type) << " column " << index;
        }
}

// The title of every type the wizard lists, and of every type whose design shows a title line, is
// a text of the shipped text table.
TEST_F(CatalogAgainstProgram, EveryShownTitleIsAShippedText)
{
    const QSet<int> texts = shippedTextIds();
    for (ReportType type : kAllReportTypes) {
        const ReportTypeRow& row = rowOf(type);
        bool titled = row.offeredByWizard;
        for (const QString& name : designsOf(row))
            titled = titled || reportdesigns::createDesign(name)->formula(QStringLiteral("lblReportTitle"));
        if (titled) {
            EXPECT_TRUE(texts.contains(reportTitleText(type)))
                << "type " << reportTypeCode(type) << " text " << reportTitleText(type);
        }
    }
}
