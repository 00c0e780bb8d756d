// Choices a user makes on the running chart, for the chart's program tests.
#pragma once

#include <cstring>

#include "app/controls.h"
#include "app/forms.h"
#include "catalog/selection.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace charttest {

// A popup choice as the trigger posts it.
inline void Choose(int trigger, int list, int row) {
  SetListSelection(list, row);
  platform::SendMessage(currentFormWnd, platform::WM_COMMAND, static_cast<platform::WPARAM>(trigger | (list << 16)), 0);
  platform::RunUntilIdle();
}

// The position in the chart's object list of the entry with that label, -1 when none.
inline int ListPositionOf(const char* name) {
  for (int i = 0; i < selectionListCount; ++i) {
    const int record = GetSelectionItem(i);
    if (record >= 0 && std::strncmp(selectionPtr[record].label, name, sizeof selectionPtr[record].label) == 0)
      return i;
  }
  return -1;
}

}  // namespace charttest
