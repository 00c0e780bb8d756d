// The Dreyer description on an information page.
#include "catalog/ui/dreyerdesc.h"

#include <cstring>

#include "state/globals.h"
#include "drawing/colors.h"
#include "app/helpers_draw.h"
#include "catalog/dreyer.h"
#include "catalog/objects.h"
#include "catalog/tables.h"

namespace {

// Catalogs whose objects carry no Dreyer description.
bool WithoutDescriptions(int catalog) {
  switch (catalog) {
    case kCatNone: case kCatComet: case kCatConstellation: case kCatHip: case kCatHr: case kCatMeteor:
    case kCatPlanet: case kCatSaoDouble: case kCatBrightStars: case kCatTycho: case kCatUser:
      return true;
    default:
      return false;
  }
}

constexpr int kPlanetKind = 27;

}  // namespace

// Nothing is drawn for a planet kind or a listed catalog, and nothing when GetDreyerDesc finds no
// entry, but the area is already erased by then, so an earlier description never stays on the
// page.
int DrawDreyerDesc(const ObjectRecord* object, Rectangle* area) {
  if (area != nullptr) EraseRectangle(area, 0);
  if (object == nullptr || area == nullptr || object->kind == kPlanetKind || WithoutDescriptions(object->catalog))
    return 0;
  char code[kDreyerTextSize] = {};
  if (!GetDreyerDesc(object->catalog, object->number, code)) return 0;
  static char translation[kDreyerTranslationSize];
  TranslateDreyer(code, translation);
  // The caption gap scales with the screen: at screenScaleY 1.5 it is 13 * 1.5 = 19.5, truncated
  // to 19 pixels.
  const int gap = static_cast<int>(13 * screenScaleY);
  const int previousFont = GetCurrentFontId();
  SetDrawFont(fontMediumBold);
  DrawTextSmall("Dreyer desc.", 12, area->x, area->y);
  SetDrawFont(fontSmall);
  // The height DrawTextInRect returns puts the Translation caption right under however many lines
  // the code took.
  const int codeHeight = DrawTextInRect(code, area->x, area->y + gap, area->width, area->height);
  SetDrawFont(fontMediumBold);
  DrawTextSmall("Translation", 11, area->x, area->y + gap + codeHeight);
  const int bottom = area->y + area->height;
  // The area's y is moved for the caller to the translation's top, two gaps plus the code's height
  // below the original top.
  area->y = area->y + 2 * gap + codeHeight;
  SetDrawFont(fontSmall);
  // The translation is clipped at the area's bottom.
  if (bottom > area->y) DrawTextInRect(translation, area->x, area->y, area->width, bottom - area->y);
  // The caller's font comes back, since the page draws in three font changes.
  SetDrawFont(previousFont);
  return 1;
}
