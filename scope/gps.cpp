#include "scope/gps.h"

#include <cstring>

#include "state/globals.h"
#include "state/helpers.h"
#include "platform/hooks.h"
#include "scope/serial.h"

namespace {

constexpr int kReceiveBufferSize = 1024;
constexpr int kReadChunk = 80;
constexpr int kMaxEmptyReads = 11;
// A receiver that trickles bytes or floods noise must not hold the program:
// the burst ends after this many reads or this much time.
constexpr int kMaxReads = 200;
constexpr uint32_t kMaxBurstMs = 15000;
constexpr int kHemisphereSize = 10;  // at most 9 characters
// An NMEA sentence is at most 82 characters with its '$' and line end; a
// longer line is noise (a receiver in another mode, a wrong speed), and is
// dropped as it arrives so that it cannot fill the burst.
constexpr int kMaxLineBytes = 128;

// Keeps the bytes of lines no longer than kMaxLineBytes. A line starts after
// a line end or at a '$'.
struct LineFilter {
  int lineStart = 0;   // where the current line began in the kept bytes
  bool dropping = false;  // inside a line too long to keep

  // Filters the n bytes at data[from] in place: -> the new end of the kept bytes.
  int Keep(uint8_t* data, int from, int n) {
    int kept = from;
    for (int r = from; r < from + n; ++r) {
      const uint8_t c = data[r];
      const bool lineEnd = c == '\r' || c == '\n';
      if (dropping) {
        if (c != '$' && !lineEnd) continue;
        dropping = false;
      }
      if (c == '$') lineStart = kept;
      data[kept++] = c;
      if (lineEnd) lineStart = kept;
      if (kept - lineStart > kMaxLineBytes) {
        kept = lineStart;
        dropping = true;
      }
    }
    return kept;
  }
};

SerialDevicePort gpsPort({"No GPS port is selected.", "Please select one using Preference 1/6.",
                          "The GPS can't use the telescope port.", "Please select another GPS port."});
uint8_t* gpsReceiveBuffer = nullptr;
uint8_t gpsStatus[2] = {0, 0};

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The extent of the sentence whose '$' is at start: its fields run from
// start + 1 to fieldsEnd. False when the sentence is cut off or its checksum
// is wrong.
bool SentenceExtent(const uint8_t* data, int length, int start, int* fieldsEnd) {
  int e = start + 1;
  while (e < length && data[e] != '\r' && data[e] != '\n' && data[e] != '$' && data[e] != 0) ++e;
  int star = -1;
  for (int k = start + 1; k < e; ++k)
    if (data[k] == '*') {
      star = k;
      break;
    }
  if (star >= 0) {
    if (star + 2 >= e) return false;  // checksum cut off
    int hi = HexValue(data[star + 1]), lo = HexValue(data[star + 2]);
    if (hi < 0 || lo < 0) return false;
    uint8_t sum = 0;
    for (int k = start + 1; k < star; ++k) sum ^= data[k];
    if (sum != hi * 16 + lo) return false;
    *fieldsEnd = star;
    return true;
  }
  // Without a checksum only a sentence that reaches its line end is whole.
  if (e >= length || (data[e] != '\r' && data[e] != '\n')) return false;
  *fieldsEnd = e;
  return true;
}

// Copies field n (the text after the n-th comma) into out; a missing field is empty.
void GetField(const uint8_t* data, int start, int end, int n, char* out, int outSize) {
  int commas = 0, i = start;
  while (i < end && commas < n) {
    if (data[i] == ',') ++commas;
    ++i;
  }
  int len = 0;
  if (commas == n)
    while (i < end && data[i] != ',' && len < outSize - 1) out[len++] = static_cast<char>(data[i++]);
  out[len] = 0;
}

char HemisphereLetter(const char* hemi) {
  while (*hemi == ' ' || *hemi == '\t') ++hemi;
  return *hemi;
}

void FormatPosition(char* out, const char* field, const char* hemi, int degreeDigits, int maxDegrees,
                    const char* letters) {
  if (!out || !field || !hemi) return;
  out[0] = 0;
  const int n = static_cast<int>(strnlen(field, 32));
  const int point = degreeDigits + 2;
  if (n < point + 3 || field[point] != '.') return;
  for (int i = 0; i < point + 3; ++i)
    if (i != point && !IsDigitChar(field[i])) return;
  int degrees = 0;
  for (int i = 0; i < degreeDigits; ++i) degrees = degrees * 10 + (field[i] - '0');
  const int minutes = (field[degreeDigits] - '0') * 10 + (field[degreeDigits + 1] - '0');
  if (degrees > maxDegrees || minutes > 59) return;
  const char letter = HemisphereLetter(hemi);
  if (letter == 0 || (letter != letters[0] && letter != letters[1])) return;
  // The first two decimals of the minutes, as seconds.
  const int seconds = ((field[point + 1] - '0') * 10 + (field[point + 2] - '0')) * 60 / 100;
  int k = 0;
  for (int i = 0; i < degreeDigits; ++i) out[k++] = field[i];
  out[k++] = '\xB0';
  out[k++] = field[degreeDigits];
  out[k++] = field[degreeDigits + 1];
  out[k++] = '\'';
  out[k++] = static_cast<char>('0' + seconds / 10);
  out[k++] = static_cast<char>('0' + seconds % 10);
  out[k++] = ' ';
  out[k++] = letter;
  out[k] = 0;
}

}  // namespace

void GpsFormatLatitude(char* out, const char* nmeaLatitude, const char* hemisphere) {
  FormatPosition(out, nmeaLatitude, hemisphere, 2, 90, "NS");
}

void GpsFormatLongitude(char* out, const char* nmeaLongitude, const char* hemisphere) {
  FormatPosition(out, nmeaLongitude, hemisphere, 3, 180, "EW");
}

namespace {

// Latitude and longitude of a sentence whose latitude is field `first`,
// followed by its hemisphere, the longitude and its hemisphere.
void ReadPosition(const uint8_t* data, int start, int end, int first, char* latText, char* lonText) {
  char hemi[kHemisphereSize];
  GetField(data, start, end, first + 1, hemi, sizeof hemi);
  GetField(data, start, end, first, txtBuffer, sizeof txtBuffer);
  GpsFormatLatitude(latText, txtBuffer, hemi);
  GetField(data, start, end, first + 3, hemi, sizeof hemi);
  GetField(data, start, end, first + 2, txtBuffer, sizeof txtBuffer);
  GpsFormatLongitude(lonText, txtBuffer, hemi);
}

}  // namespace

int GpsDecodeBurst(const uint8_t* data, int length, int localHour, char* latText, char* lonText, double* altitude,
                   int16_t* utcHourOffset) {
  if (!data || length <= 0) return 0;
  const int scanEnd = length < kGpsScanBytes ? length : kGpsScanBytes;
  for (int i = 0; i < scanEnd; ++i) {
    if (data[i] != '$' || i + 6 > length) continue;
    const bool rmc = std::memcmp(data + i + 1, "GPRMC", 5) == 0;
    const bool gga = !rmc && std::memcmp(data + i + 1, "GPGGA", 5) == 0;
    if (!rmc && !gga) continue;
    int end = 0;
    if (!SentenceExtent(data, length, i, &end)) continue;
    const int start = i + 1;
    if (rmc) {
      GetField(data, start, end, 1, txtBuffer, sizeof txtBuffer);
      if (utcHourOffset && IsDigitChar(txtBuffer[0]) && IsDigitChar(txtBuffer[1])) {
        txtBuffer[2] = 0;
        *utcHourOffset = static_cast<int16_t>(StrToInt(txtBuffer) - localHour);
      }
      ReadPosition(data, start, end, 3, latText, lonText);
      continue;
    }
    ReadPosition(data, start, end, 2, latText, lonText);
    GetField(data, start, end, 9, txtBuffer, sizeof txtBuffer);
    const char* a = txtBuffer[0] == '-' ? txtBuffer + 1 : txtBuffer;
    if (altitude && IsDigitChar(a[0])) *altitude = static_cast<double>(StrToInt(txtBuffer));
    return 1;
  }
  return 0;
}

int GpsOpenPort(int portIndex) { return gpsPort.Open(portIndex, 4800); }

void GpsClosePort() { gpsPort.Close(); }

int GpsIsPortOpen() { return gpsPort.IsOpen() ? 1 : 0; }

void GpsAllocBuffers() {
  if (!gpsReceiveBuffer) gpsReceiveBuffer = new uint8_t[kReceiveBufferSize];
  std::memset(gpsReceiveBuffer, 0, kReceiveBufferSize);
}

void GpsFreeBuffers() {
  delete[] gpsReceiveBuffer;
  gpsReceiveBuffer = nullptr;
}

void GpsClearState() {
  gpsStatus[0] = 0;
  gpsStatus[1] = 0;
}

int GpsReadPosition(void*, int, char* latText, char* lonText, double* altitude, int16_t* utcHourOffset) {
  if (!gpsReceiveBuffer || !gpsPort.IsOpen()) return 0;
  int total = 0, empty = 0, reads = 0;
  LineFilter filter;
  const uint32_t start = platform::TickCountMs();
  while (total < kGpsBurstBytes) {
    const int n = gpsPort.Read(gpsReceiveBuffer + total, kReadChunk);
    if (n <= 0) {
      if (++empty >= kMaxEmptyReads) return 0;
    } else {
      total = filter.Keep(gpsReceiveBuffer, total, n);
    }
    if (++reads >= kMaxReads || platform::TickCountMs() - start > kMaxBurstMs) break;
  }
  int localHour = 0;
  GetLocalDateTime(nullptr, nullptr, nullptr, &localHour, nullptr, nullptr);
  return GpsDecodeBurst(gpsReceiveBuffer, total, localHour, latText, lonText, altitude, utcHourOffset);
}
