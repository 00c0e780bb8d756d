// The headless front end for tests and screenshots: no display, input is
// injected as pen and key events, time is the manual clock of platform/hooks.h
// (timers fire as tests advance it), message boxes keep the hook's recorded,
// scripted answers, and the screen can be read back or written as PNG.
//
// Injected events are timed: each one happens delayMs after the previous
// injected event (or now, when that lies in the past). Held-key and pen state
// (GetAsyncKeyState) follows the events whose time has come; messages are made
// from them as message loops take them. A message loop that waits while the
// next event lies in the future moves the manual clock forward to it (or to a
// timer due before it). With no event left to wait for, timers alone carry a
// wait through at most 10 s of clock time; after that GetMessage returns false
// with WM_NULL, so nested loops end instead of hanging.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/hooks.h"
#include "platform/win/win.h"

namespace platform {

struct HeadlessOptions {
  DisplayMetrics display;  // 240 x 320 at 96 dpi unless set
  bool manualClock = true;  // start the manual clock at the time below, tick 0
  UtcDateTime start{2000, 1, 1, 0, 0, 0};
  // Message boxes as real modal windows with their own message loop, as in the
  // desktop window (input closes them), instead of recorded answers.
  bool windowedMessageBoxes = false;
};

// Forgets all windows and input, applies the display settings and makes the
// headless driver the front end.
void HeadlessStart(const HeadlessOptions& options = HeadlessOptions{});
// Destroys every window and restores the real clock.
void HeadlessStop();

// Pen events at screen coordinates.
void InjectPenDown(int x, int y, uint32_t delayMs = 0);
void InjectPenMove(int x, int y, uint32_t delayMs = 0);
void InjectPenUp(int x, int y, uint32_t delayMs = 0);
void InjectTap(int x, int y, uint32_t delayMs = 0);  // down and up at once
void InjectDoubleTap(int x, int y, uint32_t delayMs = 0);
// A tap at the centre of a window (or at a point of its client area).
void InjectTapOn(HWND hwnd, uint32_t delayMs = 0);
void InjectTapAt(HWND hwnd, int clientX, int clientY, uint32_t delayMs = 0);
// Keys: virtual key codes; characters are Windows-1252 bytes (WM_CHAR).
void InjectKeyDown(int virtualKey, uint32_t delayMs = 0);
void InjectKeyUp(int virtualKey, uint32_t delayMs = 0);
void InjectKey(int virtualKey, uint32_t delayMs = 0);  // down and up
void InjectChar(unsigned char c, uint32_t delayMs = 0);
// The mouse wheel turned over the screen point x, y: notches > 0 away from the user (up).
void InjectWheel(int x, int y, int notches, uint32_t delayMs = 0);
void InjectText(const char* text, uint32_t delayMs = 0);

// Dispatches every message that is ready now (posted, input due, paint, due
// timers), without moving the clock. A WM_QUIT stops it and is remembered.
// -> the number of messages dispatched (stops after maxMessages).
int RunUntilIdle(int maxMessages = 100000);
// Moves the manual clock forward by ms, stopping at every timer and injected
// event on the way and running until idle at each.
int AdvanceTime(uint32_t ms);
bool QuitSeen();  // a WM_QUIT came up in RunUntilIdle
int QuitCode();

// The composed screen picture and one of its pixels (RGB555).
const Surface* Framebuffer();
uint16_t ScreenPixel(int x, int y);
// Writes the composed screen as PNG (the same picture gives the same bytes).
bool WriteScreenshot(const std::string& path);
// How often a blocking wait ended because no more input could come.
int StarvedWaits();

}  // namespace platform
