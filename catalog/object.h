// The selected object and object resolution: the one object the Finder chose
// or another form handed over, and ResolveObject, which turns a catalog row and
// an entry index or catalog number into a filled ObjectRecord with its label.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/records.h"
#include "catalog/services.h"

// ---- body names ----------------------------------------------------------------

constexpr int kPlanetNameCount = 11;
// "Sun", "Moon", "Mercury" .. "Pluto", "Earth", indexed by body id.
extern const char* const planetNames[kPlanetNameCount];
// Name of body 13, the centre of the Earth's shadow at the Moon's distance.
extern const char kEarthShadowName[];
// planetNames for bodies 0..10, kEarthShadowName for 13, nullptr for any other id.
const char* BodyName(int body);

// ---- the selected-object state -------------------------------------------------

constexpr std::size_t kSelectedNameSize = 32;
constexpr std::size_t kFinderNumberTextSize = 16;
constexpr int kFinderFormId = 2350;

extern ObjectRecord selectedObject;
// Display name of the selected object; also where ResolveObject composes every
// label, so it holds the label of the object resolved last.
extern char selectedObjectName[kSelectedNameSize];
extern int32_t selectedObjectIndex;   // entry index or record index; -1 after a Finder catalog change
extern uint8_t objectSelected;        // 1 when an object is selected
extern int32_t selectedListCode;      // catalog list code (CatalogToListIndex); 10 after SetSelectedObject
extern int32_t finderCatalog;         // the Finder's current catalog row
extern int32_t finderRow;             // row of the Finder's object list showing the selection
extern int32_t finderObjectChosen;    // 1 once the Finder chose an object
extern char finderNumberText[kFinderNumberTextSize];  // the number typed on the Finder keypad

// Copies the object into the selection (nothing for null). A user object
// (catalog 63) always gives its name; another object only a non-empty one.
void SetSelectedObject(const ObjectRecord* object, int32_t index);
// -1 for a null out; else copies the object and its index out and returns selectedListCode.
int32_t GetSelectedObject(ObjectRecord* out, int32_t* index);
// Copies selectedObjectName (out holds kSelectedNameSize bytes). Returns 1.
int GetSelectedObjectName(char* out);
int32_t GetSelectedCatalog();
uint8_t IsObjectSelected();
// Forgets the choice (selectedObject itself keeps its contents). Returns 0.
int ClearSelectedObject();
// Copies at most 19 characters of name into the record's name.
void SetObjectName(ObjectRecord* object, const char* name);
// Adds selectedObject to the selection list and makes it the current entry. Returns 1.
int AddSelectedObjectToList();
// Starts a new choice in the Finder (form 2350). A catalog of 0 or more
// becomes the Finder's catalog; a negative one keeps the last.
void OpenFinder(int32_t returnForm, int32_t catalog);

// Fills out for catalog row `catalog` (0..67) and entry `index`: for a
// catalog of the deep-sky database an index of 0 or below is entry -index of
// the catalog's range and an index above 0 its catalog number. text and
// altText (optional, 32 bytes each) get the label and a second designation;
// withPosition asks for the place of computed objects (stars of the large
// catalogs, planets, comets, meteor radiants, constellations) at the current
// date and time; activeFlag (optional) tells whether the object is worth
// showing now. 1 when found and filled, 0 otherwise.
int ResolveObject(int32_t catalog, int32_t index, ObjectRecord* out, char* text, char* altText,
                  int32_t withPosition, int32_t* activeFlag);

// The deep-sky record of catalog / number (Messier and Caldwell numbers count
// from 1): the object's own record, or, for a designation the database keeps
// under another one (a UGC galaxy that is an NGC galaxy, a Collinder cluster
// that is a Melotte one), the record of that one, which the cross reference
// names. The record index, -1 when neither is there.
int FindDeepSkyRecord(int32_t catalog, int32_t number, ObjectRecord* out);

// ---- services of other subsystems, set by them ---------------------------------
// (The Finder's form switch is selectionServices.finderSwitchToForm, catalog/services.h.)

// The comet and minor-planet orbit solver (ComputeCometPosition of the
// ephemerides unless replaced): place of the record (its work area filled) at
// jd for the equinox of equinoxYear: right ascension in hours, declination in
// degrees, distances from the Earth and the Sun in AU, elongation and phase
// angle in radians. With none, comets and minor planets resolve and stay in
// lists without a computed place.
using CometPositionFn = int (*)(CometRecord* record, double jd, int equinoxYear, float* raHours, float* decDeg,
                                float* delta, float* r, float* elongation, float* phase);
extern CometPositionFn computeCometPositionHook;

// Fills the record's orbit work area from its elements (perihelion date, e,
// a = q / (1 - e), q, angles, equinox 2000.0).
void FillCometWorkArea(CometRecord* comet);
// Magnitude of a comet (kind 13: H + 5 log delta + 2.5 n log r, n the stored
// slope) or a minor planet
// (the H-G law with the phase angle in radians).
double CometMagnitude(const CometRecord& comet, double delta, double r, double phase);
// The comet's place (of date), magnitude, distance and constellation at a
// Julian date (UT) in a year, through the comet solver, into out; false, out
// untouched, where the solver cannot use its elements (or there is none).
bool PlaceComet(CometRecord* comet, double jd, int year, ObjectRecord* out);
