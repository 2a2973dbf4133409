// The key table is a constant (shell/command_table.h); start-up loads the
// abort sequence the key queue matches keys against.
#include <cstdint>
#include <string>

#include "core/editor.h"
#include "shell/command_table.h"
#include "shell/dispatch.h"

namespace brim {
namespace {

// Only its first byte can match a single key.
constexpr char ABORT_SEQUENCE[] = {static_cast<char>(ABORT_KEY), 0x00};

}  // namespace

void loadAbortSequence(Editor& ed) { ed.screen.keys.abortSequence.assign(ABORT_SEQUENCE, sizeof ABORT_SEQUENCE); }

}  // namespace brim
