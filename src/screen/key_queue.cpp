#include "screen/key_queue.h"

#include "prompt/messages.h"
#include "shell/control.h"
#include "shell/editor.h"

namespace brim {
namespace {

std::string encodeKey(BiosKey k) {
  if (k.ascii != 0) return std::string(1, static_cast<char>(k.ascii));
  std::string two(1, '\0');
  two += static_cast<char>(k.scan);
  return two;
}

}  // namespace

bool keyQueued(const Editor& ed) { return ed.screen.keys.readIndex != ed.screen.keys.writeIndex; }

bool keyAvailable(Editor& ed) {
  if (ed.machine.keyPending()) {
    const BiosKey k = ed.machine.takeKey();
    KeyQueue& q = ed.screen.keys;
    // The character goes along only when both bytes of its key fit.
    const int room = (q.readIndex - q.writeIndex - 1 + KEY_QUEUE_SIZE) % KEY_QUEUE_SIZE;
    if (k.ascii == 0 && k.scan == SCAN_UNICODE_CHARACTER && room >= 2) q.unicodeCharacters.push_back(k.unicode);
    enqueueKeys(ed, encodeKey(k));
  }
  return keyQueued(ed);
}

uint8_t nextKeyByte(Editor& ed) {
  KeyQueue& q = ed.screen.keys;
  if (q.readIndex == q.writeIndex) return NO_KEY;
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

void enqueueKeys(Editor& ed, const std::string& bytes) {
  KeyQueue& q = ed.screen.keys;
  // Only a lone first byte of the abort sequence can match a key.
  if (!bytes.empty() && bytes.size() <= q.abortSequence.size() &&
      q.abortSequence.compare(0, bytes.size(), bytes) == 0) {
    showMessage(ed, MSG_ABORT_KEY);
    requestAbort(ed);
    return;
  }
  for (char c : bytes) {
    int next = (q.writeIndex + 1) % KEY_QUEUE_SIZE;
    if (next == q.readIndex) {
      showMessage(ed, MSG_KEY_QUEUE_FULL);  // this byte and the rest are lost
      return;
    }
    q.buffer[static_cast<size_t>(q.writeIndex)] = static_cast<uint8_t>(c);
    q.writeIndex = next;
  }
}

void flushKeyQueue(Editor& ed) {
  KeyQueue& q = ed.screen.keys;
  q.writeIndex = q.readIndex;
  q.unicodeCharacters.clear();
  q.scanCodeNext = false;
}

std::string readKeyDirect(Editor& ed) {
  if (!ed.machine.keyPending()) return {};
  return encodeKey(ed.machine.takeKey());
}

bool waitForKey(Editor& ed) { return ed.machine.waitForInput(); }

}  // namespace brim
