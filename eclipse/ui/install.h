// The eclipse form, installed at the program's start-up.
#pragma once

void InstallEclipseUi();
