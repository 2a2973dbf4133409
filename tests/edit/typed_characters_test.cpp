// Characters from the keyboard into each kind of text: a code page text
// and a UTF-8 text keep one byte per character and refuse with a beep what
// they cannot keep; a text of UTF-8 bytes takes every character as its
// UTF-8 bytes, whole or not at all.
#include "edit/typed_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "platform/machine.h"
#include "support/state_setup.h"
#include "window/window_state.h"

namespace brim {
namespace {

class TypedCharacters : public test::EditingFixture {
 protected:
  // Each key through the main loop, as the keyboard delivers it.
  void press(const std::vector<BiosKey>& keys) {
    for (const BiosKey& k : keys) h.machine->pushKey(k);
    h.runUntilIdle();
  }
};

BiosKey cp437(uint8_t byte) { return {byte, 0}; }
BiosKey unicode(char32_t cp) { return {0, SCAN_UNICODE_CHARACTER, cp}; }

TEST_F(TypedCharacters, EachKindOfTextKeepsOrRefuses) {
  struct Case {
    const char* what;
    int16_t encoding;
    BiosKey key;
    std::string line;  // after typing into "ab" at column 2
    bool beeped;
  };
  const Case cases[] = {
      {"u umlaut into code page text", TEXT_BYTES, cp437(0x81),
       "a\x81"
       "b",
       false},
      {"u umlaut into UTF-8 text", TEXT_UTF8, cp437(0x81),
       "a\x81"
       "b",
       false},
      {"u umlaut into UTF-8 bytes", TEXT_UTF8_BYTES, cp437(0x81),
       "a\xC3\xBC"
       "b",
       false},
      {"box corner into UTF-8 bytes", TEXT_UTF8_BYTES, cp437(0xC9),
       "a\xE2\x95\x94"
       "b",
       false},
      {"euro into code page text", TEXT_BYTES, unicode(0x20AC), "ab", true},
      {"euro into UTF-8 text", TEXT_UTF8, unicode(0x20AC), "ab", true},
      {"euro into UTF-8 bytes", TEXT_UTF8_BYTES, unicode(0x20AC),
       "a\xE2\x82\xAC"
       "b",
       false},
      {"Cyrillic into UTF-8 bytes", TEXT_UTF8_BYTES, unicode(0x0416),
       "a\xD0\x96"
       "b",
       false},
      {"a character beyond 16 bits into UTF-8 bytes", TEXT_UTF8_BYTES, unicode(0x1F600),
       "a\xF0\x9F\x98\x80"
       "b",
       false},
      {"smiley glyph is no control code in UTF-8 text", TEXT_UTF8, unicode(0x263A), "ab", true},
      {"smiley glyph into UTF-8 bytes", TEXT_UTF8_BYTES, unicode(0x263A),
       "a\xE2\x98\xBA"
       "b",
       false},
      {"no-break space into UTF-8 text", TEXT_UTF8, unicode(0xA0),
       "a\xFF"
       "b",
       false},
      {"no-break space into code page text", TEXT_BYTES, unicode(0xA0),
       "a\xFF"
       "b",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given({"ab"}, 0, 2);
    setTextEncoding(ed(), w1, c.encoding);
    test::markUnmodified(ed(), w1);
    const size_t tonesBefore = h.machine->tones().size();
    press({c.key});
    EXPECT_EQ(text(), std::vector<std::string>{c.line});
    EXPECT_EQ(h.machine->tones().size() > tonesBefore, c.beeped);
    // A refused character changes nothing.
    EXPECT_EQ(ws().modified[w1] != 0, !c.beeped);
    EXPECT_TRUE(shown().empty());
  }
}

// In overwrite mode and next to other typed keys the character keys keep
// their order, and a character never goes in by halves.
TEST_F(TypedCharacters, BytesOfOneCharacterGoInWholeOrNotAtAll) {
  given({"xy"}, 0, 1);
  setTextEncoding(ed(), w1, TEXT_UTF8_BYTES);
  press({cp437('a'), unicode(0x20AC), cp437('b'), cp437(0x94)});
  EXPECT_EQ(text(), std::vector<std::string>{"a\xE2\x82\xAC"
                                             "b\xC3\xB6xy"});

  // Ctrl-P types a letter above 7Fh as the text keeps letters, a control
  // code as itself.
  given({""}, 0, 1);
  press({cp437(0x10), cp437(0x81), cp437(0x10), cp437(0x01)});
  EXPECT_EQ(text(), std::vector<std::string>{"\xC3\xBC\x01"});

  // Overwrite mode takes the place of a whole character.
  given({"J\xC3\xB6rg"}, 0, 2);
  test::setInsertMode(ed(), w1, false);
  press({cp437('o'), cp437(0x81), unicode(0x20AC), cp437('X'), cp437('Y')});
  EXPECT_EQ(text(), std::vector<std::string>{"Jo\xC3\xBC\xE2\x82\xACXY"});
  test::setInsertMode(ed(), w1, true);

  // 253 characters and the cursor behind them: the three bytes of the
  // euro sign do not fit, so none goes in.
  given({std::string(253, 'q')}, 0, 254);
  test::setWrapMode(ed(), w1, false);
  press({unicode(0x20AC)});
  EXPECT_EQ(text(), std::vector<std::string>{std::string(253, 'q')});
  EXPECT_EQ(shown(), std::vector<int>{2041});
  // Two bytes still fit.
  press({cp437(0x81)});
  EXPECT_EQ(text(), std::vector<std::string>{std::string(253, 'q') + "\xC3\xBC"});
}

}  // namespace
}  // namespace brim
