#!/usr/bin/env python3
"""Fails when the rooms' layering is broken.

The sources under src/ are grouped in rooms (src/<room>/), each with a `<room>_core` library
(operations) and usually a `<room>_ui` library (windows); the top CMakeLists.txt lists the rooms
in dependency order, lowest first. Which library a file belongs to is read by roomlibs (headers
without a source included). The layering the check keeps:
  - every room folder is in the room order;
  - no file includes a file of a room above its own, and no room library links one of a room
    above; the shared layers `shell` and `report` are open to every room, but they themselves
    use no room above them;
  - a window file of one room includes, of another room, only headers of that room's `_core`
    library; the shared layers are open to every room;
  - an operation (a `_core` file) includes no window header (of its own room or another) and no
    Qt Widgets header (nor a Qt Charts one: its charts are graphics widgets);
  - a `_core` library links no `_ui` library and not Qt Widgets (nor Qt Print Support or Qt
    Charts, which bring it);
  - a `_ui` library links, of another room, only `_core` libraries (and the shared layers);
  - every project include names a file of a room (nothing outside src/<room>/);
  - no include loop: no two files (a header and its source count as one) reach each other
    through their includes.
Includes are followed as the compiler finds them: "x.h" beside the including file first, then
below src/, so "../repair/x.h", "./x.h" and <repair/x.h> all count.
Rooms reach each other's windows through the shell's hooks (shell/roomhooks.h).

Usage: check_rooms.py <source dir>; prints every finding and exits 1 when there is one.
"""
import re
import sys

from roomlibs import SHARED, Tree, is_widget_header

# Qt modules an operation must not link: the widgets, and the modules that bring them.
WIDGET_MODULES = re.compile(r"^Qt\S*::(?:\w*Widgets|PrintSupport|UiTools|Charts)$")


def include_findings(tree):
    bad = []
    for path in sorted(tree.includes):
        room, kind = tree.room_of(path), tree.kind.get(path)
        for line, name, target in tree.includes[path]:
            where = f"{path}:{line}"
            if target is None:
                if kind == "core" and is_widget_header(name):
                    bad.append(f"{where}: an operation includes the Qt Widgets header <{name}>")
                continue
            troom, tkind = tree.room_of(target), tree.kind.get(target)
            if troom is None or troom not in tree.order:
                bad.append(f"{where}: includes {target}, which is in no room of the room order")
                continue
            if room is None or troom == room:
                if kind == "core" and tkind == "ui":
                    bad.append(f"{where}: an operation includes the window header {target}")
                continue
            if tree.above(room, troom):
                bad.append(f"{where}: room {room} includes {target} of room {troom}, which is above it")
            if kind == "core" and tkind == "ui":
                bad.append(f"{where}: an operation includes the window header {target}")
            elif kind == "ui" and tkind == "ui" and troom not in SHARED:
                bad.append(f"{where}: a window of room {room} includes the window header {target} of room {troom}")
    return bad


def link_findings(tree):
    bad = []
    for cm, lib, item in tree.links:
        room, kind = tree.libraries.get(lib, (lib.rsplit("_", 1)[0], lib.rsplit("_", 1)[1]))
        if kind == "core" and WIDGET_MODULES.match(item):
            bad.append(f"{cm}: the operations library {lib} links {item}")
            continue
        if item not in tree.libraries:
            continue
        oroom, okind = tree.libraries[item]
        if oroom not in tree.order:
            bad.append(f"{cm}: {lib} links {item}, which is in no room of the room order")
        elif tree.above(room, oroom):
            bad.append(f"{cm}: {lib} links {item} of room {oroom}, which is above room {room}")
        if kind == "core" and okind == "ui":
            bad.append(f"{cm}: the operations library {lib} links the windows library {item}")
        elif kind == "ui" and okind == "ui" and oroom != room and oroom not in SHARED:
            bad.append(f"{cm}: {lib} links the windows of room {oroom} ({item})")
    return bad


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


def unit_graph(tree):
    """unit -> set of included units; a unit is a file without its extension below src/ (a
    header and its source are one unit)."""
    graph = {}
    for path, incs in tree.includes.items():
        unit = path.rsplit(".", 1)[0]
        for _, _, target in incs:
            if target and target.startswith("src/"):
                t = target.rsplit(".", 1)[0]
                if t != unit:
                    graph.setdefault(unit, set()).add(t)
    return graph


def main():
    tree = Tree(sys.argv[1] if len(sys.argv) > 1 else ".")
    bad = [f"src/{room}: a room folder that is not in the room order of CMakeLists.txt"
           for room in tree.folders if room not in tree.order]
    bad += include_findings(tree)
    bad += link_findings(tree)
    bad += ["include loop: " + " <-> ".join(group) for group in loops(unit_graph(tree))]
    for b in bad:
        print(b)
    if not bad:
        print("the rooms keep their layers")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
