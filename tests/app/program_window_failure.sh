#!/bin/sh
# The program whose main window cannot be made (NOCTIVANE_FAULT=window):
#   program_window_failure.sh PROGRAM FOLDER
# Headless it says "Can't Create window" once on standard error and ends with
# 1. In the desktop front end (the dummy video driver) it says it once on
# standard error too, and in its own box in the desktop window, which waits
# for the user: a stop then ends the program with 1. A start after either
# runs.
set -e
program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder/run"
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/config"
unset DISPLAY WAYLAND_DISPLAY

code=0
NOCTIVANE_FAULT=window "$program" --home "$folder/home" --headless 2> "$folder/headless.log" || code=$?
cat "$folder/headless.log"
test "$code" -eq 1
test "$(grep -c "Can't Create window" "$folder/headless.log")" -eq 1

NOCTIVANE_FAULT=window SDL_VIDEODRIVER=dummy "$program" --home "$folder/home" 2> "$folder/desktop.log" &
pid=$!
i=0
while [ ! -e "$folder/run/noctivane.lock" ] && [ $i -lt 300 ] && kill -0 $pid 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
sleep 1
kill -0 $pid  # the box waits
kill -TERM $pid
code=0
wait $pid || code=$?
cat "$folder/desktop.log"
test "$code" -eq 1
test "$(grep -c "Can't Create window" "$folder/desktop.log")" -eq 1

# Nothing was left behind that keeps the next start from running.
"$program" --home "$folder/home" --headless 2> "$folder/after.log"
