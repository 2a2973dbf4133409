#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"

namespace brim {
namespace {

// An editing or function key: its scan code alone and with Ctrl held. Keys
// for which the PC keyboard has no separate Ctrl code give the plain one.
struct PcKey {
  uint8_t plain;
  uint8_t ctrl;
};

constexpr PcKey KEY_UP{0x48, 0x48};
constexpr PcKey KEY_DOWN{0x50, 0x50};
constexpr PcKey KEY_LEFT{0x4B, 0x73};
constexpr PcKey KEY_RIGHT{0x4D, 0x74};
constexpr PcKey KEY_HOME{0x47, 0x77};
constexpr PcKey KEY_END{0x4F, 0x75};
constexpr PcKey KEY_PGUP{0x49, 0x84};
constexpr PcKey KEY_PGDN{0x51, 0x76};
constexpr PcKey KEY_INS{0x52, 0x52};
constexpr PcKey KEY_DEL{0x53, 0x53};
constexpr PcKey fkey(int n) {  // F1-F10 are 3Bh-44h, F11 and F12 85h, 86h
  const auto code = static_cast<uint8_t>(n <= 10 ? 0x3A + n : 0x85 + (n - 11));
  return {code, code};
}

constexpr uint8_t SCAN_BACKTAB = 0x0F;  // Shift-Tab
constexpr uint8_t SCAN_CTRL_2 = 0x03;   // Ctrl-@ arrives as a NUL byte

constexpr uint8_t ESC = 0x1B;

// Final letters CSI and SS3 share: cursor keys, Home/End, F1-F4.
const PcKey* letterKey(uint8_t final) {
  static constexpr PcKey F1 = fkey(1), F2 = fkey(2), F3 = fkey(3), F4 = fkey(4);
  switch (final) {
    case 'A': return &KEY_UP;
    case 'B': return &KEY_DOWN;
    case 'C': return &KEY_RIGHT;
    case 'D': return &KEY_LEFT;
    case 'H': return &KEY_HOME;
    case 'F': return &KEY_END;
    case 'P': return &F1;
    case 'Q': return &F2;
    case 'R': return &F3;
    case 'S': return &F4;
    default: return nullptr;
  }
}

// rxvt's lower-case arrows (Shift after CSI, Ctrl after SS3).
const PcKey* rxvtArrow(uint8_t final) {
  switch (final) {
    case 'a': return &KEY_UP;
    case 'b': return &KEY_DOWN;
    case 'c': return &KEY_RIGHT;
    case 'd': return &KEY_LEFT;
    default: return nullptr;
  }
}

// The number of "CSI n ~" (also rxvt's "CSI n ^", "$", "@").
const PcKey* numberedKey(int n) {
  static constexpr PcKey F[13] = {{0, 0},   fkey(1), fkey(2), fkey(3),  fkey(4),  fkey(5), fkey(6),
                                  fkey(7), fkey(8), fkey(9), fkey(10), fkey(11), fkey(12)};
  switch (n) {
    case 1: case 7: return &KEY_HOME;
    case 2: return &KEY_INS;
    case 3: return &KEY_DEL;
    case 4: case 8: return &KEY_END;
    case 5: return &KEY_PGUP;
    case 6: return &KEY_PGDN;
    case 11: case 12: case 13: case 14: case 15: return &F[n - 10];
    case 17: case 18: case 19: case 20: case 21: return &F[n - 11];
    case 23: case 24: return &F[n - 12];
    default: return nullptr;
  }
}

// Alt with a letter or a digit row key, sent as Esc and the character.
uint8_t altScan(uint8_t ch) {
  static constexpr uint8_t LETTERS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (ch >= 'a' && ch <= 'z') return LETTERS[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return LETTERS[ch - 'A'];
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x78 + (ch - '1'));
  switch (ch) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    default: return 0;
  }
}

// The application keypad's SS3 keys, as the characters on their caps.
uint8_t keypadChar(uint8_t final) {
  static constexpr char KEYPAD[] = "*+,-./0123456789";  // SS3 j .. SS3 y
  if (final >= 'j' && final <= 'y') return static_cast<uint8_t>(KEYPAD[final - 'j']);
  switch (final) {
    case 'M': return 0x0D;
    case 'X': return '=';
    default: return 0;
  }
}

constexpr size_t MAX_PARAMS = 16;

// Splits "a;b" into numbers; empty fields are 1, as in xterm's encoding.
// Fails on anything but digits and ';' (private markers, intermediates).
bool parseParams(const std::string& params, int (&out)[3], int& count) {
  count = 0;
  if (params.empty()) return true;
  int value = 0;
  bool digits = false;
  for (size_t i = 0; i <= params.size(); ++i) {
    const char c = i < params.size() ? params[i] : ';';
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 9999) value = 9999;
      digits = true;
    } else if (c == ';') {
      if (count == 3) return false;
      out[count++] = digits ? value : 1;
      value = 0;
      digits = false;
    } else {
      return false;
    }
  }
  return true;
}

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
bool hasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

}  // namespace

void KeyDecoder::feed(const std::string& s) {
  for (char c : s) feed(static_cast<uint8_t>(c));
}

void KeyDecoder::feed(uint8_t byte) {
  switch (state_) {
    case State::Ground: ground(byte); break;
    case State::Escape: escape(byte); break;
    case State::Csi: csi(byte); break;
    case State::CsiBracket:
      state_ = State::Ground;
      if (byte < 0x20 || byte >= 0x7F) {
        ground(byte);
      } else if (byte >= 'A' && byte <= 'E') {
        const PcKey k = fkey(byte - 'A' + 1);
        emit({0, k.plain});
      }
      break;
    case State::Ss3: ss3(byte); break;
    case State::Utf8: utf8(byte); break;
  }
}

void KeyDecoder::ground(uint8_t byte) {
  if (byte == ESC) {
    state_ = State::Escape;
  } else if (byte == 0x7F || byte == 0x08) {
    emit({0x08, 0});  // Backspace, whichever byte the terminal uses for it
  } else if (byte == 0x00) {
    emit({0, SCAN_CTRL_2});
  } else if (byte < 0x80) {
    emit({byte, 0});
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::Utf8;
    if (byte < 0xE0) {
      utf8Left_ = 1;
      utf8Value_ = byte & 0x1F;
      utf8Min_ = 0x80;
    } else if (byte < 0xF0) {
      utf8Left_ = 2;
      utf8Value_ = byte & 0x0F;
      utf8Min_ = 0x800;
    } else {
      utf8Left_ = 3;
      utf8Value_ = byte & 0x07;
      utf8Min_ = 0x10000;
    }
  }
  // Any other byte >= 80h cannot start a UTF-8 character: dropped.
}

void KeyDecoder::utf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::Ground;  // broken character: drop it, keep the byte
    ground(byte);
    return;
  }
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
  if (--utf8Left_ > 0) return;
  state_ = State::Ground;
  const char32_t cp = utf8Value_;
  if (cp < utf8Min_ || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  // Only the code page's upper half is typed as its byte: a glyph that
  // stands for a control byte (a typed arrow or smiley) must not turn into
  // a command, and FFh means "no key" to the editor. Every other
  // character goes on whole, for the text to keep or refuse.
  const int b = unicodeToCp437(cp);
  if (b >= 0x80 && b <= 0xFE) {
    emit({static_cast<uint8_t>(b), 0});
  } else {
    emit({0, SCAN_UNICODE_CHARACTER, cp});
  }
}

void KeyDecoder::startSequence(State s) {
  state_ = s;
  params_.clear();
  overlong_ = false;
}

void KeyDecoder::escape(uint8_t byte) {
  if (byte == '[') {
    startSequence(State::Csi);
  } else if (byte == 'O') {
    startSequence(State::Ss3);
  } else if (byte == ESC) {
    emit({ESC, 0});  // the first Esc was a key of its own; the second waits
  } else if (const uint8_t scan = altScan(byte); scan != 0) {
    state_ = State::Ground;
    emit({0, scan});
  } else {
    // Esc typed just before another key: both are keys.
    state_ = State::Ground;
    emit({ESC, 0});
    ground(byte);
  }
}

void KeyDecoder::csi(uint8_t byte) {
  if (byte == '$' && !params_.empty()) {  // rxvt's Shift final, not an intermediate
    state_ = State::Ground;
    finishCsi(byte);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (params_.size() < MAX_PARAMS) {
      params_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    finishCsi(byte);
  } else {
    state_ = State::Ground;  // not a sequence after all: drop what came so far
    ground(byte);
  }
}

void KeyDecoder::ss3(uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (params_.size() < MAX_PARAMS) {
      params_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    finishSs3(byte);
  } else {
    state_ = State::Ground;
    ground(byte);
  }
}

void KeyDecoder::finishCsi(uint8_t final) {
  int p[3] = {1, 1, 1};
  int count = 0;
  if (overlong_ || !parseParams(params_, p, count) || count > 2) return;  // swallowed
  const int first = count >= 1 ? p[0] : 1;

  if (const PcKey* k = letterKey(final)) {
    // xterm: CSI 1;5D; older forms put the modifier first: CSI 5D.
    if (count == 2 && first != 1) return;
    const int mod = count == 2 ? p[1] : first;
    emit({0, hasCtrl(mod) ? k->ctrl : k->plain});
    return;
  }
  switch (final) {
    case '[':
      if (params_.empty()) state_ = State::CsiBracket;  // linux console F1-F5
      return;
    case 'Z':
      if (count <= 1 && first == 1) emit({0, SCAN_BACKTAB});
      return;
    case '~': case '^': case '@': case '$': {
      if (count == 0) return;
      const PcKey* k = numberedKey(first);
      if (k == nullptr) return;
      bool ctrl = false;
      if (final == '~') ctrl = count == 2 && hasCtrl(p[1]);
      else if (final == '$') ctrl = false;
      else if (count == 1) ctrl = true;  // rxvt: ^ Ctrl, @ Ctrl-Shift
      else return;
      emit({0, ctrl ? k->ctrl : k->plain});
      return;
    }
    default:
      if (const PcKey* k = rxvtArrow(final); k != nullptr && params_.empty()) emit({0, k->plain});
      return;
  }
}

void KeyDecoder::finishSs3(uint8_t final) {
  int p[3] = {1, 1, 1};
  int count = 0;
  if (overlong_ || !parseParams(params_, p, count) || count > 2) return;
  if (const PcKey* k = letterKey(final)) {
    const int mod = count == 0 ? 1 : p[count - 1];
    emit({0, hasCtrl(mod) ? k->ctrl : k->plain});
    return;
  }
  if (count != 0) return;
  if (const PcKey* k = rxvtArrow(final)) {
    emit({0, k->ctrl});
  } else if (const uint8_t ch = keypadChar(final); ch != 0) {
    emit({ch, 0});
  }
}

void KeyDecoder::flushPending() {
  switch (state_) {
    case State::Ground: break;
    case State::Escape: emit({ESC, 0}); break;
    case State::Csi:
      if (params_.empty()) {  // Esc and "[" typed quickly: two keys
        emit({ESC, 0});
        emit({'[', 0});
      }
      break;
    case State::Ss3:
      if (params_.empty()) emit({0, altScan('O')});
      break;
    case State::CsiBracket:
    case State::Utf8: break;  // half a sequence or character: dropped
  }
  state_ = State::Ground;
}

BiosKey KeyDecoder::takeKey() {
  if (keys_.empty()) return {};
  const BiosKey k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::clear() {
  keys_.clear();
  state_ = State::Ground;
  params_.clear();
}

}  // namespace brim
