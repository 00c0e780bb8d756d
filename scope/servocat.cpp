#include "scope/servocat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/alert.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "scope/drivertext.h"
#include "scope/serial.h"

namespace {

// Command and reply text of this driver.
char servoCatBuffer[40];

constexpr int kReplyBytes = 14;

// Thousandths of a non-negative value, truncated.
long long Thousandths(double value) { return static_cast<long long>(std::trunc(value * 1000.0)); }

}  // namespace

int ServoCatOpen() { return OpenScopePortWaiting(9600); }

int ServoCatClose() {
  CloseSerialPort();
  return 1;
}

int ServoCatParseReply(const uint8_t* reply, int length, double* raHours, double* decDeg) {
  if (!reply || length < kReplyBytes) return 0;
  char ra[7], dec[8];
  std::memcpy(ra, reply, 6);
  ra[6] = 0;
  std::memcpy(dec, reply + 7, 7);
  dec[7] = 0;
  return ParseDecimalPlace(ra, dec, raHours, decDeg);
}

int ServoCatGetRaDec(double* raHours, double* decDeg) {
  std::snprintf(servoCatBuffer, sizeof servoCatBuffer, "\r");
  if (!WriteSerial(servoCatBuffer)) {
    ShowAlert("Fail to send string", servoCatBuffer);
    return 0;
  }
  uint8_t reply[kReplyBytes];
  int n = ReadSerial(reply, kReplyBytes);
  std::memcpy(servoCatBuffer, reply, static_cast<size_t>(n));
  servoCatBuffer[n] = 0;
  return ServoCatParseReply(reply, n, raHours, decDeg);
}

void ServoCatFormatGoto(char* out, std::size_t outSize, double raHours, double decDeg) {
  if (!out || outSize == 0) return;
  double ra = std::fmod(raHours, 24.0);
  if (!(ra >= 0.0)) ra = (ra < 0.0) ? ra + 24.0 : 0.0;  // negative, or not a number
  long long raK = Thousandths(ra) % 24000;
  char sign = decDeg > 0.0 ? '+' : '-';
  double dec = std::fabs(decDeg);
  if (!(dec <= 90.0)) dec = 90.0;
  long long decK = Thousandths(dec);
  std::snprintf(out, outSize, "g%02lld.%03lld %c%02lld.%03lld", raK / 1000, raK % 1000, sign, decK / 1000,
                decK % 1000);
}

int ServoCatGotoEQ(double raHours, double decDeg) {
  ServoCatFormatGoto(servoCatBuffer, sizeof servoCatBuffer, raHours, decDeg);
  if (!WriteSerial(servoCatBuffer)) {
    ShowAlert("Fail to send string", servoCatBuffer);
    return 0;
  }
  return 1;
}
