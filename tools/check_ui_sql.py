#!/usr/bin/env python3
"""Fails when a window source (a file of a `*_ui` library) holds SQL.

Windows call the operations of their room's `_core` library and show the results; SQL lives in
the operations only. A `_ui` source fails the check when it has
  - a string literal with an SQL statement in it (select ... from, insert into, update ... set,
    delete from, create/drop/alter table), or
  - use of the data session's queries: the `Query` type or a `q(` / `qcx(` ... slot call.

Usage: check_ui_sql.py <source dir>; prints every finding as file:line: text and exits 1 when
there is one.
"""
import os
import re
import sys

from roomlibs import library_sources

# Window sources that may still hold SQL (none: every window reaches the data through its
# room's operations).
PENDING: set = set()

STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
STATEMENT = re.compile(
    r"\bselect\b.+\bfrom\b|\binsert\s+into\b|\bupdate\s+\w+\s+set\b|\bdelete\s+from\b"
    r"|\b(?:create|drop|alter)\s+table\b",
    re.I,
)
QUERY_USE = re.compile(r"\bQuery\b|(?:->|\.|\b)q(?:cx|ins|up|sum|del)?\(")
COMMENT = re.compile(r"//.*$")


def ui_sources(root):
    """Every source file of a `_ui` library, as a path relative to root."""
    return sorted("src/" + unit + ".cpp" for unit, kind in library_sources(root).items() if kind == "ui")


def findings(path, text):
    """(line number, line) of every statement literal or query use in text."""
    out = []
    in_block = False
    for n, line in enumerate(text.split("\n"), 1):
        code = line
        if in_block:
            if "*/" not in code:
                continue
            code = code.split("*/", 1)[1]
            in_block = False
        if "/*" in code and "*/" not in code.split("/*", 1)[1]:
            code = code.split("/*", 1)[0]
            in_block = True
        literals = STRING.findall(code)
        bare = COMMENT.sub("", STRING.sub('""', code))
        if any(STATEMENT.search(s) for s in literals) or QUERY_USE.search(bare):
            out.append((n, line.strip()))
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    bad = 0
    for rel in ui_sources(root):
        if rel.replace(os.sep, "/") in PENDING:
            continue
        path = os.path.join(root, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for n, line in findings(path, text):
            print(f"{rel}:{n}: SQL in a window: {line}")
            bad += 1
    if bad:
        print(f"{bad} place(s): move the SQL into the room's _core operations")
        return 1
    print("no SQL in window sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
