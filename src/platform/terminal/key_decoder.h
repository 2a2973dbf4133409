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
// that it never turns into typed text; so are mouse reports (X10, SGR and
// urxvt forms). Modified keys get the codes of the PC's enhanced keyboard
// (Ctrl-Up 8Dh, Alt-Left 9Bh, Shift-F1 54h ...); Alt with a key that has no
// PC code gives nothing, never an Esc and a key.
//
// A bracketed paste (CSI 200 ~ ... CSI 201 ~) is kept as it came and handed
// over as one PASTE_KEY with its text beside it (takePaste).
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
  // True inside a paste: its end may take longer to come than a key's.
  bool inPaste() const { return state_ == State::Paste; }

  bool hasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only valid when hasKey() is true.
  BiosKey takeKey();
  // The text of the PASTE_KEY takeKey returned last (empty once taken).
  std::string takePaste();
  // Forget decoded keys and any half sequence.
  void clear();
  // Forget decoded keys, a pending Esc and a half key sequence; a paste
  // still arriving goes on being read (its end must not turn into keys).
  void dropKeys();

 private:
  enum class State : uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, Utf8, Skip, Paste };

  void ground(uint8_t byte);
  void escape(uint8_t byte);
  void altKey(uint8_t byte);
  void skip(uint8_t byte);
  void paste(uint8_t byte);
  void addPasteByte(uint8_t byte);
  void endPaste();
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
  // Skip: bytes still to drop (a mouse report's three, the rest of a UTF-8
  // character typed with Alt); skipAny_: whatever they are.
  int skipLeft_ = 0;
  bool skipAny_ = false;
  // The paste being read, how much of its end marker has come, and the
  // texts of pasted keys not yet taken, oldest first.
  std::string pasteText_;
  size_t pasteEndMatched_ = 0;
  std::deque<std::string> pastes_;
  std::string takenPaste_;
  // UTF-8 character being assembled.
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
  char32_t utf8Min_ = 0;
  std::deque<BiosKey> keys_;
};

}  // namespace brim
