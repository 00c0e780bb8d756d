// Screenshots compared with the pictures a person reviewed (tests/screens/).
#pragma once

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
// the screenshot just written; true also when no reference exists yet.
bool MatchesReference(const std::string& screenshot);
// The same for a picture drawn off the screen (a chart drawn into its own
// target) and written to that screenshot path.
bool MatchesReference(const std::string& screenshot, const platform::Surface* picture);
// Writes the picture as build/screens/<name>.png and compares it with its
// reference; false when it cannot be written or differs.
bool WritePictureAndMatch(const platform::Surface* picture, const std::string& name);

}  // namespace formtest
