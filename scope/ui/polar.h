// The polar alignment assistant (2470) and its finder chart: where Polaris
// stands in the reticle of a polar finder scope at the assistant's own date
// and time and at the following half hours.
#pragma once

constexpr int kPolarOk = 2471;
constexpr int kPolarMethodTrigger = 2472;
constexpr int kPolarMethodList = 2473;
constexpr int kPolarDateLabel = 2495;
constexpr int kPolarTimeLabel = 2497;
constexpr int kPolarClockButton = 2505;
constexpr int kPolarHelp = 2506;
constexpr int kPolarTitle = 8032;

// The assistant's date and time: year, month, day, hour, minute, second. A
// negative year means not set yet (the first paint takes the device clock).
extern int polarDate[6];
// 1 once a date and time was set in the assistant's box (kept until the clock
// button or Now); 0 while its time is the clock's, which it takes again at
// each opening.
extern int polarDateByHand;
extern int polarMethod;

// One reticle of the chart.
struct PolarCell {
  int left, top;          // the cell's corner (labels)
  int cx, cy, r;          // the reticle
  int year, month, day, hour, minute;  // the cell's time
  double hourAngle;       // Polaris' hour angle, hours in -12 .. 12
  int starX, starY;       // Polaris in the reticle
  char timeText[12];      // "%02dh%02d"
  char angleText[16];     // "ha:%02dh%02d"
};
struct PolarChartLayout {
  int rows;
  int count;
  PolarCell cells[4];
};

// lst - ra brought into -12 .. 12 hours.
double PolarHourAngle(double lstHours, double raHours);
// The cells for a date and time (second 0), a display and Polaris' apparent
// right ascension (hours).
void PolarChartBuildLayout(const int date[6], int width, int height, double polarisRa, PolarChartLayout* out);
// Polaris' apparent right ascension and declination for a local date and time.
void PolarisApparentPlace(const int date[6], double* raHours, double* decDeg);

// The whole chart on the current drawing target for polarDate (its second set to 0).
void DrawPolarScopeChart();
void DrawPolarReticle(int cx, int cy, int r);

int PolarAssistantHandleControl(int id);
void RegisterPolarForm();
