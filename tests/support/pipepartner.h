#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// The other end of a named pipe that the code under test is handed in place of a file. Nothing is
// at the other end at first, so code that opens the pipe and waits for a partner would hang; after
// the delay this partner opens its end (without waiting itself), which lets such code go on, so that
// a test fails on its clock instead of hanging. A reader keeps its end open until the partner is
// destroyed (lines written meanwhile stay in the pipe); a writer opens and closes its end again and
// again, so that each reader sees the end of the file.
class PipePartner
{
public:
    enum End { Reader, Writer };

    PipePartner(const QString& fifo, End end, std::chrono::milliseconds delay = std::chrono::seconds(3))
        : m_thread([this, name = QFile::encodeName(fifo), end, delay] {
            const auto until = std::chrono::steady_clock::now() + delay;
            while (!m_done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (end == Reader) {
                m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
                return;
            }
            // A writer's open succeeds only while someone reads: it is tried again and again until
            // the test ends, so that every waiting open of the pipe is let go.
            while (!m_done) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        })
    {
    }
    ~PipePartner()
    {
        m_done = true;
        m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PipePartner(const PipePartner&) = delete;
    PipePartner& operator=(const PipePartner&) = delete;

private:
    std::atomic<bool> m_done { false };
    int m_fd = -1;
    std::thread m_thread; // last: started once the members above are set
};

} // namespace testsupport
