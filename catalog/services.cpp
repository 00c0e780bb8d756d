/*
 * Holds the program's single table of selection services and two helpers over it: one empties
 * every entry, the other names the empty ones. The static_assert ties the table's size to eleven
 * function pointers, matching the eleven checks below.
 */
#include "catalog/services.h"

SelectionServices selectionServices;

// Assigning a fresh SelectionServices sets each entry back to its nullptr default member
// initializer.
void ResetSelectionServices() { selectionServices = SelectionServices{}; }

void ListEmptySelectionServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(SelectionServices) == 11 * sizeof(void (*)()), "list every entry of SelectionServices");
  // Names go out in declaration order. They are appended without clearing out, so earlier contents
  // stay in front, and a fully installed table adds nothing.
  if (!selectionServices.addObjectToSelection) out->push_back("selectionServices.addObjectToSelection");
  if (!selectionServices.invalidateChartList) out->push_back("selectionServices.invalidateChartList");
  if (!selectionServices.sortOrderTransit) out->push_back("selectionServices.sortOrderTransit");
  if (!selectionServices.clearStarHitBuffer) out->push_back("selectionServices.clearStarHitBuffer");
  if (!selectionServices.finderSwitchToForm) out->push_back("selectionServices.finderSwitchToForm");
  if (!selectionServices.searchProgress) out->push_back("selectionServices.searchProgress");
  if (!selectionServices.searchStopRequested) out->push_back("selectionServices.searchStopRequested");
  if (!selectionServices.savePrefs) out->push_back("selectionServices.savePrefs");
  if (!selectionServices.openEphemeris) out->push_back("selectionServices.openEphemeris");
  if (!selectionServices.showObjectImage) out->push_back("selectionServices.showObjectImage");
  if (!selectionServices.runMemoImport) out->push_back("selectionServices.runMemoImport");
}
