// Between a text's stored lines and its file's bytes: the bytes a line is
// written as in its text's encoding, and the line end after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace brim {

struct Editor;

// The bytes a stored line is written to its file as, in an encoding
// (TEXT_*); trailing blanks are the caller's business.
std::string fileBytesOfLine(std::string_view stored, int16_t encoding);
// What follows line h in its file when another line comes after it.
std::string_view lineEndOf(const Editor& ed, LineHandle h);
// The encoding of the text line h belongs to, as the windows showing it
// keep it; TEXT_BYTES for lines no window shows.
int16_t encodingOfLine(const Editor& ed, LineHandle h);
// The encoding of the text a textId names; TEXT_BYTES when no window shows it.
int16_t encodingOfText(const Editor& ed, int16_t textId);

}  // namespace brim
