#pragma once

#include "platform/db/database.h"

#include <QtGlobal>

// What a connection keeps in memory of the files it reads: its page caches and the files mapped
// into memory, given back after a long read whose pages are not read again soon.
namespace db {

// Gives back what the database's connection holds of the files it has read or written, for every
// database attached to it: the pages of their caches that no statement uses, and the pages of the
// files mapped into memory, which later reads map again as they need them. After a long fill or
// read, so that its pages do not stay in the process's memory.
void releaseReadMemory(Database& database);

// Writes the pages that the write transaction open on the database's connection has changed to
// their files, so that the commit has little left to write: a transaction that changes hundreds of
// megabytes, written out as it goes and its file synced (syncToDisk) between, commits in a moment,
// where its commit alone would write and sync them all. The transaction stays open: its rollback
// journal (synced before any page is written) keeps the pages as they were, and a rollback still
// restores every one. Nothing is written while another connection reads the file (the commit then
// writes the pages). Throws DbError when a write fails; the transaction is then to be rolled back.
void writeOutChanges(Database& database);

// Brings what was written to the database's file to the disk, as the commit would. Throws DbError
// when the system fails to.
void syncToDisk(Database& database);

// While it lives, the reads and writes of one database of the connection keep few of its pages in
// memory: its page cache holds a couple of megabytes and its file is not mapped, so that a table
// read or written once from start to end (a report's working table and the sources of its fill, a
// check of every page) leaves no copy of its pages behind it; the system keeps the file's pages for
// a read again, and a write transaction's changed pages beyond the cache go to the file's journal
// and the file before the commit. It begins by giving back what the
// connection holds of the files (releaseReadMemory), and the database's cache and mapping are as
// before once it ends. Inside a read transaction it leaves the transaction open.
class OneTimeRead
{
public:
    explicit OneTimeRead(Database& database);
    ~OneTimeRead();
    OneTimeRead(const OneTimeRead&) = delete;
    OneTimeRead& operator=(const OneTimeRead&) = delete;

private:
    Database& m_database;
    qint64 m_cacheSize = 0; // the cache's size and the mapping's, as the engine's pragmas give them
    qint64 m_mmapSize = 0;
};

} // namespace db
