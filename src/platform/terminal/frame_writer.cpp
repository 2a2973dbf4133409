#include "platform/terminal/frame_writer.h"

#include <algorithm>
#include <cstring>

namespace brim {
namespace {

constexpr int MAX_BRIDGE = 8;  // equal cells rewritten rather than jumped over, at most
constexpr int MIN_ECH = 5;     // a shorter blank run is cheaper written

void appendNumber(std::string& out, int n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) out += digits[--k];
}

size_t numberLength(int n) {
  size_t k = 1;
  while (n >= 10) {
    n /= 10;
    ++k;
  }
  return k;
}

// A select-graphic-rendition sequence: ESC [ digits and semicolons m.
bool isRendition(const std::string& s, size_t from) {
  if (s.size() < from + 3 || s[from] != '\x1b' || s[from + 1] != '[' || s.back() != 'm') return false;
  for (size_t i = from + 2; i + 1 < s.size(); ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  }
  return true;
}

// Eight cells from i on, compared at once: a non-zero byte where a cell's
// character or attribute differs between the two rows.
uint64_t differingBytes(const uint8_t* c1, const uint8_t* a1, const uint8_t* c2, const uint8_t* a2, int i) {
  uint64_t x1;
  uint64_t x2;
  uint64_t y1;
  uint64_t y2;
  std::memcpy(&x1, c1 + i, 8);
  std::memcpy(&x2, c2 + i, 8);
  std::memcpy(&y1, a1 + i, 8);
  std::memcpy(&y2, a2 + i, 8);
  return (x1 ^ x2) | (y1 ^ y2);
}

// How many of n cells differ (a character or an attribute) between two
// rows, eight cells at a time; once limit is reached the count may stop
// short of the rest (but never below limit).
int countDiffering(const uint8_t* c1, const uint8_t* a1, const uint8_t* c2, const uint8_t* a2, int n, int limit) {
  constexpr uint64_t LOW_BITS = 0x0101010101010101;
  int count = 0;
  int i = 0;
  for (; i + 8 <= n && count < limit; i += 8) {
    uint64_t d = differingBytes(c1, a1, c2, a2, i);
    // Each byte's bits folded into its lowest one, then the bytes summed.
    d |= d >> 4;
    d |= d >> 2;
    d |= d >> 1;
    count += static_cast<int>(((d & LOW_BITS) * LOW_BITS) >> 56);
  }
  for (; i < n && count < limit; ++i) count += c1[i] != c2[i] || a1[i] != a2[i];
  return count;
}

// The first cell in from .. to - 1 whose character or attribute differs
// between two rows, or to; equal stretches are passed eight cells at a time.
int firstDiffering(const uint8_t* c1, const uint8_t* a1, const uint8_t* c2, const uint8_t* a2, int from, int to) {
  int i = from;
  for (; i + 8 <= to; i += 8) {
    if (differingBytes(c1, a1, c2, a2, i) != 0) break;
  }
  while (i < to && c1[i] == c2[i] && a1[i] == a2[i]) ++i;
  return i;
}

// The last cell in from + 1 .. to - 1 that differs, as firstDiffering does
// from the other end; from when every one of them is equal.
int lastDiffering(const uint8_t* c1, const uint8_t* a1, const uint8_t* c2, const uint8_t* a2, int from, int to) {
  int i = to;  // cells i .. to - 1 are equal
  for (; i - 8 > from; i -= 8) {
    uint64_t x1;
    uint64_t x2;
    uint64_t y1;
    uint64_t y2;
    std::memcpy(&x1, c1 + i - 8, 8);
    std::memcpy(&x2, c2 + i - 8, 8);
    std::memcpy(&y1, a1 + i - 8, 8);
    std::memcpy(&y2, a2 + i - 8, 8);
    if (((x1 ^ x2) | (y1 ^ y2)) != 0) break;
  }
  while (i - 1 > from && c1[i - 1] == c2[i - 1] && a1[i - 1] == a2[i - 1]) --i;
  return i - 1;
}

}  // namespace

void FrameWriter::setup(const TerminalStrings& strings, FormatCapability format, Palette palette,
                        const std::array<std::string, 256>& glyphs, int termRows, int termCols) {
  s_ = strings;
  format_ = format;
  palette_ = palette;
  glyphs_ = glyphs;
  glyphsShort_ = true;
  for (size_t g = 0; g < 256; ++g) {
    const std::string& bytes = glyphs_[g];
    glyphsShort_ = glyphsShort_ && bytes.size() <= GLYPH_BYTES;
    glyphBytes_[g] = {' ', ' ', ' ', ' '};
    std::memcpy(glyphBytes_[g].data(), bytes.data(), std::min(bytes.size(), GLYPH_BYTES));
    glyphLength_[g] = static_cast<uint8_t>(std::min(bytes.size(), GLYPH_BYTES));
  }
  for (size_t a = 0; a < 256; ++a) {
    const CellStyle st = cellStyle(static_cast<uint8_t>(a), palette);
    styles_[a] = st;
    // Erased cells take the background but never underline or reverse.
    erasable_[a] = s_.backColourErase && !st.underline && !st.reverse;
    blankGlyph_[a] = glyphs_[a] == " ";
  }
  params_ = {&s_.cup, &s_.hpa, &s_.vpa, &s_.cuf, &s_.cub, &s_.cud, &s_.cuu, &s_.ech, &s_.ich, &s_.dch, &s_.csr};
  // The ANSI forms with the sample parameters 4 and 9.
  static const char* const ANSI[PARAM_COUNT] = {"\x1b[5;10H", "\x1b[5G", "\x1b[5d", "\x1b[4C", "\x1b[4D",   "\x1b[4B",
                                                "\x1b[4A",    "\x1b[4X", "\x1b[4@", "\x1b[4P", "\x1b[5;10r"};
  for (size_t p = 0; p < PARAM_COUNT; ++p) {
    ansi_[p] = !params_[p]->empty() && format_(*params_[p], 4, 9) == ANSI[p];
  }
  for (int c = 0; c < 16; ++c) {
    fgStrings_[static_cast<size_t>(c)] = s_.setaf.empty() ? std::string() : format_(s_.setaf, c, 0);
    bgStrings_[static_cast<size_t>(c)] = s_.setab.empty() ? std::string() : format_(s_.setab, c, 0);
  }
  renditionSaved_ = s_.sc ==
                        "\x1b"
                        "7" &&
                    s_.rc ==
                        "\x1b"
                        "8";
  lineFeedMoves_ = s_.cud1 == "\n";
  resize(termRows, termCols);
}

void FrameWriter::invalidate() { valid_ = false; }

void FrameWriter::resize(int termRows, int termCols) {
  termRows_ = termRows;
  termCols_ = termCols;
  regionTop_ = -1;
  regionBottom_ = -1;
  invalidate();
}

void FrameWriter::setVideoShape(int pitch, int rows) {
  rows = std::clamp(rows, 1, SIZED_MAX_ROWS);
  invalidate();
  if (pitch == pitch_ && rows <= videoRows_) return;
  pitch_ = pitch;
  videoRows_ = std::max(rows, MAX_VIDEO_ROWS);
  const auto cells = static_cast<size_t>(pitch_) * static_cast<size_t>(videoRows_);
  shownChars_.assign(cells, 0);
  shownAttrs_.assign(cells, 0);
}

void FrameWriter::noteScroll(int direction, int top, int bottom, uint8_t attr) {
  if (!valid_) return;  // everything is drawn anew anyway
  if (scrollCount_ == MAX_SCROLLS) {
    scrollsLost_ = true;
    return;
  }
  scrolls_[static_cast<size_t>(scrollCount_++)] = {direction, top - 1, bottom - 1, attr};
}

// ---- Control strings -----------------------------------------------------------

void FrameWriter::param(Param p, int p1, int p2, std::string& out) const {
  if (!ansi_[p]) {
    out += format_(*params_[p], p1, p2);
    return;
  }
  out += "\x1b[";
  switch (p) {
    case CUP:
    case CSR:
      appendNumber(out, p1 + 1);
      out += ';';
      appendNumber(out, p2 + 1);
      out += p == CUP ? 'H' : 'r';
      return;
    case HPA:
    case VPA:
      appendNumber(out, p1 + 1);
      out += p == HPA ? 'G' : 'd';
      return;
    default:
      appendNumber(out, p1);
      out += "CDBAX@P"[p - CUF];
      return;
  }
}

size_t FrameWriter::paramLength(Param p, int p1, int p2) const {
  if (params_[p]->empty()) return 1000;  // not available
  if (!ansi_[p]) return format_(*params_[p], p1, p2).size();
  switch (p) {
    case CUP:
    case CSR: return 4 + numberLength(p1 + 1) + numberLength(p2 + 1);
    case HPA:
    case VPA: return 3 + numberLength(p1 + 1);
    default: return 3 + numberLength(p1);
  }
}

// Line feeds down to column 0: a carriage return (unless the cursor is at
// column 0 already) and one line feed a row. Only where no feed can land on
// the scroll region's bottom margin, where it would scroll, and only to
// column 0, which a feed reaches whether or not the terminal adds a
// carriage return to it. 0 when they cannot be used.
size_t FrameWriter::lineFeedCost(int row, int col) const {
  constexpr int MAX_FEEDS = 4;  // more cost as much as a relative move
  if (!lineFeedMoves_ || col != 0 || curRow_ < 0 || row <= curRow_ || row - curRow_ > MAX_FEEDS) return 0;
  if (regionTop_ < 0 || (curRow_ <= regionBottom_ && regionBottom_ < row)) return 0;
  const bool atLeft = curCol_ == 0 && !pendingWrap_;
  return static_cast<size_t>(row - curRow_) + (atLeft ? 0 : 1);
}

// The cheapest way from the known cursor position, and what it costs.
// Relative vertical moves stop at a scroll region's margins, so they are
// used only while the region is the whole screen.
size_t FrameWriter::moveCost(int row, int col) const {
  if (curRow_ == row && curCol_ == col && !pendingWrap_) return 0;
  size_t best = paramLength(CUP, row, col);
  if (curRow_ == row) {
    if (pendingWrap_) {
      // Only a carriage return is sure to leave the wrap position.
      best = std::min(best, col == 0 ? 1 : 1 + paramLength(CUF, col, 0));
    } else if (curCol_ >= 0) {
      if (col == 0) best = 1;
      if (col > curCol_) best = std::min(best, paramLength(CUF, col - curCol_, 0));
      if (col < curCol_) best = std::min(best, paramLength(CUB, curCol_ - col, 0));
      best = std::min(best, paramLength(HPA, col, 0));
    }
  } else if (const size_t feeds = lineFeedCost(row, col); feeds != 0 && feeds < best) {
    best = feeds;
  }
  if (curRow_ != row && curRow_ >= 0 && !pendingWrap_ && curCol_ >= 0) {
    const bool wholeRegion = regionTop_ == 0 && regionBottom_ == termRows_ - 1;
    const int down = row - curRow_;
    if (col == curCol_) {
      best = std::min(best, paramLength(VPA, row, 0));
      if (wholeRegion) best = std::min(best, paramLength(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0));
    } else if (col == 0 && wholeRegion) {
      best = std::min(best, 1 + paramLength(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0));
    }
  }
  return best;
}

void FrameWriter::moveTo(int row, int col, std::string& out) {
  const size_t cost = moveCost(row, col);
  if (cost == 0) return;
  const bool wholeRegion = regionTop_ == 0 && regionBottom_ == termRows_ - 1;
  const int down = row - curRow_;
  if (curRow_ != row && cost == lineFeedCost(row, col)) {
    if (curCol_ != 0 || pendingWrap_) out += '\r';
    out.append(static_cast<size_t>(down), '\n');
  } else if (curRow_ == row && pendingWrap_) {
    if (col == 0 && cost == 1) {
      out += '\r';
    } else if (cost == 1 + paramLength(CUF, col, 0)) {
      out += '\r';
      param(CUF, col, 0, out);
    } else {
      param(CUP, row, col, out);
    }
  } else if (curRow_ == row && curCol_ >= 0) {
    if (col == 0 && cost == 1) {
      out += '\r';
    } else if (col > curCol_ && cost == paramLength(CUF, col - curCol_, 0)) {
      param(CUF, col - curCol_, 0, out);
    } else if (col < curCol_ && cost == paramLength(CUB, curCol_ - col, 0)) {
      param(CUB, curCol_ - col, 0, out);
    } else if (cost == paramLength(HPA, col, 0)) {
      param(HPA, col, 0, out);
    } else {
      param(CUP, row, col, out);
    }
  } else if (curRow_ >= 0 && curCol_ >= 0 && !pendingWrap_ && col == curCol_ && cost == paramLength(VPA, row, 0)) {
    param(VPA, row, 0, out);
  } else if (curRow_ >= 0 && curCol_ >= 0 && !pendingWrap_ && wholeRegion && col == curCol_ &&
             cost == paramLength(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0)) {
    param(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0, out);
  } else if (curRow_ >= 0 && curCol_ >= 0 && !pendingWrap_ && wholeRegion && col == 0 &&
             cost == 1 + paramLength(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0)) {
    out += '\r';
    param(down > 0 ? CUD : CUU, down > 0 ? down : -down, 0, out);
  } else {
    param(CUP, row, col, out);
  }
  curRow_ = row;
  curCol_ = col;
  pendingWrap_ = false;
}

// Renditions are built in one sequence where the terminal's strings allow
// it: ESC [ 0 ; 93 ; 40 m rather than three of their own.
void FrameWriter::appendRendition(const std::string& seq, std::string& out) {
  if (seq.empty()) return;
  size_t sgr = seq.rfind("\x1b[");
  if (sgr == std::string::npos || !isRendition(seq, sgr)) {
    out += seq;
    renditionStart_ = std::string::npos;
    return;
  }
  out.append(seq, 0, sgr);  // what comes before it (a character set choice)
  std::string_view params(seq.data() + sgr + 2, seq.size() - sgr - 3);
  if (params.empty()) params = "0";
  if (renditionStart_ != std::string::npos && sgr == 0 && !out.empty() && out.back() == 'm') {
    out.back() = ';';
  } else {
    renditionStart_ = out.size();
    out += "\x1b[";
  }
  out += params;
  out += 'm';
}

void FrameWriter::setAttr(uint8_t attr, std::string& out) {
  if (curAttr_ == attr) return;
  const CellStyle& n = styles_[attr];
  bool reset = curAttr_ < 0;
  if (!reset) {
    const CellStyle& c = styles_[static_cast<size_t>(curAttr_)];
    if (c.fg == n.fg && c.bg == n.bg && c.bold == n.bold && c.blink == n.blink && c.underline == n.underline &&
        c.reverse == n.reverse) {
      curAttr_ = attr;  // looks the same
      return;
    }
    reset = (c.bold && !n.bold) || (c.blink && !n.blink) || (c.underline && !n.underline) || (c.reverse && !n.reverse);
  }
  const CellStyle* c = reset ? nullptr : &styles_[static_cast<size_t>(curAttr_)];
  renditionStart_ = std::string::npos;
  if (reset) appendRendition(s_.sgr0.empty() ? std::string("\x1b[m") : s_.sgr0, out);
  if (n.bold && (c == nullptr || !c->bold)) appendRendition(s_.bold, out);
  if (n.blink && (c == nullptr || !c->blink)) appendRendition(s_.blink, out);
  if (n.underline && (c == nullptr || !c->underline)) appendRendition(s_.underline, out);
  if (n.reverse && (c == nullptr || !c->reverse)) appendRendition(s_.reverse, out);
  if (palette_ != Palette::Monochrome) {
    if (c == nullptr || c->fg != n.fg) appendRendition(fgStrings_[n.fg & 15], out);
    if (c == nullptr || c->bg != n.bg) appendRendition(bgStrings_[n.bg & 15], out);
  }
  renditionStart_ = std::string::npos;
  curAttr_ = attr;
}

bool FrameWriter::blankCell(uint8_t ch, uint8_t attr) const { return styles_[attr].hidden || blankGlyph_[ch]; }

// Erasing gives blanks in the current background and nothing else, which
// shows the same as written blanks unless the rendition marks blanks too.
bool FrameWriter::erasable(uint8_t attr) const { return erasable_[attr]; }

// ---- Cells ------------------------------------------------------------------------

void FrameWriter::putCell(int row, int col, uint8_t ch, uint8_t attr, std::string& out) {
  const bool lastColumn = col == termCols_ - 1;
  // A terminal that wraps as soon as the last column is written would move
  // the cursor, or scroll at the bottom of the scroll region, unless
  // wrapping is off while the cell is written; one that cannot switch
  // wrapping off does without its last column.
  const bool guarded = lastColumn && s_.autoMargins && !s_.lateWrap;
  if (guarded && (s_.rmam.empty() || s_.smam.empty())) return;
  setAttr(attr, out);
  if (guarded) out += s_.rmam;
  out += styles_[attr].hidden ? std::string_view(" ") : std::string_view(glyphs_[ch]);
  if (guarded) out += s_.smam;
  const auto i = static_cast<size_t>(row * pitch_ + col);
  shownChars_[i] = ch;
  shownAttrs_[i] = attr;
  curRow_ = row;
  if (lastColumn) {
    curCol_ = col;
    pendingWrap_ = true;
  } else {
    curCol_ = col + 1;
    pendingWrap_ = false;
  }
}

// The cells of a row (cols wide) from from on as drawRow would write them
// one by one with putCell, in one rendition and with the glyph bytes copied
// in a block: cells that differ from what is shown and share from's
// rendition, short stretches of equal cells that drawRow would bridge, and
// blanks only in a run too short to be erased that ends before the row
// does. Anything else ends the run. Returns where it ended (from when it
// could not start).
int FrameWriter::putRun(int row, int from, int cols, const uint8_t* nc, const uint8_t* na, const uint8_t* sc,
                        const uint8_t* sa, std::string& out) {
  // The last column has its own rules (putCell); a long glyph its own copy.
  const int to = std::min(cols, termCols_ - 1);
  if (!glyphsShort_ || from >= to) return from;
  const uint8_t attr = na[from];
  const bool hidden = styles_[attr].hidden;
  const bool erasable = erasable_[attr];
  auto differs = [&](int i) { return nc[i] != sc[i] || na[i] != sa[i]; };
  auto erasableBlank = [&](int i) { return erasable && blankGlyph_[nc[i]]; };
  if ((erasable && hidden) || !differs(from)) return from;
  // A short blank run: the cells to the next non-blank, if it comes before
  // the row's end and erasing would not pay.
  auto shortBlanks = [&](int i) {
    int e = i + 1;
    while (e < cols && na[e] == attr && blankGlyph_[nc[e]]) ++e;
    return e < cols && e - i < MIN_ECH ? e : i;
  };
  if (erasableBlank(from) && shortBlanks(from) == from) return from;
  setAttr(attr, out);
  curRow_ = row;
  pendingWrap_ = false;
  int end = from;
  int blanksTo = from;  // [end, blanksTo) is a short blank run
  while (end < to && na[end] == attr) {
    if (!differs(end)) {
      // Equal cells up to the next that differs: written over when that is
      // cheaper than moving past them (drawRow's bridge).
      const int g = firstDiffering(nc, na, sc, sa, end + 1, cols);
      if (g == cols || g - end > MAX_BRIDGE) break;
      size_t bytes = 0;
      bool bridge = true;
      for (int k = end; bridge && k < g; ++k) {
        bridge = na[k] == attr;
        if (bridge && k >= blanksTo && erasableBlank(k)) {
          blanksTo = shortBlanks(k);
          bridge = blanksTo != k;
        }
        bytes += glyphLength_[nc[k]];
      }
      curCol_ = end;
      if (!bridge || bytes > moveCost(row, g)) break;
      end = g;
      continue;
    }
    if (end >= blanksTo && erasableBlank(end)) {
      const int e = shortBlanks(end);
      if (e == end) break;
      blanksTo = e;
    }
    ++end;
  }
  const auto count = static_cast<size_t>(end - from);
  if (hidden) {
    out.append(count, ' ');
  } else {
    const size_t start = out.size();
    out.resize(start + count * GLYPH_BYTES);
    char* p = out.data() + start;
    for (int c = from; c < end; ++c) {
      // Four bytes always, moving on by the glyph's length: no branch per cell.
      std::memcpy(p, glyphBytes_[nc[c]].data(), GLYPH_BYTES);
      p += glyphLength_[nc[c]];
    }
    out.resize(static_cast<size_t>(p - out.data()));
  }
  const auto base = static_cast<size_t>(row * pitch_ + from);
  std::memcpy(shownChars_.data() + base, nc + from, count);
  std::memcpy(shownAttrs_.data() + base, na + from, count);
  curCol_ = end;
  return end;
}

void FrameWriter::drawRow(int row, int fromCol, const uint8_t* chars, const uint8_t* attrs, int cols,
                          std::string& out) {
  const auto base = static_cast<size_t>(row * pitch_);
  const uint8_t* nc = chars + base;
  const uint8_t* na = attrs + base;
  uint8_t* sc = shownChars_.data() + base;
  uint8_t* sa = shownAttrs_.data() + base;
  auto differs = [&](int i) { return nc[i] != sc[i] || na[i] != sa[i]; };
  auto sameFrom = [&](int from) { return firstDiffering(nc, na, sc, sa, from, cols) == cols; };

  int runStart = -1;  // the blank run last measured: [runStart, runEnd)
  int runEnd = -1;
  int runLastDiff = -1;
  int c = fromCol;
  while (c < cols) {
    c = firstDiffering(nc, na, sc, sa, c, cols);
    if (c == cols) return;
    moveTo(row, c, out);
    while (c < cols) {
      if (!differs(c)) {
        const int g = firstDiffering(nc, na, sc, sa, c, cols);
        if (g == cols) return;
        // Rewriting a short stretch of equal cells in the current rendition
        // can be cheaper than jumping over it.
        bool bridge = g - c <= MAX_BRIDGE && !pendingWrap_;
        size_t bytes = 0;
        for (int k = c; bridge && k < g; ++k) {
          bridge = na[k] == curAttr_;
          bytes += glyphs_[nc[k]].size();
        }
        if (!bridge || bytes > moveCost(row, g)) break;
      }
      // putRun takes a blank only into a run too short to be erased.
      bool runnable = true;
      if (erasable(na[c]) && blankCell(nc[c], na[c])) {
        // A run written cell by cell is measured once, not again from each
        // of its cells.
        if (c < runStart || c >= runEnd) {
          runStart = c;
          runEnd = c;
          runLastDiff = c;
          while (runEnd < cols && na[runEnd] == na[c] && blankCell(nc[runEnd], na[runEnd])) {
            if (differs(runEnd)) runLastDiff = runEnd;
            ++runEnd;
          }
        }
        const int e = runEnd;
        const int lastDiff = std::max(c, runLastDiff);
        const auto written = static_cast<size_t>(lastDiff - c + 1);
        const bool toEnd = e == cols && cols == termCols_;
        bool erased = false;
        if (toEnd && !s_.el.empty() && written > s_.el.size()) {
          setAttr(na[c], out);
          out += s_.el;
          erased = true;
        } else if (e - c >= MIN_ECH && !s_.ech.empty() && written > paramLength(ECH, e - c, 0) &&
                   (written > paramLength(ECH, e - c, 0) + paramLength(CUF, e - c, 0) || sameFrom(e))) {
          // Erasing leaves the cursor where it began; that costs a move on
          // only when cells after the run are still to be drawn.
          setAttr(na[c], out);
          param(ECH, e - c, 0, out);
          erased = true;
        }
        if (erased) {  // the cursor stays where the erasing began
          std::memcpy(sc + c, nc + c, static_cast<size_t>(e - c));
          std::memcpy(sa + c, na + c, static_cast<size_t>(e - c));
          c = e;
          break;
        }
        runnable = e < cols && e - c < MIN_ECH;
      }
      if (const int end = runnable ? putRun(row, c, cols, nc, na, sc, sa, out) : c; end > c) {
        c = end;
        continue;
      }
      putCell(row, c, nc[c], na[c], out);
      ++c;
    }
  }
}

// Typing or deleting inside a line moves the rest of it by one cell; the
// terminal can move it too (insert or delete one character) instead of
// being sent it again. Only on a terminal exactly as wide as the screen,
// where the last column is the one that falls out or comes in.
void FrameWriter::shiftRow(int row, const uint8_t* chars, const uint8_t* attrs, int cols, std::string& out) {
  constexpr int MIN_SHIFTED = 12;  // a shorter change is cheaper sent
  if (s_.ich.empty() || s_.dch.empty() || cols != termCols_ || cols < MIN_SHIFTED) return;
  const auto base = static_cast<size_t>(row * pitch_);
  const uint8_t* nc = chars + base;
  const uint8_t* na = attrs + base;
  uint8_t* sc = shownChars_.data() + base;
  uint8_t* sa = shownAttrs_.data() + base;
  const int first = firstDiffering(nc, na, sc, sa, 0, cols);
  const int last = lastDiffering(nc, na, sc, sa, first, cols);
  if (last - first + 1 < MIN_SHIFTED) return;
  const int unshifted = countDiffering(nc + first, na + first, sc + first, sa + first, last - first + 1, cols);
  // The shift, a move to the cells still to draw and back to the cursor.
  const int worth = unshifted - (3 + 2 * 6);
  for (const bool insert : {true, false}) {
    // Cells still to draw once the terminal has shifted what it shows: the
    // blank that the shift brings in is drawn in any case.
    const int span = cols - 1 - first;
    const int left =
        1 + (insert ? countDiffering(nc + first + 1, na + first + 1, sc + first, sa + first, span, worth - 1)
                    : countDiffering(nc + first, na + first, sc + first + 1, sa + first + 1, span, worth - 1));
    if (left >= worth) continue;
    moveTo(row, first, out);
    param(insert ? ICH : DCH, 1, 0, out);
    const auto f = static_cast<size_t>(first);
    const auto n = static_cast<size_t>(cols);
    if (insert) {
      std::memmove(sc + f + 1, sc + f, n - f - 1);
      std::memmove(sa + f + 1, sa + f, n - f - 1);
      sc[f] = nc[f] ^ 1;
    } else {
      std::memmove(sc + f, sc + f + 1, n - f - 1);
      std::memmove(sa + f, sa + f + 1, n - f - 1);
      sc[n - 1] = nc[n - 1] ^ 1;
    }
    return;
  }
}

// ---- Scrolling -----------------------------------------------------------------------

void FrameWriter::shiftShown(const Scroll& s, int count) {
  const auto pitch = static_cast<size_t>(pitch_);
  const int height = s.bottom - s.top + 1;
  const auto moved = static_cast<size_t>(height - count) * pitch;
  uint8_t* chars = shownChars_.data();
  uint8_t* attrs = shownAttrs_.data();
  const size_t top = static_cast<size_t>(s.top) * pitch;
  bool* stale = rowStale_.data() + s.top;
  const auto movedRows = static_cast<size_t>(height - count);
  const auto shift = static_cast<size_t>(count) * pitch;
  const auto shiftRows = static_cast<size_t>(count);
  int freedFirst;
  if (s.direction == 0) {
    std::memmove(chars + top, chars + top + shift, moved);
    std::memmove(attrs + top, attrs + top + shift, moved);
    std::memmove(stale, stale + shiftRows, movedRows * sizeof(bool));
    freedFirst = s.bottom - count + 1;
  } else {
    std::memmove(chars + top + shift, chars + top, moved);
    std::memmove(attrs + top + shift, attrs + top, moved);
    std::memmove(stale + shiftRows, stale, movedRows * sizeof(bool));
    freedFirst = s.top;
  }
  for (int r = freedFirst; r < freedFirst + count; ++r) {
    const size_t at = static_cast<size_t>(r) * pitch;
    rowStale_[static_cast<size_t>(r)] = false;
    if (erasable(s.attr)) {
      std::memset(chars + at, ' ', pitch);
      std::memset(attrs + at, s.attr, pitch);
    } else {
      rowStale_[static_cast<size_t>(r)] = true;  // what the terminal put there is not known
    }
  }
}

void FrameWriter::applyScrolls(int rows, std::string& out) {
  const int count = scrollsLost_ ? 0 : scrollCount_;
  scrollCount_ = 0;
  scrollsLost_ = false;
  for (int i = 0; i < count;) {
    const Scroll& s = scrolls_[static_cast<size_t>(i)];
    int j = i + 1;
    while (j < count && scrolls_[static_cast<size_t>(j)].direction == s.direction &&
           scrolls_[static_cast<size_t>(j)].top == s.top && scrolls_[static_cast<size_t>(j)].bottom == s.bottom) {
      ++j;
    }
    const int n = j - i;
    i = j;
    const int height = s.bottom - s.top + 1;
    // Scrolled further than half its height, a region is cheaper drawn.
    if (s.bottom >= rows || s.top < 0 || height < 2 || 2 * n > height) continue;
    const std::string& step = s.direction == 0 ? s_.ind : s_.ri;
    if (step.empty()) continue;
    if (s.top != regionTop_ || s.bottom != regionBottom_) {
      if (s_.csr.empty()) continue;
      param(CSR, s.top, s.bottom, out);
      regionTop_ = s.top;
      regionBottom_ = s.bottom;
      curRow_ = 0;  // setting the region homes the cursor
      curCol_ = 0;
      pendingWrap_ = false;
    }
    if (erasable(s.attr)) setAttr(s.attr, out);
    moveTo(s.direction == 0 ? s.bottom : s.top, 0, out);
    for (int k = 0; k < n; ++k) out += step;
    curRow_ = s.direction == 0 ? s.bottom : s.top;
    curCol_ = 0;  // also where a line feed that returns the carriage leaves it
    pendingWrap_ = false;
    shiftShown(s, n);
  }
}

// ---- Frames ------------------------------------------------------------------------------

void FrameWriter::presentCursor(const CursorLook& cursor, std::string& out) {
  const int level = cursor.level;
  if (level == 0) {
    if (shownLevel_ != 0) out += s_.civis;
    shownLevel_ = 0;
    return;
  }
  moveTo(cursor.row, cursor.col, out);
  if (level != shownLevel_) {
    if (hasCursorShape()) {
      if (shownLevel_ <= 0) out += s_.cnorm;
    } else {
      out += level == 2 && !s_.cvvis.empty() ? s_.cvvis : s_.cnorm;
    }
    shownLevel_ = level;
  }
  if (hasCursorShape() && level != shownShape_) {
    out += format_(s_.cursorShape, level == 2 ? 2 : 4, 0);
    shownShape_ = level;
  }
}

void FrameWriter::compose(const uint8_t* chars, const uint8_t* attrs, int rows, int cols, const CursorLook& cursor,
                          std::string& out) {
  rows = std::min({rows, termRows_, videoRows_});
  cols = std::min({cols, termCols_, pitch_});
  if (!valid_) {
    curAttr_ = -1;
    appendRendition(s_.sgr0, out);
    renditionStart_ = std::string::npos;
    if (!s_.csr.empty()) {
      param(CSR, 0, termRows_ - 1, out);
      regionTop_ = 0;
      regionBottom_ = termRows_ - 1;
    }
    out += s_.clear;
    curRow_ = s_.clear.empty() ? -1 : 0;
    curCol_ = curRow_;
    pendingWrap_ = false;
    scrollCount_ = 0;
    scrollsLost_ = false;
    rowStale_.fill(true);
    valid_ = true;
  }
  // Once the cursor stands where the frame must leave it, the terminal can
  // save the position (and rendition) there and return to it at the end:
  // before the frame when the cursor stays, or after typing at the cursor
  // has moved it along its row.
  const bool canSave = cursor.level != 0 && !s_.sc.empty() && !s_.rc.empty();
  auto atCursor = [&] { return curRow_ == cursor.row && curCol_ == cursor.col && !pendingWrap_; };
  size_t savePoint = std::string::npos;
  int saveAttr = curAttr_;
  if (canSave && atCursor()) {
    // The rendition a scroll needs is the one the rows it brings in are
    // drawn in, and the one worth coming back to.
    if (scrollCount_ > 0 && !scrollsLost_ && erasable(scrolls_[0].attr)) setAttr(scrolls_[0].attr, out);
    savePoint = out.size();
    saveAttr = curAttr_;
  }
  applyScrolls(rows, out);
  for (int r = 0; r < rows; ++r) {
    if (!rowStale_[static_cast<size_t>(r)]) continue;
    // Shown as the opposite of every cell, so that every cell is drawn.
    const auto base = static_cast<size_t>(r * pitch_);
    for (int c = 0; c < cols; ++c)
      shownChars_[base + static_cast<size_t>(c)] = chars[base + static_cast<size_t>(c)] ^ 1;
    rowStale_[static_cast<size_t>(r)] = false;
  }
  // The row under the terminal's cursor goes first (typing at the cursor,
  // the row a scroll brought in), so that it needs no movement.
  if (curRow_ >= 0 && curRow_ < rows && curCol_ >= 0 && curCol_ < cols && !pendingWrap_) {
    const auto at = static_cast<size_t>(curRow_ * pitch_ + curCol_);
    if (chars[at] != shownChars_[at] || attrs[at] != shownAttrs_[at]) {
      shiftRow(curRow_, chars, attrs, cols, out);
      drawRow(curRow_, curCol_, chars, attrs, cols, out);
      if (savePoint == std::string::npos && canSave && atCursor()) {
        savePoint = out.size();
        saveAttr = curAttr_;
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    const auto base = static_cast<size_t>(r * pitch_);
    if (std::memcmp(chars + base, shownChars_.data() + base, static_cast<size_t>(cols)) == 0 &&
        std::memcmp(attrs + base, shownAttrs_.data() + base, static_cast<size_t>(cols)) == 0) {
      continue;
    }
    shiftRow(r, chars, attrs, cols, out);
    drawRow(r, 0, chars, attrs, cols, out);
  }
  // Worth it when the way back costs more, or the rendition would have to
  // be set again.
  const size_t back = moveCost(cursor.row, cursor.col) + (renditionSaved_ && curAttr_ != saveAttr ? 4 : 0);
  if (savePoint != std::string::npos && out.size() > savePoint && back > s_.sc.size() + s_.rc.size()) {
    out.insert(savePoint, s_.sc);
    out += s_.rc;
    curRow_ = cursor.row;
    curCol_ = cursor.col;
    pendingWrap_ = false;
    curAttr_ = renditionSaved_ ? saveAttr : -1;
  }
  presentCursor(cursor, out);
}

void FrameWriter::leave(std::string& out) {
  if (!s_.csr.empty() && termRows_ > 0 && (regionTop_ != 0 || regionBottom_ != termRows_ - 1)) {
    param(CSR, 0, termRows_ - 1, out);
  }
  regionTop_ = -1;
  curRow_ = curCol_ = -1;
  curAttr_ = -1;
  renditionStart_ = std::string::npos;
  appendRendition(s_.sgr0, out);
  renditionStart_ = std::string::npos;
  valid_ = false;
}

}  // namespace brim
