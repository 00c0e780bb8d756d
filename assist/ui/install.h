// The observing assistants' forms, installed at the program's start-up.
#pragma once

void InstallAssistUi();
