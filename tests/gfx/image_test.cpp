// Pictures: PNG screenshots, PNG and JPEG loading, bitmap resources by id.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string TempDir(const char* name) {
  fs::path p = fs::path(NOCT_BINARY_DIR) / "gfx_test_files" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Surface* Pattern(int w, int h) {
  Surface* s = CreateSurface(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetSurfacePixel(s, x, y, static_cast<uint16_t>((x * 1031 + y * 67) & 0x7FFF));
  return s;
}

// Writes a w x h JPEG of one colour with libjpeg itself.
void WriteJpeg(const std::string& path, int w, int h, int r, int g, int b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[static_cast<size_t>(3 * x)] = static_cast<JSAMPLE>(r);
    row[static_cast<size_t>(3 * x + 1)] = static_cast<JSAMPLE>(g);
    row[static_cast<size_t>(3 * x + 2)] = static_cast<JSAMPLE>(b);
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

}  // namespace

TEST(Png, ScreenshotIsByteIdenticalAndRoundTrips) {
  std::string dir = TempDir("png");
  Surface* s = Pattern(37, 23);
  ASSERT_TRUE(WritePng(s, dir + "/a.png"));
  ASSERT_TRUE(WritePng(s, dir + "/b.png"));
  std::vector<char> a = ReadBytes(dir + "/a.png"), b = ReadBytes(dir + "/b.png");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_FALSE(fs::exists(dir + "/a.png.tmp"));

  Surface* back = LoadPicture(dir + "/a.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 37);
  EXPECT_EQ(back->height, 23);
  EXPECT_EQ(back->memory, s->memory);  // RGB555 survives the 8-bit widening exactly
  EXPECT_NE(SurfaceBits(back), nullptr);
  DestroySurface(back);
  DestroySurface(s);

  EXPECT_FALSE(WritePng(nullptr, dir + "/c.png"));
  Surface* one = Pattern(2, 2);
  EXPECT_FALSE(WritePng(one, dir + "/missing-folder/c.png"));
  DestroySurface(one);
}

TEST(Jpeg, DecodesAndRejectsBrokenFilesCleanly) {
  std::string dir = TempDir("jpeg");
  WriteJpeg(dir + "/orange.jpg", 9, 5, 248, 128, 16);
  Surface* s = LoadPicture(dir + "/orange.jpg");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 9);
  EXPECT_EQ(s->height, 5);
  uint16_t p = GetSurfacePixel(s, 4, 2);
  // A flat colour survives JPEG within a couple of 8-bit steps: one 5-bit step at most.
  EXPECT_NEAR((p >> 10) & 31, 31, 1);
  EXPECT_NEAR((p >> 5) & 31, 16, 1);
  EXPECT_NEAR(p & 31, 2, 1);
  DestroySurface(s);

  // A truncated file and a file that only looks like a JPEG fail without a crash.
  std::vector<char> bytes = ReadBytes(dir + "/orange.jpg");
  {
    std::ofstream out(dir + "/cut.jpg", std::ios::binary);
    out.write(bytes.data(), 40);
  }
  {
    std::ofstream out(dir + "/junk.jpg", std::ios::binary);
    out << "\xFF\xD8\xFF" << std::string(100, 'x');
  }
  EXPECT_EQ(LoadJpeg(dir + "/cut.jpg"), nullptr);
  EXPECT_EQ(LoadJpeg(dir + "/junk.jpg"), nullptr);
  EXPECT_EQ(LoadJpeg(dir + "/none.jpg"), nullptr);
  EXPECT_EQ(LoadPng(dir + "/orange.jpg"), nullptr);
}

// A JPEG whose header asks for more than the program draws, or than its
// bytes can hold, is refused from the header with the reason; a flat picture
// that packs tightly but truly is decoded.
TEST(Jpeg, AHeaderAskingForTooManyPixelsIsRefusedBeforeDecoding) {
  const std::string dir = TempDir("jpeg_size");
  WriteJpeg(dir + "/small.jpg", 64, 32, 10, 20, 30);
  const std::vector<char> bytes = ReadBytes(dir + "/small.jpg");
  // The frame header: FF C0, length, precision, then height and width.
  size_t sof = 0;
  for (size_t i = 2; i + 9 < bytes.size() && sof == 0; ++i)
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xC0) sof = i;
  ASSERT_NE(sof, 0u);
  auto withSize = [&](const std::string& name, int w, int h) {
    std::vector<char> b = bytes;
    b[sof + 5] = static_cast<char>(h >> 8), b[sof + 6] = static_cast<char>(h & 255);
    b[sof + 7] = static_cast<char>(w >> 8), b[sof + 8] = static_cast<char>(w & 255);
    std::ofstream(dir + "/" + name, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    return dir + "/" + name;
  };
  const std::string n = std::to_string(bytes.size());
  const struct {
    std::string path;
    std::string why;
  } refused[] = {
      {withSize("huge.jpg", 16384, 16384), "it is 16384 x 16384 pixels, larger than the 4096 x 4096 the program draws"},
      {withSize("wide.jpg", 8000, 10), "it is 8000 x 10 pixels, larger than the 4096 x 4096 the program draws"},
      {withSize("dense.jpg", 4096, 4096), "its header says 4096 x 4096 pixels, more than its " + n + " bytes can hold"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LoadPicture(c.path), nullptr);
    EXPECT_EQ(LastPictureFailure(), c.why);
  }
  WriteJpeg(dir + "/flat.jpg", 1024, 1024, 0, 0, 0);
  Surface* flat = LoadPicture(dir + "/flat.jpg");
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->width, 1024);
  EXPECT_EQ(LastPictureFailure(), "");
  DestroySurface(flat);
  // A broken file is no size problem.
  EXPECT_EQ(LoadPicture(dir + "/none.jpg"), nullptr);
  EXPECT_EQ(LastPictureFailure(), "");
}

TEST(Resources, LookedUpByIdInTheResourceFolder) {
  std::string dir = TempDir("res");
  Surface* s = Pattern(3, 4);
  ASSERT_TRUE(WritePng(s, dir + "/4109.png"));
  SetResourceDir(dir);
  Surface* r = LoadBitmapResource(4109);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->memory, s->memory);
  EXPECT_EQ(LoadBitmapResource(4110), nullptr);
  EXPECT_EQ(LoadBitmapResource(-1), nullptr);
  DestroySurface(r);
  DestroySurface(s);
  SetResourceDir("");
  EXPECT_NE(GetResourceDir(), dir);
}
