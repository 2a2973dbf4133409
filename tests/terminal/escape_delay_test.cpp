/*
 * Pins down how long the terminal code waits after an escape byte: first the rule on plain
 * arguments, then the same rule fed from environment variables, which a guard object clears and
 * restores around the test.
 */
#include "platform/terminal/escape_delay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace brim {
namespace {

// Whole numbers from 0 to 60000 are taken as they are. Anything else falls back to 25 locally or
// 100 remotely: 60001 is refused, and "12ms" is not read as 12.
TEST(EscapeDelay, FromEscdelayOrTheKindOfSession) {
  const struct {
    const char* escdelay;
    bool remote;
    int ms;
  } cases[] = {
      {nullptr, false, 25}, {nullptr, true, 100},       {"", false, 25},   {"", true, 100},
      {"0", false, 0},      {"250", true, 250},         {"5", true, 5},    {"60000", false, 60000},
      {"60001", false, 25}, {"99999999999", true, 100}, {"-5", false, 25}, {"12ms", true, 100},
      {" 40", false, 25},   {"abc", false, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeDelayMs(c.escdelay, c.remote), c.ms)
        << (c.escdelay ? c.escdelay : "(unset)") << " remote " << c.remote;
  }
}

// The variables as this test found them, put back afterwards.
class Environment {
 public:
  // Cleared first, because a run over SSH would otherwise give 100 where the test expects 25.
  Environment() {
    for (const char* name : NAMES) {
      const char* v = getenv(name);
      saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  ~Environment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      // The optional keeps a variable set to nothing apart from an unset one.
      if (saved_[i])
        setenv(NAMES[i], saved_[i]->c_str(), 1);
      else
        unsetenv(NAMES[i]);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  static constexpr const char* NAMES[] = {"ESCDELAY", "SSH_CONNECTION", "SSH_TTY"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(EscapeDelay, ReadsTheEnvironment) {
  Environment env;
  EXPECT_EQ(escapeDelayFromEnvironment(), 25);
  setenv("SSH_TTY", "/dev/pts/3", 1);
  EXPECT_EQ(escapeDelayFromEnvironment(), 100);
  // Removed so that SSH_CONNECTION has to give 100 alone.
  unsetenv("SSH_TTY");
  setenv("SSH_CONNECTION", "10.0.0.1 5000 10.0.0.2 22", 1);
  EXPECT_EQ(escapeDelayFromEnvironment(), 100);
  // SSH_CONNECTION is still set, so 40 shows that ESCDELAY wins.
  setenv("ESCDELAY", "40", 1);
  EXPECT_EQ(escapeDelayFromEnvironment(), 40);
}

}  // namespace
}  // namespace brim
