// The start-up baseline: the least a Qt Widgets program does to show the members of a database
// file in a table. It opens the file with the plain SQLite library, reads the members list's
// columns in the list's order, shows them in a QTableView in one main window and, like the real
// program under TAMREL_BENCH_PAINT_LOG, creates the marker file once the window has first painted.
//
//   startup_baseline DATABASE MARKER

#include "bench/common/plaintable.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kColumns = 8;

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget* window, QString file)
        : m_window(window)
        , m_file(std::move(file))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && widget && widget->window() == m_window) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                QFile marker(m_file);
                if (marker.open(QIODevice::WriteOnly))
                    marker.write("painted\n");
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QString m_file;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_baseline DATABASE MARKER\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender FROM Members "
        "ORDER BY Family ASC",
        -1, &stmt, nullptr);
    bench::PlainRows rows = bench::readPlainRows(stmt, kColumns);
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    QMainWindow window;
    bench::PlainTableModel model(kColumns, std::move(rows));
    auto* view = new QTableView;
    view->setModel(&model);
    window.setCentralWidget(view);
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1024, 768);
    FirstPaint marker(&window, QString::fromLocal8Bit(argv[2]));
    app.installEventFilter(&marker);
    window.show();
    return QApplication::exec();
}
