// Lays out and renders a 13-column member list of about 100 A4 pages through the report runtime,
// and the same rows as a table of Qt's rich-text document printed to the same kind of PDF sink.
#include "platform/report/reportengine.h"
#include "reports/view/reportdesigns.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kRows = 4860; // 100 pages of the member list
const char* kColumns[13] = { "MemberID", "Family", "FirstName", "MidName", "NickName", "ID", "TelHome", "MobilePhone",
    "Email", "Address", "City", "Zip", "Balance" };

QString g_dbPath;

void createDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QString create = QStringLiteral("CREATE TABLE MembersReport (");
    for (int c = 0; c < 13; ++c)
        create += QStringLiteral("%1%2 %3").arg(c ? ", " : "", kColumns[c], c == 0 || c == 12 ? "REAL" : "TEXT(50)");
    create += QLatin1Char(')');
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MembersReport VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &stmt, nullptr);
    for (int r = 0; r < kRows; ++r) {
        sqlite3_bind_double(stmt, 1, r + 1);
        for (int c = 1; c < 12; ++c) {
            const QByteArray v = QStringLiteral("%1 %2").arg(kColumns[c]).arg(r % 977).toUtf8();
            sqlite3_bind_text(stmt, c + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        sqlite3_bind_double(stmt, 13, (r % 17) * 12.5 - 80);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::unique_ptr<rpt::ReportDesign> composedMemberList()
{
    auto d = reportDesigns::dsrGenericReport();
    for (const auto& t : d->tables())
        t->setLocation(g_dbPath);
    for (int c = 0; c < 13; ++c) {
        d->setFormulaText(QStringLiteral("lblFieldTtl%1").arg(c + 1), QStringLiteral("\"%1\"").arg(kColumns[c]));
        const QString v = QStringLiteral("{MembersReport.%1}").arg(kColumns[c]);
        d->setFormulaText(QStringLiteral("lblFieldData%1").arg(c + 1),
            c == 12 ? QStringLiteral(
                "IIF(%1>= 0, CStr(Abs(%1), \"###,##0.0#\"), \"(\" & CStr(Abs(%1), \"###,##0.0#\") & \")\")")
                          .arg(v)
                    : QStringLiteral("CStr(%1)").arg(v));
    }
    d->setFormulaText(QStringLiteral("lblTotalsTitle1"), QStringLiteral("\"Members\""));
    d->setFormulaText(QStringLiteral("lblTotalsData1"), QStringLiteral("CStr(Count({MembersReport.MemberID}), \"#\")"));
    return d;
}

void BM_ReportRuntime(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        auto d = composedMemberList();
        rpt::LaidOutReport out;
        QString error;
        if (!rpt::layoutReport(*d, &out, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        QByteArray bytes;
        bytes.reserve(64 << 20);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int p = 0; p < int(out.pages.size()); ++p) {
            if (p)
                writer.newPage();
            rpt::paintPage(painter, out, p, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
        pages = int(out.pages.size());
        benchmark::DoNotOptimize(buffer.size());
    }
    state.counters["pages"] = pages;
}

void BM_ReportLayoutOnly(benchmark::State& state)
{
    for (auto _ : state) {
        auto d = composedMemberList();
        rpt::LaidOutReport out;
        QString error;
        rpt::layoutReport(*d, &out, &error);
        benchmark::DoNotOptimize(out.pages.size());
    }
}

void BM_QtRichTextDocument(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        // The same rows, read the same way, as an HTML table that the document lays out and prints.
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM MembersReport", -1, &stmt, nullptr);
        QString html
            = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
        for (const char* c : kColumns)
            html += QStringLiteral("<th>%1</th>").arg(QLatin1String(c));
        html += QStringLiteral("</tr></thead>");
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < 13; ++c)
                html += QStringLiteral("<td>%1</td>")
                            .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)))
                                     .toHtmlEscaped());
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        doc.setHtml(html);
        doc.setPageSize(QSizeF(595, 842)); // A4 in points, as the document paginates for printing
        QByteArray bytes;
        bytes.reserve(64 << 20);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&writer);
        pages = doc.pageCount();
        benchmark::DoNotOptimize(buffer.size());
    }
    state.counters["pages"] = pages;
}

BENCHMARK(BM_ReportRuntime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportLayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtRichTextDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the real time of each benchmark so the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dbPath = dir.filePath(QStringLiteral("info2.tmr"));
    createDatabase(g_dbPath);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.times["BM_ReportRuntime/iterations:3"];
    const double qt = reporter.times["BM_QtRichTextDocument/iterations:3"];
    if (ours > 0 && qt > 0)
        std::printf("report runtime %.1f ms, rich-text document %.1f ms, ratio %.3f (runtime / document)\n", ours, qt,
            ours / qt);
    benchmark::Shutdown();
    return 0;
}
