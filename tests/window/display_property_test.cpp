// Rows whose line, colours and block are as they were when drawn are left
// alone by the display pass, and a scroll moves what is known about each
// row with it. A random run of typing, movement (vertical and past the
// right edge), line and block commands over one text in two windows must
// leave exactly the screen a full redraw from scratch makes, after every
// key.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "window/display.h"
#include "window/window_commands.h"

namespace brim {
namespace {

class DisplayProperty : public test::EditingFixture {
 protected:
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int r = 1; r <= ed().screen.display.screenRows; ++r) {
      const std::vector<uint8_t> a = h.attrs(r);
      rows.push_back(h.row(r) + std::string(a.begin(), a.end()));
    }
    return rows;
  }
};

const std::vector<std::string> UNITS = {
    "x",          "y",         " ",         "<Tab>",     "<Up>",      "<Down>",    "<Down>",
    "<Left>",     "<Right>",   "<PgUp>",    "<PgDn>",    "<Home>",    "<End>",     "<Ctrl-Home>",
    "<Ctrl-End>", "<Ctrl-Q>e", "<Ctrl-Q>x", "<Enter>",   "<Ctrl-N>",  "<Ctrl-Y>",  "<Esc>",
    "<BS>",       "<Del>",     "<Ctrl-Q>y", "<Ctrl-K>b", "<Ctrl-K>k", "<Ctrl-K>c", "<Ctrl-K>v",
    "<Ctrl-K>y",  "<Ctrl-K>h", "<Ctrl-K>n", "<Ctrl-Q>b", "<Ctrl-Q>k", "<Ctrl-O>w",
};
const std::string SWITCH = "switch";

TEST_F(DisplayProperty, EveryPassLeavesTheScreenAFullRedrawMakes) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) {
    std::string l = "line " + std::to_string(i);
    if (i % 7 == 0) l += std::string(90, 'w') + " tail";  // wider than the screen
    lines.push_back(l);
  }
  given(lines, 10);
  const WindowSlot w2 = openWindowBelow(ed(), 14);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  run("");

  std::mt19937 random(20261223u);
  std::uniform_int_distribution<size_t> pick(0, UNITS.size());
  std::vector<std::string> recent;
  for (int step = 1; step <= 5000; ++step) {
    const size_t u = pick(random);
    recent.push_back(u < UNITS.size() ? UNITS[u] : SWITCH);
    if (recent.size() > 10) recent.erase(recent.begin());
    if (u == UNITS.size()) {
      nextWindow(ed());
      run("");
    } else {
      run(UNITS[u]);
    }
    const std::vector<std::string> shown = screen();
    redrawScreen(ed());
    const std::vector<std::string> fresh = screen();
    for (size_t r = 0; r < shown.size(); ++r) {
      if (shown[r] != fresh[r]) {
        std::string keys;
        for (const std::string& k : recent) keys += k + " ";
        FAIL() << "row " << r + 1 << " after step " << step << " (last keys: " << keys
               << ")\n shown: " << shown[r].substr(0, 80) << "\n fresh: " << fresh[r].substr(0, 80);
      }
    }
  }
}

}  // namespace
}  // namespace brim
