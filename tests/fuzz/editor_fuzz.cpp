// Random keys and a random file for a whole headless editor, with the state
// checks of the unit tests after every key.
//
// An input is read as:
//   byte 0            set-up bits: 1 the /E switch (tall screen), 2 a
//                     43-row adapter instead of a 50-row one, 4 a
//                     monochrome adapter, 8 no file on the command line,
//                     16 memory for only about 400 lines, 32 memory for
//                     the full 5,461 (else about 1,400: the idle work
//                     visits every handle, so a smaller pool runs faster)
//   bytes 1 .. FFh    the file FUZZ.TXT named on the command line, up to
//                     the first FFh byte (without one, there is no file
//                     text and the rest is all keys)
//   the rest          keys: 00h and the byte after it are an extended key
//                     with that scan code, except 00h F0h n, which is a
//                     paste of the n bytes after it; any other byte is that key; FFh
//                     switches between handing the keys over one at a time,
//                     each once the editor waits for it, and all at once
//                     until the next FFh (typing ahead)
// When the keys run out, input ends, which ends every question and then
// the editor. The directory also holds a second file, a subdirectory with
// a file in it and the message file.
//
// With EDITOR_FUZZ_SHOW set in the environment, the screen is printed at
// every wait, to follow what an input does. EDITOR_FUZZ_STRICT applies the
// rules that hold between commands also inside them, while a question or
// message waits.
//
// A broken state or an integrity failure of the text store aborts with a
// description, so the fuzzer keeps the input as a crash.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "file/file_commands.h"
#include "platform/headless_machine.h"
#include "screen/key_queue.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/invariants.h"

namespace {

namespace fs = std::filesystem;
using brim::test::editorViolation;
using brim::test::Moment;

constexpr uint8_t SEPARATOR = 0xFF;
constexpr uint8_t TALL = 1;
constexpr uint8_t EGA_43 = 2;
constexpr uint8_t MONOCHROME = 4;
constexpr uint8_t NO_FILE = 8;
constexpr uint8_t LITTLE_MEMORY = 16;
constexpr uint8_t FULL_MEMORY = 32;
constexpr uint32_t LITTLE_MEMORY_BYTES = 140000;
constexpr uint32_t USUAL_MEMORY_BYTES = 190000;
constexpr uint32_t FULL_MEMORY_BYTES = 640u * 1024u;

// A headless machine on which the text store's integrity failure, which
// would quietly end the process, becomes a crash the fuzzer keeps.
class FuzzMachine : public brim::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void restoreDisplay() override {
    std::fprintf(stderr, "editor_fuzz: the text store gave up (integrity failure)\n");
    std::abort();
  }
};

std::string readWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeWhole(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

const std::string& messageFile() {
  static const std::string text = readWhole(fs::path(BRIM_SOURCE_DIR) / "data" / "BRIMLOCK.MSG");
  return text;
}

// A fresh directory per input, removed afterwards.
class Scratch {
 public:
  Scratch() {
    std::string templ = (fs::temp_directory_path() / "brimlock-fuzz-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror("editor_fuzz: mkdtemp");
      std::abort();
    }
    path = templ;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  fs::path path;
};

struct ScriptKey {
  brim::BiosKey key;
  std::string pasted;  // the text of a PASTE_KEY
};

struct Script {
  uint8_t setup = 0;
  std::string file;
  // Each group is handed over at once when the editor waits.
  std::vector<std::vector<ScriptKey>> groups;
};

Script parse(const uint8_t* data, size_t size) {
  Script s;
  if (size == 0) return s;
  s.setup = data[0];
  size_t i = 1;
  size_t sep = i;
  while (sep < size && data[sep] != SEPARATOR) ++sep;
  if (sep < size) {
    s.file.assign(reinterpret_cast<const char*>(data + i), sep - i);
    i = sep + 1;
  }
  bool together = false;
  while (i < size) {
    const uint8_t b = data[i++];
    if (b == SEPARATOR) {
      together = !together;
      if (together) s.groups.emplace_back();
      continue;
    }
    ScriptKey k{{b, 0}, {}};
    if (b == 0) {
      k.key.scan = i < size ? data[i++] : 0;
    }
    if (k.key == brim::PASTE_KEY) {
      const size_t n = i < size ? data[i++] : 0;
      const size_t taken = std::min(n, size - i);
      k.pasted.assign(reinterpret_cast<const char*>(data + i), taken);
      i += taken;
    }
    if (!together || s.groups.empty()) s.groups.emplace_back();
    s.groups.back().push_back(k);
  }
  return s;
}

void showScreen(const brim::HeadlessMachine& m, const brim::Editor& ed, size_t group) {
  std::fprintf(stderr, "---- waiting for key group %zu\n", group);
  for (int r = 1; r <= ed.screen.display.screenRows; ++r) {
    std::string row = m.rowText(r).substr(0, 80);
    for (char& c : row) {
      if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F) c = '.';
    }
    std::fprintf(stderr, "%2d|%s|\n", r, row.c_str());
  }
}

[[noreturn]] void report(const std::string& violation, size_t group, const Script& s) {
  std::fprintf(stderr, "editor_fuzz: broken state before key group %zu of %zu: %s\n", group, s.groups.size(),
               violation.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Script script = parse(data, size);
  Scratch dir;
  writeWhole(dir.path / "BRIMLOCK.MSG", messageFile());
  writeWhole(dir.path / "other.txt", "another file\r\nof two lines\r\n");
  fs::create_directory(dir.path / "sub");
  writeWhole(dir.path / "sub" / "inner.txt", "inside\n");
  const bool withFile = (script.setup & NO_FILE) == 0;
  if (withFile) writeWhole(dir.path / "fuzz.txt", script.file);

  brim::HeadlessSettings settings;
  settings.tallRows = (script.setup & EGA_43) != 0 ? 43 : 50;
  settings.monochrome = (script.setup & MONOCHROME) != 0;
  settings.freeBytes = (script.setup & LITTLE_MEMORY) != 0 ? LITTLE_MEMORY_BYTES
                       : (script.setup & FULL_MEMORY) != 0 ? FULL_MEMORY_BYTES
                                                           : USUAL_MEMORY_BYTES;
  FuzzMachine machine(dir.path.string(), settings);
  brim::Editor ed(machine);

  std::string tail = withFile ? "FUZZ.TXT" : "";
  if ((script.setup & TALL) != 0) tail += " /E";
  brim::takeCommandTail(ed, tail);

  // Every wait hands over the next group once the state has been checked.
  // The waits inside a command (questions, messages) come through the
  // machine; the one between commands is the main loop's, run here as
  // runEditor runs it, so that it gets the full check.
  size_t next = 0;
  const bool show = std::getenv("EDITOR_FUZZ_SHOW") != nullptr;
  auto handOver = [&](brim::HeadlessMachine& m, Moment moment) {
    if (show) showScreen(m, ed, next);
    if (const std::string bad = editorViolation(ed, moment); !bad.empty()) report(bad, next, script);
    if (next == script.groups.size()) return false;
    for (const ScriptKey& k : script.groups[next]) {
      if (k.key == brim::PASTE_KEY) {
        m.paste(k.pasted);
      } else {
        m.pushKey(k.key);
      }
    }
    ++next;
    return true;
  };
  const Moment inside = std::getenv("EDITOR_FUZZ_STRICT") != nullptr ? Moment::betweenCommands : Moment::withinCommand;
  machine.onStarved = [&](brim::HeadlessMachine& m) { handOver(m, inside); };

  brim::initialise(ed);
  if (ed.shell.initFailed) return 0;
  brim::ControlState& control = ed.control;
  brim::SlotArray<std::string>& names = ed.window.fileName;
  while (!control.quitRequested) {
    while (names[ed.window.currentWindow].empty() && !control.quitRequested &&
           !(machine.inputClosed() && !brim::keyQueued(ed))) {
      brim::readFile(ed);
    }
    if (control.quitRequested || brim::runTurn(ed)) continue;
    if (!handOver(machine, Moment::betweenCommands) && !brim::waitForKey(ed)) break;
  }
  return 0;
}
