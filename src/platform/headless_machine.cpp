/*
 * Plays a keyboard from a queue and a clock from a counter, so that no call here sleeps. Only the
 * front key's delay runs down, one step for each keyPending, until takeKey removes it.
 * waitForInput drops that delay, or lets onStarved push keys when the queue is empty, and closes
 * input if none came; a later push opens it again.
 */
#include "platform/headless_machine.h"

#include <algorithm>
#include <utility>

namespace brim {

HeadlessMachine::HeadlessMachine(const std::string& hostDir, HeadlessSettings settings)
    : Machine(DosFiles(hostDir, hostDir)), settings_(settings) {
  // Called here and not in the base constructor, where the overridden monochrome() and
  // normalRows() could not be reached yet.
  setTextMode();
}

void HeadlessMachine::pushKey(BiosKey key, int afterPolls) {
  keys_.push_back({key, afterPolls, {}});
  closed_ = false;
}

void HeadlessMachine::paste(const std::string& bytes, int afterPolls) {
  keys_.push_back({PASTE_KEY, afterPolls, bytes});
  closed_ = false;
}

void HeadlessMachine::type(const std::string& text) {
  for (char c : text) pushKey({static_cast<uint8_t>(c), 0});
}

bool HeadlessMachine::keyPending() {
  ++polls_;
  if (keys_.empty()) return false;
  // A delay of 2 answers false twice and true on the third poll.
  if (keys_.front().pollsLeft > 0) {
    --keys_.front().pollsLeft;
    return false;
  }
  return true;
}

BiosKey HeadlessMachine::takeKey() {
  if (keys_.empty()) return {};
  BiosKey k = keys_.front().key;
  // Each key taken replaces these bytes, so takePaste must come before the next takeKey.
  takenPaste_ = std::move(keys_.front().pasted);
  keys_.pop_front();
  return k;
}

std::string HeadlessMachine::takePaste() {
  std::string text = std::move(takenPaste_);
  takenPaste_.clear();
  return text;
}

// The keys already typed are those a poll would hand over now.
void HeadlessMachine::discardTypedKeys() {
  while (keyPending()) takeKey();
}

bool HeadlessMachine::waitForInput() {
  if (!keys_.empty()) {
    keys_.front().pollsLeft = 0;  // time passes while the editor waits
    return true;
  }
  // The flag keeps a callback that itself waits for input from being entered again.
  if (onStarved && !inStarved_) {
    inStarved_ = true;
    onStarved(*this);
    inStarved_ = false;
  }
  if (!keys_.empty()) return waitForInput();
  closed_ = true;
  return false;
}

void HeadlessMachine::resize(int rows, int columns) {
  settings_.displayRows = rows;
  settings_.displayColumns = columns;
}

void HeadlessMachine::displaySize(int& rows, int& columns) {
  rows = settings_.displayRows;
  columns = settings_.displayColumns;
}

void HeadlessMachine::tone(int hz, int ticks) {
  tones_.emplace_back(hz, ticks);
  // Ticks count as 55 ms: 18 of them add 990.
  elapsedMs_ += static_cast<uint64_t>(ticks) * 55u;
}

void HeadlessMachine::pause(int milliseconds) {
  if (milliseconds > 0) elapsedMs_ += static_cast<uint64_t>(milliseconds);
}

std::string HeadlessMachine::rowText(int row) const {
  std::string s;
  const int cols = videoColumns();
  if (row < 1 || row > std::max(textRows(), MAX_VIDEO_ROWS)) return s;
  s.reserve(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) s += static_cast<char>(cellChar((row - 1) * cols + c));
  return s;
}

std::vector<uint8_t> HeadlessMachine::rowAttrs(int row) const {
  std::vector<uint8_t> a;
  const int cols = videoColumns();
  if (row < 1 || row > std::max(textRows(), MAX_VIDEO_ROWS)) return a;
  a.reserve(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) a.push_back(cellAttr((row - 1) * cols + c));
  return a;
}

}  // namespace brim
