// The lit Moon: the night side of a Moon picture darkened along the
// terminator, on 16-bit pixels of 5 bits a channel.
#pragma once

#include <cstdint>

// Darkens count pixels: 5 taken from each of red, green and blue, none below 0.
void DimMoonPixels(uint16_t* pixels, int count);

// Darkens the unlit part of a size x size Moon picture for the Sun's
// selenographic latitude b0 and colongitude c0 (degrees) and marks the
// terminator with a black pixel on each row. Row y starts at top + y x stride
// (stride in pixels, negative for bottom-up memory).
void ShadeMoonPicture(uint16_t* top, int stride, int size, double b0Deg, double c0Deg);
