/*
 * Checks screenshots against reviewed reference pictures in the source tree's tests/screens
 * folder. MatchesReference finds the reference by file name and handles a missing one by failing,
 * or by copying the new picture when WritingReferences allows it. It refuses to compare when
 * ReferencePackagesDiffer reports installed packages unlike those listed in PACKAGES.txt.
 * Otherwise it compares pixel by pixel and reports the count and bounding box of differences as
 * gtest failures. WritePictureAndMatch first saves an off-screen surface as a PNG, so the same
 * comparison applies to it.
 */
#include "tests/support/screens/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <sstream>
#include <string>

#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"

namespace fs = std::filesystem;
using namespace platform;

namespace formtest {

// Only the screenshot's file name is kept, so a picture anywhere in the build maps to
// tests/screens/<name>, and two screenshots with the same name share one reference.
std::string ReferencePath(const std::string& screenshot) {
  return std::string(NOCT_SOURCE_DIR) + "/tests/screens/" + fs::path(screenshot).filename().string();
}

// The headless framebuffer as it is at the call is compared; the screenshot path serves for naming
// and for copying a new reference.
bool MatchesReference(const std::string& screenshot) { return MatchesReference(screenshot, Framebuffer()); }

namespace {

// The installed version of a Debian package, or "" when it is not installed
// or dpkg cannot be asked (a machine without dpkg compares pixels only).
std::string InstalledVersion(const std::string& package) {
  // stderr is discarded, so a package dpkg does not know yields an empty version, which
  // PackagesDiffer reports as not installed.
  const std::string command = "dpkg-query -W -f='${Version}' " + package + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string version;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) version += buffer;
  pclose(pipe);
  return version;
}

}  // namespace

// Each line that is not a comment is read as a package and its wanted version, separated by white
// space, and later fields are ignored. For the line "libfoo 1.2", installed returning "1.1" adds
// "libfoo 1.1 (the references were drawn with 1.2)", and returning "" adds "libfoo not installed".
// An empty result means every listed package matched.
std::string PackagesDiffer(std::istream& manifest, const std::function<std::string(const std::string&)>& installed) {
  std::string line, differ;
  while (std::getline(manifest, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string package, wanted;
    fields >> package >> wanted;
    const std::string here = installed(package);
    if (here != wanted)
      differ += "\n  " + package + " " + (here.empty() ? std::string("not installed") : here) +
                " (the references were drawn with " + wanted + ")";
  }
  if (differ.empty()) return differ;
  return "this machine's font or picture packages are not those the reference pictures were drawn with, so "
         "the pixels differ for that reason first:" + differ +
         "\n  Install those versions, or look at the new pictures, copy them over tests/screens/ and run "
         "tests/screens/packages.sh.";
}

std::string ReferencePackagesDiffer() {
  // Worked out once per run and cached, so dpkg-query runs at most once per listed package however
  // many pictures are compared. A missing manifest is itself a reason, but a machine without
  // dpkg-query goes on to compare pixels.
  static const std::string reason = [] {
    std::ifstream manifest(std::string(NOCT_SOURCE_DIR) + "/tests/screens/PACKAGES.txt");
    if (!manifest)
      return std::string("tests/screens/PACKAGES.txt is missing: the packages the references were drawn with are not known");
    if (std::system("command -v dpkg-query >/dev/null 2>&1") != 0) return std::string();
    return PackagesDiffer(manifest, InstalledVersion);
  }();
  return reason;
}

bool WritingReferences() {
  const char* write = std::getenv("NOCT_WRITE_REFERENCES");
  const char* ci = std::getenv("CI");
  // Needs NOCT_WRITE_REFERENCES to be exactly "1" and CI to be unset or empty; any non-empty CI
  // value turns writing off.
  return write != nullptr && std::string(write) == "1" && (ci == nullptr || std::string(ci).empty());
}

bool WritePictureAndMatch(const Surface* picture, const std::string& name) {
  const std::string dir = std::string(NOCT_BINARY_DIR) + "/screens";
  // Called without an error code, so a failure here throws instead of reaching the ADD_FAILURE
  // below.
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".png";
  if (!WritePng(picture, path)) {
    ADD_FAILURE() << "cannot write " << path;
    return false;
  }
  return MatchesReference(path, picture);
}

bool MatchesReference(const std::string& screenshot, const Surface* actual) {
  const std::string reference = ReferencePath(screenshot);
  const std::string name = fs::path(screenshot).filename().string();
  if (!fs::exists(reference)) {
    // A new reference is written only when a picture was given, and the file copied is the
    // screenshot on disk, not the surface.
    if (WritingReferences() && actual != nullptr) {
      // The developer asked for new references: the picture becomes one, to be
      // looked at before it is committed.
      std::error_code error;
      fs::copy_file(screenshot, reference, fs::copy_options::overwrite_existing, error);
      if (!error) {
        std::printf("new reference written, look at it before committing: %s\n", reference.c_str());
        return true;
      }
      ADD_FAILURE() << "cannot write the new reference " << reference << ": " << error.message();
      return false;
    }
    ADD_FAILURE() << name << " has no reviewed reference picture (" << reference << ")"
                  << "\n  new picture: " << screenshot
                  << "\n  Look at it; once it is right copy it there (or run the test with NOCT_WRITE_REFERENCES=1"
                  << " outside CI).";
    return false;
  }
  // The package check comes after the missing-reference case, so a new picture can still become a
  // reference on a machine whose packages differ.
  const std::string packages = ReferencePackagesDiffer();
  if (!packages.empty()) {
    ADD_FAILURE() << name << " not compared: " << packages << "\n  new picture: " << screenshot;
    return false;
  }
  // A reference may be larger than any picture the program draws (the
  // resources' contact sheet): its own side limit is generous.
  constexpr long kLargestReference = 16384;
  Surface* expected = LoadPng(reference, kLargestReference);
  if (expected == nullptr || actual == nullptr) {
    DestroySurface(expected);
    ADD_FAILURE() << "cannot read the reference picture " << reference;
    return false;
  }
  // Sizes must agree before the loop, which reads both surfaces at the same coordinates.
  if (expected->width != actual->width || expected->height != actual->height) {
    ADD_FAILURE() << name << " is " << actual->width << " x " << actual->height
                  << ", its reviewed reference " << expected->width << " x " << expected->height
                  << "\n  new picture: " << screenshot << "\n  reference:   " << reference;
    DestroySurface(expected);
    return false;
  }
  // left and top start past the picture and right and bottom before it, so the first differing
  // pixel sets all four. Differences at (3,5) and (10,2) give x 3..10 and y 2..5.
  int differing = 0, left = actual->width, top = actual->height, right = -1, bottom = -1;
  for (int y = 0; y < actual->height; ++y)
    for (int x = 0; x < actual->width; ++x)
      if (GetSurfacePixel(actual, x, y) != GetSurfacePixel(expected, x, y)) {
        ++differing;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  DestroySurface(expected);
  if (differing == 0) return true;
  ADD_FAILURE() << name << " differs from its reviewed reference in "
                << differing << " pixels, between x " << left << ".." << right << " and y " << top << ".." << bottom
                << "\n  new picture: " << screenshot << "\n  reference:   " << reference
                << "\n  Look at both; copy the new picture over the reference only once it is right.";
  return false;
}

}  // namespace formtest
