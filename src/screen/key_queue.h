// The key queue: every key byte the commands see passes through here, from
// the keyboard BIOS into a 512-byte ring, with the abort key caught on the
// way in. Extended keys travel as two bytes, 00h then the scan code. A
// paste travels as one such key, its text held beside the ring, so that it
// keeps its place among the keys typed around it; whoever reads the key as
// two plain bytes drops the text with it.
#pragma once

#include <cstdint>
#include <string>

#include "core/msg.h"

namespace brim {

struct Editor;

// Move at most one key from the keyboard into the queue (never waits), then
// answer whether a byte is waiting.
bool keyAvailable(Editor& ed);
// True when a byte is already queued; does not look at the keyboard.
bool keyQueued(const Editor& ed);
// The next queued byte, or NO_KEY (FFh) when the queue is empty.
uint8_t nextKeyByte(Editor& ed);
// The byte nextKeyByte would return, left in the queue.
uint8_t peekKeyByte(const Editor& ed);
// The character of the SCAN_UNICODE_CHARACTER key whose scan code
// nextKeyByte returned last.
char32_t lastUnicodeCharacter(const Editor& ed);
// Queue key bytes as if typed. A lone abort key is never queued
// (Msg::AbortKey); a full queue drops the bytes that do not fit
// (Msg::KeyQueueFull); Msg::None when all went in. Nothing is shown.
[[nodiscard]] Msg enqueueKeys(Editor& ed, const std::string& bytes);
// enqueueKeys for keys the user typed: the user is told of a refusal at
// once (through the shell's message hook), and the abort key then requests
// the abort.
void typeKeys(Editor& ed, const std::string& bytes);
// Drop everything queued.
void flushKeyQueue(Editor& ed);
// True when the next queued key is a paste.
bool pasteNext(const Editor& ed);
// Take the paste that pasteNext announced (both its key bytes) and give
// its text: the bytes as the terminal sent them (see Machine::takePaste).
std::string takePaste(Editor& ed);
// Drop the keys typed so far that the queue has not taken yet, also those
// the keyboard has not decoded (see Machine::discardTypedKeys).
void discardTypedKeys(Editor& ed);
// One key straight from the keyboard, bypassing the queue, without waiting:
// one or two bytes, or empty when no key is waiting.
std::string readKeyDirect(Editor& ed);
// Block until a key may be waiting; false when input has ended for good.
bool waitForKey(Editor& ed);

}  // namespace brim
