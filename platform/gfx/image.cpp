// Picture files: PNG through libpng's simplified interface, JPEG through
// libjpeg(-turbo) with its error exits caught by setjmp inside one C-style
// function that owns no C++ objects, and PNG screenshots.
#include "platform/gfx/image.h"

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// Empty means the default, which is worked out again on each GetResourceDir call.
std::string resourceDir;

// The environment variable wins when set and non-empty. Otherwise "res" beside the executable,
// found through /proc/self/exe, or a relative "res" when that link cannot be read.
std::string DefaultResourceDir() {
  const char* env = std::getenv("NOCTIVANE_RES");
  if (env != nullptr && env[0] != '\0') return env;
  char buf[4096];
  // readlink does not terminate the string, so one byte is held back for the NUL.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "res";
  buf[n] = '\0';
  std::string exe(buf);
  size_t slash = exe.find_last_of('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/res";
}

// Appends the file's bytes to out in 64 KiB chunks; false when the file cannot be opened or a read
// fails.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// Surface from packed 8-bit RGB rows.
Surface* SurfaceFromRgb(const unsigned char* rgb, int width, int height, size_t stride) {
  Surface* s = CreateSurface(width, height, true);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = rgb + static_cast<size_t>(y) * stride;
    uint16_t* row = SurfaceRow(s, y);
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint16_t>(((src[3 * x] >> 3) << 10) | ((src[3 * x + 1] >> 3) << 5) | (src[3 * x + 2] >> 3));
  }
  return s;
}

// ---- JPEG ----
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Replaces the library's default error exit, which ends the process, with a jump back to the
// setjmp in the decoding frame.
extern "C" void JpegErrorExit(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}
// Warnings and trace messages are dropped.
extern "C" void JpegSilent(j_common_ptr, int) {}

// The size a JPEG's header gives, without decoding. Only C objects live in
// this frame. -> false when the header cannot be read.
bool ReadJpegHeaderSize(const unsigned char* data, unsigned long size, long* width, long* height) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilent;
  // Reached again after an error exit; width and height are left untouched.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  *width = static_cast<long>(cinfo.image_width);
  *height = static_cast<long>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The reason the last load refused a picture's size; empty otherwise.
std::string lastPictureFailure;

// Notes why a picture of that size is refused. -> true when it is.
bool RefuseSize(long width, long height, unsigned long long fileBytes, long maxSide = kMaxPictureSide) {
  lastPictureFailure = PictureSizeProblem(width, height, fileBytes, maxSide);
  return !lastPictureFailure.empty();
}

// Decodes into a malloc'd RGB buffer; a picture the program would not draw
// is refused from its header, before any pixel is decoded (lastPictureFailure
// says why). Only C objects live in this frame, so a longjmp from the
// library's error exit skips no destructor.
unsigned char* DecodeJpeg(const unsigned char* data, unsigned long size, int* width, int* height) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // volatile, so the pointer set after setjmp still holds its value after a longjmp; freeing null
  // covers errors that come before the allocation.
  unsigned char* volatile pixels = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(pixels);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // The header's size is weighed against the file's bytes before any decoding. 4096 x 4096 = 16
  // 777 216 pixels needs more than 16 383 bytes, so a 10 000-byte file claiming it is refused.
  if (RefuseSize(static_cast<long>(cinfo.image_width), static_cast<long>(cinfo.image_height), size)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Asks for 3-channel output, then checks the output dimensions against the side limit, since
  // decoding may report them differently from the header.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3 || cinfo.output_width < 1 || cinfo.output_height < 1 ||
      cinfo.output_width > kMaxPictureSide || cinfo.output_height > kMaxPictureSide) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  if (pixels == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Decodes one scanline at a time straight into its row of the buffer.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

}  // namespace

// Checks in order: no pixels, a side over maxSide, then more pixels than kMostPixelsPerFileByte
// per file byte. The pixel product is formed in unsigned long long.
std::string PictureSizeProblem(long width, long height, unsigned long long fileBytes, long maxSide) {
  char text[160];
  if (width < 1 || height < 1) return "it says it has no pixels";
  if (width > maxSide || height > maxSide) {
    std::snprintf(text, sizeof text, "it is %ld x %ld pixels, larger than the %ld x %ld the program draws", width,
                  height, maxSide, maxSide);
    return text;
  }
  if (fileBytes > 0 &&
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > fileBytes * kMostPixelsPerFileByte) {
    std::snprintf(text, sizeof text, "its header says %ld x %ld pixels, more than its %llu bytes can hold", width,
                  height, fileBytes);
    return text;
  }
  return std::string();
}

bool JpegPictureSize(const unsigned char* data, unsigned long long size, long* width, long* height) {
  // Fewer than 4 bytes are refused, and so is more than 0xFFFFFFFF, so the size keeps its value as
  // an unsigned long wherever that type is 32 bits.
  if (data == nullptr || size < 4 || size > 0xFFFFFFFFull) return false;
  return ReadJpegHeaderSize(data, static_cast<unsigned long>(size), width, height);
}

const std::string& LastPictureFailure() { return lastPictureFailure; }

void SetResourceDir(const std::string& dir) { resourceDir = dir; }

std::string GetResourceDir() { return resourceDir.empty() ? DefaultResourceDir() : resourceDir; }

Surface* LoadBitmapResource(int id) {
  // Id 5 reads "<dir>/5.png"; a negative id gives null.
  if (id < 0) return nullptr;
  return LoadPng(GetResourceDir() + "/" + std::to_string(id) + ".png");
}

Surface* LoadPng(const std::string& path) { return LoadPng(path, kMaxPictureSide); }

Surface* LoadPng(const std::string& path, long maxSide) {
  // Cleared first, so a reason left by an earlier load is not reported for this one.
  lastPictureFailure.clear();
  std::vector<unsigned char> data;
  // Fewer than 8 bytes cannot hold the PNG signature.
  if (!ReadWholeFile(path, data) || data.size() < 8) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return nullptr;
  // Deflate packs flat pictures far tighter than a JPEG: the side alone counts.
  const long width = static_cast<long>(image.width), height = static_cast<long>(image.height);
  // fileBytes 0 checks the sides alone, against the caller's maxSide.
  if (RefuseSize(width, height, 0, maxSide)) {
    png_image_free(&image);
    return nullptr;
  }
  // Asks for 8-bit RGB; alpha is composed over the black background handed to finish_read.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // Passes the row stride the library used to lay out the RGB buffer.
  Surface* s = SurfaceFromRgb(rgb.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                              PNG_IMAGE_ROW_STRIDE(image));
  png_image_free(&image);
  return s;
}

Surface* LoadJpeg(const std::string& path) {
  lastPictureFailure.clear();
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, data) || data.size() < 4) return nullptr;
  int w = 0, h = 0;
  unsigned char* rgb = DecodeJpeg(data.data(), static_cast<unsigned long>(data.size()), &w, &h);
  if (rgb == nullptr) return nullptr;
  Surface* s = SurfaceFromRgb(rgb, w, h, static_cast<size_t>(w) * 3);
  std::free(rgb);
  return s;
}

// Sniffs the first 8 bytes, then the loader reopens the file. Anything but PNG or JPEG gives null
// with no failure reason.
Surface* LoadPicture(const std::string& path) {
  lastPictureFailure.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  unsigned char magic[8] = {0};
  size_t n = std::fread(magic, 1, sizeof magic, f);
  std::fclose(f);
  if (n >= 8 && png_sig_cmp(magic, 0, 8) == 0) return LoadPng(path);
  if (n >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) return LoadJpeg(path);
  return nullptr;
}

bool WritePng(const Surface* surface, const std::string& path) {
  if (surface == nullptr || path.empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface->width);
  image.height = static_cast<png_uint_32>(surface->height);
  image.format = PNG_FORMAT_RGB;
  // Packed rows of 3 bytes a pixel, top row first.
  std::vector<unsigned char> rgb(static_cast<size_t>(surface->width) * 3 * static_cast<size_t>(surface->height));
  for (int y = 0; y < surface->height; ++y) {
    const uint16_t* row = SurfaceRow(surface, y);
    unsigned char* dst = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->width) * 3;
    for (int x = 0; x < surface->width; ++x) {
      int r = (row[x] >> 10) & 31, g = (row[x] >> 5) & 31, b = row[x] & 31;
      // Widens each 5-bit channel to 8 bits: 31 -> 255, 16 -> 132.
      dst[3 * x] = static_cast<unsigned char>((r << 3) | (r >> 2));
      dst[3 * x + 1] = static_cast<unsigned char>((g << 3) | (g >> 2));
      dst[3 * x + 2] = static_cast<unsigned char>((b << 3) | (b >> 2));
    }
  }
  // Writes to "<path>.tmp" and renames it over the target, so a failed write leaves no partial
  // file at path; the temporary is removed on either failure.
  std::string temp = path + ".tmp";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
