// The object information's current object and its page: other forms make an
// object current with SetInfoObject and then open form 112, which shows it as
// one entry of one page (a catalog or list of the catalog popup). The form's
// id is kObjectInfoFormId (app/forms.h).
#pragma once

#include <cstdint>

#include "astro/observer.h"
#include "catalog/records.h"

// Pages, rows of the form's catalog popup.
enum ObjInfoPage : int32_t {
  objInfoBrightStars = 0,
  objInfoCaldwell = 1,
  objInfoComets = 2,
  objInfoConstellations = 3,
  objInfoHerschel = 4,
  objInfoMessier = 5,
  objInfoMeteors = 6,
  objInfoPlanets = 7,
  objInfoSac = 8,
  objInfoUserCatalog = 9,
  objInfoFinder = 10,
};

extern ObjectRecord currentObject;  // the object the information form shows
extern int32_t objInfoPage;         // the current page; Messier at start
extern int32_t objInfoIndex;        // entry number last shown (1-based); 0 after a page change, -1 when none
extern int32_t objInfoNumber;       // 1-based number of the entry being shown
extern uint8_t objInfoValid;        // set while currentObject holds a resolved entry
constexpr int kObjInfoNameSize = 20;
constexpr int kObjInfoAltTextSize = 32;
extern char objInfoName[kObjInfoNameSize];        // designation of the shown entry (its first 19 characters)
extern char objInfoAltText[kObjInfoAltTextSize];  // secondary text of the entry (a shower's peak date)

constexpr int kObjInfoPageCount = 11;
// The catalog popup's texts, in page order.
extern const char* const objInfoPageNames[kObjInfoPageCount];
// The catalog row of a page (CatalogId), -1 for the Finder page.
int ObjInfoPageCatalog(int page);
// Entries of a page: the fixed lists' sizes, the databases' counts; 0 for the
// Finder page and any other value.
int ObjInfoPageCount(int page);
// The page's entry number moved by one (delta -1 or 1), wrapped: below 1 to
// the last entry, above the count to 1.
int ObjInfoStepNumber(int page, int number, int delta);

// Makes the object the current object and chooses the page from its
// category (ObjectCategory): planets, Messier, Caldwell, Herschel, SAC,
// comets, constellations, meteor showers and user objects their own pages;
// a bright star (catalog 54) the bright-star page at its number less one; a
// star of another catalog becomes the Finder's selected object (the page
// stays). Any other category is taken as the page itself. The caller then
// opens form 112.
void SetInfoObject(const ObjectRecord* object, int category);

// Places a planet (catalog 45) or a comet or minor planet (catalog 12) anew
// for a local date and time at the program's place, with the options given:
// its place, distance, magnitude, size and constellation, as a resolution of
// its entry gives them for the program's moment. Every other object keeps its
// place. False when a planet has no place then (its theory does not reach
// the date) or a comet's record cannot be read; the record is left as it was.
bool PlaceObjectAt(ObjectRecord* object, const CivilTime& moment, const Options& options);
