/*
 * Parses ESCDELAY strictly by hand, falling back to a delay chosen by session type.
 */
#include "platform/terminal/escape_delay.h"

#include <stdlib.h>

namespace brim {

int escapeDelayMs(const char* escdelay, bool remote) {
  const int fallback = remote ? REMOTE_ESCAPE_DELAY_MS : LOCAL_ESCAPE_DELAY_MS;
  if (escdelay == nullptr || *escdelay == '\0') return fallback;
  int value = 0;
  for (const char* c = escdelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return fallback;
    value = value * 10 + (*c - '0');
    // Tested after every digit, so value peaks at 600009 (60000 * 10 + 9) and a long digit string
    // cannot overflow it.
    if (value > MAX_ESCAPE_DELAY_MS) return fallback;
  }
  return value;
}

int escapeDelayFromEnvironment() {
  const bool remote = getenv("SSH_CONNECTION") != nullptr || getenv("SSH_TTY") != nullptr;
  return escapeDelayMs(getenv("ESCDELAY"), remote);
}

}  // namespace brim
