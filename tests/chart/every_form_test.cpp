// Every form of the program opened and left through the real program: none
// leaves a control registered or looks up a control it does not have (the
// developers' messages of the form manager), and each one's leaving brings
// the home form back.
#include <gtest/gtest.h>

#include <string>

#include "app/base/alert.h"
#include "app/base/formids.h"
#include "app/forms.h"
#include "platform/win/headless.h"
#include "tests/support/forms/harness.h"

namespace {

using namespace platform;

constexpr int kFormIds[] = {
    kObjectInfoFormId,         kListManagerFormId,        kLocationFormId,        kTwoStarAlignFormId,
    kPref6FormId,              kPref7FormId,              kPref1FormId,           kPref2FormId,
    kPref3FormId,              kPref5FormId,              kCcdAssistantFormId,    kLocationListFormId,
    kPref4FormId,              kSelectionCriteriaFormId,  kVazevOzerperFormId,    kSkyChartFormId,
    kImageViewFormId,          kNStarAlignFormId,         kCheckList1FormId,      kCheckList2FormId,
    kCheckList3FormId,         kFinderAssistantFormId,    kRiseSetGraphFormId,    kDayNightFormId,
    kPlanetsAssistantFormId,   kPlanetViewFormId,         kPolarAssistantFormId,  kEphemerisAssistantFormId,
    kOrbitAssistantFormId,     kObserverLogFormId,        kEclipseAssistantFormId, kSatellitesAssistantFormId,
    kCompassChartFormId,       kImportMemoFormId,         kDateTimeFormId,        kCameraControlFormId,
    kMoonAssistantFormId,      kMoonMapFormId,
};

class EveryForm : public ProgramTest {};

TEST_F(EveryForm, OpensAndLeavesWithoutADevelopersMessage) {
  StartProgram();
  int registered = 0;
  for (int id : kFormIds) {
    if (RegisteredForm(id) == nullptr) continue;
    ++registered;
    SCOPED_TRACE(std::string(FormTitle(id)) + " " + std::to_string(id));
    const int before = InternalReportCount();
    SwitchToForm(id);
    RunUntilIdle();
    AdvanceTime(1500);
    EXPECT_EQ(GetActiveFormId(), id);
    const FormDesc* open = FormOf(currentFormWnd);
    EXPECT_TRUE(open != nullptr && open->formId == id);
    SwitchToForm(kHomeFormId);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(InternalReportCount(), before);
  }
  // Every form of this build is the program's own, none the generic stand-in.
  EXPECT_EQ(registered, static_cast<int>(sizeof kFormIds / sizeof kFormIds[0]));
}

}  // namespace
