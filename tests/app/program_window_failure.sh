#!/bin/sh
# The program whose main window cannot be made (NOCTIVANE_FAULT=window):
#   program_window_failure.sh PROGRAM FOLDER
# Headless and in the desktop front end (the dummy video driver, no display
# for a box of its own), it says "Can't Create window" once on standard error
# and ends with 1; a start after it runs.
set -e
program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder/run"
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/config"
unset DISPLAY WAYLAND_DISPLAY

for front in headless desktop; do
  if [ "$front" = headless ]; then set -- --headless; else set --; fi
  code=0
  NOCTIVANE_FAULT=window SDL_VIDEODRIVER=dummy "$program" --home "$folder/home" "$@" 2> "$folder/$front.log" || code=$?
  cat "$folder/$front.log"
  test "$code" -eq 1
  test "$(grep -c "Can't Create window" "$folder/$front.log")" -eq 1
done

# Nothing was left behind that keeps the next start from running.
"$program" --home "$folder/home" --headless 2> "$folder/after.log"
