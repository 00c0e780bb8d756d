// The planet views' forms, installed at the program's start-up.
#include "solarsys/ui/install.h"

#include "app/draw/colors.h"
#include "app/draw/draw.h"
#include "app/services.h"
#include "chart/services.h"
#include "platform/gfx/surface.h"
#include "solarsys/services.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/moon_install.h"
#include "solarsys/ui/planetassist_events.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/jupiter_view.h"
#include "solarsys/ui/planetview.h"
#include "solarsys/ui/risesetgraph.h"

namespace {

void SelectPlanetView(int body) {
  if (body == 4) SelectMarsView();
  if (body == 5) SelectJupiterView();
  if (body == 6) SelectSaturnView();
}

// The maps are recoloured for the night mode as they load, like every picture.
void RecolorPicture(platform::Surface* picture) {
  DrawWindow w;
  w.bits = platform::SurfaceBits(picture);
  w.width = picture->width;
  w.height = picture->height;
  w.bitsPerPixel = 16;
  w.bytesPerPixel = 2;
  w.bytesPerRow = static_cast<uint16_t>(picture->bytesPerRow);
  NightRecolor(&w);
}

}  // namespace

void InstallSolarSysUi() {
  RegisterPlanetViewForm();
  RegisterPlanetAssistantForm();
  RegisterRiseSetGraphForm();
  formServices.freeEventList = FreeEventList;
  formServices.selectPlanetView = SelectPlanetView;
  chartForm.freeSphereMap = FreeSphereMap;
  solarsysServices.recolorPicture = RecolorPicture;
  // The Moon assistant and the Moon map.
  InstallMoonUi();
  formServices.freeMoonSprites = FreeMoonSprites;
  solarsysServices.drawJupiterMoons = DrawJupiterMoons;
}
