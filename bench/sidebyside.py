#!/usr/bin/env python3
"""One table of both engines: the cases bench_grids/bench_save timed on the SQLite file beside
the same cases bench_server timed on the PostgreSQL server (the same data moved there), read
from their printed tables.
  sidebyside.py SQLITE_OUTPUT POSTGRESQL_OUTPUT"""
import re
import sys

ROW = re.compile(r"^(.*?)\s+(-?[0-9.]+)\s+(-?[0-9.]+)\s+(-?[0-9.]+)")
GOAL_MS, GOAL_RATIO = 100.0, 2.0


def rows(path):
    found = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line.rstrip("\n"))
            if m and not m.group(1).startswith("case"):
                found.setdefault(m.group(1).strip(), (float(m.group(2)), float(m.group(3))))
    return found


def main():
    lite, server = rows(sys.argv[1]), rows(sys.argv[2])
    print("Both engines, the same cases on the same data (ms, the minimum of the runs):")
    print("  program  the program's operation: the statements it runs and the grid's first")
    print("           screen laid out and painted once (a save: the whole save)")
    print("  raw      the same statements straight through the engine's C library (sqlite3 /")
    print("           libpq), stepping the rows the program stepped: a first screen and its count")
    print("  x raw    program / raw")
    print("  goal     server: 'time' program <= %g ms (a save: not judged by time), 'ratio' <= %gx raw;" % (GOAL_MS, GOAL_RATIO))
    print("           the program's side includes laying out and painting the grid (a few ms on")
    print("           either engine), so a case whose raw statements take well under 2 ms misses")
    print("           the ratio on both engines alike")
    head = "%-28s %10s %10s %7s   %10s %10s %7s  %s" % ("case", "SQLite", "raw", "x raw", "PostgreSQL", "raw", "x raw", "goal")
    print(head)
    print("-" * len(head))
    for name, (prog, raw) in server.items():
        l = lite.get(name)
        left = "%10.2f %10.2f %7.2f" % (l[0], l[1], l[0] / max(l[1], 1e-3)) if l else "%10s %10s %7s" % ("-", "-", "-")
        ratio = prog / max(raw, 1e-3)
        slow = not name.startswith("save") and prog > GOAL_MS
        missed = [w for w, bad in (("time", slow), ("ratio", ratio > GOAL_RATIO)) if bad]
        print("%-28s %s   %10.2f %10.2f %7.2f  %s" % (name, left, prog, raw, ratio, "missed " + "+".join(missed) if missed else "ok"))


if __name__ == "__main__":
    main()
