// The catalogs' forms and services, installed at the program's start-up.
#include "catalog/ui/install.h"

void InstallCatalogUi() {}
