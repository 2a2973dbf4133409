// Writing the block to a file from the keyboard: the bytes each kind of
// block gives, the text's own line ends, and the question for a file that
// exists (overwrite, append, or leave it).
#include "block/block_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/block_fixture.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

using test::BlockKind;
using test::Pos;
using Lines = std::vector<std::string>;

class BlockFiles : public test::BlockFixture {
 protected:
  // Ctrl-K W, the name, and the keys that follow (the answer to the
  // question for a file that exists).
  void writeTo(const std::string& name, const std::string& then = "") { run("<Ctrl-K>w" + name + "<Enter>" + then); }
};

TEST_F(BlockFiles, EachKindOfBlockByteForByte) {
  // Each line's own line end: "c" marks a line ending with CR LF, "l" one
  // ending with LF alone (a line made in the editor, as in a new text).
  struct Case {
    const char* what;
    BlockKind kind;
    Lines text;
    std::string ends;
    Pos begin, end;
    std::string bytes;
  };
  const Case cases[] = {
      {"line block of a new text", BlockKind::line, {"one", "two", "three"}, "lll", {1, 3}, {2, 1}, "one\ntwo\n"},
      {"line block", BlockKind::line, {"one", "two", "three"}, "ccc", {1, 3}, {2, 1}, "one\r\ntwo\r\n"},
      {"stream block", BlockKind::stream, {"abcd", "efgh"}, "cc", {1, 2}, {2, 3}, "bcd\r\nef"},
      {"stream block within one line", BlockKind::stream, {"abcdef"}, "c", {1, 2}, {1, 5}, "bcd"},
      {"column block over short lines, unpadded",
       BlockKind::column,
       {"abcdef", "ab", "abc"},
       "ccc",
       {1, 3},
       {3, 5},
       "cd\r\n\r\nc\r\n"},
      {"blank and empty lines go out empty",
       BlockKind::line,
       {"a", "", "   ", "b  "},
       "cccc",
       {1, 1},
       {4, 1},
       "a\r\n\r\n\r\nb\r\n"},
      {"stream block beginning behind its first line", BlockKind::stream, {"ab", "cd"}, "cc", {1, 5}, {2, 2}, "\r\nc"},
      {"LF line ends", BlockKind::line, {"one", "two"}, "ll", {1, 1}, {2, 1}, "one\ntwo\n"},
      {"column block, LF line ends", BlockKind::column, {"abcd", "efgh"}, "ll", {1, 2}, {2, 4}, "bc\nfg\n"},
      {"mixed line ends, each its own", BlockKind::line, {"a", "b", "c"}, "clc", {1, 1}, {3, 1}, "a\r\nb\nc\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given(c.text);
    LineHandle line = ws().topLine[w1];
    for (const char e : c.ends) {
      if (e == 'c') orLineFlags(ed(), LineFlag::crlfEnd, line);
      line = nextLine(ed(), line);
    }
    markBlock(w1, c.kind, c.begin, c.end);
    // A new file takes its name in small letters on the host.
    const std::string name = "out" + std::to_string(++n) + ".txt";
    writeTo(name);
    EXPECT_EQ(h.dir.read(name), c.bytes);
    EXPECT_TRUE(shown().empty());
    // Writing changes nothing in the text or the block.
    EXPECT_FALSE(ed().block.blockHidden);
  }
}

TEST_F(BlockFiles, AnExistingFileIsOverwrittenAppendedToOrLeftAlone) {
  struct Case {
    const char* what;
    std::string answer;
    std::string bytes;
  };
  const std::string old = "last line";  // no line end at its end
  const Case cases[] = {
      {"O overwrites", "o<Enter>", "bcd\nef"},
      {"A appends onto the last line", "A<Enter>", old + "bcd\nef"},
      {"a small a appends", "a<Enter>", old + "bcd\nef"},
      {"Enter takes the default D", "<Enter>", old},
      {"any other answer writes nothing", "x<Enter>", old},
      {"Esc writes nothing", "<Esc>", old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given({"abcd", "efgh"});
    markBlock(w1, BlockKind::stream, {1, 2}, {2, 3});
    h.dir.write("OLD.TXT", old);
    writeTo("old.txt", c.answer);
    EXPECT_EQ(h.dir.read("OLD.TXT"), c.bytes);
  }
}

TEST_F(BlockFiles, TheQuestionNamesTheFile) {
  given({"abcd", "efgh"});
  markBlock(w1, BlockKind::line, {1, 1}, {1, 1});
  h.dir.write("OLD.TXT", "x\r\n");
  std::vector<std::string> questions;
  h.machine->onStarved = [&](HeadlessMachine& m) {
    questions.push_back(m.rowText(1));
    m.type("a");
    m.pushKey({0x0D, 0x1C});
  };
  writeTo("old.txt");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].substr(0, questions[0].find_last_not_of(' ') + 1),
            "<C:\\old.txt exists. O)verwrite, A)ppend or D)on't write?>:D")
      << "the question, and its default answer";
  EXPECT_EQ(h.dir.read("OLD.TXT"), "x\r\nabcd\n");
}

TEST_F(BlockFiles, WithoutABlockTheQuestionsComeButNothingIsWritten) {
  given({"abcd", "efgh"});
  markBlock(w1, BlockKind::stream, {1, 2}, {2, 3});
  run("<Ctrl-K>h");
  writeTo("NEW.TXT");
  EXPECT_FALSE(h.dir.exists("new.txt"));
  h.dir.write("OLD.TXT", "keep");
  writeTo("OLD.TXT", "o<Enter>");
  EXPECT_EQ(h.dir.read("OLD.TXT"), "keep");
  EXPECT_EQ(shown(), (std::vector<int>{2026, 2026}));

  // A column block without width counts as no block.
  messages.clear();
  markBlock(w1, BlockKind::stream, {1, 3}, {2, 2});
  setKind(BlockKind::column);
  writeTo("NEW.TXT");
  EXPECT_FALSE(h.dir.exists("new.txt"));
  EXPECT_EQ(shown(), std::vector<int>{2026});

  // Esc at the name, or an empty name, writes nothing and says nothing.
  messages.clear();
  run("<Ctrl-K>w<Esc>");
  writeTo("");
  EXPECT_TRUE(shown().empty());
}

TEST_F(BlockFiles, AFileThatCannotBeMadeShowsItsError) {
  given({"abcd"});
  markBlock(w1, BlockKind::line, {1, 1}, {1, 1});
  writeTo("NODIR\\OUT.TXT");
  EXPECT_FALSE(h.dir.exists("NODIR"));
  EXPECT_EQ(shown(), std::vector<int>{76});
}

}  // namespace
}  // namespace brim
