// The telescope drive layer: connect, read the position, slew, sync, choose a
// speed, move and stop, each switching on the chosen drive (prefs.scopeDrive)
// to the matching driver module. It also owns telescope emulation
// (emulationMode, declared with the serial module) and the two conversions
// between sky and telescope: GetScopePosition (telescope to sky through the
// star alignment) and GotoScope (sky to telescope: apparent place, alignment
// or pointing model, then the drive).
//
// Drive ids (ScopeDriveId), as preference page 1/7 lists them:
//   0 None, 1 AAM Skyvector, 2 AutoStar, 3 BBox, 4 Dave Ek, 5 LX200,
//   6 Magellan-I, 7 Magellan-II, 8 NexStar 5&8, 9 NexStar old GT,
//   10 NexStarGPS,GT,CGE, 11 NGC-Max, 12 Ouranos, 13 ServoCat, 14 Takahashi,
//   15 Ultima2000, 16 Intelliscope, 17 Losmandy, 18 SiderealTech,
//   19 SkyCommander, 20 SkyScan EQ6; without a list row: 21, 22 (encoder
//   boxes), 100 PowerFlex and 101 Dynastar (not supported).
// Directions: 0 north, 1 south, 2 east, 3 west. Speeds: 0 Fast, 1 Find,
// 2 Center, 3 Guide. Every operation returns 1 for success, 0 for failure
// unless noted.
#pragma once

#include <string>
#include <vector>

#include "state/formids.h"  // kSkyChartFormId, kScopeControlFormId

struct ObjectRecord;

constexpr int kScopeDriveCount = 21;  // list rows 0..20

// The list text of a drive id 0..20 ("" for any other id).
const char* ScopeDriveName(int drive);
// The ids served by the encoder-box module: 1, 3, 4, 11, 12, 16, 21, 22.
// (IsEncoderDrive of the encoder module, which decides whether the sky turns
// under the mount, leaves out 21.)
bool UsesEncoderBox(int drive);

// ---- what the frame provides ---------------------------------------------------
// The telescope-frame services: the frame and the chart install them at the
// program's start-up. Until then a form request is only recorded
// (LastScopeFormRequest), no form counts as active and the chart does not
// follow the telescope.
struct ScopeFrameServices {
  void (*switchToForm)(int formId) = nullptr;  // the frame's SwitchToForm
  int (*activeFormId)() = nullptr;             // the open form's id, 0 for none
  int (*chartTracking)() = nullptr;            // the chart's chartScopeTracking flag
};
extern ScopeFrameServices scopeFrame;
void ResetScopeFrameServices();  // every entry empty again
// Appends "scopeFrame.<entry>" for each empty entry.
void ListEmptyScopeFrameServices(std::vector<std::string>* out);
int LastScopeFormRequest();            // the last form asked for, 0 for none
void ClearScopeFormRequest();

// ---- operations ------------------------------------------------------------------
int ConnectScope();
int DisconnectScope();
int SetScopeSpeed(int speed);
int MoveScope(int direction);
int StopScopeMove(int direction);
int StopScope();

// The position as the controller reports it (no alignment): RA hours and Dec
// degrees, or azimuth and altitude degrees for encoder boxes and the
// SiderealTech drive on an alt-azimuth mount. Connects, reads, disconnects.
int ReadScopeRawPosition(double* first, double* second);

// The telescope's sky position (RA hours, Dec degrees) on the open connection.
// Opens the scope control form (2400), connecting the drive first when
// connectFirst is not 0; nothing opens when that connection fails. 1 when opened.
int OpenScopeControl(int connectFirst);

int GetScopePosition(double* raHours, double* decDeg);

// Syncs the controller on a position; the result is the sync's own.
int SyncScope(double raHours, double decDeg);

// 1 for the Sun: number 0 of the solar-system catalog (45) or of the
// planets (kind 27).
int IsSunObject(const ObjectRecord* object);

// Where a member of the solar system is seen from the site at a local date
// and clock time: a planet, the Moon or the Earth's shadow (the planets'
// catalog or the planet kind), a comet or a minor planet (the comet
// catalog), topocentric, apparent and lifted by the refraction, whatever the
// Correction preference; right ascension in hours and declination in degrees
// of date. false for any other object, and for a body its theory does not
// reach or an orbit that gives no place.
bool SeenPlaceOf(const ObjectRecord* object, int y, int mo, int d, int h, int mi, int s, double* raHours,
                 double* decDeg);

// Where the telescope is aimed at an object at a local date and clock time:
// a member of the solar system where it is seen (SeenPlaceOf), any other at
// its place reduced by placeMode (3 for catalog, mean J2000 places, -1 for
// places already apparent of date). Writes the apparent place of date
// (hours, degrees), the altitude and the azimuth (degrees). object may be
// nullptr (a bare position).
void TargetPlaceOf(const ObjectRecord* object, double raHours, double decDeg, int placeMode, int y, int mo, int d,
                   int h, int mi, int s, double* raOut, double* decOut, double* altOut, double* azOut);

// Slews to a sky position. placeMode: 3 for catalog (mean J2000) places, -1
// for places that are already apparent of date. object is what the position
// belongs to (nullptr for a bare position): every GoTo passes here, and the
// Sun is refused here for every drive with "Sorry, GoTo to Sun is disable."
// before anything is computed or sent. A member of the solar system is aimed
// at where it is seen at the device clock (SeenPlaceOf), whatever place and
// mode came with it. A slew the drive accepted opens the scope control form,
// which follows it (TakeStartedGoto).
void GotoScope(double raHours, double decDeg, int placeMode, const ObjectRecord* object);

// True once after GotoScope opened the scope control form on a slew the
// drive accepted: the form takes it as it opens and follows that slew.
bool TakeStartedGoto();

// ---- shared by the drivers --------------------------------------------------------
// Reads and discards single reply bytes until a read returns none or, when
// stopByte is 0..255, that byte arrived. Bounded: at most 256 bytes and 2 s
// of the tick clock, so a controller that keeps talking cannot hold the
// program. Returns the number of bytes discarded.
int DrainScopeReply(int stopByte);
