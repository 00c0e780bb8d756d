#include "tests/support/screens/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/win/headless.h"

namespace fs = std::filesystem;
using namespace platform;

namespace formtest {

std::string ReferencePath(const std::string& screenshot) {
  return std::string(NOCT_SOURCE_DIR) + "/tests/screens/" + fs::path(screenshot).filename().string();
}

bool MatchesReference(const std::string& screenshot) { return PictureMatchesReference(Framebuffer(), screenshot); }

bool PictureMatchesReference(const Surface* actual, const std::string& screenshot) {
  const std::string reference = ReferencePath(screenshot);
  if (!fs::exists(reference)) return true;  // not reviewed yet: written for review only
  Surface* expected = LoadPng(reference);
  if (expected == nullptr || actual == nullptr) {
    DestroySurface(expected);
    ADD_FAILURE() << "cannot read the reference picture " << reference;
    return false;
  }
  if (expected->width != actual->width || expected->height != actual->height) {
    ADD_FAILURE() << fs::path(screenshot).filename().string() << " is " << actual->width << " x " << actual->height
                  << ", its reviewed reference " << expected->width << " x " << expected->height
                  << "\n  new picture: " << screenshot << "\n  reference:   " << reference;
    DestroySurface(expected);
    return false;
  }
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
  ADD_FAILURE() << fs::path(screenshot).filename().string() << " differs from its reviewed reference in "
                << differing << " pixels, between x " << left << ".." << right << " and y " << top << ".." << bottom
                << "\n  new picture: " << screenshot << "\n  reference:   " << reference
                << "\n  Look at both; copy the new picture over the reference only once it is right.";
  return false;
}

}  // namespace formtest
