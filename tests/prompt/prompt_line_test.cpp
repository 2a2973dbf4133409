#include "prompt/prompt_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/control.h"
#include "screen/key_queue.h"
#include "support/harness.h"
#include "waits.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::padded;
using test::Waits;

// A started editor with an empty key queue (start-up queues an Enter for
// the file question) and a clear prompt line.
void startQuiet(HeadlessEditor& h) {
  h.start();
  flushKeyQueue(*h.ed);
  clearPrompt(*h.ed);
}

size_t beepsHeard(const HeadlessEditor& h) {
  const auto& tones = h.machine->tones();
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].first, i % 2 == 0 ? 540 : 380) << "tone " << i;
  }
  EXPECT_EQ(tones.size() % 2, 0u);
  return tones.size() / 2;
}

TEST(WritePrompt, ShiftsLeftToShowTheEndAndCutsWhatCannotFit) {
  const std::string long85 = std::string(40, 'a') + std::string(45, 'b');
  const struct {
    int startPos;
    std::string text;
    std::string row;  // the whole row after writing onto "...." filler
    int pos;
  } cases[] = {
      {1, "<Read file>:", "<Read file>:", 13},
      {30, "abc", std::string(29, '.') + "abc", 33},
      // Would run past column 80: moved left so it ends in column 80.
      {75, "abcdefghij", std::string(70, '.') + "abcdefghij", 80},
      {80, "xy", std::string(78, '.') + "xy", 80},
      // Exactly fills the row from column 71.
      {71, "0123456789", std::string(70, '.') + "0123456789", 80},
      // Longer than the row: written from column 1 and cut.
      {20, long85, long85.substr(0, 80), 80},
      {1, std::string(80, 'z'), std::string(80, 'z'), 80},
      // Nothing to write: nothing moves.
      {12, "", std::string(80, '.'), 12},
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    startQuiet(h);
    writePrompt(*h.ed, std::string(80, '.'));
    h.ed->prompt.promptPos = static_cast<int16_t>(c.startPos);
    writePrompt(*h.ed, c.text);
    std::string expected = c.row + std::string(80, '.').substr(std::min<size_t>(c.row.size(), 80));
    EXPECT_EQ(h.row(1), expected) << c.startPos << " " << c.text;
    EXPECT_EQ(h.ed->prompt.promptText, expected) << c.text;
    EXPECT_EQ(h.ed->prompt.promptPos, c.pos) << c.startPos << " " << c.text;
  }
}

TEST(WritePrompt, QuestionsJoinOnTheRowInPromptColours) {
  HeadlessEditor h;
  startQuiet(h);
  writePrompt(*h.ed, "<Goto line>");
  writePrompt(*h.ed, "<Line number>:");
  EXPECT_EQ(h.row(1), padded("<Goto line><Line number>:"));
  EXPECT_EQ(h.ed->prompt.promptPos, 26);
  for (uint8_t a : h.attrs(1)) ASSERT_EQ(a, 0x0F);

  showStandby(*h.ed, false);
  EXPECT_EQ(h.row(1), padded("<Goto line><Line number>:  [Standby 1...]"));
  showStandby(*h.ed, true);
  EXPECT_EQ(h.row(1), padded("  [Standby 1...]"));
  clearPrompt(*h.ed);
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  EXPECT_EQ(h.ed->prompt.promptPos, 1);
}

// A name that would leave the answer fewer than 20 columns is shortened in
// its middle: its start and its end stay, "..." between.
TEST(QuestionNaming, LongNamesLeaveTwentyColumnsForTheAnswer) {
  HeadlessEditor h;
  startQuiet(h);
  const std::string overwrite = "<Overwrite old ";
  const std::string longer = " is a question with a longer text after it?>:";
  const struct {
    std::string before, after;
    int answerRoom;
    size_t nameLength;
    bool shortened;
  } cases[] = {
      {overwrite, "?>:", ANSWER_ROOM, 12, false},
      {overwrite, "?>:", ANSWER_ROOM, 42, false},  // exactly 60 columns
      {overwrite, "?>:", ANSWER_ROOM, 43, true},
      {overwrite, "?>:", ANSWER_ROOM, 200, true},
      {"<", longer, ANSWER_ROOM, 12, false},
      {"<", longer, ANSWER_ROOM, 40, true},
      // A one-letter answer asks less room.
      {"<", longer, 2, 32, false},
      {"<", longer, 2, 33, true},
  };
  for (const auto& c : cases) {
    std::string name = "C:\\";
    for (size_t i = 0; name.size() < c.nameLength; ++i) name += static_cast<char>('A' + i % 26);
    const std::string q = questionNaming(*h.ed, c.before, name, c.after, c.answerRoom);
    SCOPED_TRACE(q);
    if (!c.shortened) {
      EXPECT_EQ(q, c.before + name + c.after);
      continue;
    }
    EXPECT_EQ(q.size(), static_cast<size_t>(80 - c.answerRoom));
    const size_t dots = q.find("...", c.before.size());
    ASSERT_NE(dots, std::string::npos);
    const std::string head = q.substr(c.before.size(), dots - c.before.size());
    const std::string tail = q.substr(dots + 3, q.size() - c.after.size() - dots - 3);
    EXPECT_EQ(q.substr(0, c.before.size()), c.before);
    EXPECT_EQ(q.substr(q.size() - c.after.size()), c.after);
    EXPECT_GE(head.size(), 1u);
    EXPECT_GT(tail.size(), head.size()) << "the end names the file";
    EXPECT_EQ(name.substr(0, head.size()), head);
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
  }
}

// Through the command: the overwrite question about a long path shows its
// end and the default answer well inside the row.
TEST(QuestionNaming, TheOverwriteQuestionKeepsItsAnswerOnTheRow) {
  HeadlessEditor h;
  const std::string path = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/notes.txt";
  h.dir.write(path, "old\r\n");
  startQuiet(h);
  std::string typed = path;
  std::replace(typed.begin(), typed.end(), '/', '\\');
  std::string shown;
  Waits waits(h, {[&](HeadlessEditor&) {
                    shown = h.row(1);
                    h.keys("<Esc>");
                  },
                  [&](HeadlessEditor&) { h.keys("<Esc>"); }});
  h.keys("<Ctrl-K>a" + typed + "<Enter>");
  h.runUntilIdle();
  ASSERT_GE(waits.taken(), 1u);
  EXPECT_EQ(shown.substr(0, 18), "<Overwrite old C:\\") << shown;
  const size_t answer = shown.find("notes.txt?>:N");
  ASSERT_NE(answer, std::string::npos) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  // The answer's first column and the 19 behind it are on the row.
  EXPECT_LE(answer + 12, 60u) << shown;
  EXPECT_EQ(h.dir.read(path), "old\r\n");
}

TEST(Beep, HighToneThenLowTone) {
  HeadlessEditor h;
  startQuiet(h);
  beep(*h.ed);
  ASSERT_EQ(h.machine->tones().size(), 2u);
  EXPECT_EQ(beepsHeard(h), 1u);
}

struct AnswerCase {
  std::string defaultAnswer;
  std::string keys;
  std::string answer;
  bool aborted;
  size_t beeps;
};

TEST(EditAnswer, DefaultIsReplacedByTypingAndKeptByEditingKeys) {
  const std::vector<AnswerCase> cases = {
      {"12", "<Enter>", "12", false, 0},
      {"12", "5<Enter>", "5", false, 0},
      {"12", "<Tab>5<Enter>", "\t5", false, 0},  // control bytes type too
      {"12", "<Left>5<Enter>", "152", false, 0},
      {"12", "<Right>5<Enter>", "125", false, 1},  // already at the end
      {"12", "<Home>5<Enter>", "512", false, 0},
      {"12", "<End>5<Enter>", "125", false, 0},
      {"12", "<Del>5<Enter>", "125", false, 0},  // nothing under the cursor
      {"12", "<BS>5<Enter>", "15", false, 0},
      {"12", "<Home><Del><Enter>", "2", false, 0},
      {"12", "<Home><Left><BS><Enter>", "12", false, 2},
      {"12", "<Up><PgDn>5<Enter>", "5", false, 0},  // ignored keys keep the default fresh
      {"", "<BS>ab<Left><Left>c<Right><Right><Right><Enter>", "cab", false, 2},
      {"12", "x<Esc>", "12", true, 0},
      {"12", "<Esc>", "12", true, 0},
      {"12", "34", "12", true, 0},  // input ends before Enter: as Esc
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    startQuiet(h);
    writePrompt(*h.ed, "<Q>:");
    h.keys(c.keys);
    std::string answer = c.defaultAnswer;
    editAnswer(*h.ed, answer);
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(abortRequested(*h.ed), c.aborted) << c.keys;
    EXPECT_EQ(beepsHeard(h), c.beeps) << c.keys;
    EXPECT_EQ(h.machine->keysWaiting(), 0u) << c.keys;
    EXPECT_EQ(h.ed->control.cursorNeedsPlacing, TRUE_FLAG) << c.keys;
    if (c.aborted) {
      EXPECT_EQ(h.row(1), std::string(80, ' ')) << c.keys;
    }
  }
}

// A typed character without a code page byte (the euro sign) has no place
// in an answer: a beep, and the keys after it go on as typed.
TEST(EditAnswer, ACharacterTheCodePageLacksIsRefusedWithABeep) {
  HeadlessEditor h;
  startQuiet(h);
  writePrompt(*h.ed, "<Search for>:");
  h.machine->pushKey({'a', 0});
  h.machine->pushKey({0, SCAN_UNICODE_CHARACTER, 0x20AC});
  h.machine->pushKey({0x81, 0});
  h.machine->pushKey({0x0D, 0});
  std::string answer;
  editAnswer(*h.ed, answer);
  EXPECT_EQ(answer, "a\x81");
  EXPECT_EQ(beepsHeard(h), 1u);
}

TEST(EditAnswer, AnswerStopsAt255CharactersWithABeep) {
  HeadlessEditor h;
  startQuiet(h);
  writePrompt(*h.ed, "<Search for>:");
  std::string answer(254, 'x');
  h.keys("<End>yz<Home>w<Enter>");
  editAnswer(*h.ed, answer);
  EXPECT_EQ(answer, std::string(254, 'x') + "y");
  EXPECT_EQ(beepsHeard(h), 2u);
}

TEST(EditAnswer, LongAnswerScrollsSoTheCursorStaysOnTheRow) {
  HeadlessEditor h;
  startQuiet(h);
  writePrompt(*h.ed, "<Q>:");  // the answer starts in column 5
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += static_cast<char>('A' + i % 26);
  h.keys(typed);

  auto cursorAt = [&](int col) {
    EXPECT_EQ(h.machine->cursorRow(), 0);
    EXPECT_EQ(h.machine->cursorCol(), col - 1);
    EXPECT_TRUE(h.machine->cursorVisible());
    EXPECT_EQ(h.ed->control.cursorNeedsPlacing, FALSE_FLAG);
  };
  Waits waits(h, {
                     [&](HeadlessEditor&) {
                       // 100 characters behind column 5: characters 26..100 in columns 5..79,
                       // the cursor behind them in column 80.
                       EXPECT_EQ(h.row(1), "<Q>:" + typed.substr(25) + " ");
                       cursorAt(80);
                       h.keys("<BS><BS>");
                     },
                     [&](HeadlessEditor&) {
                       // Deleting keeps the text against the right edge.
                       EXPECT_EQ(h.row(1), "<Q>:" + typed.substr(23, 75) + " ");
                       cursorAt(80);
                       h.keys("<Home>");
                     },
                     [&](HeadlessEditor&) {
                       EXPECT_EQ(h.row(1), "<Q>:" + typed.substr(0, 76));
                       cursorAt(5);
                       h.keys("<End><Left>");
                     },
                     [&](HeadlessEditor&) {
                       EXPECT_EQ(h.row(1), "<Q>:" + typed.substr(23, 75) + " ");
                       cursorAt(79);
                       h.keys("<Enter>");
                     },
                 });
  std::string answer;
  editAnswer(*h.ed, answer);
  EXPECT_EQ(waits.taken(), 4u);
  EXPECT_EQ(answer, typed.substr(0, 98));
  EXPECT_FALSE(abortRequested(*h.ed));
}

TEST(EditAnswer, AbortKeyShowsItsMessageAndEndsTheQuestionLikeEsc) {
  HeadlessEditor h;
  h.dir.write("BRIMLOCK.MSG", "2037 Stopped by the abort key\r\n");
  startQuiet(h);
  writePrompt(*h.ed, "<Goto line><Line number>:");
  h.keys("7<Ctrl-U>8<Enter>");
  Waits waits(h, {[&](HeadlessEditor&) {
                EXPECT_EQ(h.row(1), padded(" Stopped by the abort key - Press <Esc>"));
                h.keys("<Esc>");
              }});
  std::string answer = "12";
  editAnswer(*h.ed, answer);
  EXPECT_EQ(waits.taken(), 1u);
  EXPECT_EQ(answer, "12");
  EXPECT_TRUE(abortRequested(*h.ed));
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  // The keys typed behind the abort key went with the message.
  EXPECT_EQ(h.machine->keysWaiting(), 0u);
  EXPECT_FALSE(keyQueued(*h.ed));
}

TEST(EditAnswer, ReturnsAtOnceWhenAnAbortIsPending) {
  HeadlessEditor h;
  startQuiet(h);
  writePrompt(*h.ed, "<Q>:");
  h.keys("5<Enter>");
  requestAbort(*h.ed);
  std::string answer = "12";
  editAnswer(*h.ed, answer);
  EXPECT_EQ(answer, "12");
  EXPECT_EQ(h.machine->keysWaiting(), 2u);
}

TEST(EditAnswer, KeepCursorInTextLeavesTheCursorToTheDisplayForOneQuestion) {
  HeadlessEditor h;
  startQuiet(h);
  setKeepCursorInText(*h.ed, true);
  writePrompt(*h.ed, "<Replace?>:");
  h.machine->setCursorPosition(7, 3);
  Waits waits(h, {[&](HeadlessEditor&) {
                // The display put it back on the first text row, column 1.
                EXPECT_EQ(h.machine->cursorRow(), 2);
                EXPECT_EQ(h.machine->cursorCol(), 0);
                h.keys("y<Enter>");
              }});
  std::string answer = "N";
  editAnswer(*h.ed, answer);
  EXPECT_EQ(answer, "y");
  EXPECT_EQ(h.ed->prompt.keepCursorInText, FALSE_FLAG);
}

}  // namespace
}  // namespace brim
