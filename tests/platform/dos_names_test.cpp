// The DOS name rules on names alone: 8.3 validity, letter case, drives and separators, and the
// pattern matching of directory searches.
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quill::platform::dos_names {
namespace {

// Each row carries both verdicts, so the table also shows how they relate: a base name is a short
// name without a dot. "ABCDEFGH" passes both checks, while "ABCDEFGH.IJK" passes only the first.
TEST(DosNamesTest, ShortAndBaseNames) {
  const struct {
    std::string_view name;
    bool shortName;
    bool baseName;
  } cases[] = {
      {"PROGS.YEW", true, false},
      {"progs.yew", true, false},
      {"A", true, true},
      {"ABCDEFGH", true, true},
      {"ABCDEFGH.IJK", true, false},
      {"ABCDEFGHI", false, false},
      {"$$$~1.TM_", true, false},
      {"`{}~@^#!.%&'", true, false},
      {"(A)-B", true, true},
      {"\x80\xFF.\xE3", true, false},  // the upper half of the code page is allowed
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {".PROFILE", false, false},
      {"A.", false, false},
      {"A.TEXT", false, false},
      {"A.B.C", false, false},
      {"A B", false, false},
      {"A*", false, false},
      {"A?.TXT", false, false},
      {"A+B", false, false},
      {"A,B", false, false},
      {"A=B", false, false},
      {"A[1]", false, false},
      {"A;B", false, false},
      {"A\\B", false, false},
      {"A/B", false, false},
      {"A\tB", false, false},
      {"my-long-program-name", false, false},
  };
  for (const auto& c : cases) {
    // The quotes around the name keep the empty name, and names holding blanks or tabs, readable
    // in a failure message.
    EXPECT_EQ(IsValidShortName(c.name), c.shortName) << '"' << c.name << '"';
    EXPECT_EQ(IsValidBaseName(c.name), c.baseName) << '"' << c.name << '"';
  }
}

TEST(DosNamesTest, OnlyAsciiLettersChangeCase) {
  EXPECT_EQ(text::UpperCase("progs.yew"), "PROGS.YEW");
  // The backquote stands just before 'a' and the brace just after 'z', so a range test that is off
  // by one at either end shows up here.
  EXPECT_EQ(text::UpperCase("a-z_{`}~\x81\xE4"), "A-Z_{`}~\x81\xE4");
  EXPECT_EQ(text::UpperCase('q'), 'Q');
  EXPECT_EQ(text::UpperCase('@'), '@');
  EXPECT_TRUE(EqualIgnoringCase("Progs.Idx", "PROGS.IDX"));
  EXPECT_TRUE(EqualIgnoringCase("", ""));
  EXPECT_FALSE(EqualIgnoringCase("PROGS.IDX", "PROGS.ID"));
  EXPECT_FALSE(EqualIgnoringCase("\x81", "\x9A"));  // u and U with diaeresis stay apart
  // '[' and '{' differ by 32, just as 'A' and 'a' do, so a comparison that merely ignored that bit
  // would wrongly call these two names equal.
  EXPECT_FALSE(EqualIgnoringCase("A[", "a{"));
}

// Blanks at both ends go, either slash separates and empty components vanish, so "d:/a//b/" gives
// drive 'D', absolute, and the components "a" and "b". Dots stay as components of their own, and
// the components keep the case they were written in.
TEST(DosNamesTest, NamesSplitIntoDriveAndComponents) {
  const struct {
    std::string_view name;
    // Lets '*' and '?' stand in the last component alone: "BASICS\*.YEW" passes with it, but
    // "B?SICS\A.YEW" fails even so.
    bool wildcardLeaf;
    // A bad character still leaves the drive and components filled in, whereas a blank name or a
    // bad drive leaves them empty.
    NameFault fault;
    // Upper case, or 0 when the name gives no drive. A drive does not make a name absolute:
    // "c:A\B" starts from the current directory of C:.
    char drive;
    bool absolute;
    std::vector<std::string> components;
  } cases[] = {
      {"PROGS.YEW", false, NameFault::None, 0, false, {"PROGS.YEW"}},
      {"  basics\\progs.yew  ", false, NameFault::None, 0, false, {"basics", "progs.yew"}},
      {"C:\\BASICS\\PROGS.YEW", false, NameFault::None, 'C', true, {"BASICS", "PROGS.YEW"}},
      {"d:/a//b/", false, NameFault::None, 'D', true, {"a", "b"}},
      {"c:A\\B", false, NameFault::None, 'C', false, {"A", "B"}},
      {"C:", false, NameFault::None, 'C', false, {}},
      {"\\", false, NameFault::None, 0, true, {}},
      {"..\\.\\X", false, NameFault::None, 0, false, {"..", ".", "X"}},
      {"BASICS\\*.YEW", true, NameFault::None, 0, false, {"BASICS", "*.YEW"}},
      {"BASICS\\*.YEW", false, NameFault::BadCharacter, 0, false, {"BASICS", "*.YEW"}},
      {"B?SICS\\A.YEW", true, NameFault::BadCharacter, 0, false, {"B?SICS", "A.YEW"}},
      {"A|B", false, NameFault::BadCharacter, 0, false, {"A|B"}},
      {"A\"B", false, NameFault::BadCharacter, 0, false, {"A\"B"}},
      {"A<B>", false, NameFault::BadCharacter, 0, false, {"A<B>"}},
      {"A\x01", false, NameFault::BadCharacter, 0, false, {"A\x01"}},
      {"C:A:B", false, NameFault::BadCharacter, 'C', false, {"A:B"}},
      {"", false, NameFault::Blank, 0, false, {}},
      {"   ", false, NameFault::Blank, 0, false, {}},
      {"1:\\X", false, NameFault::BadDrive, 0, false, {}},
      {"::", false, NameFault::BadDrive, 0, false, {}},
  };
  for (const auto& c : cases) {
    const DosPath path = ParseDosPath(c.name, c.wildcardLeaf);
    EXPECT_EQ(path.fault, c.fault) << '"' << c.name << '"';
    EXPECT_EQ(path.drive, c.drive) << '"' << c.name << '"';
    EXPECT_EQ(path.absolute, c.absolute) << '"' << c.name << '"';
    EXPECT_EQ(path.components, c.components) << '"' << c.name << '"';
  }
}

// Both sides of a match become eleven bytes, eight for the name and three for the extension,
// padded with blanks. A star fills the rest of its field with '?', and what is too long is cut, so
// "LONGERNAME.TEXT" becomes "LONGERNA" and "TEX".
TEST(DosNamesTest, PatternsMatchOnTheDirectoryEntryForm) {
  EXPECT_EQ(EntryForm("progs.y*"), "PROGS   Y??");
  EXPECT_EQ(EntryForm("*.*"), "???????????");
  EXPECT_EQ(EntryForm("A"), "A          ");
  EXPECT_EQ(EntryForm("LONGERNAME.TEXT"), "LONGERNATEX");
  const struct {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  } cases[] = {
      {"*.YEW", "PROGS.YEW", true},
      {"*.yew", "progs.YEW", true},
      {"*.YEW", "PROGS.IDX", false},
      {"*.*", "NOEXT", true},
      {"*", "NOEXT", true},
      {"*", "PROGS.YEW", false},  // "*" alone asks for names without an extension
      {"*.", "NOEXT", true},
      {"PROG?.*", "PROGS.YEW", true},
      {"PROG?.*", "PROG.YEW", true},  // "?" also stands for the blank that pads the name
      {"PROG?.*", "PROGRAM.YEW", false},
      {"P*S.YEW", "PX.YEW", true},  // all after the star is ignored
      {"PROGS.Y?W", "PROGS.YAW", true},
      {"PROGS.YEW", "PROGS.YEW", true},
      {"PROGS.YEW", "PROGS.YE", false},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"???.*", "ABCD.X", false},
  };
  for (const auto& c : cases) {
    // Matching goes position by position. "PROG?.*" has a blank in sixth place, which the second
    // 'A' position of "PROGRAM" cannot meet, and "PROGS.YEW" refuses "PROGS.YE" because its 'W'
    // faces a blank.
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

}  // namespace
}  // namespace quill::platform::dos_names
