// A started editor for search and replace: a text in the first window, the
// cursor placed by line index and column, a block set up by hand, answers
// typed ahead, and the messages read off the prompt line as they wait for
// Esc.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt/prompt_line.h"
#include "search/search_state.h"
#include "support/state_setup.h"
#include "text/line_ops_fixture.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim::test {

// A block by line index (from 0) and column; mode 0 means no block,
// 's', 'l' and 'c' a stream, line or column block, 'x' a stream block
// marked in another text.
struct BlockSpec {
  char mode = 0;
  int beginLine = 0, beginCol = 0, endLine = 0, endCol = 0;
};

class SearchFixture : public LineOpsFixture {
 protected:
  void SetUp() override {
    LineOpsFixture::SetUp();
    h.dir.write("BRIMLOCK.MSG", "2026 M2026\r\n2035 M2035\r\n2061 M2061\r\n2037 M2037\r\n2038 M2038\r\n2058 M2058\r\n");
    // Named, so the main loop asks for no file when keys are dispatched.
    setWindowFileName(ed(), NONAME);
  }

  size_t cur() { return slot(ws().currentWindow); }

  // A fresh run: this text, the cursor at (line index, column), no earlier
  // answers, no messages yet.
  void prepare(const std::vector<std::string>& text, int line, int col, const BlockSpec& block = {}) {
    lines = setTextOf(w1, text);
    placeCursor(w1, lines[0], lines[static_cast<size_t>(line)], line + 1, col);
    setCursorLineNumber(ed(), ws().currentWindow, line + 1);
    setLeftColumn(ed(), ws().currentWindow, 1);
    if (block.mode != 0) {
      // Marked with the block commands, which leave the lines' flags for
      // the search to bring up to date.
      test::setBlockKind(ed(), block.mode == 'l', block.mode == 'c');
      test::markBlockAt(ed(), lines[static_cast<size_t>(block.beginLine)], block.beginCol,
                        lines[static_cast<size_t>(block.endLine)], block.endCol);
      ASSERT_FALSE(ed().block.blockHidden) << "the block did not come into force";
      // A block in another text, which no window here shows.
      if (block.mode == 'x') ed().block.blockTextId = static_cast<int16_t>(ws().textId[cur()] + 1);
    }
    ed().search = SearchState{};
    startCommandPrompt(ed());
    // As at the start of every main-loop turn.
    ed().control.abortRequested = FALSE_FLAG;
    messages.clear();
  }

  // Answers typed ahead: each text followed by Enter ("<" written as <lt>).
  void answer(const std::vector<std::string>& answers) {
    for (const std::string& a : answers) {
      for (char c : a) h.machine->pushKey({static_cast<uint8_t>(c), 0});
      h.keys("<Enter>");
    }
  }

  int cursorLineIndex() { return indexOf(ws().cursorLine[cur()]); }
  int indexOf(LineHandle l) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == l) return static_cast<int>(i);
    }
    return -1;
  }

  // The first window's text with trailing blanks dropped (the idle work
  // would drop them too).
  std::vector<std::string> trimmedText() {
    std::vector<std::string> out = textOf(ws().topLine[slot(w1)]);
    for (std::string& l : out) {
      const size_t end = l.find_last_not_of(' ');
      l = end == std::string::npos ? std::string() : l.substr(0, end + 1);
    }
    return out;
  }

  std::vector<LineHandle> lines;
};

}  // namespace brim::test
