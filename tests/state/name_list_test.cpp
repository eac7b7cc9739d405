#include "state/name_list.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace quill {
namespace {

// Rows past a folder's last packet read the entry after it: blank, whatever the list held
// before, and reading never makes the list longer.
TEST(NameList, EntriesPastTheEndReadBlankAndWritesGrowTheList) {
  NameList names;
  EXPECT_EQ(names.Size(), 0);
  const NameList& shown = names;
  EXPECT_EQ(shown[1], "");
  EXPECT_EQ(shown[0], "");
  EXPECT_EQ(shown[-3], "");
  EXPECT_EQ(names.Size(), 0);

  names[3] = "C";
  EXPECT_EQ(names.Size(), 3);
  EXPECT_EQ(shown[2], "");
  names.Add("D");
  EXPECT_EQ(shown[4], "D");
  EXPECT_EQ(shown[5], "");

  names.Remove(3);
  EXPECT_EQ(names.Size(), 3);
  EXPECT_EQ(shown[3], "D");
  names.Remove(9);  // no such entry
  EXPECT_EQ(names.Size(), 3);

  names.Clear();
  EXPECT_EQ(names.Size(), 0);
  EXPECT_EQ(shown[1], "");
}

TEST(NameList, EntryOneIsTheFirstOfARange) {
  NameList names;
  for (const char* name : {"AI", "DOS", "ZEBRA"}) names.Add(name);
  const std::vector<std::string> range(names.begin() + 1, names.end());
  EXPECT_EQ(range, (std::vector<std::string>{"AI", "DOS", "ZEBRA"}));
  EXPECT_EQ(names.Entries().size(), 4u);
}

}  // namespace
}  // namespace quill
