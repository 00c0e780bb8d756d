#!/usr/bin/env sh
# Writes the versions of the packages the reference pictures depend on into
# PACKAGES.txt (run after the references were made again on a new machine).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/PACKAGES.txt"
sed -n '/^#/p' "$out" > "$out.new"
for p in fonts-dejavu-core libfreetype6 libjpeg62-turbo xplanet-images stellarium-data kstars-data xplanet \
         astrometry-data-tycho2-07-littleendian; do
  printf '%s %s\n' "$p" "$(dpkg-query -W -f='${Version}' "$p")" >> "$out.new"
done
mv "$out.new" "$out"
