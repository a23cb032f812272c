#!/usr/bin/env bash
# install-user.sh <installation folder of the build> <destination>
# Copies the program into the destination. User data survives: the INI file and the databases
# are copied only when the destination has none yet, and nothing under pic/ is ever replaced.
set -euo pipefail
src="$1"
dest="$2"
# The installation folder is recorded as one line of the settings store, where the backup tool
# reads it: a name with a line break in it would be cut there. Such a folder is refused before
# anything is written.
case "$dest" in /*) dest_full="$dest" ;; *) dest_full="$PWD/$dest" ;; esac
if [[ "$dest_full" == *$'\n'* || "$dest_full" == *$'\r'* ]]; then
  printf 'install-user.sh: the installation folder %q has a line break in its name; choose a folder whose name has none.\n' \
    "$dest_full" >&2
  exit 2
fi
mkdir -p "$dest"/{bin,conf/ReportControlSettings,conf/Styles,db,pic}

# Program files: everything but the user's data, replaced file by file (copy, then rename).
while IFS= read -r -d '' f; do
  rel="${f#"$src"/}"
  case "$rel" in
    conf/Tamrel.ini|db/*|pic/*|conf/ReportControlSettings/*) continue ;;
  esac
  mkdir -p "$dest/$(dirname "$rel")"
  cp -p "$f" "$dest/$rel.new.$$"
  mv -f "$dest/$rel.new.$$" "$dest/$rel"
done < <(find "$src" -type f -print0)

# User data: only when missing.
if [ -f "$src/conf/Tamrel.ini" ] && [ ! -e "$dest/conf/Tamrel.ini" ]; then
  cp -p "$src/conf/Tamrel.ini" "$dest/conf/Tamrel.ini"
fi
for db in info1.tmr info2.tmr; do
  if [ -f "$src/db/$db" ] && [ ! -e "$dest/db/$db" ]; then
    cp -p "$src/db/$db" "$dest/db/$db"
  fi
done
# The calendar library of this installation is the one registered for the user.
if [ -x "$dest/bin/tamrel_regsvr" ] && [ -f "$dest/bin/Kadrix.so" ]; then
  "$dest/bin/tamrel_regsvr" "$dest/bin/Kadrix.so"
fi
# Installation steps of the program's own parts (database creation, library registration).
if [ -x "$dest/TamrelSetup" ]; then
  "$dest/TamrelSetup" "$dest"
fi

# Record the installation folder in the machine-wide settings store (key
# "Software/TheTamrel2010/Path", value "Path"), where the backup tool looks for it. Only this
# installer writes the store; the section is replaced, everything else in the file kept.
store="${XDG_CONFIG_HOME:-$HOME/.config}/TheTamrel/machine-registry.ini"
mkdir -p "$(dirname "$store")"
dest_abs="$(cd "$dest" && pwd)"
tmp="$store.new.$$"
{
  if [ -f "$store" ]; then
    awk 'BEGIN { skip = 0 }
         /^[[:space:]]*\[/ { skip = (tolower($0) ~ /^[[:space:]]*\[software\/thetamrel2010\/path\][[:space:]]*$/) }
         !skip { print }' "$store"
  fi
  printf '[Software/TheTamrel2010/Path]\nPath="%s"\n' "$dest_abs"
} > "$tmp"
mv -f "$tmp" "$store"

# Desktop entries of the program and of the backup tool, so that both start from the desktop's
# menu. Each is written to a new file and renamed into place.
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
desktop_entry() { # <file name> <name> <comment> <executable>
  local exec_path="${4//\\/\\\\}"
  exec_path="${exec_path//\"/\\\"}"
  {
    printf '[Desktop Entry]\nType=Application\nVersion=1.0\n'
    printf 'Name=%s\nComment=%s\n' "$2" "$3"
    printf 'Exec="%s"\nPath=%s\nTerminal=false\nCategories=Office;\n' "$exec_path" "$dest_abs"
  } > "$apps/$1.new.$$"
  mv -f "$apps/$1.new.$$" "$apps/$1"
}
desktop_entry thetamrel.desktop "TheTamrel" "The synagogue office program" "$dest_abs/TheTamrel"
desktop_entry thetamrelbackup.desktop "TheTamrelBackUp" "Back up the TheTamrel database" "$dest_abs/TheTamrelBackUp"
