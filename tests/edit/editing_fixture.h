// An editor driven from the keyboard over a text set up line by line: keys
// go through the main loop, messages are read off the prompt line as they
// wait for Esc (the fixture answers them), and the line operations'
// accounting checks the whole store afterwards.
#pragma once

#include <string>
#include <vector>

#include "text/line_ops_fixture.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim::test {

class EditingFixture : public LineOpsFixture {
 protected:
  void SetUp() override {
    LineOpsFixture::SetUp();
    // Messages are looked up on every use, so the file can grow here.
    h.dir.write("BRIMLOCK.MSG", "2025 M2025\r\n2035 M2035\r\n2041 M2041\r\n2042 M2042\r\n2061 M2061\r\n");
    // A named window: the main loop asks for no file before it reads keys.
    setWindowFileName(ed(), NONAME);
  }

  // The current window (w1 unless a test switched) shows these lines, its
  // view from the first, the cursor on line index (from 0) at col.
  std::vector<LineHandle> given(const std::vector<std::string>& lines, int index = 0, int col = 1) {
    const std::vector<LineHandle> l = setTextOf(w1, lines);
    placeCursor(w1, l[0], l[static_cast<size_t>(index)], index + 1, col);
    return l;
  }

  // The keys through the main loop, then its idle work (which trims
  // trailing blanks from every line).
  void run(const std::string& keys) {
    h.keys(keys);
    h.runUntilIdle();
  }

  // Lines as typed: an empty line (stored as one blank) reads "".
  std::vector<std::string> text(WindowSlot w) {
    std::vector<std::string> lines = textOf(ws().topLine[slot(w)]);
    for (std::string& l : lines) l = asTyped(l);
    return lines;
  }
  std::vector<std::string> text() { return text(w1); }
  std::string cursorText(WindowSlot w) { return asTyped(getLine(ed(), ws().cursorLine[slot(w)])); }
  static std::string asTyped(const std::string& line) { return line == " " ? std::string() : line; }
  int col(WindowSlot w) { return ws().cursorCol[slot(w)]; }
  int row(WindowSlot w) { return ws().cursorRow[slot(w)]; }
};

}  // namespace brim::test
