#!/usr/bin/env python3
"""User-space instructions per paced key, counted by callgrind.

Each editor runs under `valgrind --tool=callgrind` in the same 80x25
pseudo-terminal and on the same fixtures as bench/peer_bench.py. A run
opens the file, sends N keys of one job paced apart (so each key gets its
own display pass, as a typist's would), goes quiet and quits; a second run
only opens and quits. The difference of the two instruction totals over N
is the cost of one key. Instruction counts repeat from run to run, unlike
times on a shared machine. Two things still move them a little: the
questions on leaving a changed text (the typing job answers them, the
other run has none), and the directories on the fixture's path, which the
editor lists again when they change: give --dir a directory that is left
alone rather than the busy system temporary directory.

    bench/callgrind_keys.py --brimlock build-perf/brimlock [--editors brimlock,mg] \
        [--jobs down,type,pgdn] [--keys 300]
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_bench as pb  # noqa: E402

PACE_S = 0.04  # under callgrind a key takes far longer than natively
END_OF_TEXT = {"brimlock": [pb.ctrl("q"), b"c"], "mg": [pb.ESC + b">"], "jstar": [pb.ctrl("q"), b"c"],
               "nano": [pb.ESC + b"/"], "vim": [b"G"]}


def instructions(out_file):
    with open(out_file) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError(f"no totals in {out_file}")


def run(ed, path, keys, fx, out_file):
    argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}"] + ed["argv"](path)
    s = pb.Session(argv, fx["dir"], fx["env"])
    try:
        if ed.get("banner"):
            if s.wait_quiet(limit_s=60) is None:
                raise RuntimeError("no banner")
        if s.wait_quiet(limit_s=120) is None:
            raise RuntimeError("no screen")
        for k in keys:
            s.send(k)
            t_end = time.monotonic() + PACE_S
            while time.monotonic() < t_end:
                s.pump(t_end - time.monotonic())
        s.wait_quiet(need_output=False, limit_s=120)
        s.send(b"".join(ed["quit"]))
        # A changed text brings questions on the way out: leave without saving.
        for _ in range(3):
            if s.wait_exit(limit_s=5) is not None:
                break
            screen = s.screen().text()
            if "(yes or no)" in screen:
                s.send(b"yes\r")
            elif "(y or n)" in screen or "Save file" in screen:
                s.send(b"n")
            elif "Save?" in screen:
                s.send(b"N\r")
        else:
            raise RuntimeError("did not quit:\n" + s.screen().text())
    finally:
        s.kill()
    return instructions(out_file)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--brimlock", default=os.path.join(os.path.dirname(__file__), "..", "build-perf", "brimlock"))
    ap.add_argument("--editors", default="brimlock,mg")
    ap.add_argument("--jobs", default="down,type,pgdn", help="down, type, pgdn, enter_end")
    ap.add_argument("--keys", type=int, default=300)
    ap.add_argument("--dir", help="where the fixtures go")
    ap.add_argument("--keep", help="keep the callgrind files in this directory")
    args = ap.parse_args()

    table = pb.editor_table(os.path.abspath(args.brimlock))
    work = tempfile.mkdtemp(prefix="callgrind-keys-", dir=args.dir)
    home = os.path.join(work, "home")
    files = os.path.join(work, "files")
    outs = args.keep or os.path.join(work, "out")
    for d in (home, files, outs):
        os.makedirs(d, exist_ok=True)
    rng = random.Random(pb.SEED)
    words = pb.make_words(rng, 400)
    pb.make_big_file(os.path.join(files, "big.txt"), rng, words)
    prose = pb.make_prose(rng, words)
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": home,
           "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SHELL": "/bin/sh"}
    fx = {"dir": files, "env": env}

    for name in args.editors.split(","):
        ed = table[name]
        base = {}
        for job in args.jobs.split(","):
            path = "new.txt" if job == "type" else "big.txt"
            keys = {"down": [ed["down"]] * args.keys,
                    "type": prose[:args.keys],
                    "pgdn": [ed["pgdn"]] * min(args.keys, 200),
                    # New lines at the end of the file: each one links a
                    # line 5,000 lines below the first.
                    "enter_end": [b"".join(END_OF_TEXT[name])] + [pb.CR] * args.keys}[job]
            if path not in base:
                pb.clean_files(files)
                base[path] = run(ed, path, [], fx, os.path.join(outs, f"{name}-{path}-0.out"))
                print(f"{name} open {path} and quit: {base[path]:,} instructions", flush=True)
            pb.clean_files(files)
            total = run(ed, path, keys, fx, os.path.join(outs, f"{name}-{job}.out"))
            per = (total - base[path]) / len(keys)
            print(f"{name} {job}: {len(keys)} keys, {per:,.0f} instructions a key", flush=True)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
