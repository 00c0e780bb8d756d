// A headless screen with an offscreen chart target, for the chart's tests and
// benchmarks: the manual clock, the screen scale and colours, a display-sized
// 16-bit target made current, the two hit buffers and the selection list.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/helpers.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/startup.h"
#include "catalog/selection.h"
#include "chart/draworder.h"
#include "chart/projection.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"

namespace charttarget {

// The build's generated bitmap resources: res/ in the build's top folder,
// the first folder above the running executable that holds CMakeCache.txt.
inline std::string BuildResourceDir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (std::filesystem::exists(dir / "CMakeCache.txt")) return (dir / "res").string();
  return (exe.parent_path().parent_path() / "res").string();
}

// The whole target black again, as a fresh screen: the rows above the chart
// area (the form's title band) keep whatever an earlier drawing left there.
inline void Blank(DrawWindow* target) {
  for (int y = 0; y < target->bitmap->height; ++y)
    for (int x = 0; x < target->bitmap->width; ++x) platform::SetSurfacePixel(target->bitmap, x, y, 0);
}

// Starts the headless screen at `now` and returns the chart target, current.
inline DrawWindow* Open(platform::UtcDateTime now, const std::string& resourceDir) {
  platform::HeadlessStart(platform::HeadlessOptions{});
  platform::SetBoxEcho(false);
  platform::ClearRecordedBoxes();
  platform::SetResourceDir(resourceDir);
  platform::UseManualClock(now, 1000000);
  screenScaleInt = -1;
  ComputeScreenScale();
  // Fonts made at another scale (an earlier test's doubled screen) give way
  // to this screen's.
  ReleaseFonts();
  CreateColorSet();
  // A new screen: no marker of an earlier tap to put back.
  ForgetFoundMark();
  GetDisplayExtent(&chartWidth, &chartHeight);
  DrawWindow* target = CreateDibWindow(chartWidth, chartHeight, 16, nullptr);
  SetDrawWindow(target);
  starBuffer = static_cast<uint8_t*>(std::calloc(kStarBufferSize, 1));
  objectBuffer = static_cast<uint8_t*>(std::calloc(kObjectBufferSize, 1));
  AllocSelection();
  return target;
}

// Undoes Open.
inline void Close(DrawWindow* target) {
  FreeSelection();
  std::free(starBuffer);
  std::free(objectBuffer);
  starBuffer = objectBuffer = nullptr;
  SetDrawWindow(nullptr);
  if (target != nullptr) DeleteDrawWindow(target);
  ReleaseDrawWindow();
  platform::HeadlessStop();
  platform::ResetClock();
  platform::SetResourceDir("");
}

}  // namespace charttarget
