// The catalogs' forms and services, installed at the program's start-up.
#include "catalog/ui/install.h"

#include "app/getters.h"
#include "app/services.h"
#include "catalog/search.h"
#include "catalog/services.h"
#include "catalog/ui/criteria_form.h"
#include "catalog/ui/finder.h"
#include "catalog/ui/listmanager.h"
#include "catalog/ui/memo_form.h"
#include "catalog/ui/pictures.h"
#include "catalog/ui/tripper_form.h"

void InstallCatalogUi() {
  // The criteria form and the observing list, with the search they run.
  RegisterSelectionCriteriaForm();
  RegisterVazevOzerperForm();
  formServices.initSelectionContext = [](int kindGroup, int catalog, int kind) {
    SetSearchHorizon(GetHorizonDeg());
    InitSelectionContext(kindGroup, catalog, kind);
  };
  formServices.searchObjects = SearchObjects;
  selectionServices.sortOrderTransit = TripperSortOrderTransit;
  selectionServices.searchProgress = DrawSearchProgress;
  selectionServices.searchStopRequested = SearchStopRequested;
  // The Finder and the picture view.
  RegisterFinderForm();
  RegisterImageView();
  formServices.setEyepiecePopup = SetEyepiecePopup;
  formServices.eyepieceListDrawRow = EyepieceListDrawRow;
  formServices.showObjectImage = ShowObjectImage;
  // The user's own files and the memos.
  RegisterListManagerForm();
  RegisterImportMemoForm();
  selectionServices.showObjectImage = ShowObjectImage;
}
