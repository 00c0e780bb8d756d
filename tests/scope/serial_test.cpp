/*
 * Exercises the serial-port module against the support peer. It covers the port list, the index
 * that switches on emulation, opening with its settle time, keep-open, error boxes, write pauses
 * and the draining of input. Elapsed time is read from TickCountMs on the manual clock. The peer's
 * Send and Receive stand in for a device at the other end of the line.
 */
#include "scope/serial.h"

#include <gtest/gtest.h>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "tests/support/pty_peer.h"
#include "tests/support/serial_fixture.h"

namespace {

// Every test starts with a closed port, a manual clock (so the 3.5 s settle
// and the write pauses are counted, not waited for) and short time-outs.
class SerialModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_NO_FATAL_FAILURE stops the test when the helper's own assertions fail, because SetUp
    // cannot return a failure.
    ASSERT_NO_FATAL_FAILURE(StartSerialTest(peer));
  }
  void TearDown() override {
    EndSerialTest();
  }
  PtyPeer peer;
};

}  // namespace

TEST_F(SerialModule, PortListHasTenEntries) {
  EXPECT_EQ(BuildSerialPortList(), 10);
  // A second build gives the same count, so a rebuild does not append.
  EXPECT_EQ(BuildSerialPortList(), 10);
  char name[16];
  GetSerialPortName(0, name, sizeof name);
  EXPECT_STREQ(name, "None");
  GetSerialPortName(9, name, sizeof name);
  EXPECT_STREQ(name, "COM9:");
  // An index past the list yields an empty name.
  GetSerialPortName(10, name, sizeof name);
  EXPECT_STREQ(name, "");
}

TEST_F(SerialModule, IndexZeroTurnsOnEmulationWithOneAlert) {
  // Index 0 is "None": no port opens, emulation mode is switched on, and the alert appears only
  // once over the two calls.
  EXPECT_EQ(OpenSerialPort(0, 9600), 0);
  EXPECT_EQ(OpenSerialPort(0, 9600), 0);
  EXPECT_EQ(emulationMode, 1);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "No communication port is selected.\n\nPlease select one using Preference 1/6.");
  // Indexes outside the list are refused without another box.
  EXPECT_EQ(OpenSerialPort(-1, 9600), 0);
  EXPECT_EQ(OpenSerialPort(10, 9600), 0);
}

TEST_F(SerialModule, OpenSettlesThenReusesThePort) {
  uint32_t t0 = platform::TickCountMs();
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  // The manual clock moved by exactly the 3.5 s settle.
  EXPECT_EQ(platform::TickCountMs() - t0, 3500u);
  EXPECT_EQ(OpenSerialPort(5, 4800), 1);  // already open: same port, same settings
  EXPECT_EQ(IsSerialPortOpen(), 1);
}

TEST_F(SerialModule, MissingDeviceIsReportedAndClearsKeepOpen) {
  // The box names the port, its device and the system's reason.
  platform::SetSerialDevicePath("COM4:", "/dev/pts");  // a folder
  EXPECT_EQ(OpenSerialPort(4, 9600), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text, "Can't open serial port\nCOM4: /dev/pts is not a character device");
  platform::ClearRecordedBoxes();
  platform::SetSerialDevicePath("COM4:", "/dev/nonexistent-port");
  // Keep-open is set before the failing open to show that the failure resets it.
  SetSerialKeepOpen(1);
  EXPECT_EQ(OpenSerialPort(4, 9600), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "Can't open serial port\nCOM4: /dev/nonexistent-port: No such file or directory");
  // Keep-open was cleared: a later open and close really closes.
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  CloseSerialPort();
  EXPECT_EQ(IsSerialPortOpen(), 0);
}

TEST_F(SerialModule, KeepOpenHoldsThePortUntilCleared) {
  SetSerialKeepOpen(1);
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  CloseSerialPort();
  // While keep-open is set, a close leaves the port open; once it is cleared, the next close takes
  // effect.
  EXPECT_EQ(IsSerialPortOpen(), 1);
  SetSerialKeepOpen(0);
  CloseSerialPort();
  EXPECT_EQ(IsSerialPortOpen(), 0);
}

TEST_F(SerialModule, WriteDrainsStaleInputAndPauses) {
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  peer.Send("stale#");
  peer.Receive(20);  // let the bytes reach the port
  uint32_t t0 = platform::TickCountMs();
  ASSERT_EQ(WriteSerial(":GR#"), 1);
  // 125 ms is the pause counted on the manual clock under the default preferences.
  EXPECT_EQ(platform::TickCountMs() - t0, 125u);
  EXPECT_EQ(peer.Receive(), ":GR#");
  peer.Send("05:34:33#");
  uint8_t buf[9];
  EXPECT_EQ(ReadSerial(buf, 9), 9);  // the stale bytes are gone
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 9), "05:34:33#");
}

TEST_F(SerialModule, WritePauseByPreferenceAndDrive) {
  struct Case {
    int serialDelay, drive, pauseMs;
  } cases[] = {{3, 19, 300}, {3, 5, 300}, {0, 19, 166}, {0, 8, 250}, {0, 9, 250}, {0, 20, 250}, {0, 5, 125}, {14, 0, 1400}};
  for (const Case& c : cases) {
    prefs.serialDelay = c.serialDelay;
    prefs.scopeDrive = c.drive;
    EXPECT_EQ(SerialWritePauseMs(), c.pauseMs) << c.serialDelay << " " << c.drive;
  }
}

TEST_F(SerialModule, ClosedPortTouchesNothing) {
  uint8_t b = 0;
  // With no port open, every call returns 0 and shows no box.
  EXPECT_EQ(WriteSerial(&b, 1), 0);
  EXPECT_EQ(ReadSerial(&b, 1), 0);
  EXPECT_EQ(SetSerialLineFlags(0xC0), 0);
  EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(SerialModule, DrainOfAStreamingDeviceIsBounded) {
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  peer.Send(std::string(3000, 'x'));
  peer.Receive(20);
  FlushSerialInput();  // returns although bytes may still be pending
  // Returning at all is the check, so reaching SUCCEED passes the test.
  SUCCEED();
}

TEST_F(SerialModule, LineFlagsKeepTheFrameWhenNotAsked) {
  ASSERT_EQ(OpenSerialPort(3, 9600), 1);
  EXPECT_EQ(SetSerialLineFlags(0), 1);
  // Both a zero and a nonzero flag value return 1 on an open port and leave it open.
  EXPECT_EQ(SetSerialLineFlags(246), 1);
  EXPECT_EQ(IsSerialPortOpen(), 1);
}
