#!/usr/bin/env bash
# Builds the program and runs it. Arguments go to the program.
# Only what the program needs is built: the program, its resources and mkdata.
# On first use the program folder's data/ is built from the installed catalogs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$top/build/main/noctivane" ]; then
  echo "noctivane: first build of the program (about a minute and a half on two cores; later runs start in seconds)"
fi
bash "$top/scripts/build.sh" noctivane noct_res mkdata
home="${NOCTIVANE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/noctivane}"
if [ ! -f "$home/data/noctivane_default_stars.ppc" ]; then
  echo "noctivane: building the catalogs from the installed packages into $home/data (a few seconds, first run only)"
  mkdir -p "$home"
  "$top/build/tools/mkdata/mkdata" --npm "$top/tools/mkdata/npm/node_modules" \
    --deb "$top/tools/mkdata/deb" --eyepieces "$top/data/eyepieces.txt" "$home/data"
fi
exec "$top/build/main/noctivane" "$@"
