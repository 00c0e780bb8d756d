/*
 * Tests the camera release sequencer and its log database. A fake release records each line
 * operation with the tick clock's time, and the view hooks record status texts and the running
 * flag. All of these go into file-scope vectors. The fixture installs both, resets prefs and the
 * global `camera` sequencer, and switches to a manual clock, so `Run` can drive the 500 ms timer
 * without real waiting. The log tests open, fill, reopen, edit and delete records, and check that
 * a file of another kind is renamed to `.bad` and made again.
 */
#include "assist/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/alert.h"
#include "state/prefs.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "tests/catalog/temp_folder.h"

namespace {

// What the release's lines did, with the tick clock's time.
struct LineEvent {
  std::string what;
  uint64_t at;
};
// File scope because the `CameraView` lambdas capture nothing and the fake is owned through
// `SetCameraRelease`; `SetUp` clears all three vectors before each test.
std::vector<LineEvent> lineEvents;
std::vector<std::string> statusTexts;
std::vector<bool> runningShown;

class FakeRelease : public CameraRelease {
 public:
  bool Open(int) override {
    // A second `Open` while open records nothing and does not sleep again, so each recorded "open"
    // is a real opening.
    if (open_) return true;
    open_ = true;
    lineEvents.push_back({"open", platform::MonotonicMs()});
    // With the manual clock this sleep moves time forward, which is why the wrap test subtracts
    // 3500 from its start tick.
    platform::SleepMs(3500);  // the port settles
    return true;
  }
  bool Hold() override {
    lineEvents.push_back({"hold", platform::MonotonicMs()});
    return true;
  }
  void Drop() override {
    // "drop" and "close" are recorded only while open, so a `Close` or `Drop` on a closed port
    // leaves `lineEvents` unchanged.
    if (open_) lineEvents.push_back({"drop", platform::MonotonicMs()});
  }
  void Close() override {
    if (open_) lineEvents.push_back({"close", platform::MonotonicMs()});
    open_ = false;
  }

 private:
  bool open_ = false;
};

class Camera : public ::testing::Test {
 protected:
  TempFolder home;
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    platform::ClearPlayedSounds();
    SetDefaultPrefs();
    lineEvents.clear();
    statusTexts.clear();
    runningShown.clear();
    CameraView v;
    v.clearStatus = [] { statusTexts.push_back(""); };
    v.drawStatus = [](const char* text, int) { statusTexts.push_back(text); };
    v.setRunning = [](bool running) { runningShown.push_back(running); };
    SetCameraView(v);
    // Replaces the global sequencer's state so that counters or flags from the previous test
    // cannot carry over.
    camera = CameraSequencer{};
  }
  void TearDown() override {
    // Removing the release and view first means nothing later in teardown can reach the fake or
    // the vectors.
    SetCameraRelease(nullptr);
    SetCameraView(CameraView{});
    CloseCameraLog();
    CameraLogFree();
    platform::ResetClock();
    platform::SetProgramFolder("");
  }
  void UseFake(uint32_t ticks = 1000) {
    platform::UseManualClock({2024, 3, 5, 21, 30, 0}, ticks);
    SetCameraRelease(std::make_unique<FakeRelease>());
  }
  // Start, one step, then the 500 ms timer until the series is over (at most a minute).
  void Run(int shots, int exposure, int delay, int maxTicks = 120) {
    CameraSetSeries(shots, exposure, delay);
    CameraShotStart();
    CameraTimerTick();
    // Stops once the series is over and the "done" text is gone; 120 ticks of 500 ms caps it at
    // one minute.
    for (int i = 0; i < maxTicks && (camera.seriesRunning || camera.doneShown); ++i) {
      platform::AdvanceManualClock(500);
      CameraTimerTick();
    }
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
  std::string LogPath() { return home / "usercatalogs/data/noctivane_camlog.ppc"; }
  // Drops empty texts and repeats, so {"", "Shot 1/2", "Shot 1/2", "5s "} becomes {"Shot 1/2", "5s
  // "}, leaving one entry per change of text.
  static std::vector<std::string> Compact(const std::vector<std::string>& texts) {
    std::vector<std::string> r;
    for (const std::string& t : texts)
      if (!t.empty() && (r.empty() || r.back() != t)) r.push_back(t);
    return r;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }
};

}  // namespace

TEST_F(Camera, ASeriesHoldsTheReleaseForEachShotAndWaitsBetween) {
  prefs.cameraPort = 2;
  UseFake();
  Run(2, 5, 3);
  const std::vector<std::string> texts = Compact(statusTexts);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0], "Shot 1/2");
  EXPECT_EQ(texts[1], "5s ");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Wait 3s"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Shot 2/2"), texts.end());
  EXPECT_EQ(texts.back(), "All done");
  EXPECT_EQ(statusTexts.back(), "");  // cleared afterwards
  EXPECT_FALSE(camera.seriesRunning);

  // Each shot: open, hold for 5 to 5.5 s, drop, then close.
  ASSERT_EQ(lineEvents.size(), 8u);
  for (int shot = 0; shot < 2; ++shot) {
    const LineEvent* e = &lineEvents[4 * shot];
    EXPECT_EQ(e[0].what, "open");
    EXPECT_EQ(e[1].what, "hold");
    EXPECT_EQ(e[2].what, "drop");
    EXPECT_EQ(e[3].what, "close");
    // The timer only checks every 500 ms, so the hold lasts the 5000 ms exposure plus at most one
    // tick.
    EXPECT_GE(e[2].at - e[1].at, 5000u);
    EXPECT_LE(e[2].at - e[1].at, 5500u);
  }
  // The second shot opens the port once the delay has passed.
  EXPECT_GE(lineEvents[4].at - lineEvents[3].at, 3000u);
  EXPECT_LE(lineEvents[4].at - lineEvents[3].at, 3500u);
  const std::vector<std::string>& sounds = platform::PlayedSounds();
  EXPECT_EQ(Count(sounds, "startTimer"), 2);
  EXPECT_EQ(Count(sounds, "stopTimer"), 2);
  EXPECT_EQ(runningShown, (std::vector<bool>{true, true, false}));
}

TEST_F(Camera, NoShotsOpenNothingAndStopWhileWaitingClosesNothingNew) {
  prefs.cameraPort = 2;
  UseFake();
  CameraSetSeries(0, 5, 3);
  EXPECT_EQ(CameraShotStart(), 0);
  CameraTimerTick();
  EXPECT_TRUE(statusTexts.empty());
  EXPECT_TRUE(lineEvents.empty());

  CameraSetSeries(2, 5, 3);
  ASSERT_EQ(CameraShotStart(), 1);
  // Twelve ticks are 6 s, more than the 5 s exposure, so the loop ends in the wait before shot
  // two.
  for (int i = 0; i < 12 && camera.exposing; ++i) {
    platform::AdvanceManualClock(500);
    CameraTimerTick();
  }
  ASSERT_FALSE(camera.exposing);
  ASSERT_TRUE(camera.seriesRunning);
  const size_t events = lineEvents.size();
  platform::ClearPlayedSounds();
  // The form's Stop.
  camera.shotsLeft = 0;
  CameraShotStop();
  EXPECT_EQ(lineEvents.size(), events);
  EXPECT_EQ(platform::PlayedSounds(), std::vector<std::string>{"stopTimer"});
  EXPECT_FALSE(camera.seriesRunning);
  EXPECT_EQ(runningShown.back(), false);
}

TEST_F(Camera, AShotStartedJustBeforeTheTickWrapStillEnds) {
  prefs.cameraPort = 2;
  // Start tick 0xFFFFFFFF - 4500: the 3500 ms settling puts the hold 1000 ms before the 32-bit
  // wrap, so the 5 s exposure has to end across it.
  UseFake(0xFFFFFFFFu - 1000u - 3500u);  // the exposure begins 1 s before the wrap
  Run(1, 5, 0, 20);
  ASSERT_EQ(lineEvents.size(), 4u);
  EXPECT_EQ(lineEvents[2].what, "drop");
  EXPECT_GE(lineEvents[2].at - lineEvents[1].at, 5000u);
  EXPECT_LE(lineEvents[2].at - lineEvents[1].at, 5500u);
  EXPECT_FALSE(camera.seriesRunning);
}

TEST_F(Camera, TheCameraLogIsMadeWhenMissingAndKeepsItsRecords) {
  ASSERT_EQ(OpenCameraLog(), 1);
  EXPECT_EQ(NumCameraLogs(), 0);
  EXPECT_TRUE(platform::FileExists(LogPath()));
  CameraLogRecord r;
  for (int i = 0; i < 4; ++i) {
    r = CameraLogRecord{};
    r.shots = i + 1;
    std::snprintf(r.fileName, sizeof r.fileName, "Shot %d", i);
    // A 299-character description must come back whole after the log is closed and reopened.
    std::snprintf(r.description, sizeof r.description, "%s", std::string(299, 'd').c_str());
    CameraLogUpdate(-1, &r);
  }
  ASSERT_EQ(NumCameraLogs(), 4);
  CloseCameraLog();
  ASSERT_EQ(OpenCameraLog(), 1);
  ASSERT_EQ(CameraLogEdit(2), 1);
  EXPECT_EQ(cameraLog->shots, 3);
  EXPECT_EQ(cameraLog->recordIndex, 2);
  EXPECT_STREQ(cameraLog->fileName, "Shot 2");
  EXPECT_EQ(std::string(cameraLog->description).size(), 299u);
  // Deletes outside the records change nothing.
  for (int index : {-1, 4, 100}) CameraLogDel(index);
  EXPECT_EQ(NumCameraLogs(), 4);
  CameraLogDel(0);
  ASSERT_EQ(NumCameraLogs(), 3);
  // After index 0 is deleted the others move up, so the record with 2 shots is now first.
  ASSERT_EQ(CameraLogEdit(0), 1);
  EXPECT_EQ(cameraLog->shots, 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Camera, ACameraLogOfAnotherKindIsSetAsideAndMadeAgain) {
  struct Case {
    const char* type;
    uint32_t count, size;
  };
  // Each case writes a two-record database whose type code is not the camera log's, so the open
  // must reject it.
  for (const Case& c : {Case{"pl31", 2, 360}, Case{"pl30", 2, 300}}) {
    SCOPED_TRACE(c.type + std::to_string(c.size));
    CloseCameraLog();
    std::filesystem::remove_all(home / "usercatalogs");
    std::vector<uint8_t> file = MakeDb(0, c.count, c.size);
    const uint32_t code = DbTypeCode(*reinterpret_cast<const char(*)[5]>(c.type));
    // Puts the code into header bytes 4 to 7, least significant byte first.
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(code >> (8 * i));
    WriteBytes(LogPath(), file);
    platform::ClearRecordedBoxes();
    ASSERT_EQ(OpenCameraLog(), 1);
    EXPECT_EQ(NumCameraLogs(), 0);
    // The rejected file keeps its exact bytes under the `.bad` name, and a single box names it.
    EXPECT_EQ(ReadBytes(LogPath() + ".bad"), file);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("noctivane_camlog.ppc.bad"), std::string::npos);
  }
  // Without the log open, its operations say so.
  CloseCameraLog();
  platform::ClearRecordedBoxes();
  EXPECT_EQ(CameraLogEdit(0), 0);
  // Passes `cameraLog` while the log is closed; only the "not open" box is expected.
  CameraLogUpdate(-1, cameraLog);
  CameraLogDel(0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"CameraLogEdit Camera database not open\n",
                                               "CameraLogUpdate Camera database not open\n",
                                               "CameraLogDel Camera database not open\n"}));
}
