// mkdata [--root DIR] --npm DIR [--deb DIR] --eyepieces FILE DATA_DIR
// Without --deb, the unpacked Debian packages are looked for beside the npm
// modules, where scripts/setup.sh puts them (tools/mkdata/deb next to
// tools/mkdata/npm/node_modules).
// Builds the program's data folder from the installed public catalogs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/mkdata/mkdata.h"

int main(int argc, char** argv) {
  mkdata::SourcePaths src;
  std::string eyepieces, dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--root" || a == "--npm" || a == "--deb" || a == "--eyepieces") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--root") src.root = v;
      if (a == "--npm") src.npmModules = v;
      if (a == "--deb") src.debRoot = v;
      if (a == "--eyepieces") eyepieces = v;
    } else if (!a.empty() && a[0] != '-' && dataDir.empty()) {
      dataDir = a;
    } else {
      dataDir.clear();
      break;
    }
  }
  if (src.debRoot.empty() && !src.npmModules.empty()) {
    const std::filesystem::path npm = std::filesystem::path(src.npmModules).lexically_normal();
    const std::filesystem::path modules = npm.has_filename() ? npm : npm.parent_path();
    src.debRoot = (modules.parent_path().parent_path() / "deb").string();
  }
  if (dataDir.empty() || src.npmModules.empty() || eyepieces.empty()) {
    std::fprintf(stderr,
                 "usage: mkdata [--root DIR] --npm NODE_MODULES [--deb UNPACKED_DEBS] --eyepieces eyepieces.txt DATA_DIR\n"
                 "Builds the data folder from the installed Debian and npm packages and the\n"
                 "Debian packages that scripts/setup.sh unpacks into UNPACKED_DEBS (by default\n"
                 "the deb folder beside the npm modules' folder).\n");
    return 2;
  }
  std::string error;
  if (!mkdata::BuildDataFolder(src, dataDir, eyepieces, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
