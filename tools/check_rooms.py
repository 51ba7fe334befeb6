#!/usr/bin/env python3
"""Fails when the rooms' layering is broken.

The sources under src/ are grouped in rooms (src/<room>/), each with a `<room>_core` library
(operations) and usually a `<room>_ui` library (windows). The layering the check keeps:
  - a window source of one room includes, of another room, only headers of that room's `_core`
    library; the shared layers `shell` and `report` are open to every room;
  - a `_core` source includes no window header at all (of its own room or another);
  - a `_ui` library links, of another room, only `_core` libraries (and the shared layers);
  - no include loop: no two files (a header and its source count as one) reach each other
    through their includes.
Rooms reach each other's windows through the shell's hooks (shell/roomhooks.h).

Usage: check_rooms.py <source dir>; prints every finding and exits 1 when there is one.
"""
import os
import re
import sys

from roomlibs import library_sources

SHARED = {"shell", "report"}
LINKS = re.compile(r"target_link_libraries\(\s*(\w+?)_ui\s+(?:PUBLIC|PRIVATE)?([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def ui_links(src):
    """(room, other room) for every `<room>_ui` linking `<other>_ui`."""
    out = []
    for room in sorted(os.listdir(src)):
        cm = os.path.join(src, room, "CMakeLists.txt")
        if not os.path.isfile(cm):
            continue
        for m in LINKS.finditer(open(cm, encoding="utf-8").read()):
            for token in m.group(2).split():
                if token.endswith("_ui") and token[:-3] not in (m.group(1), *SHARED):
                    out.append((m.group(1), token[:-3]))
    return out


def includes(src):
    """unit -> set of included units (project headers only)."""
    graph = {}
    for room in sorted(os.listdir(src)):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".cpp", ".h")):
                continue
            unit = room + "/" + name.rsplit(".", 1)[0]
            text = open(os.path.join(folder, name), encoding="utf-8").read()
            for inc in INCLUDE.findall(text):
                target = inc if "/" in inc else room + "/" + inc
                target = target.rsplit(".", 1)[0]
                if os.path.isfile(os.path.join(src, target + ".h")) and target != unit:
                    graph.setdefault(unit, set()).add(target)
    return graph


def loops(graph):
    """Strongly connected groups of more than one unit."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    sys.setrecursionlimit(100000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    src = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "src")
    kind = library_sources(os.path.dirname(src))
    graph = includes(src)
    bad = []
    for unit, targets in sorted(graph.items()):
        if unit not in kind:
            continue  # a header without a source, or a program's own file
        room = unit.split("/")[0]
        for t in sorted(targets):
            troom = t.split("/")[0]
            tkind = kind.get(t)
            if kind[unit] == "core" and tkind == "ui":
                bad.append(f"{unit}: an operation includes the window header {t}.h")
            elif kind[unit] == "ui" and troom != room and troom not in SHARED and tkind == "ui":
                bad.append(f"{unit}: a window of room {room} includes the window header {t}.h of room {troom}")
    for room, other in ui_links(src):
        bad.append(f"{room}_ui links the windows of room {other} ({other}_ui)")
    for group in loops(graph):
        bad.append("include loop: " + " <-> ".join(group))
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
