#!/usr/bin/env python3
"""Fail when an #include in src/ crosses the editor's layers the wrong way.

The layers, bottom first. A folder may include its own headers and those of
the folders below it; nothing may include a folder above it. The state
headers (*_state.h) are plain data that core/editor.h gathers into the one
Editor value (block_state.h also holds the block's setters, which touch
only the struct): any file may include one without that counting as a
dependency, and a state header itself may include only core/ and platform/
headers, other state headers and headers of its own folder. main.cpp, the
program itself, stands above everything.

The dependency lists in CMakeLists.txt (BRIM_DEPS_<folder>) must point
downward only, and must name every folder a folder's includes reach.
docs/architecture.md describes the same order.
"""
import pathlib
import re
import sys

LAYERS = [
    "platform",  # the emulated PC; platform/terminal is part of it
    "core",      # the Editor value, shared vocabulary, message numbers, hooks
    "screen",    # key queue, shadow screen, cursor, DOS services and names
    "text",      # far heap, line store, line operations
    "prompt",    # the prompt line, messages, answers, sequence keys
    "picker",    # the file list box
    "window",    # window records, display, views, window commands
    "file",      # loading, saving, file commands
    "edit",      # editing commands
    "block",     # the marked block and its commands
    "search",    # search and replace
    "shell",     # start-up, main loop, dispatch, the rescue
]

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def folder_of(path):
    parts = path.relative_to(ROOT / "src").parts
    return parts[0] if len(parts) > 1 else None  # None: main.cpp


def is_state_header(name):
    return name.endswith("_state.h")


def main():
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    reached = {name: set() for name in LAYERS}
    sources = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".h", ".cpp"))
    for path in sources:
        own = folder_of(path)
        if own is None:
            continue
        if own not in rank:
            faults.append(f"{path.relative_to(ROOT)}: folder {own}/ is not in the layer list")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for line_no, m in ((text.count("\n", 0, m.start()) + 1, m) for m in INCLUDE.finditer(text)):
            target, header = m.group(1), m.group(2)
            where = f"{path.relative_to(ROOT)}:{line_no}"
            if target not in rank:
                faults.append(f"{where}: includes {target}/, which is not in the layer list")
                continue
            if is_state_header(path.name):
                if not (target in ("core", "platform", own) or is_state_header(header)):
                    faults.append(f"{where}: a state header includes {target}/{header}")
                continue
            if target == own or is_state_header(header):
                continue
            if rank[target] > rank[own]:
                faults.append(f"{where}: {own}/ includes {target}/{header}, a layer above it")
            else:
                reached[own].add(target)

    cmake = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    for own in LAYERS:
        m = re.search(r"set\(BRIM_DEPS_%s\s+([^)]*)\)" % own, cmake)
        if m is None:
            faults.append(f"CMakeLists.txt: no BRIM_DEPS_{own}")
            continue
        deps = set(m.group(1).replace('"', " ").split())
        for dep in sorted(deps):
            if dep not in rank or rank[dep] >= rank[own]:
                faults.append(f"CMakeLists.txt: BRIM_DEPS_{own} names {dep}, which is not below it")
        for dep in sorted(reached[own] - deps):
            faults.append(f"CMakeLists.txt: BRIM_DEPS_{own} lacks {dep}, which {own}/ includes")

    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: every include goes downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
