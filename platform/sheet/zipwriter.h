#pragma once

#include "platform/win/wholefile.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace sheet {

// Writes a ZIP file of deflated entries, as a workbook package is. Small entries are given whole;
// one entry at a time can be streamed: its body comes in pieces that worker threads deflate in
// parallel, each piece ending on a byte boundary so that the pieces join into one deflate stream,
// and its first bytes (a fixed-size head that is known only at the end) are filled in when it ends.
// Nothing is held in memory beyond the pieces being deflated. Sizes and offsets are limited to
// 4 GB (no ZIP64): past that the file fails with an error. The file is written whole or not at all
// (platform::win::WholeFile): it takes its name when finish() succeeds, and a writer that fails, is
// destroyed unfinished or is killed leaves nothing. After the first error every call does nothing
// and finish() returns false.
class ZipWriter
{
public:
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }
    // The system's own words for the first failure ("No space left on device"), or error() when
    // the failure was none of the system's.
    const QString& reason() const { return m_reason; }
    // Whether the file was refused as one of the program's own files (platform::win::WholeFile):
    // nothing was written.
    bool refusedAsProgramFile() const { return m_file.refusal().by == platform::win::WriteRefusal::By::ProgramFile; }

    void addEntry(const std::string& name, const std::string& data);

    // Starts a streamed entry whose first headBytes bytes are given by endStream.
    void beginStream(const std::string& name, size_t headBytes);
    // The next piece of the streamed entry's body.
    void writeStream(std::string piece);
    // Ends the streamed entry with its last piece and its head (exactly headBytes long).
    void endStream(std::string lastPiece, const std::string& head);
    // Bytes of the streamed entry given so far, head included (for the tests).
    uint64_t streamedBytes() const { return m_stream.size; }

    // Writes the central directory and puts the whole file in place; false with error() on any
    // failure, and then no file is left.
    bool finish();

private:
    // Deflates data as one piece of a stream: ends on a byte boundary, or ends the stream when
    // last is set.
    static std::string deflatePiece(const std::string& data, bool last, uint32_t* crc);

    struct Entry
    {
        std::string name;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t offset = 0;
    };
    struct Piece
    {
        std::string data;
        uint32_t crc = 0;
        uint64_t size = 0;
    };
    class Pool;

    void fail(const QString& what);
    // A failure of the system, with its error number (errno).
    void failSystem(const char* what, int error);
    void write(const void* data, size_t bytes);
    void writeAt(uint64_t offset, const void* data, size_t bytes);
    void writeLocalHeader(const Entry& entry);
    void submit(std::string piece, bool last);
    void collectOne();

    platform::win::WholeFile m_file;
    QString m_path;
    bool m_failed = false;
    QString m_error;
    QString m_reason;
    uint64_t m_offset = 0;
    std::vector<Entry> m_entries;

    // The streamed entry.
    struct Stream
    {
        bool open = false;
        Entry entry;
        size_t headBytes = 0;
        uint64_t headOffset = 0; // where the head's stored blocks go
        uint32_t bodyCrc = 0;
        uint64_t bodySize = 0;
        uint64_t size = 0;
    } m_stream;
    std::unique_ptr<Pool> m_pool;
    std::deque<std::future<Piece>> m_pending;
    size_t m_maxPending = 1;
};

} // namespace sheet
