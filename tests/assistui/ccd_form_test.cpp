// The CCD assistant through the real program: a camera from the table, typed
// values, the focal length fallback and the results in the user's format.
#include <gtest/gtest.h>

#include <string>

#include "state/formids.h"
#include "state/getters.h"
#include "state/prefs.h"
#include "app/forms.h"
#include "assist/ui/ccd_form.h"
#include "tests/assistui/assist_fixture.h"

using namespace platform;

namespace {

class CcdFormTest : public assisttest::AssistTest {};

// With decFormat 1 the field of view reads as hours:minutes:seconds style triples; sizes are kept
// in prefs in hundredths of a millimetre, as 22.20 mm becomes 2220.
TEST_F(CcdFormTest, ACameraAtAMetreInDegreesMinutesAndSeconds) {
  StartProgram();
  prefs.decFormat = 1;
  prefs.ccdCamera = 0;
  prefs.ccdFocalLength = 1000;
  formtest::Open(kCcdAssistantFormId);
  formtest::Pick(kCcdCameraTrigger, kCcdCameraList, 1);
  // Picking row 1 of the list stores camera index 1 in the preferences.
  EXPECT_EQ(prefs.ccdCamera, 1);
  EXPECT_EQ(assisttest::PopupText(kCcdCameraTrigger), "Canon 350D");
  EXPECT_EQ(formtest::Text(kCcdWidthField), "22.20");
  EXPECT_EQ(formtest::Text(kCcdPixelHeightField), "6.42");
  EXPECT_EQ(formtest::Text(kCcdFovWidthField), "01:16:19");
  EXPECT_EQ(formtest::Text(kCcdFovHeightField), "00:50:53");
  EXPECT_EQ(formtest::Text(kCcdDiagonalField), "01:31:43");
  EXPECT_EQ(formtest::Text(kCcdPixelFovWidthField), "1.32");
  EXPECT_EQ(prefs.ccdWidth, 2220);
  EXPECT_EQ(prefs.ccdHeight, 1480);
  // A chosen camera fixes the fields: a tap opens no entry box.
  formtest::Tap(kCcdWidthField);
  EXPECT_EQ(GetActiveFormId(), kCcdAssistantFormId);
  EXPECT_EQ(formtest::Text(kCcdWidthField), "22.20");
  // ToUCam: 3.97 mm high. Back to User Data: the camera's values stay as typed ones.
  formtest::Pick(kCcdCameraTrigger, kCcdCameraList, 2);
  EXPECT_EQ(formtest::Text(kCcdHeightField), "3.97");
  formtest::Pick(kCcdCameraTrigger, kCcdCameraList, 0);
  EXPECT_EQ(prefs.ccdCamera, 0);
  EXPECT_EQ(formtest::Text(kCcdHeightField), "3.97");
  EXPECT_EQ(prefs.ccdHeight, 397);
}

TEST_F(CcdFormTest, TypedValuesAndTheTelescopesFocalLength) {
  StartProgram();
  prefs.ccdCamera = 0;
  formtest::Open(kCcdAssistantFormId);
  formtest::Type(kCcdWidthField, "10.05");
  // A focal length that does not parse falls back to the telescope's focal length from
  // GetFocalLengthMm.
  formtest::Type(kCcdFocalField, "abc");
  formtest::Tap(kCcdUpdateButton);
  // The typed 10.05 mm is stored as 1005 hundredths.
  EXPECT_EQ(prefs.ccdWidth, 1005);
  EXPECT_EQ(formtest::Text(kCcdWidthField), "10.05");
  const int scopeFocal = GetFocalLengthMm();
  ASSERT_GT(scopeFocal, 0);
  EXPECT_EQ(prefs.ccdFocalLength, scopeFocal);
  EXPECT_EQ(formtest::Text(kCcdFocalField), std::to_string(scopeFocal));
  EXPECT_FALSE(formtest::Text(kCcdFovWidthField).empty());
  // Zero is refused the same way as text: the telescope's value comes back.
  formtest::Type(kCcdFocalField, "0");
  formtest::Tap(kCcdUpdateButton);
  EXPECT_EQ(formtest::Text(kCcdFocalField), std::to_string(scopeFocal));
  // Back keeps what the fields hold.
  formtest::Type(kCcdFocalField, "800");
  formtest::Tap(kCcdBackButton);
  EXPECT_EQ(prefs.ccdFocalLength, 800);
}

TEST_F(CcdFormTest, AStoredRowOutsideTheTableIsUserData) {
  StartProgram();
  // Index 40 lies outside the camera table, so the form resets it to 0 and shows the stored 1000
  // hundredths as "10.00".
  prefs.ccdCamera = 40;
  prefs.ccdWidth = 1000;
  formtest::Open(kCcdAssistantFormId);
  EXPECT_EQ(prefs.ccdCamera, 0);
  EXPECT_EQ(assisttest::PopupText(kCcdCameraTrigger), "User Data");
  EXPECT_EQ(formtest::Text(kCcdWidthField), "10.00");
}

TEST_F(CcdFormTest, Screenshots) {
  formtest::Screenshot("ccd", "camera", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    prefs.ccdCamera = 1;
    prefs.ccdFocalLength = 1000;
    formtest::Open(kCcdAssistantFormId);
  });
}

}  // namespace
