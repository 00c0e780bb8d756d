#!/bin/sh
# The program started twice on a damaged preference file:
#   program_damaged_prefs.sh PROGRAM FOLDER
# The first start says once that the file was damaged, keeps it byte for byte
# as prefs.bin.bad and saves the defaults at its stop; the second start says
# nothing about it and saves again.
set -e
program=$1
folder=$2
config=$folder/config/noctivane
rm -rf "$folder"
mkdir -p "$folder/run" "$config"
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/config"
printf 'a preference value cut short' > "$config/prefs.bin"
cp "$config/prefs.bin" "$folder/original"

"$program" --home "$folder/home" --headless 2> "$folder/first.log"
test "$(grep -c 'The preferences file .* was damaged' "$folder/first.log")" -eq 1
cmp "$folder/original" "$config/prefs.bin.bad"
test "$(wc -c < "$config/prefs.bin")" -eq 2096

"$program" --home "$folder/home" --headless 2> "$folder/second.log"
if grep -q 'was damaged' "$folder/second.log"; then exit 1; fi
cmp "$folder/original" "$config/prefs.bin.bad"
test "$(wc -c < "$config/prefs.bin")" -eq 2096
