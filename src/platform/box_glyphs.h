// Code page 437's single-line box drawing characters and the arrow marks
// that boxes on the screen are drawn with.
#pragma once

namespace brim::glyph {

inline constexpr char TOP_LEFT = '\xDA';
inline constexpr char TOP_RIGHT = '\xBF';
inline constexpr char BOTTOM_LEFT = '\xC0';
inline constexpr char BOTTOM_RIGHT = '\xD9';
inline constexpr char HORIZONTAL = '\xC4';
inline constexpr char VERTICAL = '\xB3';
inline constexpr char UP_ARROW = '\x18';
inline constexpr char DOWN_ARROW = '\x19';

}  // namespace brim::glyph
