/*
 * Builds a ZIP file front to back through one running offset, m_offset, going back only to patch
 * bytes whose length was known beforehand. addEntry deflates a small body and writes it right
 * behind its header. A streamed entry goes through beginStream, writeStream and endStream: pieces
 * go to the pool's threads, their futures wait in m_pending in the order given, and collectOne
 * appends the results, so the file is written by the calling thread alone. The first failure is
 * kept and stops further writing. finish then writes the directory from m_entries and commits the
 * file, or discards it.
 */
#include "platform/sheet/zipwriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace sheet {

namespace {

// A low level: the rows of a large sheet are very repetitive XML, which the fast levels already shrink
// to about an eighth; level 3 gives files as small as the usual writers' at a third of level 6's time.
constexpr int kLevel = 3;
// The largest value that a 32-bit size or offset field can hold.
constexpr uint64_t kZipLimit = 0xFFFFFFFFu;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1; // 1 January 1980: the file's entries carry no clock time
// The length of a stored deflate block is a 16-bit field, so one block carries at most this many
// bytes.
constexpr size_t kStoredBlock = 65535;

// ZIP fields are stored low byte first: put32 of 0x04034b50 gives the bytes 50 4b 03 04. Higher
// bits are dropped, so callers check ranges beforehand where they matter.
void put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// Worker threads that deflate the pieces of a streamed entry, in any order; the futures give the
// results back in the order the pieces came.
class ZipWriter::Pool
{
public:
    explicit Pool(unsigned threads)
    {
        // A constructor that throws gets no destructor call, and destroying a std::thread that is
        // still joinable ends the program.
        try {
            for (unsigned i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { run(); });
        } catch (...) {
            stop(); // the threads already started end before the pool is given up
            throw;
        }
    }
    ~Pool() { stop(); }

    std::future<Piece> post(std::string data, bool last)
    {
        auto job = std::make_unique<Job>();
        job->data = std::move(data);
        job->last = last;
        // Taken before the job is queued: from then on a worker may own the job and destroy it.
        std::future<Piece> result = job->result.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return result;
    }

private:
    struct Job
    {
        std::string data;
        bool last = false;
        std::promise<Piece> result;
    };

    void run()
    {
        for (;;) {
            std::unique_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                // Reached with an empty queue only when stopping. Jobs still queued at that time
                // are done first, so no future is left without a result.
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            try {
                Piece piece;
                piece.size = job->data.size();
                piece.data = deflatePiece(job->data, job->last, &piece.crc);
                job->result.set_value(std::move(piece));
            } catch (...) {
                // An exception leaving a thread's function would end the program; here it travels
                // through the future and is thrown again by get() in collectOne.
                job->result.set_exception(std::current_exception());
            }
        }
    }

    void stop()
    {
        {
            // Set under the lock, so that a worker between testing the condition and falling
            // asleep cannot miss the wake-up.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

// Each piece is a fresh raw deflate stream (-15: no zlib header or trailer), so it never refers
// back to earlier pieces and can be packed on its own. Z_SYNC_FLUSH ends it on a byte boundary
// without marking a final block; Z_FINISH marks the end. crc receives the checksum of the unpacked
// bytes.
std::string ZipWriter::deflatePiece(const std::string& data, bool last, uint32_t* crc)
{
    z_stream z {};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start the compression");
    std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    size_t used = 0;
    for (;;) {
        // Worked out anew each time round, because the resize below may move the buffer.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = uInt(out.size() - used);
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        used = out.size() - z.avail_out;
        // A flush is complete only if output room is left over; a full buffer may mean that more
        // is waiting inside zlib. Z_BUF_ERROR only says that no progress was possible, so the
        // buffer is doubled and the call repeated.
        if (last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_out > 0 && z.avail_in == 0))
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            deflateEnd(&z);
            throw std::runtime_error("the compression failed");
        }
        out.resize(out.size() * 2);
    }
    deflateEnd(&z);
    out.resize(used);
    *crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    return out;
}

ZipWriter::ZipWriter(const QString& path)
    : m_path(path)
{
    if (!m_file.open(path))
        failSystem("cannot create", m_file.error());
}

ZipWriter::~ZipWriter()
{
    // Dropping the futures does not wait for them; resetting the pool does, as its threads finish
    // the queued jobs and are joined.
    m_pending.clear();
    m_pool.reset();
}

void ZipWriter::fail(const QString& what)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = what;
    m_reason = what;
}

void ZipWriter::failSystem(const char* what, int error)
{
    // Tested here as well as in fail, since the assignment at the end would otherwise replace the
    // reason of the first failure.
    if (m_failed)
        return;
    const QString reason = QString::fromLocal8Bit(strerror(error));
    fail(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), m_path, reason));
    m_reason = reason;
}

void ZipWriter::write(const void* data, size_t bytes)
{
    writeAt(m_offset, data, bytes);
    m_offset += bytes;
}

// Leaves m_offset alone, so endStream can fill in earlier bytes without disturbing where the next
// ones are appended.
void ZipWriter::writeAt(uint64_t offset, const void* data, size_t bytes)
{
    if (!m_failed && !m_file.writeAt(offset, static_cast<const char*>(data), bytes))
        failSystem("cannot write", m_file.error());
}

// The checksum and the two sizes start at byte 14, after the signature and five 16-bit fields.
// endStream relies on that position, so the order of the fields must not change.
void ZipWriter::writeLocalHeader(const Entry& entry)
{
    std::string header;
    put32(header, 0x04034b50);
    put16(header, 20); // version needed: deflate
    put16(header, 0); // flags
    put16(header, 8); // deflated
    put16(header, 0); // time
    put16(header, kDosDate);
    put32(header, entry.crc);
    put32(header, uint32_t(entry.compressed));
    put32(header, uint32_t(entry.size));
    put16(header, uint32_t(entry.name.size()));
    put16(header, 0); // no extra field
    header += entry.name;
    write(header.data(), header.size());
}

void ZipWriter::addEntry(const std::string& name, const std::string& data)
{
    if (m_failed)
        return;
    if (m_stream.open) {
        fail(QStringLiteral("an entry was added inside a streamed entry of ") + m_path);
        return;
    }
    Entry entry;
    entry.name = name;
    entry.offset = m_offset;
    entry.size = data.size();
    // Packed before the header is written, so that the header gets its final checksum and sizes at
    // once.
    const std::string packed = deflatePiece(data, true, &entry.crc);
    entry.compressed = packed.size();
    if (entry.offset + entry.compressed > kZipLimit) {
        fail(QStringLiteral("the workbook is larger than 4 GB: ") + m_path);
        return;
    }
    writeLocalHeader(entry);
    write(packed.data(), packed.size());
    m_entries.push_back(entry);
}

void ZipWriter::beginStream(const std::string& name, size_t headBytes)
{
    if (m_failed)
        return;
    m_stream = Stream();
    m_stream.open = true;
    m_stream.entry.name = name;
    m_stream.entry.offset = m_offset;
    m_stream.headBytes = headBytes;
    m_stream.size = headBytes;
    writeLocalHeader(m_stream.entry); // its CRC and sizes are filled in at the end
    m_stream.headOffset = m_offset;
    // Each stored block costs 5 bytes besides its data. A head of 100000 bytes takes 2 blocks, so
    // 100010 bytes are reserved; endStream must later fill exactly this room.
    const size_t blocks = (headBytes + kStoredBlock - 1) / kStoredBlock;
    const std::string room(headBytes + 5 * blocks, '\0');
    write(room.data(), room.size());
    m_stream.entry.compressed = room.size();

    // The pool stays for later streamed entries. The clamp gives 1 to 4 helpers: 8 hardware
    // threads give 4, and an unknown count, reported as 0, gives 1.
    if (!m_pool) {
        // The thread that writes the rows is busy too: a few helpers are enough to keep up with it.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        try {
            m_pool = std::make_unique<Pool>(threads);
        } catch (const std::system_error& e) {
            fail(QStringLiteral("cannot start the compression threads (") + QString::fromLocal8Bit(e.what())
                + QStringLiteral("): ") + m_path);
            return;
        }
        // Bounds the memory in use: with 4 helpers, submit lets 8 pieces wait and blocks on the
        // oldest when a ninth is added.
        m_maxPending = 2 * threads;
    }
}

// With last set the queue is drained completely, so the body's checksum and sizes are final when
// this returns.
void ZipWriter::submit(std::string piece, bool last)
{
    m_pending.push_back(m_pool->post(std::move(piece), last));
    while (m_pending.size() > (last ? 0 : m_maxPending))
        collectOne();
}

void ZipWriter::collectOne()
{
    // The oldest piece comes first, even if later ones are ready, because the pieces must lie in
    // the file in the order they were given.
    std::future<Piece> next = std::move(m_pending.front());
    m_pending.pop_front();
    try {
        const Piece piece = next.get();
        write(piece.data.data(), piece.data.size());
        // Joins the checksums from the piece's unpacked length alone, without reading the bytes
        // again.
        m_stream.bodyCrc = uint32_t(crc32_combine(m_stream.bodyCrc, piece.crc, z_off_t(piece.size)));
        m_stream.bodySize += piece.size;
        m_stream.entry.compressed += piece.data.size();
    } catch (const std::exception& e) {
        fail(QStringLiteral("cannot compress %1: %2").arg(m_path, QString::fromLocal8Bit(e.what())));
    }
}

void ZipWriter::writeStream(std::string piece)
{
    if (m_failed || !m_stream.open)
        return;
    m_stream.size += piece.size();
    if (m_stream.size > kZipLimit) {
        fail(QStringLiteral("the workbook is larger than 4 GB: ") + m_path);
        return;
    }
    submit(std::move(piece), false);
}

void ZipWriter::endStream(std::string lastPiece, const std::string& head)
{
    if (m_failed || !m_stream.open)
        return;
    m_stream.open = false;
    m_stream.size += lastPiece.size();
    // A head of another length would not fit the reserved room: it would overwrite the body or
    // leave a gap before it.
    if (head.size() != m_stream.headBytes) {
        fail(QStringLiteral("the head of a streamed entry changed its size in ") + m_path);
        return;
    }
    submit(std::move(lastPiece), true);

    // The head as stored (uncompressed) deflate blocks, none of them the last one.
    std::string stored;
    for (size_t at = 0; at < head.size(); at += kStoredBlock) {
        const size_t n = std::min(kStoredBlock, head.size() - at);
        // The zero byte says "stored, not final"; the length and its complement follow. For 3
        // bytes the block starts 00 03 00 FC FF.
        stored.push_back('\0');
        put16(stored, uint32_t(n));
        put16(stored, uint32_t(~n & 0xFFFF));
        stored.append(head, at, n);
    }
    writeAt(m_stream.headOffset, stored.data(), stored.size());

    Entry& entry = m_stream.entry;
    const uint32_t headCrc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(head.data()), head.size()));
    // The entry's checksum covers the unpacked bytes in reading order, so the head's comes first
    // although it was computed last.
    entry.crc = uint32_t(crc32_combine(headCrc, m_stream.bodyCrc, z_off_t(m_stream.bodySize)));
    entry.size = head.size() + m_stream.bodySize;
    if (entry.size > kZipLimit || m_offset > kZipLimit) {
        fail(QStringLiteral("the workbook is larger than 4 GB: ") + m_path);
        return;
    }
    std::string sizes;
    put32(sizes, entry.crc);
    put32(sizes, uint32_t(entry.compressed));
    put32(sizes, uint32_t(entry.size));
    writeAt(entry.offset + 14, sizes.data(), sizes.size());
    // Listed only now, so the directory never names an entry whose header is still unfilled.
    m_entries.push_back(entry);
}

bool ZipWriter::finish()
{
    if (m_stream.open)
        fail(QStringLiteral("a streamed entry was not ended in ") + m_path);
    std::string directory;
    for (const Entry& entry : m_entries) {
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        put16(directory, 20); // needed
        put16(directory, 0); // flags
        put16(directory, 8); // deflated
        put16(directory, 0);
        put16(directory, kDosDate);
        put32(directory, entry.crc);
        put32(directory, uint32_t(entry.compressed));
        put32(directory, uint32_t(entry.size));
        put16(directory, uint32_t(entry.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, uint32_t(entry.offset));
        directory += entry.name;
    }
    const uint64_t start = m_offset;
    const size_t directoryBytes = directory.size();
    // Both the start and the length of the directory go into 32-bit fields of the end record.
    if (start + directoryBytes > kZipLimit)
        fail(QStringLiteral("the workbook is larger than 4 GB: ") + m_path);
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    // Entries on this disk, then entries in total: the same number, as the archive is in one part.
    put16(directory, uint32_t(m_entries.size()));
    put16(directory, uint32_t(m_entries.size()));
    put32(directory, uint32_t(directoryBytes));
    put32(directory, uint32_t(start));
    put16(directory, 0); // comment
    write(directory.data(), directory.size());
    if (!m_failed && !m_file.commit())
        failSystem("cannot write", m_file.error());
    // Tested again because commit itself may just have failed.
    if (m_failed)
        m_file.discard();
    return !m_failed;
}

} // namespace sheet
