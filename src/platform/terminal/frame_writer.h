// The bytes that bring a terminal from what it shows to what video memory
// holds, one frame at a time: only the cells that changed, the cheapest
// cursor movement to each run of them, colour changes only where the colour
// changes (the terminal keeps its rendition from one frame to the next),
// blank runs erased instead of written, and scrolls of video memory passed
// on as terminal scrolls (scroll region and index / reverse index), so that
// a window scrolled by one line costs one new row.
//
// Free of curses: the terminal's control strings come in as text, and the
// parameterised ones are formatted through a function the caller supplies
// (tiparm on a real terminal), so the composer can be checked on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/cell_style.h"

namespace brim {

// The terminal's control strings (terminfo capabilities). An empty string
// means the terminal lacks it; only cup is required.
struct TerminalStrings {
  // Formatted with one or two parameters (rows and columns from 0).
  std::string cup, hpa, vpa, cuf, cub, cud, cuu, ech, ich, dch, csr, setaf, setab, cursorShape;
  // Used as they are.
  std::string cud1, el, sgr0, bold, blink, underline, reverse, ind, ri, sc, rc, civis, cnorm, cvvis, rmam, smam, clear;
  bool backColourErase = false;  // bce: erased cells take the current background
  bool lateWrap = false;         // xenl: writing the last column does not wrap yet
  bool autoMargins = true;       // am
};

// Formats a parameterised capability; p2 is ignored by one-parameter ones.
using FormatCapability = std::string (*)(const std::string& cap, int p1, int p2);

// What the cursor should look like at the end of a frame.
struct CursorLook {
  int row = 0;  // from 0
  int col = 0;
  int level = 1;  // cursorVisibility(): 0 hidden, 1 underline, 2 block
};

class FrameWriter {
 public:
  // glyphs: the bytes (UTF-8 or one byte) each code-page character is drawn
  // as. termRows/termCols: the terminal's size.
  void setup(const TerminalStrings& strings, FormatCapability format, Palette palette,
             const std::array<std::string, 256>& glyphs, int termRows, int termCols);
  // The terminal's size changed, or what it shows is unknown: the next
  // frame clears it and draws every cell.
  void invalidate();
  void resize(int termRows, int termCols);
  // The shape of the video memory compose reads: cells per row and rows
  // (80 x 50 until told otherwise). The next frame draws everything anew.
  void setVideoShape(int pitch, int rows);
  // Video memory rows top..bottom (from 1, the full width) moved by one
  // line: direction 0 up, 1 down; the freed row holds blanks in attr.
  void noteScroll(int direction, int top, int bottom, uint8_t attr);
  // Appends the frame that shows rows x cols cells of chars/attrs (rows of
  // the pitch set by setVideoShape) and the cursor. Appends nothing when the terminal
  // already shows all of it.
  void compose(const uint8_t* chars, const uint8_t* attrs, int rows, int cols, const CursorLook& cursor,
               std::string& out);
  // The bytes that undo the frame state before the program leaves the
  // screen: the whole screen as scroll region, the normal rendition.
  void leave(std::string& out);

  // Whether the cursor shape capability is known (DECSCUSR).
  bool hasCursorShape() const { return !s_.cursorShape.empty(); }

 private:
  struct Scroll {
    int direction;
    int top;     // from 0
    int bottom;  // inclusive
    uint8_t attr;
  };
  static constexpr int MAX_SCROLLS = 64;

  // A parameterised capability, written straight in its ANSI form when the
  // terminal's string is that form (checked once), else formatted.
  enum Param : uint8_t { CUP, HPA, VPA, CUF, CUB, CUD, CUU, ECH, ICH, DCH, CSR, PARAM_COUNT };
  void param(Param p, int p1, int p2, std::string& out) const;
  size_t paramLength(Param p, int p1, int p2) const;
  size_t lineFeedCost(int row, int col) const;
  size_t moveCost(int row, int col) const;
  void moveTo(int row, int col, std::string& out);
  void setAttr(uint8_t attr, std::string& out);
  void appendRendition(const std::string& seq, std::string& out);
  void putCell(int row, int col, uint8_t ch, uint8_t attr, std::string& out);
  int putRun(int row, int from, int cols, const uint8_t* nc, const uint8_t* na, const uint8_t* sc, const uint8_t* sa,
             std::string& out);
  void drawRow(int row, int fromCol, const uint8_t* chars, const uint8_t* attrs, int cols, std::string& out);
  void shiftRow(int row, const uint8_t* chars, const uint8_t* attrs, int cols, std::string& out);
  void applyScrolls(int rows, std::string& out);
  void shiftShown(const Scroll& s, int count);
  bool blankCell(uint8_t ch, uint8_t attr) const;
  bool erasable(uint8_t attr) const;
  void presentCursor(const CursorLook& cursor, std::string& out);

  TerminalStrings s_;
  FormatCapability format_ = nullptr;
  Palette palette_ = Palette::Monochrome;
  std::array<CellStyle, 256> styles_{};
  std::array<std::string, 256> glyphs_{};
  // The glyphs again as up to GLYPH_BYTES bytes each, so that a run of
  // cells is copied without a string per cell; a longer glyph turns the
  // copying off.
  static constexpr size_t GLYPH_BYTES = 4;
  std::array<std::array<char, GLYPH_BYTES>, 256> glyphBytes_{};
  std::array<uint8_t, 256> glyphLength_{};
  bool glyphsShort_ = true;
  std::array<bool, 256> blankGlyph_{};  // the glyph is a space
  std::array<bool, 256> erasable_{};    // by attribute: see erasable()
  std::array<std::string, 16> fgStrings_{};
  std::array<std::string, 16> bgStrings_{};
  std::array<const std::string*, PARAM_COUNT> params_{};
  std::array<bool, PARAM_COUNT> ansi_{};
  bool renditionSaved_ = false;  // rc restores the rendition sc saved (VT100)
  bool lineFeedMoves_ = false;   // cud1 is a line feed, one byte a row
  int termRows_ = 0;
  int termCols_ = 0;
  int pitch_ = VIDEO_PITCH;
  int videoRows_ = MAX_VIDEO_ROWS;

  // What the terminal shows, in rows of pitch_ cells.
  std::vector<uint8_t> shownChars_ = std::vector<uint8_t>(VIDEO_CELLS);
  std::vector<uint8_t> shownAttrs_ = std::vector<uint8_t>(VIDEO_CELLS);
  std::array<bool, SIZED_MAX_ROWS> rowStale_{};  // draw every cell of the row
  bool valid_ = false;
  int curRow_ = -1;  // -1: unknown
  int curCol_ = -1;
  bool pendingWrap_ = false;  // the last column was just written
  int curAttr_ = -1;          // -1: unknown rendition
  int regionTop_ = -1;        // the terminal's scroll region, -1 unknown
  int regionBottom_ = -1;
  int shownLevel_ = -1;
  int shownShape_ = -1;
  std::array<Scroll, MAX_SCROLLS> scrolls_{};
  int scrollCount_ = 0;
  bool scrollsLost_ = false;
  size_t renditionStart_ = std::string::npos;  // where the rendition being built starts in out
};

}  // namespace brim
