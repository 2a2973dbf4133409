// The real machine: video memory shown on the terminal through ncurses, keys
// read from the terminal and decoded into PC keys, the terminal bell for the
// speaker and real sleeps for pauses. Drive C: is the host's root, and its
// current directory the process's working directory.
//
// Output is coalesced: the terminal is brought up to date only when the
// editor looks for a key (keyPending), waits (waitForInput, pause, tone),
// and then only the cells that changed are sent.
//
// The terminal is given back (normal modes, visible cursor, main screen) by
// restoreDisplay, the destructor, exit(), SIGTERM/SIGHUP/SIGINT (which end
// input so that the editor winds down) and the fatal signals (which restore
// from a signal handler and then take their default action). Only one
// terminal machine can be active at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_decoder.h"

struct screen;  // curses' SCREEN; curses itself stays inside the .cpp files

namespace brim {

struct TerminalSettings {
  uint32_t freeBytes = 600u * 1024u;  // what a DOS system leaves a program
  uint32_t stringBytes = 60000u;
  // How long a lone Esc waits for the rest of an escape sequence.
  int escapeDelayMs = 25;
};

class TerminalMachine : public Machine {
 public:
  // Call before any screen set-up. False, with a one-line message for
  // stderr (without the program's name), when the editor cannot run here:
  // standard input or output is not a terminal, the terminal is narrower
  // than 80 columns or shorter than 4 rows, or its type is unknown or
  // cannot address the cursor.
  static bool checkSize(std::string& error);

  // Takes over the terminal (alternate screen, raw keyboard) at once.
  explicit TerminalMachine(TerminalSettings settings = {});
  ~TerminalMachine() override;

  // False when the terminal could not be taken over; the machine then has
  // no display and its input is closed.
  bool started() const { return started_; }

  bool egaPresent() const override { return palette_ != Palette::Monochrome; }
  bool keyPending() override;
  BiosKey takeKey() override;
  bool waitForInput() override;
  bool inputClosed() const override;
  uint32_t freeConventionalBytes() const override { return settings_.freeBytes; }
  uint32_t freeStringBytes() const override { return settings_.stringBytes; }
  void tone(int hz, int ticks) override;
  void pause(int milliseconds) override;
  void restoreDisplay() override;
  int terminationSignal() const override;

 protected:
  int tallRows() const override;
  int normalRows() const override;
  bool monochrome() const override { return palette_ == Palette::Monochrome; }

 private:
  bool active() const { return started_ && !restored_; }
  void start();
  void present();
  void drawCell(int row, int col, uint8_t ch, uint8_t attr);
  void presentCursor(int shownRows, int shownCols, bool& changed);
  short colourPair(uint8_t fg, uint8_t bg);
  void readInput();
  void finishPendingSequence();
  void sleepFor(int milliseconds);
  int terminalRows() const;

  TerminalSettings settings_;
  bool started_ = false;
  bool restored_ = false;
  bool inputEnded_ = false;
  int lastTermination_ = 0;
  ::screen* screen_ = nullptr;
  Palette palette_ = Palette::Monochrome;
  KeyDecoder decoder_;

  // What the terminal shows now, to send only the cells that changed.
  std::array<uint8_t, VIDEO_CELLS> shownChars_{};
  std::array<uint8_t, VIDEO_CELLS> shownAttrs_{};
  bool shownValid_ = false;
  int shownRows_ = 0;
  int shownCursorLevel_ = -1;
  int shownCursorShape_ = -1;
  int shownCursorRow_ = -1;
  int shownCursorCol_ = -1;

  std::array<wchar_t, 256> glyphs_{};  // what each code-page byte is drawn as
  std::array<short, 256> pairs_{};     // colour pair of fg * 16 + bg, 0 = none yet
  int nextPair_ = 1;
  std::string cursorShapeCap_;  // DECSCUSR template from terminfo, if any
  std::string pendingShape_;    // a shape change to send after the update
  int64_t lastBellMs_ = -1000000;
};

}  // namespace brim
