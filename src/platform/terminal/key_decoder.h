// Turns the bytes a terminal sends for key presses into PC keyboard keys
// (ASCII code and scan code), the way the keyboard BIOS would report them.
//
// All the escape sequences the editor understands live in key_decoder.cpp,
// in one set of tables. Terminals disagree about how to encode the same key
// and terminfo entries are often incomplete (tmux, screen), so the decoder
// accepts every common form itself instead of trusting terminfo: CSI and SS3
// cursor keys, the "~" forms of the editing keys, xterm modifier parameters,
// rxvt's "^" / "$" / "@" finals and its SS3 a-d, and the linux console's
// CSI [ A-E function keys. A sequence it does not know is swallowed whole so
// that it never turns into typed text.
//
// The decoder is pure: it is fed bytes and, when the terminal has sent nothing
// for a short while, told to finish what it started (flushPending), which is
// how a lone Esc is told from the start of a sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/machine.h"

namespace brim {

class KeyDecoder {
 public:
  // One byte from the terminal.
  void feed(uint8_t byte);
  // Convenience for tests and pasted text: feed every byte of s.
  void feed(const std::string& s);
  // Nothing more came for a while: a pending Esc becomes the Esc key, an
  // Esc O becomes Alt-O, a half sequence is dropped.
  void flushPending();
  // True while a sequence (or a UTF-8 character) has started but not ended.
  bool incomplete() const { return state_ != State::Ground; }

  bool hasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only valid when hasKey() is true.
  BiosKey takeKey();
  // Forget decoded keys and any half sequence.
  void clear();

 private:
  enum class State : uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  void ground(uint8_t byte);
  void escape(uint8_t byte);
  void csi(uint8_t byte);
  void ss3(uint8_t byte);
  void utf8(uint8_t byte);
  void finishCsi(uint8_t final);
  void finishSs3(uint8_t final);
  void startSequence(State s);
  void emit(BiosKey key) { keys_.push_back(key); }

  State state_ = State::Ground;
  // Parameter and intermediate bytes of the sequence being read.
  std::string params_;
  bool overlong_ = false;  // params_ stopped growing; the sequence is junk
  // UTF-8 character being assembled.
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
  char32_t utf8Min_ = 0;
  std::deque<BiosKey> keys_;
};

}  // namespace brim
