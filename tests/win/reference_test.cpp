// The comparison of screenshots with their reviewed pictures: a screenshot
// without one fails by name, and a machine with other font or picture
// packages is said to be the reason before any pixel is compared.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/gfx/surface.h"
#include "tests/support/screens/reference.h"

using namespace platform;

namespace {

TEST(ScreenReference, AScreenshotWithoutAReviewedPictureFailsByName) {
  ASSERT_FALSE(formtest::WritingReferences()) << "run this test without NOCT_WRITE_REFERENCES";
  Surface* picture = CreateSurface(8, 6, true);
  FillSurface(picture, 0x7c00);
  const std::string name = "reference_test_never_reviewed";
  ASSERT_FALSE(std::filesystem::exists(formtest::ReferencePath(name + ".png")));
  bool matched = true;
  EXPECT_NONFATAL_FAILURE(matched = formtest::WritePictureAndMatch(picture, name),
                          "reference_test_never_reviewed.png has no reviewed reference picture");
  EXPECT_FALSE(matched);
  EXPECT_FALSE(std::filesystem::exists(formtest::ReferencePath(name + ".png")));
  DestroySurface(picture);
}

TEST(ScreenReference, OtherPackageVersionsAreNamedAsTheReason) {
  const auto installed = [](const std::string& package) -> std::string {
    if (package == "fonts-dejavu-core") return "2.37-6";
    if (package == "libfreetype6") return "2.13.2+dfsg-1";
    return "";
  };
  struct Case {
    const char* manifest;
    const char* said;  // "" when the pictures can be compared
  } cases[] = {
      {"# comment\nfonts-dejavu-core 2.37-6\n", ""},
      {"fonts-dejavu-core 2.37-6\nlibfreetype6 2.12.1+dfsg-5+deb12u4\n",
       "libfreetype6 2.13.2+dfsg-1 (the references were drawn with 2.12.1+dfsg-5+deb12u4)"},
      {"xplanet-images 1.3.1-3\n", "xplanet-images not installed (the references were drawn with 1.3.1-3)"},
  };
  for (const Case& c : cases) {
    std::istringstream manifest(c.manifest);
    const std::string reason = formtest::PackagesDiffer(manifest, installed);
    if (*c.said == 0) {
      EXPECT_EQ(reason, "") << c.manifest;
    } else {
      EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
      EXPECT_NE(reason.find("font or picture packages"), std::string::npos) << reason;
    }
  }
}

TEST(ScreenReference, TheMachineHasThePackagesTheReferencesWereDrawnWith) {
  // Every screenshot test says this first when it fails for it; here it is
  // said once on its own.
  EXPECT_EQ(formtest::ReferencePackagesDiffer(), "");
}

}  // namespace
