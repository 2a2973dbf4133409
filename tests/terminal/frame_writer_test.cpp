// The frame writer against a small model of an ANSI terminal: whatever the
// video memory did (cells, scrolls, the cursor), the terminal must show it
// after one frame, and the frames must stay small where an editor needs
// them small (a typed character, a one-line scroll, an unchanged screen).
#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace brim {
namespace {

constexpr int ROWS = 25;
constexpr int COLS = 80;

// xterm's strings, formatted the way tiparm would format them.
std::string ansiFormat(const std::string& cap, int p1, int p2) {
  auto n = [](int v) { return std::to_string(v); };
  if (cap == "cup") return "\x1b[" + n(p1 + 1) + ";" + n(p2 + 1) + "H";
  if (cap == "csr") return "\x1b[" + n(p1 + 1) + ";" + n(p2 + 1) + "r";
  if (cap == "hpa") return "\x1b[" + n(p1 + 1) + "G";
  if (cap == "vpa") return "\x1b[" + n(p1 + 1) + "d";
  if (cap == "cuf") return "\x1b[" + n(p1) + "C";
  if (cap == "cub") return "\x1b[" + n(p1) + "D";
  if (cap == "cud") return "\x1b[" + n(p1) + "B";
  if (cap == "cuu") return "\x1b[" + n(p1) + "A";
  if (cap == "ech") return "\x1b[" + n(p1) + "X";
  if (cap == "ich") return "\x1b[" + n(p1) + "@";
  if (cap == "dch") return "\x1b[" + n(p1) + "P";
  if (cap == "setaf") return "\x1b[" + n(p1 < 8 ? 30 + p1 : 90 + p1 - 8) + "m";
  if (cap == "setab") return "\x1b[" + n(p1 < 8 ? 40 + p1 : 100 + p1 - 8) + "m";
  if (cap == "Ss") return "\x1b[" + n(p1) + " q";
  return "?";
}

TerminalStrings xterm() {
  TerminalStrings t;
  t.cup = "cup";
  t.hpa = "hpa";
  t.vpa = "vpa";
  t.cuf = "cuf";
  t.cub = "cub";
  t.cud = "cud";
  t.cuu = "cuu";
  t.ech = "ech";
  t.ich = "ich";
  t.dch = "dch";
  t.csr = "csr";
  t.setaf = "setaf";
  t.setab = "setab";
  t.cursorShape = "Ss";
  t.el = "\x1b[K";
  t.sgr0 = "\x1b(B\x1b[m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.underline = "\x1b[4m";
  t.reverse = "\x1b[7m";
  t.ind = "\n";
  t.cud1 = "\n";
  t.ri = "\x1bM";
  t.sc =
      "\x1b"
      "7";
  t.rc =
      "\x1b"
      "8";
  t.civis = "\x1b[?25l";
  t.cnorm = "\x1b[?12l\x1b[?25h";
  t.cvvis = "\x1b[?12;25h";
  t.rmam = "\x1b[?7l";
  t.smam = "\x1b[?7h";
  t.clear = "\x1b[H\x1b[2J";
  t.backColourErase = true;
  t.lateWrap = true;
  return t;
}

// A terminal with little more than cursor addressing: no erasing, no
// scroll region, no relative moves, no saved cursor, wraps at once.
TerminalStrings plain() {
  TerminalStrings t;
  t.cup = "cup";
  t.setaf = "setaf";
  t.setab = "setab";
  t.sgr0 = "\x1b[0m";
  t.bold = "\x1b[1m";
  t.reverse = "\x1b[7m";
  t.underline = "\x1b[4m";
  t.blink = "\x1b[5m";
  t.civis = "\x1b[?25l";
  t.cnorm = "\x1b[?25h";
  t.rmam = "\x1b[?7l";
  t.smam = "\x1b[?7h";
  t.lateWrap = false;
  return t;
}

std::array<std::string, 256> asciiGlyphs() {
  std::array<std::string, 256> g;
  for (int b = 0; b < 256; ++b) g[static_cast<size_t>(b)] = std::string(1, b >= 0x20 && b < 0x7F ? char(b) : '#');
  return g;
}

struct Rendition {
  int fg = 7;
  int bg = 0;
  bool bold = false, blink = false, underline = false, reverse = false;
};

// The terminal: cells with their rendition, the cursor, the scroll region,
// autowrap with the late-wrap flag, a saved cursor.
struct Model {
  struct Cell {
    char ch = ' ';
    Rendition r;
  };
  std::vector<Cell> cells = std::vector<Cell>(ROWS * COLS);
  int row = 0, col = 0;
  bool wrapNext = false;
  bool autowrap = true;
  bool lateWrap = true;
  int top = 0, bottom = ROWS - 1;
  Rendition cur;
  int savedRow = 0, savedCol = 0;
  Rendition savedRendition;
  bool cursorShown = true;
  int shape = 0;
  std::string error;

  Cell& at(int r, int c) { return cells[static_cast<size_t>(r * COLS + c)]; }
  Cell blank() const {
    Cell b;
    b.r.bg = cur.bg;
    return b;
  }
  void scrollUp() {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < COLS; ++c) at(r, c) = at(r + 1, c);
    for (int c = 0; c < COLS; ++c) at(bottom, c) = blank();
  }
  void scrollDown() {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < COLS; ++c) at(r, c) = at(r - 1, c);
    for (int c = 0; c < COLS; ++c) at(top, c) = blank();
  }
  void put(char ch) {
    if (wrapNext && autowrap) {
      col = 0;
      if (row == bottom) {
        scrollUp();
      } else if (row < ROWS - 1) {
        ++row;
      }
      wrapNext = false;
    }
    at(row, col).ch = ch;
    at(row, col).r = cur;
    if (col == COLS - 1) {
      if (autowrap && !lateWrap) {
        if (row == bottom) {
          scrollUp();
        } else if (row < ROWS - 1) {
          ++row;
        }
        col = 0;
      } else {
        wrapNext = autowrap;
      }
    } else {
      ++col;
    }
  }
  void sgr(const std::vector<int>& ps) {
    for (int p : ps.empty() ? std::vector<int>{0} : ps) {
      if (p == 0)
        cur = Rendition{};
      else if (p == 1)
        cur.bold = true;
      else if (p == 4)
        cur.underline = true;
      else if (p == 5)
        cur.blink = true;
      else if (p == 7)
        cur.reverse = true;
      else if (p >= 30 && p <= 37)
        cur.fg = p - 30;
      else if (p >= 90 && p <= 97)
        cur.fg = p - 90 + 8;
      else if (p >= 40 && p <= 47)
        cur.bg = p - 40;
      else if (p >= 100 && p <= 107)
        cur.bg = p - 100 + 8;
      else
        error += "sgr " + std::to_string(p) + ";";
    }
  }
  void feed(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      const char ch = s[i];
      if (ch == '\r') {
        col = 0;
        wrapNext = false;
      } else if (ch == '\n') {
        if (row == bottom) {
          scrollUp();
        } else if (row < ROWS - 1) {
          ++row;
        }
        wrapNext = false;
      } else if (ch == '\x1b') {
        const char k = s.at(++i);
        if (k == '7') {
          savedRow = row, savedCol = col, savedRendition = cur;
        } else if (k == '8') {
          row = savedRow, col = savedCol, cur = savedRendition, wrapNext = false;
        } else if (k == 'M') {
          if (row == top) {
            scrollDown();
          } else if (row > 0) {
            --row;
          }
          wrapNext = false;
        } else if (k == '(') {
          ++i;  // character set
        } else if (k == '[') {
          std::string params;
          bool priv = false;
          while (true) {
            const char c = s.at(++i);
            if (c == '?') {
              priv = true;
            } else if ((c >= '0' && c <= '9') || c == ';' || c == ' ') {
              params += c;
            } else {
              control(params, priv, c);
              break;
            }
          }
        } else {
          error += std::string("esc ") + k + ";";
        }
      } else {
        put(ch);
      }
    }
  }
  void control(const std::string& params, bool priv, char final) {
    std::vector<int> ps;
    std::string cur1;
    bool space = false;
    for (char c : params + ";") {
      if (c == ';') {
        ps.push_back(cur1.empty() ? 0 : std::stoi(cur1));
        cur1.clear();
      } else if (c == ' ') {
        space = true;
      } else {
        cur1 += c;
      }
    }
    if (params.empty()) ps.clear();
    auto p = [&](size_t k, int d) { return k < ps.size() && ps[k] != 0 ? ps[k] : d; };
    if (space && final == 'q') {
      shape = p(0, 0);
      return;
    }
    if (priv) {
      for (int v : ps) {
        const bool on = final == 'h';
        if (v == 7) autowrap = on;
        if (v == 25) cursorShown = on;
      }
      return;
    }
    if (final != 'm') wrapNext = false;
    switch (final) {
      case 'H': row = p(0, 1) - 1, col = p(1, 1) - 1; break;
      case 'G': col = p(0, 1) - 1; break;
      case 'd': row = p(0, 1) - 1; break;
      case 'C': col = std::min(COLS - 1, col + p(0, 1)); break;
      case 'D': col = std::max(0, col - p(0, 1)); break;
      case 'B': row = std::min(row <= bottom ? bottom : ROWS - 1, row + p(0, 1)); break;
      case 'A': row = std::max(row >= top ? top : 0, row - p(0, 1)); break;
      case 'X':
        for (int k = 0; k < p(0, 1) && col + k < COLS; ++k) at(row, col + k) = blank();
        break;
      case 'K':
        for (int c = col; c < COLS; ++c) at(row, c) = blank();
        break;
      case '@':
        for (int k = 0; k < p(0, 1); ++k) {
          for (int c = COLS - 1; c > col; --c) at(row, c) = at(row, c - 1);
          at(row, col) = blank();
        }
        break;
      case 'P':
        for (int k = 0; k < p(0, 1); ++k) {
          for (int c = col; c < COLS - 1; ++c) at(row, c) = at(row, c + 1);
          at(row, COLS - 1) = blank();
        }
        break;
      case 'J':
        for (auto& c : cells) c = blank();
        break;
      case 'r': top = p(0, 1) - 1, bottom = p(1, ROWS) - 1, row = 0, col = 0; break;
      case 'm': sgr(ps); break;
      default: error += std::string("csi ") + final + ";";
    }
  }
};

struct Video {
  std::vector<uint8_t> chars = std::vector<uint8_t>(VIDEO_CELLS, ' ');
  std::vector<uint8_t> attrs = std::vector<uint8_t>(VIDEO_CELLS, 0x07);
  void scroll(int direction, int top, int bottom, uint8_t attr) {  // rows from 1, as the machine does
    auto copy = [&](int from, int to) {
      std::copy_n(chars.begin() + (from - 1) * VIDEO_PITCH, VIDEO_PITCH, chars.begin() + (to - 1) * VIDEO_PITCH);
      std::copy_n(attrs.begin() + (from - 1) * VIDEO_PITCH, VIDEO_PITCH, attrs.begin() + (to - 1) * VIDEO_PITCH);
    };
    if (direction == 0) {
      for (int r = top; r < bottom; ++r) copy(r + 1, r);
    } else {
      for (int r = bottom; r > top; --r) copy(r - 1, r);
    }
    const int freed = direction == 0 ? bottom : top;
    std::fill_n(chars.begin() + (freed - 1) * VIDEO_PITCH, VIDEO_PITCH, ' ');
    std::fill_n(attrs.begin() + (freed - 1) * VIDEO_PITCH, VIDEO_PITCH, attr);
  }
};

// Where the model differs from what the video memory asks for, or "".
std::string mismatch(Model& m, const Video& v, Palette palette, const CursorLook& cursor) {
  static const std::array<std::string, 256> glyphs = asciiGlyphs();
  if (!m.error.empty()) return "unknown sequence: " + m.error;
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLS; ++c) {
      const size_t i = static_cast<size_t>(r * VIDEO_PITCH + c);
      const CellStyle want = cellStyle(v.attrs[i], palette);
      const char ch = want.hidden ? ' ' : glyphs[v.chars[i]][0];
      const Model::Cell& got = m.at(r, c);
      const std::string where = "row " + std::to_string(r) + " col " + std::to_string(c);
      if (got.ch != ch) return where + ": '" + got.ch + "' instead of '" + ch + "'";
      // A blank shows only its background, unless it is underlined or reversed.
      const bool blankOnly = ch == ' ' && !want.underline && !want.reverse;
      const bool colours = palette != Palette::Monochrome;
      if ((colours && got.r.bg != want.bg) || got.r.underline != want.underline || got.r.reverse != want.reverse)
        return where + ": wrong background or rendition: bg " + std::to_string(got.r.bg) + " for " +
               std::to_string(want.bg) + " of attr " + std::to_string(v.attrs[i]) + " char '" + ch + "'";
      if (!blankOnly && ((colours && got.r.fg != want.fg) || got.r.bold != want.bold || got.r.blink != want.blink))
        return where + ": wrong foreground or rendition";
    }
  }
  if (cursor.level != 0 && (m.row != cursor.row || m.col != cursor.col || m.wrapNext))
    return "cursor at " + std::to_string(m.row) + "," + std::to_string(m.col);
  if (m.cursorShown != (cursor.level != 0)) return "cursor visibility";
  return "";
}

struct Terminal {
  const char* name;
  TerminalStrings strings;
  Palette palette;
};

TEST(FrameWriter, TheTerminalShowsVideoMemoryAfterEveryFrame) {
  const Terminal terminals[] = {{"xterm", xterm(), Palette::Colours16},
                                {"xterm in eight colours", xterm(), Palette::Colours8},
                                {"xterm without colours", xterm(), Palette::Monochrome},
                                {"plain", plain(), Palette::Colours16}};
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.name);
    FrameWriter w;
    w.setup(t.strings, ansiFormat, t.palette, asciiGlyphs(), ROWS, COLS);
    Model m;
    m.lateWrap = t.strings.lateWrap;
    Video v;
    std::mt19937 rng(20260);
    const uint8_t attrs[] = {0x07, 0x1F, 0x4E, 0x70, 0x01, 0x0F, 0x8E, 0x00, 0x3F};
    const char text[] = "  abc  de f      ghijkl";
    CursorLook cursor{0, 0, 1};
    for (int frame = 0; frame < 1500; ++frame) {
      const int changes = static_cast<int>(rng() % 6);
      for (int k = 0; k < changes; ++k) {
        switch (rng() % 6) {
          case 0: {  // a run of text, as a row is drawn
            const int r = static_cast<int>(rng() % ROWS);
            const int c = static_cast<int>(rng() % COLS);
            const uint8_t a = attrs[rng() % std::size(attrs)];
            const int len = static_cast<int>(rng() % 30);
            for (int j = 0; j < len && c + j < COLS; ++j) {
              v.chars[static_cast<size_t>(r * VIDEO_PITCH + c + j)] =
                  static_cast<uint8_t>(text[rng() % (sizeof text - 1)]);
              v.attrs[static_cast<size_t>(r * VIDEO_PITCH + c + j)] = a;
            }
            break;
          }
          case 1: {  // one cell, often in the last column
            const int r = static_cast<int>(rng() % ROWS);
            const int c = rng() % 2 ? COLS - 1 : static_cast<int>(rng() % COLS);
            v.chars[static_cast<size_t>(r * VIDEO_PITCH + c)] = static_cast<uint8_t>('A' + rng() % 26);
            v.attrs[static_cast<size_t>(r * VIDEO_PITCH + c)] = attrs[rng() % std::size(attrs)];
            break;
          }
          case 2: {  // a scroll of a window
            const int top = 2 + static_cast<int>(rng() % 10);
            const int bottom = std::min(ROWS, top + 2 + static_cast<int>(rng() % 20));
            const int dir = static_cast<int>(rng() % 2);
            const uint8_t a = rng() % 3 ? 0x07 : 0x70;
            v.scroll(dir, top, bottom, a);
            w.noteScroll(dir, top, bottom, a);
            break;
          }
          case 4: {  // a character typed into or deleted from a line: the rest moves
            const int r = static_cast<int>(rng() % ROWS);
            const int c = static_cast<int>(rng() % (COLS - 1));
            const auto row = v.chars.begin() + r * VIDEO_PITCH;
            const auto rowAttrs = v.attrs.begin() + r * VIDEO_PITCH;
            if (rng() % 2) {
              std::copy_backward(row + c, row + COLS - 2, row + COLS - 1);
              std::copy_backward(rowAttrs + c, rowAttrs + COLS - 2, rowAttrs + COLS - 1);
              row[c] = static_cast<uint8_t>('a' + rng() % 26);
            } else {
              std::copy(row + c + 1, row + COLS - 1, row + c);
              std::copy(rowAttrs + c + 1, rowAttrs + COLS - 1, rowAttrs + c);
              row[COLS - 2] = ' ';
            }
            break;
          }
          case 3:
            cursor = {static_cast<int>(rng() % ROWS), static_cast<int>(rng() % COLS),
                      static_cast<int>(rng() % 8 == 0 ? 0 : 1 + rng() % 2)};
            break;
          default: {  // typing at the cursor, as the editor does
            const auto i = static_cast<size_t>(cursor.row * VIDEO_PITCH + cursor.col);
            v.chars[i] = static_cast<uint8_t>('a' + rng() % 26);
            if (cursor.col < COLS - 1) ++cursor.col;
            break;
          }
        }
      }
      std::string out;
      w.compose(v.chars.data(), v.attrs.data(), ROWS, COLS, cursor, out);
      m.feed(out);
      const std::string bad = mismatch(m, v, t.palette, cursor);
      ASSERT_EQ(bad, "") << "after frame " << frame << ": " << out;
    }
  }
}

// The glyphs of a UTF-8 terminal: two and three bytes for the upper half,
// and, when asked, one glyph longer than a character (a combining mark).
std::array<std::string, 256> utf8Glyphs(bool withLongGlyph) {
  std::array<std::string, 256> g = asciiGlyphs();
  for (size_t b = 0x80; b < 0x100; ++b) g[b] = b < 0xC0 ? "\xc3\xa9" : "\xe2\x94\x80";
  g[0xAE] = "\xc2\xab";
  if (withLongGlyph) g[0xFE] = "\xe2\x94\x80\xcc\x81";
  return g;
}

// The bytes of every frame, not only what they show: a change to how cells
// are gathered and copied must not change a single byte a terminal gets.
// The digest was taken from the writer that sent each cell on its own;
// random frames of an editor's kinds of change (rows redrawn whole, runs
// with a few colours, blanks between words, scrolls, the last column,
// hidden cells) on several terminals and glyph sets.
TEST(FrameWriter, FramesKeepTheirBytes) {
  TerminalStrings noErase = xterm();
  noErase.backColourErase = false;
  TerminalStrings earlyWrap = xterm();
  earlyWrap.lateWrap = false;
  const Terminal terminals[] = {{"xterm", xterm(), Palette::Colours16},
                                {"xterm in eight colours", xterm(), Palette::Colours8},
                                {"xterm without colours", xterm(), Palette::Monochrome},
                                {"plain", plain(), Palette::Colours16},
                                {"xterm without bce", noErase, Palette::Colours16},
                                {"xterm wrapping at once", earlyWrap, Palette::Colours16}};
  const std::array<std::string, 256> glyphSets[] = {asciiGlyphs(), utf8Glyphs(false), utf8Glyphs(true)};
  uint64_t digest = 14695981039346656037u;  // FNV-1a
  auto add = [&](const std::string& bytes) {
    for (const char b : bytes) digest = (digest ^ static_cast<uint8_t>(b)) * 1099511628211u;
    digest = (digest ^ 0xFFu) * 1099511628211u;  // where a frame ends
  };
  for (const Terminal& t : terminals) {
    for (const auto& glyphs : glyphSets) {
      FrameWriter w;
      w.setup(t.strings, ansiFormat, t.palette, glyphs, ROWS, COLS);
      Video v;
      std::mt19937 rng(4711);
      const uint8_t attrs[] = {0x07, 0x1F, 0x4E, 0x70, 0x01, 0x0F, 0x8E, 0x00, 0x3F, 0x77, 0x11, 0x1E};
      const char text[] = "  abc  de f      ghijkl\xae\xb3\xfe\xc4";
      auto cell = [](int r, int c) { return static_cast<size_t>(r * VIDEO_PITCH + c); };
      CursorLook cursor{0, 0, 1};
      for (int frame = 0; frame < 2000; ++frame) {
        const int changes = static_cast<int>(rng() % 6);
        for (int k = 0; k < changes; ++k) {
          switch (rng() % 6) {
            case 0:
            case 1: {  // a run of text, often a whole row, now and then in mixed colours
              const int r = static_cast<int>(rng() % ROWS);
              const int c = static_cast<int>(rng() % COLS);
              const uint8_t a = attrs[rng() % std::size(attrs)];
              const int len = rng() % 3 == 0 ? COLS : static_cast<int>(rng() % 30);
              const bool mixed = rng() % 4 == 0;
              for (int j = 0; j < len && c + j < COLS; ++j) {
                v.chars[cell(r, c + j)] = static_cast<uint8_t>(text[rng() % (sizeof text - 1)]);
                v.attrs[cell(r, c + j)] = mixed && rng() % 5 == 0 ? attrs[rng() % std::size(attrs)] : a;
              }
              break;
            }
            case 2: {  // one cell, often in the last column
              const int r = static_cast<int>(rng() % ROWS);
              const int c = rng() % 2 ? COLS - 1 : static_cast<int>(rng() % COLS);
              v.chars[cell(r, c)] = static_cast<uint8_t>('A' + rng() % 26);
              v.attrs[cell(r, c)] = attrs[rng() % std::size(attrs)];
              break;
            }
            case 3: {  // a scroll of a window
              const int top = 2 + static_cast<int>(rng() % 10);
              const int bottom = std::min(ROWS, top + 2 + static_cast<int>(rng() % 20));
              const int dir = static_cast<int>(rng() % 2);
              const uint8_t a = rng() % 3 ? 0x07 : 0x70;
              v.scroll(dir, top, bottom, a);
              w.noteScroll(dir, top, bottom, a);
              break;
            }
            case 4:
              cursor = {static_cast<int>(rng() % ROWS), static_cast<int>(rng() % COLS),
                        static_cast<int>(rng() % 8 == 0 ? 0 : 1 + rng() % 2)};
              break;
            default:  // typing at the cursor
              v.chars[cell(cursor.row, cursor.col)] = static_cast<uint8_t>('a' + rng() % 26);
              if (cursor.col < COLS - 1) ++cursor.col;
              break;
          }
        }
        if (rng() % 500 == 0) w.invalidate();
        std::string out;
        w.compose(v.chars.data(), v.attrs.data(), ROWS, COLS, cursor, out);
        add(out);
      }
    }
  }
  EXPECT_EQ(digest, 9750530039043410285u) << "the frames changed";
}

// A frame to start from: a status line on row 2 and text rows below.
struct EditorScreen {
  FrameWriter w;
  Model m;
  Video v;
  CursorLook cursor{24, 0, 1};
  EditorScreen() {
    w.setup(xterm(), ansiFormat, Palette::Colours16, asciiGlyphs(), ROWS, COLS);
    for (int c = 0; c < COLS; ++c) v.attrs[static_cast<size_t>(VIDEO_PITCH + c)] = 0x3F;
    for (int r = 2; r < ROWS; ++r) setLine(r, "L" + std::to_string(1000 + r) + " some words of a text line");
    frame();
  }
  void setLine(int r, const std::string& s) {
    for (int c = 0; c < COLS - 1; ++c) {
      v.chars[static_cast<size_t>(r * VIDEO_PITCH + c)] =
          static_cast<uint8_t>(c < static_cast<int>(s.size()) ? s[static_cast<size_t>(c)] : ' ');
      v.attrs[static_cast<size_t>(r * VIDEO_PITCH + c)] = 0x0E;
    }
    v.chars[static_cast<size_t>(r * VIDEO_PITCH + COLS - 1)] = '<';
    v.attrs[static_cast<size_t>(r * VIDEO_PITCH + COLS - 1)] = 0x0E;
  }
  std::string frame() {
    std::string out;
    w.compose(v.chars.data(), v.attrs.data(), ROWS, COLS, cursor, out);
    m.feed(out);
    EXPECT_EQ(mismatch(m, v, Palette::Colours16, cursor), "");
    return out;
  }
};

TEST(FrameWriter, SmallChangesMakeSmallFrames) {
  EditorScreen e;
  EXPECT_EQ(e.frame(), "") << "nothing changed";

  // Typing at the cursor: the character, the status digit, back.
  e.cursor = {10, 38, 1};
  e.frame();
  e.v.chars[10 * VIDEO_PITCH + 38] = 'x';
  e.v.chars[VIDEO_PITCH + 40] = '9';
  e.cursor.col = 39;
  const std::string typed = e.frame();
  EXPECT_LE(typed.size(), 21u) << typed;

  // Typing inside a line: the rest of the line moves over, the terminal
  // moves it too.
  e.cursor = {12, 2, 1};
  e.frame();
  e.setLine(12, "L1x12 some words of a text line");
  e.v.chars[VIDEO_PITCH + 40] = '7';
  e.cursor.col = 3;
  const std::string inserted = e.frame();
  EXPECT_LE(inserted.size(), 30u) << inserted;
  e.setLine(12, "L112 some words of a text line");
  e.cursor.col = 2;
  const std::string deleted = e.frame();
  EXPECT_LE(deleted.size(), 30u) << deleted;

  // A window scrolled up by one line: the scroll and one new row.
  e.cursor = {24, 0, 1};
  e.frame();
  e.v.scroll(0, 3, 25, 0x0E);
  e.w.noteScroll(0, 3, 25, 0x0E);
  e.setLine(24, "L2000 a new line at the bottom");
  const std::string scrolled = e.frame();
  EXPECT_LE(scrolled.size(), 30u + 14u + 8u) << scrolled;
  EXPECT_NE(scrolled.find("L2000 a new line at the bottom"), std::string::npos);
  EXPECT_EQ(scrolled.find("L1024"), std::string::npos) << "an old row sent again";

  // As the editor scrolls: the cursor a row above the new bottom row, which
  // line feeds reach.
  e.cursor = {23, 0, 1};
  e.frame();
  e.v.scroll(0, 3, 25, 0x0E);
  e.w.noteScroll(0, 3, 25, 0x0E);
  e.setLine(24, "L2001 another new line");
  const std::string fed = e.frame();
  EXPECT_LE(fed.size(), 22u + 12u) << fed;

  // A line cut short: the blanks are erased, not written, when nothing
  // after them is left to draw on the row.
  e.setLine(12, "L1012 some words of a text line");
  e.frame();
  e.setLine(12, "L1012 some words of a t");
  const std::string cut = e.frame();
  EXPECT_LE(cut.size(), 17u) << cut;

  // And down again.
  e.cursor = {2, 0, 1};
  e.frame();
  e.v.scroll(1, 3, 25, 0x0E);
  e.w.noteScroll(1, 3, 25, 0x0E);
  e.setLine(2, "L0999 a new line at the top");
  const std::string back = e.frame();
  EXPECT_LE(back.size(), 30u + 14u + 10u) << back;
}

TEST(FrameWriter, ScrollsBeyondHalfTheRegionAreDrawnInstead) {
  EditorScreen e;
  for (int k = 0; k < 20; ++k) {
    e.v.scroll(0, 3, 25, 0x0E);
    e.w.noteScroll(0, 3, 25, 0x0E);
  }
  const std::string out = e.frame();
  // The region would have to be set for a scroll (line feeds also move
  // the cursor down).
  EXPECT_EQ(out.find("\x1b[3;25r"), std::string::npos) << "no scrolling for a region mostly replaced";
}

// Video memory wider and taller than the terminal, as a screen laid out for
// a larger terminal that has since shrunk: the terminal shows its top left
// corner, read with the memory's own row pitch, scrolls included.
TEST(FrameWriter, WiderVideoMemoryShowsItsCornerAtItsPitch) {
  constexpr int PITCH = 120;
  constexpr int VROWS = 30;
  FrameWriter w;
  w.setup(xterm(), ansiFormat, Palette::Colours16, asciiGlyphs(), ROWS, COLS);
  w.setVideoShape(PITCH, VROWS);
  std::vector<uint8_t> chars(static_cast<size_t>(PITCH * VROWS));
  std::vector<uint8_t> attrs(chars.size(), 0x0E);
  auto fill = [&](int shift) {
    for (int r = 0; r < VROWS; ++r) {
      for (int c = 0; c < PITCH; ++c)
        chars[static_cast<size_t>(r * PITCH + c)] = static_cast<uint8_t>('A' + (r + shift + c) % 26);
    }
  };
  auto expectShown = [&](Model& m, const std::string& when) {
    for (int r = 0; r < ROWS; ++r) {
      for (int c = 0; c < COLS; ++c) {
        ASSERT_EQ(m.at(r, c).ch, static_cast<char>(chars[static_cast<size_t>(r * PITCH + c)]))
            << when << ": row " << r << " col " << c;
      }
    }
  };
  Model m;
  const CursorLook cursor{5, 5, 1};
  std::string out;
  fill(0);
  w.compose(chars.data(), attrs.data(), VROWS, PITCH, cursor, out);
  m.feed(out);
  ASSERT_EQ(m.error, "");
  expectShown(m, "first frame");

  // Rows 3..20 move up by one line, and the freed row is drawn.
  for (int r = 2; r < 19; ++r) std::copy_n(chars.begin() + (r + 1) * PITCH, PITCH, chars.begin() + r * PITCH);
  std::fill_n(chars.begin() + 19 * PITCH, PITCH, ' ');
  w.noteScroll(0, 3, 20, 0x0E);
  out.clear();
  w.compose(chars.data(), attrs.data(), VROWS, PITCH, cursor, out);
  m.feed(out);
  ASSERT_EQ(m.error, "");
  expectShown(m, "after a scroll");

  // Back to 80 columns: the next frame draws everything at the new pitch.
  w.setVideoShape(VIDEO_PITCH, ROWS);
  std::vector<uint8_t> narrow(static_cast<size_t>(VIDEO_CELLS), 'n');
  std::vector<uint8_t> narrowAttrs(narrow.size(), 0x0E);
  out.clear();
  w.compose(narrow.data(), narrowAttrs.data(), ROWS, COLS, cursor, out);
  m.feed(out);
  EXPECT_EQ(m.at(ROWS - 1, COLS - 1).ch, 'n');
  EXPECT_EQ(m.at(0, 0).ch, 'n');
}

}  // namespace
}  // namespace brim
