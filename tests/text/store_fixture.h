// A fresh editor whose text store is sized from a chosen memory figure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "text/store_sizing.h"

namespace brim::test {

struct StoreSetup {
  uint32_t freeBytes = 64000;  // 4000 paragraphs
  int16_t reserveKB = 0;
  int16_t heldBack = 0;
  bool large = false;  // sized as the /L switch sizes it, from hostBytes
  uint64_t hostBytes = 8ull << 20;
};

class TextStore {
 public:
  explicit TextStore(StoreSetup s = {}) : machine(dir.path(), settingsFor(s)), ed(machine) {
    ed.shell.systemReserveKB = s.reserveKB;
    ed.shell.heldBackHandles = s.heldBack;
    ed.shell.largeTexts = s.large ? TRUE_FLAG : FALSE_FLAG;
    sized = sizeLineStore(ed);
  }

  // A new line holding text, through the checked allocation.
  LineHandle line(const std::string& text) {
    LineHandle h = allocLine(ed, static_cast<int>(text.size()));
    EXPECT_NE(h, NO_LINE);
    if (h != NO_LINE) putLine(ed, text, h);
    return h;
  }

  TempDir dir;
  HeadlessMachine machine;
  Editor ed;
  bool sized = false;

 private:
  static HeadlessSettings settingsFor(const StoreSetup& s) {
    HeadlessSettings hs;
    hs.freeBytes = s.freeBytes;
    hs.hostMemoryBytes = s.hostBytes;
    return hs;
  }
};

}  // namespace brim::test
