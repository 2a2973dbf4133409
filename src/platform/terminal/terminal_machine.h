// The real machine: video memory shown on the terminal (its control strings
// from the terminfo database; the curses screen library is not used), keys
// read from the terminal and decoded into PC keys, the terminal bell for the
// speaker and real sleeps for pauses. Drive C: is the host's root, and its
// current directory the process's working directory.
//
// Output is coalesced into frames: the terminal is brought up to date when
// the display has drawn a complete pass (frameDrawn), when the editor waits
// (waitForInput, pause, tone), when a key's command and the idle work after
// it have taken KEY_FRAME_DELAY_US without either, and while a long command
// polls for keys only every PROGRESS_INTERVAL_US; never for a row the
// display draws between its looks for keys. A key's command and the display
// pass after it thus usually reach the terminal as one frame. A frame sends
// only the cells that changed, in one write.
//
// The terminal is given back (normal modes, visible cursor, main screen) by
// restoreDisplay, the destructor, exit(), the termination signals (SIGTERM,
// SIGHUP, SIGINT, SIGUSR1 and every other one whose default would end the
// process: they end input so that the editor winds down) and the fatal
// signals (faults and SIGQUIT, which restore from a signal handler and then
// take their default action). A repeated termination signal ends the process
// at once only while the editor has not yet seen the first and no file is
// being written (holdTermination); SIGXFSZ is ignored. A stop signal
// sent from outside (SIGTSTP; the keyboard's suspend character is an
// ordinary key here) gives the terminal back for the stop and takes it over
// again, repainted, when the process continues. Only one terminal machine
// can be active at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/host_memory.h"
#include "platform/machine.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/key_decoder.h"

struct term;  // terminfo's TERMINAL; curses itself stays inside the .cpp files

namespace brim {

struct TerminalSettings {
  uint32_t freeBytes = 600u * 1024u;  // what a DOS system leaves a program
  uint32_t stringBytes = 60000u;
  // How long a lone Esc waits for the rest of an escape sequence
  // (escapeDelayFromEnvironment gives the usual value).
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
  void displaySize(int& rows, int& columns) override;
  bool keyPending() override;
  BiosKey takeKey() override;
  bool waitForInput() override;
  bool inputClosed() const override;
  std::string takePaste() override;
  void discardTypedKeys() override;
  uint32_t freeConventionalBytes() const override { return settings_.freeBytes; }
  uint64_t hostMemoryBytes() const override { return hostMemoryRoom(readHostMemory()); }
  uint32_t freeStringBytes() const override { return settings_.stringBytes; }
  void tone(int hz, int ticks) override;
  void pause(int milliseconds) override;
  void restoreDisplay() override;
  int terminationSignal() const override;
  void holdTermination() override;
  void releaseTermination() override;
  bool utf8Locale() const override { return utf8Locale_; }
  void frameDrawn() override;

 protected:
  int tallRows() const override;
  int normalRows() const override;
  bool monochrome() const override { return palette_ == Palette::Monochrome; }
  void regionScrolled(int direction, int top, int bottom, int left, int right, uint8_t attr) override;

 private:
  bool active() const { return started_ && !restored_; }
  void start();
  void present();
  void setUpFrames(bool utf8);
  bool pollTerminal();
  bool readInput();
  void finishPendingSequence();
  void sleepFor(int milliseconds);
  int terminalRows() const;
  void takeResize();

  TerminalSettings settings_;
  bool started_ = false;
  bool utf8Locale_ = false;  // nl_langinfo(CODESET) said UTF-8
  bool restored_ = false;
  bool inputEnded_ = false;
  int lastTermination_ = 0;
  ::term* terminal_ = nullptr;  // the terminfo entry the capabilities come from
  Palette palette_ = Palette::Monochrome;
  KeyDecoder decoder_;

  FrameWriter writer_;
  std::string frame_;             // the bytes of one frame, kept for its capacity
  std::string cursorShapeReset_;  // Se: the terminal's own cursor shape again
  int shownRows_ = 0;
  int shownColumns_ = 0;
  bool repaintDue_ = false;  // the terminal was resized or taken over again
  int64_t lastBellMs_ = -1000000;

  // What the last frame was made from, so that an unchanged screen costs
  // nothing to present.
  uint64_t shownWrites_ = 0;
  int shownCursorPos_ = -1;  // row * 65536 + column the last frame saw
  int shownCursorLines_ = -1;

  // Busy callers poll once per line or row; the terminal itself is asked
  // only when a key may have come since (pollDue_) or now and then.
  bool pollDue_ = true;
  bool moreInput_ = false;   // the last read filled its buffer
  bool keyUnshown_ = false;  // a key was taken since the last frame
  int64_t keyTakenUs_ = 0;   // when the first such key was taken
  int callsSincePoll_ = 0;
  int64_t lastPollUs_ = 0;
  int64_t lastPresentUs_ = 0;
};

}  // namespace brim
