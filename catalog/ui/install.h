// The catalogs' forms join the program here: the criteria form, the observing
// list, the Finder, the picture view and the list manager register with the
// switcher and install the services the layers below ask them for.
#pragma once

// The module's install, run by the program's start-up (InstallModuleHooks).
void InstallCatalogUi();
