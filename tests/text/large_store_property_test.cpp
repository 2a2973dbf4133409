// A large store under many structural edits: a text of 200,000 lines (far
// more than a classic store's handles) is split, joined, added to and cut
// at random places through the line operations, and must stay equal to a
// plain list of strings, with every handle accounted for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/undo.h"
#include "support/invariants.h"
#include "text/line_ops.h"
#include "text/line_ops_fixture.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/window_fixture.h"
#include "window/window_view.h"

namespace brim {
namespace {

class LargeStoreEdits : public test::LineOpsFixture {
 protected:
  LargeStoreEdits() { commandTail = "/L"; }

  // The text from its first line on, as the links run.
  std::vector<std::string> walk() {
    LineHandle l = ws().topLine[w1];
    while (prevLine(ed(), l) != NO_LINE) l = prevLine(ed(), l);
    std::vector<std::string> out;
    for (; l != NO_LINE; l = nextLine(ed(), l)) out.push_back(getLine(ed(), l));
    return out;
  }
};

// What a split leaves on the two lines, as the line operations define it:
// the head keeps at least one blank, the tail is at least one blank.
std::pair<std::string, std::string> splitOf(const std::string& t, int p) {
  const size_t cut = static_cast<size_t>(std::max(p - 1, 0));
  std::string head = t.substr(0, std::min(cut, t.size()));
  std::string tail = cut < t.size() ? t.substr(cut) : std::string(" ");
  if (head.empty()) head = " ";
  return {head, tail};
}

// What a join at column c leaves: the first line grows to hold the
// second's text without its trailing blanks, and from c on the second's
// characters (blanks behind them) overwrite what was there.
std::string joinOf(const std::string& first, const std::string& second, int c) {
  size_t trimmed = second.find_last_not_of(' ');
  trimmed = trimmed == std::string::npos ? 0 : trimmed + 1;
  const size_t joined = static_cast<size_t>(c - 1) + trimmed;
  std::string out = first;
  if (out.size() < joined) out.resize(joined, ' ');
  for (size_t k = static_cast<size_t>(c - 1); k < out.size(); ++k) {
    const size_t from = k - static_cast<size_t>(c - 1);
    out[k] = from < second.size() ? second[from] : ' ';
  }
  return out;
}

TEST_F(LargeStoreEdits, ManyRandomEditsKeepTheTextAndEveryHandle) {
  constexpr size_t LINES = 200000;
  constexpr int EDITS = 3000;
  ASSERT_TRUE(largeStore(ed()));
  std::mt19937 rng(31337);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomText = [&] {
    // A few long lines, so that some joins pass 255 characters.
    std::string s(static_cast<size_t>(pick(0, 40) == 0 ? pick(180, 255) : pick(1, 70)), ' ');
    for (char& ch : s) ch = pick(0, 5) == 0 ? ' ' : static_cast<char>('a' + pick(0, 25));
    return s;
  };

  std::vector<std::string> model;
  model.reserve(LINES + EDITS);
  for (size_t i = 0; i < LINES; ++i) model.push_back(randomText());
  std::vector<LineHandle> handles = setTextOf(w1, model);
  ASSERT_EQ(handles.size(), LINES);
  ASSERT_GT(maxLineIndex(ed()), static_cast<int32_t>(LINES));
  ASSERT_TRUE(consistent());
  setUndoLimit(ed(), 50);

  int splits = 0;
  int joins = 0;
  int refusedJoins = 0;
  int inserts = 0;
  int removals = 0;
  for (int step = 0; step < EDITS; ++step) {
    const auto i = static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1));
    const LineHandle line = handles[i];
    const int op = pick(0, 9);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " line " + std::to_string(i));
    if (op % 4 == 0 && pick(0, 1) == 0) {
      // The cursor comes along now and then, so the edits carry it.
      placeCursor(w1, line, line, 1, pick(1, 80));
    }
    if (op <= 2) {
      const int p = pick(1, static_cast<int>(model[i].size()) + 3);
      ASSERT_TRUE(splitLineAt(ed(), line, p, pick(0, 1) == 0));
      const auto [head, tail] = splitOf(model[i], p);
      model[i] = head;
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      handles.insert(handles.begin() + static_cast<std::ptrdiff_t>(i) + 1, nextLine(ed(), line));
      ++splits;
    } else if (op <= 5) {
      if (i + 1 == model.size()) continue;
      const int len = static_cast<int>(model[i].size());
      const int c = pick(0, 1) == 0 ? len + 1 : trimmedLength(ed(), line) + 1;
      const std::string want = joinOf(model[i], model[i + 1], c);
      const Msg outcome = joinNextLine(ed(), line, c, JoinPolicy::refuseLong);
      if (want.size() > static_cast<size_t>(MAX_LINE_LENGTH)) {
        ASSERT_EQ(outcome, Msg::LineTooLong);
        ++refusedJoins;
      } else {
        ASSERT_EQ(outcome, Msg::None);
        model[i] = want;
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        ++joins;
      }
    } else if (op <= 7) {
      const std::string t = randomText();
      const LineHandle added = allocLineHolding(ed(), t);
      ASSERT_NE(added, NO_LINE);
      linkAfter(ed(), line, added);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(i) + 1, t);
      handles.insert(handles.begin() + static_cast<std::ptrdiff_t>(i) + 1, added);
      ++inserts;
    } else {
      if (model.size() == 1) continue;
      const LineHandle before = prevLine(ed(), line);
      const LineHandle after = nextLine(ed(), line);
      if (before != NO_LINE) setNextLine(ed(), after, before);
      if (after != NO_LINE) setPrevLine(ed(), before, after);
      removeLine(ed(), line);
      resyncViews(ed());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i));
      ++removals;
    }

    // The lines around the edit, every time; everything, now and then.
    const size_t from = i == 0 ? 0 : i - 1;
    for (size_t k = from; k < std::min(model.size(), i + 3); ++k) {
      ASSERT_EQ(getLine(ed(), handles[k]), model[k]) << "line " << k;
    }
    if (step % 1000 == 999) {
      ASSERT_TRUE(consistent());
      ASSERT_EQ(walk(), model);
    }
  }
  EXPECT_TRUE(consistent());
  EXPECT_EQ(walk(), model);
  // Every kind of edit happened often enough to count.
  EXPECT_GT(splits, 500);
  EXPECT_GT(joins, 500);
  EXPECT_GT(inserts, 300);
  EXPECT_GT(removals, 300);
  EXPECT_GT(refusedJoins, 0);
}

}  // namespace
}  // namespace brim
