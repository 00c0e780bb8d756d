// Observer log file names.
#include "catalog/obslogfile.h"

#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/text.h"

std::string ObsLogFolder() {
  const std::string folder = platform::ProgramPath(kObsLogFolder, true);
  platform::MakeFolders(folder);
  return folder;
}

namespace {

// A byte a plain file name holds: not a control byte, separator or mark the
// file systems give a meaning, and not '%', which starts an escape here.
bool PlainByte(unsigned char c) { return c >= 0x20 && c != 0x7F && !std::strchr("/\\:*?\"<>|%", c); }

}  // namespace

std::string ObsLogFileName(const char* object) {
  const std::string name = object ? object : "";
  // A plain name is the file's name as it stands (cut to its room).
  if (!name.empty() && platform::SafePathComponent(name, name.size()) == name &&
      name.find('%') == std::string::npos)
    return name.substr(0, kObsLogNameMax) + ".log";
  // Any other name ("..", ".", "a/b", none) is escaped byte for byte as "%XX",
  // so it is one safe name that no other object's name gives.
  if (name.empty()) return "%00.log";
  const std::size_t first = name.find_first_not_of(". "), last = name.find_last_not_of(". ");
  std::string file;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool edge = first == std::string::npos || i < first || i > last;
    if (PlainByte(c) && !edge) {
      file += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      file += escape;
    }
  }
  return file + ".log";
}

std::string ObsLogFilePath(const std::string& fileName) {
  // The listed name is 8-bit text; the file system holds UTF-8. Only the
  // characters a name component may hold get through, ".log" itself included.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
      fileName.find('\\') != std::string::npos)
    return std::string();
  const std::string folder = ObsLogFolder();
  const std::string path = platform::JoinPath(folder, platform::Cp1252ToUtf8(fileName), true);
  if (path.empty() || !platform::PathInside(folder, path) || path == folder) return std::string();
  return path;
}
