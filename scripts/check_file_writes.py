#!/usr/bin/env python3
"""Fails when the program writes a file anywhere but in the one writer of whole files
(platform/win/wholefd.cpp, and its Qt face platform/win/wholefile.cpp), naming the file and the line.

Every file the program writes goes through that writer, which writes the file whole or leaves it as
it was (a full disk leaves no part of a file and no new file beside it, and is told with its cause),
and writes where the system's links lead instead of replacing a link with a plain file. A write is
any of:
- a Qt file device opened for writing (an open(...) call given WriteOnly, ReadWrite, Append or
  Truncate), or a QSaveFile;
- QFile::copy or std::filesystem::copy, which write their target;
- a C++ output file stream (ofstream, fstream), fopen or freopen for writing, or a POSIX open that
  writes or makes a file (O_WRONLY, O_RDWR, O_CREAT);
- a picture saved to a path (save(...) of an image or pixmap), or a QImageWriter, QTextDocumentWriter
  or QPdfWriter made on a path (the PDF writer made on the writer's own device is no such write).

The writer judges every file it writes against the program's own files (platform/win/ownfiles.h: the
databases and their journals, the settings, the registry, the program's folders) and refuses one of them,
unless the writer is told that it writes one of them (Owner::Program): that is a write too, allowed only
to the writers of those files.

ALLOWED names the few places where the program writes a file of its own in another way, each with its
reason.

Usage: check_file_writes.py <source folder>
           prints each write outside the writer; exit status 1 when there is any.
       check_file_writes.py --cases <folder>
           checks the checker: every line of the folder's files that ends with the comment
           "// write outside" must be reported, and no other line; exit status 1 otherwise.
"""

import pathlib
import re
import sys

from check_file_reads import GLOBAL_CALL, arguments, check_cases, check_tree, first_argument, run, without_comments

# The writer itself.
WRITER = ("platform/win/wholefd.cpp", "platform/win/wholefile.cpp")

# Not the program: tests, benchmarks, and build scripts.
SKIPPED_FOLDERS = ("tests/", "bench/", "scripts/", "cmake/", "build")

ALLOWED = {
    ("platform/win/instanceguard.cpp", "system open"):
        "the program's own lock file in the installation's db folder (or the user's runtime folder), opened "
        "without following a link or waiting on a pipe, locked, and written only with its holder's name",
    ("backup/backupjob.cpp", "system open"):
        "the backup tool's own lock file beside the database, opened without following a link or waiting on "
        "a pipe, locked, and written only with the record of the files the backup under way made; and the "
        "empty files that claim the names of the copies, made only where nothing stands (no link followed), "
        "which the database engine then writes page by page",
    ("core/db/schema.cpp", "system open"):
        "the empty file that claims the temporary name of a new database, made only where nothing stands "
        "(no link followed), which the database engine then writes",
    ("platform/com/registry.cpp", "system open"):
        "the component registry's own lock file beside it, locked and never written",
    ("platform/db/backup.cpp", "file device"):
        "an empty file that claims the name of a database copy, which the database engine then writes "
        "page by page (VACUUM INTO), and the copy opened again only to flush it to the disk",
    ("platform/win/regularfd.cpp", "system open"):
        "the log opened for appending (openAppendFd), at the name the links led to once it was judged none of "
        "the program's own files, without following a link or waiting on a pipe",
    ("core/log.cpp", "file device"):
        "the log, which each line is appended to, whole, at the end of the file the user named for it",
    ("lang/langgen.cpp", "stream"):
        "the build's generator of the language library, which writes it at build time and is no part "
        "of the program",
    ("platform/win/profile.cpp", "program's own file"):
        "the settings files (the INI file and the settings stores), written whole by the profile functions",
    ("core/inifilewrapper.cpp", "program's own file"):
        "the settings file, made empty where it is missing",
    ("platform/com/registry.cpp", "program's own file"):
        "the component registry",
    ("ui/controlhelpers.cpp", "program's own file"):
        "a grid's layout in the program's conf/ReportControlSettings folder",
    ("core/fileerror.cpp", "program's own file"):
        "a picture copied under a new name that the program gives it in its own pic folder (copyWholeFile)",
}

MARK = "// write outside"

WRITE_MODE = re.compile(r"\b(?:WriteOnly|ReadWrite|Append|Truncate)\b")


def is_system_open_for_writing(args):
    """A POSIX open given flags that write or make a file."""
    return re.search(r"\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND)\b", args) is not None


def is_fopen_for_writing(args):
    mode = re.search(r',\s*"([^"]*)"', args)
    return bool(mode) and ("+" in mode.group(1) or mode.group(1)[:1] in ("w", "a"))


def is_save_to_path(args):
    """save(...) given something (a painter's save() takes nothing)."""
    return args.strip() != ""


def is_writer_of_path(args):
    """A writer made on a path, not on a device the program gives it ("&file", a pointer)."""
    first = first_argument(args).strip()
    return first != "" and not first.startswith("&") and not re.match(r"^\w+\.(?:get|data)\(\)$", first)


RULES = [
    # (kind, pattern, test of the arguments: a write when it returns True, or None for any use)
    ("file device", re.compile(r"(?:\.|->)\s*open\s*\("), lambda args: WRITE_MODE.search(args) is not None),
    # The reader's opening of a regular file, given a mode that writes.
    ("file device", re.compile(r"\bopenRegularFile\s*\("), lambda args: WRITE_MODE.search(args) is not None),
    ("file device", re.compile(r"\bQSaveFile\b"), None),
    ("copy", re.compile(r"\bQFile::copy\s*\(|\bfilesystem::copy(?:_file)?\s*\("), None),
    ("stream", re.compile(r"(?<![<\w])(?:basic_)?o?fstream\b"), None),
    ("system open", re.compile(GLOBAL_CALL + r"(?:open|open64|openat)\s*\("), is_system_open_for_writing),
    ("system open", re.compile(GLOBAL_CALL + r"creat(?:64)?\s*\("), None),
    ("system open", re.compile(GLOBAL_CALL + r"(?:fopen|fopen64|freopen)\s*\("), is_fopen_for_writing),
    # A picture saved to a file (a painter's or a store's save() is no such thing).
    ("save", re.compile(r"\b\w*(?:image|pixmap|picture|icon|img|pix)\w*\s*(?:\.|->)\s*save\s*\(", re.I),
     is_save_to_path),
    ("document", re.compile(r"\b(?:QImageWriter|QTextDocumentWriter|QPdfWriter)\b\s*(?:\w+\s*)?\("),
     is_writer_of_path),
    # The one writer told that it writes one of the program's own files, which it then does not judge.
    ("program's own file", re.compile(r"\bOwner::Program\b"), None),
]


def writes(text):
    """(line, kind) of every write in the text."""
    code, bare = without_comments(text)
    found = set()
    for kind, pattern, is_write in RULES:
        for m in pattern.finditer(bare):
            if is_write is not None:
                paren = bare.find("(", m.start())
                if paren < 0 or not is_write(arguments(code, paren)):
                    continue
            found.add((bare.count("\n", 0, m.start()) + 1, kind))
    return sorted(found)


def exempt(rel):
    return rel in WRITER or rel.startswith(SKIPPED_FOLDERS)


def advice(kind):
    if kind == "program's own file":
        return ("writes a file as one of the program's own (Owner::Program), which the one writer then does not "
                "judge against the program's files; only the writers of those files may, each named in ALLOWED of "
                "scripts/check_file_writes.py with its reason")
    return (f"writes a file outside the one writer ({kind}); write it through platform/win/wholefile.h (or "
            "wholefd.h, or writeWholeFile of core/fileerror.h), which writes the file whole or not at all, where "
            "its links lead")


def main():
    return run(lambda root: check_tree(root, writes, exempt, ALLOWED, advice, "file write(s) outside the one writer"),
               lambda root: check_cases(root, writes, MARK, "write"))


if __name__ == "__main__":
    sys.exit(main())
