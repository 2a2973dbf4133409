// A machine without a terminal, for tests: video memory read back as text
// and attribute rows, a scripted keyboard, a clock that never really sleeps,
// settable memory figures and screen size, and the real DOS file layer over
// a directory of the test's own.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace brim {

struct HeadlessSettings {
  int normalRows = 25;
  int tallRows = 50;  // 43 for an EGA
  // The display's whole area (what a terminal of that size offers); resize()
  // changes it as a terminal being resized would.
  int displayRows = 25;
  int displayColumns = 80;
  bool ega = true;          // an EGA/VGA BIOS answers
  bool monochrome = false;  // a mode-7 adapter
  uint32_t freeBytes = 600u * 1024u;
  uint32_t stringBytes = 60000u;
  uint64_t hostMemoryBytes = 256ull << 20;  // what a large store may be sized from
  bool utf8Locale = false;                  // the locale's character set is UTF-8
};

class HeadlessMachine : public Machine {
 public:
  // C:\ and C:'s current directory are both hostDir.
  explicit HeadlessMachine(const std::string& hostDir, HeadlessSettings settings = {});

  // ---- Scripted keyboard
  void pushKey(BiosKey key, int afterPolls = 0);
  // Plain characters as ASCII keys.
  void type(const std::string& text);
  // A paste of bytes (as a terminal sends them between its paste brackets),
  // arriving as one PASTE_KEY.
  void paste(const std::string& bytes, int afterPolls = 0);
  size_t keysWaiting() const { return keys_.size(); }
  uint64_t polls() const { return polls_; }
  // Called when the editor waits for a key and none is scripted; it may
  // inspect the screen and push more keys. With none pushed, input ends.
  std::function<void(HeadlessMachine&)> onStarved;

  // ---- Reading the screen (rows counted from 1)
  std::string rowText(int row) const;
  std::vector<uint8_t> rowAttrs(int row) const;

  // ---- Clock and speaker
  uint64_t elapsedMs() const { return elapsedMs_; }
  const std::vector<std::pair<int, int>>& tones() const { return tones_; }

  HeadlessSettings& settings() { return settings_; }
  // The display is resized to rows x columns: displaySize reports it from now on.
  void resize(int rows, int columns);

  bool egaPresent() const override { return settings_.ega; }
  void displaySize(int& rows, int& columns) override;
  bool keyPending() override;
  BiosKey takeKey() override;
  bool waitForInput() override;
  bool inputClosed() const override { return closed_ && keys_.empty(); }
  std::string takePaste() override;
  void discardTypedKeys() override;
  uint32_t freeConventionalBytes() const override { return settings_.freeBytes; }
  uint64_t hostMemoryBytes() const override { return settings_.hostMemoryBytes; }
  uint32_t freeStringBytes() const override { return settings_.stringBytes; }
  void tone(int hz, int ticks) override;
  void pause(int milliseconds) override;
  bool utf8Locale() const override { return settings_.utf8Locale; }

 protected:
  int tallRows() const override { return settings_.tallRows; }
  int normalRows() const override { return settings_.normalRows; }
  bool monochrome() const override { return settings_.monochrome; }

 private:
  struct Scripted {
    BiosKey key;
    int pollsLeft;
    std::string pasted;  // the text of a PASTE_KEY
  };
  HeadlessSettings settings_;
  std::deque<Scripted> keys_;
  uint64_t polls_ = 0;
  uint64_t elapsedMs_ = 0;
  std::vector<std::pair<int, int>> tones_;
  bool closed_ = false;
  bool inStarved_ = false;
  std::string takenPaste_;
};

}  // namespace brim
