/*
 * Checks the code page 437 tables in both directions: a sweep over the codes shows that glyphs are
 * printable, distinct and convert back, and a short list pins particular glyphs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/cp437.h"

namespace quill::text {
namespace {

TEST(CodePage437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 shows the same blank as 32 and would fail the check for distinct
  // glyphs.
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const char32_t glyph = Cp437ToUnicode(c);
    EXPECT_GE(glyph, 0x20u) << "code " << code << " would reach the terminal as a control";
    EXPECT_NE(glyph, 0x7Fu) << "code " << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
    EXPECT_EQ(UnicodeToCp437(glyph), c) << "code " << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), 32);  // a typed blank is 32, not 0
}

TEST(CodePage437, KnownGlyphs) {
  const std::pair<uint8_t, char32_t> known[] = {
      {1, U'☺'},   {3, U'♥'},   {16, U'►'},  {24, U'↑'},  {31, U'▼'},  {127, U'⌂'},
      {130, U'é'}, {156, U'£'}, {176, U'░'}, {178, U'▓'}, {186, U'║'}, {196, U'─'},
      {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {227, U'π'}, {250, U'·'}, {251, U'√'},
  };
  for (const auto& [code, glyph] : known) {
    EXPECT_EQ(Cp437ToUnicode(code), glyph) << "code " << int(code);
  }
  // A character without a code gives no value, not a substitute.
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
  // Two characters lead to 225, but only one can come back from it.
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);  // drawn as ß
}

}  // namespace
}  // namespace quill::text
