#include "startup/appended_block.h"

#include <charconv>
#include <utility>

#include "text/text.h"

namespace quill {

namespace {


std::vector<std::string_view> SplitLines(std::string_view source) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<int> Number(std::string_view s) {
  s = Trimmed(s);
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

std::string Where(std::string_view sourceName, std::size_t lineNumber) {
  return std::string(sourceName) + ":" + std::to_string(lineNumber) + ": ";
}

}  // namespace

std::optional<std::string> AppendedBlock::Build(std::string& problem) const {
  if (song.size() > block::kSongSize) {
    problem = "the song has " + std::to_string(song.size()) + " bytes; its slot holds " +
              std::to_string(block::kSongSize);
    return std::nullopt;
  }
  if (helpLines.size() != static_cast<std::size_t>(block::kHelpLineCount)) {
    problem = "the help text has " + std::to_string(helpLines.size()) + " lines, not " +
              std::to_string(block::kHelpLineCount);
    return std::nullopt;
  }

  std::string bytes(block::kSize, '\0');
  auto place = [&](uint64_t fromEnd, std::string_view piece) {
    bytes.replace(static_cast<std::size_t>(block::kSize - fromEnd), piece.size(), piece);
  };
  place(block::kSongFromEnd, song);
  place(block::kFirstRunFromEnd, std::string(1, static_cast<char>(firstRunFlag)));
  for (int n = 0; n < block::kSoundCardCount; ++n) {
    const block::DriverSlot& slot = block::kDriverSlots[static_cast<std::size_t>(n)];
    const std::string& driver = drivers[static_cast<std::size_t>(n)];
    if (driver.size() > slot.size) {
      problem = "sound driver " + std::to_string(n + 1) + " has " + std::to_string(driver.size()) +
                " bytes; its slot holds " + std::to_string(slot.size);
      return std::nullopt;
    }
    place(slot.fromEnd, driver);
  }
  place(block::kSettingsFromEnd, settings.Encode());
  for (int n = 0; n < block::kHelpLineCount; ++n) {
    const std::string& line = helpLines[static_cast<std::size_t>(n)];
    if (line.size() > block::kHelpLineWidth) {
      problem = "help line " + std::to_string(n + 1) + " is longer than " +
                std::to_string(block::kHelpLineWidth) + " bytes";
      return std::nullopt;
    }
    place(block::kHelpFromEnd - static_cast<uint64_t>(n) * block::kHelpLineWidth,
          text::PadRight(line, static_cast<int>(block::kHelpLineWidth)));
  }
  return bytes;
}

namespace {

// Reads the help text's source line by line into the help lines, noting every problem.
class HelpSourceReader {
 public:
  explicit HelpSourceReader(std::string_view sourceName) : sourceName_(sourceName) {}

  // False when reading stops here: everything after an out-of-order section would be
  // misplaced, so the result is taken as it stands.
  bool Read(std::size_t lineNumber, std::string_view line) {
    if (line.starts_with("#")) return true;
    if (line.starts_with("@section")) return OpenSection(lineNumber, line);
    if (nextSection_ == 0) {
      if (!Trimmed(line).empty()) Problem(lineNumber, "help text before \"@section 1\"");
      return true;
    }
    AddHelpLine(lineNumber, line);
    return true;
  }

  HelpSourceResult Finish() {
    CloseSection(0);
    if (nextSection_ < kHelpSections.size()) {
      result_.problems.push_back(std::string(sourceName_) + ": sections " +
                                 std::to_string(nextSection_ + 1) + ".." +
                                 std::to_string(kHelpSections.size()) + " are missing");
    }
    return TakeResult();
  }

  HelpSourceResult TakeResult() { return std::move(result_); }

 private:
  void Problem(std::size_t lineNumber, const std::string& what) {
    result_.problems.push_back(Where(sourceName_, lineNumber) + what);
  }

  // The section before: it must have filled its lines exactly.
  void CloseSection(std::size_t lineNumber) {
    if (nextSection_ == 0) return;
    const HelpSection& open = kHelpSections[nextSection_ - 1];
    const int have = static_cast<int>(result_.lines.size()) + 1 - open.first;
    const int want = open.end - open.first;
    if (have == want) return;
    Problem(sectionLine_,
            "section " + std::to_string(nextSection_) + " (\"" + std::string(open.title) +
                "\") has " + std::to_string(have) + " lines; it must fill lines " +
                std::to_string(open.first) + ".." + std::to_string(open.end - 1) + " (" +
                std::to_string(want) + " lines)" +
                (lineNumber ? ", ends before line " + std::to_string(lineNumber) : ""));
  }

  // "@section NUMBER FIRST TITLE": the next section, in order, at its place.
  bool OpenSection(std::size_t lineNumber, std::string_view line) {
    CloseSection(lineNumber);
    const std::string_view rest = Trimmed(line.substr(8));
    const std::size_t space1 = rest.find(' ');
    const std::size_t space2 =
        space1 == std::string_view::npos ? space1 : rest.find(' ', space1 + 1);
    const std::optional<int> number = Number(rest.substr(0, space1));
    const std::optional<int> first =
        space1 == std::string_view::npos
            ? std::nullopt
            : Number(rest.substr(space1 + 1, space2 == std::string_view::npos
                                                 ? std::string_view::npos
                                                 : space2 - space1 - 1));
    const std::string_view title =
        space2 == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(space2));
    if (!number || *number != static_cast<int>(nextSection_) + 1 ||
        nextSection_ >= kHelpSections.size()) {
      Problem(lineNumber, "expected section " + std::to_string(nextSection_ + 1) +
                              " here: " + std::string(line));
      return false;
    }
    const HelpSection& section = kHelpSections[nextSection_];
    if (!first || *first != section.first || title != section.title) {
      Problem(lineNumber, "section " + std::to_string(*number) + " must read \"@section " +
                              std::to_string(*number) + " " + std::to_string(section.first) + " " +
                              std::string(section.title) + "\"");
    }
    if (static_cast<int>(result_.lines.size()) + 1 != section.first) {
      Problem(lineNumber, "section " + std::to_string(*number) + " starts at help line " +
                              std::to_string(result_.lines.size() + 1) + ", not " +
                              std::to_string(section.first));
    }
    ++nextSection_;
    sectionLine_ = lineNumber;
    expectHeading_ = true;
    return true;
  }

  // A line of the help text: it fits, a section opens with a heading, "~" only comes first.
  void AddHelpLine(std::size_t lineNumber, std::string_view line) {
    const std::string helpLine = "help line " + std::to_string(result_.lines.size() + 1);
    if (line.size() > block::kHelpLineWidth) {
      Problem(lineNumber, helpLine + " has " + std::to_string(line.size()) +
                              " characters, at most " + std::to_string(block::kHelpLineWidth) +
                              " fit");
    }
    if (expectHeading_ && !line.starts_with("~")) {
      Problem(lineNumber, helpLine + " opens a section and must be a heading (\"~\")");
    }
    if (line.find('~') != std::string_view::npos && !line.starts_with("~")) {
      Problem(lineNumber, helpLine + " has a \"~\" that is not in its first place");
    }
    expectHeading_ = false;
    result_.lines.push_back(text::PadRight(line, static_cast<int>(block::kHelpLineWidth)));
  }

  std::string_view sourceName_;
  HelpSourceResult result_;
  std::size_t nextSection_ = 0;  // index into kHelpSections of the section expected next
  std::size_t sectionLine_ = 0;  // the source line of the open section's "@section"
  bool expectHeading_ = false;
};

}  // namespace

HelpSourceResult ParseHelpSource(std::string_view source, std::string_view sourceName) {
  HelpSourceReader reader(sourceName);
  const std::vector<std::string_view> lines = SplitLines(source);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!reader.Read(i + 1, lines[i])) return reader.TakeResult();
  }
  return reader.Finish();
}

DriverListResult ParseDriverList(std::string_view source, std::string_view sourceName) {
  DriverListResult result;
  std::array<bool, block::kSoundCardCount> seen{};
  const std::vector<std::string_view> lines = SplitLines(source);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trimmed(lines[i]);
    if (line.empty() || line.starts_with("#")) continue;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
      const std::size_t bar = line.find('|', start);
      fields.push_back(Trimmed(line.substr(
          start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    const std::optional<int> number = fields.size() == 5 ? Number(fields[0]) : std::nullopt;
    if (!number || *number < 1 || *number > block::kSoundCardCount) {
      result.problems.push_back(Where(sourceName, i + 1) +
                                "expected \"N | name | rate | bits | channels\", N 1..6");
      continue;
    }
    SoundDriverDescriptor driver;
    driver.card = std::string(fields[1]);
    driver.rate = Number(fields[2]).value_or(0);
    driver.bits = Number(fields[3]).value_or(0);
    driver.channels = Number(fields[4]).value_or(0);
    const std::optional<std::string> encoded =
        EncodeSoundDriver(driver, block::kDriverSlots[static_cast<std::size_t>(*number - 1)].size);
    if (!encoded || !DecodeSoundDriver(*encoded)) {
      result.problems.push_back(Where(sourceName, i + 1) + "card " + std::to_string(*number) +
                                ": a name of one line, rate 4000..48000, bits 8 or 16, "
                                "channels 1 or 2");
      continue;
    }
    result.drivers[static_cast<std::size_t>(*number - 1)] = driver;
    seen[static_cast<std::size_t>(*number - 1)] = true;
  }
  for (int n = 0; n < block::kSoundCardCount; ++n) {
    if (!seen[static_cast<std::size_t>(n)]) {
      result.problems.push_back(std::string(sourceName) + ": card " + std::to_string(n + 1) +
                                " is missing");
    }
  }
  return result;
}

}  // namespace quill
