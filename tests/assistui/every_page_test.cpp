// The pages that come from the shipped data, walked as a user walks them:
// the object information's kinds (a Messier object, a planet, Jupiter and
// Saturn with their drawings, a meteor shower), the Moon's pages and its map,
// the views of each planet, the planets' and the orbits' pages. Each step a
// user takes on them leaves the screen as the form paints it again, and each
// popup list of a page they bring, opened and closed, leaves it as it was
// (everypage's walk; the forms on no data are walked by the chart's tests).
#include <gtest/gtest.h>

#include <functional>

#include "state/formids.h"
#include "state/prefs.h"
#include "solarsys/ui/planetview.h"
#include "tests/assistui/assist_fixture.h"
#include "tests/support/forms/every_page.h"

namespace {

class EveryPageOnData : public assisttest::AssistTest {};

TEST_F(EveryPageOnData, AStepLeavesEveryPageAsItIsPaintedAgain) {
  // The view of a planet opens on the planet the form before it chose (the
  // object information's description, the planets' view buttons).
  const std::function<void()> views[] = {SelectJupiterView, SelectSaturnView, SelectMarsView, SelectPhaseView};
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    prefs.nightMode = mode.night ? 1 : 0;
    StartIn(mode);
    for (int id : {kObjectInfoFormId, kMoonAssistantFormId, kMoonMapFormId, kPlanetsAssistantFormId,
                   kOrbitAssistantFormId, kFinderAssistantFormId})
      everypage::ExpectEveryStepLeavesItsPage(id, mode, /*everyEntry=*/true);
    for (const std::function<void()>& view : views)
      everypage::ExpectEveryStepLeavesItsPage(kPlanetViewFormId, mode, /*everyEntry=*/true, view);
  }
}

}  // namespace
