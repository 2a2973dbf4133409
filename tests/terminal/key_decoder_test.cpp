#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::vector<BiosKey> keys;
};

constexpr BiosKey ext(uint8_t scan) { return {0, scan}; }
constexpr BiosKey chr(uint8_t ascii) { return {ascii, 0}; }
constexpr BiosKey uni(char32_t cp) { return {0, SCAN_UNICODE_CHARACTER, cp}; }

const BiosKey UP = ext(0x48), DOWN = ext(0x50), LEFT = ext(0x4B), RIGHT = ext(0x4D);
const BiosKey HOME = ext(0x47), END = ext(0x4F), PGUP = ext(0x49), PGDN = ext(0x51);
const BiosKey INS = ext(0x52), DEL = ext(0x53);
const BiosKey C_LEFT = ext(0x73), C_RIGHT = ext(0x74), C_HOME = ext(0x77), C_END = ext(0x75);
const BiosKey C_PGUP = ext(0x84), C_PGDN = ext(0x76);
const BiosKey ESC = chr(0x1B);

// Every case is fed whole and then flushed, as after the Esc timeout.
const std::vector<Case> CASES = {
    // Plain bytes.
    {"letters", "aZ~ ", {chr('a'), chr('Z'), chr('~'), chr(' ')}},
    {"enter is CR, Ctrl-J stays LF", "\r\n", {chr(0x0D), chr(0x0A)}},
    {"both backspace bytes", "\x7f\x08", {chr(0x08), chr(0x08)}},
    {"control keys arrive as bytes", "\x13\x11\x1a\x03\x15\x1c\x0b", {chr(0x13), chr(0x11), chr(0x1A), chr(0x03), chr(0x15), chr(0x1C), chr(0x0B)}},
    {"tab", "\t", {chr(0x09)}},
    {"NUL is Ctrl-2", std::string(1, '\0'), {ext(0x03)}},
    {"lone Esc after the timeout", "\x1b", {ESC}},
    {"Esc Esc", "\x1b\x1b", {ESC, ESC}},
    {"Esc before a control key", "\x1b\x0b", {ESC, chr(0x0B)}},
    // UTF-8 text becomes code-page bytes; what the code page lacks above 7Fh
    // goes on whole, for the text to take or refuse.
    {"accented letters", "\xc3\xa9\xc3\x84", {chr(0x82), chr(0x8E)}},
    {"box drawing and shades", "\xe2\x95\x94\xe2\x94\x80\xe2\x96\x91", {chr(0xC9), chr(0xC4), chr(0xB0)}},
    {"outside the code page", "\xe2\x82\xac" "a", {uni(0x20AC), chr('a')}},
    {"Cyrillic and quotation marks", "\xd0\x96\xe2\x80\x9c", {uni(0x0416), uni(0x201C)}},
    {"outside the basic plane", "\xf0\x9f\x98\x80", {uni(0x1F600)}},
    {"glyphs of control bytes do not become commands", "\xe2\x96\xb2\xe2\x86\x91", {uni(0x25B2), uni(0x2191)}},
    {"no-break space would be FFh", "\xc2\xa0", {uni(0xA0)}},
    {"broken UTF-8 keeps the next byte", "\xc3" "a\x80\xff", {chr('a')}},
    {"overlong encoding", "\xe0\x81\x81", {}},
    // Cursor keys in every common form.
    {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {UP, DOWN, RIGHT, LEFT}},
    {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {UP, DOWN, RIGHT, LEFT}},
    {"Home forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {HOME, HOME, HOME, HOME}},
    {"End forms", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {END, END, END, END}},
    {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {INS, DEL, PGUP, PGDN}},
    // xterm modifiers: Ctrl gives the Ctrl codes, other modifiers the key.
    {"xterm Ctrl arrows", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F", {C_LEFT, C_RIGHT, C_HOME, C_END}},
    {"xterm Ctrl paging", "\x1b[5;5~\x1b[6;5~", {C_PGUP, C_PGDN}},
    {"xterm Ctrl-Shift counts as Ctrl", "\x1b[1;6D", {C_LEFT}},
    {"Shift and Alt give the plain key", "\x1b[1;2D\x1b[1;3C\x1b[5;2~\x1b[1;2A", {LEFT, RIGHT, PGUP, UP}},
    {"Ctrl on keys without a Ctrl code", "\x1b[1;5A\x1b[3;5~", {UP, DEL}},
    {"old modifier-first forms", "\x1b[5D\x1bO5C\x1bO1;5H", {C_LEFT, C_RIGHT, C_HOME}},
    // rxvt.
    {"rxvt Ctrl arrows", "\x1bOd\x1bOc\x1bOa\x1bOb", {C_LEFT, C_RIGHT, UP, DOWN}},
    {"rxvt Ctrl editing keys", "\x1b[5^\x1b[6^\x1b[7^\x1b[8^", {C_PGUP, C_PGDN, C_HOME, C_END}},
    {"rxvt Shift forms", "\x1b[d\x1b[a\x1b[5$\x1b[3$", {LEFT, UP, PGUP, DEL}},
    {"rxvt Ctrl-Shift", "\x1b[7@", {C_HOME}},
    // Function keys.
    {"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E)}},
    {"CSI 11~-15~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E), ext(0x3F)}},
    {"CSI 17~-21~", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(0x40), ext(0x41), ext(0x42), ext(0x43), ext(0x44)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {ext(0x85), ext(0x86)}},
    {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E), ext(0x3F)}},
    {"xterm modified F-keys", "\x1b[1;2P\x1b[15;5~", {ext(0x3B), ext(0x3F)}},
    {"Shift-Tab", "\x1b[Z", {ext(0x0F)}},
    // Alt: Esc and the character.
    {"Alt letters", "\x1bq\x1bw\x1b" "a\x1bz\x1bm\x1bQ", {ext(0x10), ext(0x11), ext(0x1E), ext(0x2C), ext(0x32), ext(0x10)}},
    {"Alt digits", "\x1b" "1\x1b" "0\x1b-", {ext(0x78), ext(0x81), ext(0x82)}},
    {"Alt-O after the timeout", "\x1bO", {ext(0x18)}},
    {"Esc [ after the timeout", "\x1b[", {ESC, chr('[')}},
    // Application keypad.
    {"keypad", "\x1bOM\x1bOp\x1bOy\x1bOk", {chr(0x0D), chr('0'), chr('9'), chr('+')}},
    // Unknown sequences vanish whole.
    {"unknown tilde number", "\x1b[99~x", {chr('x')}},
    {"private parameters", "\x1b[?1;2cx", {chr('x')}},
    {"focus report", "\x1b[I\x1b[O", {}},
    {"too many parameters", "\x1b[1;2;3;4Ax", {chr('x')}},
    {"very long sequence", "\x1b[" + std::string(100, '1') + "~x", {chr('x')}},
    {"unknown SS3", "\x1bOzx", {chr('x')}},
    {"intermediate byte", "\x1b[1 qx", {chr('x')}},
    {"half sequence dropped at the timeout", "\x1b[1;5", {}},
    {"sequence broken by a new Esc", "\x1b[1\x1b[A", {UP}},
};

TEST(KeyDecoder, DecodesTable) {
  for (const Case& c : CASES) {
    KeyDecoder d;
    d.feed(c.bytes);
    d.flushPending();
    std::vector<BiosKey> got;
    while (d.hasKey()) got.push_back(d.takeKey());
    ASSERT_EQ(got.size(), c.keys.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].ascii, c.keys[i].ascii) << c.name << " key " << i;
      EXPECT_EQ(got[i].scan, c.keys[i].scan) << c.name << " key " << i;
    }
    EXPECT_FALSE(d.incomplete()) << c.name;
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder d;
  d.feed(0x1B);
  EXPECT_TRUE(d.incomplete());
  EXPECT_FALSE(d.hasKey());
  d.feed('[');
  d.feed('1');
  d.feed(';');
  EXPECT_TRUE(d.incomplete());
  EXPECT_FALSE(d.hasKey());
  d.feed('5');
  d.feed('D');
  EXPECT_FALSE(d.incomplete());
  ASSERT_TRUE(d.hasKey());
  EXPECT_EQ(d.takeKey(), (BiosKey{0, 0x73}));
  EXPECT_FALSE(d.hasKey());

  d.feed("\xe2\x95");  // half a UTF-8 character waits too
  EXPECT_TRUE(d.incomplete());
  d.feed(0x94);
  EXPECT_EQ(d.takeKey(), (BiosKey{0xC9, 0}));
}

TEST(KeyDecoder, KeysBeforeAPendingEscStayInOrder) {
  KeyDecoder d;
  d.feed("ab\x1b");
  EXPECT_TRUE(d.incomplete());
  EXPECT_EQ(d.takeKey().ascii, 'a');
  EXPECT_EQ(d.takeKey().ascii, 'b');
  EXPECT_FALSE(d.hasKey());
  d.flushPending();
  EXPECT_EQ(d.takeKey(), (BiosKey{0x1B, 0}));
  EXPECT_EQ(d.takeKey(), BiosKey{});  // empty: no key
}

}  // namespace
}  // namespace brim
