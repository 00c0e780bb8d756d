// mkdata: builds the shipped databases of the data folder from public catalogs
// installed as Debian and npm packages. Parsers of each source format, the
// builders of each database, and BuildDataFolder that runs them all.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalog/records.h"

namespace mkdata {

// ---- where the sources are ------------------------------------------------------

struct SourcePaths {
  std::string root = "/";     // prefix of the Debian package files ("/" on a real system)
  std::string npmModules;     // folder holding d3-celestial/ and world-atlas/
  std::string debRoot;        // folder holding Debian packages unpacked, not installed (gpredict/)
};

// Reads a whole file (gzip-compressed when gz). false with a message when missing.
bool ReadText(const std::string& path, std::string* out, std::string* error, bool gz = false);

// ---- stars ------------------------------------------------------------------------

struct BscStar {
  int hr = 0;
  double ra = 0, dec = 0, mag = 0;  // hours, degrees (J2000), V
  int flamsteed = 0;
  char greek = 0;                   // symbol-font letter, 0 none
  int greekIndex = 0;
  std::string constellation;        // three-letter abbreviation, may be empty
};
// xplanet's stars/BSC: `Dec RA Mag "Name" BSN HD SAO`.
std::vector<BscStar> ParseBsc(const std::string& text);

// Stellarium cross-id.dat: HR -> HIP.
std::map<int, int> ParseCrossIdHrToHip(const std::string& text);

struct HipStar {
  int hip = 0;
  double ra = 0, dec = 0, mag = 0;
  double bv = 0;
  bool hasBv = false;
};
// d3-celestial stars.*.json (GeoJSON, lon = RA degrees folded into -180..180).
bool ParseD3Stars(const std::string& text, std::vector<HipStar>* out, std::string* error);

// star_names.fab: `HIP|_("Name") refs`, in file order.
std::vector<std::pair<int, std::string>> ParseStarNamesFab(const std::string& text);
// constellationship.fab: `Abbr N hip1 hip2 ...`; the unique segments in file order.
std::vector<std::pair<int, int>> ParseConstellationFab(const std::string& text);

// One star of a packed star catalog (id 0: a star without identifier).
struct CatalogStar {
  uint32_t id = 0;
  double ra = 0, dec = 0, mag = 0;  // hours, degrees (J2000), V
  int8_t colour = 0;
};
// The Tycho-2 subset of the astrometry index FITS file: every star with its
// place and VT magnitude, in file order; none carries an identifier or colour.
bool ReadTychoIndex(const std::string& path, std::vector<CatalogStar>* out, std::string* error);

// Packing helpers shared with the tests.
void PackRaDec(double raHours, double decDeg, int8_t out[6]);
uint8_t PackMagnitude(double mag);   // x 16, 0..255 (brighter than 0 -> 0)
int8_t ColourCode(double bv, bool has);  // B-V x 10 rounded, 0 when unknown

// ---- deep sky ---------------------------------------------------------------------

struct DeepSkyObject {
  int catalog = 0;      // CatalogId
  int number = 0;
  int kind = 0;         // ObjectKind
  double ra = 0, dec = 0;
  double mag = 99.9;    // 99.9 unknown
  double size1 = 0, size2 = 0;
  int typeCode = 0;
  std::string name;     // proper name (Windows-1252), may be empty
  std::vector<std::pair<int, int>> crossIds;  // further catalog / number
  bool exists = true;   // false for objects the sources mark nonexistent
};

// OpenNGC rows of KStars' OpenNGC.kscat (SQLite). Messier numbers go to
// messierOf (key: catalog*100000+number of the NGC/IC object, value M number);
// M40 and M45, which have no NGC or IC number, come back with catalog Messier.
bool ReadOpenNgc(const std::string& path, std::vector<DeepSkyObject>* out, std::string* error);

// Stellarium nebulae/default/catalog.dat (gzip of a big-endian data stream):
// one object per record with its designations in the catalogs we know.
struct StelDso {
  double ra = 0, dec = 0, major = 0, minor = 0;  // hours, degrees, arcmin
  double bmag = 99.9, vmag = 99.9;                // as the source gives them, 99.9 unknown
  double mag = 99.9;                              // visual: VisualMagnitude of the two
  int type = -1;
  std::map<int, int> ids;  // CatalogId -> number (plus kCatMessier, kCatCaldwell)
};
bool ParseStellariumDso(const std::vector<uint8_t>& raw, std::vector<StelDso>* out, std::string* error);
// Stellarium's object types 0..3: galaxies (plain, active, radio, interacting).
bool IsStellariumGalaxy(int type);

// The visual magnitude the databases carry: V where the source has it; for a
// galaxy with only a blue magnitude B - 0.9 (the mean B-V of galaxies); for
// any other object with only B, B. 99.9 when neither is known (99 and above).
double VisualMagnitude(double b, double v, bool galaxy);
// OpenNGC's magnitude column is the blue magnitude: each NGC / IC object
// takes its visual magnitude from the Stellarium record of the same number
// (its V, else its B) and OpenNGC's B when that record has none. The UGC
// numbers of those records join the objects' cross identifiers.
void ApplyVisualMagnitudes(std::vector<DeepSkyObject>* ngcIc, const std::vector<StelDso>& stel);

// d3-celestial dsos.*.json: desig -> (class code text, object) for C9, C41, C99 and class codes.
struct D3Dso {
  std::string id, desig, type, morph;
  double ra = 0, dec = 0, mag = 99.9, size1 = 0, size2 = 0;
};
bool ParseD3Dsos(const std::string& text, std::vector<D3Dso>* out, std::string* error);

// The integers of the array `var name = [n, n, ...];` of a Stellarium script,
// in file order: the NGC numbers of its observing lists. false with a message
// when the array is missing or holds anything but numbers.
bool ParseScriptNumbers(const std::string& text, const std::string& name, std::vector<int>* out,
                        std::string* error);

// The observing lists, NGC numbers in their scripts' order: the Herschel 400
// (scripts/common_objects.inc, `h400`) and the best of the NGC
// (scripts/best_ngc.ssc, `objlist`).
struct ObservingLists {
  std::vector<int> herschel;
  std::vector<int> bestNgc;
};

// The two deep-sky editions: records 0..1129 (both) and the full catalog ranges.
// A designation under which the database keeps no record of its own: the
// object is kept under `to` (catalog, number), its best-known designation.
struct Alias {
  int catalog = 0, number = 0;
  int toCatalog = 0, toNumber = 0;
};
struct DeepSkyBuild {
  std::vector<DeepSkyObject> records;  // record number = index
  std::vector<std::string> warnings;
  std::vector<Alias> aliases;          // large edition: sorted by catalog, then number
};
DeepSkyBuild BuildSmallEdition(const std::vector<DeepSkyObject>& ngcIc, const std::vector<StelDso>& stel,
                               const std::vector<D3Dso>& d3, const ObservingLists& lists);
// One record per object: a Stellarium object that carries an NGC, IC,
// Messier or Caldwell number the database holds, or that lies within an
// arcminute of a kept object of the same kind, gets no record in the other
// catalogs; its designations there become aliases. The other catalogs take
// their turn from the best known (Melotte, Collinder, Barnard, Sharpless ...)
// to UGC, each keeping the objects no catalog before it holds.
DeepSkyBuild BuildLargeEdition(const DeepSkyBuild& small, const std::vector<DeepSkyObject>& ngcIc,
                               const std::vector<StelDso>& stel);

// ---- Moon, Mars ------------------------------------------------------------------------

struct PlanetFeature {
  std::string body, name, descriptor;
  double lat = 0, lon = 0, size = 0;  // degrees (lon 0..360 E), km
};
std::vector<PlanetFeature> ParseNomenclature(const std::string& text);
// Up to 897 near-side Moon features and the Mars features (with landing sites).
std::vector<MoonFeatureRecord> SelectMoonFeatures(const std::vector<PlanetFeature>& all);
std::vector<MarsFeatureRecord> SelectMarsFeatures(const std::vector<PlanetFeature>& all, const std::string& markers);

// ---- locations, eyepieces, comets, satellites ----------------------------------------

// ISO 3166 table (iso3166.tab): country name -> two-letter code.
std::map<std::string, std::string> ParseIsoTable(const std::string& text);
// "48° 51' 00"" -> 48.85. NaN when not a DMS text.
double ParseDms(const std::string& text);
bool ReadCities(const std::string& path, const std::map<std::string, std::string>& iso,
                std::vector<LocationRecord>* out, std::string* error);
std::vector<EyepieceRecord> ParseEyepieceList(const std::string& text);
bool ParseCometsJson(const std::string& text, std::vector<CometRecord>* out, std::string* error);
// gpredict's satdata/satellites.dat: a [catalog number] section per satellite
// with the keys NAME, TLE1 and TLE2, in file order. A set without a name or
// whose element lines fail the checksum and layout check is left out and
// counted in refused.
std::vector<SatelliteRecord> ParseGpredictSatellites(const std::string& text, int* refused);

// ---- pictures ----------------------------------------------------------------------------

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 8-bit RGB, rows top to bottom
};
// A PNG or JPEG file, told by its first bytes; transparency is composed over black.
bool ReadImage(const std::string& path, Image* out, std::string* error);
bool WriteJpeg(const std::string& path, const Image& img, int quality, std::string* error);
// Each target pixel is the mean of the source area it covers.
Image ResizeImage(const Image& src, int width, int height);

// Globe maps are cylindrical, at most this wide and half as high.
constexpr int kMaxMapWidth = 1024;
// Ring maps are square; the program draws the picture's half width at pi/3 of
// its ring scale, which is 12/5 of the globe radius: so many planet radii.
constexpr int kRingMapSize = 512;
constexpr double kRingPictureRadii = 3.14159265358979323846 / 3.0 * 12.0 / 5.0;
// Object pictures: longest side.
constexpr int kMaxPictureSide = 480;

// A face-on ring picture from a radial profile (row 0, inner to outer edge),
// black outside the rings (the colour the program skips).
Image RenderRingMap(const Image& profile, double innerRadius, double outerRadius, int size);

struct MapSource {
  std::string name;    // the map name; the file is maps/<name>_map.jpg
  std::string source;  // below usr/share, empty when no package has the map
  double ringInner = 0, ringOuter = 0;  // ring maps: the profile's radii in planet radii
};
// The 33 maps in map-id order.
const std::vector<MapSource>& SphereMapSources();
// Writes every map whose source exists; the others are listed in missing.
// The number written, -1 with a message when a file cannot be written.
int BuildSphereMaps(const std::string& share, const std::string& mapsDir, std::vector<std::string>* missing,
                    std::string* error);

// The picture folder and lower-case object name of a package picture file
// ("m31.png" -> messier, m31; "n869-884spano.png" -> ngc, ngc869); false for
// pictures of catalogs the program does not have.
bool PictureTarget(const std::string& fileName, std::string* folder, std::string* name);
// Object pictures img/<folder>/<name>.jpg from the package pictures; a Messier
// picture is also written under messierAlias[M number] (folder, name) when no
// picture of that name exists. The number written, -1 on a write failure.
int BuildObjectPictures(const std::string& nebulaeDir, const std::string& imgDir,
                        const std::map<int, std::pair<std::string, std::string>>& messierAlias, std::string* error);

// ---- writing ------------------------------------------------------------------------------

// One database: header {version, type, count, size} and the record bytes.
bool WriteDatabase(const std::string& path, const char (&type)[5], uint32_t version, uint32_t recordSize,
                   const std::vector<uint8_t>& records, std::string* error);

// Builds every file into a temporary folder beside dataDir and renames it into
// place at the end. false with a message naming the missing package on failure.
bool BuildDataFolder(const SourcePaths& src, const std::string& dataDir, const std::string& eyepieceList,
                     std::string* error);

}  // namespace mkdata
