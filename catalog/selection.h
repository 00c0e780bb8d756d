// The selection list: the program's one working list of objects. Three
// parallel arrays hold it: the records, and the filtered list (list position to
// record index, list position to record). Builders, filters, search, removal,
// sorting, position refresh and the distance text of an object live here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "astro/observer.h"
#include "catalog/records.h"
#include "ephem/bodies.h"
#include "catalog/selection_record.h"
#include "catalog/services.h"

// ---- record bytes (".lst" files keep these 76 bytes per entry) -------------------

void SelectionRecordToBytes(const SelectionRecord& rec, uint8_t* out);
// Byte for byte; the label is terminated within its 15 bytes.
void SelectionRecordFromBytes(const uint8_t* in, SelectionRecord* rec);
// Catalog, kind and constellation outside their tables become none
// (catalog 0, kind 0, constellation -1); the label ends at byte 14.
void SanitizeSelectionRecord(SelectionRecord* rec);

// ---- the list ---------------------------------------------------------------------

extern SelectionRecord* selectionPtr;
extern int32_t* selectionListIndexPtr;
extern SelectionRecord** selectionListPtr;
extern int32_t selectionCapacity;     // slots of each array, 0 while not allocated
extern int32_t selectionRecordCount;  // records in use, -1 while not allocated
extern int32_t selectionListCount;    // filtered entries (or the running count of a builder), -1 none
extern int32_t currentSelection;      // list position of the current entry, -1 none
extern int32_t selectionCategory;     // category tab 0 All .. 6 Planet
// The user changed the list by hand (an object added or removed) since it was
// last filled by a search, loaded from a file or saved to one: replacing it
// would lose work, so the forms that fill it ask first.
extern bool selectionEditedByUser;
// Records AddSelectionRecord may fill; a negative value means GetMaxSelectedItems().
extern int32_t selectionLimit;
// Sunrise and sunset (local hours) of the last search's date; 0 before any search.
extern double searchSunRise, searchSunSet;

// Capacity of the list by the maxSelectedItems preference (25 .. 500). A stored
// row outside 0..10 becomes 0 with the alert "Bad pref setting" (not saved).
int GetMaxSelectedItems();
// GetMaxSelectedItems() + the bright-star names + 5: the slots of the arrays.
int GetListCapacity();

// (Re)allocates the list's three arrays at GetListCapacity() slots, empty.
// 1 done; 0 after a failed array (its alert shown): then no array is left.
int AllocSelection();
void FreeSelection();
// For tests: array nth of the next allocations (1 the index, 2 the records,
// 3 the pointers) fails as when memory is short; 0 none.
void SetSelectionAllocFailure(int nth);

// Builds record selectionListCount from obj (see the label rules in the
// source). Messier, Caldwell, Herschel and best-NGC entries (obj's number is
// the entry) are replaced in obj by their deep-sky record. 1 added; 0 when
// the list is full, the object is already in it or its entry names no object.
// No count changes: the caller counts an added record.
int AddSelectionRecord(int32_t ignored, int32_t index, int32_t category, SelectionRecord* records, ObjectRecord* obj);
// First of the selectionRecordCount records with obj's number and catalog, -1 none.
// A Tycho star without a Tycho number (number 0) is known by its place.
int FindSelectionRecord(const SelectionRecord* records, const ObjectRecord* obj);
// Removes one record (the following ones move down). 0 for an index outside the records.
int RemoveSelectionItem(int recordIndex);
// Rebuilds the first 44 bytes of an object record (number = index + 1, sizes /
// 100, magnitude / 10); the name is left alone.
void UnpackSelectionRecord(ObjectRecord* out, const SelectionRecord* rec);
// Sets the kind filter for the tab and lists the matching records; returns
// their number (the caller stores it in selectionListCount).
int SetKindFilter(int tab, SelectionRecord* records, int count);
int IsOfCurrentCategory(int recordIndex);
int FindInSelection(int recordIndex);
int GetSelectionItem(int position);
// Recomputes planets and comets of the list for a local date and time.
void UpdateSelectionPositions(int year, int month, int day, int hour, int minute, int second);
// The options the list places its bodies with: the program's, topocentric
// whatever the Correction (the list's bodies are seen from the site).
Options ListBodyOptions();
// A body of the list at a local date and time, as the list places it.
bool ListBodyData(BodyData* out, int body, int year, int month, int day, int hour, int minute, int second);
// The same, at the start of the minute, when the list's bodies were last
// worked out for another minute or site, or for none known: 1 when they were
// worked out again.
int RefreshSelectionPositions(int year, int month, int day, int hour, int minute);
// The list's bodies are of no known moment (a list searched or read from a
// file): the next refresh works them out.
void ForgetSelectionPositions();

// ---- sorting ---------------------------------------------------------------------------

using SelectionCompare = int (*)(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByCategory(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByCatalog(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByMagnitude(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionBySize(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByRa(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByNightTime(const SelectionRecord* a, const SelectionRecord* b);
int CompareSelectionByAltitude(const SelectionRecord* a, const SelectionRecord* b);
// The night-time key of one record (see CompareSelectionByNightTime).
double SelectionNightTimeKey(const SelectionRecord* rec);

// Sorts records 0..selectionRecordCount-1 in place (equal records keep their
// order) and rebuilds the filtered list into selectionListCount.
void SortSelectionWith(SelectionCompare compare);
// Night-time order for tonight's best objects; the list view switches to its
// Transit order with times shown.
void SortSelection();

// Distance text of an object ("1.5000 AU", "388954 km", "2 kly", "-", a ZHR).
constexpr std::size_t kDistanceTextSize = 32;
void FormatObjectDistance(const ObjectRecord* obj, char* out);  // out: kDistanceTextSize bytes

// Appends the object to the list (or finds it there) and makes it the current
// entry; a negative category is taken from the catalog. A full list replaces
// its last record. Returns the list position, -1 when the list is not allocated.
int AppendObjectToSelection(ObjectRecord* object, int category);

// ---- services of other subsystems (catalog/services.h) ------------------------------

void InvalidateSelectionOnChart();  // calls selectionServices.invalidateChartList when set
