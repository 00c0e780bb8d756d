// The moment a planet or Moon form works on is its own. It is the program's
// moment while it follows it: from the form's first opening and after every
// change of the program's moment, place or preferences, and, at each opening
// in between, the program's moment of then (the clock's now while the time
// is the clock's). Once the user moves it in the form (a key, a drag, the
// form's own date box or Now) it stays the form's until the program's state
// changes; it never becomes the program's moment.
#pragma once

#include "astro/observer.h"

// True when two moments are one to the minute.
bool SameMinute(const CivilTime& a, const CivilTime& b);

// Whether the form's moment still follows the program's after the user's
// answer in the form's own date box (before: the moment handed to the box,
// after: what it gave back): Now taken there follows while the program's
// time is the clock's; a moment moved there is the form's own; Cancel, or Ok
// on the moment as it was, leaves it as it was.
bool FollowsAfterDateBox(bool follows, const CivilTime& before, const CivilTime& after);

// Whether the form's moment follows the program's after the form's own Now
// (the clock's now): while the program's time is the clock's.
bool FollowsAfterNow();
