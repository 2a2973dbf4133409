// Test harness: a fresh editor on a headless machine over a temporary
// directory, keys in a readable notation, and the screen read back.
//
// Key notation: plain characters type themselves; names in angle brackets
// give the others: <Enter> <Esc> <Tab> <BS> <Ctrl-A>..<Ctrl-Z> <Up> <Down>
// <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <Ctrl-Left>
// <Ctrl-Right> <Ctrl-Home> <Ctrl-End> <Ctrl-PgUp> <Ctrl-PgDn> <F1>..<F10>
// and <lt> for a literal "<".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "support/printing.h"

namespace brim::test {

// A directory that exists for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Write or read a file below the directory, bytes exactly.
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;

 private:
  std::string path_;
};

// Parse the key notation into BIOS keys. Unknown names fail the test.
std::vector<BiosKey> parseKeys(const std::string& script);

class HeadlessEditor {
 public:
  explicit HeadlessEditor(HeadlessSettings settings = {});

  // Initialise as the program would after its banner, with this command tail.
  void start(const std::string& commandTail = "");
  // Queue keys (see the notation above).
  void keys(const std::string& script);
  // Run the main loop until no key is waiting and the deferred work is done.
  void runUntilIdle(int maxTurns = 1000000);

  std::string row(int r) const { return machine->rowText(r); }
  std::vector<uint8_t> attrs(int r) const { return machine->rowAttrs(r); }

  TempDir dir;
  std::unique_ptr<HeadlessMachine> machine;
  std::unique_ptr<Editor> ed;
};

}  // namespace brim::test
