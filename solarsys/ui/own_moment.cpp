/*
 * Decides whether a form's moment still follows the program's moment after the user answers the
 * form's date box or takes Now.
 */
#include "solarsys/ui/own_moment.h"

#include "app/datetime.h"
#include "state/moment.h"

bool SameMinute(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

bool FollowsAfterDateBox(bool follows, const CivilTime& before, const CivilTime& after) {
  if (DateTimeDialogCancelled()) return follows;
  if (DateTimeDialogTookNow()) return FollowsAfterNow();
  // Ok on the unchanged minute keeps the old state, while any moved minute makes the moment the
  // form's own.
  return SameMinute(before, after) ? follows : false;
}

bool FollowsAfterNow() { return ProgramMomentIsNow(); }
