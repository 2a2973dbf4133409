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

}  // namespace
}  // namespace brim
