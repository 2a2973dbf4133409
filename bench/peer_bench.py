#!/usr/bin/env python3
"""Brimlock beside four peer terminal editors, in a real pseudo-terminal.

Each editor is started in an 80x25 pseudo-terminal (TERM=xterm-256color),
the driver waits until its first screen is complete, sends one scenario's
keys (the editor's own keys for the job) either all at once or 10 ms apart,
waits until the editor's output and CPU go quiet, and records:

  ready      start to the last byte of the first complete screen; for
             Brimlock from the end of its 5-second banner (the banner's own
             time is reported apart)
  to quiet   first key to the last byte of output
  bytes      bytes written to the terminal from the first key on
  cpu        CPU time of the editor (user + system, /proc/<pid>/schedstat,
             nanosecond resolution) from the first key to quiet
  rss        peak resident memory (/proc/<pid>/status VmHWM) at the end
  latency    per paced key, the time from the key to the last byte written
             before the next key (median and 95th percentile)
  idle       CPU and wake-ups (voluntary + involuntary context switches)
             over 2 seconds without keys

Every scenario runs five times per editor and mode; the report gives the
medians and Brimlock's ratio to each peer (Brimlock / peer, below 1 is
ahead). The screen each run leaves is checked with a small terminal model
(vt_screen.py) so that a figure never comes from a run that did something
else. Python 3 standard library only.

Large files (--large, or steps L1-L7 in --scenarios): a 1,000,000-line,
100 MB file (--large-lines scales it), one session per editor and run that
opens it and goes to its end (L1), searches from the top for the word on
its last line (L2), pages down 1,000 times (L3) and moves the cursor down
1,000 times (L4) from the top, replaces a word on every tenth line (L5),
makes a one-character edit and saves (L6; the file on disk is compared
with the text) and quits (L7). Paging and cursor keys are measured on a
4,000-line file of the same kind too, for their cost per key against a
text that size. Every step has 120 s; one that fails is reported with its
reason and the next starts a fresh session. Brimlock is given its switch
for large texts (/L) when its --help names it.

    bench/peer_bench.py --brimlock build-perf/brimlock [--runs 5] \
        [--editors brimlock,jstar,nano,vim,mg] [--scenarios 1,2,3,4,5,6,7] \
        [--large] [--large-lines 1000000] \
        [--json results.json] [--markdown table.md]
"""

import argparse
import fcntl
import json
import os
import random
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vt_screen import Screen  # noqa: E402

ROWS, COLS = 25, 80
PACE_S = 0.010
QUIET_S = 0.25           # output and CPU silent this long: the editor is done
QUIET_CPU_NS = 1_000_000  # CPU below this over the quiet window counts as silent
IDLE_S = 2.0
BANNER_S = 5.0           # Brimlock's banner pause
SEED = 1989

LINES = 5000
SEARCH_WORD = "zephyrquux"
REPLACE_WORD = "tenthword"
REPLACE_WITH = "TENTHDONE"
TYPED_KEYS = 2000
TYPED_LINE = 60
DOWN_KEYS = 4000

CR = b"\r"
ESC = b"\x1b"


def ctrl(c):
    return bytes([ord(c.upper()) & 0x1F])


def chars(s):
    return [bytes([b]) for b in s.encode()]


# ---- fixtures ----------------------------------------------------------------

def make_words(rng, n):
    words = set()
    while len(words) < n:
        w = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 8)))
        if "tenth" not in w and "zephyr" not in w and "quux" not in w and "done" not in w:
            words.add(w)
    return sorted(words)


def make_big_file(path, rng, words):
    """5,000 lines of about 40 characters, each starting with its number
    (L00001 ...); the search word only on the last line, the replace word on
    every tenth."""
    out = []
    for i in range(1, LINES + 1):
        target = rng.randint(32, 48)
        parts = [f"L{i:05d}"]
        if i % 10 == 0:
            parts.append(REPLACE_WORD)
        if i == LINES:
            parts.append(SEARCH_WORD)
        while len(" ".join(parts)) < target:
            parts.append(rng.choice(words))
        out.append(" ".join(parts))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def make_prose(rng, words):
    """TYPED_KEYS keys of prose, an Enter after every TYPED_LINE characters."""
    text = []
    while len(text) < TYPED_KEYS * 2:
        text.extend(rng.choice(words) + " ")
    flat = "".join(text)
    keys = []
    col = 0
    i = 0
    while len(keys) < TYPED_KEYS:
        if col == TYPED_LINE:
            keys.append(CR)
            col = 0
            continue
        keys.append(flat[i].encode())
        i += 1
        col += 1
    return keys


# ---- editors -------------------------------------------------------------------
# Each editor: how it is started on a file, the keys for each job, what its
# ready screen shows, and keys to leave without saving.

def editor_table(brimlock, large_switches=()):
    return {
        "brimlock": {
            "argv": lambda f: [brimlock, f],
            "banner": True,
            "down": ctrl("x"),
            "pgdn": ctrl("c"),
            "type_prelude": [],
            "search": lambda w: [ctrl("q"), b"f"] + chars(w) + [CR, CR],
            "replace": lambda w, r: [ctrl("q"), b"a"] + chars(w) + [CR] + chars(r) + [CR] + chars("GN") + [CR],
            "quit": [ctrl("k"), b"e"],
            "question": [ctrl("q"), b"f"],
            "prefix": [ctrl("k")],
            # Waits only Brimlock is measured in: a message waiting for Esc
            # (a search that finds nothing) and the file picker's list box.
            "message": [ctrl("q"), b"f"] + chars("nosuchword") + [CR, CR],
            "listbox": [ctrl("k"), b"r"] + chars("*.*") + [CR],
            # Large files: the switch for them goes before the file name.
            "large": {
                "argv": lambda f: [brimlock, *large_switches, f],
                "top": [ctrl("q"), b"r"],
                "end": [ctrl("q"), b"c"],
                "edit": [b"Q"],
                "save": [ctrl("k"), b"s"],
                "discard": [ctrl("k"), b"e", b"N", CR],
            },
        },
        "jstar": {
            "argv": lambda f: ["jstar", f],
            "down": ctrl("x"),
            "pgdn": ctrl("c"),
            "type_prelude": [],
            "search": lambda w: [ctrl("q"), b"f"] + chars(w) + [CR, CR],
            # Find, options (offered as "r"), replacement, then "rest".
            "replace": lambda w, r: [ctrl("q"), b"a"] + chars(w) + [CR, CR] + chars(r) + [CR, b"r"],
            "quit": [ctrl("k"), b"q"],
            "question": [ctrl("q"), b"f"],
            "prefix": [ctrl("k")],
            "large": {
                "argv": lambda f: ["jstar", f],
                "top": [ctrl("q"), b"r"],
                "end": [ctrl("q"), b"c"],
                "edit": [b"Q"],
                # Saving asks for the name, offering the file's own.
                "save": [ctrl("k"), b"s", CR],
                "discard": [ctrl("k"), b"q", b"y"],
                # After a replace the first Ctrl-K Q draws nothing and the
                # editor stays; the second one quits.
                "quit_after_replace": [ctrl("k"), b"q"] * 2,
                "discard_after_replace": [ctrl("k"), b"q"] * 2 + [b"y"],
            },
        },
        "nano": {
            # -I: no rc files; -b: hard wrapping (nano's word wrap) on.
            "argv": lambda f: ["nano", "-I", "-b", f],
            "down": ctrl("n"),
            "pgdn": ctrl("v"),
            "type_prelude": [],
            "search": lambda w: [ctrl("w")] + chars(w) + [CR],
            "replace": lambda w, r: [ctrl("\\")] + chars(w) + [CR] + chars(r) + [CR, b"a"],
            "quit": [ctrl("x")],
            "question": [ctrl("w")],
            "prefix": [ESC],
            "large": {
                "argv": lambda f: ["nano", "-I", "-b", f],
                "top": [ESC + b"\\"],
                "end": [ESC + b"/"],
                "edit": [b"Q"],
                "save": [ctrl("o"), CR],
                "discard": [ctrl("x"), b"n"],
            },
        },
        "vim": {
            # textwidth: vim's word wrap, off without a vimrc.
            "argv": lambda f: ["vim", "-u", "NONE", "-N", "-i", "NONE", "--cmd", "set tw=72", f],
            "down": b"j",
            "pgdn": ctrl("f"),
            "type_prelude": [b"i"],
            "search": lambda w: [b"/"] + chars(w) + [CR],
            "replace": lambda w, r: chars(f":%s/{w}/{r}/g") + [CR],
            "quit": chars(":q!") + [CR],
            "question": [b":"],
            "prefix": [b"d"],
            "large": {
                # -n: no swap file.
                "argv": lambda f: ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", "--cmd", "set tw=72", f],
                "top": chars("gg"),
                "end": [b"G"],
                "edit": [b"I", b"Q", ESC],
                "save": chars(":w") + [CR],
                "discard": chars(":q!") + [CR],
            },
        },
        "mg": {
            # auto-fill-mode: mg's word wrap, off by default.
            "argv": lambda f: ["mg", "-f", "auto-fill-mode", f],
            "down": ctrl("n"),
            "pgdn": ctrl("v"),
            "type_prelude": [],
            "search": lambda w: [ESC + b"s"] + chars(w) + [CR],
            "replace": lambda w, r: [ESC + b"%"] + chars(w) + [CR] + chars(r) + [CR, b"!"],
            "quit": [ctrl("x"), ctrl("c")],
            "question": [ESC + b"s"],
            "prefix": [ctrl("x")],
            "large": {
                "argv": lambda f: ["mg", "-f", "auto-fill-mode", f],
                "top": [ESC + b"<"],
                "end": [ESC + b">"],
                "edit": [b"Q"],
                "save": [ctrl("x"), ctrl("s")],
                "discard": [ctrl("x"), ctrl("c"), b"n"] + chars("yes") + [CR],
            },
        },
    }


# ---- the editor's process ------------------------------------------------------

def proc_sample(pid):
    """CPU ns (all threads), context switches, VmHWM and VmRSS in kB."""
    cpu = 0
    switches = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except OSError:
            pass
    hwm = rss = 0
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    hwm = int(line.split()[1])
                elif line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
    except OSError:
        return None
    return {"cpu_ns": cpu, "switches": switches, "hwm_kb": hwm, "rss_kb": rss}


class Session:
    """One editor in its own pseudo-terminal."""

    def __init__(self, argv, cwd, env):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        slave_name = os.ttyname(slave)
        os.set_blocking(master, False)
        self.fd = master
        self.chunks = []   # (perf_counter_ns, bytes)
        self.exit_status = None
        self.rusage = None
        # posix_spawn with a new session: opening the terminal there makes it
        # the controlling one. The spawn is timed, not a fork of this process.
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2),
            (os.POSIX_SPAWN_CLOSE, master),
            (os.POSIX_SPAWN_CLOSE, slave),
        ]
        old = os.getcwd()
        os.chdir(cwd)
        try:
            self.t_start = time.perf_counter_ns()
            self.pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(old)
        os.close(slave)

    # Reads whatever is there; returns the number of bytes (0 none, -1 closed).
    def _read(self):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return 0
        except OSError:
            return -1
        if not data:
            return -1
        self.chunks.append((time.perf_counter_ns(), data))
        return len(data)

    def pump(self, timeout_s):
        """Waits up to timeout_s for output and reads all of it."""
        r, _, _ = select.select([self.fd], [], [], max(0.0, timeout_s))
        if not r:
            return 0
        total = 0
        while True:
            n = self._read()
            if n <= 0:
                return total if n == 0 or total else -1
            total += n

    def last_output_ns(self):
        return self.chunks[-1][0] if self.chunks else None

    def wait_quiet(self, limit_s=120.0, need_output=True, watch_state=False, done=None):
        """Until output has stopped for QUIET_S and the process used (almost)
        no CPU meanwhile. Returns the time of the last byte, or None.
        watch_state: a process waiting on the disk (state D) is not quiet;
        done: a further condition the quiet must meet (a file written)."""
        deadline = time.monotonic() + limit_s
        start_chunks = len(self.chunks)
        quiet_from = time.perf_counter_ns()
        cpu_mark = self.cpu_ns()
        while time.monotonic() < deadline:
            n = self.pump(0.02)
            now = time.perf_counter_ns()
            if n < 0:
                return self.last_output_ns()
            if n > 0:
                quiet_from = now
                cpu_mark = self.cpu_ns()
                continue
            if need_output and len(self.chunks) == start_chunks:
                quiet_from = now
                continue
            if now - quiet_from >= QUIET_S * 1e9:
                cpu = self.cpu_ns()
                if cpu is None:
                    return self.last_output_ns()
                if (cpu - cpu_mark < QUIET_CPU_NS and not (watch_state and self.state() == "D")
                        and (done is None or done())):
                    return self.last_output_ns()
                quiet_from = now
                cpu_mark = cpu
        return None

    def cpu_ns(self):
        s = proc_sample(self.pid)
        return s["cpu_ns"] if s else None

    def state(self):
        """The process's state letter (R, S, D ...), or None once it is gone."""
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return None

    def send(self, data):
        """Writes all of data, reading output meanwhile so neither side stalls."""
        view = memoryview(data)
        while view:
            _, w, _ = select.select([], [self.fd], [], 1.0)
            if w:
                try:
                    n = os.write(self.fd, view)
                    view = view[n:]
                except BlockingIOError:
                    pass
                except OSError:
                    return  # the editor has closed its terminal
            self.pump(0)

    def send_keys(self, keys, paced):
        """Sends the keys; returns the send time of each key."""
        sends = []
        if not paced:
            sends.append(time.perf_counter_ns())
            self.send(b"".join(keys))
            return sends
        t_next = time.perf_counter_ns()
        for k in keys:
            while True:
                now = time.perf_counter_ns()
                if now >= t_next:
                    break
                self.pump((t_next - now) / 1e9)
            sends.append(time.perf_counter_ns())
            self.send(k)
            t_next += int(PACE_S * 1e9)
        return sends

    def bytes_since(self, t_ns):
        return sum(len(d) for t, d in self.chunks if t >= t_ns)

    def screen(self):
        s = Screen(ROWS, COLS)
        for _, d in self.chunks:
            s.feed(d)
        return s

    def live_screen(self):
        """The screen so far, kept up to date chunk by chunk (a long session
        is not fed again from its start at every look)."""
        if not hasattr(self, "_live"):
            self._live, self._fed = Screen(ROWS, COLS), 0
        for _, d in self.chunks[self._fed:]:
            self._live.feed(d)
        self._fed = len(self.chunks)
        return self._live

    def wait_exit(self, limit_s=10.0):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            pid, status, ru = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.exit_status, self.rusage = status, ru
                return time.perf_counter_ns()
            self.pump(0.002)
        return None

    def kill(self):
        if self.exit_status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            _, self.exit_status, self.rusage = os.wait4(self.pid, 0)
        os.close(self.fd)


# ---- one run ---------------------------------------------------------------------

class RunFailed(Exception):
    pass


def start_editor(ed, path, cwd, env, argv=None, ready_limit_s=30.0):
    s = Session((argv or ed["argv"])(path), cwd, env)
    r = {}
    if ed.get("banner"):
        t_banner = s.wait_quiet(limit_s=10)
        if t_banner is None:
            raise RunFailed("no banner")
        banner_end = t_banner + int(BANNER_S * 1e9)
        t_ready = s.wait_quiet(limit_s=ready_limit_s)
        if t_ready is None or t_ready < banner_end:
            raise RunFailed("no window after the banner")
        r["banner_ms"] = (banner_end - s.t_start) / 1e6
        r["ready_ms"] = (t_ready - banner_end) / 1e6
    else:
        t_ready = s.wait_quiet(limit_s=ready_limit_s)
        if t_ready is None:
            raise RunFailed("no screen")
        r["ready_ms"] = (t_ready - s.t_start) / 1e6
    sample = proc_sample(s.pid)
    if sample is None:
        raise RunFailed(f"ended before its first screen (status {s.exit_status})")
    r["ready_cpu_us"] = sample["cpu_ns"] / 1e3
    r["ready_bytes"] = sum(len(d) for _, d in s.chunks)
    return s, r


def measure_keys(s, keys, paced, limit_s=120.0, watch_state=False, done=None):
    before = proc_sample(s.pid)
    if before is None:
        raise RunFailed("the editor has ended")
    t_first_chunk = len(s.chunks)
    sends = s.send_keys(keys, paced)
    t_last = s.wait_quiet(limit_s=limit_s, need_output=False, watch_state=watch_state, done=done)
    after = proc_sample(s.pid)
    if t_last is None or after is None:
        raise RunFailed(f"did not go quiet within {limit_s:.0f} s")
    new = s.chunks[t_first_chunk:]
    out_bytes = sum(len(d) for t, d in new if t >= sends[0])
    r = {
        "keys": len(keys),
        "quiet_ms": max(0, (t_last - sends[0])) / 1e6 if new else 0.0,
        "last_quiet_ms": max(0, (t_last - sends[-1])) / 1e6 if new else 0.0,
        "bytes": out_bytes,
        "cpu_us": (after["cpu_ns"] - before["cpu_ns"]) / 1e3,
        "hwm_kb": after["hwm_kb"],
    }
    if paced:
        lat = []
        j = 0
        times = [t for t, _ in new]
        for i, t_send in enumerate(sends):
            t_stop = sends[i + 1] if i + 1 < len(sends) else float("inf")
            while j < len(times) and times[j] < t_send:
                j += 1
            last = None
            k = j
            while k < len(times) and times[k] < t_stop:
                last = times[k]
                k += 1
            if last is not None:
                lat.append((last - t_send) / 1e3)
        lat.sort()
        r["lat_keys"] = len(lat)
        r["lat_med_us"] = statistics.median(lat) if lat else 0.0
        r["lat_p95_us"] = lat[min(len(lat) - 1, int(0.95 * len(lat)))] if lat else 0.0
    return r


def check_screen(scr, scenario, prose_tail, key_limit=0):
    text = [scr.row(r) for r in range(ROWS)]
    if scenario == 1:
        return any("L00001" in t for t in text)
    if scenario == 2:
        return any(prose_tail in t for t in text)
    if scenario == 3:
        return any(f"L{min(DOWN_KEYS, key_limit or DOWN_KEYS) + 1:05d}" in t for t in text)
    if scenario in (4, 5):
        return any("L05000" in t and SEARCH_WORD in t for t in text)
    if scenario == 6:
        lines = [t for t in text if "L0" in t]
        return any(REPLACE_WITH in t for t in lines) and not any(REPLACE_WORD in t for t in lines)
    return True


def clean_files(d):
    """Removes what an editor killed in a run leaves behind (lock and swap
    files, the typed file) so that the next run starts alike."""
    for n in os.listdir(d):
        if n != "big.txt":
            p = os.path.join(d, n)
            if os.path.isdir(p) and not os.path.islink(p):
                shutil.rmtree(p)
            else:
                os.unlink(p)


def run_scenario(name, ed, scenario, paced, fx, pages):
    """One run of one scenario; returns its figures."""
    path = "new.txt" if scenario == 2 else "big.txt"
    clean_files(fx["dir"])
    s, r = start_editor(ed, path, fx["dir"], fx["env"])
    try:
        if scenario == 1:
            if not check_screen(s.screen(), 1, ""):
                raise RunFailed("first screen lacks the first line")
            # VmHWM, not wait4's ru_maxrss: the spawned child counts the
            # driver's own memory until it runs the editor.
            r["hwm_kb"] = proc_sample(s.pid)["hwm_kb"]
            t_quit = time.perf_counter_ns()
            s.send(b"".join(ed["quit"]))
            t_exit = s.wait_exit()
            if t_exit is None:
                raise RunFailed("did not quit")
            ru = s.rusage
            r["exit_ms"] = (t_exit - t_quit) / 1e6
            r["cpu_total_us"] = (ru.ru_utime + ru.ru_stime) * 1e6
            return r
        if scenario == 7:
            time.sleep(0.2)
            s.pump(0)
            a = proc_sample(s.pid)
            t_end = time.monotonic() + IDLE_S
            while time.monotonic() < t_end:
                s.pump(t_end - time.monotonic())
            b = proc_sample(s.pid)
            r["idle_cpu_us"] = (b["cpu_ns"] - a["cpu_ns"]) / 1e3
            r["idle_wakeups"] = b["switches"] - a["switches"]
            r["hwm_kb"] = b["hwm_kb"]
            for wait in ("question", "prefix", "message", "listbox"):
                if wait not in ed:
                    continue
                s.send(b"".join(ed[wait]))
                s.wait_quiet(need_output=False)
                a = proc_sample(s.pid)
                t_end = time.monotonic() + IDLE_S
                while time.monotonic() < t_end:
                    s.pump(t_end - time.monotonic())
                b = proc_sample(s.pid)
                r[f"idle_{wait}_cpu_us"] = (b["cpu_ns"] - a["cpu_ns"]) / 1e3
                r[f"idle_{wait}_wakeups"] = b["switches"] - a["switches"]
                s.send(ESC + ESC if name != "brimlock" or wait == "listbox" else ESC)
                if name == "jstar" or name == "mg":
                    s.send(ctrl("g") + ctrl("c") if name == "jstar" else ctrl("g"))
                s.wait_quiet(need_output=False)
            return r
        if ed["type_prelude"] and scenario == 2:
            s.send(b"".join(ed["type_prelude"]))
            s.wait_quiet(need_output=False)
        keys = {
            2: fx["prose"],
            3: [ed["down"]] * (min(DOWN_KEYS, fx["key_limit"]) if fx["key_limit"] else DOWN_KEYS),
            4: [ed["pgdn"]] * pages.get(name, 0),
            5: ed["search"](SEARCH_WORD),
            6: ed["replace"](REPLACE_WORD, REPLACE_WITH),
        }[scenario]
        r.update(measure_keys(s, keys, paced))
        if not check_screen(s.screen(), scenario, fx["prose_tail"], fx["key_limit"]):
            raise RunFailed("final screen is not the expected one:\n" + s.screen().text())
        return r
    finally:
        s.kill()


def calibrate_pages(name, ed, fx):
    """Page-down keys until the last line is on the screen."""
    clean_files(fx["dir"])
    s, _ = start_editor(ed, "big.txt", fx["dir"], fx["env"])
    try:
        scr = Screen(ROWS, COLS)
        for _, d in s.chunks:
            scr.feed(d)
        done = len(s.chunks)
        for n in range(1, LINES):
            s.send(ed["pgdn"])
            s.wait_quiet(limit_s=10, need_output=False)
            for _, d in s.chunks[done:]:
                scr.feed(d)
            done = len(s.chunks)
            if scr.contains("L05000"):
                return n
        raise RunFailed("page down never reached the end")
    finally:
        s.kill()


# ---- large files -----------------------------------------------------------------
# One session per editor and run takes the steps in turn on the same text:
# open and go to the end, search from the top, page down, cursor down (each
# from the top), replace, a one-character edit and save, quit. A step that
# fails ends its session; the next step starts a fresh one on a fresh copy
# of the file. A reference session on a 4,000-line file of the same kind
# pages and moves with the same keys, so that the cost per key can be set
# against a text that size.

LARGE_LINES = 1_000_000
LARGE_REF_LINES = 4_000  # what Brimlock holds without the switch for large texts
LARGE_KEYS = 1000
LARGE_STEP_S = 120.0
LARGE_EDIT = b"Q"
LARGE_SWITCH = "/L"

LARGE_STEPS = ["L1", "L2", "L3", "L4", "L5", "L6", "L7"]
LARGE_KEYED = ("L3", "L4")  # the steps run at once and paced


def large_keys(lines):
    """Page-down and cursor-down keys for a file of this many lines: 1,000,
    fewer where the file could not take them without reaching its end."""
    return min(LARGE_KEYS, lines // 40), min(LARGE_KEYS, lines // 4)


def make_large_file(path, n, rng, words):
    """n lines of 9 to about 190 characters (about 100 on average), each
    starting with its number (L0000001 ...); the replace word right after
    the number on every tenth line, the search word after it on the last
    line only."""
    width = max(7, len(str(n)))
    with open(path, "w") as f:
        buf = []
        for i in range(1, n + 1):
            target = rng.randint(8, 184)
            head = f"L{i:0{width}d}"
            if i == n:
                head += " " + SEARCH_WORD
            elif i % 10 == 0:
                head += " " + REPLACE_WORD
            parts = [head]
            length = len(head)
            while length < target:
                w = rng.choice(words)
                parts.append(w)
                length += len(w) + 1
            buf.append(" ".join(parts))
            if len(buf) == 10000:
                f.write("\n".join(buf) + "\n")
                buf = []
        if buf:
            f.write("\n".join(buf) + "\n")


def brimlock_takes_switch(brimlock, switch):
    """Whether brimlock's --help names the switch (a switch it does not know
    would be opened as a file)."""
    try:
        out = subprocess.run([brimlock, "--help"], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    return any(line.split()[:1] == [switch] for line in out.splitlines() if line.strip())


def numbered_rows(scr):
    """Line numbers of the text lines on the screen (rows that start with one)."""
    nums = []
    for r in range(ROWS):
        row = scr.row(r)
        if len(row) > 8 and row[0] == "L" and row[1:8].isdigit():
            digits = row[1:].split(" ", 1)[0]
            if digits.isdigit():
                nums.append(int(digits))
    return nums


def line_tag(i, lines):
    return f"L{i:0{max(7, len(str(lines)))}d}"


def top_row_text(scr):
    for r in range(ROWS):
        t = scr.row(r).strip()
        if t:
            return t
    return ""


class LargeFixture:
    """A text and its pristine copy; every session starts from the copy."""

    def __init__(self, work, name, lines, rng, words, reference=False, as_large=False):
        self.reference = reference
        self.as_large = as_large
        self.dir = os.path.join(work, name)
        self.orig = os.path.join(work, name + ".orig")
        os.makedirs(self.dir)
        self.lines = lines
        self.name = "large.txt"
        self.path = os.path.join(self.dir, self.name)
        make_large_file(self.orig, lines, rng, words)
        self.size = os.path.getsize(self.orig)
        with open(self.orig, "rb") as f:
            self.longest = max(len(x) for x in f.read().split(b"\n"))

    def restore(self):
        for n in os.listdir(self.dir):
            p = os.path.join(self.dir, n)
            if os.path.isdir(p) and not os.path.islink(p):
                shutil.rmtree(p)
            else:
                os.unlink(p)
        shutil.copyfile(self.orig, self.path)

    def expected(self, replaced):
        with open(self.orig, "rb") as f:
            data = f.read()
        if replaced:
            data = data.replace(f" {REPLACE_WORD}".encode(), f" {REPLACE_WITH}".encode())
        return LARGE_EDIT + data


def settle(s, keys):
    """Keys whose cost is not measured (going to the top before a step)."""
    if s.cpu_ns() is None:
        raise RunFailed("the editor has ended")
    s.send(b"".join(keys))
    if s.wait_quiet(limit_s=LARGE_STEP_S, need_output=False) is None:
        raise RunFailed(f"did not go quiet within {LARGE_STEP_S:.0f} s")


def open_large(ed, fx, env):
    """Starts the editor on the text and goes to its end; the figures of L1."""
    fx.restore()
    # The reference text is opened as in the small scenarios, unless asked
    # to be opened as the large one (Brimlock with its switch).
    argv = ed["argv"] if fx.reference and not fx.as_large else ed["large"]["argv"]
    s, r = start_editor(ed, fx.name, fx.dir, env, argv=argv, ready_limit_s=LARGE_STEP_S)
    try:
        end = measure_keys(s, ed["large"]["end"], False, limit_s=LARGE_STEP_S)
        scr = s.live_screen()
        if not (scr.contains(line_tag(fx.lines, fx.lines)) and scr.contains(SEARCH_WORD)):
            raise RunFailed('the end of the text never showed; the top row: "' + top_row_text(scr) + '"')
    except BaseException:
        s.kill()
        raise
    r["end_ms"] = end["quiet_ms"]
    r["open_ms"] = r["ready_ms"] + end["quiet_ms"]
    r["cpu_us"] = r["ready_cpu_us"] + end["cpu_us"]
    r["bytes"] = r["ready_bytes"] + end["bytes"]
    r["hwm_kb"] = end["hwm_kb"]
    return s, r


def large_step(s, ed, step, paced, fx, state, calib):
    """One measured step in a running session; returns its figures."""
    lk = ed["large"]
    pg_keys, down_keys = large_keys(fx.lines)
    if step == "L7":
        if state["modified"]:
            keys = lk.get("discard_after_replace", lk["discard"]) if state["replaced"] else lk["discard"]
        else:
            keys = lk.get("quit_after_replace", ed["quit"]) if state["replaced"] else ed["quit"]
        before = proc_sample(s.pid)
        if before is None:
            raise RunFailed("the editor has ended")
        mark = len(s.chunks)
        t0 = time.perf_counter_ns()
        s.send(b"".join(keys))
        t_exit = s.wait_exit(limit_s=LARGE_STEP_S)
        if t_exit is None:
            raise RunFailed(f"did not end within {LARGE_STEP_S:.0f} s")
        ru = s.rusage
        total = (ru.ru_utime + ru.ru_stime) * 1e6
        return {"keys": len(keys), "exit_ms": (t_exit - t0) / 1e6, "cpu_us": total - before["cpu_ns"] / 1e3,
                "cpu_total_us": total, "bytes": sum(len(d) for _, d in s.chunks[mark:]),
                "hwm_kb": before["hwm_kb"], "discarded": state["modified"],
                "exit_code": os.waitstatus_to_exitcode(s.exit_status)}
    settle(s, lk["top"])
    if step == "L6":
        settle(s, lk["edit"])
        state["modified"] = True
        want = fx.size + len(LARGE_EDIT)
        st = os.stat(fx.path)
        old = (st.st_ino, st.st_mtime_ns, st.st_size)

        def written():
            try:
                st = os.stat(fx.path)
            except OSError:
                return False
            return st.st_size == want and (st.st_ino, st.st_mtime_ns, st.st_size) != old

        r = measure_keys(s, lk["save"], False, limit_s=LARGE_STEP_S, watch_state=True, done=written)
        with open(fx.path, "rb") as f:
            if f.read() != fx.expected(state["replaced"]):
                raise RunFailed("the saved file is not the text")
        state["modified"] = False
        r["written"] = want
        return r
    if step == "L2":
        keys = ed["search"](SEARCH_WORD)
    elif step == "L3":
        keys = [ed["pgdn"]] * pg_keys
    elif step == "L4":
        keys = [ed["down"]] * down_keys
    else:
        keys = ed["replace"](REPLACE_WORD, REPLACE_WITH)
    r = measure_keys(s, keys, paced, limit_s=LARGE_STEP_S)
    scr = s.live_screen()
    nums = numbered_rows(scr)
    if step == "L2":
        ok = scr.contains(line_tag(fx.lines, fx.lines)) and scr.contains(SEARCH_WORD)
    elif step == "L3":
        top = min(nums) if nums else 0
        lines_per_key = calib.get("lines_per_page")
        if lines_per_key:
            # vim pages by screen rows, and long lines take two or three.
            want = 1 + pg_keys * lines_per_key
            ok = abs(top - want) <= 0.15 * want + lines_per_key
        else:
            ok = top >= 1 + pg_keys * 5
        if ok:
            r["lines_per_key"] = (top - 1) / pg_keys
    elif step == "L4":
        ok = scr.contains(line_tag(down_keys + 1, fx.lines))
    else:
        tenth = [scr.row(i) for i in range(ROWS) if scr.row(i).startswith("L")]
        ok = any(REPLACE_WITH in t for t in tenth) and not any(REPLACE_WORD in t for t in tenth)
    if not ok:
        raise RunFailed("the screen is not the expected one:\n" + scr.text())
    if step == "L5":
        state["replaced"] = state["modified"] = True
    return r


def large_plan(steps, modes):
    plan = []
    for st in steps:
        for mode in (modes if st in LARGE_KEYED else ["once"]):
            plan.append((st, mode))
    return plan


def run_large_session(ed, fx, plan, env, calib):
    """One editor's pass over the plan. Returns {"L3/paced": figures or
    {"failed": why}}."""
    out = {}
    s = None
    state = {}
    began = None
    try:
        for i, (step, mode) in enumerate(plan):
            key = f"{step}/{mode}"
            if s is None:
                try:
                    s, r_open = open_large(ed, fx, env)
                except RunFailed as exc:
                    why = f"did not open the file: {exc}"
                    for st, md in plan[i:]:
                        out[f"{st}/{md}"] = {"failed": why}
                    break
                state = {"modified": False, "replaced": False}
                began = step
                if step == "L1":
                    out[key] = r_open
                    continue
            try:
                out[key] = large_step(s, ed, step, mode == "paced", fx, state, calib)
                out[key]["session_from"] = began
                if fx.reference and step == "L3" and "lines_per_page" not in calib:
                    calib["lines_per_page"] = out[key].get("lines_per_key")
                if step == "L7":
                    s.kill()
                    s = None
            except RunFailed as exc:
                out[key] = {"failed": str(exc)}
                s.kill()
                s = None
    finally:
        if s is not None:
            s.kill()
    return out


LARGE_TITLES = {
    "L1": "open the file and go to its end",
    "L2": "search from the top for the word on the last line",
    "L3": "page down {pg:,} times from the top",
    "L4": "cursor down {down:,} times from the top",
    "L5": "replace a word on every tenth line, no questions",
    "L6": "a one-character edit at the top, then save",
    "L7": "quit after the save",
}


def large_rows(step, mode, ref_lines):
    """(label, key, kind) for one large-file table. Kinds: plain, per_key;
    ref and ref_per_key (the reference text); growth and growth_per_key
    (large ÷ reference)."""
    if step == "L1":
        return [("start to the end of the text shown, ms", "open_ms", "plain"),
                ("start to the first screen, ms", "ready_ms", "plain"),
                ("go-to-end key to quiet, ms", "end_ms", "plain"),
                ("CPU, start to the end shown, µs", "cpu_us", "plain"),
                ("bytes to the terminal", "bytes", "plain"),
                ("peak RSS, kB", "hwm_kb", "plain")]
    if step in ("L2", "L5"):
        return [("keys", "keys", "plain"),
                ("first key to quiet, ms", "quiet_ms", "plain"),
                ("CPU, µs", "cpu_us", "plain"),
                ("bytes to the terminal", "bytes", "plain"),
                ("peak RSS, kB", "hwm_kb", "plain")]
    if step == "L6":
        return [("save keys to quiet, ms", "quiet_ms", "plain"),
                ("CPU, µs", "cpu_us", "plain"),
                ("bytes to the terminal", "bytes", "plain"),
                ("bytes written to the file", "written", "plain"),
                ("peak RSS, kB", "hwm_kb", "plain")]
    if step == "L7":
        return [("quit keys to exit, ms", "exit_ms", "plain"),
                ("CPU of the quit, µs", "cpu_us", "plain"),
                ("CPU of the whole session, µs", "cpu_total_us", "plain"),
                ("bytes to the terminal", "bytes", "plain"),
                ("peak RSS of the session, kB", "hwm_kb", "plain")]
    small = f"{ref_lines:,}-line file"
    rows = [("keys", "keys", "plain"),
            ("first key to quiet, ms", "quiet_ms", "plain"),
            ("last key to quiet, ms", "last_quiet_ms", "plain"),
            ("bytes per key", "bytes", "per_key"),
            ("CPU per key, µs", "cpu_us", "per_key"),
            ("CPU total, µs", "cpu_us", "plain"),
            ("bytes total", "bytes", "plain")]
    if mode == "paced":
        rows += [("latency median, µs", "lat_med_us", "plain"),
                 ("latency 95th percentile, µs", "lat_p95_us", "plain")]
    if step == "L3":
        rows.append(("lines per key", "lines_per_key", "plain"))
    rows.append(("peak RSS, kB", "hwm_kb", "plain"))
    rows += [(f"keys, {small}", "keys", "ref"),
             (f"CPU per key, {small}, µs", "cpu_us", "ref_per_key"),
             (f"CPU per key, large ÷ {small}", "cpu_us", "growth_per_key"),
             (f"bytes per key, {small}", "bytes", "ref_per_key")]
    if mode == "paced":
        rows += [(f"latency median, {small}, µs", "lat_med_us", "ref"),
                 (f"latency median, large ÷ {small}", "lat_med_us", "growth")]
    return rows


def large_value(runs, ref_runs, key, kind):
    def plain(rr):
        return med(rr, key)

    def per_key(rr):
        v, k = med(rr, key), med(rr, "keys")
        return v / k if v is not None and k else None

    if kind == "plain":
        return plain(runs)
    if kind == "per_key":
        return per_key(runs)
    if kind == "ref":
        return plain(ref_runs)
    if kind == "ref_per_key":
        return per_key(ref_runs)
    a, b = (per_key(runs), per_key(ref_runs)) if kind == "growth_per_key" else (plain(runs), plain(ref_runs))
    return a / b if a is not None and b else None


def report_large(large, ref, failures, editors, plan, runs, info):
    peers = [e for e in editors if e != "brimlock"]
    out = []
    for step, mode in plan:
        key = f"{step}/{mode}"
        title = LARGE_TITLES[step].format(pg=info["pg_keys"], down=info["down_keys"])
        if step in LARGE_KEYED:
            title += ", keys " + ("at once" if mode == "once" else "10 ms apart")
        out.append(f"#### {step}: {title}\n")
        head = ["figure (median of %d)" % runs] + editors + [f"÷ {p}" for p in peers if "brimlock" in editors]
        out.append("| " + " | ".join(head) + " |")
        out.append("|" + "---|" * len(head))
        for label, k, kind in large_rows(step, mode, info["ref_lines"]):
            vals = {e: large_value(large.get(e, {}).get(key, []), ref.get(e, {}).get(key, []), k, kind)
                    for e in editors}
            out.append(table_row(label, k, vals, editors, peers))
        notes = []
        for e in editors:
            for where, label in ((failures.get(e, {}), ""), (failures.get("ref:" + e, {}), f", {info['ref_lines']:,}-line file")):
                why = where.get(key, [])
                if why:
                    first = sorted(set(w.splitlines()[0] for w in why))
                    notes.append(f"{e}{label}: " + "; ".join(first) + f" ({len(why)} of {runs} runs)")
        if step in ("L6", "L7"):
            for e in editors:
                late = sorted({r["session_from"] for r in large.get(e, {}).get(key, [])
                               if r.get("session_from", plan[0][0]) != plan[0][0]})
                if late:
                    notes.append(f"{e}: in a session started afresh at {', '.join(late)} after a failed step, "
                                 "so the figures of the whole session leave out the steps before")
        if notes:
            out.append("")
            out.append("Notes (\"-\": not measured): " + ". ".join(notes) + ".")
        out.append("")
    return "\n".join(out)

# ---- report ----------------------------------------------------------------------

SCENARIOS = {
    1: "open a 5,000-line file and quit",
    2: f"type {TYPED_KEYS:,} characters, Enter every {TYPED_LINE}",
    3: f"cursor down {DOWN_KEYS:,} times",
    4: "page down through the file",
    5: "search for a word on the last line",
    6: "replace a word on every tenth line, no questions",
    7: "idle 2 s",
}


def med(runs, key):
    vals = [r[key] for r in runs if key in r]
    return statistics.median(vals) if vals else None


def table_row(label, key, vals, editors, peers):
    """One table row: the figure for each editor, then Brimlock's ratio to
    each peer (blank for the key counts, "-" where either is missing)."""
    cells = [label] + [fmt(vals[e]) for e in editors]
    if "brimlock" in editors:
        for p in peers:
            b, q = vals.get("brimlock"), vals.get(p)
            if key == "keys":
                cells.append("")
            elif b is None or q is None:
                cells.append("-")
            elif q == 0:
                cells.append("=" if b == 0 else "∞")
            else:
                cells.append(f"{b / q:.2f}")
    return "| " + " | ".join(cells) + " |"


def fmt(v, digits=None):
    if v is None:
        return "-"
    if digits is None:
        a = abs(v)
        digits = 0 if a >= 100 else 1 if a >= 10 else 2 if a >= 1 else 3
    return f"{v:,.{digits}f}"


def figure_rows(scenario, mode):
    """(label, key in results, per key?) for one table."""
    if scenario == 1:
        return [("time to ready, ms", "ready_ms", False),
                ("CPU to ready, µs", "ready_cpu_us", False),
                ("bytes to ready", "ready_bytes", False),
                ("quit to exit, ms", "exit_ms", False),
                ("CPU of the whole run, µs", "cpu_total_us", False),
                ("peak RSS, kB", "hwm_kb", False)]
    if scenario == 7:
        return [("CPU idle in the main loop, µs", "idle_cpu_us", False),
                ("wake-ups idle in the main loop", "idle_wakeups", False),
                ("CPU idle in a question, µs", "idle_question_cpu_us", False),
                ("wake-ups idle in a question", "idle_question_wakeups", False),
                ("CPU idle after a prefix key, µs", "idle_prefix_cpu_us", False),
                ("wake-ups idle after a prefix key", "idle_prefix_wakeups", False),
                ("CPU idle in a message, µs", "idle_message_cpu_us", False),
                ("wake-ups idle in a message", "idle_message_wakeups", False),
                ("CPU idle in the list box, µs", "idle_listbox_cpu_us", False),
                ("wake-ups idle in the list box", "idle_listbox_wakeups", False),
                ("peak RSS, kB", "hwm_kb", False)]
    rows = [("keys", "keys", False),
            ("first key to quiet, ms", "quiet_ms", False),
            ("last key to quiet, ms", "last_quiet_ms", False),
            ("bytes per key", "bytes", True),
            ("CPU per key, µs", "cpu_us", True),
            ("CPU total, µs", "cpu_us", False),
            ("bytes total", "bytes", False)]
    if mode == "paced":
        rows += [("latency median, µs", "lat_med_us", False),
                 ("latency 95th percentile, µs", "lat_p95_us", False)]
    rows.append(("peak RSS, kB", "hwm_kb", False))
    return rows


def report(results, editors, scenarios, runs):
    peers = [e for e in editors if e != "brimlock"]
    out = []
    for sc in scenarios:
        modes = ["once"] if sc in (1, 7) else ["once", "paced"]
        for mode in modes:
            title = f"Scenario {sc}: {SCENARIOS[sc]}"
            if sc not in (1, 7):
                title += ", keys " + ("at once" if mode == "once" else "10 ms apart")
            out.append(f"#### {title}\n")
            head = ["figure (median of %d)" % runs] + editors + [f"÷ {p}" for p in peers if "brimlock" in editors]
            out.append("| " + " | ".join(head) + " |")
            out.append("|" + "---|" * len(head))
            for label, key, per_key in figure_rows(sc, mode):
                vals = {}
                for e in editors:
                    rr = results.get(e, {}).get(f"{sc}/{mode}", [])
                    v = med(rr, key)
                    if v is not None and per_key:
                        k = med(rr, "keys")
                        v = v / k if k else None
                    vals[e] = v
                out.append(table_row(label, key, vals, editors, peers))
            out.append("")
    if "brimlock" in editors and 1 in scenarios:
        bb = med(results.get("brimlock", {}).get("1/once", []), "banner_ms")
        if bb is not None:
            out.append(f"Brimlock's banner (start to the end of its pause): {fmt(bb)} ms, median.\n")
    return "\n".join(out)


def machine_description():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    u = os.uname()
    load = os.getloadavg()
    return f"{os.cpu_count()} logical CPUs, {model}, {u.sysname} {u.release}, load average {load[0]:.1f} at the end"


def versions(editors):
    """The peers' Debian package versions, where dpkg knows them."""
    packages = {"jstar": "joe", "nano": "nano", "vim": "vim", "mg": "mg"}
    out = []
    for e in editors:
        if e not in packages:
            continue
        try:
            v = subprocess.run(["dpkg-query", "-W", "-f=${Version}", packages[e]], capture_output=True,
                               text=True, check=False).stdout.strip()
        except OSError:
            v = ""
        out.append(f"{e} {v or '?'}")
    return ", ".join(out)


def run_large(editors, table, steps, modes, args, work, env):
    """The large-file steps: every run, each editor in turn, first on the
    reference text (when paging or cursor keys are measured), then on the
    large one."""
    words = make_words(random.Random(SEED), 400)
    t0 = time.monotonic()
    fx = LargeFixture(work, "large", args.large_lines, random.Random(SEED + 1), words)
    print(f"large file: {fx.lines:,} lines, {fx.size:,} bytes, made in {time.monotonic() - t0:.1f} s",
          file=sys.stderr)
    plan = large_plan(steps, modes)
    ref_plan = [(st, md) for st, md in plan if st in LARGE_KEYED]
    ref_fx = None
    if ref_plan:
        ref_fx = LargeFixture(work, "reference", LARGE_REF_LINES, random.Random(SEED + 2), words, reference=True,
                              as_large=args.reference_as_large)
    pg_keys, down_keys = large_keys(fx.lines)
    info = {"lines": fx.lines, "size": fx.size, "longest": fx.longest, "pg_keys": pg_keys,
            "down_keys": down_keys, "ref_lines": LARGE_REF_LINES,
            "ref_size": ref_fx.size if ref_fx else None, "ref_keys": large_keys(LARGE_REF_LINES),
            "ref_as_large": args.reference_as_large}
    large = {e: {} for e in editors}
    ref = {e: {} for e in editors}
    failures = {}
    calib = {e: {} for e in editors}
    for run in range(args.runs):
        for e in editors:
            passes = [(ref_fx, ref_plan, ref, "ref:" + e)] if ref_plan else []
            passes.append((fx, plan, large, e))
            for f, pl, into, tag in passes:
                t_pass = time.monotonic()
                got = run_large_session(table[e], f, pl, env, calib[e])
                for key, r in got.items():
                    label = f"{e} {'reference ' if f.reference else ''}{key} run {run + 1}"
                    if "failed" in r:
                        failures.setdefault(tag, {}).setdefault(key, []).append(r["failed"])
                        print(f"{label}: FAILED: {r['failed']}", file=sys.stderr)
                        continue
                    into[e].setdefault(key, []).append(r)
                    print(f"{label}: " + ", ".join(f"{k}={v:.1f}" if isinstance(v, float) else f"{k}={v}"
                                                   for k, v in r.items()), file=sys.stderr)
                print(f"{e} {'reference' if f.reference else 'large'} pass {run + 1}: "
                      f"{time.monotonic() - t_pass:.0f} s", file=sys.stderr)
    return large, ref, failures, info


def large_header(info, editors, switches, switch_note):
    lines = [f"### Large files: {info['lines']:,} lines, {info['size']:,} bytes\n",
             f"One session per editor and run takes the steps in turn: open and go to the end, "
             f"search from the top, page down and cursor down from the top (keys at once, then 10 ms "
             f"apart), replace, a one-character edit and save, quit. Lines of 9 to {info['longest']} "
             f"characters ({info['size'] / info['lines']:.1f} bytes on average with the LF), each starting "
             f"with its number. A step that fails ends its session; the next starts afresh."]
    if info.get("ref_size"):
        pg, down = info["ref_keys"]
        lines.append(f"Paging and cursor keys are also measured on a {info['ref_lines']:,}-line file of the "
                     f"same kind ({info['ref_size']:,} bytes; {pg:,} page-down and {down:,} cursor-down "
                     f"keys), each editor started on it " +
                     ("as on the large one." if info.get("ref_as_large") else "as in the small scenarios."))
    if "brimlock" in editors:
        if switches:
            lines.append(f"Brimlock was started as `brimlock {' '.join(switches)} large.txt`.")
        elif switch_note:
            lines.append(switch_note)
    return " ".join(lines[:1]) + "\n" + " ".join(lines[1:]) + "\n\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--brimlock", default=os.path.join(os.path.dirname(__file__), "..", "build-perf", "brimlock"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--editors", default="brimlock,jstar,nano,vim,mg")
    ap.add_argument("--scenarios", default=None,
                    help="small-file scenarios 1-7 and large-file steps L1-L7, e.g. 1,4,L1,L3 "
                         "(default 1-7; with --large, L1-L7)")
    ap.add_argument("--large", action="store_true", help="run the large-file steps L1-L7 too")
    ap.add_argument("--large-lines", type=int, default=LARGE_LINES,
                    help=f"lines of the large file (default {LARGE_LINES:,}; fewer for a quick look)")
    ap.add_argument("--reference-as-large", action="store_true",
                    help="start the editors on the 4,000-line file as on the large one (Brimlock with its switch)")
    ap.add_argument("--large-switch", default=LARGE_SWITCH,
                    help=f"Brimlock's switch for large texts (default {LARGE_SWITCH}; passed only when "
                         "brimlock --help names it; empty: none)")
    ap.add_argument("--modes", default="once,paced")
    ap.add_argument("--key-limit", type=int, default=0,
                    help="send at most this many keys in scenarios 2 and 3 (for quick looks, not for the record)")
    ap.add_argument("--dir", help="where the fixtures go (default: the system's temporary directory)")
    ap.add_argument("--json", help="write every run's figures here")
    ap.add_argument("--markdown", help="write the tables here")
    args = ap.parse_args()

    brimlock = os.path.abspath(args.brimlock)
    editors = args.editors.split(",")
    picked = args.scenarios.split(",") if args.scenarios else ([] if args.large else [str(i) for i in range(1, 8)])
    steps = sorted({x.upper() for x in picked if x.upper().startswith("L")} | (set(LARGE_STEPS) if args.large else set()))
    unknown = [x for x in steps if x not in LARGE_STEPS]
    if unknown:
        sys.exit(f"unknown large-file steps: {', '.join(unknown)} (there are {', '.join(LARGE_STEPS)})")
    scenarios = [int(x) for x in picked if not x.upper().startswith("L")]
    modes = args.modes.split(",")
    switches = []
    switch_note = ""
    if steps and "brimlock" in editors and args.large_switch:
        if brimlock_takes_switch(brimlock, args.large_switch):
            switches = [args.large_switch]
        else:
            switch_note = (f"Brimlock was started without {args.large_switch}: its --help names no such switch "
                           "(an unknown one would be opened as a file).")
            print(switch_note, file=sys.stderr)
    table = editor_table(brimlock, switches)
    for e in editors:
        exe = table[e]["argv"]("x")[0]
        if shutil.which(exe) is None:
            sys.exit(f"{e}: {exe} not found (bench/run_peer_bench.sh installs the peers)")

    work = tempfile.mkdtemp(prefix="peer-bench-", dir=args.dir)
    home = os.path.join(work, "home")
    files = os.path.join(work, "files")
    os.makedirs(home)
    os.makedirs(files)
    rng = random.Random(SEED)
    words = make_words(rng, 400)
    make_big_file(os.path.join(files, "big.txt"), rng, words)
    prose = make_prose(rng, words)
    tail = b"".join(prose).split(CR)[-1].decode()[-20:]
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": home,
           "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "SHELL": "/bin/sh"}
    fx = {"dir": files, "env": env, "prose": prose, "prose_tail": tail, "key_limit": args.key_limit}
    if args.key_limit:
        fx["prose"] = prose[:args.key_limit]
        fx["prose_tail"] = b"".join(fx["prose"]).split(CR)[-1].decode()[-20:]

    pages = {}
    if 4 in scenarios:
        for e in editors:
            pages[e] = calibrate_pages(e, table[e], fx)
            print(f"{e}: {pages[e]} page-down keys reach the last line", file=sys.stderr)

    results = {e: {} for e in editors}
    for sc in scenarios:
        for mode in (["once"] if sc in (1, 7) else modes):
            for run in range(args.runs):
                # Editors take turns within each run, so a change in the
                # machine's load falls on all of them alike.
                for e in editors:
                    try:
                        r = run_scenario(e, table[e], sc, mode == "paced", fx, pages)
                    except RunFailed as exc:
                        print(f"{e} scenario {sc} {mode} run {run + 1}: FAILED: {exc}", file=sys.stderr)
                        continue
                    results[e].setdefault(f"{sc}/{mode}", []).append(r)
                    print(f"{e} scenario {sc} {mode} run {run + 1}: " +
                          ", ".join(f"{k}={v:.1f}" if isinstance(v, float) else f"{k}={v}" for k, v in r.items()),
                          file=sys.stderr)

    large, large_ref, large_failures, large_info = {}, {}, {}, {}
    if steps:
        large, large_ref, large_failures, large_info = run_large(editors, table, steps, modes, args, work, env)

    text = report(results, editors, scenarios, args.runs) if scenarios else ""
    if steps:
        text += large_header(large_info, editors, switches, switch_note)
        text += report_large(large, large_ref, large_failures, editors, large_plan(steps, modes), args.runs,
                             large_info)
    text += f"\nMachine: {machine_description()}.\n"
    if len(editors) > 1 or editors[0] != "brimlock":
        text += f"Peers (Debian packages): {versions(editors)}.\n"
    if pages:
        text += "Page-down keys to the last line: " + ", ".join(f"{e} {n}" for e, n in pages.items()) + ".\n"
    print(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"pages": pages, "results": results, "large": large, "large_reference": large_ref,
                       "large_failures": large_failures, "large_info": large_info}, f, indent=1)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
