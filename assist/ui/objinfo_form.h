// The object information form (form 112, "ObjectInfo"): one object of one
// page (a catalog popup and an object popup, or the Finder's object), its
// apparent place and horizontal position, constellation, kind and class,
// size, magnitude, distance, eyepiece, visibility gauge, yearly strip, day bar
// and, on tall screens, a finder chart. From here: GoTo, the chart centred on
// the object, the Finder, the ephemeris, the best-period graph, the planet
// and Moon views, the orbit assistant, the picture and the description.
#pragma once

#include <cstdint>

#include "astro/observer.h"
#include "drawing/draw.h"
#include "catalog/records.h"

// ---- control ids ----
enum ObjInfoControl {
  kObjInfoBestPeriodCaption = 139,
  kObjInfoBestPeriodColon = 140,
  kObjInfoRiseSetCaption = 141,
  kObjInfoRiseSetColon = 142,
  kObjInfoDistanceCaption = 152,
  kObjInfoTitleCtl = 1040,
  kObjInfoPageTrigger = 1045,
  kObjInfoSymbolButton = 1046,
  kObjInfoGaugeButton = 1047,
  kObjInfoPictureButton = 1048,
  kObjInfoObjectTrigger = 1101,
  kObjInfoObjectList = 1102,
  kObjInfoPageList = 1103,
  kObjInfoDateField = 1108,
  kObjInfoTimeField = 1109,
  kObjInfoRaField = 1111,
  kObjInfoDecField = 1112,
  kObjInfoAzField = 1115,
  kObjInfoAltField = 1116,
  kObjInfoConstField = 1125,
  kObjInfoKindField = 1126,
  kObjInfoMagField = 1127,
  kObjInfoEyepieceField = 1128,
  kObjInfoSizeField = 1131,
  kObjInfoHelpButton = 1132,
  kObjInfoClassField = 1133,
  kObjInfoBackButton = 1134,
  kObjInfoFinderButton = 1135,
  kObjInfoSkyButton = 1136,
  kObjInfoGotoButton = 1137,
  kObjInfoNowButton = 1138,
  kObjInfoDescButton = 1139,
  kObjInfoSizeCaption = 1140,
  kObjInfoMagCaption = 1141,
  kObjInfoEyepieceCaption = 1142,
  kObjInfoRiseSetButton = 1143,
  kObjInfoBestPeriodButton = 1144,
  kObjInfoDistanceField = 1145,
};

// What the page shows of the object last filled.
extern double objInfoRise, objInfoTransit, objInfoSet;  // local hours of the form's date
extern Rectangle objInfoDrawArea;   // the finder chart's area; x 0, y 135, 160 x 65 at start
extern int32_t objInfoFinderMode;   // the finder chart's zoom
extern int32_t objInfoScreenWidth, objInfoScreenHeight;
extern float objInfoGauge;          // the visibility value the gauge shows
extern int32_t objInfoSymbol;       // the symbol button's bitmap
extern int32_t objInfoFirstPaint;

// Telescope limiting magnitude of an aperture in millimetres, to one decimal.
double ObjInfoLimitingMagnitude(int apertureMm);
// The size field of an object ("" for comets and constellations).
void ObjInfoSizeText(const ObjectRecord* object, char* out, int size);

void ObjInfoSelectPage(int page);
void ObjInfoPageChosen();
void ObjInfoTitle();
void ObjInfoFill(const ObjectRecord* object);
void ObjInfoPrevious();
void ObjInfoNext();
void ObjInfoKeyDown(int key);
void ObjInfoDrawListRow(int16_t row, const Rectangle* bounds, int selected);
int ObjInfoHandleControl(int id);
void ObjInfoGoto();
void ObjInfoCenterChart();
void ObjInfoBack();
void ObjInfoSetNow();

// The moment the form shows at its next opening, handed by the form that
// opens it (the orbit assistant's date): the form's own, not the program's.
void HandObjInfoMoment(const CivilTime& moment);

void RegisterObjectInfoForm();
