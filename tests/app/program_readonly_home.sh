#!/bin/sh
# The program started on a program folder it cannot write:
#   program_readonly_home.sh PROGRAM FOLDER
# The comet database's writable copy cannot be made there: the start says so
# with the folder's own reason ("Permission denied"), not with the missing
# folder's. The superuser writes anywhere, so it runs the program as nobody.
set -e
program=$1
folder=$2
chmod -R u+w "$folder" 2>/dev/null || true
rm -rf "$folder"
mkdir -p "$folder/run" "$folder/config" "$folder/home/data"
# A comet database of no records: version 1, type pl11, 0 records of 128 bytes.
printf '\001\000\000\000\061\061\154\160\000\000\000\000\200\000\000\000' > "$folder/home/data/noctivane_comet.ppc"
chmod -R a+rX "$folder"
chmod 555 "$folder/home"
run() { "$program" --home "$folder/home" --headless; }
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$folder/run" "$folder/config"
  run() { setpriv --reuid=65534 --regid=65534 --clear-groups "$program" --home "$folder/home" --headless; }
fi
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/config"
run > "$folder/said.log" 2>&1
grep -q 'noctivane_comet.ppc could not be prepared in usercatalogs/data/: Permission denied' "$folder/said.log"
if grep -q 'No such file or directory' "$folder/said.log"; then exit 1; fi
test ! -e "$folder/home/usercatalogs"
chmod 755 "$folder/home"
