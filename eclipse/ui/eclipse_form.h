// The eclipse assistant (form 2700): the list of the next eclipses with the
// summary of the selected one, and its Info, Path, Map and Diagram pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/draw.h"
#include "eclipse/phases.h"

enum EclipseFormControl : int {
  kEclFilterTrigger = 2698,
  kEclFilterList = 2699,
  kEclHelp = 2701,
  kEclPageTrigger = 2702,
  kEclPageList = 2703,
  kEclList = 2704,
  kEclBack = 2705,
  kEclListButton = 2706,
  kEclInfoButton = 2707,
  kEclYear = 2708,
  kEclClock = 2709,
  kEclTimeLabel = 2711,
  kEclTime = 2712,
  kEclSetTime = 2713,
  kEclPlaceLabel = 2714,
  kEclLatitude = 2715,
  kEclLongitude = 2716,
  kEclSetPlace = 2717,
  kEclMapButton = 2721,
  kEclTapInfo = 2724,
  kEclTitle = 8028,
};

enum EclipsePage : int { kEclPageListIdx = 0, kEclPageInfo, kEclPagePath, kEclPageMap, kEclPageDiagram };

// The form's state: it outlives the form, so an opening finds the year,
// filter, selection and place of the previous one.
struct EclipseFormState {
  int year = -1;
  int month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;  // the chosen time (UT) of the Info page
  int filterIndex = 0;
  int page = 0;
  int selected = -1;
  double placeLatitude = 0, placeLongitude = 0;  // north and west positive
  int pageWidth = 0, pageHeight = 0;
  Rectangle mapRect{};
  Rectangle infoMapRect{};  // the small map under the Info page's text
  int mapOffsetX = 0, mapOffsetY = 0;  // screen offset of the large map's origin within the page area
  int tapX = 0, tapY = 0;
  int mapDragging = 0, globeDragging = 0;
  int mapRecentre = 1;
  int viewLongitude = 0, viewLatitude = 0;  // the globe's view of the Diagram page
  double greatestLatitude = 0, greatestLongitude = 0;  // set only by EclipseSolarCompute
  // Seconds of the central phase at the shadow's ground point of the Info
  // page's time; NaN where the page has no central line to show.
  double centreDuration = 0;
  double placeMagnitude = 0;      // of the eclipse at the Info page's place at its greatest; 0 when none
};
extern EclipseFormState eclipseForm;

// The filter value of each row of the type filter.
constexpr int kEclipseFilterRows = 8;
extern const double eclipseFilterValues[kEclipseFilterRows];

int EclipseShowPage(int commandId);
void EclipseDrawPage();
void EclipseSolarCompute();
void EclipseClose();

// The contacts of the lunar eclipse of a record (Julian dates, UT); false
// when the record's full moon has no eclipse.
bool LunarEclipseOf(const struct EclipseRecord& record, LunarEclipseData* data);

// "45°30.0 N" from degrees, with the letters for the two signs.
void FormatAngleHemisphere(char* out, std::size_t size, double value, char positive, char negative);
// Writes the place into the latitude (2715) and longitude (2716) fields.
void EclipseShowLatLong(double lon, double lat);
// The first line of the summary under the list.
void FormatEclipseSummary(char* out, std::size_t size, const struct EclipseRecord& rec);

// The duration of the summary: "01h00m" from 3600 s, "59m59s" below.
void FormatEclipseDuration(char* out, std::size_t size, int seconds);

// The Info page's line of the central phase on the shadow's axis:
// "04m28s on center 2410km/h", or "not on the central line" where there is
// no such phase (a duration or speed that is not a number).
void FormatCentreLine(char* out, std::size_t size, double seconds, int speedKmH);

// The local eclipse at a place at sea level from the fitted elements of the
// selected solar eclipse: partial start, greatest and partial end (UT hours,
// each refined five times; NaN when the place sees none) and the obscuration
// at greatest (percent).
struct EclipseLocalContacts {
  double start, greatest, end;
  double obscuration;
};
EclipseLocalContacts EclipseContactsAt(double lat, double lon);

// The Moon's horizon at each contact that occurs, across a world map at
// (x0, y0, width, height), with its tags, and the icon under the Moon at
// greatest eclipse; the number of curves drawn.
// The texts over the map, each in the form's colours on a box of the
// form's background, whatever the map under it: the boxes they took go into
// labels when given.
struct EclipseMapLabels {
  Rectangle boxes[14];  // two tags per curve, "All Eclipse" and "Visible"
  int count = 0;
};
int EclipseVisibility(const struct EclipseRecord& rec, const LunarEclipseData& data, int x0, int y0, int width,
                      int height, EclipseMapLabels* labels = nullptr);

// The labels over the map of the lunar Path page as its last drawing left them.
const EclipseMapLabels& EclipsePathLabels();

// The chosen UT hour of the solar Info page taken within the 24 hours from
// 12 hours before the hour of greatest eclipse: -1 is the day before, 24
// the day after.
int EclipseHourAround(int hour, int greatestHour);

// The offset in pixels of a place (hours, degrees) from the shadow's centre
// on the lunar Diagram, k pixels to a body of apparent diameter D (arc
// minutes): dx positive east (drawn to the left), dy positive south.
void LunarMarkOffset(double ra, double dec, double shadowRa, double shadowDec, double diameter, int k, int* dx,
                     int* dy);

// The Diagram page's durations: a partial phase "%dh%02dm" to the nearest
// minute; a central one "%dm%02d" below an hour, else "%dh%02d".
void FormatDiagramDuration(char* out, std::size_t size, double seconds, bool partial);

// The limits of the path (magnitudes 0 to 1 on both sides, the central path
// in red) on the globe last drawn at (cx, cy), seen from (lon0, lat0); the
// number of segments drawn.
int EclipseComputePath(const struct BesselianPolynomialSet* set, int cx, int cy, double lon0, double lat0,
                       double radius, double deltaT);

// The Sun and the Moon seen from a place (degrees, west positive) at UT
// hours t of the selected eclipse's date: the Moon's centre from the Sun's
// in screen pixels (east to the left, up negative), scaled like the discs,
// and the discs' diameters in pixels.
struct EclipseSunMoonPicture {
  int dx, dy;
  int sunDiameter, moonDiameter;
};
EclipseSunMoonPicture EclipseSunMoonAt(double lat, double lon, double t);

// Places round the edge of the umbra that the map draws.
constexpr int kUmbraOutlinePoints = 36;

// One step of the shadow's track on the Map page.
struct ShadowTrackEntry {
  double latitude, longitude;  // ground point of the axis (degrees, west positive)
  double time;                 // UT hours
  // The edge of the umbra (antumbra) on the ground at the step, in order
  // round it (degrees, west positive); outlineCount 0 when it has none.
  double outlineLat[kUmbraOutlinePoints], outlineLon[kUmbraOutlinePoints];
  int outlineCount;
  // Map pixels (before the scroll) of the curves of magnitude 0, 0.25, 0.5,
  // 0.75 and 1 (the central path's limit) abreast of the step, south then
  // north; kNoLimitPoint where a curve's place is off the Earth.
  int limitX[10], limitY[10];
  int x, y;                    // screen position at the last drawing
  int beta;                    // direction of the shadow's motion, degrees
  int hour, minute;            // UT of the step
};
constexpr int kShadowTrackSize = 60;
constexpr int kNoLimitPoint = -1000000;

// The track of the selected solar eclipse's shadow in 5-minute steps from
// greatest eclipse backward and forward while the axis meets the Earth, at
// most size entries in time order (greatest appears twice); the number made.
// showProgress draws the busy indicator and a line per step.
int EclipseComputeTrack(const struct EclipseRecord& rec, ShadowTrackEntry* track, int size, bool showProgress);

// The Map page's track as the last drawing left it, and its length (0 until
// computed for the selection).
const ShadowTrackEntry* EclipseTrack();
int EclipseTrackCount();
// A time written beside the track at the last drawing: its box and the
// track entry whose ellipse it names.
struct EclipseTrackLabel {
  Rectangle box;
  int entry;
};
const std::vector<EclipseTrackLabel>& EclipseTrackLabels();

// The large map in rect: mode 1 the Map page with the track (computed at the
// first drawing of a selection), mode 0 the Info page's map with the shadow
// at the chosen time. The number of track segments drawn; -1 when the map
// could not be made.
int EclipseDrawMap(int mode, const Rectangle& rect);

// A stylus move on the Map page: a move of more than 3 pixels starts a
// drag that scrolls the map. 1 when the page took it.
int EclipsePenMove(int x, int y);

// A stylus lift on the Map page: the end of a drag, or a tap with the local
// circumstances of the point in a box over the map.
int EclipseMapTap(int x, int y);

void RegisterEclipseForm();
