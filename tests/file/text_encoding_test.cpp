// How a text keeps the characters of its file: UTF-8 the code page holds
// becomes one code page byte per character and is written back as UTF-8;
// other UTF-8 and other bytes load byte for byte. Unedited, every file is
// written back as it was; edited, a UTF-8 file stays valid UTF-8. In a
// locale that is not UTF-8 every file loads and saves byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/block_files.h"
#include "file/file_fixture.h"
#include "platform/utf8_text.h"
#include "shell/emergency_save.h"
#include "support/state_setup.h"
#include "window/window_commands.h"
#include "window/window_state.h"

namespace brim {
namespace {

using test::FileSession;

HeadlessSettings utf8Locale() {
  HeadlessSettings s;
  s.utf8Locale = true;
  return s;
}

bool validUtf8(const std::string& bytes) {
  Utf8Check check;
  check.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return check.result() != FileCharset::bytes;
}

struct Bridge {
  const char* what;
  std::string bytes;
  int16_t encoding;                // in a UTF-8 locale
  std::vector<std::string> lines;  // as stored in a UTF-8 locale
  std::vector<int> messages;
};

// Lines of 98 letters and CR LF fill 100 bytes each.
std::string fiveLines() {
  std::string out;
  for (int i = 0; i < 5; ++i) out += std::string(98, 'y') + "\r\n";
  return out;
}

const std::vector<Bridge>& bridges() {
  static const std::vector<Bridge> cases = {
      {"ASCII", "plain text\n", TEXT_UTF8, {"plain text", ""}, {}},
      {"Latin letters",
       "Gr\xC3\xBC\xC3\x9F"
       "e J\xC3\xB6rg\r\n",
       TEXT_UTF8,
       {"Gr\x81\xE1"
        "e J\x94rg",
        ""},
       {}},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n", TEXT_UTF8, {"\xC9\xCD\xBB", ""}, {}},
      {"no-break space is FFh",
       "a\xC2\xA0"
       "b",
       TEXT_UTF8,
       {"a\xFF"
        "b"},
       {}},
      {"control codes stay themselves", "\x01\t\x7F\xC3\xA9", TEXT_UTF8, {"\x01\t\x7F\x82"}, {}},
      {"quotation marks", "\xE2\x80\x9Cq\xE2\x80\x9D\n", TEXT_UTF8_BYTES, {"\xE2\x80\x9Cq\xE2\x80\x9D", ""}, {2050}},
      {"euro sign", "5 \xE2\x82\xAC", TEXT_UTF8_BYTES, {"5 \xE2\x82\xAC"}, {2050}},
      {"Cyrillic", "\xD0\x96\xD1\x83\xD0\xBA\n", TEXT_UTF8_BYTES, {"\xD0\x96\xD1\x83\xD0\xBA", ""}, {2050}},
      {"the glyph of 7Fh is not the byte", "\xE2\x8C\x82", TEXT_UTF8_BYTES, {"\xE2\x8C\x82"}, {2050}},
      {"byte order mark", "\xEF\xBB\xBFtext", TEXT_UTF8_BYTES, {"\xEF\xBB\xBFtext"}, {2050}},
      {"beyond 16 bits", "\xF0\x9F\x98\x80", TEXT_UTF8_BYTES, {"\xF0\x9F\x98\x80"}, {2050}},
      {"invalid bytes",
       "Gr\xFC\xDF"
       "e\n",
       TEXT_BYTES,
       {"Gr\xFC\xDF"
        "e",
        ""},
       {}},
      {"overlong slash",
       "a\xC0\xAF"
       "b",
       TEXT_BYTES,
       {"a\xC0\xAF"
        "b"},
       {}},
      {"overlong three bytes", "\xE0\x80\xAF", TEXT_BYTES, {"\xE0\x80\xAF"}, {}},
      {"surrogate", "\xED\xA0\x80", TEXT_BYTES, {"\xED\xA0\x80"}, {}},
      {"past 10FFFFh", "\xF4\x90\x80\x80", TEXT_BYTES, {"\xF4\x90\x80\x80"}, {}},
      {"cut off at the end", "ab\xC3", TEXT_BYTES, {"ab\xC3"}, {}},
      {"lone continuation byte", "\x80\n", TEXT_BYTES, {"\x80", ""}, {}},
      // Bytes 500..511 fill the first record; the u umlaut straddles it.
      {"a character across the record boundary",
       fiveLines() + std::string(11, 'z') + "\xC3\xBCx\n",
       TEXT_UTF8,
       {std::string(98, 'y'), std::string(98, 'y'), std::string(98, 'y'), std::string(98, 'y'), std::string(98, 'y'),
        std::string(11, 'z') + "\x81x", ""},
       {}},
  };
  return cases;
}

TEST(Encodings, EveryFileComesBackByteForByte) {
  for (const bool utf8 : {true, false}) {
    for (const Bridge& c : bridges()) {
      SCOPED_TRACE(std::string(c.what) + (utf8 ? " (UTF-8 locale)" : " (C locale)"));
      FileSession s("", utf8 ? utf8Locale() : HeadlessSettings{});
      s.h.dir.write("file.txt", c.bytes);
      ASSERT_TRUE(s.load("file.txt"));
      EXPECT_EQ(s.ws().encoding[s.cs()], utf8 ? c.encoding : TEXT_BYTES);
      if (utf8) {
        EXPECT_EQ(s.lines(), c.lines);
        EXPECT_EQ(s.shownNumbers, c.messages);
      } else {
        EXPECT_TRUE(s.shownNumbers.empty());
      }
      EXPECT_NE(s.ws().fileName[s.cs()], NONAME);  // loaded completely
      EXPECT_TRUE(s.save());
      EXPECT_EQ(s.h.dir.read("file.txt"), c.bytes);
    }
  }
}

// An u umlaut typed at the start: a UTF-8 file stays valid UTF-8 (in
// either kind of text), any other file takes the code page byte.
TEST(Encodings, AnEditedUtf8FileStaysUtf8) {
  for (const Bridge& c : bridges()) {
    SCOPED_TRACE(c.what);
    FileSession s("", utf8Locale());
    s.h.dir.write("file.txt", c.bytes);
    ASSERT_TRUE(s.load("file.txt"));
    s.h.machine->pushKey({0x81, 0});
    s.h.runUntilIdle();
    EXPECT_TRUE(s.save());
    const std::string saved = s.h.dir.read("file.txt");
    if (c.encoding == TEXT_BYTES) {
      EXPECT_EQ(saved, "\x81" + c.bytes);
    } else {
      EXPECT_EQ(saved, "\xC3\xBC" + c.bytes);
      EXPECT_TRUE(validUtf8(saved));
    }
  }
}

// A paste of "ü€" at the start: a UTF-8 text takes the ü as its code page
// byte and refuses the euro sign with a beep; a UTF-8 file kept as bytes
// takes both as the UTF-8 they came in, so it stays valid UTF-8; any other
// file takes the code page byte and refuses the euro sign.
TEST(Encodings, APasteGoesInAsTheTextKeepsItsCharacters) {
  for (const Bridge& c : bridges()) {
    SCOPED_TRACE(c.what);
    FileSession s("", utf8Locale());
    s.h.dir.write("file.txt", c.bytes);
    ASSERT_TRUE(s.load("file.txt"));
    s.h.machine->paste("\xC3\xBC\xE2\x82\xAC");
    s.h.runUntilIdle();
    EXPECT_TRUE(s.save());
    const std::string saved = s.h.dir.read("file.txt");
    if (c.encoding == TEXT_UTF8_BYTES) {
      EXPECT_EQ(saved, "\xC3\xBC\xE2\x82\xAC" + c.bytes);
      EXPECT_TRUE(validUtf8(saved));
    } else if (c.encoding == TEXT_UTF8) {
      EXPECT_EQ(saved, "\xC3\xBC" + c.bytes);
    } else {
      EXPECT_EQ(saved, "\x81" + c.bytes);
    }
  }
}

// In a UTF-8 text a character is one column and one Del.
TEST(Encodings, AUtf8CharacterIsOneCharacter) {
  FileSession s("", utf8Locale());
  s.h.dir.write("name.txt", "J\xC3\xB6rg\n");
  ASSERT_TRUE(s.load("name.txt"));
  s.h.keys("<Right><Del><End>!");
  s.h.runUntilIdle();
  EXPECT_EQ(s.ws().cursorCol[s.cs()], 5);
  EXPECT_TRUE(s.save());
  EXPECT_EQ(s.h.dir.read("name.txt"), "Jrg!\n");
  // 255 two-byte characters are 255 characters: the line loads.
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "\xC3\xA9";
  s.h.dir.write("wide.txt", wide);
  FileSession t("", utf8Locale());
  t.h.dir.write("wide.txt", wide);
  ASSERT_TRUE(t.load("wide.txt"));
  EXPECT_EQ(t.lines(), std::vector<std::string>{std::string(255, '\x82')});
  EXPECT_TRUE(t.save());
  EXPECT_EQ(t.h.dir.read("wide.txt"), wide);
}

// A text without a file follows the locale.
TEST(Encodings, ANewTextFollowsTheLocale) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 locale" : "C locale");
    FileSession s("", utf8 ? utf8Locale() : HeadlessSettings{});
    ASSERT_TRUE(s.load("new.txt"));  // no such file: a new text of that name
    EXPECT_EQ(s.ws().encoding[s.cs()], utf8 ? TEXT_UTF8 : TEXT_BYTES);
    s.h.machine->pushKey({0x81, 0});
    s.h.machine->pushKey({0, SCAN_UNICODE_CHARACTER, 0x20AC});
    s.h.runUntilIdle();
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.h.dir.read("new.txt"), utf8 ? "\xC3\xBC" : "\x81");
    EXPECT_FALSE(s.h.machine->tones().empty());  // the euro sign was refused
  }
}

// Ctrl-K R: the file read in becomes the text's encoding where it can;
// what cannot goes in as its bytes, and the user is told.
TEST(Encodings, AFileReadIntoATextTakesItsEncoding) {
  struct Case {
    const char* what;
    std::string first, second;
    std::vector<std::string> lines;
    std::vector<int> messages;  // shown by the second load
    std::string saved;
  };
  const Case cases[] = {
      {"UTF-8 into a UTF-8 text", "a\n", "\xC3\xBC\n", {"\x81", "a", ""}, {}, "\xC3\xBC\na\n"},
      {"bytes into a UTF-8 text", "a\n", "\xFC\n", {"\xFC", "a", ""}, {2051}, "\xE2\x81\xBF\na\n"},
      {"euro into a UTF-8 text",
       "a\n",
       "\xC3\xBC\xE2\x82\xAC\n",
       {"\x81\xE2\x82\xAC", "a", ""},
       {2051},
       "\xC3\xBC\xCE\x93\xC3\xA9\xC2\xBC\na\n"},
      {"UTF-8 into UTF-8 bytes",
       "\xE2\x82\xAC\n",
       "\xC3\xBC\n",
       {"\xC3\xBC", "\xE2\x82\xAC", ""},
       {},
       "\xC3\xBC\n\xE2\x82\xAC\n"},
      {"bytes into UTF-8 bytes",
       "\xE2\x82\xAC\n",
       "\xFC\n",
       {"\xFC", "\xE2\x82\xAC", ""},
       {2051},
       "\xFC\n\xE2\x82\xAC\n"},
      {"UTF-8 into a byte text", "\xFC\n", "\xC3\xBC\n", {"\xC3\xBC", "\xFC", ""}, {}, "\xC3\xBC\n\xFC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s("", utf8Locale());
    s.h.dir.write("first.txt", c.first);
    s.h.dir.write("second.txt", c.second);
    ASSERT_TRUE(s.load("first.txt"));
    const int16_t encoding = s.ws().encoding[s.cs()];
    s.shownNumbers.clear();
    ASSERT_TRUE(s.load("second.txt"));
    EXPECT_EQ(s.ws().encoding[s.cs()], encoding);  // the text keeps its own
    EXPECT_EQ(s.lines(), c.lines);
    EXPECT_EQ(s.shownNumbers, c.messages);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.h.dir.read("first.txt"), c.saved);
  }
}

// Linked windows share the encoding; a block and a recovery file are
// written in it.
TEST(Encodings, LinkedWindowsBlocksAndRecoveryFilesUseTheTextsEncoding) {
  FileSession s("", utf8Locale());
  s.h.dir.write("name.txt",
                "J\xC3\xB6rg\r\nGr\xC3\xBC\xC3\x9F"
                "e\r\n");
  ASSERT_TRUE(s.load("name.txt"));
  const WindowSlot first = s.cw();
  const WindowSlot second = openWindowBelow(s.ed(), 10);
  ASSERT_NE(second, NO_WINDOW);
  shareText(s.ed(), second, first);
  EXPECT_EQ(s.ws().encoding[second], TEXT_UTF8);
  test::makeCurrent(s.ed(), second);
  bool ok = false;
  writeLines(s.ed(), "copy.txt", s.firstLine(), NO_LINE, ok);
  EXPECT_EQ(s.h.dir.read("copy.txt"),
            "J\xC3\xB6rg\r\nGr\xC3\xBC\xC3\x9F"
            "e\r\n");

  test::setBlockKind(s.ed(), false, false);
  test::markBlockAt(s.ed(), s.firstLine(), 2, nextLine(s.ed(), s.firstLine()), 4);
  ASSERT_FALSE(s.ed().block.blockHidden);
  writeBlockToFile(s.ed(), "block.txt", false);
  EXPECT_EQ(s.h.dir.read("block.txt"), "\xC3\xB6rg\r\nGr\xC3\xBC");

  markModified(s.ed(), first);
  emergencySave(s.ed());
  EXPECT_EQ(s.h.dir.read("name.txt.sav"),
            "J\xC3\xB6rg\r\nGr\xC3\xBC\xC3\x9F"
            "e\r\n");
}

}  // namespace
}  // namespace brim

namespace brim {
namespace {

// A search typed on the prompt line (code page letters) finds its letters
// in each kind of text; ignoring case covers the accented letters.
TEST(Encodings, TypedSearchesFindTheirLetters) {
  struct Case {
    const char* what;
    std::string file;
    std::string options;
    int column;  // of the cursor afterwards: behind the match, or 1
  };
  const Case cases[] = {
      {"UTF-8 text",
       "Gr\xC3\xBC\xC3\x9F"
       "e J\xC3\xB6rg\n",
       "", 11},
      {"UTF-8 text, case ignored", "JOHN J\xC3\x96RG\n", "u", 10},
      {"UTF-8 text, case kept", "JOHN J\xC3\x96RG\n", "", 1},
      {"UTF-8 bytes", "5 \xE2\x82\xAC J\xC3\xB6rg\n", "", 12},
      {"code page bytes", "J\x94rg\n", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s("", utf8Locale());
    s.h.dir.write("search.txt", c.file);
    ASSERT_TRUE(s.load("search.txt"));
    s.shownNumbers.clear();
    s.h.keys("<Ctrl-Q>fJ");
    s.h.machine->pushKey({0x94, 0});  // o umlaut
    s.h.keys("rg<Enter>" + c.options + "<Enter>");
    s.h.runUntilIdle();
    EXPECT_EQ(s.ws().cursorCol[s.cs()], c.column);
    EXPECT_EQ(s.shownNumbers, c.column == 1 ? std::vector<int>{2038} : std::vector<int>{});
  }
}

// A replacement typed on the prompt line goes into a text of UTF-8 bytes
// as UTF-8, so the file stays valid.
TEST(Encodings, ReplacementsKeepUtf8BytesValid) {
  FileSession s("", utf8Locale());
  s.h.dir.write("price.txt", "5 \xE2\x82\xAC J\xC3\xB6rg\n");
  ASSERT_TRUE(s.load("price.txt"));
  s.h.keys("<Ctrl-Q>a");
  s.h.machine->pushKey({0x94, 0});  // o umlaut
  s.h.keys("<Enter>");
  s.h.machine->pushKey({0x81, 0});  // u umlaut
  s.h.keys("<Enter>gn<Enter>");
  s.h.runUntilIdle();
  EXPECT_TRUE(s.save());
  EXPECT_EQ(s.h.dir.read("price.txt"), "5 \xE2\x82\xAC J\xC3\xBCrg\n");
}

}  // namespace
}  // namespace brim
