#include "prompt/sequence_key.h"

#include "core/control.h"
#include "core/editor.h"
#include "screen/key_queue.h"

namespace brim {
namespace {

constexpr uint8_t FOLD_MASK = 0x1F;

bool isLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The windows are brought up to date through the shell's hook; without one
// there is nothing to draw, so the wait goes straight to the keyboard.
bool displayUpToDate(Editor& ed) { return ed.hooks.updateDisplay == nullptr || ed.hooks.updateDisplay(ed); }

}  // namespace

uint8_t readSequenceKey(Editor& ed) {
  // Keep the screen current while the user thinks; once it is, sleep until
  // input arrives rather than polling.
  while (!keyAvailable(ed) && !abortRequested(ed)) {
    if (!displayUpToDate(ed) || keyAvailable(ed) || abortRequested(ed)) continue;
    if (!waitForKey(ed)) {
      requestAbort(ed);  // input has ended for good: nothing will complete the sequence
      break;
    }
  }
  if (abortRequested(ed)) return NO_KEY;
  // A paste ends the sequence unused and stays queued: it goes into the
  // text as a paste, never as the key that completes a command.
  if (pasteNext(ed)) return NO_KEY;
  const uint8_t b = nextKeyByte(ed);
  if (b == 0x00) {
    static_cast<void>(nextKeyByte(ed));  // extended keys never complete a sequence
    return NO_KEY;
  }
  if (isLetter(b)) return static_cast<uint8_t>(b & FOLD_MASK);
  return b;
}

}  // namespace brim
