#include "platform/terminal/key_decoder.h"

#include <utility>

#include "platform/cp437.h"

namespace brim {
namespace {

// An editing or function key's scan codes on the PC's enhanced keyboard:
// alone, with Shift, with Ctrl and with Alt. The cursor keys have no Shift
// code of their own (Shift-Up is Up).
struct PcKey {
  uint8_t plain;
  uint8_t shift;
  uint8_t ctrl;
  uint8_t alt;
};

constexpr PcKey KEY_UP{0x48, 0x48, 0x8D, 0x98};
constexpr PcKey KEY_DOWN{0x50, 0x50, 0x91, 0xA0};
constexpr PcKey KEY_LEFT{0x4B, 0x4B, 0x73, 0x9B};
constexpr PcKey KEY_RIGHT{0x4D, 0x4D, 0x74, 0x9D};
constexpr PcKey KEY_HOME{0x47, 0x47, 0x77, 0x97};
constexpr PcKey KEY_END{0x4F, 0x4F, 0x75, 0x9F};
constexpr PcKey KEY_PGUP{0x49, 0x49, 0x84, 0x99};
constexpr PcKey KEY_PGDN{0x51, 0x51, 0x76, 0xA1};
constexpr PcKey KEY_INS{0x52, 0x52, 0x92, 0xA2};
constexpr PcKey KEY_DEL{0x53, 0x53, 0x93, 0xA3};
// F1-F10 are 3Bh-44h, with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h; F11
// and F12 are 85h/86h, 87h/88h, 89h/8Ah, 8Bh/8Ch.
constexpr PcKey fkey(int n) {
  if (n <= 10) {
    const auto c = static_cast<uint8_t>(0x3A + n);
    return {c, static_cast<uint8_t>(c + 0x19), static_cast<uint8_t>(c + 0x23), static_cast<uint8_t>(c + 0x2D)};
  }
  const auto c = static_cast<uint8_t>(0x85 + (n - 11));
  return {c, static_cast<uint8_t>(c + 2), static_cast<uint8_t>(c + 4), static_cast<uint8_t>(c + 6)};
}

constexpr uint8_t SCAN_BACKTAB = 0x0F;  // Shift-Tab
constexpr uint8_t SCAN_CTRL_2 = 0x03;   // Ctrl-@ arrives as a NUL byte

constexpr uint8_t ESC = 0x1B;

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
constexpr int MOD_NONE = 1;
constexpr int MOD_SHIFT = 2;
constexpr int MOD_CTRL = 5;
constexpr int MOD_CTRL_SHIFT = 6;

// The code of k with the modifiers of xterm's parameter mod; Alt (or Meta)
// wins over Ctrl, Ctrl over Shift.
uint8_t modifiedScan(const PcKey& k, int mod) {
  const int bits = mod > 1 ? mod - 1 : 0;
  if ((bits & 2) != 0 || (bits & 8) != 0) return k.alt;
  if ((bits & 4) != 0) return k.ctrl;
  if ((bits & 1) != 0) return k.shift;
  return k.plain;
}

// Bytes left in a UTF-8 character that starts with lead, or 0 when lead
// cannot start one.
int utf8Continuations(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// What a terminal sends around a paste (xterm's bracketed paste mode).
constexpr int PASTE_START = 200;
constexpr char PASTE_END[] = "\x1b[201~";
constexpr size_t PASTE_END_LENGTH = sizeof PASTE_END - 1;
// More than the text store can ever hold: a paste this long stops at the
// store's limit anyway, so its tail is dropped here rather than kept.
constexpr size_t PASTE_LIMIT = 1u << 20;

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
  static constexpr PcKey F[13] = {{0, 0, 0, 0}, fkey(1), fkey(2), fkey(3),  fkey(4),  fkey(5), fkey(6),
                                  fkey(7),      fkey(8), fkey(9), fkey(10), fkey(11), fkey(12)};
  switch (n) {
    case 1:
    case 7: return &KEY_HOME;
    case 2: return &KEY_INS;
    case 3: return &KEY_DEL;
    case 4:
    case 8: return &KEY_END;
    case 5: return &KEY_PGUP;
    case 6: return &KEY_PGDN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return &F[n - 10];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return &F[n - 11];
    case 23:
    case 24: return &F[n - 12];
    default: return nullptr;
  }
}

// Alt with a letter or a digit row key, sent as Esc and the character.
uint8_t altScan(uint8_t ch) {
  static constexpr uint8_t LETTERS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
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
        emit({0, modifiedScan(fkey(byte - 'A' + 1), MOD_NONE)});
      }
      break;
    case State::Ss3: ss3(byte); break;
    case State::Utf8: utf8(byte); break;
    case State::Skip: skip(byte); break;
    case State::Paste: paste(byte); break;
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
    // The first Esc was a key of its own; the second waits. (rxvt's Alt
    // before a cursor key's sequence looks just like this, and is taken
    // so: an Esc typed right before an arrow must not be lost.)
    emit({ESC, 0});
  } else {
    altKey(byte);
  }
}

// Alt held with the key that sent byte: letters and the digit row have PC
// codes; Alt with any other character does nothing, a UTF-8 one included.
// A control key right after an Esc is taken as a key of its own: that is
// what an Esc typed just before a command key looks like when both arrive
// together (typed ahead, or over a slow link).
void KeyDecoder::altKey(uint8_t byte) {
  state_ = State::Ground;
  if (byte < 0x20 || byte == 0x7F) {
    emit({ESC, 0});
    ground(byte);
  } else if (const uint8_t scan = altScan(byte); scan != 0) {
    emit({0, scan});
  } else if (const int more = utf8Continuations(byte); more > 0) {
    state_ = State::Skip;
    skipLeft_ = more;
    skipAny_ = false;
  }
}

void KeyDecoder::skip(uint8_t byte) {
  if (!skipAny_ && (byte & 0xC0) != 0x80) {
    state_ = State::Ground;  // the character broke off: the byte is a key
    ground(byte);
    return;
  }
  if (--skipLeft_ == 0) state_ = State::Ground;
}

void KeyDecoder::paste(uint8_t byte) {
  for (;;) {
    if (byte == static_cast<uint8_t>(PASTE_END[pasteEndMatched_])) {
      if (++pasteEndMatched_ == PASTE_END_LENGTH) endPaste();
      return;
    }
    if (pasteEndMatched_ == 0) {
      addPasteByte(byte);
      return;
    }
    // Not the end after all: what looked like its start is pasted text, and
    // this byte may begin the end again.
    for (size_t i = 0; i < pasteEndMatched_; ++i) addPasteByte(static_cast<uint8_t>(PASTE_END[i]));
    pasteEndMatched_ = 0;
  }
}

void KeyDecoder::addPasteByte(uint8_t byte) {
  if (pasteText_.size() < PASTE_LIMIT) pasteText_ += static_cast<char>(byte);
}

void KeyDecoder::endPaste() {
  state_ = State::Ground;
  pasteEndMatched_ = 0;
  pastes_.push_back(std::move(pasteText_));
  pasteText_.clear();
  emit(PASTE_KEY);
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
    emit({0, modifiedScan(*k, mod)});
    return;
  }
  switch (final) {
    case '[':
      if (params_.empty()) state_ = State::CsiBracket;  // linux console F1-F5
      return;
    case 'M':
      // An X10 mouse report: button and position follow as three raw bytes.
      // (The SGR and urxvt forms carry them as parameters.)
      if (params_.empty()) {
        state_ = State::Skip;
        skipLeft_ = 3;
        skipAny_ = true;
      }
      return;
    case 'Z':
      if (count <= 1 && first == 1) emit({0, SCAN_BACKTAB});
      return;
    case '~':
    case '^':
    case '@':
    case '$': {
      if (count == 0) return;
      if (final == '~' && count == 1 && first == PASTE_START) {
        state_ = State::Paste;
        pasteText_.clear();
        pasteEndMatched_ = 0;
        return;
      }
      const PcKey* k = numberedKey(first);
      if (k == nullptr) return;
      int mod = MOD_NONE;
      if (final == '~')
        mod = count == 2 ? p[1] : MOD_NONE;
      else if (count != 1)
        return;
      else if (final == '$')
        mod = MOD_SHIFT;  // rxvt: $ Shift, ^ Ctrl, @ Ctrl-Shift
      else
        mod = final == '^' ? MOD_CTRL : MOD_CTRL_SHIFT;
      emit({0, modifiedScan(*k, mod)});
      return;
    }
    default:
      // rxvt's Shift arrows: Shift adds nothing to an arrow.
      if (const PcKey* k = rxvtArrow(final); k != nullptr && params_.empty()) emit({0, modifiedScan(*k, MOD_SHIFT)});
      return;
  }
}

void KeyDecoder::finishSs3(uint8_t final) {
  int p[3] = {1, 1, 1};
  int count = 0;
  if (overlong_ || !parseParams(params_, p, count) || count > 2) return;
  if (const PcKey* k = letterKey(final)) {
    const int mod = count == 0 ? MOD_NONE : p[count - 1];
    emit({0, modifiedScan(*k, mod)});
    return;
  }
  if (count != 0) return;
  if (const PcKey* k = rxvtArrow(final)) {
    emit({0, modifiedScan(*k, MOD_CTRL)});  // rxvt's Ctrl arrows
  } else if (const uint8_t ch = keypadChar(final); ch != 0) {
    emit({ch, 0});
  }
}

void KeyDecoder::flushPending() {
  switch (state_) {
    case State::Ground: break;
    case State::Escape: emit({ESC, 0}); break;
    case State::Csi: break;  // Alt-[ or half a sequence: nothing
    case State::Ss3:
      if (params_.empty()) emit({0, altScan('O')});
      break;
    case State::Paste:
      // The paste's end never came: what did is the paste.
      for (size_t i = 0; i < pasteEndMatched_; ++i) addPasteByte(static_cast<uint8_t>(PASTE_END[i]));
      endPaste();
      break;
    case State::CsiBracket:
    case State::Utf8:
    case State::Skip: break;  // half a sequence or character: dropped
  }
  state_ = State::Ground;
}

BiosKey KeyDecoder::takeKey() {
  if (keys_.empty()) return {};
  const BiosKey k = keys_.front();
  keys_.pop_front();
  if (k == PASTE_KEY && !pastes_.empty()) {
    takenPaste_ = std::move(pastes_.front());
    pastes_.pop_front();
  } else {
    takenPaste_.clear();
  }
  return k;
}

std::string KeyDecoder::takePaste() {
  std::string text = std::move(takenPaste_);
  takenPaste_.clear();
  return text;
}

void KeyDecoder::clear() {
  keys_.clear();
  pastes_.clear();
  takenPaste_.clear();
  pasteText_.clear();
  pasteEndMatched_ = 0;
  state_ = State::Ground;
  params_.clear();
}

void KeyDecoder::dropKeys() {
  keys_.clear();
  pastes_.clear();
  takenPaste_.clear();
  if (state_ != State::Paste) state_ = State::Ground;
}

}  // namespace brim
