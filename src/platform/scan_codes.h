// BIOS scan codes of the PC's extended keys, the second byte of an
// extended key in the key queue: the ones the command table, the list box
// and the help box read.
#pragma once

#include <cstdint>

namespace brim::scan {
inline constexpr uint8_t F1 = 0x3B;
inline constexpr uint8_t HOME = 0x47;
inline constexpr uint8_t UP = 0x48;
inline constexpr uint8_t PGUP = 0x49;
inline constexpr uint8_t LEFT = 0x4B;
inline constexpr uint8_t RIGHT = 0x4D;
inline constexpr uint8_t END = 0x4F;
inline constexpr uint8_t DOWN = 0x50;
inline constexpr uint8_t PGDN = 0x51;
inline constexpr uint8_t INS = 0x52;
inline constexpr uint8_t DEL = 0x53;
inline constexpr uint8_t CTRL_LEFT = 0x73;
inline constexpr uint8_t CTRL_RIGHT = 0x74;
inline constexpr uint8_t CTRL_END = 0x75;
inline constexpr uint8_t CTRL_PGDN = 0x76;
inline constexpr uint8_t CTRL_HOME = 0x77;
inline constexpr uint8_t CTRL_PGUP = 0x84;
}  // namespace brim::scan
