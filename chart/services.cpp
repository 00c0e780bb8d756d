/*
 * Holds the one table of chart form callbacks, resets it, and lists the entries still empty by
 * name so the ones never installed can be reported.
 */
#include "chart/services.h"

ChartFormServices chartForm;

void ResetChartFormServices() { chartForm = ChartFormServices{}; }

// Appends the entry's name as written, with its "chartForm." prefix, only when its pointer is
// null.
#define NOCT_LIST_EMPTY(entry) \
  if (!chartForm.entry) out->push_back("chartForm." #entry)

void ListEmptyChartFormServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(ChartFormServices) == 11 * sizeof(void (*)()), "list every entry of ChartFormServices");
  NOCT_LIST_EMPTY(scopeTimer);
  NOCT_LIST_EMPTY(openForm);
  NOCT_LIST_EMPTY(redraw);
  NOCT_LIST_EMPTY(hitTest);
  NOCT_LIST_EMPTY(tapRedraw);
  NOCT_LIST_EMPTY(rebuildListPopups);
  NOCT_LIST_EMPTY(setListSelection);
  NOCT_LIST_EMPTY(keepPictureBox);
  NOCT_LIST_EMPTY(drawObjectPicture);
  NOCT_LIST_EMPTY(showToolBar);
  NOCT_LIST_EMPTY(freeSphereMap);
}
