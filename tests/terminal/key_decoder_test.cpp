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
    {"control keys arrive as bytes",
     "\x13\x11\x1a\x03\x15\x1c\x0b",
     {chr(0x13), chr(0x11), chr(0x1A), chr(0x03), chr(0x15), chr(0x1C), chr(0x0B)}},
    {"tab", "\t", {chr(0x09)}},
    {"NUL is Ctrl-2", std::string(1, '\0'), {ext(0x03)}},
    {"lone Esc after the timeout", "\x1b", {ESC}},
    {"Esc Esc", "\x1b\x1b", {ESC, ESC}},
    {"Esc Esc Esc", "\x1b\x1b\x1b", {ESC, ESC, ESC}},
    {"Esc, then Alt with a letter", "\x1b\x1bq", {ESC, ext(0x10)}},
    {"Esc before a control key", "\x1b\x0b", {ESC, chr(0x0B)}},
    // UTF-8 text becomes code-page bytes; what the code page lacks above 7Fh
    // goes on whole, for the text to take or refuse.
    {"accented letters", "\xc3\xa9\xc3\x84", {chr(0x82), chr(0x8E)}},
    {"box drawing and shades", "\xe2\x95\x94\xe2\x94\x80\xe2\x96\x91", {chr(0xC9), chr(0xC4), chr(0xB0)}},
    {"outside the code page",
     "\xe2\x82\xac"
     "a",
     {uni(0x20AC), chr('a')}},
    {"Cyrillic and quotation marks", "\xd0\x96\xe2\x80\x9c", {uni(0x0416), uni(0x201C)}},
    {"outside the basic plane", "\xf0\x9f\x98\x80", {uni(0x1F600)}},
    {"glyphs of control bytes do not become commands", "\xe2\x96\xb2\xe2\x86\x91", {uni(0x25B2), uni(0x2191)}},
    {"no-break space would be FFh", "\xc2\xa0", {uni(0xA0)}},
    {"broken UTF-8 keeps the next byte",
     "\xc3"
     "a\x80\xff",
     {chr('a')}},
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
    {"Shift gives the plain key", "\x1b[1;2D\x1b[5;2~\x1b[1;2A", {LEFT, PGUP, UP}},
    {"Ctrl-Up, Ctrl-Down, Ctrl-Ins, Ctrl-Del have codes of their own",
     "\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~",
     {ext(0x8D), ext(0x91), ext(0x92), ext(0x93)}},
    {"Alt arrows", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", {ext(0x98), ext(0xA0), ext(0x9B), ext(0x9D)}},
    {"Alt editing keys",
     "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~",
     {ext(0x97), ext(0x9F), ext(0x99), ext(0xA1), ext(0xA2), ext(0xA3)}},
    {"Meta and Ctrl-Alt count as Alt", "\x1b[1;9A\x1b[1;7D", {ext(0x98), ext(0x9B)}},
    // An Esc right before a key's sequence stays a key: it may have been
    // typed (rxvt's Alt-arrows look the same).
    {"Esc before a sequence", "\x1b\x1b[A\x1b\x1b[1;5H", {ESC, UP, ESC, C_HOME}},
    {"old modifier-first forms", "\x1b[5D\x1bO5C\x1bO1;5H", {C_LEFT, C_RIGHT, C_HOME}},
    // rxvt.
    {"rxvt Ctrl arrows", "\x1bOd\x1bOc\x1bOa\x1bOb", {C_LEFT, C_RIGHT, ext(0x8D), ext(0x91)}},
    {"rxvt Ctrl editing keys", "\x1b[5^\x1b[6^\x1b[7^\x1b[8^", {C_PGUP, C_PGDN, C_HOME, C_END}},
    {"rxvt Shift forms", "\x1b[d\x1b[a\x1b[5$\x1b[3$", {LEFT, UP, PGUP, DEL}},
    {"rxvt Ctrl-Shift", "\x1b[7@", {C_HOME}},
    // Function keys.
    {"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E)}},
    {"CSI 11~-15~",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E), ext(0x3F)}},
    {"CSI 17~-21~",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {ext(0x40), ext(0x41), ext(0x42), ext(0x43), ext(0x44)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {ext(0x85), ext(0x86)}},
    {"linux console F1-F5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E), ext(0x3F)}},
    {"Shift F-keys",
     "\x1b[1;2P\x1b[1;2Q\x1b[15;2~\x1b[24;2~\x1bO2R",
     {ext(0x54), ext(0x55), ext(0x58), ext(0x88), ext(0x56)}},
    {"Ctrl and Alt F-keys", "\x1b[11;5~\x1b[15;5~\x1b[1;3S\x1b[23;3~", {ext(0x5E), ext(0x62), ext(0x6B), ext(0x8B)}},
    {"rxvt Shift and Ctrl F-keys", "\x1b[11$\x1b[11^", {ext(0x54), ext(0x5E)}},
    {"Shift-Tab", "\x1b[Z", {ext(0x0F)}},
    // Alt: Esc and the character.
    {"Alt letters",
     "\x1bq\x1bw\x1b"
     "a\x1bz\x1bm\x1bQ",
     {ext(0x10), ext(0x11), ext(0x1E), ext(0x2C), ext(0x32), ext(0x10)}},
    {"Alt digits",
     "\x1b"
     "1\x1b"
     "0\x1b-",
     {ext(0x78), ext(0x81), ext(0x82)}},
    {"Alt-O after the timeout", "\x1bO", {ext(0x18)}},
    {"Alt-[ after the timeout", "\x1b[", {}},
    {"Esc Esc O after the timeout", "\x1b\x1bO", {ESC, ext(0x18)}},
    // Alt with anything but a letter or digit does nothing: never Esc and a key.
    {"Alt punctuation", "\x1b.\x1b,\x1b;\x1b \x1b/\x1b]x", {chr('x')}},
    // Esc right before a control key (Enter, Tab, Backspace too) stays a
    // key: an Esc typed ahead of a command looks just like that.
    {"Esc before a control key", "\x1b\x0b\x1b\x11", {ESC, chr(0x0B), ESC, chr(0x11)}},
    {"Esc before Enter, Tab, Backspace", "\x1b\r\x1b\t\x1b\x7f", {ESC, chr(0x0D), ESC, chr(0x09), ESC, chr(0x08)}},
    {"Alt with an accented letter", "\x1b\xc3\xa9x", {chr('x')}},
    {"Alt with a broken character keeps the next byte", "\x1b\xc3x", {chr('x')}},
    // Mouse reports, in each form, vanish whole.
    {"X10 mouse", "\x1b[M !!x", {chr('x')}},
    {"X10 mouse far out", "\x1b[M\xff\xc3\x80x", {chr('x')}},
    {"X10 mouse holding an Esc byte", "\x1b[M\x1b\x1b\x1bx", {chr('x')}},
    {"SGR mouse press and release", "\x1b[<0;12;5M\x1b[<0;12;5mx", {chr('x')}},
    {"SGR mouse far out", "\x1b[<64;1000;999Mx", {chr('x')}},
    {"urxvt mouse", "\x1b[32;12;5Mx", {chr('x')}},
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

// Split anywhere, a report waits for its rest and then vanishes whole.
TEST(KeyDecoder, MouseReportsAtEverySplit) {
  const std::vector<std::string> reports = {"\x1b[M !!", "\x1b[M\xff\x80\x1b", "\x1b[<0;12;5M", "\x1b[<35;80;25m",
                                            "\x1b[32;12;5M"};
  for (const std::string& r : reports) {
    for (size_t k = 1; k < r.size(); ++k) {
      KeyDecoder d;
      d.feed(r.substr(0, k));
      EXPECT_FALSE(d.hasKey()) << r.substr(1) << " split at " << k;
      EXPECT_TRUE(d.incomplete()) << r.substr(1) << " split at " << k;
      d.feed(r.substr(k) + "x");
      ASSERT_TRUE(d.hasKey());
      EXPECT_EQ(d.takeKey(), (BiosKey{'x', 0})) << r.substr(1) << " split at " << k;
      EXPECT_FALSE(d.hasKey()) << r.substr(1) << " split at " << k;
    }
  }
}

struct PasteCase {
  const char* name;
  std::string bytes;
  std::string text;  // what the paste key carries
};

// Everything between the brackets is the paste, byte for byte: control
// bytes, escape sequences, UTF-8 as it came, even most of an end marker.
TEST(KeyDecoder, PastesComeAsOneKeyWithTheirText) {
  const std::vector<PasteCase> cases = {
      {"text with tabs and line breaks", "a\tb\r\nc\n", "a\tb\r\nc\n"},
      {"keys inside a paste are text", "\x1b[A\x03\x15\x1b\x0b", "\x1b[A\x03\x15\x1b\x0b"},
      {"UTF-8 stays as sent", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},
      {"most of an end marker", "\x1b[20x\x1b[201x", "\x1b[20x\x1b[201x"},
      {"an Esc right before the end", "\x1b", "\x1b"},
      {"empty", "", ""},
  };
  for (const PasteCase& c : cases) {
    const std::string sent = "\x1b[200~" + c.bytes + "\x1b[201~";
    // Whole, and one byte at a time.
    for (const bool bytewise : {false, true}) {
      KeyDecoder d;
      if (bytewise) {
        for (const char b : sent) {
          EXPECT_FALSE(d.hasKey()) << c.name;
          d.feed(static_cast<uint8_t>(b));
        }
      } else {
        d.feed(sent);
      }
      d.feed("x");
      ASSERT_TRUE(d.hasKey()) << c.name;
      EXPECT_EQ(d.takeKey(), PASTE_KEY) << c.name;
      EXPECT_EQ(d.takePaste(), c.text) << c.name;
      EXPECT_EQ(d.takePaste(), "") << c.name << ": taken once";
      EXPECT_EQ(d.takeKey(), (BiosKey{'x', 0})) << c.name;
      EXPECT_FALSE(d.incomplete()) << c.name;
    }
  }
}

TEST(KeyDecoder, PastesAndKeysKeepTheirOrder) {
  KeyDecoder d;
  d.feed("\x1b\x1b[200~esc\x1b[201~");  // an Esc typed just before a paste
  EXPECT_EQ(d.takeKey(), (BiosKey{0x1B, 0}));
  EXPECT_EQ(d.takeKey(), PASTE_KEY);
  EXPECT_EQ(d.takePaste(), "esc");
  d.feed("a\x1b[200~one\x1b[201~b\x1b[200~two\x1b[201~");
  EXPECT_EQ(d.takeKey(), (BiosKey{'a', 0}));
  EXPECT_EQ(d.takeKey(), PASTE_KEY);
  EXPECT_EQ(d.takeKey(), (BiosKey{'b', 0}));  // the first paste's text, never taken, is gone
  EXPECT_EQ(d.takeKey(), PASTE_KEY);
  EXPECT_EQ(d.takePaste(), "two");
}

// A paste whose end never comes is ended by the terminal's silence: what
// came is the paste, and what follows is keys again.
TEST(KeyDecoder, APasteWithoutItsEndEndsAtTheTimeout) {
  KeyDecoder d;
  d.feed("\x1b[200~abc\x1b[20");
  EXPECT_TRUE(d.inPaste());
  EXPECT_FALSE(d.hasKey());
  d.flushPending();
  EXPECT_FALSE(d.incomplete());
  EXPECT_EQ(d.takeKey(), PASTE_KEY);
  EXPECT_EQ(d.takePaste(), "abc\x1b[20");
  d.feed("\x1b[201~q");  // the lost end, late: swallowed
  EXPECT_EQ(d.takeKey(), (BiosKey{'q', 0}));
  EXPECT_FALSE(d.hasKey());
}

// Dropping typed keys drops a waiting Esc and half a sequence, but a paste
// that is still arriving stays a paste.
TEST(KeyDecoder, DroppingKeysLeavesAPasteInProgress) {
  KeyDecoder d;
  d.feed("ab\x1b");
  d.dropKeys();
  EXPECT_FALSE(d.hasKey());
  EXPECT_FALSE(d.incomplete());
  d.feed("\x1b[200~pasted");
  d.dropKeys();
  d.feed(" text\x1b[201~");
  EXPECT_EQ(d.takeKey(), PASTE_KEY);
  EXPECT_EQ(d.takePaste(), "pasted text");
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
