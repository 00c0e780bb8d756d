#include "app/form_moment.h"

#include "app/datetime.h"
#include "state/helpers.h"
#include "state/moment.h"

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
  follows = ProgramMomentIsNow();
}

bool FormMoment::Edit() {
  CivilTime m = moment;
  if (!DateTimeDialog(&m.year, &m.month, &m.day, &m.hour, &m.minute, &m.second)) return false;
  if (DateTimeDialogCancelled()) return true;
  moment = m;
  follows = DateTimeDialogTookNow() && ProgramMomentIsNow();
  return true;
}

void FormMoment::Foot(char* out, int size, bool withDate) const { FormatFootTime(out, size, moment, withDate); }
