#include "scope/gps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "platform/fs/fs.h"
#include "platform/serial/serial_port.h"
#include "scope/serial.h"
#include "tests/catalog/temp_folder.h"
#include "tests/support/pty_peer.h"

namespace {

// NMEA sentence with its checksum and line end.
std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string kRmc = Sentence("GPRMC,231519,A,3351.000,S,15112.500,E,022.4,084.4,230394,003.1,W");

struct Decoded {
  int result;
  char lat[kGpsTextSize] = "unset";
  char lon[kGpsTextSize] = "unset";
  double altitude = -1;
  int16_t offset = -99;
};

Decoded Decode(const std::string& burst, int localHour = 12) {
  Decoded d;
  d.result = GpsDecodeBurst(reinterpret_cast<const uint8_t*>(burst.data()), static_cast<int>(burst.size()), localHour,
                            d.lat, d.lon, &d.altitude, &d.offset);
  return d;
}

}  // namespace

TEST(GpsText, PositionFieldsToText) {
  struct Case {
    const char* field;
    const char* hemi;
    bool latitude;
    const char* text;
  } cases[] = {
      {"4807.038", "N", true, "48\xB0" "07'01 N"},
      {"01131.000", "E", false, "011\xB0" "31'00 E"},
      {"3351.9999", " \tS", true, "33\xB0" "51'59 S"},
      {"", "N", true, ""},                // no fix
      {"4807.038", "", true, ""},         // no hemisphere: no position
      {"4807.038", "E", true, ""},
      {"48x7.038", "N", true, ""},
      {"9107.038", "N", true, ""},
      {"4807", "N", true, ""},            // cut short
      {"18131.000", "W", false, ""},
  };
  for (const Case& c : cases) {
    char out[kGpsTextSize];
    std::memset(out, 'x', sizeof out);
    if (c.latitude) {
      GpsFormatLatitude(out, c.field, c.hemi);
    } else {
      GpsFormatLongitude(out, c.field, c.hemi);
    }
    EXPECT_STREQ(out, c.text) << c.field << " " << c.hemi;
  }
  GpsFormatLatitude(nullptr, "4807.038", "N");  // nothing happens
}

TEST(GpsDecode, SentencesOfABurst) {
  Decoded d = Decode("noise" + kGga);
  EXPECT_EQ(d.result, 1);
  EXPECT_STREQ(d.lat, "48\xB0" "07'01 N");
  EXPECT_STREQ(d.lon, "011\xB0" "31'00 E");
  EXPECT_EQ(d.altitude, 545.0);
  EXPECT_EQ(d.offset, -99);

  // RMC then GGA: the GGA position wins; the RMC hour gives the offset.
  d = Decode(kRmc + kGga, 1);
  EXPECT_EQ(d.result, 1);
  EXPECT_STREQ(d.lat, "48\xB0" "07'01 N");
  EXPECT_EQ(d.offset, 22);

  // Only RMC: no result, but its texts stay.
  d = Decode(kRmc + kRmc, 1);
  EXPECT_EQ(d.result, 0);
  EXPECT_STREQ(d.lat, "33\xB0" "51'00 S");
  EXPECT_STREQ(d.lon, "151\xB0" "12'30 E");
  EXPECT_EQ(d.altitude, -1);

  // GGA without a fix: empty texts, no altitude.
  d = Decode(Sentence("GPGGA,123519,,,,,0,00,,,M,,M,,"));
  EXPECT_EQ(d.result, 1);
  EXPECT_STREQ(d.lat, "");
  EXPECT_STREQ(d.lon, "");
  EXPECT_EQ(d.altitude, -1);
}

TEST(GpsDecode, DamagedSentencesAreSkipped) {
  std::string badSum = kGga;
  badSum[badSum.find("*47") + 2] = '8';
  std::string noSumCut = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,5";  // burst ends inside it
  std::string sumCut = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4";
  for (const std::string& burst : {badSum, noSumCut, sumCut, std::string("$GPGGA"), std::string("$GP")}) {
    Decoded d = Decode(burst);
    EXPECT_EQ(d.result, 0) << burst;
    EXPECT_STREQ(d.lat, "unset") << burst;
  }
  // A damaged GGA does not hide a sound one behind it.
  Decoded d = Decode(badSum + kGga);
  EXPECT_EQ(d.result, 1);
  // Without a checksum a sentence counts when its line ends.
  d = Decode("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n");
  EXPECT_EQ(d.result, 1);
  // Only the first 720 bytes are searched for a sentence start.
  d = Decode(std::string(720, ' ') + kGga);
  EXPECT_EQ(d.result, 0);
}

namespace {

// A receiver on COM5 while the telescope sits on COM3.
class GpsReader : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultPrefs();
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::UseManualClock({2024, 1, 1, 1, 0, 0}, 0);
    SetSerialSettleMs(0);
    SetSerialTimeouts({20, 1, 20, 1, 400});
    emulationMode = 0;
    ASSERT_TRUE(receiver.Ok());
    ASSERT_TRUE(scope.Ok());
    platform::SetSerialDevicePath("COM5:", receiver.SlavePath());
    platform::SetSerialDevicePath("COM3:", scope.SlavePath());
    prefs.scopeDrive = 5;
    prefs.scopePort = 3;
    prefs.gpsPort = 5;
  }
  void TearDown() override {
    GpsClosePort();
    GpsFreeBuffers();
    SetSerialKeepOpen(0);
    CloseSerialPort();
    ResetSerialTimings();
    platform::ClearSerialDevicePaths();
    platform::SetProgramFolder("");
    platform::ResetClock();
  }
  PtyPeer receiver;
  PtyPeer scope;
};

}  // namespace

TEST_F(GpsReader, ReadsABurstBesideTheTelescopePort) {
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);  // the telescope keeps its port
  ASSERT_EQ(GpsOpenPort(prefs.gpsPort), 1);
  GpsAllocBuffers();
  GpsClearState();
  std::string burst;
  while (burst.size() < 900) burst += kRmc + kGga;
  receiver.Send(burst);
  char lat[kGpsTextSize] = "", lon[kGpsTextSize] = "";
  double altitude = 0;
  int16_t offset = 0;
  EXPECT_EQ(GpsReadPosition(nullptr, 0, lat, lon, &altitude, &offset), 1);
  EXPECT_STREQ(lat, "48\xB0" "07'01 N");
  EXPECT_STREQ(lon, "011\xB0" "31'00 E");
  EXPECT_EQ(altitude, 545.0);
  EXPECT_EQ(offset, 22);
  EXPECT_EQ(IsSerialPortOpen(), 1);
  EXPECT_EQ(emulationMode, 0);
}

TEST_F(GpsReader, SilentReceiverGivesNothing) {
  ASSERT_EQ(GpsOpenPort(prefs.gpsPort), 1);
  GpsAllocBuffers();
  char lat[kGpsTextSize] = "keep", lon[kGpsTextSize] = "keep";
  EXPECT_EQ(GpsReadPosition(nullptr, 0, lat, lon, nullptr, nullptr), 0);
  EXPECT_STREQ(lat, "keep");
  GpsFreeBuffers();
  EXPECT_EQ(GpsReadPosition(nullptr, 0, lat, lon, nullptr, nullptr), 0);  // no buffer
}

TEST_F(GpsReader, RefusesTheTelescopePortAndNoPort) {
  EXPECT_EQ(GpsOpenPort(3), 0);
  EXPECT_EQ(platform::RecordedBoxes().back().text, "The GPS can't use the telescope port.\nPlease select another GPS port.");
  EXPECT_EQ(GpsOpenPort(0), 0);
  EXPECT_EQ(platform::RecordedBoxes().size(), 2u);
  EXPECT_EQ(emulationMode, 0);  // only the telescope paths turn on emulation
  EXPECT_EQ(GpsIsPortOpen(), 0);
}

TEST_F(GpsReader, RefusesThePortTheTelescopeHoldsOpen) {
  // Without a drive the telescope's port preference names nothing in use.
  prefs.scopeDrive = 0;
  ASSERT_EQ(GpsOpenPort(3), 1);
  GpsClosePort();
  // The telescope's connection stays on COM3 though the preference moved on.
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  SetSerialKeepOpen(1);
  prefs.scopePort = 4;
  platform::ClearRecordedBoxes();
  EXPECT_EQ(GpsOpenPort(3), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "The GPS can't use the telescope port.\nPlease select another GPS port.");
  EXPECT_EQ(GpsIsPortOpen(), 0);
  EXPECT_EQ(IsSerialPortOpen(), 1);
}

TEST_F(GpsReader, AReceiverNamedInThePortFileIsReadPastANoiseFlood) {
  TempFolder home;
  platform::SetProgramFolder(home.path);
  std::ofstream(home / kSerialPortsFileName) << "COM7: " << receiver.SlavePath() << "\n";
  ASSERT_EQ(LoadSerialPortsFile(), 0);
  prefs.gpsPort = 7;
  ASSERT_EQ(GpsOpenPort(prefs.gpsPort), 1);
  GpsAllocBuffers();
  // A line longer than the receive buffer with the GGA sentence glued to its
  // end, then RMC sentences of another place: the noise is dropped, the GGA kept.
  std::string burst = std::string(1500, 'x') + kGga;
  while (burst.size() < 2400) burst += kRmc;
  receiver.Send(burst);
  char lat[kGpsTextSize] = "", lon[kGpsTextSize] = "";
  double altitude = 0;
  EXPECT_EQ(GpsReadPosition(nullptr, 0, lat, lon, &altitude, nullptr), 1);
  EXPECT_STREQ(lat, "48\xB0" "07'01 N");
  EXPECT_EQ(altitude, 545.0);
}
