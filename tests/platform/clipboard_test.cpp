// The clipboard escape: base64 as RFC 4648 has it, inside OSC 52.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

namespace quill::platform {
namespace {

// The lengths cover each remainder by three: one byte over gives "==", two give "=". The last case
// has bytes above 7Fh, which must not be taken as negative.
TEST(Clipboard, Base64OfTheStandardsVectors) {
  const struct {
    std::string_view bytes, base64;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xC3\x9F\n\xFF", "w58K/w=="}};
  for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes), c.base64) << c.bytes;
}

TEST(Clipboard, TheEscapeNamesTheClipboardSelection) {
  // The "c" picks the clipboard, and BEL ends the sequence.
  EXPECT_EQ(ClipboardEscape("hi\n"), "\x1b]52;c;aGkK\x07");
}

}  // namespace
}  // namespace quill::platform
