// F1's help box on the headless machine with the shipped message file: it
// opens over the text, turns its screens with PgUp and PgDn, keeps typed
// keys out of the text, and closes with Esc or F1 leaving the screen as it
// was.
#include "shell/help_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prompt/waits.h"
#include "screen/key_queue.h"
#include "shell/main_loop.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::Waits;

std::string shippedMessages() {
  std::ifstream in(std::string(BRIM_SOURCE_DIR) + "/data/BRIMLOCK.MSG", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Screen {
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attrs;
  bool operator==(const Screen&) const = default;
};

Screen screenOf(const HeadlessEditor& h) {
  Screen s;
  for (int r = 1; r <= 25; ++r) {
    s.rows.push_back(h.row(r));
    s.attrs.push_back(h.attrs(r));
  }
  return s;
}

class HelpBox : public ::testing::Test {
 protected:
  void SetUp() override {
    h.dir.write("BRIMLOCK.MSG", shippedMessages());
    h.start();
    flushKeyQueue(*h.ed);
    setWindowFileName(*h.ed, NONAME);
    h.keys("first line<Enter>second line");
    h.runUntilIdle();
    before = screenOf(h);
  }
  // The box's rows as they are shown now.
  std::string boxRow(int r) const { return h.row(r).substr(4, 72); }

  HeadlessEditor h;
  Screen before;
};

TEST_F(HelpBox, TurnsItsScreensAndRestoresTheScreen) {
  std::vector<std::string> titles;
  std::vector<std::string> bottoms;
  auto look = [&](const std::string& next) {
    return [&, next](HeadlessEditor& e) {
      titles.push_back(boxRow(4));
      bottoms.push_back(boxRow(15));
      e.keys(next);
    };
  };
  Waits waits(h, {look("<PgDn>"), look("x<Enter><PgUp>"), look("<PgUp>"),
                  look("<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>"), look("<Esc>")});
  h.keys("<F1>");
  h.runUntilIdle();
  ASSERT_EQ(waits.taken(), 5u);
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_NE(titles[0].find(" Files: save, leave, open "), std::string::npos) << titles[0];
  EXPECT_NE(titles[1].find(" Moving the cursor "), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find(" Files: "), std::string::npos) << "PgUp goes back: " << titles[2];
  EXPECT_NE(titles[3].find(" Files: "), std::string::npos) << "nothing before the first: " << titles[3];
  EXPECT_NE(titles[4].find(" Settings "), std::string::npos) << "PgDn stops at the last: " << titles[4];
  // Page marks and the page number in the bottom border.
  EXPECT_NE(bottoms[0].find("1/10"), std::string::npos) << bottoms[0];
  EXPECT_NE(bottoms[0].find('\x19'), std::string::npos);
  EXPECT_EQ(bottoms[0].find('\x18'), std::string::npos);
  EXPECT_NE(bottoms[4].find("10/10"), std::string::npos) << bottoms[4];
  EXPECT_NE(bottoms[4].find('\x18'), std::string::npos);
  EXPECT_EQ(bottoms[4].find('\x19'), std::string::npos);
  // Closed, the screen is what it was; the keys typed in the box went nowhere.
  Screen after = screenOf(h);
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.attrs, before.attrs);
  EXPECT_EQ(getLine(*h.ed, h.ed->window.cursorLine[static_cast<size_t>(h.ed->window.currentWindow)]), "second line");
}

TEST_F(HelpBox, ShowsAFamilysLinesAndClosesWithF1) {
  std::vector<std::string> rows;
  Waits waits(h, {[&](HeadlessEditor& e) {
                for (int r = 4; r <= 15; ++r) rows.push_back(boxRow(r));
                e.keys("<F1>");
              }});
  h.keys("<F1>");
  h.runUntilIdle();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].substr(0, 1), "\xDA");
  std::string line = "\xB3 Ctrl-K S  save                        Ctrl-K X  save and leave";
  line.resize(71, ' ');
  EXPECT_EQ(rows[2], line + "\xB3");
  EXPECT_EQ(rows[10], "\xB3" + std::string(70, ' ') + "\xB3");
  EXPECT_EQ(screenOf(h), before);
}

// Without its message file the box still opens and closes; the title says
// which text is missing.
TEST_F(HelpBox, WithoutTheMessageFile) {
  h.dir.write("BRIMLOCK.MSG", "");
  std::string title;
  Waits waits(h, {[&](HeadlessEditor& e) {
                title = boxRow(4);
                e.keys("<Esc>");
              }});
  h.keys("<F1>");
  h.runUntilIdle();
  EXPECT_NE(title.find("Error 2101 - Message not found"), std::string::npos) << title;
  EXPECT_EQ(screenOf(h), before);
}

// The box on screens of every height /W allows, as the user pages through
// it: PgDn until the down mark goes, then PgUp until the up mark goes.
struct HelpWalk {
  struct Page {
    std::string title;               // the top border
    std::vector<std::string> lines;  // the text rows, blank ones left out
    bool upMark = false;
    bool downMark = false;
  };
  std::vector<Page> forward;
  std::vector<Page> back;
  std::vector<std::string> faults;
  Screen before;
  Screen after;
};

Screen wholeScreenOf(const HeadlessEditor& h) {
  Screen s;
  for (int r = 1; r <= h.ed->screen.display.screenRows; ++r) {
    s.rows.push_back(h.row(r));
    s.attrs.push_back(h.attrs(r));
  }
  return s;
}

// The box's rows [top, bottom] are checked on every page it shows.
HelpWalk walkHelp(int rows, int columns, int top, int bottom) {
  HeadlessSettings settings;
  settings.displayRows = rows;
  settings.displayColumns = columns;
  HeadlessEditor h(settings);
  h.dir.write("BRIMLOCK.MSG", shippedMessages());
  h.start("/W");
  flushKeyQueue(*h.ed);
  setWindowFileName(*h.ed, NONAME);
  h.keys("first line<Enter>second line");
  h.runUntilIdle();
  HelpWalk walk;
  walk.before = wholeScreenOf(h);

  bool goingBack = false;
  int steps = 0;
  h.machine->onStarved = [&](HeadlessMachine&) {
    if (++steps > 200) return;  // a box that never ends its pages: input ends
    auto fault = [&](const std::string& what) { walk.faults.push_back(what + " on page " + std::to_string(steps)); };
    if (bottom > h.ed->screen.display.screenRows) fault("bottom below the screen");
    const std::string topRow = h.row(top).substr(4, 72);
    const std::string bottomRow = h.row(bottom).substr(4, 72);
    if (topRow.front() != '\xDA' || topRow.back() != '\xBF') fault("no top border");
    if (bottomRow.front() != '\xC0' || bottomRow.back() != '\xD9') fault("no bottom border");
    if (bottomRow.find("/10") == std::string::npos) fault("no page number");
    HelpWalk::Page page;
    page.title = topRow;
    for (int r = top + 1; r < bottom; ++r) {
      const std::string row = h.row(r).substr(4, 72);
      if (row.front() != '\xB3' || row.back() != '\xB3') fault("no side at row " + std::to_string(r));
      std::string text = row.substr(2, 68);
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) page.lines.push_back(text);
    }
    page.upMark = bottomRow[69] == '\x18';
    page.downMark = bottomRow[70] == '\x19';
    (goingBack ? walk.back : walk.forward).push_back(page);
    if (!goingBack && !page.downMark) goingBack = true;
    if (!goingBack) {
      h.keys("<PgDn>");
    } else if (page.upMark) {
      h.keys("<PgUp>");
    } else {
      h.keys("<Esc>");
    }
  };
  h.keys("<F1>");
  h.runUntilIdle();
  walk.after = wholeScreenOf(h);
  return walk;
}

// Each family's lines in the order the pages show them.
std::vector<std::vector<std::string>> familyLines(const std::vector<HelpWalk::Page>& pages) {
  std::vector<std::vector<std::string>> families;
  std::string title;
  for (const HelpWalk::Page& p : pages) {
    if (families.empty() || p.title != title) families.emplace_back();
    title = p.title;
    families.back().insert(families.back().end(), p.lines.begin(), p.lines.end());
  }
  return families;
}

TEST(ShortHelpBox, EveryLineCanBeReachedInsideTheScreen) {
  const HelpWalk full = walkHelp(25, 80, 4, 15);
  ASSERT_TRUE(full.faults.empty()) << full.faults.front();
  ASSERT_EQ(full.forward.size(), static_cast<size_t>(HELP_FAMILIES));
  const std::vector<std::vector<std::string>> allLines = familyLines(full.forward);

  const struct {
    int rows;
    int columns;
    int top;
    int bottom;
  } cases[] = {
      {4, 80, 2, 4},     // one line at a time, the box moved up
      {5, 80, 3, 5},     //
      {8, 80, 4, 8},     // three lines
      {12, 80, 4, 12},   // seven
      {12, 120, 4, 12},  // a wider screen keeps the box where it is
      {14, 80, 4, 13},   // all eight without the blank rows
      {15, 80, 4, 15},   // the box of a 25-row screen from 15 rows on
      {24, 80, 4, 15},   //
      {40, 200, 4, 15},  //
  };
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.rows) + "x" + std::to_string(c.columns);
    const HelpWalk walk = walkHelp(c.rows, c.columns, c.top, c.bottom);
    for (const std::string& f : walk.faults) ADD_FAILURE() << size << ": " << f;
    if (!walk.faults.empty()) continue;
    EXPECT_EQ(familyLines(walk.forward), allLines) << size;
    // PgUp from the last page shows the others again, back to the first.
    ASSERT_EQ(walk.back.size() + 1, walk.forward.size()) << size;
    for (size_t k = 0; k < walk.back.size(); ++k) {
      const HelpWalk::Page& f = walk.forward[walk.forward.size() - 2 - k];
      EXPECT_EQ(walk.back[k].title, f.title) << size << " page " << k;
      EXPECT_EQ(walk.back[k].lines, f.lines) << size << " page " << k;
    }
    EXPECT_FALSE(walk.forward.front().upMark) << size;
    EXPECT_TRUE(walk.forward.front().downMark || walk.forward.size() == 1) << size;
    EXPECT_TRUE(walk.forward.back().upMark) << size;
    for (size_t k = 1; k + 1 < walk.forward.size(); ++k) {
      EXPECT_TRUE(walk.forward[k].upMark && walk.forward[k].downMark) << size << " page " << k;
    }
    EXPECT_EQ(walk.after, walk.before) << size;
    if (c.bottom - c.top - 1 >= HELP_LINES) {
      EXPECT_EQ(walk.forward.size(), full.forward.size()) << size << ": one page a family";
    } else {
      EXPECT_GT(walk.forward.size(), full.forward.size()) << size;
    }
  }
}

}  // namespace
}  // namespace brim
