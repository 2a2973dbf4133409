// The shadow screen: every row reaches video memory through writeScreenLine,
// which compares it with the copy kept here and skips rows that are the
// same (unless every row is to be written).
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_state.h"

namespace brim {

struct Editor;

inline constexpr int16_t WRITE_CHANGED_ROWS = 0;
inline constexpr int16_t WRITE_ALL_ROWS = 2;

// Blank the shadow and the attribute row for the current screen size.
void createScreenImage(Editor& ed);
// text holds screenColumns characters; attr 0 takes the per-cell pattern of
// the attribute row, any other value colours the whole row.
void writeScreenLine(Editor& ed, const std::string& text, int row, uint8_t attr);
// Set the per-cell attributes used by rows written with attribute 0.
void setAttrRow(Editor& ed, const std::string& attrs);
void setScreenWriteMode(Editor& ed, int16_t mode);
// Whether row still holds, in the shadow and on the screen, what was drawn
// from tag (a tag that is not all zero): no other write reached it since.
// Never while every row is to be written.
bool screenRowHolds(const Editor& ed, int row, const ScreenRowTag& tag);
// Row now holds what was drawn from tag; any writeScreenLine to it forgets.
void tagScreenRow(Editor& ed, int row, const ScreenRowTag& tag);
// Scroll rows top .. bottom by one, the full screen width, in video memory
// and in the shadow alike (direction 0 up, 1 down; the freed row becomes
// blanks in attr), so that the shadow still tells which rows need writing.
void scrollScreenRows(Editor& ed, int direction, int top, int bottom, uint8_t attr);

}  // namespace brim
