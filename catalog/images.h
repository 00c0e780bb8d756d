// Object pictures: JPEG files in folders under the program folder, one folder
// per kind of picture and, for object pictures, per catalog. A picture that is
// missing is fetched from the data server while the network is up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ImageFolderKind values: 0 object pictures by catalog ("img\<catalog>\"),
// 1 the user's own shots, 3 Mars, 4 the Moon, 5 the small Moon, 6 maps. 2 and
// values above 6 are no folder.
enum ImageFolderKind { kImageObject = 0, kImageShot = 1, kImageMars = 3, kImageMoon = 4, kImageSmallMoon = 5,
                       kImageMap = 6 };

// The current picture: what DrawObjectImage draws and the slide show steps.
constexpr std::size_t kImageFileNameSize = 40;
extern char imageFileName[kImageFileNameSize];  // lower-case name with ".jpg"
extern int32_t imageFolderKind;
extern int32_t imageCatalog;  // catalog row of an object picture
extern int32_t slideIndex;    // slide show: list position after the entry shown

// Pictures smaller than this are no picture (an error page, a cut answer).
constexpr std::size_t kMinPictureBytes = 2001;
// The largest answer a picture request takes.
constexpr std::size_t kMaxPictureBytes = 320000;

// The folder of a folder kind ("img\messier" for kind 0 and catalog 40 ...);
// null for a kind without a folder.
const char* ImageFolder(int folderKind, int catalog);

// The picture's path relative to the program folder ("img\ngc\ngc 224.jpg"):
// the name (at most 29 characters) in lower case, cut at its first comma,
// made one safe file-name component. For constellations (kind 0, catalog 13)
// the name is a row number whose abbreviation names the file; for Mars the
// words before the name's last blank. Empty for a kind without a folder, an
// unusable name or a constellation row out of range.
std::string ObjectImagePath(const char* name, int folderKind, int catalog);

// 1 when the picture exists, or was just fetched from the data server: an
// answer with a 2xx status, a JPEG signature and more than 2000 bytes, written
// whole into its existing folder. No server, no network, a refused answer: 0
// without a message. A folder kind without a folder: "Unkown image folder".
// Sets imageCatalog.
int GetObjectImage(const char* name, int folderKind, int catalog);

// True for data that begins with the JPEG signature.
bool IsJpegData(const uint8_t* data, std::size_t size);
