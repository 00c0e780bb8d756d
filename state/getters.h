// Preference getters that turn stored list rows into values.
#pragma once

// Sky-background class of the current site: 14, 19, 22, 24 or 29 for
// currentLocation.siteCondition 0 "Bright town" .. 4 "Desert/Mountain"
// (a condition outside 0..4 is taken as the nearest end).
int GetSkyConditionValue();

// Telescope aperture in millimetres: scopeDiameter below 19 is a row of the
// aperture list, otherwise the millimetres themselves.
int GetApertureMm();

// Focal length in millimetres: scopeFRatio below 12 is a row of the focal
// ratios 4..15, otherwise the ratio in tenths.
int GetFocalLengthMm();
