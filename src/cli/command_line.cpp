/*
 * Turns the words after the program's name into a start of the reader or a checked shell command,
 * with nothing printed here. ReaderStartOf gives nullopt at the first option it does not know,
 * which leaves the words to ParseCommandLine. That one works in two steps: it reads the words into
 * operands, fields and one command, then checks the options seen against the command, which may
 * stand after them. The table kOptions decides which names exist, which take a value and which
 * commands own them. The first failure ends the parse with its message in `problem`.
 */
#include "cli/command_line.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace quill::cli {

namespace {

// Which commands an option belongs to.
enum Use : unsigned {
  // One bit for each command, so an option's owners are an OR of bits and the test for one is a
  // single AND.
  kList = 1u << 0,
  kShow = 1u << 1,
  kSearch = 1u << 2,
  kExport = 1u << 3,
  kAdd = 1u << 4,
  kImport = 1u << 5,
  kDelete = 1u << 6,
  kMove = 1u << 7,
  kInstall = 1u << 8,
  kChanges = kAdd | kImport | kDelete | kMove | kInstall,
  kAny = kList | kShow | kSearch | kExport | kChanges,
};

// A row has either a command or a nonzero `use`. Rows with a command choose it and are not checked
// by OptionBelongs.
struct OptionSpec {
  std::string_view name;
  bool takesValue;
  unsigned use;  // 0 for the commands themselves
  std::optional<Command> command;
};

// Names stand without their dashes. A new row that is not a command also needs a branch in
// SetOption, or the option is accepted and sets nothing.
constexpr std::array kOptions = {
    OptionSpec{"help", false, 0, Command::Help},
    OptionSpec{"version", false, 0, Command::Version},
    OptionSpec{"list", false, 0, Command::List},
    OptionSpec{"show", false, 0, Command::Show},
    OptionSpec{"search", false, 0, Command::Search},
    OptionSpec{"export", false, 0, Command::Export},
    OptionSpec{"reset-settings", false, 0, Command::ResetSettings},
    OptionSpec{"add", false, 0, Command::Add},
    OptionSpec{"import", false, 0, Command::Import},
    OptionSpec{"delete", false, 0, Command::Delete},
    OptionSpec{"move", false, 0, Command::Move},
    OptionSpec{"install", false, 0, Command::Install},
    OptionSpec{"library", true, kAny, std::nullopt},
    OptionSpec{"json", false, kList | kSearch | kChanges, std::nullopt},
    OptionSpec{"raw", false, kList | kShow | kSearch, std::nullopt},
    OptionSpec{"header", false, kShow, std::nullopt},
    OptionSpec{"force", false, kExport, std::nullopt},
    OptionSpec{"all", false, kExport, std::nullopt},
    OptionSpec{"custom", false, kSearch | kAdd | kImport, std::nullopt},
    OptionSpec{"subject", true, kSearch | kAdd, std::nullopt},
    OptionSpec{"author", true, kSearch | kAdd | kImport, std::nullopt},
    OptionSpec{"code-of", true, kSearch | kAdd, std::nullopt},
    OptionSpec{"origin", true, kAdd, std::nullopt},
    OptionSpec{"body", true, kSearch, std::nullopt},
    OptionSpec{"case-sensitive", true, kSearch, std::nullopt},
};

// The order here is the order in which OptionBelongs names the commands in its message.
constexpr Command kCommandsWithOptions[] = {Command::List,   Command::Show, Command::Search,
                                            Command::Export, Command::Add,  Command::Import,
                                            Command::Delete, Command::Move, Command::Install};

// A result of 0 shares no bit with any option, so --help, --version and --reset-settings refuse
// every option, --library included.
unsigned UseOf(Command command) {
  switch (command) {
    case Command::List: return kList;
    case Command::Show: return kShow;
    case Command::Search: return kSearch;
    case Command::Export: return kExport;
    case Command::Add: return kAdd;
    case Command::Import: return kImport;
    case Command::Delete: return kDelete;
    case Command::Move: return kMove;
    case Command::Install: return kInstall;
    case Command::Help:
    case Command::Version:
    case Command::ResetSettings: return 0;
  }
  // The switch has no default, so a compiler that checks enum switches can point at a command
  // added without a case.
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
    case Command::ResetSettings: return "--reset-settings";
    case Command::Add: return "--add";
    case Command::Import: return "--import";
    case Command::Delete: return "--delete";
    case Command::Move: return "--move";
    case Command::Install: return "--install";
  }
  return "";
}

// The fields --case-sensitive names, comma separated.
bool SetCaseSensitive(std::string_view fields, CommandLine& line, std::string& problem) {
  // Takes one field a turn: "author,body" sets the first flag, drops seven characters, then reads
  // "body" with no comma left and ends. An empty field, as after a trailing comma, is refused like
  // an unknown one.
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

// The option a word gives ("--name", "--name=VALUE", "-h", "-V"), its value taken from the
// word or the next one. nullptr and a message for an unknown option or a missing value.
const OptionSpec* ReadOption(const std::vector<std::string>& words, std::size_t& i,
                             std::optional<std::string>& value, std::string& problem) {
  const std::string& word = words[i];
  std::string_view name;
  // The two short forms become long names here, so one table lookup serves both.
  if (word == "-h") {
    name = "help";
  } else if (word == "-V") {
    name = "version";
  } else if (!word.starts_with("--")) {
    problem =
        "unknown option " + word + " (a song whose name starts with - is given as ./" + word + ")";
    return nullptr;
  } else {
    name = std::string_view(word).substr(2);
    // Only the first "=" divides the word: "--subject=A=B" gives the value "A=B". "--subject="
    // gives an empty value, which still counts as given.
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
  }
  const OptionSpec* spec = nullptr;
  for (const OptionSpec& candidate : kOptions) {
    if (candidate.name == name) spec = &candidate;
  }
  if (spec == nullptr) {
    problem = "unknown option --" + std::string(name);
    return nullptr;
  }
  // The next word is taken whatever it looks like, so "--subject --json" makes "--json" the
  // subject.
  if (spec->takesValue && !value) {
    if (i + 1 >= words.size()) {
      problem = "--" + std::string(name) + " needs a value";
      return nullptr;
    }
    // Moves the caller's index too, so that its loop does not read the value again as an operand.
    value = words[++i];
  } else if (!spec->takesValue && value) {
    problem = "--" + std::string(name) + " takes no value";
    return nullptr;
  }
  return spec;
}

// An option other than a command into the command line.
bool SetOption(std::string_view name, const std::optional<std::string>& value, CommandLine& line,
               std::string& problem) {
  // Reading *value relies on ReadOption, which returns an option that takes a value only with one.
  // A repeated option replaces the earlier value, but the fields of repeated --case-sensitive add
  // up.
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
  else if (name == "origin") line.origin = *value;
  else if (name == "case-sensitive") return SetCaseSensitive(*value, line, problem);
  return true;
}

// Whether an option given belongs to the command; a message naming its commands if not.
bool OptionBelongs(const OptionSpec& spec, Command command, std::string& problem) {
  if ((spec.use & UseOf(command)) != 0) return true;
  std::vector<std::string_view> owners;
  for (const Command c : kCommandsWithOptions) {
    if ((spec.use & UseOf(c)) != 0) owners.push_back(CommandName(c));
  }
  std::string commands;
  for (std::size_t k = 0; k < owners.size(); ++k) {
    // The last owner is joined by "or": --custom yields "--search, --add or --import".
    if (k > 0) commands += k + 1 == owners.size() ? " or " : ", ";
    commands += owners[k];
  }
  problem = "--" + std::string(spec.name) + " is for " + commands + ", not for " +
            std::string(CommandName(command));
  return false;
}

}  // namespace

std::optional<ReaderStart> ReaderStartOf(
    const std::vector<std::string>& words,
    const std::function<bool(const std::string&)>& isDirectory) {
  ReaderStart start;
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.starts_with("--rows=")) {
      // atoi gives 0 for text that is no number, the same as no forced height.
      start.forcedRows = std::atoi(word.c_str() + 7);
    } else if (word.starts_with("--library=")) {
      start.library = word.substr(10);
    } else if (word == "--library" && i + 1 < words.size()) {
      start.library = words[++i];
    } else if (word.starts_with("-")) {
      return std::nullopt;  // a shell command, or an option it refuses
    } else {
      plain.push_back(word);
    }
  }
  // A --library option wins: the first plain word is then left in the reader's command line even
  // if it names a directory.
  if (!start.library && !plain.empty() && isDirectory(plain.front())) {
    start.library = plain.front();
    plain.erase(plain.begin());
  }
  for (const std::string& word : plain) {
    if (!start.commandLine.empty()) start.commandLine += ' ';
    start.commandLine += word;
  }
  return start;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words,
                                            std::string& problem) {
  CommandLine line;
  std::optional<Command> command;
  std::vector<const OptionSpec*> given;  // checked against the command at the end
  bool optionsEnded = false;

  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is an operand, which --add reads as standard input. After "--" everything is one,
    // even a second "--".
    if (optionsEnded || !word.starts_with("-") || word == "-") {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> value;
    const OptionSpec* spec = ReadOption(words, i, value, problem);
    if (spec == nullptr) return std::nullopt;
    if (spec->command) {
      // Giving the same command twice is allowed; only two different ones clash.
      if (command && *command != *spec->command) {
        problem = std::string(CommandName(*command)) + " and " +
                  std::string(CommandName(*spec->command)) + " cannot be used together";
        return std::nullopt;
      }
      command = spec->command;
      continue;
    }
    given.push_back(spec);
    if (!SetOption(spec->name, value, line, problem)) return std::nullopt;
  }

  if (!command) {
    problem =
        "no command: give --list, --show, --search, --export, --add, --import, --delete, --move or "
        "--install (see quill --help)";
    return std::nullopt;
  }
  line.command = *command;
  // Checked only now because "--json --list" names its command last. The first option that does
  // not belong gives the message.
  for (const OptionSpec* spec : given) {
    if (!OptionBelongs(*spec, *command, problem)) return std::nullopt;
  }
  return line;
}

}  // namespace quill::cli
