// The moment of the selection list and the limiting magnitudes of the object
// search and the sky chart: the naked-eye limit of the site for a moment and
// the telescope's limit from its aperture, kept in the selection criteria.
#pragma once

#include "astro/observer.h"
#include "astro/skybright.h"
#include "state/globals.h"

// Local sidereal time of the program's moment, hours.
extern double criteriaLst;
// The sky-brightness model's record of the last computation.
extern SkyBrightnessRecord skyBrightnessRecord;

// The sidereal time (hours, returned) and the limiting magnitudes of a local
// moment at the program's place: nakedEyeLimit (the model's limit, at most
// 7.0) and telescopeLimit (7.5 + 5 log10 of the aperture in whole
// centimetres, cut to one decimal) into *criteria; the model's record into
// skyBrightnessRecord.
double LimitingMagnitudesAt(const CivilTime& moment, SelectionCriteria* criteria);
// The same for the program's moment (as kept, curYear ..): criteriaLst and
// the two limits of selectionCriteria.
void ComputeLimitingMagnitudes();

// The telescope's limiting magnitude for an aperture in millimetres.
float TelescopeLimitForAperture(int apertureMm);

// ---- the list's moment -----------------------------------------------------------
// The local date and time the selection list is searched for and shown at:
// its Sun, Moon, planets and comets placed, their rise and set, the date a
// list file keeps. It is the program's moment (state/moment.h, now while the
// program's time is the clock's) until the user sets one of the list's own in
// the criteria form (a date typed there, the night trip's sunset, the time
// view's midnight). The list's own moment never becomes the program's: it
// holds until the program's moment, place or preferences next change, then
// the list takes the program's moment again (ListMomentRefresh). Its
// seconds are 0.
CivilTime ListMoment();
bool ListMomentIsOwn();
void SetListMoment(const CivilTime& moment);
// The list takes the program's moment again (a search another form starts, a
// list loaded, Now in the criteria form while the program's time is now).
void ListMomentFollowsProgram();
// The refresh (FormDesc::refresh) of the forms that show the list's moment:
// when the program's state changed since the form last drew, a moment of the
// list's own set before that change gives way to the program's.
void ListMomentRefresh(bool changed);

// While one lives, a search that another form's selection runs for the
// criteria form (the night trip's tonight's best objects) keeps the list's
// own moment, which InitSelectionContext otherwise gives back to the
// program's.
class ListMomentKept {
 public:
  ListMomentKept();
  ~ListMomentKept();
  ListMomentKept(const ListMomentKept&) = delete;
  ListMomentKept& operator=(const ListMomentKept&) = delete;
  static bool Active();
};
