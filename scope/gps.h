// GPS receiver reader: one burst of NMEA 0183 text from the GPS port, the
// position of its $GPRMC and $GPGGA sentences turned into the latitude and
// longitude texts of the location form, with the altitude and the difference
// between the receiver's UTC hour and the device's local hour.
//
// The reader holds the GPS port (4800 baud) through the serial module, apart
// from the telescope's port; the telescope's own port is refused.
//
// Use: GpsOpenPort(prefs.gpsPort), GpsAllocBuffers, GpsClearState,
// GpsReadPosition, GpsFreeBuffers, GpsClosePort.
#pragma once

#include <cstdint>

int GpsOpenPort(int portIndex);  // 1 open; 0 with a message
void GpsClosePort();
int GpsIsPortOpen();

void GpsAllocBuffers();
void GpsFreeBuffers();
void GpsClearState();

// Reads one burst and decodes it: 1 when a GGA sentence was found, 0
// otherwise. The first two arguments are not used. Text outputs need 12
// bytes each; outputs are written only by the sentences found.
int GpsReadPosition(void* buffer, int flags, char* latText, char* lonText, double* altitude,
                    int16_t* utcHourOffset);

// Decodes a burst (the part of GpsReadPosition after the read). Sentences
// with a wrong checksum, and sentences cut off without a checksum or a line
// end, are skipped. localHour is the device clock's hour.
int GpsDecodeBurst(const uint8_t* data, int length, int localHour, char* latText, char* lonText,
                   double* altitude, int16_t* utcHourOffset);

// "48°07'01 N" from "4807.038" and "N" (11 bytes with the end); "011°31'00 E"
// from "01131.000" and "E" (12 bytes). A field that is not such a position,
// or a hemisphere letter other than N/S (E/W), gives an empty text. Null
// pointers: nothing happens.
void GpsFormatLatitude(char* out, const char* nmeaLatitude, const char* hemisphere);
void GpsFormatLongitude(char* out, const char* nmeaLongitude, const char* hemisphere);

constexpr int kGpsTextSize = 12;
constexpr int kGpsBurstBytes = 800;
constexpr int kGpsScanBytes = 720;
