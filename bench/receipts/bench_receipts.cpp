// Receipts runs of the receipts dialog on generated synagogues, from the Print button to the
// laid-out receipts handed to the printer (the moment a user without a printer is asked for the
// PDF file): every member's receipts of the whole 5,000-member synagogue, and runs of about 1,000,
// 10,000 and 40,000 receipts of a 6,000-member one (its members chosen in the list's order until
// their receipts reach the count), whose time per receipt stays the same when the time grows in
// proportion to the receipts. Nothing is numbered: the question that follows the print is answered
// No. Beside each run, the baseline does the same work in plain SQLite and Qt: reads the run's rows
// by their ids and lays out each receipt's texts once at print resolution. Each figure is the
// median of several runs. Then the PDF file of a run of about 2,000 receipts of the whole
// synagogue: the laid-out receipts written by the program's PDF path (rpt::writePdf, as a print to
// a PDF file does), beside the same pages drawn item by item with plain QPainter calls into a
// QPdfWriter (bench/common/rawpages.h), per page.
//
//   bench_receipts [runs] [--members=N] [--pdf-only]
//   (N: the whole synagogue's size, 5,000 unless given; --pdf-only: the PDF figure alone)

#include "bench/common/clock.h"
#include "bench/common/program.h"
#include "bench/common/rawpages.h"
#include "bench/common/synagogue.h"
#include "config/clsappconf.h"
#include "core/db/mdldb.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "ledger/frmproducereceipts.h"
#include "platform/report/reportengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextLayout>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::fail;
using bench::median;
using bench::since;

// A generated synagogue opened as the program opens its installation: the databases, the
// installation's INI file with its default choices, the calendar and the Hebrew texts.
class Installation
{
public:
    explicit Installation(int members)
    {
        m_synagogue = bench::generateSynagogue(m_dir.path(), bench::SynagogueSize::scaled(members));
        bench::openDatabases(m_dir.path());
        bench::openConfiguration(m_dir.filePath(QStringLiteral("Tamrel.ini")));
        if (sqlite3_open_v2(m_synagogue.mainDb.toUtf8().constData(), &m_plain, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK)
            fail("cannot open the plain connection");
        sqlite3_exec(m_plain, "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
    }
    ~Installation()
    {
        sqlite3_close(m_plain);
        g_oAppConf.reset();
        mdlDB::CloseMainDatabase();
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const bench::Synagogue& synagogue() const { return m_synagogue; }
    sqlite3* plain() const { return m_plain; }

private:
    QTemporaryDir m_dir;
    bench::Synagogue m_synagogue;
    sqlite3* m_plain = nullptr;
};

// What one press of Print gave.
struct Run
{
    double seconds = 0; // Print pressed to the receipts handed to the printer
    int receipts = 0; // rows laid out
    int pages = 0;
};

// The PDF files of the laid-out receipts, when a run asks for them: the program's, and the raw
// QPainter baseline's of the same pages, each written to a file in the folder.
struct PdfRun
{
    QString folder;
    double ours = 0;
    double base = 0;
};
PdfRun* g_pdf = nullptr;

void writeBothPdfs(const rpt::LaidOutReport& laidOut, PdfRun& pdf)
{
    const Clock::time_point start = Clock::now();
    QString error;
    if (!rpt::writePdf(laidOut, pdf.folder + QStringLiteral("/ours.pdf"), &error))
        fail(error);
    pdf.ours = since(start);
    std::vector<rpt::LaidOutPage> pages;
    pages.reserve(size_t(laidOut.pageCount()));
    for (int p = 0; p < laidOut.pageCount(); ++p)
        pages.push_back(*laidOut.page(p));
    const Clock::time_point baseStart = Clock::now();
    {
        QFile file(pdf.folder + QStringLiteral("/baseline.pdf"));
        if (!file.open(QIODevice::WriteOnly))
            fail("cannot write the baseline's PDF");
        QPdfWriter writer(&file);
        bench::drawRawPdf(pages, laidOut.pageWidth, laidOut.pageHeight, writer);
    }
    pdf.base = since(baseStart);
}

// Presses Print in a receipts dialog with the members chosen (all of them when members is empty),
// small receipts; the printer takes the laid-out receipts without printing them, and the numbering
// that follows is declined.
Run printReceipts(const std::vector<qint64>& members)
{
    Run run;
    Clock::time_point start;
    frmProduceReceipts::setPrinterSource([] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QStringLiteral("/dev/null"));
        return printer;
    });
    frmProduceReceipts::setDirectPrinter([&](const rpt::LaidOutReport& laidOut, QPrinter&, rpt::PrintFailure*) {
        run.seconds = since(start);
        run.receipts = laidOut.recordCount;
        run.pages = laidOut.pageCount();
        if (g_pdf)
            writeBothPdfs(laidOut, *g_pdf);
        return true;
    });
    int asked = 0;
    QStringList unexpected;
    mdlGUI::setMsgBoxHandler([&](const QString& prompt, int, const QString&) {
        // Print now: yes. Number the printed receipts: no, so that every run prints the same rows.
        if (++asked == 1)
            return int(mdlGUI::vbYes);
        if (asked > 2)
            unexpected << prompt;
        return int(mdlGUI::vbNo);
    });
    {
        frmProduceReceipts dialog(*g_oAppConf, gdbMain, gdbReports);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.OptionSmall->setChecked(true);
        if (members.empty()) {
            dialog.optSelAll->setChecked(true);
        } else {
            dialog.optSelAll->setChecked(false);
            std::vector<qint64> chosen = members;
            std::sort(chosen.begin(), chosen.end());
            for (int i = 0; i < dialog.lslEventPerPersonal->count(); ++i) {
                QListWidgetItem* item = dialog.lslEventPerPersonal->item(i);
                item->setSelected(
                    std::binary_search(chosen.begin(), chosen.end(), item->data(Qt::UserRole).toLongLong()));
            }
        }
        start = Clock::now();
        dialog.cmdSubmit->click();
    }
    mdlGUI::setMsgBoxHandler({});
    if (run.receipts == 0 || !unexpected.isEmpty())
        fail(QStringLiteral("the run printed nothing: ") + unexpected.join(QStringLiteral(" | ")));
    return run;
}

// The rows a run of those members prints (every member's when empty), in print order, read plainly.
std::vector<qint64> runRows(sqlite3* db, const std::vector<qint64>& members)
{
    QString sql = QStringLiteral("SELECT AccountancyID FROM Accountancy WHERE IsDeleted=0 AND AutoReceiptID IS NULL "
                                 "AND MemberID IS NOT NULL AND MemberID>=0 AND TransactionID IN (3,4,9)");
    if (!members.empty()) {
        QStringList ids;
        for (const qint64 m : members)
            ids << QString::number(m);
        sql += QStringLiteral(" AND MemberID IN (%1)").arg(ids.join(u','));
    }
    sql += QStringLiteral(" ORDER BY AccountancyID");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    std::vector<qint64> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return rows;
}

// The members, in the order of the dialog's list (by name), whose receipts together come nearest
// to count from below, and the number of their receipts.
std::vector<qint64> membersFor(sqlite3* db, int count, int* receipts)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT m.MemberID, COALESCE(r.receipts, 0) FROM Members m LEFT JOIN (SELECT MemberID, COUNT(*) AS "
            "receipts FROM Accountancy WHERE IsDeleted=0 AND AutoReceiptID IS NULL AND TransactionID IN (3,4,9) "
            "GROUP BY MemberID) r ON r.MemberID = m.MemberID ORDER BY m.Family, m.FirstName, m.MemberID",
            -1, &st, nullptr)
        != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    std::vector<qint64> members;
    *receipts = 0;
    while (sqlite3_step(st) == SQLITE_ROW && *receipts < count) {
        const int own = sqlite3_column_int(st, 1);
        if (own == 0 || *receipts + own > count)
            continue;
        members.push_back(sqlite3_column_int64(st, 0));
        *receipts += own;
    }
    sqlite3_finalize(st);
    return members;
}

// The same receipts in plain SQLite and Qt: the run's rows read by their ids, in print order, and
// the texts of each receipt (number, date, payer, amount, means, cheque, comment) laid out once
// with QTextLayout at print resolution, as a layout must at least do.
double baseline(sqlite3* db, const std::vector<qint64>& rows)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(rpt::kPrintResolution / 0.0254));
        image.setDotsPerMeterY(qRound(rpt::kPrintResolution / 0.0254));
        return image;
    }();
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    const Clock::time_point start = Clock::now();
    QStringList ids;
    for (const qint64 id : rows)
        ids << QString::number(id);
    const QString sql = QStringLiteral("SELECT AccountancyID, MemberName, Amount, PayDate, PaymentTypeID, CheckNumber, "
                                       "Comment FROM Accountancy WHERE AccountancyID IN (%1) ORDER BY AccountancyID")
                            .arg(ids.join(u','));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    double height = 0;
    int number = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList texts { QString::number(number++).rightJustified(9, u'0') };
        for (int c = 1; c < 7; ++c)
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        for (const QString& text : texts) {
            QTextLayout layout(text, font, &device);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(2880);
            layout.endLayout();
            height += layout.boundingRect().height();
        }
    }
    sqlite3_finalize(st);
    if (height <= 0)
        fail("the baseline laid out nothing");
    return since(start);
}

struct Figures
{
    Run run;
    double ours = 0;
    double base = 0;
};

Figures measure(const Installation& installation, const std::vector<qint64>& members, int runs)
{
    const std::vector<qint64> rows = runRows(installation.plain(), members);
    std::vector<double> ours, base;
    Figures f;
    for (int r = 0; r < runs; ++r) {
        f.run = printReceipts(members);
        ours.push_back(f.run.seconds);
        base.push_back(baseline(installation.plain(), rows));
    }
    if (f.run.receipts != int(rows.size()))
        fail("the run printed other receipts than its rows");
    f.ours = median(ours);
    f.base = median(base);
    return f;
}

// The PDF files of a run of those members, the medians of runs.
void measurePdf(const std::vector<qint64>& members, int runs)
{
    QTemporaryDir folder;
    PdfRun pdf { folder.path() };
    std::vector<double> ours, base;
    Run run;
    g_pdf = &pdf;
    for (int r = 0; r < runs; ++r) {
        run = printReceipts(members);
        ours.push_back(pdf.ours);
        base.push_back(pdf.base);
    }
    g_pdf = nullptr;
    const double o = median(ours), b = median(base);
    std::printf("\n%-28s %8s %7s %9s %9s %7s %10s %10s\n", "receipts' PDF (median)", "receipts", "pages", "ours s",
        "QPainter s", "ratio", "ours ms/p", "raw ms/p");
    std::printf("%-28s %8d %7d %9.3f %9.3f %7.2f %10.3f %10.3f\n", "about 2,000 receipts", run.receipts, run.pages, o,
        b, o / b, o / run.pages * 1e3, b / run.pages * 1e3);
    bench::printFigure("receipts' PDF per page", o / run.pages * 1e3, b / run.pages * 1e3);
    std::fflush(stdout);
}

void printRow(const char* name, const Figures& f)
{
    std::printf("%-28s %8d %7d %9.3f %9.3f %7.1f %10.1f %10.1f\n", name, f.run.receipts, f.run.pages, f.ours, f.base,
        f.ours / f.base, f.ours / f.run.receipts * 1e6, f.base / f.run.receipts * 1e6);
    bench::printFigure((std::string("receipts ") + name).c_str(), f.ours * 1e3, f.base * 1e3);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = bench::takeMemberCount(argc, argv, 5000);
    bool pdfOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf-only") == 0) {
            pdfOnly = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("%s\n", qPrintable(bench::loadAverageText()));
    bench::openTexts();

    std::printf("\n%-28s %8s %7s %9s %9s %7s %10s %10s\n", "receipts run (median)", "receipts", "pages", "ours s",
        "plain s", "ratio", "ours us/r", "plain us/r");
    {
        const Installation whole(members);
        const QString name = QStringLiteral("whole synagogue (%1 members)").arg(whole.synagogue().members);
        if (!pdfOnly)
            printRow(qPrintable(name), measure(whole, {}, runs));
        int receipts = 0;
        measurePdf(membersFor(whole.plain(), 2000, &receipts), runs);
    }
    if (!pdfOnly) {
        // Large enough for 40,000 receipts of members.
        const Installation larger(6000);
        for (const int count : { 1000, 10000, 40000 }) {
            int receipts = 0;
            const std::vector<qint64> chosen = membersFor(larger.plain(), count, &receipts);
            const QString name = QStringLiteral("about %1 of %2 members").arg(count).arg(larger.synagogue().members);
            printRow(qPrintable(name), measure(larger, chosen, runs));
        }
    }
    return 0;
}
