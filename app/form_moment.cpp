/*
 * FormMoment keeps a form's own moment together with a flag that says whether it follows the
 * program's moment. Refresh reloads the moment from the program only when asked to or while the
 * flag is set; Set detaches it, and SetToClock and Edit decide the flag from ProgramMomentIsNow
 * and from how the date box ended.
 */
#include "app/form_moment.h"

#include "app/datetime.h"
#include "state/helpers.h"
#include "state/moment.h"

bool SameMinute(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

// Cancel keeps the flag; a Now answer follows the program's clock state; any other answer keeps
// the flag only if the minute did not move.
bool FollowsAfterDateBox(bool follows, const CivilTime& before, const CivilTime& after) {
  if (DateTimeDialogCancelled()) return follows;
  if (DateTimeDialogTookNow()) return FollowsAfterNow();
  return SameMinute(before, after) ? follows : false;
}

bool FollowsAfterNow() { return ProgramMomentIsNow(); }

void FormMoment::Refresh(bool changed, bool zeroSecond) {
  if (!changed && !follows) return;
  moment = ProgramMoment();
  if (zeroSecond) moment.second = 0;
  follows = true;
}

void FormMoment::Set(const CivilTime& m) {
  moment = m;
  follows = false;
}

void FormMoment::SetToClock() {
  GetLocalDateTime(&moment.year, &moment.month, &moment.day, &moment.hour, &moment.minute, &moment.second);
  follows = FollowsAfterNow();
}

bool FormMoment::Edit() {
  CivilTime m = moment;
  // A return of 0 means the form closed while the box was open, so nothing is touched.
  if (!DateTimeDialog(&m.year, &m.month, &m.day, &m.hour, &m.minute, &m.second)) return false;
  follows = FollowsAfterDateBox(follows, moment, m);
  if (!DateTimeDialogCancelled()) moment = m;
  return true;
}

void FormMoment::Foot(char* out, int size, bool withDate) const { FormatFootTime(out, size, moment, withDate); }
