#include "scope/dispatch.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "state/alert.h"
#include "state/angleprefs.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "astro/altaz.h"
#include "astro/sidereal.h"
#include "catalog/database.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "ephem/bodydata.h"
#include "ephem/comet.h"
#include "catalog/tables.h"
#include "platform/hooks.h"
#include "scope/align.h"
#include "scope/lx200.h"
#include "scope/nexstar.h"
#include "scope/pointmodel.h"
#include "scope/serial.h"
#include "scope/encoder.h"
#include "scope/servocat.h"
#include "scope/siderealtech.h"
#include "scope/skycommander.h"
#include "scope/takahashi.h"

ScopeFrameServices scopeFrame;

void ResetScopeFrameServices() { scopeFrame = ScopeFrameServices{}; }

void ListEmptyScopeFrameServices(std::vector<std::string>* out) {
  // An entry added to the table and not below fails here.
  static_assert(sizeof(ScopeFrameServices) == 3 * sizeof(void (*)()), "list every entry of ScopeFrameServices");
  if (!scopeFrame.switchToForm) out->push_back("scopeFrame.switchToForm");
  if (!scopeFrame.activeFormId) out->push_back("scopeFrame.activeFormId");
  if (!scopeFrame.chartTracking) out->push_back("scopeFrame.chartTracking");
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kKindPlanet = 27;
constexpr int kDrainMaxBytes = 256;
constexpr uint32_t kDrainMaxMs = 2000;

int lastFormRequest = 0;
// A slew GotoScope started, until the scope control form takes it.
bool gotoStarted = false;

const char* const kDriveNames[kScopeDriveCount] = {
    "None",         "AAM Skyvector", "AutoStar",   "BBox",     "Dave Ek",          "LX200",
    "Magellan-I",   "Magellan-II",   "NexStar 5&8", "NexStar old GT", "NexStarGPS,GT,CGE", "NGC-Max",
    "Ouranos",      "ServoCat",      "Takahashi",  "Ultima2000", "Intelliscope",   "Losmandy",
    "SiderealTech", "SkyCommander",  "SkyScan EQ6"};

enum class Family { None, Encoder, Meade, Nexstar, ServoCat, Takahashi, SiderealTech, SkyCommander, Unsupported, Unknown };

Family FamilyOf(int drive) {
  if (UsesEncoderBox(drive)) return Family::Encoder;
  switch (drive) {
    case 0: return Family::None;
    case 2: case 5: case 6: case 7: case 17: return Family::Meade;
    case 8: case 9: case 10: case 15: case 20: return Family::Nexstar;
    case 13: return Family::ServoCat;
    case 14: return Family::Takahashi;
    case 18: return Family::SiderealTech;
    case 19: return Family::SkyCommander;
    case 100: case 101: return Family::Unsupported;
    default: return Family::Unknown;
  }
}

bool AltAzMount() { return prefs.mountType != 0; }

void SwitchToScopeForm() {
  lastFormRequest = kScopeControlFormId;
  if (scopeFrame.switchToForm) scopeFrame.switchToForm(kScopeControlFormId);
}

// The local sidereal time of the device clock at the current location.
double DeviceLst() {
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);
  return LocalSiderealTime(y, mo, d, h, mi, s, currentLocation.longitude, currentLocation.gmtOffset);
}

// Horizontal to equatorial coordinates at the current latitude; azimuth from
// north through east. The right ascension is wrapped into [0, 24).
void HorizonToEquator(double lstHours, double azRad, double altRad, double* raHours, double* decDeg) {
  const double lat = currentLocation.latitude * kPi / 180.0;
  const double sinDec = std::sin(lat) * std::sin(altRad) + std::cos(lat) * std::cos(altRad) * std::cos(azRad);
  const double dec = std::asin(std::fmax(-1.0, std::fmin(1.0, sinDec)));
  const double ha = std::atan2(-std::sin(azRad) * std::cos(altRad),
                               std::cos(lat) * std::sin(altRad) - std::sin(lat) * std::cos(altRad) * std::cos(azRad));
  double ra = std::fmod(lstHours - ha * 12.0 / kPi, 24.0);
  if (ra < 0) ra += 24.0;
  *raHours = ra;
  *decDeg = dec * 180.0 / kPi;
}

// One read by drive on an open connection; 1 when it returned a position.
int ReadByDrive(int drive, double* first, double* second) {
  int rawAz = 0, rawAlt = 0;
  switch (FamilyOf(drive)) {
    case Family::None:
    case Family::Encoder:
      return AltAzMount() ? QueryEncoderPosition(first, second, &rawAz, &rawAlt)
                          : QueryEncoderPositionHours(first, second, &rawAz, &rawAlt);
    case Family::Meade: return MeadeQueryEQ(first, second);
    case Family::Nexstar: return NexstarQueryEQ(first, second);
    case Family::ServoCat: return ServoCatGetRaDec(first, second);
    case Family::Takahashi: return TakahashiQueryEQ(first, second);
    case Family::SiderealTech:
      return AltAzMount() ? SiderealTechReadAxes(first, second) : SiderealTechQueryEQ(first, second);
    case Family::SkyCommander: return SkyCommanderQueryEQ(first, second);
    default: return 0;
  }
}

// The drive-0 / Magellan information box: where the object is and where the
// telescope would point.
void ShowPositionBox(double raHours, double decDeg, double az, double alt, double target1, double target2) {
  char ra[kAngleTextSize], dec[kAngleTextSize], azt[kAngleTextSize], altText[kAngleTextSize];
  char line1[kTxtBufferSize], line2[kTxtBufferSize];
  HMSToStr(ra, sizeof ra, raHours);
  DegToStr(dec, sizeof dec, decDeg);
  DegToStr(azt, sizeof azt, az);
  DegToStr(altText, sizeof altText, alt);
  std::snprintf(line1, sizeof line1, "Sky position:\nRa:%s\nDec:%s\nAzt:%s\nAlt:%s\n", ra, dec, azt, altText);
  if (AltAzMount()) {
    DegToStr(azt, sizeof azt, target1 * 15.0);
    DegToStr(altText, sizeof altText, target2);
    std::snprintf(line2, sizeof line2, "Scope Position:\nAzt:%s\nAlt:%s", azt, altText);
  } else {
    HMSToStr(ra, sizeof ra, target1);
    DegToStr(dec, sizeof dec, target2);
    std::snprintf(line2, sizeof line2, "Scope Position:\nRa:%s\nDec:%s", ra, dec);
  }
  ShowAlert(line1, line2);
}

}  // namespace

const char* ScopeDriveName(int drive) {
  return drive >= 0 && drive < kScopeDriveCount ? kDriveNames[drive] : "";
}

bool UsesEncoderBox(int drive) {
  switch (drive) {
    case 1: case 3: case 4: case 11: case 12: case 16: case 21: case 22: return true;
    default: return false;
  }
}

int LastScopeFormRequest() { return lastFormRequest; }
void ClearScopeFormRequest() { lastFormRequest = 0; }

bool TakeStartedGoto() {
  const bool started = gotoStarted;
  gotoStarted = false;
  return started;
}

int DrainScopeReply(int stopByte) {
  const uint32_t start = platform::TickCountMs();
  uint8_t b;
  int n = 0;
  while (n < kDrainMaxBytes && ReadSerial(&b, 1) == 1) {
    ++n;
    if (stopByte >= 0 && b == stopByte) break;
    if (platform::TickCountMs() - start > kDrainMaxMs) break;
  }
  return n;
}

int OpenScopeControl(int connectFirst) {
  if (connectFirst != 0 && !ConnectScope()) return 0;
  SwitchToScopeForm();
  return 1;
}

// ---- connection ---------------------------------------------------------------------

int ConnectScope() {
  if (emulationMode) return 1;
  const int drive = prefs.scopeDrive;
  switch (FamilyOf(drive)) {
    case Family::None:
      ShowAlert("Sorry, no scope drive is selected", "");
      return 0;
    case Family::Encoder: return EncoderConnect();
    case Family::Meade: return MeadeConnect();
    case Family::Nexstar: return NexstarOpen();
    case Family::ServoCat: return ServoCatOpen();
    case Family::Takahashi: return TakahashiConnect();
    case Family::SiderealTech: return SiderealTechConnect();
    case Family::SkyCommander: return SkyCommanderConnect();
    case Family::Unsupported:
      ShowAlert("Scope Connect not supported for the drive you selected", "");
      return 0;
    default:
      ShowAlert("Unknown scope drive", "");
      return 0;
  }
}

int DisconnectScope() {
  switch (FamilyOf(prefs.scopeDrive)) {
    case Family::Encoder: return EncoderDisconnect();
    case Family::Meade: return MeadeDisconnect();
    case Family::Nexstar: return NexstarClose();
    case Family::ServoCat: return ServoCatClose();
    case Family::Takahashi: return TakahashiDisconnect();
    case Family::SiderealTech: return SiderealTechDisconnect();
    case Family::SkyCommander: return SkyCommanderDisconnect();
    case Family::None:
    case Family::Unsupported:
      ShowAlert("Disconnect scope not supported", "");
      return 0;
    default:
      ShowAlert("Unknown scope drive.", "");
      return 0;
  }
}

// ---- manual motion ------------------------------------------------------------------

namespace {

// The drives without motor commands move the encoder module's simulation in
// emulation mode, and nothing otherwise.
bool WithoutMotorCommands(Family f) {
  switch (f) {
    case Family::None:
    case Family::Encoder:
    case Family::ServoCat:
    case Family::SkyCommander:
    case Family::Unsupported:
      return true;
    default:
      return false;
  }
}

Family MotionFamily(int drive) {
  switch (drive) {
    case 6: case 7: case 8: return Family::None;  // connect and read only
    default: return FamilyOf(drive);
  }
}

}  // namespace

int SetScopeSpeed(int speed) {
  const Family f = MotionFamily(prefs.scopeDrive);
  if (WithoutMotorCommands(f)) return emulationMode ? EncoderSimReset() : speed;
  switch (f) {
    case Family::Meade: return MeadeSetSpeed(speed);
    case Family::Nexstar: return NexstarSetSpeed(speed);
    case Family::Takahashi: return TakahashiSetSpeed(speed);
    case Family::SiderealTech: return SiderealTechSetSpeed(speed);
    default:
      ShowAlert("Unknown scope drive.", "");
      return 0;
  }
}

int MoveScope(int direction) {
  const Family f = MotionFamily(prefs.scopeDrive);
  if (WithoutMotorCommands(f)) return emulationMode ? EncoderSimMove(direction) : direction;
  switch (f) {
    case Family::Meade: return MeadeMove(direction);
    case Family::Nexstar: return NexstarMove(direction);
    case Family::Takahashi: return TakahashiMove(direction);
    case Family::SiderealTech: return SiderealTechMove(direction);
    default:
      ShowAlert("Unknown scope drive", "");
      return 0;
  }
}

int StopScopeMove(int direction) {
  const Family f = MotionFamily(prefs.scopeDrive);
  if (WithoutMotorCommands(f)) return emulationMode ? EncoderSimStop() : direction;
  switch (f) {
    case Family::Meade: return MeadeStop(direction);
    case Family::Nexstar: return NexstarStop(direction);
    case Family::Takahashi: return TakahashiStop(direction);
    case Family::SiderealTech: return SiderealTechStop(direction);
    default:
      ShowAlert("Unknown scope drive.", "");
      return 0;
  }
}

int StopScope() {
  const Family f = MotionFamily(prefs.scopeDrive);
  if (WithoutMotorCommands(f)) return emulationMode ? EncoderSimStop() : 0;
  switch (f) {
    case Family::Meade: return MeadeStopAll();
    case Family::Nexstar: return NexstarStopAll();
    case Family::Takahashi: return TakahashiStopAll();
    case Family::SiderealTech: return SiderealTechStopAll();
    default:
      ShowAlert("Unknown scope drive.", "");
      return 0;
  }
}

// ---- positions ----------------------------------------------------------------------

int ReadScopeRawPosition(double* first, double* second) {
  *first = 0;
  *second = 0;
  const int drive = prefs.scopeDrive;
  const Family f = FamilyOf(drive);
  switch (f) {
    case Family::None:
      ShowAlert("No drive is selected in Preference", "");
      return 0;
    case Family::Unsupported:
      ShowAlert(drive == 100 ? "Read not yet implemented for PowerFlex" : "Read not yet implemented for Dynastar", "");
      return 0;
    case Family::Unknown:
      return 0;
    default:
      break;
  }
  const char* failure = "";
  int connected = 0;
  switch (f) {
    case Family::Encoder:
      connected = EncoderConnect();
      failure = AltAzMount() ? "Failed to get Encoder Az and Alt" : "Failed to get Encoder RA and Dec";
      break;
    case Family::Meade:
      connected = MeadeConnect();
      failure = "Failed to get Meade RA and Dec.";
      break;
    case Family::Nexstar:
      connected = NexstarOpen();
      failure = "Failed to get Celestron RA and Dec";
      break;
    case Family::ServoCat:
      connected = ServoCatOpen();
      failure = "Failed to get ServoCat RA and Dec";
      break;
    case Family::Takahashi:
      TakahashiSetLst(DeviceLst());
      connected = TakahashiConnect();
      failure = "Failed to get Takahashi RA and Dec";
      break;
    case Family::SiderealTech:
      connected = SiderealTechConnect();
      failure = "Failed to get SiderealTech RA and Dec";
      break;
    case Family::SkyCommander:
      connected = SkyCommanderConnect();
      failure = "Failed to get SkyCommander RA and Dec.";
      break;
    default:
      break;
  }
  int result = 0;
  if (connected) {
    result = ReadByDrive(drive, first, second);
    if (!result) ShowAlert(failure, "");
  }
  DisconnectScope();
  return result;
}

int GetScopePosition(double* raHours, double* decDeg) {
  if (!ConnectScope()) return 0;
  const int drive = prefs.scopeDrive;
  const Family f = FamilyOf(drive);
  if (f == Family::Unsupported) {
    ShowAlert("Get position not supported", " ");
    return 0;
  }
  if (f == Family::Unknown) {
    ShowAlert("Unknown scope drive", "");
    return 0;
  }
  double first = 0, second = 0;
  const int result = ReadByDrive(drive, &first, &second);
  const bool horizontal = AltAzMount() && (f == Family::None || f == Family::Encoder || f == Family::SiderealTech);
  if (horizontal && !IsAligned())
    HorizonToEquator(DeviceLst(), first * kPi / 180.0, second * kPi / 180.0, &first, &second);
  if (IsAligned() && prefs.alignMethod == 0) {
    int h, m, s;
    GetLocalDateTime(nullptr, nullptr, nullptr, &h, &m, &s);
    const double timeDeg = 15.0 * (h + m / 60.0 + s / 3600.0);
    const double axis1 = AltAzMount() ? first : first * 15.0;
    ScopeToSky(timeDeg, axis1, second, &first, &second);
  }
  *raHours = first;
  *decDeg = second;
  return result == 1 ? 1 : 0;
}

int SyncScope(double raHours, double decDeg) {
  if (!ConnectScope()) return 0;
  int result = 0;
  switch (prefs.scopeDrive) {
    case 2: case 5: case 17: result = MeadeSyncEQ(raHours, decDeg); break;
    case 8: case 10: case 15: case 20: result = NexstarSyncEQ(raHours, decDeg); break;
    case 14: result = TakahashiSyncEQ(raHours, decDeg); break;
    default: ShowAlert("Sorry, this function is not implemented for your telescope", ""); break;
  }
  DisconnectScope();
  return result;
}

// ---- goto ---------------------------------------------------------------------------

bool SeenPlaceOf(const ObjectRecord* object, int y, int mo, int d, int h, int mi, int s, double* raHours,
                 double* decDeg) {
  if (object == nullptr) return false;
  const Site site = ProgramSite();
  Options options = ProgramOptions();
  options.correctionMode = kCorrectionTopocentricRefr;
  const Instant instant = LocalInstant(site, y, mo, d, h, mi, s, options);
  if (object->catalog == kCatComet) {
    CometRecord comet;
    if (object->number < 0 || object->number > 0xFFFF ||
        !GetCometData(static_cast<uint16_t>(object->number), &comet))
      return false;
    FillCometWorkArea(&comet);
    CometOrbit orbit;
    CometOrbitFromRecord(&comet, &orbit);
    return CometSeenPlace(&orbit, site, instant, raHours, decDeg) != 0;
  }
  if (object->kind != kKindPlanet && object->catalog != kCatPlanet) return false;
  const int body = object->number;
  if (body < kBodySun || body > kBodyEarthShadow || body == kBodyEarth || body == 11 || body == 12) return false;
  BodyData data{};
  if (!GetBodyData(&data, static_cast<BodyId>(body), site, instant, options)) return false;
  *raHours = data.ra;
  *decDeg = data.dec;
  return true;
}

void TargetPlaceOf(const ObjectRecord* object, double raHours, double decDeg, int placeMode, int y, int mo, int d,
                   int h, int mi, int s, double* raOut, double* decOut, double* altOut, double* azOut) {
  // A body's, a comet's or a minor planet's place is worked out anew where it
  // is seen; it is of date already (-1 keeps it).
  if (SeenPlaceOf(object, y, mo, d, h, mi, s, &raHours, &decDeg)) placeMode = kCorrectionApparent;
  ApparentAltAz(raHours, decDeg, raOut, decOut, altOut, azOut, placeMode, y, mo, d, h, mi, s);
}

int IsSunObject(const ObjectRecord* object) {
  if (!object || object->number != 0) return 0;
  return object->kind == kKindPlanet || object->catalog == kCatPlanet;
}

void GotoScope(double raHours, double decDeg, int placeMode, const ObjectRecord* object) {
  if (IsSunObject(object)) {
    ShowAlert("Sorry, GoTo to Sun is disable.", "");
    return;
  }
  int y, mo, d, h, mi, s;
  GetLocalDateTime(&y, &mo, &d, &h, &mi, &s);

  double targetRa = raHours, targetDec = decDeg, alt = 0, az = 0;
  TargetPlaceOf(object, raHours, decDeg, placeMode, y, mo, d, h, mi, s, &targetRa, &targetDec, &alt, &az);

  const int drive = prefs.scopeDrive;
  const Family f = FamilyOf(drive);
  if (prefs.alignMethod == 0) {
    if (!IsAligned()) {
      ShowAlert("Please first perform the 2 star alignment", "");
    } else if (f == Family::Encoder) {
      SetEncoderTarget(targetRa, targetDec);
    } else {
      char clock[16];
      std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", h, mi, s);
      AlignStar star;
      star.time = HMSStrToDeg(clock);
      star.ra = targetRa * 15.0;
      star.dec = targetDec;
      SkyToScope(&star);
      double a1 = star.modelAxis1, a2 = star.modelAxis2;
      if (AltAzMount()) a1 = 2.0 * kPi - a1;
      CorrectMountErrors(&a2, &a1);
      if (AltAzMount()) a1 = 2.0 * kPi - a1;
      targetRa = a1 * 12.0 / kPi;
      targetDec = a2 * 180.0 / kPi;
    }
  } else if (prefs.alignMethod == 1) {
    // The pointing model works on degrees of both axes.
    double a1 = targetRa * 15.0, a2 = targetDec;
    if (ApplyPointingModel(&a1, &a2) == 0) {
      targetRa = a1 / 15.0;
      targetDec = a2;
    }
  }

  int accepted = 0;
  bool formAfterwards = false;
  switch (f) {
    case Family::None:
      ShowPositionBox(raHours, decDeg, az, alt, targetRa, targetDec);
      return;
    case Family::Meade:
      if (drive == 6 || drive == 7) {
        ShowPositionBox(raHours, decDeg, az, alt, targetRa, targetDec);
        return;
      }
      if (MeadeConnect()) {
        accepted = MeadeGotoEQ(targetRa, targetDec);
        if (!accepted) {
          ShowAlert("Goto failed", "");
          MeadeDisconnect();
        }
      }
      formAfterwards = true;
      break;
    case Family::Encoder:
      if (prefs.alignMethod != 0)
        ShowAlert("Please select Noctivane 2 Stars alignment method into Pref1/7 panel.", "");
      else if (!IsAligned())
        ShowAlert("Please do the 2 Stars alignment first.", "");
      else
        SetEncoderTargetRedraw(targetRa, targetDec);
      return;
    case Family::Nexstar:
      if (NexstarOpen()) {
        accepted = NexstarGotoEQ(targetRa, targetDec);
        if (!accepted) {
          NexstarClose();
          ShowAlert("Goto failed", "");
        } else if (drive == 8) {
          NexstarClose();
        }
      }
      formAfterwards = drive != 8;
      break;
    case Family::ServoCat:
      if (ServoCatOpen() && !ServoCatGotoEQ(targetRa, targetDec)) ShowAlert("Goto failed", "");
      ServoCatClose();
      return;
    case Family::Takahashi:
      TakahashiSetLst(DeviceLst());
      if (TakahashiConnect()) {
        accepted = TakahashiGotoEQ(targetRa, targetDec);
        if (!accepted) {
          ShowAlert("Goto failed", "");
          TakahashiDisconnect();
        }
      }
      formAfterwards = true;
      break;
    case Family::SiderealTech:
      if (SiderealTechConnect()) {
        accepted = SiderealTechGotoEQ(targetRa, targetDec);
        if (!accepted) {
          SiderealTechDisconnect();
          ShowAlert("Goto failed", "");
        }
      }
      formAfterwards = true;
      break;
    case Family::SkyCommander:
      if (SkyCommanderConnect() && !SkyCommanderGotoEQ(targetRa, targetDec)) {
        ShowAlert("Goto failed", "");
        SkyCommanderDisconnect();
      }
      return;
    case Family::Unsupported:
      ShowAlert(drive == 100 ? "Goto not yet implemented for PowerFlex" : "Goto not yet implemented for Dynastar", "");
      return;
    default:
      std::snprintf(txtBuffer, sizeof txtBuffer, "Unknown scope drive: %d", drive);
      ShowAlert(txtBuffer, "");
      return;
  }

  if (accepted && formAfterwards) {
    const bool chartFollows = scopeFrame.activeFormId && scopeFrame.activeFormId() == kSkyChartFormId &&
                              scopeFrame.chartTracking && scopeFrame.chartTracking();
    if (!chartFollows) {
      gotoStarted = true;
      SwitchToScopeForm();
    }
  }
}
