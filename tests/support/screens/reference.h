// Screenshots compared with the pictures a person reviewed (tests/screens/).
#pragma once

#include <functional>
#include <istream>
#include <string>

namespace platform {
struct Surface;
}

namespace formtest {

// A screenshot with a picture a person reviewed (tests/screens/<file name>)
// must match it pixel for pixel: the screen is drawn by our own rasteriser and
// the packaged DejaVu font, so the same program draws the same pixels. A
// difference fails the test, says where, and leaves the new picture in the
// build's screens folder beside the path of the reference.
std::string ReferencePath(const std::string& screenshot);
// The screen as it is now (the headless framebuffer) against the reference of
// the screenshot just written. A screenshot without a reference fails with its
// name; NOCT_WRITE_REFERENCES=1 (outside CI) makes the picture the reference
// instead, for a person to look at before committing it.
bool MatchesReference(const std::string& screenshot);
// The same for a picture drawn off the screen (a chart drawn into its own
// target) and written to that screenshot path.
bool MatchesReference(const std::string& screenshot, const platform::Surface* picture);
// Writes the picture as build/screens/<name>.png and compares it with its
// reference; false when it cannot be written or differs.
bool WritePictureAndMatch(const platform::Surface* picture, const std::string& name);
// Why the pictures cannot be compared on this machine: the packages the
// references were drawn with (tests/screens/PACKAGES.txt) against the installed
// ones; "" when they agree or dpkg is not there to ask.
std::string ReferencePackagesDiffer();
// The same reason for a manifest ("package version" lines, # comments) and a
// way to ask a package's installed version ("" when not installed).
std::string PackagesDiffer(std::istream& manifest, const std::function<std::string(const std::string&)>& installed);
// NOCT_WRITE_REFERENCES=1 set by the developer, never under CI.
bool WritingReferences();

}  // namespace formtest
