// Digital setting circles: encoder boxes that report the raw counts of two
// shaft encoders. The module initialises the box with the resolutions,
// queries the counts and turns them into axis angles, keeps the sync offsets
// that make the counts of a known position read as that position, simulates a
// box in telescope emulation mode and computes the "Encoder Information" page.
#pragma once

#include <cstdint>

// ---- state (program-wide) ----------------------------------------------------
extern int encoderOpen;         // the connection is open
extern int encoderReady;        // the box is initialised and the sync offsets are valid
extern int encoderSyncAlt;      // sync offsets in counts, subtracted from the raw counts
extern int encoderSyncAz;
extern double encoderTargetRa;  // GoTo target of the page: hours
extern double encoderTargetDec; // degrees; kEncoderNoTarget means none
extern double encoderSimSpeed;  // simulation speed factor
extern int encoderSimStepAz, encoderSimStepAlt;    // counts added at each simulated query
extern int encoderSimCountAz, encoderSimCountAlt;  // simulated raw counts
extern int encoderRefreshMs, encoderRefreshIndex;  // refresh period of the page and its row

constexpr double kEncoderNoTarget = -100.0;
constexpr int kEncoderRefreshRows = 9;
extern const int kEncoderRefreshPeriods[kEncoderRefreshRows];  // 125 .. 6000 ms

// A GoTo on an encoder box opens the scope control form, connecting first
// (OpenScopeControl); preference page 1/7 opens when a resolution is 0.

// ---- operations ----------------------------------------------------------------
int IsEncoderDrive();  // drives 1, 3, 4, 11, 12, 16, 22
int EncoderConnect();
int EncoderDisconnect();
int CheckEncoderStatus();
// Azimuth [0, 360) and altitude [-180, 180] in degrees and the raw counts; 1
// on success, 0 with all outputs 0.
int QueryEncoderPosition(double* az, double* alt, int* rawAz, int* rawAlt);
int QueryEncoderPositionHours(double* az, double* alt, int* rawAz, int* rawAlt);
// Makes the current counts read as the given angles (degrees), once until
// ClearEncoderSync. 0 when the box could not be read.
int EncoderSyncOffsets(double* az, double* alt);
int SetEncoderSync(int alt, int az);
void ClearEncoderSync();
void SetEncoderTarget(double raHours, double decDeg);
int SetEncoderTargetRedraw(double raHours, double decDeg);

int EncoderSimReset();
int EncoderSimMove(int direction);
int EncoderSimStop();

// Chooses row 0..8 of the refresh periods; returns the period in ms (the
// current one for a row out of range).
int SetEncoderRefreshRow(int row);

// Angles of raw counts for a resolution (signed: the sign gives the counting
// direction) and a sync offset. 0 for a zero resolution.
int EncoderCountsToAltitude(int raw, int steps, int sync, double* alt);
int EncoderCountsToAzimuth(int raw, int steps, int sync, double* az);

// Decoding of the query replies. 13 characters: azimuth count in 0..5,
// altitude count in 7..12, each an optionally signed whole number. 4 bytes
// (Dave Ek): altitude low, high, azimuth low, high. 0 for anything else.
int EncoderParseTextReply(const uint8_t* reply, int length, int* rawAz, int* rawAlt);
int EncoderParseBinaryReply(const uint8_t* reply, int length, int* rawAz, int* rawAlt);

// What the "Encoder Information" page shows.
struct EncoderInfo {
  int hour, minute, second;  // the clock
  double clockDeg;           // the clock as an angle, 15 degrees per hour
  int positionValid;         // the box was read
  int rawAz, rawAlt;
  double az, alt;            // current axis angles, degrees
  int targetValid;           // an alignment exists and a target is set
  double targetAz, targetAlt;
  double deltaAz, deltaAlt;  // where to push: current minus target, the first in [-180, 180]
};
// Connects, reads and computes the page; 0 when the connection failed. In
// emulation mode the simulated steps follow the differences to the target.
int EncoderInfoCompute(EncoderInfo* info);

// Back to the start-of-run state (tests).
void EncoderReset();
