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

    bench/peer_bench.py --brimlock build-perf/brimlock [--runs 5] \
        [--editors brimlock,jstar,nano,vim,mg] [--scenarios 1,2,3,4,5,6,7] \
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

def editor_table(brimlock):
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

    def wait_quiet(self, limit_s=120.0, need_output=True):
        """Until output has stopped for QUIET_S and the process used (almost)
        no CPU meanwhile. Returns the time of the last byte, or None."""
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
                if cpu is None or cpu - cpu_mark < QUIET_CPU_NS:
                    return self.last_output_ns()
                quiet_from = now
                cpu_mark = cpu
        return None

    def cpu_ns(self):
        s = proc_sample(self.pid)
        return s["cpu_ns"] if s else None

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


def start_editor(ed, path, cwd, env):
    s = Session(ed["argv"](path), cwd, env)
    r = {}
    if ed.get("banner"):
        t_banner = s.wait_quiet(limit_s=10)
        if t_banner is None:
            raise RunFailed("no banner")
        banner_end = t_banner + int(BANNER_S * 1e9)
        t_ready = s.wait_quiet(limit_s=30)
        if t_ready is None or t_ready < banner_end:
            raise RunFailed("no window after the banner")
        r["banner_ms"] = (banner_end - s.t_start) / 1e6
        r["ready_ms"] = (t_ready - banner_end) / 1e6
    else:
        t_ready = s.wait_quiet(limit_s=30)
        if t_ready is None:
            raise RunFailed("no screen")
        r["ready_ms"] = (t_ready - s.t_start) / 1e6
    sample = proc_sample(s.pid)
    r["ready_cpu_us"] = sample["cpu_ns"] / 1e3
    r["ready_bytes"] = sum(len(d) for _, d in s.chunks)
    return s, r


def measure_keys(s, keys, paced):
    before = proc_sample(s.pid)
    t_first_chunk = len(s.chunks)
    sends = s.send_keys(keys, paced)
    t_last = s.wait_quiet(need_output=False)
    after = proc_sample(s.pid)
    if t_last is None or after is None:
        raise RunFailed("did not go quiet")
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
                out.append("| " + " | ".join(cells) + " |")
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


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--brimlock", default=os.path.join(os.path.dirname(__file__), "..", "build-perf", "brimlock"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--editors", default="brimlock,jstar,nano,vim,mg")
    ap.add_argument("--scenarios", default="1,2,3,4,5,6,7")
    ap.add_argument("--modes", default="once,paced")
    ap.add_argument("--key-limit", type=int, default=0,
                    help="send at most this many keys in scenarios 2 and 3 (for quick looks, not for the record)")
    ap.add_argument("--dir", help="where the fixtures go (default: the system's temporary directory)")
    ap.add_argument("--json", help="write every run's figures here")
    ap.add_argument("--markdown", help="write the tables here")
    args = ap.parse_args()

    brimlock = os.path.abspath(args.brimlock)
    editors = args.editors.split(",")
    scenarios = [int(x) for x in args.scenarios.split(",")]
    modes = args.modes.split(",")
    table = editor_table(brimlock)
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

    text = report(results, editors, scenarios, args.runs)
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
            json.dump({"pages": pages, "results": results}, f, indent=1)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
