/*
 * Keeps one current drawing target, either a window's device context or an offscreen 16-bit
 * picture, in file-wide globals that every primitive reads. SetDrawWindowDC or SetDrawWindow binds
 * a target. SetForeColor sets the foreground pen, brush and pixel value, and ReleaseCurrent frees
 * them whenever a window is bound or released, so colours must be set again after each such bind.
 * Pixel, blend and line primitives write straight into bottom-up RGB555 pixel memory when the
 * target has it; other primitives go through the context. WrapSurface wraps offscreen pictures,
 * KeptResourcePicture caches resource pictures, and DeleteDrawWindow frees targets and clears the
 * target globals that point at them.
 */
#include "drawing/draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "drawing/colors.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"

using platform::ColorRef;

// The current target; a window bound by SetDrawWindowDC gets a heap record with no bitmap, which
// ReleaseCurrent deletes.
DrawWindow* drawWindowPtr = nullptr;
DrawOwner drawWnd = nullptr;
// The context primitives draw into; ForgetFreedDc can null it while drawWindowPtr stays set.
platform::Dc* drawDC = nullptr;
// The bound target's extent, set at each bind; ClipToWindow restores it, and the saved screen and
// form buffer take their size from it.
platform::Rect drawClientRect;
// The target BeginFormOffscreen replaced; EndFormOffscreen copies to it and makes it current
// again.
DrawWindow* savedDrawWindowPtr = nullptr;
platform::Pen* forePen = nullptr;
platform::Brush* foreBrush = nullptr;
// SetForeColor masks colours to 24 bits, so only kNoColor marks "none".
ColorRef foreColorRef = kNoColor;
// The RGB555 value the pixel-memory paths write; -1 means none, and DrawPixel then writes nothing.
int32_t forePixel15 = -1;
DrawWindow* offscreenSaved = nullptr;
DrawWindow* formOffscreen = nullptr;
// The last text DrawChars or CharsWidth took, cut at its length or its first NUL.
std::string drawCharsText;
namespace {
// Called by DrawChars after each draw; null means no watcher.
TextWatcher textWatcher = nullptr;
}  // namespace
// GetLayoutDelta sets both: the scaled base layout and the last size it was given.
platform::Size layoutSize;
platform::Size lastLayoutSize;

namespace {

// Installed by SetTitleUnderlineDrawer; BeginFormOffscreen calls it after clearing the buffer.
void (*titleUnderlineDrawer)() = nullptr;

// Converts x, y, width, height to edges: {10, 20, 30, 40} gives left 10, top 20, right 40, bottom
// 60.
platform::Rect WinRect(const Rectangle* r) { return platform::Rect{r->x, r->y, r->x + r->width, r->y + r->height}; }

// Wraps a surface in a new target with its own memory context.
DrawWindow* WrapSurface(platform::Surface* surface, DrawOwner owner) {
  // The wrapper owns the surface from here on: every failure path below destroys it.
  if (surface == nullptr) return nullptr;
  DrawWindow* w = new (std::nothrow) DrawWindow;
  platform::Dc* dc = w ? platform::CreateDc(nullptr) : nullptr;
  if (w == nullptr || dc == nullptr) {
    delete w;
    platform::DestroySurface(surface);
    return nullptr;
  }
  w->owner = owner;
  w->dc = dc;
  // The previous picture is kept so DeleteDrawWindow can select it back before destroying the
  // surface.
  w->oldBitmap = platform::SelectSurface(dc, surface);
  w->bitmap = surface;
  w->width = surface->width;
  w->height = surface->height;
  w->bits = platform::SurfaceBits(surface);
  w->bitsPerPixel = 16;
  // Narrowed to 16 bits, as the field is declared.
  w->bytesPerRow = static_cast<uint16_t>(surface->bytesPerRow);
  w->bytesPerPixel = 2;
  return w;
}

// Frees the record of the current window target and the foreground objects.
void ReleaseCurrent() {
  // Only window records (no bitmap) belong to the binding; offscreen targets belong to whoever
  // made them.
  if (drawWindowPtr != nullptr && drawWindowPtr->bitmap == nullptr) delete drawWindowPtr;
  drawWindowPtr = nullptr;
  bool hadPen = forePen != nullptr;
  if (foreBrush != nullptr) platform::DeleteBrush(foreBrush);
  if (forePen != nullptr) platform::DeletePen(forePen);
  foreBrush = nullptr;
  forePen = nullptr;
  // Matches what SetForeColor reports as the previous colour when no pen exists.
  foreColorRef = hadPen ? kNoColor : GetBackColor();
  forePixel15 = -1;
  currentFontId = 0;
}

// A window's context freed while it is still the target (a paint that ended
// inside another drawing): the target draws nowhere rather than into the
// freed context.
void ForgetFreedDc(platform::Dc* dc) {
  // Only the current context matters; offscreen records keep their context, since the record check
  // requires no bitmap.
  if (dc == nullptr || dc != drawDC) return;
  drawDC = nullptr;
  if (drawWindowPtr != nullptr && drawWindowPtr->bitmap == nullptr && drawWindowPtr->dc == dc)
    drawWindowPtr->dc = nullptr;
}

inline uint16_t* PixelAddress(DrawWindow* w, int x, int y) {
  // Rows are stored bottom-up: with height 320, y 0 is stored at row 319, 319 * bytesPerRow bytes
  // into the memory.
  return reinterpret_cast<uint16_t*>(w->bits + static_cast<size_t>(w->height - 1 - y) * w->bytesPerRow) + x;
}

}  // namespace

// ---- targets -----------------------------------------------------------------------
void SetDrawWindowDC(DrawOwner window, platform::Dc* dc) {
  platform::SetDcFreedListener(ForgetFreedDc);
  // Frees the previous window record and the foreground pen and brush, so a caller must call
  // SetForeColor again before filling.
  ReleaseCurrent();
  drawWnd = window;
  drawDC = dc;
  drawClientRect = platform::Rect{0, 0, dc ? dc->width : 0, dc ? dc->height : 0};
  DrawWindow* w = new (std::nothrow) DrawWindow;
  // On allocation failure the context stays bound with no record: context primitives still draw,
  // and pixel-memory paths are skipped.
  if (w == nullptr) return;
  w->owner = window;
  w->dc = dc;
  // A window record has no bits, so every primitive on a window goes through its context.
  w->width = drawClientRect.right;
  w->height = drawClientRect.bottom;
  drawWindowPtr = w;
}

void ReleaseDrawWindow() {
  ReleaseCurrent();
  drawWnd = nullptr;
  drawDC = nullptr;
}

DrawWindow* SetDrawWindow(DrawWindow* target) {
  platform::SetDcFreedListener(ForgetFreedDc);
  // Unlike SetDrawWindowDC, keeps the foreground pen and brush and deletes nothing; the returned
  // previous target lets a caller rebind it.
  DrawWindow* previous = drawWindowPtr;
  drawWindowPtr = target;
  drawWnd = target ? target->owner : nullptr;
  drawDC = target ? target->dc : nullptr;
  // The window's own extent is what ClipToWindow restores: a clip left from
  // another target would cut every later copy into this one.
  drawClientRect = platform::Rect{0, 0, target ? target->width : 0, target ? target->height : 0};
  return previous;
}

DrawWindow* GetDrawWindow() { return drawWindowPtr; }
// Returns the same pointer as GetDrawWindow.
DrawWindow* GetDisplayWindow() { return drawWindowPtr; }
platform::Dc* GetDrawDC() { return drawDC; }

void GetDisplayExtent(int* width, int* height) {
  platform::DisplayMetrics m = platform::GetDisplayMetrics();
  if (width) *width = m.width;
  if (height) *height = m.height;
}

// ---- offscreen targets and pictures ----------------------------------------------------
platform::Surface* CreateDib(int width, int height, int bitsPerPixel, void** bits) {
  // bitsPerPixel does not reach the surface; this call passes true where CreateOffscreenWindow
  // passes false.
  platform::Surface* s = platform::CreateSurface(width, height, true);
  if (bits) *bits = platform::SurfaceBits(s);
  return s;
}

DrawWindow* CreateDibWindow(int width, int height, int bitsPerPixel, int* errorOut) {
  return WrapSurface(CreateDib(width, height, bitsPerPixel, nullptr), drawWnd);
}

DrawWindow* CreateOffscreenWindow(int width, int height, int format, int* errorOut) {
  // The new target takes the current target's owner, or drawWnd when there is no current target.
  return WrapSurface(platform::CreateSurface(width, height, false), drawWindowPtr ? drawWindowPtr->owner : drawWnd);
}

DrawWindow* LoadBitmapWindow(int bitmapId, int bitsPerPixel) {
  DrawWindow* w = WrapSurface(platform::LoadBitmapResource(bitmapId), drawWnd);
  // Recolouring happens at load, so a picture keeps the colours of the night mode in force when it
  // was loaded.
  if (w != nullptr && prefs.nightMode != 0) NightRecolor(w);
  return w;
}

DrawWindow* LoadBitmapWindow16(int bitmapId) { return LoadBitmapWindow(bitmapId, 16); }

namespace {

// The kept resource pictures: a few small ones (markers, icons, the Moon's
// disc) drawn at every chart redraw. The least recently used goes when the
// list is full.
struct KeptPicture {
  // The resource id the picture was loaded from.
  int id = 0;
  // The night mode at load; a picture recoloured for one mode is never returned in another.
  int nightMode = 0;
  // Value of keptPictureClock at the last load or hit; the smallest one is evicted.
  unsigned lastUse = 0;
  DrawWindow* window = nullptr;
};
// At most 24 pictures are kept; loading a 25th evicts one.
constexpr size_t kKeptPictureSlots = 24;
std::vector<KeptPicture> keptPictures;
std::string keptPictureFolder;
unsigned keptPictureClock = 0;

}  // namespace

DrawWindow* KeptResourcePicture(int bitmapId) {
  const std::string folder = platform::GetResourceDir();
  // A different resource folder makes every kept picture stale, so all are freed.
  if (folder != keptPictureFolder) {
    FreeKeptPictures();
    keptPictureFolder = folder;
  }
  // The clock ticks on every call, hits and misses alike.
  ++keptPictureClock;
  for (KeptPicture& k : keptPictures) {
    if (k.id != bitmapId) continue;
    // An entry with the same id but another night mode is skipped, so a second entry is added for
    // the current mode.
    if (k.nightMode == prefs.nightMode) {
      k.lastUse = keptPictureClock;
      return k.window;
    }
  }
  DrawWindow* w = LoadBitmapWindow16(bitmapId);
  if (w == nullptr) return nullptr;
  // When full, the smallest lastUse goes: with stamps 5 through 28, the picture stamped 5 is
  // deleted.
  if (keptPictures.size() >= kKeptPictureSlots) {
    auto oldest = std::min_element(keptPictures.begin(), keptPictures.end(),
                                   [](const KeptPicture& a, const KeptPicture& b) { return a.lastUse < b.lastUse; });
    DeleteDrawWindow(oldest->window);
    keptPictures.erase(oldest);
  }
  // A run that ends without the program's stop (a tool, a test) lets the
  // kept pictures go at its exit, while the drawing layer still stands.
  static const bool freedAtExit = std::atexit(FreeKeptPictures) == 0;
  (void)freedAtExit;
  keptPictures.push_back(KeptPicture{bitmapId, prefs.nightMode, keptPictureClock, w});
  return w;
}

void FreeKeptPictures() {
  // DeleteDrawWindow also clears any target global still pointing at a kept picture.
  for (KeptPicture& k : keptPictures) DeleteDrawWindow(k.window);
  keptPictures.clear();
}

DrawWindow* LoadBitmapFileWindow(const char* fileName, int bitsPerPixel) {
  std::string path = fileName ? platform::ProgramPath(fileName) : std::string();
  platform::Surface* s = path.empty() ? nullptr : platform::LoadPicture(path);
  if (s == nullptr) {
    // With no path to show, the alert names the program folder joined with the given name.
    std::string shown = path.empty() ? platform::ProgramFolder() + "/" + (fileName ? fileName : "") : path;
    const std::string& why = path.empty() ? std::string() : platform::LastPictureFailure();
    // A load failure with a reason says why; with no reason it reports the file as not found.
    if (!why.empty()) {
      ShowAlert("Can't show the picture", (shown + ": " + why + ".").c_str());
    } else {
      ShowAlert("Can't find", shown.c_str());
    }
    return nullptr;
  }
  DrawWindow* w = WrapSurface(s, drawWnd);
  if (w != nullptr && prefs.nightMode != 0) NightRecolor(w);
  return w;
}

void DeleteDrawWindow(DrawWindow* target) {
  if (target == nullptr) return;
  // Only offscreen targets own a context and surface; the old picture is selected back before the
  // surface is destroyed.
  if (target->bitmap != nullptr) {
    platform::SelectSurface(target->dc, target->oldBitmap);
    platform::DestroySurface(target->bitmap);
    platform::DeleteDc(target->dc);
  }
  // A deleted target must not stay current.
  if (drawWindowPtr == target) {
    drawWindowPtr = nullptr;
    drawDC = nullptr;
  }
  // Clears every saved pointer to this target so none outlives it.
  if (savedDrawWindowPtr == target) savedDrawWindowPtr = nullptr;
  if (offscreenSaved == target) offscreenSaved = nullptr;
  if (formOffscreen == target) formOffscreen = nullptr;
  delete target;
}

DrawWindow* MirrorBitmapWindow(DrawWindow* target, int flipX, int flipY) {
  // Window targets and null come back unchanged.
  if (target == nullptr || target->bitmap == nullptr) return target;
  DrawWindow* mirrored = CreateOffscreenWindow(target->width, target->height, 0, nullptr);
  if (mirrored == nullptr) return target;
  int w = target->width, h = target->height;
  // A negative source extent copies from the far edge: flipX 1 with width 16 reads from x 16 with
  // width -16.
  int sx = flipX >= 1 ? w : 0, sw = flipX >= 1 ? -w : w;
  int sy = flipY >= 1 ? h : 0, sh = flipY >= 1 ? -h : h;
  platform::StretchBlt(mirrored->dc, 0, 0, w, h, target->dc, sx, sy, sw, sh);
  mirrored->transparentColour = target->transparentColour;
  // The input is consumed; callers must use the returned pointer, which is the input only when
  // mirroring was not possible.
  DeleteDrawWindow(target);
  return mirrored;
}

DrawWindow* SaveRectangle(const Rectangle* rect, int* errorOut) {
  if (rect == nullptr) return nullptr;
  // One pixel larger each way, so a 10 by 4 rectangle saves 11 by 5 and keeps both edge lines.
  DrawWindow* saved = CreateOffscreenWindow(rect->width + 1, rect->height + 1, 0, errorOut);
  if (saved == nullptr) return nullptr;
  saved->x = rect->x;
  saved->y = rect->y;
  // Copies from the current target's context at the rectangle's corner.
  platform::BitBlt(saved->dc, 0, 0, saved->width, saved->height, drawDC, rect->x, rect->y);
  saved->x = 0;
  saved->y = 0;
  return saved;
}

void RestoreRectangle(DrawWindow* saved, int x, int y) {
  if (saved == nullptr) return;
  platform::BitBlt(drawDC, x, y, saved->width, saved->height, saved->dc, 0, 0);
  // The saved picture is single-use: restoring frees it.
  DeleteDrawWindow(saved);
}

// ---- copies ----------------------------------------------------------------------------
void CopyRectangle(DrawWindow* src, DrawWindow* dst, const Rectangle* r, int dstX, int dstY, int mode) {
  if (src == nullptr || dst == nullptr || r == nullptr) return;
  // Overlay skips pixels of the source's transparentColour; every other mode is a plain copy.
  if (mode == copyModeOverlay)
    platform::TransparentBlt(dst->dc, dstX, dstY, r->width, r->height, src->dc, r->x, r->y, r->width, r->height,
                             src->transparentColour);
  else
    platform::BitBlt(dst->dc, dstX, dstY, r->width, r->height, src->dc, r->x, r->y);
}

void StretchRectangle(DrawWindow* src, DrawWindow* dst, const Rectangle* r, int dstX, int dstY, int mode,
                      float factor) {
  // !(factor > 0) rejects zero, negatives and NaN.
  if (src == nullptr || dst == nullptr || r == nullptr || !(factor > 0.0f)) return;
  // Takes a centred source part shrunk by factor and stretches it to full size: factor 2 on 100 by
  // 60 at 0,0 reads 50 by 30 from 25,15.
  int sw = static_cast<int>(static_cast<float>(r->width) / factor);
  int sh = static_cast<int>(static_cast<float>(r->height) / factor);
  int sx = r->x + (r->width - sw) / 2;
  int sy = r->y + (r->height - sh) / 2;
  if (mode == copyModeOverlay)
    platform::TransparentBlt(dst->dc, dstX, dstY, r->width, r->height, src->dc, sx, sy, sw, sh,
                             src->transparentColour);
  else
    platform::StretchBlt(dst->dc, dstX, dstY, r->width, r->height, src->dc, sx, sy, sw, sh);
}

void CopyTransparent16(DrawWindow* src, DrawWindow* dst, const Rectangle* r, int x, int y) {
  if (src == nullptr || dst == nullptr || r == nullptr) return;
  // Without pixel memory on either side, the platform's keyed copy does the work.
  if (src->bits == nullptr || dst->bits == nullptr) {
    platform::TransparentBlt(dst->dc, x, y, r->width, r->height, src->dc, r->x, r->y, r->width, r->height,
                             src->transparentColour);
    return;
  }
  // Clipped to the destination: width 240, x 230 and a 20-wide rectangle copy 10 columns.
  int width = std::min(r->width, dst->width - x);
  int height = std::min(r->height, dst->height - y);
  // Never read outside the source picture either.
  if (r->x < 0 || r->y < 0) return;
  width = std::min(width, src->width - r->x);
  height = std::min(height, src->height - r->y);
  if (x < 0 || y < 0 || width < 0 || height < 1) return;
  // The key is converted to a pixel value once; matching source pixels leave the destination
  // untouched.
  uint16_t key = platform::ColorRefToPixel(src->transparentColour);
  for (int row = 0; row < height; ++row) {
    const uint16_t* s = PixelAddress(src, r->x, r->y + row);
    uint16_t* d = PixelAddress(dst, x, y + row);
    for (int i = 0; i < width; ++i)
      if (s[i] != key) d[i] = s[i];
  }
}

// ---- resource and file pictures --------------------------------------------------------------
int DrawResBitmap(int bitmapId, int x, int y) {
  DrawWindow* b = KeptResourcePicture(bitmapId);
  if (b == nullptr) return 1;
  // Scaled by the screen scale; returns 1 whether or not the picture was found.
  int w = static_cast<int>(b->width * screenScaleX), h = static_cast<int>(b->height * screenScaleY);
  platform::StretchBlt(drawDC, x, y, w, h, b->dc, 0, 0, b->width, b->height);
  return 1;
}

int DrawResBitmapAlias(int bitmapId, int x, int y) { return DrawResBitmap(bitmapId, x, y); }

namespace {
int DrawKeyedScaled(int bitmapId, int x, int y, double fx, double fy) {
  DrawWindow* b = KeptResourcePicture(bitmapId);
  if (b == nullptr) return 1;
  // The picture's top-left pixel is taken as its transparent colour.
  ColorRef key = platform::PixelToColorRef(platform::GetSurfacePixel(b->bitmap, 0, 0));
  int w = static_cast<int>(b->width * fx), h = static_cast<int>(b->height * fy);
  platform::TransparentBlt(drawDC, x, y, w, h, b->dc, 0, 0, b->width, b->height, key);
  return 1;
}
}  // namespace

int DrawResBitmapScaled(int bitmapId, int x, int y, double factor) {
  return DrawKeyedScaled(bitmapId, x, y, factor, factor);
}

int DrawIconScaled(int bitmapId, int x, int y, int reserved) {
  // Scaled by the screen scale, like DrawResBitmap, but keyed on the top-left pixel.
  return DrawKeyedScaled(bitmapId, x, y, screenScaleX, screenScaleY);
}

int DrawResBitmapTransparent(int bitmapId, int x, int y) {
  // Loaded and freed on each call, not kept, and drawn unscaled.
  DrawWindow* b = WrapSurface(platform::LoadBitmapResource(bitmapId), drawWnd);
  if (b == nullptr) return 0;
  ColorRef key = platform::PixelToColorRef(platform::GetSurfacePixel(b->bitmap, 0, 0));
  platform::TransparentBlt(drawDC, x, y, b->width, b->height, b->dc, 0, 0, b->width, b->height, key);
  DeleteDrawWindow(b);
  return 0;
}

int DrawBitmapFileFitted(const char* fileName, int x, int y, int width, int height) {
  DrawWindow* b = LoadBitmapFileWindow(fileName, 16);
  if (b == nullptr) return 0;
  // Shrinks only: a 400 by 100 picture in a 200 by 100 box gives f 0.5, so 200 by 50 drawn 25 rows
  // down, centred.
  double fx = width < b->width ? static_cast<double>(width) / b->width : 1.0;
  double fy = height < b->height ? static_cast<double>(height) / b->height : 1.0;
  double f = std::min(fx, fy);
  int dw = static_cast<int>(b->width * f), dh = static_cast<int>(b->height * f);
  int px = static_cast<int>(x + (width - dw) / 2.0), py = static_cast<int>(y + (height - dh) / 2.0);
  platform::StretchBlt(drawDC, px, py, dw, dh, b->dc, 0, 0, b->width, b->height);
  DeleteDrawWindow(b);
  return 1;
}

// ---- primitives ----------------------------------------------------------------------------
ColorRef SetForeColor(ColorRef colour) {
  // The previous colour is read before the pen is freed.
  ColorRef previous = forePen != nullptr ? foreColorRef : GetBackColor();
  // The stock pen replaces the current one first, so the pen deleted next is no longer selected in
  // the context.
  if (drawDC != nullptr) platform::SelectPen(drawDC, platform::GetStockPen(platform::StockObject::BlackPen));
  if (foreBrush != nullptr) platform::DeleteBrush(foreBrush);
  if (forePen != nullptr) platform::DeletePen(forePen);
  // The top byte is dropped, so a colour never equals kNoColor.
  foreColorRef = colour & 0xFFFFFF;
  forePixel15 = platform::ColorRefToPixel(colour);
  foreBrush = platform::CreateSolidBrush(colour);
  forePen = platform::CreatePen(platform::PenStyle::Solid, 1, colour);
  if (drawDC != nullptr && forePen != nullptr) platform::SelectPen(drawDC, forePen);
  return previous;
}

void DrawPixel(int x, int y) {
  DrawWindow* w = drawWindowPtr;
  if (w != nullptr && w->bits != nullptr) {
    // Points outside the target, or with no pixel value set, are dropped.
    if (forePixel15 < 0 || x < 0 || y < 0 || x >= w->width || y >= w->height) return;
    *PixelAddress(w, x, y) = static_cast<uint16_t>(forePixel15);
    return;
  }
  if (drawDC != nullptr && foreColorRef != kNoColor) platform::SetPixel(drawDC, x, y, foreColorRef);
}

void DrawPixelColor(int x, int y, uint32_t value) {
  if (drawWindowPtr != nullptr && drawWindowPtr->bits != nullptr) {
    // The raw value is kept as the foreground pixel for later pixel and line calls.
    forePixel15 = static_cast<int32_t>(value & 0xFFFF);
  } else {
    // A device context takes a colour, not the 16-bit pixel: a grey pixel
    // read as a colour came out red and green.
    SetForeColor(platform::PixelToColorRef(static_cast<uint16_t>(value & 0xFFFF)));
  }
  DrawPixel(x, y);
}

void BlendPixel(int x, int y, ColorRef colour, int alpha) {
  DrawWindow* w = drawWindowPtr;
  if (w != nullptr && w->bits != nullptr) {
    if (x < 0 || y < 0 || x >= w->width || y >= w->height) return;
    int a = std::clamp(alpha, 0, 255);
    uint16_t* p = PixelAddress(w, x, y);
    // RGB555: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
    int r = (*p >> 10) & 31, g = (*p >> 5) & 31, b = *p & 31;
    // The colour's bytes are taken at 5 bits so a channel never overflows.
    int cr = platform::ColorRefRed(colour) >> 3, cg = platform::ColorRefGreen(colour) >> 3,
        cb = platform::ColorRefBlue(colour) >> 3;
    // Alpha 128 over red 0 with colour red 255 (31 at 5 bits): (0 * 127 + 31 * 128) / 255 = 15.
    r = (r * (255 - a) + cr * a) / 255;
    // In night mode only red remains.
    if (prefs.nightMode != 0) {
      g = 0;
      b = 0;
    } else {
      g = (g * (255 - a) + cg * a) / 255;
      b = (b * (255 - a) + cb * a) / 255;
    }
    *p = static_cast<uint16_t>((r << 10) | (g << 5) | b);
    return;
  }
  // Without pixel memory there is no blend; the foreground colour is set as is.
  if (drawDC != nullptr && foreColorRef != kNoColor) platform::SetPixel(drawDC, x, y, foreColorRef);
}

void DrawLine(int x1, int y1, int x2, int y2) {
  if (drawWindowPtr != nullptr && drawWindowPtr->bits != nullptr) {
    // Each point goes through DrawPixel, so its bounds check and forePixel15 apply to every point.
    platform::Bresenham(x1, y1, x2, y2, true, [](int x, int y) { DrawPixel(x, y); });
    return;
  }
  if (drawDC == nullptr) return;
  // The context draws with whatever pen is selected, normally forePen.
  platform::MoveTo(drawDC, x1, y1);
  platform::LineTo(drawDC, x2, y2);
}

void DrawLineColor(int x1, int y1, int x2, int y2, ColorRef colour) {
  // With pixel memory only the pixel value changes; pen and brush stay as they were.
  if (drawWindowPtr != nullptr && drawWindowPtr->bits != nullptr)
    forePixel15 = platform::ColorRefToPixel(colour);
  else
    SetForeColor(colour);
  DrawLine(x1, y1, x2, y2);
}

void FillRectangle(const Rectangle* rect, int cornerDiameter) {
  // foreBrush is null until SetForeColor runs after the bind.
  if (rect == nullptr || drawDC == nullptr || foreBrush == nullptr) return;
  if (cornerDiameter == 0) {
    platform::FillRect(drawDC, WinRect(rect), foreBrush);
    return;
  }
  platform::Brush* old = platform::SelectBrush(drawDC, foreBrush);
  // The corner ellipse size is twice the diameter: cornerDiameter 4 gives 8.
  platform::RoundRect(drawDC, rect->x, rect->y, rect->x + rect->width, rect->y + rect->height, 2 * cornerDiameter,
                      2 * cornerDiameter);
  if (old != nullptr) platform::SelectBrush(drawDC, old);
}

void DrawRectangleFrame(int frameType, const Rectangle* r) {
  if (r == nullptr || drawDC == nullptr) return;
  // Draws with the current pen; right and bottom lines lie at x + width and y + height.
  platform::MoveTo(drawDC, r->x, r->y);
  platform::LineTo(drawDC, r->x, r->y + r->height);
  platform::LineTo(drawDC, r->x + r->width, r->y + r->height);
  platform::LineTo(drawDC, r->x + r->width, r->y);
  platform::LineTo(drawDC, r->x, r->y);
}

void DrawEdgeFrame(const Rectangle* rect, int reserved) {
  if (rect == nullptr || drawDC == nullptr) return;
  platform::Rect r = WinRect(rect);
  platform::DrawEdge(drawDC, &r, platform::kEdgeRaised, platform::kBfRect | platform::kBfMono);
}

void EraseRectangle(const Rectangle* rect, int reserved) {
  if (rect == nullptr || drawDC == nullptr) return;
  platform::FillRect(drawDC, WinRect(rect), GetBackBrush());
}

void EraseControl(platform::Dc* dc) {
  if (dc == nullptr) return;
  platform::FillRect(dc, platform::Rect{0, 0, dc->width, dc->height}, GetBackBrush());
}

void EraseBelowTitle(platform::Dc* dc) {
  if (dc == nullptr) return;
  // Keeps a 24-unit top band, scaled: at scale 2 the fill starts at row 48.
  int top = static_cast<int>(24 * screenScaleY);
  platform::FillRect(dc, platform::Rect{0, top, dc->width, dc->height}, GetBackBrush());
}

void EraseBottomBand(platform::Dc* dc) {
  if (dc == nullptr) return;
  int band = static_cast<int>(22 * screenScaleY);
  // Fills the lowest 22 scaled units of the context.
  platform::FillRect(dc, platform::Rect{0, dc->height - band, dc->width, dc->height}, GetBackBrush());
}

// Without a context these return 0, not the old colour.
ColorRef SetBackColor(ColorRef colour) { return drawDC ? platform::SetBkColor(drawDC, colour) : 0; }
ColorRef SetTextColorRef(ColorRef colour) { return drawDC ? platform::SetTextColor(drawDC, colour) : 0; }

ColorRef RgbToColorRef(const RgbColor* rgb) {
  if (rgb == nullptr) return 0;
  // Red fills the low byte: red 255, green 128, blue 0 gives 0x0080FF.
  return static_cast<ColorRef>(rgb->red | (rgb->green << 8) | (rgb->blue << 16));
}

void ClipToWindow() {
  if (drawDC != nullptr) platform::SetClipRect(drawDC, &drawClientRect);
}

void ClipRectangle(const Rectangle* rect) {
  // Intersecting only narrows the clip; ClipToWindow widens it back.
  if (drawDC != nullptr && rect != nullptr) platform::IntersectClipRect(drawDC, WinRect(rect));
}

void DrawChars(const char* text, int length, int x, int y) {
  if (text == nullptr || length < 0) return;
  // length is a limit: "Moon" with length 10 gives n 4.
  size_t n = strnlen(text, static_cast<size_t>(length));
  drawCharsText.assign(text, n);
  if (drawDC == nullptr) return;
  platform::TextOut(drawDC, x, y, drawCharsText.data(), static_cast<int>(n));
  if (textWatcher != nullptr) {
    // The box is measured in the same context after drawing.
    const platform::Size extent = platform::GetTextExtent(drawDC, drawCharsText.data(), static_cast<int>(n));
    textWatcher(GetDrawWindow(), drawCharsText, Rectangle{x, y, extent.cx, extent.cy});
  }
}

TextWatcher SetTextWatcher(TextWatcher watcher) {
  const TextWatcher previous = textWatcher;
  textWatcher = watcher;
  return previous;
}

int CharsWidth(const char* text, int length) {
  if (text == nullptr || length < 0) return 0;
  size_t n = strnlen(text, static_cast<size_t>(length));
  drawCharsText.assign(text, n);
  if (drawDC == nullptr) return 0;
  return platform::GetTextExtent(drawDC, drawCharsText.data(), static_cast<int>(n)).cx;
}

void RectFromWinRect(const platform::Rect* winRect, Rectangle* out) {
  if (winRect == nullptr || out == nullptr) return;
  *out = Rectangle{winRect->left, winRect->top, winRect->right - winRect->left, winRect->bottom - winRect->top};
}

int GetLayoutDelta(DrawOwner form, int width, int height, int* dx, int* dy) {
  // The base layout is 240 by 320 scaled: at scale 1, 480 by 640 gives dx 240, dy 320 and returns
  // 1.
  layoutSize = platform::Size{static_cast<int>(240 * screenScaleX), static_cast<int>(320 * screenScaleY)};
  int ddx = width - layoutSize.cx, ddy = height - layoutSize.cy;
  if (dx) *dx = ddx;
  if (dy) *dy = ddy;
  lastLayoutSize = platform::Size{width, height};
  return ddx != 0 || ddy != 0 ? 1 : 0;
}

void PushDrawState() {}
void PopDrawState() {}
int SetDrawModeStub(int mode) { return 1; }

// ---- saved screen and form offscreen buffer -------------------------------------------------
void SaveScreen() {
  int w = RectWidth(drawClientRect), h = RectHeight(drawClientRect);
  // A saved screen of the same size is reused and overwritten.
  if (offscreenSaved != nullptr && offscreenSaved->width == w && offscreenSaved->height == h) {
    platform::BitBlt(offscreenSaved->dc, 0, 0, w, h, drawDC, 0, 0);
    return;
  }
  // DeleteDrawWindow accepts null and nulls offscreenSaved itself.
  DeleteDrawWindow(offscreenSaved);
  offscreenSaved = CreateDibWindow(w, h, 16, nullptr);
  if (offscreenSaved == nullptr) {
    ShowAlert("Failed to allocate offscreenSaved", "");
    return;
  }
  platform::FillRect(offscreenSaved->dc, platform::Rect{0, 0, w, h}, GetBackBrush());
  platform::BitBlt(offscreenSaved->dc, 0, 0, w, h, drawDC, 0, 0);
}

void RestoreSavedScreen(int bottomMargin) {
  if (offscreenSaved == nullptr || drawDC == nullptr) return;
  // Leaves the bottom margin untouched: height 320, margin 22 restores 298 rows.
  int h = RectHeight(drawClientRect) - bottomMargin;
  if (h < 1) return;
  platform::BitBlt(drawDC, 0, 0, RectWidth(drawClientRect), h, offscreenSaved->dc, 0, 0);
}

// offscreenSaved is nulled by DeleteDrawWindow.
void FreeSavedScreen() { DeleteDrawWindow(offscreenSaved); }

DrawWindow* GetFormOffscreen() {
  if (formOffscreen == nullptr)
    formOffscreen = CreateDibWindow(RectWidth(drawClientRect), RectHeight(drawClientRect), 16, nullptr);
  return formOffscreen;
}

void BeginFormOffscreen(int clear) {
  if (formOffscreen == nullptr) {
    if (GetFormOffscreen() == nullptr) return;
    // A freshly made buffer is always cleared.
    clear = 1;
  }
  // Begin and End must pair: a second Begin would save the buffer itself as the target to return
  // to.
  savedDrawWindowPtr = SetDrawWindow(formOffscreen);
  if (clear) {
    platform::FillRect(formOffscreen->dc, platform::Rect{0, 0, formOffscreen->width, formOffscreen->height},
                       GetBackBrush());
    // The underline draws into the buffer, which is now the target.
    if (titleUnderlineDrawer != nullptr) titleUnderlineDrawer();
  }
}

void EndFormOffscreen() {
  if (formOffscreen == nullptr) return;
  DrawWindow* target = savedDrawWindowPtr;
  // If the saved target was deleted meanwhile it is null: nothing is copied and no target stays
  // current.
  if (target != nullptr && target->dc != nullptr)
    platform::BitBlt(target->dc, 0, 0, formOffscreen->width, formOffscreen->height, formOffscreen->dc, 0, 0);
  SetDrawWindow(target);
  savedDrawWindowPtr = nullptr;
}

void FreeFormOffscreen() { DeleteDrawWindow(formOffscreen); }

// Null removes the drawer.
void SetTitleUnderlineDrawer(void (*drawer)()) { titleUnderlineDrawer = drawer; }
