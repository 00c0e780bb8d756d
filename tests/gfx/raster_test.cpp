// The rasteriser: pixel format, lines, shapes, clipping, edges and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

using namespace platform;

namespace {

struct SurfaceDeleter {
  void operator()(Surface* s) const { DestroySurface(s); }
};
struct DcDeleter {
  void operator()(Dc* d) const { DeleteDc(d); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;
using DcPtr = std::unique_ptr<Dc, DcDeleter>;

constexpr uint16_t kRasterWhite = 0x7FFF;
constexpr uint16_t kRed = 31 << 10;

// Renders a surface as rows of '#' (pixel == ink) and '.' for readable expectations.
std::vector<std::string> Picture(const Surface* s, uint16_t ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < s->height; ++y) {
    std::string r;
    for (int x = 0; x < s->width; ++x) r += GetSurfacePixel(s, x, y) == ink ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

int CountPixels(const Surface* s, uint16_t value) {
  int n = 0;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) n += GetSurfacePixel(s, x, y) == value;
  return n;
}

}  // namespace

TEST(Surface, ColourConversionAndBottomUpRows) {
  struct Case {
    ColorRef c;
    uint16_t p;
  } cases[] = {{0xFFFFFF, 0x7FFF}, {MakeColorRef(255, 0, 0), 0x7C00}, {MakeColorRef(0, 255, 0), 0x03E0},
               {MakeColorRef(0, 0, 255), 0x001F}, {MakeColorRef(62, 65, 200), (7 << 10) | (8 << 5) | 25},
               {MakeColorRef(7, 7, 7), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColorRefToPixel(c.c), c.p) << std::hex << c.c;
    EXPECT_EQ(ColorRefToPixel(PixelToColorRef(c.p)), c.p);
  }

  // 3 pixels wide: rows are padded to 8 bytes; image row 0 is the last memory row.
  SurfacePtr s(CreateSurface(3, 2, true));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->bytesPerRow, 8);
  SetSurfacePixel(s.get(), 1, 0, 0x1234);
  const uint8_t* bits = SurfaceBits(s.get());
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits[8 + 2], 0x34);
  EXPECT_EQ(bits[8 + 3], 0x12);

  SurfacePtr compatible(CreateSurface(3, 2, false));
  EXPECT_EQ(SurfaceBits(compatible.get()), nullptr);
  EXPECT_EQ(CreateSurface(0, 5, true), nullptr);
}

TEST(Lines, LineToLeavesTheEndPointOutAndClips) {
  SurfacePtr s(CreateSurface(8, 6, false));
  DcPtr dc(CreateDc(s.get()));
  SelectPen(dc.get(), GetStockPen(StockObject::WhitePen));
  MoveTo(dc.get(), 0, 0);
  LineTo(dc.get(), 5, 2);
  LineTo(dc.get(), 5, 5);
  EXPECT_EQ(Picture(s.get(), kRasterWhite), (std::vector<std::string>{"##......",  //
                                                                 "..##....",  //
                                                                 "....##..",  //
                                                                 ".....#..",  //
                                                                 ".....#..",  //
                                                                 "........"}));
  // A clip rectangle and a context origin both apply.
  FillSurface(s.get(), 0);
  DcPtr area(CreateDcForArea(s.get(), 2, 1, 4, 4));
  SelectPen(area.get(), GetStockPen(StockObject::WhitePen));
  Rect clip{1, 0, 3, 4};
  SetClipRect(area.get(), &clip);
  MoveTo(area.get(), -5, 1);
  LineTo(area.get(), 20, 1);
  EXPECT_EQ(Picture(s.get(), kRasterWhite)[2], "...##...");
  EXPECT_EQ(CountPixels(s.get(), kRasterWhite), 2);
}

TEST(Lines, DashedPenRepeatsFourOnFourOffAcrossSegments) {
  SurfacePtr s(CreateSurface(20, 3, false));
  DcPtr dc(CreateDc(s.get()));
  Pen* dash = CreatePen(PenStyle::Dash, 1, 0xFFFFFF);
  SelectPen(dc.get(), dash);
  DeletePen(dash);  // the context keeps its own copy
  MoveTo(dc.get(), 0, 1);
  LineTo(dc.get(), 6, 1);
  LineTo(dc.get(), 19, 1);
  EXPECT_EQ(Picture(s.get(), kRasterWhite)[1], "####....####....###.");
}

TEST(Shapes, RectangleEllipseAndRoundRect) {
  SurfacePtr s(CreateSurface(7, 6, false));
  DcPtr dc(CreateDc(s.get()));
  Pen* red = CreatePen(PenStyle::Solid, 1, MakeColorRef(255, 0, 0));
  SelectPen(dc.get(), red);
  SelectBrush(dc.get(), GetStockBrush(StockObject::WhiteBrush));
  DrawRectangle(dc.get(), 1, 1, 6, 5);
  EXPECT_EQ(Picture(s.get(), kRed), (std::vector<std::string>{".......",  //
                                                              ".#####.",  //
                                                              ".#...#.",  //
                                                              ".#...#.",  //
                                                              ".#####.",  //
                                                              "......."}));
  EXPECT_EQ(CountPixels(s.get(), kRasterWhite), 6);

  // An ellipse stays inside its box (right and bottom excluded), touches all
  // four sides and is symmetric.
  SurfacePtr e(CreateSurface(14, 12, false));
  DcPtr edc(CreateDc(e.get()));
  SelectPen(edc.get(), red);
  SelectBrush(edc.get(), GetStockBrush(StockObject::NullBrush));
  DrawEllipse(edc.get(), 1, 1, 13, 11);
  std::vector<std::string> pic = Picture(e.get(), kRed);
  EXPECT_EQ(pic[0], std::string(14, '.'));
  EXPECT_EQ(pic[11], std::string(14, '.'));
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(pic[static_cast<size_t>(y)][0], '.');
    EXPECT_EQ(pic[static_cast<size_t>(y)][13], '.');
    std::string row = pic[static_cast<size_t>(y)];
    EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << "row " << y;
  }
  EXPECT_EQ(pic[1], pic[10]);
  EXPECT_NE(pic[1].find('#'), std::string::npos);
  EXPECT_EQ(pic[6][1], '#');
  EXPECT_EQ(pic[6][12], '#');
  EXPECT_EQ(pic[6][6], '.');  // hollow brush: the inside is untouched

  // A rounded rectangle keeps its straight sides and cuts its corners.
  FillSurface(e.get(), 0);
  SelectBrush(edc.get(), GetStockBrush(StockObject::WhiteBrush));
  RoundRect(edc.get(), 0, 0, 14, 12, 6, 6);
  pic = Picture(e.get(), kRed);
  EXPECT_EQ(pic[0][0], '.');
  EXPECT_EQ(pic[0][6], '#');
  EXPECT_EQ(pic[6][0], '#');
  EXPECT_EQ(pic[11][13], '.');
  EXPECT_EQ(GetSurfacePixel(e.get(), 7, 6), kRasterWhite);
  DeletePen(red);
}

TEST(Shapes, FocusRectIsUndoneByDrawingItAgain) {
  SurfacePtr s(CreateSurface(9, 7, false));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) SetSurfacePixel(s.get(), x, y, static_cast<uint16_t>(x * 97 + y * 13));
  Surface before = *s;
  DcPtr dc(CreateDc(s.get()));
  DrawFocusRect(dc.get(), Rect{1, 1, 8, 6});
  EXPECT_NE(s->memory, before.memory);
  EXPECT_EQ(GetSurfacePixel(s.get(), 1, 1), GetSurfacePixel(&before, 1, 1) ^ 0x7FFF);
  EXPECT_EQ(GetSurfacePixel(s.get(), 2, 1), GetSurfacePixel(&before, 2, 1));
  EXPECT_EQ(GetSurfacePixel(s.get(), 4, 3), GetSurfacePixel(&before, 4, 3));  // inside untouched
  DrawFocusRect(dc.get(), Rect{1, 1, 8, 6});
  EXPECT_EQ(s->memory, before.memory);
}

TEST(Shapes, EdgesMonoAndRaised) {
  ResetSysColors();
  SurfacePtr s(CreateSurface(6, 5, false));
  FillSurface(s.get(), kRed);
  DcPtr dc(CreateDc(s.get()));
  Rect r{0, 0, 6, 5};
  // The flat mono raised edge: one pixel in the window frame colour.
  DrawEdge(dc.get(), &r, kEdgeRaised, kBfRect | kBfMono | kBfAdjust);
  EXPECT_EQ(Picture(s.get(), 0), (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "######"}));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);

  // The 3-D raised edge: light top-left, dark bottom-right, two lines.
  FillSurface(s.get(), kRed);
  Rect r2{0, 0, 6, 5};
  DrawEdge(dc.get(), &r2, kEdgeRaised, kBfRect);
  EXPECT_EQ(GetSurfacePixel(s.get(), 0, 0), ColorRefToPixel(GetSysColor(kColor3dLight)));
  EXPECT_EQ(GetSurfacePixel(s.get(), 5, 4), ColorRefToPixel(GetSysColor(kColor3dDkShadow)));
  EXPECT_EQ(GetSurfacePixel(s.get(), 1, 1), ColorRefToPixel(GetSysColor(kColorBtnHighlight)));
  EXPECT_EQ(GetSurfacePixel(s.get(), 4, 3), ColorRefToPixel(GetSysColor(kColorBtnShadow)));
  EXPECT_EQ(GetSurfacePixel(s.get(), 2, 2), kRed);
}

TEST(Copies, BitBltIsCutToBothSurfaces) {
  SurfacePtr src(CreateSurface(4, 4, true));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetSurfacePixel(src.get(), x, y, static_cast<uint16_t>(1 + y * 4 + x));
  SurfacePtr dst(CreateSurface(5, 5, false));
  DcPtr sdc(CreateDc(src.get())), ddc(CreateDc(dst.get()));
  // Source rectangle partly outside the source and destination partly outside the target.
  BitBlt(ddc.get(), 3, -1, 4, 4, sdc.get(), 1, 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 3, 0), 1 + 2 * 4 + 1);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 4, 1), 1 + 3 * 4 + 2);
  EXPECT_EQ(GetSurfacePixel(dst.get(), 3, 2), 0);  // source row 4 does not exist
  EXPECT_EQ(CountPixels(dst.get(), 0), 25 - 4);
}

TEST(Copies, NoSizeReachesOutsideEitherSurface) {
  // A screen-sized copy larger than both surfaces (the saved screen of a
  // form one border wider than the screen), copies far outside, mirrored and
  // stretched ones, and sizes that would overflow: the sanitizers see every
  // access, and only the overlap is written.
  SurfacePtr src(CreateSurface(240, 320, true)), dst(CreateSurface(240, 320, false));
  FillSurface(src.get(), 7);
  DcPtr sdc(CreateDc(src.get())), ddc(CreateDc(dst.get()));
  DcPtr area(CreateDcForArea(src.get(), 200, 300, 242, 328));
  constexpr int kHuge = 0x7FFFFFFF;
  const struct {
    int x, y, w, h, sx, sy, sw, sh;
    int written;  // destination pixels that get the source's 7
  } copies[] = {
      {0, 0, 242, 328, 0, 0, 242, 328, 240 * 320},   {-5, -5, 242, 328, 3, 3, 242, 328, 232 * 312},
      {230, 310, 50, 50, -20, -20, 50, 50, 0},        {0, 0, 240, 320, 200, 300, -400, -600, 120 * 160},
      {0, 0, 480, 640, 0, 0, 242, 328, 240 * 320},    {10, 10, kHuge, kHuge, 0, 0, kHuge, kHuge, 0},
      {-kHuge, -kHuge, 10, 10, kHuge, kHuge, 10, 10, 0}, {0, 0, -kHuge, 10, 0, 0, 10, -kHuge, 0},
  };
  for (const auto& c : copies) {
    FillSurface(dst.get(), 0);
    if (c.w == c.sw && c.h == c.sh)
      BitBlt(ddc.get(), c.x, c.y, c.w, c.h, sdc.get(), c.sx, c.sy);
    else
      StretchBlt(ddc.get(), c.x, c.y, c.w, c.h, sdc.get(), c.sx, c.sy, c.sw, c.sh);
    EXPECT_EQ(CountPixels(dst.get(), 7), c.written) << c.x << " " << c.y << " " << c.w << " " << c.h;
  }
  // From a context over part of a surface, larger than what is left of it.
  FillSurface(dst.get(), 0);
  BitBlt(ddc.get(), 0, 0, 242, 328, area.get(), 0, 0);
  EXPECT_EQ(CountPixels(dst.get(), 7), 40 * 20);
  TransparentBlt(ddc.get(), -100, -100, 500, 700, area.get(), -50, -50, 300, 400, PixelToColorRef(3));
}

TEST(Copies, ASurfaceDestroyedUnderAContextLastsUntilTheContextGoes) {
  // A window's backing replaced while a paint still holds its context: the
  // paint's copies and drawing reach the old surface, never freed memory
  // (the sanitizers check), and the old surface goes with the context.
  Surface* backing = CreateSurface(240, 320, false);
  Dc* paint = CreateDcForArea(backing, 0, 0, 242, 328);
  SurfacePtr saved(CreateSurface(240, 320, false));
  DcPtr savedDc(CreateDc(saved.get()));
  DestroySurface(backing);
  FillRect(paint, Rect{0, 0, 10, 10}, GetStockBrush(StockObject::WhiteBrush));
  EXPECT_TRUE(BitBlt(savedDc.get(), 0, 0, 242, 328, paint, 0, 0));
  EXPECT_EQ(GetSurfacePixel(saved.get(), 5, 5), 0x7FFF);
  DeleteDc(paint);  // frees the old backing
}

TEST(Copies, StretchNearestNeighbourMirrorAndKey) {
  SurfacePtr src(CreateSurface(2, 2, true));
  SetSurfacePixel(src.get(), 0, 0, 1);
  SetSurfacePixel(src.get(), 1, 0, 2);
  SetSurfacePixel(src.get(), 0, 1, 3);
  SetSurfacePixel(src.get(), 1, 1, 4);
  SurfacePtr dst(CreateSurface(4, 4, true));
  DcPtr sdc(CreateDc(src.get())), ddc(CreateDc(dst.get()));
  auto rows = [&]() {
    std::vector<std::vector<int>> out;
    for (int y = 0; y < dst->height; ++y) {
      std::vector<int> r;
      for (int x = 0; x < dst->width; ++x) r.push_back(GetSurfacePixel(dst.get(), x, y));
      out.push_back(r);
    }
    return out;
  };
  using Rows = std::vector<std::vector<int>>;
  StretchBlt(ddc.get(), 0, 0, 4, 4, sdc.get(), 0, 0, 2, 2);
  EXPECT_EQ(rows(), (Rows{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
  // Negative source width: mirrored left-right.
  StretchBlt(ddc.get(), 0, 0, 4, 2, sdc.get(), 2, 0, -2, 2);
  EXPECT_EQ(rows()[0], (std::vector<int>{2, 2, 1, 1}));
  EXPECT_EQ(rows()[1], (std::vector<int>{4, 4, 3, 3}));
  // Negative destination height: mirrored top-bottom.
  StretchBlt(ddc.get(), 0, 2, 2, -2, sdc.get(), 0, 0, 2, 2);
  EXPECT_EQ(rows()[0][0], 3);
  EXPECT_EQ(rows()[1][1], 2);
  // Shrinking samples pixel centres.
  SurfacePtr one(CreateSurface(1, 1, true));
  DcPtr odc(CreateDc(one.get()));
  StretchBlt(odc.get(), 0, 0, 1, 1, ddc.get(), 0, 0, 4, 4);
  EXPECT_EQ(GetSurfacePixel(one.get(), 0, 0), 4);

  // Keyed: pixels equal to the key leave the destination alone, stretched or not.
  FillSurface(dst.get(), 9);
  TransparentBlt(ddc.get(), 1, 1, 2, 2, sdc.get(), 0, 0, 2, 2, PixelToColorRef(4));
  EXPECT_EQ(rows(), (Rows{{9, 9, 9, 9}, {9, 1, 2, 9}, {9, 3, 9, 9}, {9, 9, 9, 9}}));
  FillSurface(dst.get(), 9);
  TransparentBlt(ddc.get(), 0, 0, 4, 4, sdc.get(), 0, 0, 2, 2, PixelToColorRef(1));
  EXPECT_EQ(rows(), (Rows{{9, 9, 2, 2}, {9, 9, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
}

TEST(SysColors, IndexFlagAndOutOfRange) {
  ResetSysColors();
  int before = SysColorChangeCount();
  const int idx[3] = {static_cast<int>(kSysColorIndexFlag) | kColorBtnFace, 99, kColorWindow};
  const ColorRef col[3] = {0x010203, 0x111111, 0x0000FF};
  SetSysColors(3, idx, col);
  EXPECT_EQ(GetSysColor(kColorBtnFace), 0x010203u);
  EXPECT_EQ(GetSysColor(static_cast<int>(kSysColorIndexFlag) | kColorWindow), 0x0000FFu);
  EXPECT_EQ(GetSysColorBrush(kColorWindow)->color, 0x0000FFu);
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(SysColorChangeCount(), before + 1);
  ResetSysColors();
  EXPECT_EQ(GetSysColor(kColorWindow), 0xFFFFFFu);
}
