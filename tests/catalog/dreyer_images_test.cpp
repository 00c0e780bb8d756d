// Dreyer descriptions in plain words, and object pictures: their folders and
// file names, and the fetch of a missing one from the data server (a local
// server on 127.0.0.1), which keeps only a whole JPEG of more than 2000 bytes
// inside its own folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/globals.h"
#include "catalog/download.h"
#include "catalog/dreyer.h"
#include "catalog/images.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"
#include "tests/support/http_server.h"

namespace fs = std::filesystem;

namespace {

std::string Translate(const char* code) {
  char out[kDreyerTranslationSize];
  TranslateDreyer(code, out);
  return out;
}

TEST(TranslateDreyer, AbbreviationsInTableOrderWithTheirBlanks) {
  struct Case {
    const char* code;
    const char* words;
  } cases[] = {
      {"vF, S", "very faint ,  small "},
      {"!!!", "a magnificent "},
      {"!!", "very remarkable "},
      {"***", "triple star "},
      {"pB", "pretty bright "},        // "p" as pretty before B
      {"p", "preceding "},             // and preceding otherwise
      {"p of", "preceding  ofollowing "},  // o has no row, f is following
      {"pmE", "pretty much extended "},
      {"stell", "stellar "},           // stell is tried before st
      {"st 9", "stars from  9"},
      {"*10", "star 10"},
      {"13m", "13m"},                  // a digit run copies letters too
      {"(vF)", "(vF)"},                // nothing inside parentheses is expanded
      {"= M31", "=M31"},
      {"=", "="},
      {"xyz", "xyz"},
      {"", ""},
      {"eF, S, R, gbM", "extremely faint ,  small ,  round ,  gradually brighter middle "},
  };
  for (const Case& c : cases) EXPECT_EQ(Translate(c.code), c.words) << c.code;
}

TEST(TranslateDreyer, ALongCodeStaysInsideItsBuffer) {
  std::string code;
  for (int i = 0; i < 120; ++i) code += "bf,";
  const std::string words = Translate(code.c_str());
  EXPECT_LT(words.size(), kDreyerTranslationSize);
  EXPECT_GT(words.size(), 190u);
  const std::string digits(400, '7');
  EXPECT_EQ(Translate(digits.c_str()).size(), 195u);
}

TEST(ObjectImagePath, NamesAndFolders) {
  struct Case {
    const char* name;
    int kind, catalog;
    const char* path;
  } cases[] = {
      {"M31", 0, 40, "img\\messier\\m31.jpg"},
      {"NGC 224, Andromeda", 0, 42, "img\\ngc\\ngc 224.jpg"},
      {"IC434", 0, 29, "img\\ic\\ic434.jpg"},
      {"Abell 426", 0, 1, "img\\abell\\abell 426.jpg"},
      {"Sun", 0, 45, "img\\planet\\sun.jpg"},
      {"Mel20", 0, 7, "img\\misc\\mel20.jpg"},
      {"5", 0, 13, "img\\const\\ari.jpg"},       // row 5's abbreviation
      {"      5", 0, 13, "img\\const\\ari.jpg"},  // leading blanks skipped
      {"89", 0, 13, ""},                          // no such row
      {"And", 0, 13, ""},                         // not a row number
      {"planum_Olympia Planum", 3, 0, "mars\\planum_olympia.jpg"},
      {"Tycho", 4, 0, "moon\\tycho.jpg"},
      {"My shot", 1, 0, "shots\\my shot.jpg"},
      {"Tycho", 5, 0, "small_moon\\tycho.jpg"},
      {"Orion", 6, 0, "maps\\orion.jpg"},
      {"../../etc/passwd", 4, 0, "moon\\_.._etc_passwd.jpg"},
      {"..", 4, 0, ""},
      {"Tycho", 2, 0, ""},
      {"Tycho", 7, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectImagePath(c.name, c.kind, c.catalog), c.path) << c.name;
}

std::string Jpeg(size_t size) {
  std::string body(size, 'j');
  body[0] = '\xFF';
  body[1] = '\xD8';
  body[2] = '\xFF';
  return body;
}

// The picture server: the requested file decides the answer.
std::string PictureAnswer(const std::string& path) {
  using S = LoopbackHttpServer;
  auto asks = [&](const char* file) { return path.find(file) != std::string::npos; };
  if (asks("img%2Fmessier%2Fm1.jpg")) return S::Ok(Jpeg(2001));
  if (asks("img%2Fmessier%2Fm2.jpg")) return S::NotFound();
  if (asks("img%2Fmessier%2Fm3.jpg")) return S::Ok("<html>" + std::string(3000, ' ') + "</html>");
  if (asks("img%2Fmessier%2Fm4.jpg")) return S::Ok(Jpeg(2000));
  if (asks("img%2Fmessier%2Fm5.jpg")) return S::Ok(Jpeg(3000), 6000);  // the connection closes early
  if (asks("secret")) return S::Ok(Jpeg(3000));
  return S::NotFound();
}

class PictureFetch : public ::testing::Test {
 protected:
  TempFolder home;
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    fs::create_directories(home / "img/messier");
    fs::create_directories(home / "img/misc");
  }
  void TearDown() override {
    platform::SetProgramFolder("");
    dataServerBase.clear();
    SetNetworkUp(0);
  }
  // Every file under the program folder, relative.
  std::vector<std::string> Files() const {
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(home.path))
      if (e.is_regular_file()) r.push_back(fs::relative(e.path(), home.path).string());
    return r;
  }
};

TEST_F(PictureFetch, AMissingPictureIsFetchedWholeOrNotAtAll) {
  LoopbackHttpServer server(PictureAnswer);
  dataServerBase = server.Url("/");
  SetNetworkUp(1);
  EXPECT_EQ(GetObjectImage("M1", 0, 40), 1);
  EXPECT_EQ(ReadBytes(home / "img/messier/m1.jpg").size(), 2001u);
  EXPECT_NE(server.LastPath().find("param5=1&param6=img%2Fmessier%2Fm1.jpg"), std::string::npos);
  // A 404, an HTML page, exactly 2000 bytes, a cut answer, a name that climbs out.
  for (const char* name : {"M2", "M3", "M4", "M5"}) EXPECT_EQ(GetObjectImage(name, 0, 40), 0) << name;
  // A name that climbs out becomes one file name inside its own folder.
  EXPECT_EQ(GetObjectImage("../../secret", 0, 7), 1);
  EXPECT_NE(server.LastPath().find("param6=img%2Fmisc%2F_.._secret.jpg"), std::string::npos);
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"img/messier/m1.jpg", "img/misc/_.._secret.jpg"}));
  EXPECT_FALSE(fs::exists(fs::path(home.path).parent_path() / "secret.jpg"));
  for (const char* gone : {"img/messier/m2.jpg", "img/messier/m3.jpg", "img/messier/m4.jpg", "img/messier/m5.jpg"})
    EXPECT_FALSE(fs::exists(home / gone)) << gone;
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  // The picture now on disk is found without a request.
  const int requests = server.Requests();
  EXPECT_EQ(GetObjectImage("m1", 0, 40), 1);
  EXPECT_EQ(server.Requests(), requests);
}

// A 6,000-byte answer whose frame header says 16384 x 16384 pixels: more than
// the program draws. It is not kept, and the box names it and says why.
TEST_F(PictureFetch, APictureLargerThanTheProgramDrawsIsNotKept) {
  LoopbackHttpServer server([](const std::string& path) {
    // Start of image, a grey frame of 16384 x 16384, the start of its scan.
    std::string jpeg("\xFF\xD8\xFF\xC0\x00\x0B\x08\x40\x00\x40\x00\x01\x01\x11\x00"
                     "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00",
                     25);
    jpeg.resize(6000, '\0');
    return path.find("m42.jpg") != std::string::npos ? LoopbackHttpServer::Ok(jpeg) : LoopbackHttpServer::NotFound();
  });
  dataServerBase = server.Url("/");
  SetNetworkUp(1);
  EXPECT_EQ(GetObjectImage("M42", 0, 40), 0);
  EXPECT_FALSE(fs::exists(home / "img/messier/m42.jpg"));
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_EQ(platform::RecordedBoxes()[0].text,
            "The picture m42.jpg from the data server is not kept:\nit is 16384 x 16384 pixels, larger than the "
            "4096 x 4096 the program draws.");
}

TEST_F(PictureFetch, WithoutAServerAPictureIsMissingSilently) {
  SetNetworkUp(1);
  EXPECT_EQ(GetObjectImage("M31", 0, 40), 0);
  EXPECT_EQ(IsNetworkUp(), 0);  // later pictures do not try again
  EXPECT_TRUE(platform::RecordedBoxes().empty());
  // A picture that is there is found; a kind without a folder is reported.
  WriteBytes(home / "img/messier/m31.jpg", std::vector<uint8_t>(10, 1));
  EXPECT_EQ(GetObjectImage("M31", 0, 40), 1);
  EXPECT_EQ(imageCatalog, 40);
  EXPECT_EQ(GetObjectImage("M31", 2, 40), 0);
  ASSERT_EQ(platform::RecordedBoxes().size(), 1u);
  EXPECT_NE(platform::RecordedBoxes()[0].text.find("Unknown image folder"), std::string::npos);
}

}  // namespace
