/*
 * Tests the mkdata tool's catalogue and picture steps. WriteIndex builds a FITS index through
 * cfitsio from FixtureStar entries: PutF64 and PutU32 lay values out least significant byte first,
 * and AddByteTable stores each raw block as a one-column byte table. ReadTychoIndex then reads
 * that file back, and the test checks positions, magnitudes and failures. The picture tests drive
 * PictureTarget, ResizeImage, RenderRingMap, ReadImage and WriteJpeg on small in-memory images
 * made by Solid and inspected through Px.
 */
#include <fitsio.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tools/mkdata/mkdata.h"

namespace fs = std::filesystem;
using namespace mkdata;

namespace {

// A small astrometry-style index: a range table (3 minima, 3 maxima, scale),
// quantized unit vectors and the VT magnitudes, each a one-column table.
struct FixtureStar {
  double raHours, decDeg;
  float mag;
};

// Copies the double's bit pattern with memcpy rather than a pointer cast, then writes byte k as
// bits 8k to 8k+7, so the layout is the same on any host byte order.
void PutF64(unsigned char* p, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}

// Makes a binary table with one character column `width` bytes wide and fills it with width*rows
// raw bytes in row order, e.g. width 8 and 7 rows for the 56-byte range table. cfitsio calls do
// nothing once *status is nonzero, so the result reflects the first failure of this or any earlier
// step.
bool AddByteTable(fitsfile* f, const char* column, long width, long rows, unsigned char* bytes, int* status) {
  char form[16];
  std::snprintf(form, sizeof form, "%ldA", width);
  char* ttype[] = {const_cast<char*>(column)};
  char* tform[] = {form};
  fits_create_tbl(f, BINARY_TBL, rows, 1, ttype, tform, nullptr, nullptr, status);
  fits_write_tblbytes(f, 1, 1, width * rows, bytes, status);
  return *status == 0;
}

// Returns the path, or an empty string if any step failed. The old file is removed first because
// fits_create_file refuses an existing file. withMagnitudes adds the MAG_VT float table, and
// zeroVectorToo appends one entry with no direction.
std::string WriteIndex(const std::string& path, const std::vector<FixtureStar>& stars, bool withMagnitudes,
                       bool zeroVectorToo) {
  fs::remove(path);
  fitsfile* f = nullptr;
  int status = 0;
  fits_create_file(&f, path.c_str(), &status);
  fits_create_img(f, BYTE_IMG, 0, nullptr, &status);
  char endian[] = "04:03:02:01";
  fits_write_key(f, TSTRING, "ENDIAN", endian, nullptr, &status);
  // scale spreads [lo, hi] over the whole uint32 range: -1 maps to 0, 1 to 4294967295, and 0 to
  // about 2147483648.
  const double lo = -1.0, hi = 1.0, scale = 4294967295.0 / (hi - lo);
  unsigned char range[56];
  // Three minima in bytes 0-23, three maxima in 24-47 and the scale in 48-55, written as seven
  // 8-byte rows.
  for (int k = 0; k < 3; ++k) PutF64(range + 8 * k, lo), PutF64(range + 24 + 8 * k, hi);
  PutF64(range + 48, scale);
  AddByteTable(f, "kdtree_range_stars", 8, 7, range, &status);
  std::vector<unsigned char> data;
  std::vector<float> mags;
  for (const FixtureStar& s : stars) {
    // Hours times pi/12 and degrees times pi/180 give radians. For example, RA 18 h and Dec -45.5
    // give the vector (0, -0.70, -0.71).
    double a = s.raHours * M_PI / 12, d = s.decDeg * M_PI / 180;
    double v[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
    unsigned char b[12];
    // Each component is stored as round((v - lo) * scale), 12 bytes per entry.
    for (int k = 0; k < 3; ++k) PutU32(b + 4 * k, static_cast<uint32_t>(std::lround((v[k] - lo) * scale)));
    data.insert(data.end(), b, b + 12);
    mags.push_back(s.mag);
  }
  if (zeroVectorToo) {  // quantized (0, 0, 0): no direction at all
    unsigned char b[12];
    for (int k = 0; k < 3; ++k) PutU32(b + 4 * k, static_cast<uint32_t>(std::lround(-lo * scale)));
    data.insert(data.end(), b, b + 12);
    mags.push_back(5.0f);
  }
  // The row count comes from data.size(), so it includes the zero-vector entry and stays equal to
  // mags.size().
  AddByteTable(f, "kdtree_data_stars", 12, static_cast<long>(data.size() / 12), data.data(), &status);
  if (withMagnitudes) {
    char ttype[] = "MAG_VT", tform[] = "1E";
    char* tt[] = {ttype};
    char* tf[] = {tform};
    fits_create_tbl(f, BINARY_TBL, static_cast<LONGLONG>(mags.size()), 1, tt, tf, nullptr, nullptr, &status);
    fits_write_col(f, TFLOAT, 1, 1, 1, static_cast<LONGLONG>(mags.size()), mags.data(), &status);
  }
  fits_close_file(f, &status);
  return status == 0 ? path : std::string();
}

Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Image i;
  i.width = w, i.height = h;
  for (int k = 0; k < w * h; ++k) i.rgb.insert(i.rgb.end(), {r, g, b});
  return i;
}

// Pixel (x, y) starts (y*width + x)*3 bytes in. The size_t cast does that product in the wider
// type.
const uint8_t* Px(const Image& i, int x, int y) { return &i.rgb[(static_cast<size_t>(y) * i.width + x) * 3]; }

}  // namespace

TEST(MkdataTycho, QuantizedVectorsBecomePlacesWithMagnitudes) {
  // Putting the process id in the name gives test processes that run at once different files.
  std::string path = (fs::temp_directory_path() / ("mkdata_tycho_fixture_" + std::to_string(::getpid()) + ".fits")).string();
  const std::vector<FixtureStar> stars = {{5.91953, 7.40694, 0.5f}, {18.0, -45.5, 11.25f}, {0.001, 89.9, 9.0f}};
  ASSERT_FALSE(WriteIndex(path, stars, true, true).empty());
  std::vector<CatalogStar> out;
  std::string err;
  ASSERT_TRUE(ReadTychoIndex(path, &out, &err)) << err;
  // Four entries are written and three come back.
  ASSERT_EQ(out.size(), 3u);  // the direction-less entry is dropped
  for (size_t i = 0; i < stars.size(); ++i) {
    // 32-bit quantization over [-1, 1] is good to ~5e-10 rad; 0.1 arcsec covers it with room.
    EXPECT_NEAR(out[i].ra, stars[i].raHours, 0.1 / 3600 / 15 / std::cos(stars[i].decDeg * M_PI / 180)) << i;
    EXPECT_NEAR(out[i].dec, stars[i].decDeg, 0.1 / 3600) << i;
    EXPECT_FLOAT_EQ(static_cast<float>(out[i].mag), stars[i].mag);
    EXPECT_EQ(out[i].id, 0u);  // no Tycho identifier in the index
  }
  // The file is rewritten without MAG_VT, and the reader must now fail with a message naming the
  // table.
  ASSERT_FALSE(WriteIndex(path, stars, false, false).empty());
  EXPECT_FALSE(ReadTychoIndex(path, &out, &err));
  EXPECT_NE(err.find("MAG_VT"), std::string::npos) << err;
  // A path that does not exist must also fail.
  EXPECT_FALSE(ReadTychoIndex(path + ".missing", &out, &err));
  fs::remove(path);
}

TEST(MkdataPictures, PackagePictureNamesMapToProgramFolders) {
  struct Case {
    const char* file;
    const char* folder;  // nullptr: not taken
    const char* name;
  } cases[] = {
      {"m31.png", "messier", "m31"},       {"m1dumont.png", "messier", "m1"},  {"M15-vasey.png", "messier", "m15"},
      {"n869-884spano.png", "ngc", "ngc869"}, {"ic2118-1.png", "ic", "ic2118"}, {"sh2-155.png", "misc", "sh2155"},
      {"u10214.png", "misc", "ugc10214"},  {"barnard22.png", "misc", "b22"},  {"vdb152.png", "misc", "vdb152"},
      {"lmc_01.png", nullptr, nullptr},    {"pleiades.png", nullptr, nullptr}, {"p143.png", nullptr, nullptr},
      {"abell85.png", nullptr, nullptr},   {"m31.jpg", nullptr, nullptr},   {"n.png", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string folder, name;
    bool taken = PictureTarget(c.file, &folder, &name);
    // Being taken must match a non-null expected folder; folder and name are compared only for
    // taken files.
    EXPECT_EQ(taken, c.folder != nullptr) << c.file;
    if (taken && c.folder) {
      EXPECT_EQ(folder, c.folder) << c.file;
      EXPECT_EQ(name, c.name) << c.file;
    }
  }
}

TEST(MkdataPictures, ShrinkingAveragesTheCoveredArea) {
  Image src;
  src.width = 4, src.height = 2;
  // Left half black and white columns, right half all 90.
  for (int y = 0; y < 2; ++y)
    for (uint8_t v : {0, 255, 90, 90}) src.rgb.insert(src.rgb.end(), {v, v, v});
  // Going from 4x2 to 2x1, each target pixel averages a 2x2 block.
  Image half = ResizeImage(src, 2, 1);
  ASSERT_EQ(half.rgb.size(), 6u);
  EXPECT_EQ(Px(half, 0, 0)[0], 128);  // (0 + 255) / 2 rounded
  EXPECT_EQ(Px(half, 1, 0)[1], 90);
  Image third = ResizeImage(src, 3, 1);  // fractional coverage: 4/3 source pixels per target pixel
  EXPECT_EQ(Px(third, 0, 0)[0], 64);     // 0 x 3/4 + 255 x 1/4
  EXPECT_EQ(Px(third, 2, 0)[0], 90);
  // A zero target width gives no pixels.
  EXPECT_TRUE(ResizeImage(src, 0, 1).rgb.empty());
}

TEST(MkdataPictures, RingMapKeepsTheKeyCornerAndPlacesTheProfileByRadius) {
  // Profile: inner half red, outer half green, between 1.5 and 2.0 planet radii.
  Image profile;
  profile.width = 4, profile.height = 1;
  profile.rgb = {200, 0, 0, 200, 0, 0, 0, 200, 0, 0, 200, 0};
  const int size = 200;
  Image ring = RenderRingMap(profile, 1.5, 2.0, size);
  ASSERT_EQ(ring.width, size);
  // Maps a distance in planet radii to a pixel on the centre row, with kRingPictureRadii reaching
  // the picture's right edge.
  auto at = [&](double radii) { return Px(ring, size / 2 + static_cast<int>(radii / kRingPictureRadii * size / 2), size / 2); };
  EXPECT_EQ(Px(ring, 2, size - 1)[0] + Px(ring, 2, size - 1)[1], 0);  // key colour: black corner
  EXPECT_EQ(at(1.0)[0], 0);    // between globe and rings: key colour
  EXPECT_EQ(at(1.55)[0], 200);  // inner ring
  EXPECT_EQ(at(1.95)[1], 200);  // outer ring
  EXPECT_EQ(at(2.2)[1], 0);     // beyond the rings
}

TEST(MkdataPictures, JpegAndPngFilesReadBackOrFailWithAMessage) {
  fs::path dir = fs::temp_directory_path() / ("mkdata_pictures_" + std::to_string(::getpid()));
  // Starts from an empty folder even if an earlier run left files behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string err;
  Image img = Solid(16, 8, 200, 40, 10);
  ASSERT_TRUE(WriteJpeg((dir / "a map.jpg").string(), img, 95, &err)) << err;
  Image back;
  ASSERT_TRUE(ReadImage((dir / "a map.jpg").string(), &back, &err)) << err;
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 8);
  EXPECT_NEAR(Px(back, 5, 5)[0], 200, 4);  // a flat colour survives JPEG within a few levels
  // RGBA PNG: a half-transparent pixel is composed over black.
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = 2, p.height = 1, p.format = PNG_FORMAT_RGBA;
  // The first pixel is opaque white and should read 255. The second has alpha 0 and should read 0
  // once composed over black.
  const uint8_t rgba[8] = {255, 255, 255, 255, 255, 255, 255, 0};
  ASSERT_TRUE(png_image_write_to_file(&p, (dir / "alpha.png").string().c_str(), 0, rgba, 0, nullptr));
  ASSERT_TRUE(ReadImage((dir / "alpha.png").string(), &back, &err)) << err;
  EXPECT_EQ(Px(back, 0, 0)[0], 255);
  EXPECT_EQ(Px(back, 1, 0)[0], 0);
  // A text file with a .png name must be refused with a message containing "neither".
  std::ofstream((dir / "junk.png").string()) << "not a picture";
  EXPECT_FALSE(ReadImage((dir / "junk.png").string(), &back, &err));
  EXPECT_NE(err.find("neither"), std::string::npos) << err;
  EXPECT_FALSE(ReadImage((dir / "none.jpg").string(), &back, &err));
  // An empty Image cannot be written.
  EXPECT_FALSE(WriteJpeg((dir / "x.jpg").string(), Image{}, 85, &err));
  fs::remove_all(dir);
}
