// A library the program opens only when a feature first needs it.
#include "platform/optional_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quill::platform {
namespace {

// The message outlives a library object, so it is taken once first to drop what an earlier test
// left. Two failed loads then leave one message, and taking it empties it.
TEST(OptionalLibrary, AMissingLibraryIsNamedWithItsPackageOnce) {
  TakeMissingLibraryMessage();
  OptionalLibrary library("libquill-absent.so.7", "libquill-absent7", "printing");
  EXPECT_FALSE(library.Load());
  EXPECT_FALSE(library.Load());
  const std::string message = TakeMissingLibraryMessage();
  EXPECT_NE(message.find("printing needs libquill-absent.so.7 (Debian package libquill-absent7)"),
            std::string::npos)
      << message;
  EXPECT_EQ(TakeMissingLibraryMessage(), "");
  void (*nothing)() = nullptr;
  EXPECT_FALSE(library.Bind("anything", nothing));
}

TEST(OptionalLibrary, APresentLibraryGivesItsFunctionsAndAMissingOneIsNoted) {
  TakeMissingLibraryMessage();
  // The C maths library stands in for a present one. The root of 81 is exact, so plain equality is
  // enough.
  OptionalLibrary library("libm.so.6", "libc6", "arithmetic");
  ASSERT_TRUE(library.Load());
  double (*root)(double) = nullptr;
  ASSERT_TRUE(library.Bind("sqrt", root));
  EXPECT_EQ(root(81.0), 9.0);
  EXPECT_EQ(TakeMissingLibraryMessage(), "");
  void (*absent)() = nullptr;
  // Complete receives the outcome of the binding; a false one makes it fail and leave the message
  // checked next.
  EXPECT_FALSE(library.Complete(library.Bind("quill_no_such_function", absent)));
  EXPECT_NE(TakeMissingLibraryMessage().find("needs a newer libm.so.6"), std::string::npos);
}

}  // namespace
}  // namespace quill::platform
