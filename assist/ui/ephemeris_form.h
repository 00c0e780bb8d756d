// The ephemeris assistant (form 2530, "EphemerisAssistant"): the ephemeris
// table of the selected object in Rise/Set or Position mode, its date step,
// its start date by the date and time box, the now button or a drag of the
// pen, the Finder to choose another object.
#pragma once

#include <cstdint>

// ---- control ids ----
enum EphemerisControl {
  kEphBackButton = 2531,
  kEphStepTrigger = 2532,
  kEphStepList = 2533,
  kEphDateLabel = 2534,
  kEphTimeLabel = 2535,
  kEphNowButton = 2537,
  kEphHelpButton = 2538,
  kEphFinderButton = 2539,
  kEphTitle = 2540,
  kEphModeTrigger = 2541,
  kEphModeList = 2542,
};

extern int32_t ephemerisDisplayWidth, ephemerisDisplayHeight;
extern int32_t ephemerisRowsDrawn;  // rows of the table last drawn
extern int32_t ephemerisFirstPaint;

// Stores the object (resolved and made the selected object) and the start,
// one day a step for a meteor shower and seven for any other object, mode
// Rise/Set, and opens form 2530.
void OpenEphemeris(int index, int catalog, int year, int month, int day, int hour, int minute);
// Forgets the choice OpenEphemeris replaced (nothing is given back by the
// next Back) and the start and object of the last opening: the next opening
// is the first of a run.
void ForgetEphemerisOpener();

// The form's refresh at each activation: the start the program's moment
// again after a change of the program's state, or while it follows it; the
// opener's start after OpenEphemeris.
void EphemerisRefresh(bool changed);

void EphemerisInit();
void EphemerisDraw();
int EphemerisHandleControl(int id);
void EphemerisPenDown(int x, int y);
void EphemerisPenMove(int x, int y);
void EphemerisPenUp();

void RegisterEphemerisForm();
