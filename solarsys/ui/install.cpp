// The planet views' forms, installed at the program's start-up.
#include "solarsys/ui/install.h"

#include "drawing/colors.h"
#include "drawing/draw.h"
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
#include "solarsys/ui/saturn_view.h"

namespace {

// The view of a planet, for the home form's buttons and the object's
// information.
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

// Saturn for the other forms: the planet view's colours made afresh first.
void DrawSaturnInViewColors(int year, int month, int day, int hour, int minute, int x, int y, int w, int h,
                            double outX[5], double outY[5], int codes[5], int mode, int flipX, int flipY) {
  SetPlanetMapColors();
  int colours[5];
  GetPlanetMapColors(colours);
  DrawSaturnMoons(year, month, day, hour, minute, x, y, w, h, outX, outY, codes, mode, colours, flipX, flipY);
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
  solarsysServices.drawSaturnMoons = DrawSaturnInViewColors;
}
