// The BASIC string and number forms every part of the program relies on, and the split of a
// path into its components. Texts are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::text {

// A number printed as a number: a leading blank for the sign (or "-") and a trailing blank.
std::string NumberText(int64_t value);
// STR$: the sign place and the digits, no trailing blank.
std::string Str(int64_t value);
// A number in a picture of #s and commas such as "###,###": right-aligned, grouped where the
// picture has commas; a number too wide for the picture is shown with a leading "%".
std::string Picture(std::string_view picture, int64_t value);
// The same for a field on the screen that must not grow: a value that does not fit keeps its
// "%" overflow mark but is cut to the picture's width, so nothing is drawn past the field.
std::string FieldPicture(std::string_view picture, int64_t value);

// Rounds to the nearest whole number, halves to the even neighbour.
int64_t RoundHalfEven(double value);

std::string Repeat(char c, int count);
std::string Spaces(int count);
// The text cut or padded with blanks to exactly `width` bytes.
std::string PadRight(std::string_view s, int width);
std::string TrimRight(std::string_view s);  // RTRIM$
std::string TrimLeft(std::string_view s);   // LTRIM$
std::string Trim(std::string_view s);
std::string UpperCase(std::string_view s);  // only a..z change
char UpperCase(char c);
std::string LowerCase(std::string_view s);  // only A..Z change
// LEFT$, RIGHT$, MID$ (1-based start), forgiving of out-of-range arguments as BASIC is.
std::string Left(std::string_view s, int count);
std::string Right(std::string_view s, int count);
std::string Mid(std::string_view s, int start, int count = -1);
// INSTR (1-based start); 0 when not found.
int InStr(int start, std::string_view s, std::string_view find);
// VAL of a decimal text: leading blanks skipped, digits up to the first other character.
int64_t Val(std::string_view s);

// The components of a path between any of the `separators`; empty ones (doubled or trailing
// separators) are dropped: "\BASICS\PROGS.YEW" split at "\/" gives {"BASICS", "PROGS.YEW"}.
std::vector<std::string> SplitComponents(std::string_view path, std::string_view separators);

}  // namespace quill::text
