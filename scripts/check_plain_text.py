#!/usr/bin/env python3
"""Fails when a window may show a text as rich text, naming the file and the line.

A text of the database, the settings file or the user (a member's name, an address, a path) is shown
as it is. The toolkit reads a text as rich text when it guesses that it might be one, and then opens
every file that an <img src=...> in it names: a pipe there hangs the window for good. So:
- a label is a platform::win::PlainLabel (platform/win/plaintext.h), whose text is always plain: a
  QLabel made directly, by a helper that makes a control of a type (placed<QLabel>(...)), a class of
  its own derived from QLabel (with any access), another name given to QLabel (using, typedef), or a
  form layout's row given a text (which makes a QLabel of it) is refused;
- a text format set on a control is Qt::PlainText;
- a message box is the program's own (platform/win/msgboxdialog.cpp, which sets plain text): a
  QMessageBox made elsewhere, or one of its static boxes, is refused;
- a message box's informative text, which the box reads as rich text whatever its format, is not set;
- a tool tip (setToolTip, setWhatsThis, a tab's or a tool box item's, the toolTip property,
  QToolTip::showText, QWhatsThis::showText, a model's ToolTipRole or WhatsThisRole) is one call of
  platform::win::plainToolTip, whole: a text added to an escaped one is not escaped;
- no window uses a control that reads its text as rich text by itself (QTextEdit, QTextBrowser,
  QInputDialog, QProgressDialog, QErrorMessage, QWizard, QWizardPage, QSplashScreen) and no text is
  set as HTML: a QPlainTextEdit, a PlainLabel or the program's own dialogs show such texts.

ALLOWED names the few places that may, each with its reason.

Usage: check_plain_text.py <source folder>
           prints each offence; exit status 1 when there is any.
       check_plain_text.py --cases <folder>
           checks the checker: every line of the folder's files that ends with the comment
           "// rich text" must be reported, and no other line; exit status 1 otherwise.
"""

import pathlib
import re
import sys

from check_file_reads import arguments, check_cases, check_tree, first_argument, run, without_comments

# Not the program: tests, benchmarks, and build scripts.
SKIPPED_FOLDERS = ("tests/", "bench/", "scripts/", "cmake/", "build")

ALLOWED = {
    ("platform/win/plaintext.h", "label"): "the plain label itself",
    ("platform/win/plaintext.cpp", "label"): "the plain label itself",
    ("platform/win/msgboxdialog.cpp", "message box"):
        "the program's one message box, which sets plain text before its text",
    ("platform/help/helpviewer.cpp", "rich text control"):
        "the help window, which shows the help's own HTML pages (read through the one reader) as HTML",
}

MARK = "// rich text"

RICH_CONTROLS = r"(?:QTextEdit|QTextBrowser|QInputDialog|QProgressDialog|QErrorMessage|QWizard|QWizardPage|QSplashScreen)"


def statement(code, at):
    """The statement around position at: from the end of the one before to its semicolon."""
    start = max(code.rfind(";", 0, at), code.rfind("{", 0, at), code.rfind("}", 0, at)) + 1
    end = code.find(";", at)
    return code[start:len(code) if end < 0 else end]


def split_arguments(args):
    """The arguments of a call, split at its own commas."""
    parts, depth, start = [], 0, 0
    for j, c in enumerate(args):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(args[start:j])
            start = j + 1
    parts.append(args[start:])
    return parts


PLAIN_TOOL_TIP = re.compile(r"^\s*(?:(?:::)?platform::win::)?plainToolTip\s*\(")

# Where the text is among the arguments of each call that shows a tool tip.
TOOL_TIP_TEXT = {"setToolTip": 0, "setWhatsThis": 0, "setTabToolTip": 1, "setTabWhatsThis": 1,
                 "setItemToolTip": 1, "showText": 1, "setProperty": 1}


def tool_tip_given_plain(code, m):
    """True when the call's text is one call of plainToolTip, whole: a text added to an escaped one is not."""
    paren = code.find("(", m.start())
    name = re.search(r"(\w+)\s*$", code[m.start():paren]).group(1)
    parts = split_arguments(arguments(code, paren))
    index = TOOL_TIP_TEXT.get(name, 0)
    if index >= len(parts):
        return False
    text = parts[index]
    call = PLAIN_TOOL_TIP.match(text)
    if not call:
        return False
    open_paren = text.find("(", call.start())
    return text[open_paren + 1 + len(arguments(text, open_paren)) + 1:].strip() == ""


# A text handed to a form layout's row, which makes a label of the automatic format from it.
TEXT_ARGUMENT = re.compile(r'"|\b(?:T|GetResString|tr|QStringLiteral|QLatin1String)\s*\(|\bQString\s*\(\s*[^)\s]')


def form_row_of_text(code, m):
    paren = code.find("(", m.start())
    caption = first_argument(arguments(code, paren)).strip()
    return not caption.startswith("new ") and TEXT_ARGUMENT.search(caption) is not None


def not_plain_format(code, m):
    paren = code.find("(", m.start())
    return first_argument(arguments(code, paren)).strip() != "Qt::PlainText"


# A class derived from one, whatever its access (a class's bases are private by default, a struct's
# public), or a name given to one (using Caption = QLabel;), which makes it under a name of its own.
def derived_or_named(control):
    return (r"\b(?:class|struct)\s+\w+(?:\s+final)?\s*:[^{;]*?(?<![\w<])(?:::\s*)?" + control + r"\b(?!\s*::)|"
            r"\busing\s+\w+\s*=\s*(?:::\s*)?" + control + r"\b(?!\s*::)|\btypedef\s+(?:::\s*)?" + control + r"\b")


def tool_tip_offence(code, m):
    """A tool tip's text not escaped; a property set that is no tool tip is none."""
    if code[m.start():m.start() + len("setProperty")] == "setProperty":
        paren = code.find("(", m.start())
        name = first_argument(arguments(code, paren)).strip()
        if name not in ('"toolTip"', '"whatsThis"', 'QStringLiteral("toolTip")', 'QStringLiteral("whatsThis")'):
            return False
    return not tool_tip_given_plain(code, m)


RULES = [
    # (kind, pattern, test: an offence when it returns True, or None for any match)
    ("label", re.compile(r"\bnew\s+(?:::\s*)?QLabel\b|<\s*QLabel\s*[,>]|,\s*QLabel\s*>|\bQLabel\s+\w+\s*[({;]|"
                         r"\bQLabel\s*\(\s*\w|" + derived_or_named("QLabel")), None),
    ("label", re.compile(r"\baddRow\s*\("), form_row_of_text),
    ("text format", re.compile(r"\bsetTextFormat\s*\("), not_plain_format),
    ("message box", re.compile(r"\bnew\s+(?:::\s*)?QMessageBox\b|\bQMessageBox\s+\w+\s*[({;]|" + derived_or_named("QMessageBox")
                               + r"|\bQMessageBox::(?:information|question|warning|critical|about|aboutQt)\s*\("),
     None),
    # A message box's informative text is read as rich text whatever the box's text format.
    ("message box", re.compile(r"\bsetInformativeText\s*\("), None),
    ("rich text control", re.compile(r"\bsetHtml\s*\("), None),
    ("tool tip", re.compile(r"\b(?:setToolTip|setWhatsThis|setTabToolTip|setTabWhatsThis|setItemToolTip)\s*\(|"
                            r"\b(?:QToolTip|QWhatsThis)::showText\s*\(|\bsetProperty\s*\("),
     tool_tip_offence),
    ("tool tip", re.compile(r"\bQt::(?:ToolTipRole|WhatsThisRole)\b"),
     lambda code, m: "plainToolTip(" not in statement(code, m.start())),
    ("rich text control", re.compile(r"\bnew\s+(?:::\s*)?" + RICH_CONTROLS + r"\b|\b" + RICH_CONTROLS
                                     + r"\s+\w+\s*[({;]|" + derived_or_named(RICH_CONTROLS)
                                     + r"|\b" + RICH_CONTROLS + r"::get\w*\s*\("),
     None),
]


def offences(text):
    """(line, kind) of every offence in the text."""
    code, bare = without_comments(text)
    # Preprocessor lines (#include <QLabel>) make nothing.
    bare = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), bare)
    found = set()
    for kind, pattern, is_offence in RULES:
        for m in pattern.finditer(bare):
            if is_offence is not None and not is_offence(code, m):
                continue
            # The line where the match ends: a class's bases may take lines of their own.
            found.add((bare.count("\n", 0, m.end() - 1) + 1, kind))
    return sorted(found)


def exempt(rel):
    return rel.startswith(SKIPPED_FOLDERS)


def advice(kind):
    return (f"may show a text as rich text ({kind}); a stored or typed text must show as it is: use "
            "platform::win::PlainLabel, Qt::PlainText, the program's message box (mdlGUI::MsgBoxEx) or "
            "platform::win::plainToolTip (platform/win/plaintext.h)")


def main():
    return run(lambda root: check_tree(root, offences, exempt, ALLOWED, advice, "place(s) that may show a text as rich text"),
               lambda root: check_cases(root, offences, MARK, "offence"))


if __name__ == "__main__":
    sys.exit(main())
