// How long a lone Esc waits for the rest of an escape sequence before it
// counts as the Esc key. Curses programs take ESCDELAY (milliseconds) from
// the environment; without it a remote session gets longer, since a key's
// bytes can arrive split by a slow link.
#pragma once

namespace brim {

inline constexpr int LOCAL_ESCAPE_DELAY_MS = 25;
inline constexpr int REMOTE_ESCAPE_DELAY_MS = 100;
inline constexpr int MAX_ESCAPE_DELAY_MS = 60000;

// escdelay: the ESCDELAY value or nullptr; remote: an SSH session. A value
// that is not a whole number from 0 to MAX_ESCAPE_DELAY_MS is ignored.
int escapeDelayMs(const char* escdelay, bool remote);
// The same from this process's environment (ESCDELAY, SSH_CONNECTION, SSH_TTY).
int escapeDelayFromEnvironment();

}  // namespace brim
