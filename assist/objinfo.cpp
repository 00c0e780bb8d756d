/*
 * Keeps the object information form's shared state (current object, page, entry index and number,
 * validity flag) and the page tables that tie popup rows to catalogs and entry counts. Another
 * form calls SetInfoObject to fill that state before opening the form. ObjInfoStepNumber moves
 * through a page using ObjInfoPageCount. PlaceObjectAt recomputes a planet's or comet's figures
 * for a chosen moment at the program's site, so other assistants can place an object at a date
 * other than the program's own.
 */
#include "assist/objinfo.h"

#include "astro/calendar.h"
#include "astro/constellation.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "ephem/bodydata.h"
#include "state/observer.h"

ObjectRecord currentObject;
int32_t objInfoPage = objInfoMessier;
int32_t objInfoIndex = 0;
int32_t objInfoNumber = 0;
uint8_t objInfoValid = 0;
char objInfoName[kObjInfoNameSize];
char objInfoAltText[kObjInfoAltTextSize];

const char* const objInfoPageNames[kObjInfoPageCount] = {
    "BrightStars", "Caldwell", "Comet/Asteroid", "Constellation", "Herschel", "Messier",
    "Meteor",      "Planet",   "SAC",            "User Catalog",  "Finder"};

int ObjInfoPageCatalog(int page) {
  // This table covers pages 0 to 9 only. The Finder page (10) and any other value give −1.
  static const int kCatalogs[10] = {kCatBrightStars, kCatCaldwell, kCatComet,  kCatConstellation, kCatHerschel,
                                    kCatMessier,     kCatMeteor,   kCatPlanet, kCatBestNgc,       kCatUser};
  return page >= 0 && page < 10 ? kCatalogs[page] : -1;
}

int ObjInfoPageCount(int page) {
  switch (page) {
    case objInfoBrightStars:
      // The star data is loaded before each count.
      LoadDefaultStars(0);
      return NumBrightStarNames();
    case objInfoCaldwell: return 109;
    case objInfoComets: return NumComets();
    case objInfoConstellations: return 89;
    case objInfoHerschel: return 400;
    case objInfoMessier: return 110;
    case objInfoMeteors: return kMeteorShowerCount;
    case objInfoPlanets: return 10;
    case objInfoSac: return 110;
    case objInfoUserCatalog: return NumUserObjects();
    default: return 0;
  }
}

// The count is fetched anew on every step. On an empty page (count 0), stepping up gives 1 and
// stepping down gives 0.
int ObjInfoStepNumber(int page, int number, int delta) {
  const int count = ObjInfoPageCount(page);
  number += delta;
  if (number < 1) number = count;
  if (number > count) number = 1;
  return number;
}

namespace {
constexpr int kBrightStarCatalog = 54;
}  // namespace

void SetInfoObject(const ObjectRecord* object, int category) {
  if (object == nullptr) return;
  // The previous selection is dropped before the new object is copied. A null object changes
  // nothing, not even the selection.
  ClearSelectedObject();
  currentObject = *object;
  // Index and number both start as the object's number. Only the bright-star case below replaces
  // the index.
  objInfoIndex = objInfoNumber = object->number;
  switch (category) {
    case 1: objInfoPage = objInfoPlanets; break;
    case 2: objInfoPage = objInfoMessier; break;
    case 3: objInfoPage = objInfoCaldwell; break;
    case 7: objInfoPage = objInfoHerschel; break;
    case 9: objInfoPage = objInfoSac; break;
    case 12: objInfoPage = objInfoComets; break;
    case 13: objInfoPage = objInfoConstellations; break;
    case 14: objInfoPage = objInfoMeteors; break;
    case 15: objInfoPage = objInfoUserCatalog; break;
    // Only catalog 54 stars have a page of their own, indexed from 0. Other stars go to the
    // selected object, and objInfoPage keeps its last value.
    case kCategoryStar:
      if (object->catalog == kBrightStarCatalog) {
        objInfoPage = objInfoBrightStars;
        objInfoIndex = object->number - 1;
      } else {
        SetSelectedObject(object, object->number);
      }
      break;
    default: objInfoPage = category; break;
  }
  objInfoValid = 1;
}

bool PlaceObjectAt(ObjectRecord* object, const CivilTime& m, const Options& options) {
  const Site site = ProgramSite();
  // The Julian date uses the site's zone offset and serves the constellation lookup.
  const double jd = DateTimeToJD(m.year, m.month, m.day, m.hour, m.minute, m.second, site.zoneMinutes);
  if (object->catalog == kCatPlanet) {
    const auto body = static_cast<BodyId>(object->number);
    BodyData data{};
    // On failure the function returns before any field is written, so the record stays as it was.
    if (!GetBodyData(&data, body, site, LocalInstant(site, m.year, m.month, m.day, m.hour, m.minute, m.second, options),
                     options))
      return false;
    object->ra = static_cast<float>(data.ra);
    object->dec = static_cast<float>(data.dec);
    object->distance = static_cast<float>(data.distance);
    object->magnitude = static_cast<float>(BodyDisplayMagnitude(body, &data));
    object->size1 = static_cast<float>(data.diameter);
    // For the Earth's shadow, size2 holds the illumination rather than a second diameter.
    object->size2 = static_cast<float>(body == kBodyEarthShadow ? data.illumination : data.diameter);
    object->constellation = GetConstellation(data.ra, data.dec, jd);
    return true;
  }
  // Objects of any other catalog keep their stored place and count as placed.
  if (object->catalog != kCatComet) return true;
  CometRecord comet;
  // The comet number must fit a uint16_t, and the position hook must be set, before the record is
  // read.
  if (object->number < 0 || object->number > 0xFFFF || computeCometPositionHook == nullptr ||
      !GetCometData(static_cast<uint16_t>(object->number), &comet))
    return false;
  // Elements the solver cannot use give no place.
  PlaceComet(&comet, jd, m.year, object);
  return true;
}
