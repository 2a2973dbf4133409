/*
 * Gives the headless tests a temporary directory, a parser for key scripts and an editor on a
 * simulated machine. A test writes its files, calls start(), queues keys and then calls
 * runUntilIdle(), which runs the turns that act on them. Problems met here are reported to
 * GoogleTest but do not stop the test.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/entry.h"
#include "shell/main_loop.h"

namespace brim::test {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "brimlock-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  char* made = mkdtemp(templ.data());
  if (made == nullptr) {
    ADD_FAILURE() << "cannot create a temporary directory";
    return;
  }
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The path is empty when creation failed, and then there is nothing to remove. The error code
  // keeps a file system error from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty file; exists() tells
// them apart.
std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& relative) const {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path_) / relative, ec);
}

std::vector<BiosKey> parseKeys(const std::string& script) {
  static const std::map<std::string, BiosKey> named = {
      {"Enter", {0x0D, 0x1C}},   {"Esc", {0x1B, 0x01}},    {"Tab", {0x09, 0x0F}},   {"BS", {0x08, 0x0E}},
      {"lt", {'<', 0}},          {"Up", {0, 0x48}},        {"Down", {0, 0x50}},     {"Left", {0, 0x4B}},
      {"Right", {0, 0x4D}},      {"Home", {0, 0x47}},      {"End", {0, 0x4F}},      {"PgUp", {0, 0x49}},
      {"PgDn", {0, 0x51}},       {"Ins", {0, 0x52}},       {"Del", {0, 0x53}},      {"Ctrl-Left", {0, 0x73}},
      {"Ctrl-Right", {0, 0x74}}, {"Ctrl-Home", {0, 0x77}}, {"Ctrl-End", {0, 0x75}}, {"Ctrl-PgUp", {0, 0x84}},
      {"Ctrl-PgDn", {0, 0x76}},
  };
  std::vector<BiosKey> out;
  for (size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    // A '<' with no '>' after it stands for itself; <lt> types one where a '>' follows later.
    size_t close = c == '<' ? script.find('>', i + 1) : std::string::npos;
    if (close == std::string::npos) {
      out.push_back({static_cast<uint8_t>(c), 0});
      continue;
    }
    std::string name = script.substr(i + 1, close - i - 1);
    i = close;
    if (auto it = named.find(name); it != named.end()) {
      out.push_back(it->second);
    } else if (name.size() == 6 && name.rfind("Ctrl-", 0) == 0 && name[5] >= 'A' && name[5] <= 'Z') {
      // Letters count from 1, so <Ctrl-K> gives 10 + 1 = 0x0B.
      out.push_back({static_cast<uint8_t>(name[5] - 'A' + 1), 0});
    } else if (name.size() >= 2 && name[0] == 'F' && std::atoi(name.c_str() + 1) >= 1 &&
               std::atoi(name.c_str() + 1) <= 10) {
      // F1 gives scan code 0x3B and F10 gives 0x44, with character 0.
      out.push_back({0, static_cast<uint8_t>(0x3A + std::atoi(name.c_str() + 1))});
    } else {
      ADD_FAILURE() << "unknown key name <" << name << ">";
    }
  }
  return out;
}

HeadlessEditor::HeadlessEditor(HeadlessSettings settings) {
  machine = std::make_unique<HeadlessMachine>(dir.path(), settings);
  ed = std::make_unique<Editor>(*machine);
}

// The tail goes in first so that its switches are known when the display is set up. No turn is run
// yet.
void HeadlessEditor::start(const std::string& commandTail) {
  takeCommandTail(*ed, commandTail);
  initialise(*ed);
}

void HeadlessEditor::keys(const std::string& script) {
  for (BiosKey k : parseKeys(script)) machine->pushKey(k);
}

void HeadlessEditor::runUntilIdle(int maxTurns) {
  for (int turn = 0; turn < maxTurns; ++turn) {
    if (ed->control.quitRequested) return;
    // A turn may report no work while keys still wait, so idle needs both conditions.
    if (!runTurn(*ed) && machine->keysWaiting() == 0) return;
  }
  ADD_FAILURE() << "the editor did not become idle";
}

}  // namespace brim::test
