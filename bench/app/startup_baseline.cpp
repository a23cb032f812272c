// The start-up baseline: the least a Qt Widgets program does to show the members of a database
// file in a table. It opens the file with the plain SQLite library, reads the members list's
// columns in the list's order, shows them in a QTableView in one main window and, like the real
// program under TAMREL_BENCH_PAINT_LOG, creates the marker file once the window has first painted.
//
//   startup_baseline DATABASE MARKER

#include <QAbstractTableModel>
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

class MembersModel : public QAbstractTableModel
{
public:
    explicit MembersModel(std::vector<std::vector<QVariant>> rows)
        : m_rows(std::move(rows))
    {
    }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_rows[size_t(index.row())][size_t(index.column())];
    }

private:
    std::vector<std::vector<QVariant>> m_rows;
};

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
    std::vector<std::vector<QVariant>> rows;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QVariant> row(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[size_t(c)] = qlonglong(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_TEXT:
                row[size_t(c)] = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    QMainWindow window;
    MembersModel model(std::move(rows));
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
