// Object pictures on screen: a picture fitted into a box with its file name
// as caption, the full-screen image view (form 1940, no controls) and the
// slide show over the selection list, stepped with the arrow keys.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

struct SelectionRecord;

extern int32_t imageViewFirstPaint;

// Draws the current picture (imageFileName in the folder of imageFolderKind
// and imageCatalog) fitted into the box; withFrame: the box black first and the
// file name written at its top left. A picture that cannot be loaded leaves
// the box black with its caption. Returns 0.
int DrawObjectImage(int x, int y, int width, int height, int withFrame);

// Makes name the current picture and shows it: in the box, or (fullScreen)
// in the modal image view until a tap closes it. 1 when shown, 0 when there
// is no picture.
int ShowObjectImage(const char* name, int x, int y, int width, int height, int fullScreen, int folderKind,
                    int catalog);

// The picture name of a list entry and its catalog.
int SelectionEntryPicture(const SelectionRecord& entry, char* name, int size);

// Opens the image view on the first entry with a picture from the current
// entry on. 1 when entries remain after the one shown.
int StartImageSlideShow(int unused);
// Draws the first picture from slideIndex on, full screen. Returns 0.
int SlideShowNext(int, int);
// Page Up, Right and Down step forward, Page Down, Left and Up back. Returns 1.
int SlideShowKey(int virtualKey);

platform::LRESULT ImageViewWndProc(platform::HWND view, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam);

// Registers the image view as form 1940 (from InstallCatalogUi).
void RegisterImageView();
