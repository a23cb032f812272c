// A writer of files that the tests kill in the middle of a file:
//   pdf_writer_child pdf FILE     prints a long report to FILE again and again, until it is killed;
//   pdf_writer_child sheet FILE   writes rows into the spreadsheet FILE, until it is killed;
//   pdf_writer_child hidden FILE  writes the start of FILE into a new file made under a hidden name,
//                                 as where the file system has no unnamed files, and waits there.
#include "platform/report/reportengine.h"
#include "platform/sheet/sheetwriter.h"
#include "platform/win/wholefile.h"

#include <QByteArray>
#include <QGuiApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (qstrcmp(argv[1], "hidden") == 0) {
        platform::win::WholeFile out(platform::win::WholeFile::Making::Hidden);
        const QByteArray start = QByteArrayLiteral("%PDF-1.4\n") + QByteArray(64 * 1024, ' ');
        if (!out.open(file) || !out.write(start.constData(), size_t(start.size())))
            return 1;
        for (;;)
            ::pause();
    }
    if (qstrcmp(argv[1], "sheet") == 0) {
        sheet::SheetWriter out(file, { { QStringLiteral("Name") }, { QStringLiteral("Amount") } }, true);
        for (int row = 0;; ++row)
            out.addRow({ QStringLiteral("Member %1 of the synagogue").arg(row), row * 18.5 });
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // About a megabyte of PDF, several of the pieces the writer hands to the file: its first bytes reach
    // the file while most pages are still to be painted, so the writer is killed in the middle of a
    // file, and in the first file it writes.
    rpt::LaidOutReport report;
    report.pages.resize(800);
    for (rpt::LaidOutPage& page : report.pages)
        for (int row = 0; row < 40; ++row) {
            rpt::DrawItem& item = page.items.emplace_back();
            item.type = rpt::DrawItem::Text;
            item.rect = QRect(720, 720 + row * 360, 9000, 300);
            item.text = QStringLiteral("Receipt %1 of the synagogue's accounts, paid in full").arg(row);
        }
    for (;;) {
        QString error;
        if (!rpt::writePdf(report, file, &error))
            return 1;
    }
}
