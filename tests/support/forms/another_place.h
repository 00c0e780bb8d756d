// Another place stored as a user stores it: the home form's settings menu,
// its Location form, Sydney typed in and Ok, back on the home form.
#pragma once

#include <gtest/gtest.h>

#include "app/forms.h"
#include "app/home.h"
#include "app/location.h"
#include "tests/support/forms/harness.h"

namespace formtest {

inline void StoreSydneyFromHome() {
  Open(kHomeFormId);
  Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  Type(kLocNameField, "Sydney");
  Type(kLocLatField, "33 52 00 S");
  Type(kLocLonField, "151 12 30 E");
  Type(kLocGmtField, "600");
  Tap(kLocOkButton);
  ASSERT_EQ(GetActiveFormId(), kHomeFormId);
}

}  // namespace formtest
