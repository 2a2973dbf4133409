#!/usr/bin/env python3
"""Build the fuzzer's seed inputs in corpus/ from the readable scripts in
seeds.txt (see the top of that file for the notation). Run it after
changing seeds.txt and commit both."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

NAMED = {
    "Enter": b"\x0d", "Esc": b"\x1b", "Tab": b"\x09", "BS": b"\x08", "lt": b"<",
    "Up": b"\x00\x48", "Down": b"\x00\x50", "Left": b"\x00\x4b", "Right": b"\x00\x4d",
    "Home": b"\x00\x47", "End": b"\x00\x4f", "PgUp": b"\x00\x49", "PgDn": b"\x00\x51",
    "Ins": b"\x00\x52", "Del": b"\x00\x53", "Ctrl-Left": b"\x00\x73", "Ctrl-Right": b"\x00\x74",
    "Ctrl-Home": b"\x00\x77", "Ctrl-End": b"\x00\x75", "Ctrl-PgUp": b"\x00\x84",
    "Ctrl-PgDn": b"\x00\x76", "together": b"\xff",
}


def keys(script, where):
    out = bytearray()
    i = 0
    while i < len(script):
        c = script[i]
        close = script.find(">", i + 1) if c == "<" else -1
        if close < 0:
            out += c.encode("latin-1")
            i += 1
            continue
        name = script[i + 1:close]
        i = close + 1
        if name in NAMED:
            out += NAMED[name]
        elif re.fullmatch(r"Ctrl-[A-Z]", name):
            out.append(ord(name[5]) - ord("A") + 1)
        elif re.fullmatch(r"F([1-9]|10)", name):
            out += bytes([0, 0x3A + int(name[1:])])
        elif re.fullmatch(r"x[0-9A-Fa-f]{2}", name):
            out.append(int(name[1:], 16))
        else:
            sys.exit(f"{where}: unknown key <{name}>")
    return bytes(out)


def main():
    seeds = {}
    current = None
    with open(os.path.join(HERE, "seeds.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            field, _, value = line.partition(": ")
            where = f"seeds.txt:{number}"
            if field == "name":
                current = {"setup": 0, "file": None, "keys": b""}
                seeds[value] = current
            elif current is None:
                sys.exit(f"{where}: a seed starts with its name")
            elif field == "setup":
                current["setup"] = int(value, 0)
            elif field == "file":
                current["file"] = value.encode("latin-1").decode("unicode_escape").encode("latin-1")
            elif field == "keys":
                current["keys"] += keys(value, where)
            else:
                sys.exit(f"{where}: unknown field {field!r}")
    target = os.path.join(HERE, "corpus")
    os.makedirs(target, exist_ok=True)
    for old in os.listdir(target):
        os.remove(os.path.join(target, old))
    for name, seed in seeds.items():
        # The separator always follows the file text, so that a later FFh in
        # the keys is read as a key-grouping mark.
        data = bytes([seed["setup"]]) + (seed["file"] or b"") + b"\xff" + seed["keys"]
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} seeds written to {target}")


if __name__ == "__main__":
    main()
