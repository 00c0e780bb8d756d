// The desktop front end: an SDL2 window showing the handheld's screen scaled
// for the desktop. The mouse is the stylus (left button), PC keys are the
// hardware keys (Page Up/Down, arrows, Home, End, Return, Escape, Backspace,
// Delete, Tab, Ctrl, Shift, letters, digits, F1..F12) and typed text arrives as
// WM_CHAR in Windows-1252. Resizing the window changes the screen size (the
// zoom stays) and the active window gets WM_SETTINGCHANGE 0x3002, as a screen
// rotation does. Closing the window or SIGTERM becomes the program's Quit:
// WM_COMMAND 1035 to the stop target (or WM_QUIT when none is set).
// Message boxes become real modal windows while it runs; what is said while
// no window of the program exists yet gets a box of the display's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace platform {

constexpr int kQuitCommand = 1035;

struct SdlOptions {
  int zoom = 0;                 // desktop pixels per screen pixel; 0: 2 up to 320 wide, else 1
  std::string title = "Noctivane";
  bool hidden = false;          // no visible window (benchmarks)
};

// The line printed when no display can be opened.
const char* NoDisplayMessage();
// Opens the window at the size of DisplayMetrics times zoom. On failure prints
// NoDisplayMessage() (with the reason) to standard error and returns false.
bool SdlFrontStart(const SdlOptions& options = SdlOptions{});
void SdlFrontStop();
bool SdlFrontRunning();
// Brings the desktop window to the front (restored when minimised).
void SdlRaiseWindow();
// The display the window is on, as the session names it (":0" for X11, the
// Wayland socket's name, else the video driver's); "" when not running.
std::string SdlDisplayName();
// The window that receives WM_COMMAND 1035 on a stop request.
void SdlSetStopTarget(HWND hwnd);
// Composes the screen and shows it in the window now.
bool SdlPresent();
// Reads back what the window shows: width x height pixels of 0x00RRGGBB, top row first.
bool SdlReadWindowPixels(std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace platform
