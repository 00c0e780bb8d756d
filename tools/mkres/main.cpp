// mkres: writes every bitmap resource of the program as <out>/<id>.png.
//
//   mkres --out DIR [--earth PICTURE] [--textures DIR] [--only ID,ID,...]
//
// The output depends only on the code, the Earth picture and the surface maps
// of the texture folder: the same inputs give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/gfx/image.h"
#include "tools/mkres/mkres.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: mkres --out DIR [--earth PICTURE] [--textures DIR] [--only ID,ID,...]\n");
}

bool ParseIds(const char* text, std::set<int>* ids) {
  std::string item;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      char* end = nullptr;
      const long v = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end != '\0' || v < 1 || v > 65535) return false;
      ids->insert(static_cast<int>(v));
      item.clear();
      if (*p == '\0') return true;
    } else {
      item += *p;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::set<int> only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--earth" && i + 1 < argc) {
      mkres::SetEarthPicturePath(argv[++i]);
    } else if (a == "--textures" && i + 1 < argc) {
      mkres::SetTextureDir(argv[++i]);
    } else if (a == "--only" && i + 1 < argc) {
      if (!ParseIds(argv[++i], &only)) {
        std::fprintf(stderr, "mkres: bad id list \"%s\"\n", argv[i]);
        return 2;
      }
    } else {
      Usage();
      return 2;
    }
  }
  if (out.empty()) {
    Usage();
    return 2;
  }
  for (int id : only)
    if (!mkres::FindResource(id)) {
      std::fprintf(stderr, "mkres: no resource with id %d\n", id);
      return 2;
    }
  int failures = 0, written = 0;
  for (const mkres::Resource& res : mkres::Inventory()) {
    if (!only.empty() && !only.count(res.id)) continue;
    platform::Surface* s = mkres::Render(res);
    const std::string path = out + "/" + std::to_string(res.id) + ".png";
    if (!s || !platform::WritePng(s, path)) {
      std::fprintf(stderr, "mkres: could not make %s (%s)\n", path.c_str(), res.role);
      ++failures;
    } else {
      ++written;
    }
    platform::DestroySurface(s);
  }
  if (failures) {
    std::fprintf(stderr, "mkres: %d of %d resources failed\n", failures, failures + written);
    return 1;
  }
  return 0;
}
