#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing,
# the npm catalogs and the unpacked Debian data that tools/mkdata reads.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg _; do
  case "$pkg" in ''|'#'*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == *"install ok installed"* ]] || missing+=("$pkg")
done < "$here/packages.txt"
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# npm packages read by tools/mkdata (d3-celestial, world-atlas), into a local folder.
if [ ! -d "$here/../tools/mkdata/npm/node_modules" ]; then
  if ! command -v npm >/dev/null; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
  fi
  echo "setup: installing the npm catalogs for mkdata"
  npm ci --ignore-scripts --no-audit --no-fund --prefix "$here/../tools/mkdata/npm"
fi
# Debian packages whose data mkdata reads without installing the program that
# ships it (gpredict's satellite element sets): downloaded with apt-get and
# unpacked into tools/mkdata/deb/<package>, outside git.
deb="$here/../tools/mkdata/deb"
if [ ! -f "$deb/gpredict/usr/share/gpredict/data/satdata/satellites.dat" ]; then
  echo "setup: unpacking the gpredict package's satellite element sets for mkdata"
  tmp=$(mktemp -d)
  chmod 755 "$tmp"  # apt-get's download user writes there
  if ! (cd "$tmp" && apt-get download -qq gpredict); then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    (cd "$tmp" && apt-get download -qq gpredict)
  fi
  mkdir -p "$deb"
  rm -rf "$deb/gpredict" "$deb/gpredict.part"
  dpkg-deb -x "$tmp"/gpredict_*.deb "$deb/gpredict.part"
  mv "$deb/gpredict.part" "$deb/gpredict"
  rm -rf "$tmp"
fi
