// The list box on screens of every height /W allows: its frame stays on
// the screen, the marks sit on its last page row, every entry can be
// reached with the keys, and from 25 rows on it is the box of a 25-row
// screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "picker/picker.h"
#include "picker/picker_setup.h"
#include "prompt/prompt_line.h"
#include "screen/key_queue.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim {
namespace {

constexpr int LEFT = 60;  // of an 80-column screen
constexpr int RIGHT = 77;
constexpr int ENTRY_COL = 63;
constexpr int UP_MARK_COL = 75;
constexpr int DOWN_MARK_COL = 76;
constexpr int ENTRIES = 45;  // ".." and 44 files

struct Shot {
  std::vector<std::string> rows;  // [r] is screen row r, from 1
  std::vector<std::vector<uint8_t>> attrs;
  char cell(int row, int col) const { return rows[static_cast<size_t>(row)][static_cast<size_t>(col - 1)]; }
};

struct Layout {
  int screenRows;
  int top;       // the top border
  int pageRows;  // entries shown at once
  int bottom() const { return top + pageRows + 1; }
};

class ShortListBox {
 public:
  explicit ShortListBox(int rows, const std::string& tail = "/W") : h(settingsFor(rows)) {
    for (int i = 0; i < ENTRIES - 1; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "list/f%02d.txt", i);
      h.dir.write(name, "x");
    }
    h.start(tail);
    preparePicker(*h.ed);
    flushKeyQueue(*h.ed);
    // The window drawn, so that the box has something to cover.
    for (int pass = 0; pass < 1000 && idleWork(*h.ed); ++pass) {
    }
  }

  Shot shot() const {
    Shot s;
    s.rows.resize(1);
    s.attrs.resize(1);
    for (int r = 1; r <= h.ed->screen.display.screenRows; ++r) {
      s.rows.push_back(h.row(r));
      s.attrs.push_back(h.attrs(r));
    }
    return s;
  }

  // Opens the box on the directory and types one batch of keys each time
  // the editor waits, recording the screen before each batch.
  std::vector<Shot> browse(const std::vector<std::string>& batches) {
    std::vector<Shot> shots;
    size_t next = 0;
    h.machine->onStarved = [&](HeadlessMachine&) {
      shots.push_back(shot());
      if (next < batches.size()) h.keys(batches[next++]);
    };
    clearPrompt(*h.ed);
    writePrompt(*h.ed, "<Read file>:");
    h.keys("list<Enter>");
    std::string name;
    pickFileName(*h.ed, name);
    h.machine->onStarved = nullptr;
    EXPECT_EQ(next, batches.size()) << "not every batch of keys was used";
    return shots;
  }

  test::HeadlessEditor h;

 private:
  static HeadlessSettings settingsFor(int rows) {
    HeadlessSettings s;
    s.displayRows = rows;
    return s;
  }
};

// The row of the highlighted entry, 0 for none; two are a fault.
int highlightedRow(const Shot& s, uint8_t highlight) {
  int found = 0;
  for (size_t r = 1; r < s.rows.size(); ++r) {
    if (s.attrs[r][ENTRY_COL - 1] != highlight) continue;
    EXPECT_EQ(found, 0) << "two highlighted entries";
    found = static_cast<int>(r);
  }
  return found;
}

void expectFrame(const Shot& s, const Layout& l, const std::string& when) {
  ASSERT_LE(l.bottom(), l.screenRows) << when;
  EXPECT_EQ(s.cell(l.top, LEFT), '\xDA') << when;
  EXPECT_EQ(s.cell(l.top, RIGHT), '\xBF') << when;
  for (int r = l.top + 1; r < l.bottom(); ++r) {
    EXPECT_EQ(s.cell(r, LEFT), '\xB3') << when << " row " << r;
    EXPECT_EQ(s.cell(r, RIGHT), '\xB3') << when << " row " << r;
  }
  EXPECT_EQ(s.cell(l.bottom(), LEFT), '\xC0') << when;
  EXPECT_EQ(s.cell(l.bottom(), RIGHT - 1), '\xC4') << when;
  EXPECT_EQ(s.cell(l.bottom(), RIGHT), '\xD9') << when;
  // Nothing of the box above its top border.
  for (int r = 2; r < l.top; ++r) EXPECT_NE(s.cell(r, LEFT), '\xB3') << when << " row " << r;
}

const Layout LAYOUTS[] = {
    // Below 6 rows the box moves up to leave one entry row.
    {4, 2, 1},
    {5, 3, 1},
    // Then row 4 and as many entries as fit above the last row.
    {6, 4, 1},
    {8, 4, 3},
    {12, 4, 7},
    {24, 4, 19},
    // From 25 rows on, rows 4 to 25 and pages of 20, as ever.
    {25, 4, 20},
    {40, 4, 20},
};

TEST(ShortListBox, EveryEntryCanBeReachedInsideTheScreen) {
  for (const Layout& l : LAYOUTS) {
    const std::string size = std::to_string(l.screenRows) + " rows";
    ShortListBox box(l.screenRows);
    ASSERT_EQ(box.h.ed->screen.display.screenRows, l.screenRows) << size;
    const uint8_t highlight = box.h.ed->picker.highlightAttr;
    const Shot before = box.shot();

    // Down through each page, then PgDn; at the end PgUp back to the start.
    const int pages = (ENTRIES + l.pageRows - 1) / l.pageRows;
    std::vector<std::string> batches;
    for (int p = 0; p < pages; ++p) {
      for (int r = 1; r < l.pageRows; ++r) batches.emplace_back("<Down>");
      batches.emplace_back("<Home><PgDn>");
    }
    for (int p = 1; p < pages; ++p) batches.emplace_back("<PgUp>");
    batches.emplace_back("<End>");
    batches.emplace_back("<Esc>");
    batches.emplace_back("<Esc>");
    const std::vector<Shot> shots = box.browse(batches);
    ASSERT_EQ(shots.size(), batches.size()) << size;

    std::set<std::string> seen;
    for (size_t k = 0; k + 1 < shots.size(); ++k) {
      const Shot& s = shots[k];
      const std::string when = size + ", shot " + std::to_string(k);
      expectFrame(s, l, when);
      const int row = highlightedRow(s, highlight);
      ASSERT_GT(row, l.top) << when;
      ASSERT_LT(row, l.bottom()) << when;
      seen.insert(s.rows[static_cast<size_t>(row)].substr(ENTRY_COL - 1, 12));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(ENTRIES)) << size;
    EXPECT_EQ(seen.count(".." + std::string(10, ' ')), 1u) << size;
    EXPECT_EQ(seen.count("f43.txt" + std::string(5, ' ')), 1u) << size;

    // The marks on the last page row: down on the first page, up on the
    // last, both between; the End key in the first page goes to its last row.
    const int markRow = l.bottom() - 1;
    const Shot& first = shots[0];
    EXPECT_EQ(first.cell(markRow, UP_MARK_COL), ' ') << size;
    EXPECT_EQ(first.cell(markRow, DOWN_MARK_COL), '\x19') << size;
    const Shot& last = shots[static_cast<size_t>(pages * l.pageRows)];
    EXPECT_EQ(last.cell(markRow, UP_MARK_COL), '\x18') << size;
    EXPECT_EQ(last.cell(markRow, DOWN_MARK_COL), ' ') << size;
    if (pages > 2) {
      const Shot& middle = shots[static_cast<size_t>(l.pageRows)];
      EXPECT_EQ(middle.cell(markRow, UP_MARK_COL), '\x18') << size;
      EXPECT_EQ(middle.cell(markRow, DOWN_MARK_COL), '\x19') << size;
    }
    const Shot& backAtStart = shots[shots.size() - 3];
    EXPECT_EQ(backAtStart.rows, first.rows) << size << ": PgUp does not come back to the first page";
    EXPECT_EQ(highlightedRow(shots[shots.size() - 2], highlight), markRow) << size;

    // Closed, the screen under the question is what it was.
    const Shot after = box.shot();
    for (size_t r = 2; r < before.rows.size(); ++r) {
      EXPECT_EQ(after.rows[r], before.rows[r]) << size << " row " << r;
      EXPECT_TRUE(after.attrs[r] == before.attrs[r]) << size << " row " << r;
    }
  }
}

// From 25 rows on the box is the same whatever the height, and the same as
// on the 25-row screen without /W.
TEST(ShortListBox, TallScreensKeepTheBoxOfTwentyFiveRows) {
  auto boxCells = [](ShortListBox& box) {
    const std::vector<Shot> shots = box.browse({"<PgDn><Down>", "<Esc>", "<Esc>"});
    EXPECT_EQ(shots.size(), 3u);
    std::vector<std::string> cells;
    for (size_t k = 0; k < 2 && k < shots.size(); ++k) {
      for (size_t r = 4; r <= 25; ++r) {
        std::string row = shots[k].rows[r].substr(LEFT - 1, RIGHT - LEFT + 1);
        for (size_t c = LEFT - 1; c < RIGHT; ++c) row += static_cast<char>(shots[k].attrs[r][c]);
        cells.push_back(row);
      }
    }
    return cells;
  };
  ShortListBox plain(25, "");
  ASSERT_EQ(plain.h.ed->shell.wholeTerminal, 0);
  const std::vector<std::string> cells = boxCells(plain);
  for (int rows : {25, 40}) {
    ShortListBox whole(rows);
    EXPECT_EQ(boxCells(whole), cells) << rows << " rows";
  }
}

}  // namespace
}  // namespace brim
