// Object pictures on screen: the fitted picture, the image view and the slide show.
#include "catalog/ui/pictures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "state/formids.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "app/dialogs.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/startup.h"
#include "catalog/images.h"
#include "catalog/selection.h"
#include "chart/taps.h"
#include "platform/fs/fs.h"
#include "platform/gfx/surface.h"

using namespace platform;

// Set to 1 when the view opens, closes or gets WM_CLOSE, and back to 0 after each paint;
// FormOnActivate receives it on every activation.
int32_t imageViewFirstPaint = 1;

namespace {

// Windows virtual-key codes for Page Up, Page Down and the four arrows, as WM_KEYDOWN delivers
// them in wParam.
constexpr int kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27,
              kKeyDown = 0x28;
// While an arrow key is held, a step gives up after this many entries without a picture.
constexpr int kHeldKeySearch = 10;

// Reset on every WM_INITDIALOG and shared by FormOnActivate and ShellHandleSettingChange.
ShellActivateInfo imageViewActivateInfo;
// The form that was active when ShowObjectImage opened the modal view; CloseImageView makes it
// active again before ending the dialog.
HWND imageViewRemembered = nullptr;
// True only while ShowObjectImage's modal dialog runs. At WM_INITDIALOG it decides whether the
// view pushes form history; at close it decides between EndDialog and GoBackForm.
bool imageViewModal = false;

// No items: the view has no controls, and FormFitScreen stretches the 138 x 180 template over the
// screen.
const DialogTemplate kImageViewTemplate{kImageViewFormId, 0, 0, 0, 138, 180, "Image", nullptr, 0};

bool IsStepKey(WPARAM key) {
  return key == kKeyPageUp || key == kKeyPageDown || key == kKeyLeft || key == kKeyUp || key == kKeyRight ||
         key == kKeyDown;
}

// The entry at a list position, null when there is none.
const SelectionRecord* EntryAt(int position) {
  // A null list pointer or a position outside 0..selectionListCount-1 gives null, so callers can
  // probe any index.
  if (selectionListPtr == nullptr || position < 0 || position >= selectionListCount) return nullptr;
  return selectionListPtr[position];
}

// Sets imageFileName from the picture's own file (for a constellation the
// abbreviation its row names). False when the name gives no file.
bool TakeFileName(const char* name, int folderKind, int catalog) {
  // Only the part after the last backslash becomes imageFileName; for example a relative path
  // "a\b" gives "b". An empty path, or one without a backslash, gives no name, and imageFileName
  // keeps its old value.
  const std::string relative = ObjectImagePath(name, folderKind, catalog);
  const std::size_t cut = relative.find_last_of('\\');
  if (relative.empty() || cut == std::string::npos) return false;
  std::snprintf(imageFileName, sizeof imageFileName, "%s", relative.c_str() + cut + 1);
  return true;
}

// The entry's picture when it has one: its name and catalog.
bool EntryPicture(int position, char* name, int size, int* catalog) {
  // The catalog is written before the picture check, so *catalog changes even when the result is
  // false. Only a GetObjectImage result of exactly 1 counts as a picture.
  const SelectionRecord* entry = EntryAt(position);
  if (entry == nullptr) return false;
  *catalog = SelectionEntryPicture(*entry, name, size);
  return GetObjectImage(name, imageFolderKind, *catalog) == 1;
}

void DisplaySize(int* width, int* height) {
  GetDisplayExtent(width, height);
}

// The view's painting frame around draw.
template <typename Draw>
void PaintView(HWND view, Draw&& draw) {
  // The whole view is invalidated without an erase, so the paint covers all of it. draw runs with
  // the view's DC bound for the drawing calls, and pending pen events are flushed before release.
  InvalidateRect(view, nullptr, false);
  PaintWindow(view, [&](Dc* dc) {
    SetDrawWindowDC(view, dc);
    draw();
    FlushPenEvents();
    ReleaseDrawWindow();
  });
}

// The main window leaves full screen and repaints at once before the view goes. A modal view then
// hands activity back to the remembered form and ends its dialog; a view opened as a form goes
// back in the form history instead.
void CloseImageView(HWND view) {
  if (mainWindow != nullptr && IsWindow(mainWindow)) {
    ShellFullScreen(mainWindow, kFullScreenHide);
    InvalidateRect(mainWindow, nullptr, true);
    UpdateWindow(mainWindow);
  }
  imageViewFirstPaint = 1;
  if (imageViewModal) {
    imageViewModal = false;
    SetActiveForm(imageViewRemembered);
    EndDialog(view, 0);
    return;
  }
  GoBackForm();
}

}  // namespace

int DrawObjectImage(int x, int y, int width, int height, int withFrame) {
  // The name is lowercased in place, so imageFileName stays lowercase for every later caller.
  for (char* c = imageFileName; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  const char* folder = ImageFolder(imageFolderKind, imageCatalog);
  // An unknown folder alerts and returns before anything is drawn, not even the black box.
  if (folder == nullptr) {
    ShowAlert("Unknown image folder", "");
    return 0;
  }
  const Rectangle box{x, y, width, height};
  if (withFrame) {
    const ColorRef previous = SetForeColor(MakeColorRef(0, 0, 0));
    FillRectangle(&box, 0);
    SetForeColor(previous);
  }
  // The joined path is built from the name after SafePathComponent. An empty result, or no file
  // under ProgramPath, skips the bitmap but still draws the caption.
  const std::string file = SafePathComponent(imageFileName, kImageFileNameSize);
  // A missing picture leaves the box black with its caption.
  const std::string relative = std::string(folder) + "\\" + file;
  if (!file.empty() && FileExists(ProgramPath(relative))) DrawBitmapFileFitted(relative.c_str(), x, y, width, height);
  if (withFrame) {
    // The caption is written on the frame's black, by day as at night.
    const ColorRef previous =
        SetTextColorRef(prefs.nightMode ? MakeColorRef(255, 0, 0) : MakeColorRef(255, 255, 255));
    const ColorRef previousBack = SetBackColor(MakeColorRef(0, 0, 0));
    const int length = static_cast<int>(std::strlen(imageFileName));
    // Boxes narrower than 160 pixels take the small font; the 160-wide full-screen call and wider
    // boxes take the plain one.
    if (width < 160)
      DrawTextSmall(imageFileName, length, x, y);
    else
      DrawTextPlain(imageFileName, length, x, y);
    SetBackColor(previousBack);
    SetTextColorRef(previous);
  }
  return 0;
}

int ShowObjectImage(const char* name, int x, int y, int width, int height, int fullScreen, int folderKind,
                    int catalog) {
  // The name is copied into 30 bytes, so longer names are cut. It is lowercased and cut at its
  // first comma; for example "M31,x" looks up "m31".
  char copy[30];
  std::snprintf(copy, sizeof copy, "%s", name != nullptr ? name : "");
  for (char* c = copy; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  if (char* comma = std::strchr(copy, ',')) *comma = '\0';
  // The folder kind and catalog become current before the lookups, so they change even when the
  // function returns 0.
  imageFolderKind = folderKind;
  imageCatalog = catalog;
  if (!GetObjectImage(copy, folderKind, catalog)) return 0;
  if (!TakeFileName(copy, folderKind, catalog)) return 0;
  if (!fullScreen) {
    FlushPenEvents();
    DrawObjectImage(x, y, width, height, 1);
    return 1;
  }
  // Full screen saves the screen, then blocks in the modal view until a tap or Escape ends it,
  // then restores the saved picture.
  SaveScreen();
  imageViewRemembered = GetActiveForm();
  imageViewModal = true;
  ShowModalDialog(kImageViewFormId, ImageViewWndProc);
  imageViewModal = false;
  RestoreSavedScreen(0);
  return 1;
}

int SelectionEntryPicture(const SelectionRecord& entry, char* name, int size) {
  return EntryPictureName(entry, name, size);
}

// The show starts at currentSelection, or at 0 when that is out of range. The modal view blocks
// inside ShowObjectImage, and its keys read slideIndex, which is why slideIndex is set before the
// call. With 5 entries and the only picture at position 4, slideIndex becomes 5 and the result is
// 0. With no picture at all, slideIndex stays at the start position.
int StartImageSlideShow(int) {
  int p = currentSelection;
  if (p < 0 || p >= selectionListCount) p = 0;
  slideIndex = p;
  if (selectionListCount <= 0) return 0;
  imageFolderKind = kImageObject;
  char name[64];
  for (int q = p; q < selectionListCount; ++q) {
    int catalog = 0;
    if (!EntryPicture(q, name, sizeof name, &catalog)) continue;
    // The keys of the view step on from the entry after this one.
    slideIndex = q + 1;
    ShowObjectImage(name, 0, 0, 160, 160, 1, kImageObject, catalog);
    break;
  }
  return slideIndex < selectionListCount ? 1 : 0;
}

int SlideShowNext(int, int) {
  // slideIndex always points one past the entry last drawn. Drawing the entry at position 3 leaves
  // it at 4, and entries without a picture or a file name are skipped.
  if (slideIndex >= selectionListCount) return 0;
  int width = 0, height = 0;
  DisplaySize(&width, &height);
  if (slideIndex < 0) slideIndex = 0;
  char name[64];
  while (slideIndex < selectionListCount) {
    const int position = slideIndex++;
    int catalog = 0;
    if (!EntryPicture(position, name, sizeof name, &catalog)) continue;
    if (!TakeFileName(name, imageFolderKind, catalog)) continue;
    DrawObjectImage(0, 0, width, height, 1);
    break;
  }
  return 0;
}

int SlideShowKey(int virtualKey) {
  char name[64];
  int catalog = 0;
  // Forward keys search from slideIndex, which is already one past the shown entry, and never from
  // below 1. After a hit, SlideShowNext draws it and moves slideIndex one past it; the clamp then
  // keeps slideIndex at most selectionListCount - 1.
  if (virtualKey == kKeyPageUp || virtualKey == kKeyRight || virtualKey == kKeyDown) {
    const int start = slideIndex <= 0 ? 1 : slideIndex;
    int looked = 0;
    for (int position = start; position < selectionListCount; ++position) {
      if (EntryPicture(position, name, sizeof name, &catalog)) {
        slideIndex = position;
        SlideShowNext(0, 0);
        break;
      }
      // After more than kHeldKeySearch entries without a picture, a held arrow key stops the
      // search, so a repeating key does not scan the whole list per press.
      if (++looked > kHeldKeySearch && IsArrowKeyDown()) break;
    }
    if (slideIndex > selectionListCount - 1) slideIndex = selectionListCount - 1;
  } else if (virtualKey == kKeyPageDown || virtualKey == kKeyLeft || virtualKey == kKeyUp) {
    // Back keys start two below slideIndex, because slideIndex is one past the shown entry. With
    // entry 5 shown, slideIndex is 6 and the search starts at 4.
    int position = slideIndex - 2;
    if (position < 0) position = 0;
    int looked = 0;
    for (; position >= 0; --position) {
      if (EntryPicture(position, name, sizeof name, &catalog)) {
        slideIndex = position;
        SlideShowNext(0, 0);
        break;
      }
      if (++looked > kHeldKeySearch && IsArrowKeyDown()) {
        // A held key that gives up leaves slideIndex where the search stopped, so the next press
        // continues from there.
        slideIndex = position;
        break;
      }
    }
  }
  if (slideIndex < 0) slideIndex = 0;
  return 1;
}

// Serves both the modal view of ShowObjectImage and the registered form reached through
// ImageViewMessage. The form case sets currentFormWnd and pushes history at init.
LRESULT ImageViewWndProc(HWND view, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      if (!imageViewModal) {
        // Opened as a form of its own: it shows the current picture and goes back.
        currentFormWnd = view;
        PushFormHistory(kImageViewFormId);
      }
      ShellFullScreen(view, kFullScreenHide);
      FormFitScreen(view);
      imageViewActivateInfo = ShellActivateInfo{};
      InitDialogTitle(view, -1, nullptr);
      SetActiveForm(view);
      SetFocus(view);
      imageViewFirstPaint = 1;
      return 1;
    case WM_PAINT:
      PaintView(view, [] {
        int width = 0, height = 0;
        DisplaySize(&width, &height);
        DrawObjectImage(0, 0, width, height, 1);
      });
      imageViewFirstPaint = 0;
      return 1;
    // No erase: every paint fills the whole view with the black frame.
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        // Escape closes the view as a tap does.
        SendMessage(view, WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
        return 1;
      }
      // Keys other than Escape and the six step keys are left unhandled. A step redraws inside the
      // paint frame, since SlideShowKey draws directly.
      if (!IsStepKey(wParam)) return 0;
      PaintView(view, [wParam] { SlideShowKey(static_cast<int>(wParam)); });
      return 1;
    case WM_LBUTTONUP:
      // A tap anywhere closes the view.
      PaintView(view, [] {});
      SendMessage(view, WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
      return 1;
    case WM_COMMAND:
      if (LoWord(wParam) != cmdTitleTap) return 0;
      CloseImageView(view);
      return 1;
    case WM_ACTIVATE:
      FormOnActivate(view, wParam, lParam, &imageViewActivateInfo, imageViewFirstPaint);
      return 0;
    case WM_SETTINGCHANGE:
      ShellHandleSettingChange(view, wParam, lParam, &imageViewActivateInfo);
      return 0;
    case WM_CLOSE:
      imageViewFirstPaint = 1;
      return 0;
    default:
      return 0;
  }
}

namespace {

// The switcher's close command is left to the form machinery by returning false; every other
// message goes to ImageViewWndProc and counts as handled.
bool ImageViewMessage(HWND view, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_COMMAND && LoWord(wParam) == cmdCloseForm) return false;  // the switcher's close
  *result = ImageViewWndProc(view, msg, wParam, lParam);
  return true;
}

const FormDesc kImageViewForm{
    .formId = kImageViewFormId,
    .dialog = &kImageViewTemplate,
    .message = ImageViewMessage,
    .shows = kShowsNothing,  // a picture of an object: of no moment or place
};

}  // namespace

void RegisterImageView() { RegisterForm(kImageViewForm); }
