// The camera control form (5300): an exposure series for a camera on a
// release cable, its run, and the camera log of saved series.
#pragma once

#include <memory>

#include "assist/camera.h"

enum CameraControlId {
  kCamTitle = 8000,
  kCamStart = 5301,
  kCamStop = 5302,
  kCamShots = 5303,
  kCamExposure = 5304,
  kCamDelay = 5305,
  kCamDate = 5306,
  kCamFileName = 5308,
  kCamDescription = 5309,
  kCamSave = 5310,
  kCamDel = 5311,
  kCamTime = 5312,
  kCamIsoTrigger = 5313,
  kCamIsoList = 5314,
  kCamOk = 5315,
  kCamInfo = 5316,
  kCamList = 5317,
  kCamClear = 5318,
  kCamSetupLabel = 138,
  kCamInfoLabel = 139,
  kCamShotsLabel = 5330,
  kCamExposureLabel = 5331,
  kCamDelayLabel = 5332,
  kCamIsoLabel = 5333,
  kCamDateLabel = 5334,
  kCamFileNameLabel = 5335,
  kCamDescriptionLabel = 5336,
};

// The camera form's timer (id 1) steps the series every 500 ms.
constexpr unsigned kCameraTimerId = 1;
constexpr unsigned kCameraTimerMs = 500;

// The form's actions by control id; 1 when handled.
int CameraFormHandleControl(int controlId);

// The release cable on the camera port (messages: "No camera port selected.",
// "The camera can't use the telescope port.", the port's own failures).
std::unique_ptr<CameraRelease> MakeSerialCameraRelease();

// Registers the form and installs the release on the camera port.
void InstallCameraControl();
