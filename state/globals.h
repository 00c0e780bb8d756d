// Program-wide state shared by every subsystem: the observing moment, the
// selection criteria and the scratch text buffer.
#pragma once

#include <cstddef>
#include <cstdint>

// The kept copy of the program's moment (local date and time), read-only: its
// owner (state/moment.h) alone writes it, and keeps it the clock's now while
// the time is the clock's. ProgramMoment() reads the moment itself.
extern const int &curYear, &curMonth, &curDay, &curHour, &curMinute, &curSecond;

// The criteria of the object search (one program-wide record). Its date and
// time are kept in step with the program's moment by its owner; the list's
// own moment is the catalog's (catalog/criteria.h).
struct SelectionCriteria {
  int16_t visibility;     // 0 none, 1 "Very Easy" .. 4 "Very Difficult"
  int16_t eyepiece;       // 0 none, k = eyepiece record k - 1
  int16_t eyepieceFocal;  // millimetres, 0 without an eyepiece
  float eyepieceField;    // apparent field, degrees
  int16_t magnitude;      // 0 none, 1 "Eyes Limit" .. 8 "<14"
  int16_t type;           // 0 none, else an object kind row 1..41
  int16_t kindGroup;
  int16_t constellation;  // 0 none, k = constellation row k - 1
  int16_t elevation;      // 0 none, 1 "Visible", 2..9 ">15" .. ">50" degrees, 10 "Not Visible"
  int16_t year, month, day, hour, minute;  // observing date and local time
  int16_t catalog;        // 0 none, else a catalog id
  float telescopeLimit;   // limiting magnitude of the telescope
  float nakedEyeLimit;    // at most 7.0
};
extern SelectionCriteria selectionCriteria;

// Scratch text every subsystem formats into. Nobody keeps a pointer into it
// across a call. Always write it with a bound (sizeof txtBuffer).
constexpr std::size_t kTxtBufferSize = 256;
extern char txtBuffer[kTxtBufferSize];

// Whether the network answered the last reachability check
// (CheckInternetConnection). Downloads are tried only while it is set; a
// server that stops answering clears it.
extern int networkUp;
int IsNetworkUp();
void SetNetworkUp(int flag);
// Sets the flag from a connection to the configured data server
// (prefs.dataServerUrl; nothing is requested from it) and returns it. Without
// a data server there is nothing to ask: the flag is set and each download
// says what fails.
int CheckInternetConnection();
// After a failed CheckInternetConnection, says what happened: the data
// server, why it cannot be reached, and that the feature needs it (then
// more, when given: what can be done without it).
void ShowNetworkProblem(const char* more = nullptr);
