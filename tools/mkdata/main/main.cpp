// mkdata [--root DIR] --npm DIR --deb DIR --eyepieces FILE DATA_DIR
// Builds the program's data folder from the installed public catalogs.
#include <cstdio>
#include <cstring>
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
  if (dataDir.empty() || src.npmModules.empty() || src.debRoot.empty() || eyepieces.empty()) {
    std::fprintf(stderr,
                 "usage: mkdata [--root DIR] --npm NODE_MODULES --deb UNPACKED_DEBS --eyepieces eyepieces.txt DATA_DIR\n"
                 "Builds the data folder from the installed Debian and npm packages and the\n"
                 "Debian packages that scripts/setup.sh unpacks into UNPACKED_DEBS.\n");
    return 2;
  }
  std::string error;
  if (!mkdata::BuildDataFolder(src, dataDir, eyepieces, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
