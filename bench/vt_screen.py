"""A small model of an xterm screen, enough to check what an editor drew.

It keeps characters only (no colours) and understands the control and
escape sequences curses and the usual terminal editors send to an
xterm-256color terminal: cursor addressing, erasing, inserting and deleting
characters and lines, scroll regions with index and reverse index, the
repeat sequence, insert mode, deferred wrap at the right margin and the
alternate screen. Anything else is parsed and ignored.
"""

import codecs

# DEC special graphics, as curses uses it for line drawing.
_DEC_GRAPHICS = {
    "j": "┘", "k": "┐", "l": "┌", "m": "└", "n": "┼", "q": "─", "t": "├",
    "u": "┤", "v": "┴", "w": "┬", "x": "│", "a": "▒", "`": "◆", "~": "·",
}


class Screen:
    def __init__(self, rows=25, cols=80):
        self.rows = rows
        self.cols = cols
        self._decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self._state = "ground"
        self._seq = ""
        self.reset()

    def reset(self):
        self.cells = [[" "] * self.cols for _ in range(self.rows)]
        self.cy = 0
        self.cx = 0
        self.top = 0
        self.bottom = self.rows - 1
        self.wrap_pending = False
        self.autowrap = True
        self.insert_mode = False
        self.saved = (0, 0)
        self.last_char = " "
        self.graphics = False

    # ---- reading the screen ------------------------------------------------
    def row(self, r):
        return "".join(self.cells[r])

    def text(self):
        return "\n".join(self.row(r) for r in range(self.rows))

    def contains(self, s):
        return any(s in self.row(r) for r in range(self.rows))

    # ---- feeding output ------------------------------------------------------
    def feed(self, data):
        for ch in self._decoder.decode(data):
            self._step(ch)

    def _step(self, ch):
        st = self._state
        if st == "ground":
            o = ord(ch)
            if o >= 0x20 and o != 0x7F:
                self._put(ch)
            elif ch == "\x1b":
                self._state = "esc"
            else:
                self._control(ch)
        elif st == "esc":
            self._escape(ch)
        elif st == "csi":
            if "\x40" <= ch <= "\x7e":
                self._state = "ground"
                self._csi(self._seq, ch)
            elif ch == "\x1b":
                self._state = "esc"
            elif ch < " ":
                self._control(ch)
            else:
                self._seq += ch
        elif st == "string":  # OSC, DCS, APC, PM: up to BEL or ST
            if ch == "\x07":
                self._state = "ground"
            elif ch == "\x1b":
                self._state = "string_esc"
        elif st == "string_esc":
            self._state = "ground" if ch == "\\" else "string"
        elif st == "charset":
            if self._seq == "(":
                self.graphics = ch == "0"
            self._state = "ground"
        elif st == "hash":
            self._state = "ground"

    def _control(self, ch):
        if ch == "\r":
            self.cx = 0
            self.wrap_pending = False
        elif ch in "\n\x0b\x0c":
            self._index()
            self.wrap_pending = False
        elif ch == "\b":
            self.cx = max(0, self.cx - 1)
            self.wrap_pending = False
        elif ch == "\t":
            self.cx = min(self.cols - 1, (self.cx // 8 + 1) * 8)
            self.wrap_pending = False

    def _escape(self, ch):
        self._state = "ground"
        if ch == "[":
            self._state = "csi"
            self._seq = ""
        elif ch in "]P_^X":
            self._state = "string"
        elif ch in "()*+-./":
            self._state = "charset"
            self._seq = ch
        elif ch == "#":
            self._state = "hash"
        elif ch == "7":
            self.saved = (self.cy, self.cx)
        elif ch == "8":
            self.cy, self.cx = self.saved
            self.wrap_pending = False
        elif ch == "D":
            self._index()
        elif ch == "E":
            self.cx = 0
            self._index()
        elif ch == "M":
            self._reverse_index()
        elif ch == "c":
            self.reset()

    def _put(self, ch):
        if self.graphics:
            ch = _DEC_GRAPHICS.get(ch, ch)
        if self.wrap_pending and self.autowrap:
            self.cx = 0
            self._index()
        self.wrap_pending = False
        line = self.cells[self.cy]
        if self.insert_mode:
            line.insert(self.cx, ch)
            del line[self.cols]
        else:
            line[self.cx] = ch
        self.last_char = ch
        if self.cx == self.cols - 1:
            self.wrap_pending = True
        else:
            self.cx += 1

    def _blank_rows(self, n):
        return [[" "] * self.cols for _ in range(n)]

    def _scroll_up(self, n=1):
        n = min(n, self.bottom - self.top + 1)
        del self.cells[self.top:self.top + n]
        self.cells[self.bottom - n + 1:self.bottom - n + 1] = self._blank_rows(n)

    def _scroll_down(self, n=1):
        n = min(n, self.bottom - self.top + 1)
        del self.cells[self.bottom - n + 1:self.bottom + 1]
        self.cells[self.top:self.top] = self._blank_rows(n)

    def _index(self):
        if self.cy == self.bottom:
            self._scroll_up()
        elif self.cy < self.rows - 1:
            self.cy += 1

    def _reverse_index(self):
        if self.cy == self.top:
            self._scroll_down()
        elif self.cy > 0:
            self.cy -= 1

    def _csi(self, seq, final):
        private = seq[:1] if seq[:1] in "?>=<" else ""
        body = seq[len(private):]
        inter = ""
        while body and body[-1] in " !\"#$%&'()*+,-./":
            inter = body[-1] + inter
            body = body[:-1]
        params = []
        for p in body.split(";") if body else []:
            p = p.split(":")[0]
            params.append(int(p) if p.isdigit() else 0)

        def arg(i=0, default=1):
            v = params[i] if i < len(params) else 0
            return v if v != 0 else default

        if inter:
            return
        if private:
            if private == "?" and final in "hl":
                on = final == "h"
                for p in params:
                    if p in (47, 1047, 1049):
                        self.cells = self._blank_rows(self.rows)
                        if p == 1049 and on:
                            self.saved = (self.cy, self.cx)
                    elif p == 7:
                        self.autowrap = on
            return
        if final != "b":
            self.wrap_pending = False
        rows, cols = self.rows, self.cols
        if final == "A":
            self.cy = max(0, self.cy - arg())
        elif final in "Be":
            self.cy = min(rows - 1, self.cy + arg())
        elif final in "Ca":
            self.cx = min(cols - 1, self.cx + arg())
        elif final == "D":
            self.cx = max(0, self.cx - arg())
        elif final == "E":
            self.cy = min(rows - 1, self.cy + arg())
            self.cx = 0
        elif final == "F":
            self.cy = max(0, self.cy - arg())
            self.cx = 0
        elif final in "G`":
            self.cx = min(cols - 1, arg() - 1)
        elif final in "Hf":
            self.cy = min(rows - 1, arg(0) - 1)
            self.cx = min(cols - 1, arg(1) - 1)
        elif final == "d":
            self.cy = min(rows - 1, arg() - 1)
        elif final == "J":
            mode = arg(0, 0)
            if mode == 0:
                self.cells[self.cy][self.cx:] = [" "] * (cols - self.cx)
                for r in range(self.cy + 1, rows):
                    self.cells[r] = [" "] * cols
            elif mode == 1:
                for r in range(self.cy):
                    self.cells[r] = [" "] * cols
                self.cells[self.cy][:self.cx + 1] = [" "] * (self.cx + 1)
            else:
                self.cells = self._blank_rows(rows)
        elif final == "K":
            mode = arg(0, 0)
            line = self.cells[self.cy]
            if mode == 0:
                line[self.cx:] = [" "] * (cols - self.cx)
            elif mode == 1:
                line[:self.cx + 1] = [" "] * (self.cx + 1)
            else:
                self.cells[self.cy] = [" "] * cols
        elif final in "LM":
            if self.top <= self.cy <= self.bottom:
                n = min(arg(), self.bottom - self.cy + 1)
                if final == "L":
                    del self.cells[self.bottom - n + 1:self.bottom + 1]
                    self.cells[self.cy:self.cy] = self._blank_rows(n)
                else:
                    del self.cells[self.cy:self.cy + n]
                    self.cells[self.bottom - n + 1:self.bottom - n + 1] = self._blank_rows(n)
                self.cx = 0
        elif final == "P":
            line = self.cells[self.cy]
            n = min(arg(), cols - self.cx)
            del line[self.cx:self.cx + n]
            line.extend([" "] * n)
        elif final == "@":
            line = self.cells[self.cy]
            n = min(arg(), cols - self.cx)
            line[self.cx:self.cx] = [" "] * n
            del line[cols:]
        elif final == "X":
            line = self.cells[self.cy]
            n = min(arg(), cols - self.cx)
            line[self.cx:self.cx + n] = [" "] * n
        elif final == "S":
            self._scroll_up(arg())
        elif final == "T":
            self._scroll_down(arg())
        elif final == "r":
            top = arg(0) - 1
            bottom = arg(1, rows) - 1
            if 0 <= top < bottom < rows:
                self.top, self.bottom = top, bottom
            self.cy = self.cx = 0
        elif final == "b":
            for _ in range(arg()):
                self._put(self.last_char)
        elif final == "s":
            self.saved = (self.cy, self.cx)
        elif final == "u":
            self.cy, self.cx = self.saved
        elif final in "hl":
            if 4 in params:
                self.insert_mode = final == "h"
