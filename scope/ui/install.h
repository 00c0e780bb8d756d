// The telescope's forms, installed at the program's start-up.
#pragma once

void InstallScopeForms();
