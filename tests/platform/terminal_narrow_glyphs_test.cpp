/*
 * Checks the table that gives each of the 256 character codes one byte for a terminal without
 * Unicode, either plain ASCII or a line-drawing letter flagged as alternate.
 */
#include <gtest/gtest.h>

#include "platform/terminal/narrow_glyphs.h"

namespace quill::platform::terminal {
namespace {

TEST(TerminalCodePage437, NarrowTerminalsGetPrintableStandIns) {
  const auto plain = NarrowGlyphTable("");
  const auto vt100 = NarrowGlyphTable("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(plain[code].alternate) << code;
    EXPECT_GE(plain[code].byte, 0x20) << code;
    // The range 0x20 to 0x7E keeps out control bytes and DEL, which a terminal would act on or
    // swallow.
    EXPECT_LT(plain[code].byte, 0x7F) << code;
  }
  EXPECT_EQ(plain[0xC4].byte, '-');
  EXPECT_EQ(plain[0xBA].byte, '|');
  EXPECT_EQ(plain[0xC9].byte, '+');
  EXPECT_EQ(plain[0x82].byte, 'e');
  EXPECT_TRUE(vt100[0xCD].alternate);  // ═ as the line-drawing horizontal
  EXPECT_EQ(vt100[0xCD].byte, 'q');
  EXPECT_FALSE(vt100['A'].alternate);
}

}  // namespace
}  // namespace quill::platform::terminal
