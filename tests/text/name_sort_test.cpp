// The sort of name lists.
#include "text/name_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quill::text {
namespace {

// Sorts a name list the way the screens hold one: entries 1..count, entry 0 unused.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  // The placeholder moves the names to 1..count, so the last index is the new size less one. Its
  // check after the sort shows that entry 0 was left alone.
  names.insert(names.begin(), "unused");
  SortNames(names, 1, static_cast<int>(names.size()) - 1);
  EXPECT_EQ(names.front(), "unused");
  names.erase(names.begin());
  return names;
}

// Each name is followed by a blank, so the expected texts end in one.
std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const auto& name : names) joined += name + " ";
  return joined;
}

// Letters compare as lower case: [ is 0x5B and _ is 0x5F, both below a at 0x61. Folding to upper
// case would put a and Z before them.
TEST(SortNames, OrdersIgnoringTheCaseOfAToZ) {
  const struct {
    std::vector<std::string> names;
    std::string expected;
  } cases[] = {
      {{"b", "A", "c"}, "A b c "},
      {{"ONLY"}, "ONLY "},
      {{"AB", "ABC", "A", "abd"}, "A AB ABC abd "},                 // a prefix sorts first
      {{"a", "[", "_X", "Z"}, "[ _X a Z "},                       // only A..Z are folded
      {{"\x81" "A", "ZZ", "0"}, "0 ZZ \x81" "A "},                // bytes compare unsigned
      {{"PROGS", "AI", "ZEBRA", "DOS", "MINE", "BASIC", "QB45"}, "AI BASIC DOS MINE PROGS QB45 ZEBRA "},
  };
  for (const auto& c : cases) EXPECT_EQ(Joined(Sorted(c.names)), c.expected) << Joined(c.names);
}

TEST(SortNames, AgreesWithAnOrdinarySortOnManyLists) {
  // The fixed seed gives the same lists on each run, so a failure can be repeated.
  std::mt19937 random(7);
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> names(1 + random() % 50);
    for (auto& name : names) {
      const std::size_t length = 1 + random() % 8;
      // Eight characters, six of them the same three letters in both cases, make names that differ
      // only in case likely.
      for (std::size_t k = 0; k < length; ++k) name += "ABCabc_1"[random() % 8];
    }
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    std::vector<std::string> got = Sorted(names);
    std::vector<std::string> gotLower, expectedLower;
    for (const auto& n : got) gotLower.push_back(lower(n));
    for (const auto& n : expected) expectedLower.push_back(lower(n));
    // Only the folded names are compared here, because the order of names such as AB and ab is
    // left open.
    ASSERT_EQ(gotLower, expectedLower) << Joined(names);
    // Sorting both lists by plain bytes removes that open order, so what remains to differ is a
    // lost, doubled or altered name.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got, expected) << "names were lost or duplicated: " << Joined(names);
  }
}

TEST(SortNames, TouchesOnlyTheRangeItIsGiven) {
  std::vector<std::string> names{"z", "d", "c", "b", "a"};
  // Both ends of the range count and start from 0: d, c and b are sorted, while z and a stay.
  SortNames(names, 1, 3);
  EXPECT_EQ(Joined(names), "z b c d a ");
  SortNames(names, 0, 99);  // a range past the end is cut to the list
  EXPECT_EQ(Joined(names), "a b c d z ");
}

}  // namespace
}  // namespace quill::text
