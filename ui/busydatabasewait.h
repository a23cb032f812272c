#pragma once

#include "core/mdlmain.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

// The wait for a database file that another program holds locked at start-up: says which file and
// how long it has waited, tries again by itself every few seconds, and lets the user try again at
// once or quit. Accepted as soon as a try finds the file free; rejected when the user quits.
class BusyDatabaseWait : public QDialog
{
    Q_OBJECT
public:
    // stillBusy tries the file once, briefly, and tells whether it is still locked.
    BusyDatabaseWait(const QString& file, std::function<bool()> stillBusy, QWidget* parent = nullptr);

    static constexpr int kRetryEveryMs = 2000;

    // Tries the file at once (the retry button).
    void retryNow();
    qint64 waitedSeconds() const { return m_waited.elapsed() / 1000; }

private:
    void showWait();

    std::function<bool()> m_stillBusy;
    QLabel* m_wait = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_quit = nullptr;
    QTimer m_tick;
    QElapsedTimer m_waited;
    qint64 m_lastTry = 0;
};

// Shows the wait modally; true when the file became free, false when the user chose to quit.
bool waitForBusyDatabase(const QString& file, std::function<bool()> stillBusy, QWidget* parent = nullptr);

// The start-up's opening of the databases: while a database file stays locked by another program,
// the wait is shown and the file tried again until it is free or the user quits (UserQuit). The
// notice of a fallback to the local database is shown once; any other failure is thrown with its
// text. firstWaitMs is how long the first try waits for the lock before the wait is shown.
mdlMain::DatabasesOpened openDatabasesWaitingWhileBusy(int firstWaitMs = 1000, QWidget* parent = nullptr);
