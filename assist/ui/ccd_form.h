// The CCD assistant (form 1550, "CCD Assistant"): a camera from the table or
// a sensor typed by hand, the focal length, and the field of view, its
// diagonal and one pixel's angle; the values are the preferences the sky
// chart draws the camera frame with. Large screens show M31 framed.
#pragma once

#include <cstdint>

enum CcdControl {
  kCcdBackButton = 1553,
  kCcdCameraTrigger = 1551,
  kCcdCameraList = 1552,
  kCcdWidthField = 1554,
  kCcdHeightField = 1555,
  kCcdPixelWidthField = 1556,
  kCcdPixelHeightField = 1557,
  kCcdFocalField = 1558,
  kCcdFovWidthField = 1559,
  kCcdFovHeightField = 1560,
  kCcdDiagonalField = 1561,
  kCcdPixelFovWidthField = 1562,
  kCcdPixelFovHeightField = 1563,
  kCcdUpdateButton = 1564,
  kCcdInfoButton = 1494,
  kCcdChipLabel = 138,
  kCcdScopeLabel = 139,
  kCcdOpticsLabel = 140,
  kCcdTitle = 8033,
  kCcdFirstStatic = 1565,  // the plain texts before the fields
};

extern int32_t ccdExampleDrawn;  // 1 when the last update drew the example chart

void CcdFormUpdate();
void ComputeCcdFov();
int CcdFormHandleControl(int id);

void RegisterCcdAssistantForm();
