#!/usr/bin/env python3
"""Fails when a window file (a source or header of a `*_ui` library) holds SQL.

Windows call the operations of their room's `_core` library and show the results; SQL lives in
the operations only. The files checked are every file of kind 'ui' (see roomlibs: the sources a
`_ui` library lists, their headers, headers without a source that include Qt Widgets or a
window header, fragments a window includes). Such a file fails the check when it has
  - an SQL statement (select ... from, insert into, update ... set, delete from,
    create/drop/alter table) in its string literals, where the literals of one expression are
    read as one text: adjacent literals ("select * " "from x", across lines, with u"", u8"", L""
    and raw literals), literals inside wrappers such as QStringLiteral(..), QLatin1String(..),
    QString::fromUtf8(..), and pieces joined with + or %, or
  - use of the data session's queries: the `Query` type or a `q(` / `qcx(` ... slot call.
Comments are no code: text in them is never a finding.

Usage: check_ui_sql.py <source dir>; prints every finding as file:line: text and exits 1 when
there is one.
"""
import os
import re
import sys

from roomlibs import Tree, read

STATEMENT = re.compile(
    r"\bselect\b.+\bfrom\b|\binsert\s+into\b|\bupdate\s+\w+\s+set\b|\bdelete\s+from\b"
    r"|\b(?:create|drop|alter)\s+table\b",
    re.I | re.S,
)
QUERY_USE = re.compile(r"\bQuery\b|(?:->|\.|\b)q(?:cx|ins|up|sum|del)?\(")

PREFIX = r"(?:u8|u|U|L)?"
TOKEN = re.compile(
    r"(?P<space>\s+)"
    r"|(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))"
    rf'|(?P<raw>{PREFIX}R"(?P<delim>[^()\\\s"]{{0,16}})\((?P<rawbody>.*?)\)(?P=delim)")'
    rf'|(?P<str>{PREFIX}"(?P<body>(?:[^"\\\n]|\\.)*)"(?:[A-Za-z_]\w*)?)'
    rf"|(?P<chr>{PREFIX}'(?:[^'\\\n]|\\.)*')"
    r"|(?P<num>\.?\d(?:[eEpP][+-]|[\w.'])*)"
    r"|(?P<ident>[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)"
    r"|(?P<punct>::|->|.)",
    re.S,
)
ESCAPE = re.compile(r"\\(?:[ntrvfab]|x[0-9a-fA-F]+|[0-7]{1,3}|.)", re.S)
# What ends a piece of an expression: an argument, a statement, a block, an index.
BREAK = {",", ";", "{", "}", "(", ")", "[", "]"}


def lex(text):
    """(tokens, bare): the tokens of a C++ text as [kind, text, line] with spaces and comments
    left out, string literals as kind 'str' with their text; and the text with every comment
    gone and every literal emptied, lines kept."""
    tokens, bare, line = [], [], 1
    directive, line_start = False, True
    for m in TOKEN.finditer(text):
        kind, value = m.lastgroup, m.group()
        if kind == "space" and "\n" in value:
            # A preprocessor line ends at its newline (unless continued with a backslash).
            if directive and not (tokens and tokens[-1][1] == "\\"):
                tokens.append(["punct", ";", line])
                directive = False
            line_start = True
        elif kind not in ("space", "comment"):
            directive = directive or (line_start and value == "#")
            line_start = False
        if kind in ("raw", "str"):
            body = m.group("rawbody") if kind == "raw" else ESCAPE.sub(" ", m.group("body"))
            tokens.append(["str", body, line])
            bare.append('""' + "\n" * value.count("\n"))
        elif kind == "comment":
            bare.append(" " + "\n" * value.count("\n"))
        elif kind == "space":
            bare.append(value)
        else:
            tokens.append([kind, " ".join(value.split()), line])
            bare.append('""' if kind == "chr" else value)
        line += value.count("\n")
    return tokens, "".join(bare)


def unwrap(tokens):
    """The tokens with every call or parenthesis that holds only string literals (and + or %
    between them) replaced by its literals, and every member call without strings or
    parentheses in it (`.arg(n)`) dropped, until nothing changes: QStringLiteral("a" "b"),
    QString(QLatin1String("a")) and ("a") + x.arg(1) become plain pieces of one expression."""
    while True:
        out, i, n = [], 0, len(tokens)
        while i < n:
            t = tokens[i]
            j = i + 1 if t[0] == "ident" and i + 1 < n and tokens[i + 1][1] == "(" else i
            if tokens[j][1] == "(":
                k = j + 1
                while k < n and (tokens[k][0] == "str" or tokens[k][1] in ("+", "%")):
                    k += 1
                if k < n and tokens[k][1] == ")" and any(x[0] == "str" for x in tokens[j + 1:k]):
                    out.extend(tokens[j + 1:k])
                    i = k + 1
                    continue
            if t[1] in (".", "->") and i + 2 < n and tokens[i + 1][0] == "ident" and tokens[i + 2][1] == "(":
                k = i + 3
                while k < n and tokens[k][0] != "str" and tokens[k][1] not in BREAK - {","}:
                    k += 1
                if k < n and tokens[k][1] == ")":
                    i = k + 1
                    continue
            out.append(t)
            i += 1
        if len(out) == len(tokens):
            return out
        tokens = out


def statements(tokens):
    """(line, text) of every SQL statement in the literals of one expression piece: the
    literals between two breaks, joined."""
    out, piece = [], []

    def close():
        text = " ".join(t[1] for t in piece)
        if STATEMENT.search(text):
            out.append((piece[0][2], " ".join(text.split())))
        piece.clear()

    for t in unwrap(tokens):
        if t[0] == "str":
            piece.append(t)
        elif t[1] in BREAK:
            close()
    close()
    return out


def findings(text):
    """(line number, what) of every statement and query use in a C++ text."""
    tokens, bare = lex(text)
    out = [(n, "SQL in a window: " + sql) for n, sql in statements(tokens)]
    for n, line in enumerate(bare.split("\n"), 1):
        if QUERY_USE.search(line):
            out.append((n, "query use in a window: " + line.strip()))
    return sorted(out)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    bad = 0
    for rel in Tree(root).files_of("ui"):
        for n, what in findings(read(os.path.join(root, rel))):
            print(f"{rel}:{n}: {what}")
            bad += 1
    if bad:
        print(f"{bad} place(s): move the SQL into the room's _core operations")
        return 1
    print("no SQL in window files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
