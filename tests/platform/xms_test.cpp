/*
 * Checks Xms through its block handles: allocating lowers the free figure by the size asked for,
 * storing is what takes memory, growing leaves the free figure alone, and freeing gives the first
 * amount back.
 */
#include "platform/xms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quill::platform {
namespace {

// The largest block is reserved without being filled: memory follows what is stored.
TEST(Xms, ABlockIsReservedNotFilled) {
  Xms xms;
  const int handle = xms.Allocate(Xms::kDefaultFreeKb);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(xms.LargestFreeKb(), 0);
  EXPECT_EQ(xms.BlockBytes(handle), std::size_t{16} * 1024 * 1024);
  EXPECT_EQ(xms.ResidentBytes(), 0u);

  const std::string bytes = "0123456789";
  EXPECT_TRUE(xms.Store(handle, 100, bytes.data(), bytes.size()));
  EXPECT_LT(xms.ResidentBytes(), 4096u);
  std::string back(14, '?');
  EXPECT_TRUE(xms.Load(handle, 98, back.data(), back.size()));
  // The load covers bytes 98 to 111, so two zeros stand on either side of the ten digits stored at
  // 100. The literal is split because "\0" directly followed by "01" would be read as one octal
  // escape.
  EXPECT_EQ(back, std::string("\0\0" "0123456789" "\0\0", 14)) << "what was never stored is 0";

  // The last bytes of the block, and nothing past it.
  const std::size_t end = xms.BlockBytes(handle);
  EXPECT_TRUE(xms.Store(handle, end - 2, "ab", 2));
  EXPECT_FALSE(xms.Store(handle, end - 1, "ab", 2));
  EXPECT_FALSE(xms.Load(handle, end, back.data(), 1));
  EXPECT_TRUE(xms.Free(handle));
  EXPECT_EQ(xms.LargestFreeKb(), Xms::kDefaultFreeKb);
}

TEST(Xms, ABlockGrowsWithoutChangingTheFreeFigure) {
  Xms xms;
  const int handle = xms.Allocate(426);
  EXPECT_FALSE(xms.Store(handle, 426 * 1024, "ab", 2));
  EXPECT_TRUE(xms.Grow(handle, 1024 * 1024));
  EXPECT_TRUE(xms.Store(handle, 1024 * 1024 - 2, "ab", 2));
  EXPECT_EQ(xms.LargestFreeKb(), Xms::kDefaultFreeKb - 426);
  EXPECT_TRUE(xms.Free(handle));
  EXPECT_EQ(xms.LargestFreeKb(), Xms::kDefaultFreeKb) << "only what was taken comes back";
  // A freed handle can no longer be grown.
  EXPECT_FALSE(xms.Grow(handle, 10));
}

}  // namespace
}  // namespace quill::platform
