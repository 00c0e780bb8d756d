/*
 * Holds the chart and form service tables that the frame calls into, resets them to all-empty, and
 * names each entry still empty. Modules fill the tables at start-up; each list function appends
 * "table.entry" for every null pointer, and a size check ties the entry count to its list.
 */
#include "app/services.h"

ChartServices chartServices;
FormServices formServices;

// Assigning a fresh table sets every entry back to nullptr through the struct's default
// initializers.
void ResetChartServices() { chartServices = ChartServices{}; }
void ResetFormServices() { formServices = FormServices{}; }

// Both names are stringized, so an empty setColours appends "chartServices.setColours".
#define NOCT_LIST_EMPTY(table, entry) \
  if (!table.entry) out->push_back(#table "." #entry)

// An entry added to a table and not to its list below fails these checks.
void ListEmptyChartServices(std::vector<std::string>* out) {
  // With 8-byte function pointers this is 56 bytes; an eighth entry stops the build until this
  // count and the list below are updated.
  static_assert(sizeof(ChartServices) == 7 * sizeof(void (*)()), "list every entry of ChartServices");
  NOCT_LIST_EMPTY(chartServices, setBitmaps);
  NOCT_LIST_EMPTY(chartServices, updateClock);
  NOCT_LIST_EMPTY(chartServices, getMoonBitmap);
  NOCT_LIST_EMPTY(chartServices, freeStarSprites);
  NOCT_LIST_EMPTY(chartServices, freeScopeBoxBitmaps);
  NOCT_LIST_EMPTY(chartServices, setColours);
  NOCT_LIST_EMPTY(chartServices, centreOn);
}

void ListEmptyFormServices(std::vector<std::string>* out) {
  // The same size check for the 17 form entries.
  static_assert(sizeof(FormServices) == 17 * sizeof(void (*)()), "list every entry of FormServices");
  NOCT_LIST_EMPTY(formServices, freeMoonFeatureList);
  NOCT_LIST_EMPTY(formServices, freeMoonFeatureIndex);
  NOCT_LIST_EMPTY(formServices, freeMoonSprites);
  NOCT_LIST_EMPTY(formServices, obsLogFreeRecord);
  NOCT_LIST_EMPTY(formServices, freeEventList);
  NOCT_LIST_EMPTY(formServices, cameraLogFree);
  NOCT_LIST_EMPTY(formServices, offerRestoreAlignment);
  NOCT_LIST_EMPTY(formServices, initSelectionContext);
  NOCT_LIST_EMPTY(formServices, searchObjects);
  NOCT_LIST_EMPTY(formServices, selectPlanetView);
  NOCT_LIST_EMPTY(formServices, updateComets);
  NOCT_LIST_EMPTY(formServices, updateTLEs);
  NOCT_LIST_EMPTY(formServices, requestImageSync);
  NOCT_LIST_EMPTY(formServices, openNewObserverLog);
  NOCT_LIST_EMPTY(formServices, setEyepiecePopup);
  NOCT_LIST_EMPTY(formServices, eyepieceListDrawRow);
  NOCT_LIST_EMPTY(formServices, showObjectImage);
}
