// Screenshots compared with the pictures a person reviewed (tests/screens/).
#pragma once

#include <string>

#include "platform/gfx/surface.h"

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
// The same for a picture drawn off the screen (a sheet of the resources).
bool PictureMatchesReference(const platform::Surface* picture, const std::string& screenshot);

}  // namespace formtest
