// A scratch folder for a fuzz target that works on files: made once, in
// memory where the system has a memory file system (so the many rounds do not
// wait on a disk), and removed when the process ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchFolder(const char* name) {
  static std::string folder;
  if (folder.empty()) {
    std::string tmpl = std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/") + "noct-fuzz-" +
                       name + "-XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) folder = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}
