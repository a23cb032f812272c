// Lays out and renders a 13-column member list of the generated synagogue (5,000 members with
// Hebrew and Latin names, about 100 A4 pages) through the report runtime into a PDF file, beside
// the limit of that output path: the same laid-out cells, in the same fonts and page geometry,
// drawn with plain QPainter calls into the same kind of QPdfWriter. Both print the same pages; the
// program prints the medians of five runs, their ratio, the pages and the PDF's size.
#include "bench/common/rawpages.h"
#include "bench/common/synagogue.h"
#include "bench/common/timing.h"
#include "platform/db/database.h"
#include "platform/report/reportengine.h"
#include "reports/designs/reportdesigns.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* kColumns[13] = { "MemberID", "Family", "FirstName", "MidName", "NickName", "ID", "TelHome", "MobilePhone",
    "Email", "Address", "City", "Zip", "Balance" };

QString g_dbPath;
std::shared_ptr<db::Database> g_db; // the connection the layout reads the table on, as a run's
bench::Timings g_timings;
int g_pages = 0;
int g_members = 5000;
qint64 g_pdfBytes = 0;

// The report table filled from the generated members with their balances, as the report engine
// fills it for a member list.
void createDatabase(const QString& folder, const QString& path)
{
    const bench::Synagogue synagogue = bench::generateSynagogue(folder, bench::SynagogueSize::scaled(g_members));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QString create = QStringLiteral("CREATE TABLE MembersReport (");
    for (int c = 0; c < 13; ++c)
        create += QStringLiteral("%1%2 %3").arg(c ? ", " : "", kColumns[c], c == 0 || c == 12 ? "REAL" : "TEXT(50)");
    create += QLatin1Char(')');
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    const QString fill = QStringLiteral(
        "ATTACH '%1' AS m; INSERT INTO MembersReport SELECT MemberID, Family, FirstName, MidName, NickName, ID, "
        "TelHome, MobilePhone, Email, Address, City, Zip, (SELECT round(total(CASE TransactionID WHEN 5 THEN -Amount "
        "ELSE Amount END), 2) FROM m.Accountancy a WHERE a.MemberID = mm.MemberID AND IsDeleted = 0 AND "
        "TransactionID IN (3, 4, 5)) FROM m.Members mm ORDER BY Family, FirstName; DETACH m;")
                             .arg(synagogue.mainDb);
    char* error = nullptr;
    if (sqlite3_exec(db, fill.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot fill the report table: %s\n", error);
        std::exit(1);
    }
    sqlite3_close(db);
}

std::unique_ptr<rpt::ReportDesign> composedMemberList()
{
    auto d = reportdesigns::dsrGenericReport();
    for (const auto& t : d->tables())
        t->setLocation(g_db);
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

// A PDF writer on a buffer, A4 without margins.
struct PdfSink
{
    QByteArray bytes;
    QBuffer buffer { &bytes };
    QPdfWriter writer { &buffer };
    PdfSink()
    {
        bytes.reserve(64 << 20);
        buffer.open(QIODevice::WriteOnly);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
};

void BM_ReportRuntime(benchmark::State& state)
{
    bench::timed(state, g_timings, "100 pages of a member list/ours", [] {
        auto d = composedMemberList();
        rpt::LaidOutReport out;
        QString error;
        const QString pdf = QFileInfo(g_dbPath).dir().filePath(QStringLiteral("report.pdf"));
        if (!rpt::layoutReport(*d, &out, &error) || !rpt::writePdf(out, pdf, &error)) {
            std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
            std::exit(1);
        }
        g_pages = int(out.pages.size());
        g_pdfBytes = QFileInfo(pdf).size();
    });
}

// The laid-out pages that the baseline draws, made once before it is timed.
const rpt::LaidOutReport& laidOut()
{
    static const rpt::LaidOutReport report = [] {
        auto d = composedMemberList();
        rpt::LaidOutReport out;
        QString error;
        rpt::layoutReport(*d, &out, &error);
        return out;
    }();
    return report;
}

// Every item of every page with one plain QPainter call (bench::drawRawPage); a page is drawn in
// twips (1,440 to the inch) so the rectangles need no conversion.
void BM_RawPainter(benchmark::State& state)
{
    const rpt::LaidOutReport& report = laidOut();
    bench::timed(state, g_timings, "100 pages of a member list/baseline", [&report] {
        PdfSink sink;
        sink.writer.setResolution(1440);
        QPainter painter(&sink.writer);
        for (size_t p = 0; p < report.pages.size(); ++p) {
            if (p)
                sink.writer.newPage();
            bench::drawRawPage(painter, report.pages[p]);
        }
        painter.end();
        benchmark::DoNotOptimize(sink.buffer.size());
    });
}

void BM_ReportLayoutOnly(benchmark::State& state)
{
    bench::timed(state, g_timings, "layout alone (reading and formulas)/ours", [] {
        auto d = composedMemberList();
        rpt::LaidOutReport out;
        QString error;
        rpt::layoutReport(*d, &out, &error);
        benchmark::DoNotOptimize(out.pages.size());
    });
}

BENCHMARK(BM_ReportRuntime)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_RawPainter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReportLayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_members = bench::takeMemberCount(argc, argv, g_members);
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    QTemporaryDir dir;
    g_dbPath = dir.filePath(QStringLiteral("report.db"));
    createDatabase(dir.filePath(QStringLiteral("synagogue")), g_dbPath);
    g_db = db::Database::open(g_dbPath);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The last run's PDF kept where TAMREL_BENCH_REPORT_PDF names, to compare the printed pages of two
    // builds.
    const QString keep = qEnvironmentVariable("TAMREL_BENCH_REPORT_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(dir.filePath(QStringLiteral("report.pdf")), keep))
            std::fprintf(stderr, "cannot keep the PDF as %s\n", qPrintable(keep));
    }
    g_db.reset();
    g_timings.printComparison(
        { "100 pages of a member list", "layout alone (reading and formulas)" }, "runtime", "raw QPainter");
    std::printf("pages: %d (both sides), PDF %.2f MB (goals: within 1.5x, under 1 s, PDF under 2 MB)\n", g_pages,
        g_pdfBytes / 1048576.0);
    return 0;
}
