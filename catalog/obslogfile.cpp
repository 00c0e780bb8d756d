// Observer log file names.
#include "catalog/obslogfile.h"

#include "platform/fs/fs.h"
#include "platform/text.h"

std::string ObsLogFolder() {
  const std::string folder = platform::ProgramPath(kObsLogFolder, true);
  platform::MakeFolders(folder);
  return folder;
}

std::string ObsLogFileName(const char* object) {
  const std::string name = object ? object : "";
  return platform::SafePathComponent(name, kObsLogNameMax) + ".log";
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
