#!/bin/sh
# The program started on a program folder it cannot write:
#   program_readonly_home.sh PROGRAM FOLDER
# The comet database's writable copy cannot be made there: the start says so
# with the folder's own reason ("Permission denied"), not with the missing
# folder's. The superuser writes anywhere, so it runs the program as nobody,
# from a copy of the program and folders under /tmp: the build folder may lie
# where nobody cannot enter (the superuser's home). Ends with 77 (skipped)
# when nobody cannot be made to run it there.
set -e
program=$1
folder=$2
as_nobody=false
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing, nobody cannot run the program"; exit 77; }
  as_nobody=true
  # The results stay where the caller looks; the run happens in /tmp.
  chmod -R u+w "$folder" 2>/dev/null || true
  rm -rf "$folder"
  mkdir -p "$folder"
  scratch=$(mktemp -d /tmp/noct-readonly-home-XXXXXX)
  trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
  chmod 755 "$scratch"
  mkdir "$scratch/bin"
  cp "$program" "$scratch/bin/noctivane"
  # The bitmap resources lie beside the program (when they were built).
  if [ -d "$(dirname "$program")/res" ]; then cp -RL "$(dirname "$program")/res" "$scratch/bin/res"; fi
  chmod -R a+rX "$scratch/bin"
  program=$scratch/bin/noctivane
  said=$folder/said.log
  folder=$scratch/run-folder
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$program"; then
    echo "skipped: nobody cannot run a program from $scratch (/tmp mounted noexec?)"
    exit 77
  fi
else
  said=$folder/said.log
fi
chmod -R u+w "$folder" 2>/dev/null || true
rm -rf "$folder"
mkdir -p "$folder/run" "$folder/config" "$folder/home/data"
# A comet database of no records: version 1, type pl11, 0 records of 128 bytes.
printf '\001\000\000\000\061\061\154\160\000\000\000\000\200\000\000\000' > "$folder/home/data/noctivane_comet.ppc"
chmod -R a+rX "$folder"
chmod 555 "$folder/home"
run() { "$program" --home "$folder/home" --headless; }
if $as_nobody; then
  chown 65534:65534 "$folder/run" "$folder/config"
  run() { setpriv --reuid=65534 --regid=65534 --clear-groups "$program" --home "$folder/home" --headless; }
fi
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/config"
run > "$said" 2>&1 || { cat "$said"; exit 1; }
cat "$said"
grep -q 'noctivane_comet.ppc could not be prepared in usercatalogs/data/: Permission denied' "$said"
if grep -q 'No such file or directory' "$said"; then exit 1; fi
test ! -e "$folder/home/usercatalogs"
chmod 755 "$folder/home"
