#include "cli/command_line.h"

#include <array>
#include <string_view>

namespace quill::cli {

namespace {

// Which commands an option belongs to.
enum Use : unsigned {
  kList = 1u << 0,
  kShow = 1u << 1,
  kSearch = 1u << 2,
  kExport = 1u << 3,
  kAny = kList | kShow | kSearch | kExport,
};

struct OptionSpec {
  std::string_view name;
  bool takesValue;
  unsigned use;  // 0 for the commands themselves
  std::optional<Command> command;
};

constexpr std::array kOptions = {
    OptionSpec{"help", false, 0, Command::Help},
    OptionSpec{"version", false, 0, Command::Version},
    OptionSpec{"list", false, 0, Command::List},
    OptionSpec{"show", false, 0, Command::Show},
    OptionSpec{"search", false, 0, Command::Search},
    OptionSpec{"export", false, 0, Command::Export},
    OptionSpec{"library", true, kAny, std::nullopt},
    OptionSpec{"json", false, kList | kSearch, std::nullopt},
    OptionSpec{"raw", false, kList | kShow | kSearch, std::nullopt},
    OptionSpec{"header", false, kShow, std::nullopt},
    OptionSpec{"force", false, kExport, std::nullopt},
    OptionSpec{"all", false, kExport, std::nullopt},
    OptionSpec{"custom", false, kSearch, std::nullopt},
    OptionSpec{"subject", true, kSearch, std::nullopt},
    OptionSpec{"author", true, kSearch, std::nullopt},
    OptionSpec{"code-of", true, kSearch, std::nullopt},
    OptionSpec{"body", true, kSearch, std::nullopt},
    OptionSpec{"case-sensitive", true, kSearch, std::nullopt},
};

unsigned UseOf(Command command) {
  switch (command) {
    case Command::List: return kList;
    case Command::Show: return kShow;
    case Command::Search: return kSearch;
    case Command::Export: return kExport;
    case Command::Help:
    case Command::Version: return 0;
  }
  return 0;
}

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::Help: return "--help";
    case Command::Version: return "--version";
    case Command::List: return "--list";
    case Command::Show: return "--show";
    case Command::Search: return "--search";
    case Command::Export: return "--export";
  }
  return "";
}

// The fields --case-sensitive names, comma separated.
bool SetCaseSensitive(std::string_view fields, CommandLine& line, std::string& problem) {
  while (true) {
    const std::size_t comma = fields.find(',');
    const std::string_view field = fields.substr(0, comma);
    if (field == "author") {
      line.authorCaseSensitive = true;
    } else if (field == "code-of") {
      line.codeOfCaseSensitive = true;
    } else if (field == "body") {
      line.bodyCaseSensitive = true;
    } else if (field == "subject") {
      problem = "--case-sensitive: subjects are always compared without regard to case";
      return false;
    } else {
      problem = "--case-sensitive takes author, code-of or body, not '" + std::string(field) + "'";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    fields.remove_prefix(comma + 1);
  }
}

}  // namespace

bool IsShellCommandLine(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word.starts_with("--") && !word.starts_with("--rows=")) return true;
  }
  return false;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words,
                                            std::string& problem) {
  CommandLine line;
  std::optional<Command> command;
  std::vector<const OptionSpec*> given;  // checked against the command at the end
  bool optionsEnded = false;

  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || !word.starts_with("--")) {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = std::string_view(word).substr(2);
    std::optional<std::string> value;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : kOptions) {
      if (candidate.name == name) spec = &candidate;
    }
    if (spec == nullptr) {
      problem = "unknown option --" + std::string(name);
      return std::nullopt;
    }
    if (spec->takesValue && !value) {
      if (i + 1 >= words.size()) {
        problem = "--" + std::string(name) + " needs a value";
        return std::nullopt;
      }
      value = words[++i];
    } else if (!spec->takesValue && value) {
      problem = "--" + std::string(name) + " takes no value";
      return std::nullopt;
    }

    if (spec->command) {
      if (command && *command != *spec->command) {
        problem = std::string(CommandName(*command)) + " and " +
                  std::string(CommandName(*spec->command)) + " cannot be used together";
        return std::nullopt;
      }
      command = spec->command;
      continue;
    }
    given.push_back(spec);
    if (name == "library") line.library = *value;
    else if (name == "json") line.json = true;
    else if (name == "raw") line.raw = true;
    else if (name == "header") line.header = true;
    else if (name == "force") line.force = true;
    else if (name == "all") line.all = true;
    else if (name == "custom") line.custom = true;
    else if (name == "subject") line.subject = *value;
    else if (name == "author") line.author = *value;
    else if (name == "code-of") line.codeOf = *value;
    else if (name == "body") line.body = *value;
    else if (name == "case-sensitive" && !SetCaseSensitive(*value, line, problem)) {
      return std::nullopt;
    }
  }

  if (!command) {
    problem = "no command: give --list, --show, --search or --export (see quill --help)";
    return std::nullopt;
  }
  line.command = *command;
  for (const OptionSpec* spec : given) {
    if ((spec->use & UseOf(*command)) != 0) continue;
    std::vector<std::string_view> owners;
    for (const Command c : {Command::List, Command::Show, Command::Search, Command::Export}) {
      if ((spec->use & UseOf(c)) != 0) owners.push_back(CommandName(c));
    }
    std::string commands;
    for (std::size_t k = 0; k < owners.size(); ++k) {
      if (k > 0) commands += k + 1 == owners.size() ? " or " : ", ";
      commands += owners[k];
    }
    problem = "--" + std::string(spec->name) + " is for " + commands + ", not for " +
              std::string(CommandName(*command));
    return std::nullopt;
  }
  return line;
}

}  // namespace quill::cli
