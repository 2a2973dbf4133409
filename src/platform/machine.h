// The emulated PC the editor runs on: video BIOS and video memory, keyboard
// BIOS, memory figures, speaker and timer, and the DOS file layer.
//
// The editor core never touches the host directly; everything it needs from
// the outside world goes through a Machine. Two machines exist: the terminal
// machine (a real terminal through ncurses) and the headless machine (tests).
// Video memory, the cursor and the mode/row state are the same on both and
// live here; the machines differ in how they present the cells, where keys
// come from, and how they wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace brim {

inline constexpr int VIDEO_PITCH = 80;     // cells per video row in the PC's text modes
inline constexpr int MAX_VIDEO_ROWS = 50;  // the tallest text mode
inline constexpr int VIDEO_CELLS = VIDEO_PITCH * MAX_VIDEO_ROWS;

// The text mode of any size (setTextSize) that a terminal's whole area gets.
// At most 255 rows, the most the BIOS row byte can count, which also keeps
// window numbers to two digits; the columns are capped so that one absurd
// size cannot take the memory of the screen copies.
inline constexpr int SIZED_MAX_ROWS = 255;
inline constexpr int SIZED_MAX_COLUMNS = 512;

inline constexpr uint8_t MODE_COLOUR_TEXT = 3;
inline constexpr uint8_t MODE_MONO_TEXT = 7;

// One key as the keyboard BIOS hands it over: ASCII code and scan code.
// An extended key (cursor keys, function keys, Alt letters) has ascii 0.
struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  char32_t unicode = 0;  // with SCAN_UNICODE_CHARACTER: the character typed
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// A paste arrives as one key with a scan code no keyboard sends; its text
// is fetched with Machine::takePaste right after the key is taken.
inline constexpr uint8_t SCAN_PASTE = 0xF0;
inline constexpr BiosKey PASTE_KEY{0, SCAN_PASTE};
// The scan code (no PC key has it) of a typed character that has no code
// page byte from 80h to FEh, such as the euro sign; the character itself
// travels in BiosKey::unicode.
inline constexpr uint8_t SCAN_UNICODE_CHARACTER = 0xF1;

class Machine {
 public:
  virtual ~Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- Video BIOS --------------------------------------------------------
  // Current video mode (3 colour text, 7 monochrome text).
  uint8_t videoMode() const { return mode_; }
  // Column count the BIOS reports with the mode; also the cells per row of
  // video memory.
  int videoColumns() const { return columns_; }
  // True when an EGA/VGA BIOS answers its information call.
  virtual bool egaPresent() const = 0;
  // Select the normal text mode for the adapter and clear video memory.
  void setTextMode();
  // Blank every cell (light grey on black), keeping the mode.
  void clearScreen();
  // Cursor scan lines; a start line with bit 5 set hides the cursor.
  void setCursorShape(uint8_t startLine, uint8_t endLine);
  // Cursor position, both counted from 0.
  void setCursorPosition(int row0, int col0);
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  uint8_t cursorStartLine() const { return cursorStart_; }
  uint8_t cursorEndLine() const { return cursorEnd_; }
  bool cursorVisible() const { return (cursorStart_ & 0x20) == 0; }
  // Scroll a rectangle (counted from 1, inclusive) by one line: direction 0
  // moves the contents up, 1 down; the freed line is blanks in attr.
  void scrollRegion(int direction, int top, int bottom, int left, int right, uint8_t attr);
  // Tall (43/50-row) text mode on colour EGA/VGA, and back to 25 rows.
  void enterTallMode();
  void leaveTallMode();
  // The BIOS data area row count: text rows minus 1 (byte 0040h:0084h).
  uint8_t biosRowsMinusOne() const { return static_cast<uint8_t>(rows_ - 1); }
  int textRows() const { return rows_; }
  // A colour (or, on a monochrome adapter, monochrome) text mode of rows x
  // columns, clamped to 1..SIZED_MAX_ROWS and 1..SIZED_MAX_COLUMNS; video
  // memory is cleared. The other modes are 80 columns wide again.
  void setTextSize(int rows, int columns);
  // What the display itself could show now: a terminal's rows and columns
  // (after any resize), a test's settings. 0 for a size it cannot tell.
  virtual void displaySize(int& rows, int& columns) = 0;

  // ---- Video memory ------------------------------------------------------
  // Cells are numbered row * videoColumns() + column from the top left,
  // both from 0. A cell outside video memory takes no store and reads as a
  // blank.
  void pokeCell(int cell, uint8_t ch, uint8_t attr);
  uint8_t cellChar(int cell) const { return inVideo(cell) ? chars_[static_cast<size_t>(cell)] : ' '; }
  uint8_t cellAttr(int cell) const { return inVideo(cell) ? attrs_[static_cast<size_t>(cell)] : 0x07; }
  // Number of cell stores since start, so tests can tell whether a row
  // reached video memory at all.
  uint64_t cellWrites() const { return cellWrites_; }

  // The display has drawn a complete pass over the screen. A machine that
  // gathers cell stores into frames shows them now; one that shows every
  // store at once has nothing to do.
  virtual void frameDrawn() {}

  // ---- Keyboard BIOS -----------------------------------------------------
  // Is a key waiting? Never blocks. Presents pending output first, so the
  // screen is current whenever the editor looks for input.
  virtual bool keyPending() = 0;
  // Take the waiting key; only valid after keyPending() answered true.
  virtual BiosKey takeKey() = 0;
  // Block until a key may be waiting or the screen must be repainted.
  // Returns false when no key can ever arrive again (the terminal went away,
  // or a test script ran out); callers waiting for a key then give up.
  virtual bool waitForInput() = 0;
  // True once input has ended for good.
  virtual bool inputClosed() const = 0;
  // The text of the paste whose PASTE_KEY takeKey returned last: the bytes
  // sent between the terminal's paste brackets, in the terminal's encoding
  // (UTF-8 on a UTF-8 terminal), line breaks and control bytes included.
  // Empty when taken already or when the last key was not a paste.
  virtual std::string takePaste() = 0;
  // Forget every key typed so far, also those not yet decoded: bytes the
  // terminal has sent but nobody read, and a lone Esc still waiting out its
  // delay. Keys typed from now on are kept.
  virtual void discardTypedKeys() = 0;

  // ---- Memory ------------------------------------------------------------
  // Bytes of conventional memory the system could still hand out.
  virtual uint32_t freeConventionalBytes() const = 0;
  // Bytes left for the program's own strings.
  virtual uint32_t freeStringBytes() const = 0;
  // Bytes of the host's own memory this process could still take without
  // pressing on others (platform/host_memory.h); 0 when unknown. Sizes the
  // store for large texts.
  virtual uint64_t hostMemoryBytes() const = 0;

  // ---- Speaker and timer -------------------------------------------------
  // A tone of hz for the given number of clock ticks (18.2 a second).
  virtual void tone(int hz, int ticks) = 0;
  // A timed pause that cannot be cut short.
  virtual void pause(int milliseconds) = 0;

  // ---- Process ------------------------------------------------------------
  // Give the display back as the program found it (the terminal machine
  // leaves raw mode, shows the cursor and returns to the main screen). Safe
  // to call more than once.
  virtual void restoreDisplay() {}
  // The signal that asked the program to end (SIGTERM, SIGHUP, SIGUSR1 ...),
  // or 0.
  virtual int terminationSignal() const { return 0; }
  // A file is being written (a save, a recovery file). Until the matching
  // release, a repeated request to end waits, so that the write is never cut
  // short; the first request is acted on as always, once the writer is done.
  // Holds nest.
  virtual void holdTermination() {}
  virtual void releaseTermination() {}
  // Whether the locale's character set is UTF-8: texts made without a file
  // are then UTF-8 texts, and files are looked at for UTF-8 when loaded.
  virtual bool utf8Locale() const { return false; }

  // ---- DOS ---------------------------------------------------------------
  DosFiles& dos() { return dos_; }
  const DosFiles& dos() const { return dos_; }

 protected:
  // Rows the tall mode gives on this machine (43 or 50), or 25 when the
  // display cannot show more.
  virtual int tallRows() const = 0;
  // Rows of the normal text mode (25, or fewer on a small terminal).
  virtual int normalRows() const = 0;
  // Whether the adapter is monochrome (mode 7).
  virtual bool monochrome() const = 0;

  explicit Machine(DosFiles dos);

  // Called once scrollRegion has moved video memory (with the clamped
  // rectangle), so that a machine showing the cells can scroll what it
  // shows instead of drawing the rows again.
  virtual void regionScrolled(int direction, int top, int bottom, int left, int right, uint8_t attr) {
    (void)direction, (void)top, (void)bottom, (void)left, (void)right, (void)attr;
  }

  // At least VIDEO_CELLS, so that the fixed-place boxes of the 80-column
  // modes always land in memory; more for a larger sized mode.
  std::vector<uint8_t> chars_ = std::vector<uint8_t>(VIDEO_CELLS);
  std::vector<uint8_t> attrs_ = std::vector<uint8_t>(VIDEO_CELLS);

 private:
  void setColourRows(int rows);
  void shapeVideo(int rows, int columns);
  bool inVideo(int cell) const { return cell >= 0 && static_cast<size_t>(cell) < chars_.size(); }

  DosFiles dos_;
  uint8_t mode_ = MODE_COLOUR_TEXT;
  int rows_ = 25;
  int columns_ = VIDEO_PITCH;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  uint8_t cursorStart_ = 6;
  uint8_t cursorEnd_ = 7;
  uint64_t cellWrites_ = 0;
};

// holdTermination for the life of a scope.
class TerminationHold {
 public:
  explicit TerminationHold(Machine& m) : machine_(m) { machine_.holdTermination(); }
  ~TerminationHold() { machine_.releaseTermination(); }
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;

 private:
  Machine& machine_;
};

}  // namespace brim
