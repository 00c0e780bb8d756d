// The planet assistant's event list: new and full Moons, eclipses,
// oppositions and inferior conjunctions, close conjunctions of two planets
// and of Mercury or Venus with the Sun, over a period from a start date. The
// records' dates and times are local, at the program's place.
#pragma once

#include <cstdint>

// One record of the list, thirteen 32-bit words.
struct PlanetEvent {
  int32_t reserved0;
  int32_t body1;  // BodyId; 0 for Moon phases and eclipses
  int32_t reserved2;
  int32_t body2;  // second body of a conjunction; 0 for the Sun or none
  int32_t kind;   // PlanetEventKind
  float value;
  int32_t year, month, day, hour, minute;
  int32_t one, zero;
};
static_assert(sizeof(PlanetEvent) == 52, "PlanetEvent is thirteen words");

enum PlanetEventKind : int {
  kEventOpposition = 1,  // inferior conjunction for Mercury and Venus
  kEventConjunction = 2,
  kEventMoonPhase = 3,
  kEventLunarEclipse = 5,
  kEventSolarEclipse = 6,
};

constexpr int kMaxPlanetEvents = 100;

extern PlanetEvent* eventRecords;
extern int eventCount;
extern int eventFilter;  // 0 all, 1 conjunctions, 2 Moon, 3 oppositions, 4 eclipses
extern const int eventPeriodMonths[4];  // the periods "1 month" .. "1 year"
extern const char* const eclipseTypeNames[6];

void AddPlanetEvent(int reserved0, int body1, int reserved2, int body2, int kind, float value, int year, int month,
                    int day, int hour, int minute, int one, int zero);
int CompareEvents(const PlanetEvent* a, const PlanetEvent* b);
// Sorts the records; returns the number of rows the filter shows.
int SortEventRecords();
int FirstFilteredEvent();
// Frees the list, the event chosen in it and its filter.
void FreeEventList();

// The event the user chose in the list, kept with the list (its rows move
// as the filter sorts them): ChooseEventRow takes the row of the list as the
// filter shows it (-1: none); ChosenEventRow gives its row now, -1 when none
// is chosen or the filter hides it.
void ChooseEventRow(int row);
int ChosenEventRow();

// Searches the events of `months` whole months from 0:00 local time of the
// date (year, month, day) at the current location, up to 0:00 of the same
// day that many months later. progress, when given, is called at every step.
void SearchPlanetEvents(int year, int month, int day, int months, void (*progress)() = nullptr);

// The text of a row of the list.
void EventRowText(const PlanetEvent& e, char* out, int outSize);
