#include "screen/key_queue.h"

#include <utility>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"

namespace brim {
namespace {

std::string encodeKey(BiosKey k) {
  if (k.ascii != 0) return std::string(1, static_cast<char>(k.ascii));
  std::string two(1, '\0');
  two += static_cast<char>(k.scan);
  return two;
}

bool fits(const KeyQueue& q, int bytes) {
  const int used = (q.writeIndex - q.readIndex + KEY_QUEUE_SIZE) % KEY_QUEUE_SIZE;
  return used + bytes <= KEY_QUEUE_SIZE - 1;
}

// The user hears of a key that was refused the moment it arrives.
void tellOfRefusal(Editor& ed, Msg refusal) {
  if (refusal == Msg::None) return;
  if (ed.hooks.showMessage != nullptr) ed.hooks.showMessage(ed, refusal);
  if (refusal == Msg::AbortKey) requestAbort(ed);
}

// A paste is one key: it is queued whole or, when the queue is full, lost
// whole with the queue's message.
void enqueuePaste(Editor& ed, std::string text) {
  KeyQueue& q = ed.screen.keys;
  if (!fits(q, 2)) {
    tellOfRefusal(ed, Msg::KeyQueueFull);
    return;
  }
  q.pastes.push_back({q.writeIndex, std::move(text)});
  typeKeys(ed, encodeKey(PASTE_KEY));
}

}  // namespace

bool keyQueued(const Editor& ed) { return ed.screen.keys.readIndex != ed.screen.keys.writeIndex; }

bool keyAvailable(Editor& ed) {
  if (ed.machine.keyPending()) {
    const BiosKey k = ed.machine.takeKey();
    if (k == PASTE_KEY) {
      enqueuePaste(ed, ed.machine.takePaste());
    } else {
      KeyQueue& q = ed.screen.keys;
      // The character goes along only when both bytes of its key fit.
      const int room = (q.readIndex - q.writeIndex - 1 + KEY_QUEUE_SIZE) % KEY_QUEUE_SIZE;
      if (k.ascii == 0 && k.scan == SCAN_UNICODE_CHARACTER && room >= 2) q.unicodeCharacters.push_back(k.unicode);
      typeKeys(ed, encodeKey(k));
    }
  }
  return keyQueued(ed);
}

uint8_t nextKeyByte(Editor& ed) {
  KeyQueue& q = ed.screen.keys;
  if (q.readIndex == q.writeIndex) return NO_KEY;
  if (!q.pastes.empty() && q.pastes.front().index == q.readIndex) q.pastes.pop_front();
  uint8_t b = q.buffer[static_cast<size_t>(q.readIndex)];
  q.readIndex = (q.readIndex + 1) % KEY_QUEUE_SIZE;
  // Whoever reads a character key, and whether it is used or dropped, its
  // character leaves the list with it.
  if (q.scanCodeNext) {
    q.scanCodeNext = false;
    if (b == SCAN_UNICODE_CHARACTER && !q.unicodeCharacters.empty()) {
      q.lastUnicodeCharacter = q.unicodeCharacters.front();
      q.unicodeCharacters.pop_front();
    }
  } else if (b == 0x00) {
    q.scanCodeNext = true;
  }
  return b;
}

uint8_t peekKeyByte(const Editor& ed) {
  const KeyQueue& q = ed.screen.keys;
  return q.readIndex == q.writeIndex ? NO_KEY : q.buffer[static_cast<size_t>(q.readIndex)];
}

char32_t lastUnicodeCharacter(const Editor& ed) { return ed.screen.keys.lastUnicodeCharacter; }

Msg enqueueKeys(Editor& ed, const std::string& bytes) {
  KeyQueue& q = ed.screen.keys;
  // Only a lone first byte of the abort sequence can match a key.
  if (!bytes.empty() && bytes.size() <= q.abortSequence.size() &&
      q.abortSequence.compare(0, bytes.size(), bytes) == 0) {
    return Msg::AbortKey;
  }
  for (char c : bytes) {
    int next = (q.writeIndex + 1) % KEY_QUEUE_SIZE;
    if (next == q.readIndex) return Msg::KeyQueueFull;  // this byte and the rest are lost
    q.buffer[static_cast<size_t>(q.writeIndex)] = static_cast<uint8_t>(c);
    q.writeIndex = next;
  }
  return Msg::None;
}

void typeKeys(Editor& ed, const std::string& bytes) { tellOfRefusal(ed, enqueueKeys(ed, bytes)); }

void flushKeyQueue(Editor& ed) {
  KeyQueue& q = ed.screen.keys;
  q.writeIndex = q.readIndex;
  q.pastes.clear();
  q.unicodeCharacters.clear();
  q.scanCodeNext = false;
}

bool pasteNext(const Editor& ed) {
  const KeyQueue& q = ed.screen.keys;
  return !q.pastes.empty() && q.pastes.front().index == q.readIndex;
}

std::string takePaste(Editor& ed) {
  KeyQueue& q = ed.screen.keys;
  if (!pasteNext(ed)) return {};
  std::string text = std::move(q.pastes.front().text);
  q.pastes.pop_front();
  q.readIndex = (q.readIndex + 2) % KEY_QUEUE_SIZE;
  return text;
}

void discardTypedKeys(Editor& ed) { ed.machine.discardTypedKeys(); }

std::string readKeyDirect(Editor& ed) {
  if (!ed.machine.keyPending()) return {};
  const BiosKey k = ed.machine.takeKey();
  // Nothing read this way takes a paste.
  if (k == PASTE_KEY) static_cast<void>(ed.machine.takePaste());
  return encodeKey(k);
}

bool waitForKey(Editor& ed) { return ed.machine.waitForInput(); }

}  // namespace brim
