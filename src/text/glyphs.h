// Code page 437 characters the screens draw, by name. Program texts are code page 437 bytes.
#pragma once

#include <cstdint>

namespace quill::glyph {

inline constexpr char kUpTriangle = '\x1E';     // 30
inline constexpr char kDownTriangle = '\x1F';   // 31
inline constexpr char kRightTriangle = '\x10';  // 16
inline constexpr char kUpArrow = '\x18';        // 24
inline constexpr char kDownArrow = '\x19';      // 25
inline constexpr char kTerminator = '\xE3';     // 227, pi: ends every snippet text line
inline constexpr char kCheckMark = '\xFB';      // 251, square root: "new" mark and check mark
inline constexpr char kSpecialMark = '\xAF';    // 175, right guillemet: "special" mark
inline constexpr char kLightShade = '\xB0';     // 176
inline constexpr char kMediumShade = '\xB1';    // 177
inline constexpr char kDarkShade = '\xB2';      // 178
inline constexpr char kFullBlock = '\xDB';      // 219
inline constexpr char kLowerHalf = '\xDC';      // 220
inline constexpr char kUpperHalf = '\xDF';      // 223
inline constexpr char kMiddleDot = '\xFA';      // 250
inline constexpr char kLeftHalf = '\xDD';       // 221
inline constexpr char kRightHalf = '\xDE';      // 222
inline constexpr char kRightArrow = '\x1A';     // 26
inline constexpr char kLeftArrow = '\x1B';      // 27
inline constexpr char kCloseMark = '\xFE';      // 254, the square of a window's close button
inline constexpr char kPressedMark = '\x0F';    // 15, the close button while it closes

// Single line set.
inline constexpr char kTopLeft = '\xDA';      // 218
inline constexpr char kHorizontal = '\xC4';   // 196
inline constexpr char kTopRight = '\xBF';     // 191
inline constexpr char kVertical = '\xB3';     // 179
inline constexpr char kBottomLeft = '\xC0';   // 192
inline constexpr char kBottomRight = '\xD9';  // 217
inline constexpr char kTeeRight = '\xC3';     // 195
inline constexpr char kTeeDown = '\xC2';      // 194
inline constexpr char kTeeUp = '\xC1';        // 193
// Double line set.
inline constexpr char kDoubleTopLeft = '\xC9';      // 201
inline constexpr char kDoubleHorizontal = '\xCD';   // 205
inline constexpr char kDoubleTopRight = '\xBB';     // 187
inline constexpr char kDoubleVertical = '\xBA';     // 186
inline constexpr char kDoubleBottomLeft = '\xC8';   // 200
inline constexpr char kDoubleBottomRight = '\xBC';  // 188

}  // namespace quill::glyph
