// make_archive: packs collection packets or tutorials into a monthly archive and its list
// file, as the reader installs them at start-up.
//
//   make_archive ARCHIVE PACKET...
//
// ARCHIVE is the archive's path with a base name of 1 to 8 characters; its extension, if
// given, is replaced. Packets (NAME.YEW with NAME.IDX beside it) make ARCHIVE.CDE and
// ARCHIVE.UPD, tutorials (NAME.TUT with NAME.TDX) make ARCHIVE.TCD and ARCHIVE.TUP. A PACKET
// that is a directory stands for every packet or tutorial file in it, in name order. The
// packets are taken as they are: each text block is the whole packet file, each index block
// the whole index, whose positions already count from the start of its own packet.
//
// Both files are written beside each other through temporary files, so an archive never
// appears without its list or half-written.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/archive_format.h"
#include "library/packet_records.h"
#include "platform/dos_names.h"
#include "text/text.h"

namespace fs = std::filesystem;
using quill::library::ArchiveKind;
using quill::library::ArchiveListLine;

namespace {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path.string() + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<ArchiveKind> KindOf(const fs::path& file) {
  const std::string extension = quill::text::UpperCase(file.extension().string());
  if (extension == ".YEW") return ArchiveKind::MonthlyPackets;
  if (extension == ".TUT") return ArchiveKind::Tutorials;
  return std::nullopt;
}

// The index beside a packet file, in the letter case of the packet file's extension.
fs::path IndexBeside(const fs::path& file, ArchiveKind kind) {
  const std::string extension = file.extension().string();
  std::string index = kind == ArchiveKind::Tutorials ? ".TDX" : ".IDX";
  if (extension.size() == 4 && extension[1] >= 'a' && extension[1] <= 'z') {
    index = quill::text::LowerCase(index);
  }
  fs::path path = file;
  return path.replace_extension(index);
}

std::vector<fs::path> PacketFiles(const std::vector<std::string>& arguments) {
  std::vector<fs::path> files;
  for (const std::string& argument : arguments) {
    const fs::path path = argument;
    if (fs::is_directory(path)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file() && KindOf(entry.path())) found.push_back(entry.path());
      }
      std::sort(found.begin(), found.end());
      if (found.empty()) throw Failure(argument + ": holds no .YEW or .TUT file");
      files.insert(files.end(), found.begin(), found.end());
    } else {
      if (!KindOf(path)) throw Failure(argument + ": not a .YEW or .TUT file");
      files.push_back(path);
    }
  }
  return files;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Failure(path.string() + ": cannot be written");
}

int Run(const std::string& archiveArgument, const std::vector<std::string>& packetArguments) {
  const std::vector<fs::path> files = PacketFiles(packetArguments);
  const ArchiveKind kind = *KindOf(files.front());

  fs::path archiveBase = archiveArgument;
  archiveBase.replace_extension();
  // The archive gets its name in upper case, as DOS names are written.
  const std::string archiveName = quill::text::UpperCase(archiveBase.filename().string());
  archiveBase.replace_filename(archiveName);
  if (!quill::platform::dos_names::IsValidBaseName(archiveName)) {
    throw Failure(archiveArgument + ": an archive's name has 1 to 8 letters or digits");
  }

  std::vector<ArchiveListLine> lines;
  std::string texts;
  std::string indexes;
  std::set<std::string> names;
  for (const fs::path& file : files) {
    if (KindOf(file) != kind) throw Failure(file.string() + ": packets and tutorials do not mix");
    ArchiveListLine line;
    line.name = quill::text::UpperCase(file.stem().string());
    if (!quill::platform::dos_names::IsValidBaseName(line.name)) {
      throw Failure(file.string() + ": not a DOS base name of 1 to 8 characters");
    }
    if (!names.insert(line.name).second) throw Failure(file.string() + ": a second " + line.name);
    const std::string text = ReadFile(file);
    const std::string index = ReadFile(IndexBeside(file, kind));
    if (index.size() % quill::library::SnippetIndexRecord::kSize != 0) {
      throw Failure(IndexBeside(file, kind).string() + ": not a whole number of 78-byte records");
    }
    line.recordCount =
        static_cast<int64_t>(index.size() / quill::library::SnippetIndexRecord::kSize);
    line.textLength = static_cast<int64_t>(text.size());
    if (line.Encode().empty()) {
      throw Failure(file.string() + ": too many records or too long for the list's columns");
    }
    lines.push_back(line);
    texts += text;
    indexes += index;
  }

  const fs::path archive =
      fs::path(archiveBase).replace_extension(quill::library::ArchiveExtension(kind));
  const fs::path list = fs::path(archiveBase).replace_extension(quill::library::ListExtension(kind));
  if (!archiveBase.parent_path().empty()) fs::create_directories(archiveBase.parent_path());
  const fs::path archiveTemporary = fs::path(archive).concat(".part");
  const fs::path listTemporary = fs::path(list).concat(".part");
  WriteFile(archiveTemporary, texts + indexes);
  WriteFile(listTemporary, quill::library::EncodeArchiveList(lines));
  fs::rename(listTemporary, list);
  fs::rename(archiveTemporary, archive);
  std::cout << "make_archive: " << lines.size() << (kind == ArchiveKind::Tutorials ? " tutorials" : " packets")
            << " in " << archive.generic_string() << " and " << list.filename().generic_string()
            << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_archive ARCHIVE PACKET...\n"
                 "  PACKET: NAME.YEW (with NAME.IDX) or NAME.TUT (with NAME.TDX), or a directory "
                 "of them\n";
    return 2;
  }
  try {
    return Run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "make_archive: " << error.what() << '\n';
    return 1;
  }
}
