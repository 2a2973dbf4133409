#!/usr/bin/env python3
"""Fail when a file in src/ writes an Editor member its folder does not own.

Each folder is the only writer of its state struct (docs/architecture.md,
"Who owns what"); the others call its functions. WRITERS names, for each
member checked, the folders allowed to write it: the owner and the
documented exceptions. Outside them a file may only read the member:

- no `ed.<member>.<field>` (indexed or not) before an assignment, ++ or --,
  and no mutating container call (assign, clear, push_back, ...) on it;
- no reference or pointer to the member's struct or into it that is not
  const (`WindowState& ws = ed.window;`, `Flag& f = ed.window.wrapMode[w];`,
  a `WindowState&` parameter).

A write through such a const reference does not compile, so the two rules
together leave no way in but the owner's functions.
"""
import pathlib
import re
import sys

# member of Editor -> (its state struct, folders that may write it)
WRITERS = {
    # text/'s line operations carry every window's cursor and view along
    # when lines move under them.
    "window": ("WindowState", ("window", "text")),
    # The same for block marks; any folder may use the setters in
    # block/block_state.h, which are block/'s own code.
    "block": ("BlockMark", ("block", "text")),
}

ROOT = pathlib.Path(__file__).resolve().parent.parent
MUTATORS = r"(?:assign|clear|push_back|pop_back|emplace|emplace_back|insert|erase|resize|swap)"


def rules(member, struct):
    field = r"\bed\.%s\.\w+(?:\[[^\];]*\])*(?:\.\w+)*" % member
    return [
        (re.compile(field + r"\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)"), "assigns to"),
        (re.compile(r"(?:\+\+|--)\s*" + field), "steps"),
        (re.compile(field + r"\s*(?:\+\+|--)"), "steps"),
        (re.compile(field + r"\." + MUTATORS + r"\s*\("), "changes"),
        (re.compile(r"\bswap\s*\(\s*" + field), "swaps"),
        (re.compile(r"(?<![\w:])(?<!const )%s\s*[&*]" % struct), "takes a writable reference to"),
        (re.compile(r"(?<![\w:])(?<!const )(?:[\w:]+(?:<[^<>;]*>)?)\s*[&*]\s*\w+\s*=\s*&?\s*ed\.%s\b" % member),
         "takes a writable reference into"),
    ]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def main():
    faults = []
    sources = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".h", ".cpp"))
    for member, (struct, writers) in WRITERS.items():
        checks = rules(member, struct)
        for path in sources:
            parts = path.relative_to(ROOT / "src").parts
            folder = parts[0] if len(parts) > 1 else None
            if folder in writers:
                continue
            lines = strip_comments(path.read_text(encoding="utf-8", errors="replace")).split("\n")
            for line_no, line in enumerate(lines, 1):
                for pattern, what in checks:
                    if pattern.search(line):
                        where = f"{path.relative_to(ROOT)}:{line_no}"
                        owners = " and ".join(f"{w}/" for w in writers)
                        faults.append(f"{where}: {what} ed.{member}, which only {owners} write")
                        break
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_owners: {len(faults)} write(s) from outside the owner", file=sys.stderr)
        return 1
    print("check_owners: every state struct is written by its owner")
    return 0


if __name__ == "__main__":
    sys.exit(main())
