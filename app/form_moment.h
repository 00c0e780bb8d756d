// The moment a form shows: its own, which is the program's moment until the
// user sets another in the form (its date box, its clock button, a step,
// a drag). A moment set in a form stays the form's and never becomes the
// program's; after a change of the program's moment, place or preferences the
// form takes the program's moment again (its descriptor's refresh).
#pragma once

#include "astro/observer.h"

// True when two moments are one to the minute.
bool SameMinute(const CivilTime& a, const CivilTime& b);

// Whether a form's moment still follows the program's after the user's answer
// in the form's own date box (before: the moment handed to the box, after:
// what it gave back): Now taken there follows while the program's time is the
// clock's; a moment moved there is the form's own; Cancel, or Ok on the
// moment as it was, leaves it as it was.
bool FollowsAfterDateBox(bool follows, const CivilTime& before, const CivilTime& after);

// Whether a form's moment follows the program's after the form's own Now (the
// clock's now): while the program's time is the clock's.
bool FollowsAfterNow();

struct FormMoment {
  CivilTime moment;
  // The program's moment: taken again at each activation (the clock's now
  // while the program's time is the clock's).
  bool follows = true;

  // The descriptor's refresh: after a change, or while it follows, the
  // program's moment (its second 0 with zeroSecond).
  void Refresh(bool changed, bool zeroSecond = false);
  // A moment the user set in the form.
  void Set(const CivilTime& m);
  // The form's clock button: the clock's now, which follows the program's
  // moment while the program's time is the clock's.
  void SetToClock();
  // The form's date box on the moment (a cancelled box leaves it as it was).
  // False when the form went while the box was up: nothing may be written
  // into the form then.
  bool Edit();
  // The form's foot: "21:30 LT" when the moment is now, "21:30 set" when it is
  // not; withDate puts the date first. out holds kFootTimeSize bytes.
  void Foot(char* out, int size, bool withDate = false) const;
};
