#include "screens/line_painter.h"

#include <algorithm>

#include "text/text.h"

namespace quill {
namespace {

constexpr char kTab = '\t';
constexpr char kFormFeed = '\x0C';
constexpr char kQuote = '"';
constexpr std::string_view kMetacommand = "$INCLUDE:";

bool IsWholeLineComment(std::string_view line) {
  const std::string upper = text::UpperCase(text::TrimLeft(line));
  return upper.starts_with("REM ") || text::UpperCase(line) == "REM" || upper.starts_with("'");
}

// The position (from 1) in `line` where a comment starts that is not inside a string, or 0.
// A delimiter with double quotes both before and after it counts as inside a string; it is
// taken out of a working copy, so that the quotes around it are counted afresh for the next.
int CommentStart(std::string_view line, char delimiter) {
  std::string copy(line);
  int deleted = 0;
  for (;;) {
    const std::size_t at = copy.find(delimiter);
    if (at == std::string::npos) return 0;
    const bool quoteBefore = copy.find(kQuote) < at;
    const bool quoteAfter = copy.find(kQuote, at + 1) != std::string::npos;
    if (!quoteBefore || !quoteAfter) return static_cast<int>(at) + 1 + deleted;
    copy.erase(at, 1);
    ++deleted;
  }
}

}  // namespace

std::string ExpandTabs(std::string_view line) {
  std::string expanded;
  expanded.reserve(line.size());
  for (const char c : line) {
    if (c == kTab) {
      expanded.append(4, ' ');
    } else {
      expanded.push_back(c);
    }
  }
  return expanded;
}

std::vector<ColourRun> PaintLine(std::string_view line, int firstColumn, std::string_view codeOf,
                                 const PaintColours& colours) {
  firstColumn = std::max(firstColumn, 1);
  std::string shown =
      text::PadRight(text::Mid(line, firstColumn, kViewerTextWidth), kViewerTextWidth);
  int colour = colours.text;

  const bool wholeLineComment = IsWholeLineComment(line);
  if (wholeLineComment) colour = colours.comment;

  const std::string upper = text::UpperCase(line);
  const std::size_t meta = upper.find(kMetacommand);
  const bool metacommand = meta != std::string::npos;
  if (metacommand) {
    colour = colours.notice;
    const std::string before = text::UpperCase(text::TrimLeft(line.substr(0, meta)));
    if (upper.find("PRINT") != std::string::npos || (before != "'" && before != "REM"))
      colour = colours.text;
  }

  // A page break shows as a rule across the window, whatever else the line holds.
  if (line.find(kFormFeed) != std::string_view::npos) {
    return {{std::string(kViewerTextWidth, '-'), colour}};
  }

  const std::string upperCode = text::UpperCase(codeOf);
  if (wholeLineComment || metacommand || upperCode.find("TEXT") != std::string::npos)
    return {{shown, colour}};

  const char delimiter = upperCode.find("ASM") != std::string::npos ? ';' : '\'';
  const int start = CommentStart(line, delimiter);
  if (start == 0) return {{shown, colours.text}};

  // Columns of the window before the comment's first character.
  const int codeWidth = std::clamp(start - firstColumn, 0, kViewerTextWidth);
  std::vector<ColourRun> runs;
  if (codeWidth > 0)
    runs.push_back({shown.substr(0, static_cast<std::size_t>(codeWidth)), colours.text});
  if (codeWidth < kViewerTextWidth)
    runs.push_back({shown.substr(static_cast<std::size_t>(codeWidth)), colours.comment});
  return runs;
}

}  // namespace quill
