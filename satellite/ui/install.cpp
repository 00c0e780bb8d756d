// The satellite form, installed at the program's start-up.
#include "satellite/ui/install.h"

#include "app/services.h"
#include "ephem/bodies.h"
#include "ephem/bodydata.h"
#include "satellite/flare.h"
#include "satellite/ui/sat_form.h"
#include "satellite/ui/sat_update.h"

namespace {

// The flare and transit searches take the Sun and the Moon, topocentric, from
// the body data service.
void BodyPlace(int body, const Site& site, const Instant& instant, double* raHours, double* decDeg) {
  BodyData data{};
  Options options;
  options.correctionMode = 2;  // topocentric
  GetBodyPlace(&data, body == 0 ? kBodySun : kBodyMoon, site, instant, options);
  *raHours = data.ra;
  *decDeg = data.dec;
}

}  // namespace

void InstallSatelliteUi() {
  RegisterSatellitesForm();
  formServices.updateTLEs = [](int mode) { UpdateTLEs(mode); };
  SetSatBodyPlaceSource(BodyPlace);
}
