#!/usr/bin/env python3
"""Fails when the program opens a file for reading anywhere but in the one reader of files
(platform/win/regularfd.cpp, and its Qt face platform/win/regularfile.cpp), naming the file and the
line.

Every file the program is named from outside (by a setting, a stored path, the user or the user's
folders) is read through that reader, which opens only a regular file, never waits on a pipe or a
device, and refuses a file larger than its kind may be. A read is any of:
- a Qt file device opened for reading (an open(...) call given ReadOnly or ReadWrite);
- QFile::copy or std::filesystem::copy, which read their source;
- a C++ file stream (ifstream, fstream), fopen, freopen, or a POSIX open that is not write-only;
- a picture, icon or movie made or read from a path (QImage, QPixmap, QIcon, QMovie, QImageReader,
  QPicture, QBitmap given something other than a size, a picture or a device);
- a load(...) from a file (QImage::load, QTranslator::load, ...);
- QSettings, QLibrary, QPluginLoader, dlopen, addApplicationFont, and the database engine's open.

ALLOWED names the few places where the program reads a file of its own in another way, each with
its reason.

Usage: check_file_reads.py <source folder>
           prints each read outside the reader; exit status 1 when there is any.
       check_file_reads.py --cases <folder>
           checks the checker: every line of the folder's files that ends with the comment
           "// read outside" must be reported, and no other line; exit status 1 otherwise.
"""

import pathlib
import re
import sys

# The reader itself.
READER = ("platform/win/regularfd.cpp", "platform/win/regularfile.cpp")

# Not the program: tests, benchmarks, and build scripts.
SKIPPED_FOLDERS = ("tests/", "bench/", "scripts/", "cmake/", "build")

ALLOWED = {
    ("platform/db/database.cpp", "database"):
        "the program's own database files, which the engine reads page by page; Database::open and "
        "attach refuse a path that is no regular file before the engine opens it",
    ("platform/db/backup.cpp", "database"):
        "the copy of a database that the program itself makes and checks in the same run",
    ("platform/db/backup.cpp", "file device"):
        "the copy that the program has just written, opened again only to flush it to the disk",
    ("platform/win/instanceguard.cpp", "system open"):
        "the program's own lock file in the installation's db folder (or the user's runtime folder), opened "
        "without following a link or waiting on a pipe, locked, and read only for the name its holder wrote",
    ("backup/backupjob.cpp", "system open"):
        "the backup tool's own lock file beside the database, opened without following a link or waiting on "
        "a pipe, locked and never read",
    ("platform/com/registry.cpp", "system open"):
        "the component registry's own lock file beside it, locked and never read",
    ("platform/win/wholefd.cpp", "system open"):
        "the hidden files that the writer of whole files itself leaves when killed, opened only to lock "
        "and remove them, never read",
    ("lang/langgen.cpp", "stream"):
        "the build's generator of the language library, which reads the text table of the source "
        "tree at build time and is no part of the program",
}

MARK = "// read outside"

# A call of a function of the global namespace, not a member of a class ("Database::open") nor one
# called on an object.
GLOBAL_CALL = r"(?<![\w:.>])(?:::\s*)?"


def without_comments(text):
    """Two texts of the same length as text, with every comment blanked out (line breaks kept): the
    first keeps the string literals, the second blanks their contents too."""
    code, bare = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] in "/*":
            if text[i + 1] == "/":
                end = text.find("\n", i)
                end = n if end < 0 else end
            else:
                end = text.find("*/", i + 2)
                end = n if end < 0 else end + 2
            blank = "".join(ch if ch == "\n" else " " for ch in text[i:end])
            code.append(blank)
            bare.append(blank)
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            literal = text[i:j + 1]
            code.append(literal)
            bare.append(c + " " * max(0, len(literal) - 2) + (c if len(literal) > 1 else ""))
            i = j + 1
        else:
            code.append(c)
            bare.append(c)
            i += 1
    return "".join(code), "".join(bare)


def arguments(text, open_paren):
    """The text between the parenthesis at open_paren and the one that closes it."""
    depth = 0
    for j in range(open_paren, min(len(text), open_paren + 2000)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:j]
    return text[open_paren + 1:open_paren + 2000]


def first_argument(args):
    depth = 0
    for j, c in enumerate(args):
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            return args[:j]
    return args


# A parameter of a declaration ("int iconId", "const QSize& size"), not an argument of a call.
DECLARED = re.compile(r"^\s*(?:const\s+)?[\w:<>]+\s*[&*]?\s+[&*]?\s*\w+\s*(?:=.*)?$", re.S)
# What a picture is made of without reading a file: a size, another picture, a device, nothing.
NOT_A_PATH = re.compile(r"^\s*$|^\s*[\d&]|\b(?:size|pixmap|image|icon|picture|fromImage|grab)\b", re.I)


# What a load(...) takes that is no file: bytes in memory, an atomic's memory order.
LOADED_FROM_MEMORY = re.compile(r"^\s*(?:std::memory_order|reinterpret_cast\b)|\.(?:constData|data)\(\)")


def is_system_open_for_reading(args):
    """A POSIX open given its flags (unqualified calls without flags are other functions named open)
    that are not write-only, and not of a folder (O_DIRECTORY, or a mere handle, O_PATH)."""
    if re.search(r"\bO_[A-Z]+\b", args) is None or re.search(r"\bO_(?:DIRECTORY|PATH)\b", args):
        return False
    return not ("O_WRONLY" in args and "O_RDWR" not in args)


def is_write_only_fopen(args):
    mode = re.search(r',\s*"([^"]*)"', args)
    return bool(mode) and "+" not in mode.group(1) and mode.group(1)[:1] in ("w", "a")


RULES = [
    # (kind, pattern, test of the arguments: a read when it returns True, or None for any use)
    ("file device", re.compile(r"(?:\.|->)\s*open\s*\("),
     lambda args: re.search(r"\bRead(?:Only|Write)\b", args) is not None),
    ("copy", re.compile(r"\bQFile::copy\s*\(|\bfilesystem::copy(?:_file)?\s*\("), None),
    ("stream", re.compile(r"(?<![<\w])(?:basic_)?i?fstream\b"), None),
    ("system open", re.compile(GLOBAL_CALL + r"(?:open|open64|openat)\s*\("), is_system_open_for_reading),
    ("system open", re.compile(GLOBAL_CALL + r"(?:fopen|fopen64|freopen)\s*\("),
     lambda args: not is_write_only_fopen(args)),
    ("picture", re.compile(r"\b(?:QImage|QPixmap|QIcon|QMovie|QImageReader|QPicture|QBitmap)\b\s*(?:\w+\s*)?\("),
     lambda args: not DECLARED.match(first_argument(args)) and not NOT_A_PATH.search(first_argument(args))),
    ("load", re.compile(r"(?:\.|->)\s*load\s*\("),
     lambda args: args.strip() != "" and not LOADED_FROM_MEMORY.search(first_argument(args))),
    ("settings", re.compile(r"\bQSettings\b"), None),
    ("library", re.compile(r"\b(?:dlopen|dlmopen|QLibrary|QPluginLoader)\b"), None),
    ("font", re.compile(r"\baddApplicationFont\s*\("), None),
    ("database", re.compile(r"\bsqlite3_open(?:_v2|16)?\s*\("), None),
]


def reads(text):
    """(line, kind) of every read in the text."""
    code, bare = without_comments(text)
    found = set()
    for kind, pattern, is_read in RULES:
        for m in pattern.finditer(bare):
            if is_read is not None:
                paren = bare.find("(", m.start())
                if paren < 0 or not is_read(arguments(code, paren)):
                    continue
            found.add((bare.count("\n", 0, m.start()) + 1, kind))
    return sorted(found)


def sources(root):
    for path in sorted(root.rglob("*")):
        if path.suffix in (".cpp", ".h") and path.is_file():
            yield path, path.relative_to(root).as_posix()


def check_tree(root, find, exempt, allowed, advice, noun):
    """Prints every place of the tree below root that find reports and allowed does not hold, and every
    allowance that holds nothing; exempt(rel) leaves a file out. Returns the exit status."""
    bad = []
    unused = set(allowed)
    for path, rel in sources(root):
        if exempt(rel):
            continue
        for line, kind in find(path.read_text(encoding="utf-8", errors="replace")):
            unused.discard((rel, kind))
            if (rel, kind) not in allowed:
                bad.append(f"{rel}:{line}: {advice(kind)}")
    # An allowance whose place is gone would let the next one there pass unseen.
    bad += [f"{rel}: allowed ({kind}), but has none: remove it from ALLOWED" for rel, kind in sorted(unused)]
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} {noun}")
        return 1
    return 0


def check_cases(root, find, mark, noun):
    """Checks find against the case files below root: a line that ends in mark must be reported, and no
    other line may be. Returns the exit status."""
    wrong = []
    for path, rel in sources(root):
        text = path.read_text(encoding="utf-8", errors="replace")
        marked = {i + 1 for i, line in enumerate(text.splitlines()) if line.rstrip().endswith(mark)}
        reported = {line for line, _ in find(text)}
        article = "an" if noun[0] in "aeiou" else "a"
        wrong += [f"{rel}:{line}: {article} {noun} that is not reported" for line in sorted(marked - reported)]
        wrong += [f"{rel}:{line}: reported, but no {noun}" for line in sorted(reported - marked)]
    for w in wrong:
        print(w)
    return 1 if wrong else 0


def run(tree, cases):
    """The command line of a tree check: `--cases FOLDER` checks the check itself, else the tree (or .)."""
    if len(sys.argv) == 3 and sys.argv[1] == "--cases":
        return cases(pathlib.Path(sys.argv[2]).resolve())
    return tree(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve())


def exempt(rel):
    return rel in READER or rel.startswith(SKIPPED_FOLDERS)


def advice(kind):
    return (f"reads a file outside the one reader ({kind}); read it through platform/win/regularfile.h (or "
            "regularfd.h), which refuses pipes, devices and files larger than their kind")


def main():
    return run(lambda root: check_tree(root, reads, exempt, ALLOWED, advice, "file read(s) outside the one reader"),
               lambda root: check_cases(root, reads, MARK, "read"))


if __name__ == "__main__":
    sys.exit(main())
