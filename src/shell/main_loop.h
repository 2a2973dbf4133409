// Initialisation and the editor's single loop: one key's command per turn,
// or, with no key waiting, one pass of deferred work that gives way to the
// next key.
#pragma once

namespace brim {

struct Editor;

// Initialise, then run turns until the editor is told to quit or input
// ends for good. Returns at once when initialisation fails.
void runEditor(Editor& ed);
// Bring every subsystem into its starting state; sets initFailed when
// memory is short.
void initialise(Editor& ed);
// One turn of the loop. Returns false when there was nothing to do: no key
// waiting and no deferred work left (the caller may then wait for input).
bool runTurn(Editor& ed);
// One command step for the next queued key.
void processKey(Editor& ed);
// One pass of deferred work; false when it found nothing to do.
bool idleWork(Editor& ed);

}  // namespace brim
