#include "assist/objinfo.h"

#include "catalog/object.h"

ObjectRecord currentObject;
int32_t objInfoPage = objInfoMessier;
int32_t objInfoIndex = 0;
int32_t objInfoNumber = 0;
uint8_t objInfoValid = 0;

namespace {
constexpr int kCategoryStar = 11;
constexpr int kBrightStarCatalog = 54;
}  // namespace

void SetInfoObject(const ObjectRecord* object, int category) {
  if (object == nullptr) return;
  ClearSelectedObject();
  currentObject = *object;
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
