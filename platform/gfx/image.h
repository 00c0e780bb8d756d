// Pictures: bitmap resources (PNG files by numeric id), JPEG and PNG files,
// and PNG screenshots. Every picture loaded becomes a 16-bit surface with
// pixel access; free it with DestroySurface.
#pragma once

#include <string>

#include "platform/gfx/surface.h"

namespace platform {

// The folder of the bitmap resources, "<dir>/<id>.png". Default: the
// environment variable NOCTIVANE_RES when set, else the folder "res" beside
// the executable. An empty dir restores the default.
void SetResourceDir(const std::string& dir);
std::string GetResourceDir();

// The bitmap resource with that id, or null when it is missing or unreadable.
Surface* LoadBitmapResource(int id);

// Null when the file is missing or not a valid picture of its kind. Alpha is
// composed over black. A PNG wider or taller than maxSide is refused unread
// (the program's own pictures keep to kMaxPictureSide, declared below).
Surface* LoadPng(const std::string& path, long maxSide);
Surface* LoadPng(const std::string& path);
Surface* LoadJpeg(const std::string& path);
// PNG or JPEG, told by the file's first bytes.
Surface* LoadPicture(const std::string& path);

// The largest picture the program draws, on either side (the planet maps
// are 4096 x 2048); a larger one is refused before it is decoded.
constexpr long kMaxPictureSide = 4096;
// A JPEG file's pixels for each of its bytes beyond which its header lies:
// a Huffman-coded JPEG spends at least one bit on each 8 x 8 block.
constexpr unsigned long long kMostPixelsPerFileByte = 1024;
// Why a picture of that size in a file of that many bytes is not one the
// program draws ("it is 16384 x 16384 pixels, larger than ..."), "" when it is;
// fileBytes 0 judges the size alone (a PNG); maxSide is the largest side taken.
std::string PictureSizeProblem(long width, long height, unsigned long long fileBytes,
                               long maxSide = kMaxPictureSide);
// The size a JPEG's header gives, without decoding; false when there is no
// readable header.
bool JpegPictureSize(const unsigned char* data, unsigned long long size, long* width, long* height);
// Why the last load (LoadPng, LoadJpeg, LoadPicture) refused a picture for
// its size; "" when it did not (a missing or broken file).
const std::string& LastPictureFailure();

// Writes the surface as an 8-bit RGB PNG (each 5-bit channel widened as
// v << 3 | v >> 2). The same pixels always give the same bytes. The file is
// written beside the target and renamed into place; false on any failure.
bool WritePng(const Surface* surface, const std::string& path);

}  // namespace platform
