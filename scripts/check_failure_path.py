#!/usr/bin/env python3
"""Fails when a window shows a caught failure's text by itself instead of through
mdlGUI::ShowFailure(action, e, place, style), which tells what failed in the user's language with
its cause below and writes the place to the log only.

A shown failure is a message box statement (MsgBoxEx, or ShowFailure given a text) that takes an
exception's text (what(), description(), errorDescription, userErrorText), or a catch block that
shows a message box and takes the exception's text anywhere in it (a text built first and shown
after). A text that a failure message shows is made of UI texts: a literal made into one
(mdlGUI::UserText::composed("...")) would show the program's own words.

Usage: check_failure_path.py <source folder>   (prints each offence; exit status 1 when any)
"""

import pathlib
import re
import sys

# Windows only: core/ holds ShowFailure itself and the start-up's last-resort box, which writes the
# start-up's own log line before it; the rest is not the program's windows.
SKIPPED_FOLDERS = ("core/", "platform/", "tests/", "bench/", "calendar/", "scripts/", "cmake/", "lang/")

EXCEPTION_TEXT = re.compile(r"\bwhat\(\)|\bdescription\(\)|\berrorDescription\(|\buserErrorText\(")
SHOWN = re.compile(r"\bMsgBoxEx\(")
SHOWN_AS_TEXT = re.compile(r"\bShowFailure\(")
COMPOSED_LITERAL = re.compile(r"\bcomposed\(\s*(?:QStringLiteral\(|QLatin1String\(|u?\")")
CATCH = re.compile(r"^(\s*)(?:\}\s*)?catch\s*\(")


def statements(lines, start):
    """The statement starting on line start: its lines up to the one that ends it with ';'."""
    text = []
    for line in lines[start:start + 20]:
        text.append(line)
        if line.rstrip().endswith(";"):
            break
    return " ".join(text)


def catch_blocks(lines):
    """(first line, lines) of every catch block; the block ends at the first line that returns to
    the indentation of its catch (the formatter puts it there)."""
    for i, line in enumerate(lines):
        m = CATCH.match(line)
        if not m:
            continue
        indent = len(m.group(1))
        body = []
        for later in lines[i + 1:]:
            stripped = later.lstrip()
            if stripped and len(later) - len(stripped) <= indent:
                break
            body.append(later)
        yield i, body


def offences(path, rel):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    found = []
    for i, line in enumerate(lines):
        if SHOWN.search(line) or SHOWN_AS_TEXT.search(line):
            statement = statements(lines, i)
            # ShowFailure(action, e, place) is the one way; it names no exception text itself.
            if EXCEPTION_TEXT.search(statement):
                found.append((i + 1, "shows an exception's text itself"))
        if COMPOSED_LITERAL.search(line):
            found.append((i + 1, "makes a literal of the program into a text the user reads"))
    for first, body in catch_blocks(lines):
        block = "\n".join(body)
        if SHOWN.search(block) and EXCEPTION_TEXT.search(block):
            found.append((first + 1, "a catch block shows a message built from the exception's text"))
    return sorted(set(found))


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    bad = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(SKIPPED_FOLDERS) or rel.startswith("build"):
            continue
        for line, why in offences(path, rel):
            bad.append(f"{rel}:{line}: {why}; show it with mdlGUI::ShowFailure(action, e, place, style)")
    for b in bad:
        print(b)
    if bad:
        print(f"{len(bad)} failure(s) shown outside ShowFailure")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
