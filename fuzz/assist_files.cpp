// A damaged observer log and a damaged camera log: the log listed, loaded and
// exported; the camera log opened (or set aside and made again), every record
// read, one appended and one removed.
#include <cstdint>
#include <filesystem>
#include <string>

#include "state/alert.h"
#include "state/prefs.h"
#include "assist/camera.h"
#include "assist/obslog.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string home;
  if (home.empty()) {
    home = FuzzScratchFolder("assist");
    platform::SetProgramFolder(home);
    platform::SetBoxEcho(false);
    SetDefaultPrefs();
    ObsLogAllocRecord();
  }
  std::error_code ec;
  std::filesystem::remove_all(home + "/userlogs", ec);
  std::filesystem::remove_all(home + "/usercatalogs", ec);
  std::filesystem::create_directories(home + "/userlogs", ec);
  std::filesystem::create_directories(home + "/usercatalogs/data", ec);
  platform::WriteFileAtomic(home + "/userlogs/x.log", data, size);
  platform::WriteFileAtomic(home + "/usercatalogs/data/noctivane_camlog.ppc", data, size);

  ObsLogListFiles();
  ObsLogLoad(0);
  platform::QueueBoxAnswer(platform::BoxAnswer::Yes);
  ObsLogExport();

  if (OpenCameraLog()) {
    for (int i = 0; i < NumCameraLogs() && i < 64; ++i) CameraLogEdit(i);
    CameraLogRecord r;
    CameraLogUpdate(-1, &r);
    CameraLogDel(0);
  }
  CloseCameraLog();
  platform::ClearRecordedBoxes();
  return 0;
}
