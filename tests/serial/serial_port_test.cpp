#include "platform/serial/serial_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/pty_peer.h"

using platform::SerialPort;

namespace {
long ElapsedMs(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

TEST(SerialPort, ExchangesBytesWithAPeer) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath())) << port.ErrorText();
  platform::SerialLineSettings s;
  s.baud = 9600;
  ASSERT_TRUE(port.Apply(s));

  const std::string cmd = "#:GR#";
  ASSERT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(cmd.data()), cmd.size()));
  EXPECT_EQ(peer.Receive(), cmd);

  peer.Send("12:34:56#");
  uint8_t buf[9];
  ASSERT_EQ(port.Read(buf, sizeof buf), 9u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 9), "12:34:56#");
}

TEST(SerialPort, ReadStopsAtTheIntervalAfterAPartialReply) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath()));
  port.SetTimeouts({50, 1, 30000, 1, 400});
  peer.Send("12:3");
  uint8_t buf[9];
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(port.Read(buf, sizeof buf), 4u);
  EXPECT_LT(ElapsedMs(t0), 10000);  // the 50 ms gap ended it, not the 30 s total
}

TEST(SerialPort, ALateReaderStillTakesWhatArrived) {
  // A read that gets to run only after its deadline (here: a total of 0 ms)
  // still takes the bytes already waiting, up to the count asked for.
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath()));
  port.SetTimeouts({50, 0, 0, 1, 400});
  peer.Send("12:34:56#xyz");
  uint8_t buf[9];
  ASSERT_EQ(port.Read(buf, sizeof buf), 9u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 9), "12:34:56#");
  EXPECT_EQ(port.Read(buf, sizeof buf), 3u);
  EXPECT_EQ(port.Read(buf, sizeof buf), 0u);  // nothing waits: no wait either
}

TEST(SerialPort, SilentPeerCostsTheTotalTimeout) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath()));
  port.SetTimeouts({400, 1, 60, 1, 400});
  uint8_t buf[4];
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
  long ms = ElapsedMs(t0);
  EXPECT_GE(ms, 55);
  EXPECT_LT(ms, 5000);  // the 64 ms total, with room for a loaded machine
}

TEST(SerialPort, StreamingPeerIsBoundedByTheByteCount) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath()));
  peer.Send(std::string(100, 'x'));
  uint8_t buf[10];
  EXPECT_EQ(port.Read(buf, sizeof buf), 10u);
}

TEST(SerialPort, LineSettingsRoundTrip) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(peer.SlavePath()));
  platform::SerialLineSettings s;
  s.baud = 4800;
  s.dataBits = 7;
  s.parityEnabled = true;
  s.evenParity = true;
  s.twoStopBits = true;
  ASSERT_TRUE(port.Apply(s));
  platform::SerialLineSettings got;
  ASSERT_TRUE(port.GetSettings(&got));
  // A pseudo-terminal keeps 8 data bits and no parity whatever it is told;
  // the speed and the stop bits come back as set.
  EXPECT_EQ(got.baud, 4800);
  EXPECT_TRUE(got.twoStopBits);
}

TEST(SerialPort, OpenFailsWithAReason) {
  SerialPort port;
  EXPECT_FALSE(port.Open("/dev/nonexistent-port"));
  EXPECT_FALSE(port.ErrorText().empty());
  EXPECT_FALSE(port.IsOpen());
  uint8_t b;
  EXPECT_EQ(port.Read(&b, 1), 0u);
  EXPECT_FALSE(port.Write(&b, 1));
}

TEST(SerialPortNames, DefaultsConfigAndOverrides) {
  platform::ClearSerialDevicePaths();
  EXPECT_EQ(platform::SerialDevicePath("COM1:"), "/dev/ttyUSB0");
  EXPECT_EQ(platform::SerialDevicePath("COM5:"), "/dev/ttyS0");
  EXPECT_EQ(platform::SerialDevicePath("COM0:"), "");
  EXPECT_EQ(platform::SerialDevicePath("None"), "");
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  // Adapters that are not plugged in yet keep their lines; every refused line
  // is reported with its number and changes nothing.
  const auto problems = platform::LoadSerialPortConfig(
      "# ports\r\nCOM3: /dev/ttyACM0\r\nCOM4: ../../etc/passwd\nCOM12: /dev/ttyS9\n\n"
      "  COM2:   /dev/rfcomm0  # bluetooth\nCOM6: " + peer.SlavePath() + "\ncom7: /dev/ttyS1\nCOM8:\n"
      "COM9: /dev/ttyS1 /dev/ttyS2\nCOM1: /tmp/x\n");
  const std::vector<std::pair<int, std::string>> want = {
      {3, "../../etc/passwd is not a device under /dev/"},
      {4, "COM12: is not a port name (COM1: to COM9:)"},
      {8, "com7: is not a port name (COM1: to COM9:)"},
      {9, "COM8: has no device path"},
      {10, "COM9: takes one device path"},
      {11, "/tmp/x is not a device under /dev/"},
  };
  ASSERT_EQ(problems.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(problems[i].line, want[i].first);
    EXPECT_EQ(problems[i].reason, want[i].second);
  }
  EXPECT_EQ(platform::SerialDevicePath("COM3:"), "/dev/ttyACM0");
  EXPECT_EQ(platform::SerialDevicePath("COM2:"), "/dev/rfcomm0");
  EXPECT_EQ(platform::SerialDevicePath("COM6:"), peer.SlavePath());
  EXPECT_EQ(platform::SerialDevicePath("COM4:"), "/dev/ttyUSB3");
  EXPECT_EQ(platform::SerialDevicePath("COM1:"), "/dev/ttyUSB0");
  EXPECT_EQ(platform::SerialDevicePath("COM9:"), "/dev/ttyS4");

  // An override (a test's pseudo-terminal) wins over the file; reading the
  // file again replaces its earlier lines and leaves the override.
  platform::SetSerialDevicePath("COM2:", "/dev/null");
  EXPECT_TRUE(platform::LoadSerialPortConfig("COM4: /dev/ttyACM1\n").empty());
  EXPECT_EQ(platform::SerialDevicePath("COM2:"), "/dev/null");
  EXPECT_EQ(platform::SerialDevicePath("COM3:"), "/dev/ttyUSB2");
  EXPECT_EQ(platform::SerialDevicePath("COM4:"), "/dev/ttyACM1");
  platform::ClearSerialDevicePaths();
  EXPECT_EQ(platform::SerialDevicePath("COM2:"), "/dev/ttyUSB1");
  EXPECT_EQ(platform::SerialDevicePath("COM4:"), "/dev/ttyUSB3");
}

namespace {

// A regular file outside /dev/ and, when /dev/shm can be written, a folder
// there for files and links that live under /dev/.
class SerialDevicePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    char file[] = "/tmp/noct-serial-XXXXXX";
    fileFd = ::mkstemp(file);
    ASSERT_GE(fileFd, 0);
    filePath = file;
    resolvedFile = std::filesystem::canonical(filePath).string();
    char folder[] = "/dev/shm/noct-serial-XXXXXX";
    if (::mkdtemp(folder)) shm = folder;
  }
  void TearDown() override {
    ::close(fileFd);
    ::unlink(filePath.c_str());
    if (!shm.empty()) std::filesystem::remove_all(shm);
  }
  // The same file through the /dev/fd link, which leads out of /dev/.
  std::string FileThroughDevFd() const { return "/dev/fd/" + std::to_string(fileFd); }
  int fileFd = -1;
  std::string filePath;
  std::string resolvedFile;  // filePath with the links of /tmp resolved
  std::string shm;
};

}  // namespace

TEST_F(SerialDevicePaths, OnlyCharacterDevicesUnderDev) {
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  const struct {
    std::string path;
    std::string problem;  // "" accepted
  } cases[] = {
      {peer.SlavePath(), ""},
      {"/dev/null", ""},
      {"/dev/pts/../null", "/dev/pts/../null is not a device under /dev/"},
      {"ttyUSB0", "ttyUSB0 is not a device under /dev/"},
      {"/dev/", "/dev/ is not a device under /dev/"},
      {filePath, filePath + " is not a device under /dev/"},
      {FileThroughDevFd(), FileThroughDevFd() + " leads to " + resolvedFile + ", outside /dev/"},
      {"/dev/pts", "/dev/pts is not a character device"},
      {"/dev/null/x", "/dev/null/x: Not a directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SerialDeviceProblem(c.path, true), c.problem) << c.path;
    EXPECT_EQ(platform::SerialDeviceProblem(c.path, false), c.problem) << c.path;
  }
  // A device not plugged in yet: kept from the port file, refused at the open.
  EXPECT_EQ(platform::SerialDeviceProblem("/dev/ttyUSB-noct-absent", true), "");
  EXPECT_EQ(platform::SerialDeviceProblem("/dev/ttyUSB-noct-absent", false),
            "/dev/ttyUSB-noct-absent: No such file or directory");

  if (shm.empty()) GTEST_SKIP() << "/dev/shm cannot be written";
  const std::string regular = shm + "/regular", outward = shm + "/outward", toPty = shm + "/to-pty";
  { std::ofstream(regular) << "x"; }
  std::filesystem::create_symlink(filePath, outward);
  std::filesystem::create_symlink(peer.SlavePath(), toPty);
  EXPECT_EQ(platform::SerialDeviceProblem(regular, true), regular + " is not a character device");
  EXPECT_EQ(platform::SerialDeviceProblem(outward, true), outward + " leads to " + resolvedFile + ", outside /dev/");
  EXPECT_EQ(platform::SerialDeviceProblem(toPty, true), "");  // like /dev/serial/by-id/ links
}

TEST_F(SerialDevicePaths, OpenChecksThePathAgain) {
  SerialPort port;
  EXPECT_FALSE(port.Open(FileThroughDevFd()));
  EXPECT_EQ(port.ErrorText(), FileThroughDevFd() + " leads to " + resolvedFile + ", outside /dev/");
  EXPECT_FALSE(port.Open(filePath));
  EXPECT_FALSE(port.IsOpen());
  if (shm.empty()) GTEST_SKIP() << "/dev/shm cannot be written";
  PtyPeer peer;
  ASSERT_TRUE(peer.Ok());
  const std::string link = shm + "/to-pty";
  std::filesystem::create_symlink(peer.SlavePath(), link);
  ASSERT_TRUE(port.Open(link)) << port.ErrorText();
  const std::string cmd = "?";
  ASSERT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(cmd.data()), cmd.size()));
  EXPECT_EQ(peer.Receive(), cmd);
}
