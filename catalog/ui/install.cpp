// The catalogs' forms and services, installed at the program's start-up.
#include "catalog/ui/install.h"

#include "catalog/ui/finder.h"
#include "catalog/ui/pictures.h"

void InstallCatalogUi() {
  // The Finder and the picture view.
  RegisterFinderForm();
  RegisterImageView();
}
