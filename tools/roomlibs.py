"""The sources of the rooms' libraries, read from their CMakeLists.txt (shared by the checks)."""
import os
import re

# add_library(<room>_core|ui STATIC a.cpp ...) and target_sources(<room>_ui PRIVATE b.cpp ...)
LIBRARY = re.compile(r"(?:add_library|target_sources)\(\s*(\w+?)_(core|ui)\b([^)]*)\)", re.S)


def library_sources(root):
    """'room/name' of every source of a room library (path below src/, no extension) ->
    'core' or 'ui'."""
    src = os.path.join(root, "src")
    kind = {}
    for folder, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        text = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read()
        for m in LIBRARY.finditer(text):
            for token in m.group(3).split():
                if token.endswith(".cpp"):
                    unit = os.path.relpath(os.path.join(folder, token[:-4]), src).replace(os.sep, "/")
                    kind[unit] = m.group(2)
    return kind
