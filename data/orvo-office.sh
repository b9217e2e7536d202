#!/bin/sh
# Starts Orvo Office as installed by its package. The suite keeps the user's records in its
# program folder, so every user gets a program folder of their own ("~/Orvo Office", or
# $ORVO_PROGRAM_DIR), laid on the first start: the empty tables, the help and the spelling
# dictionaries of the system's Hunspell packages under the names the suite knows them by.
set -eu
prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
lib=$prefix/lib/orvo-office
share=$prefix/share/orvo-office
folder="${ORVO_PROGRAM_DIR:-$HOME/Orvo Office}"

mkdir -p "$folder/Dict"
if [ ! -e "$folder/Data/orvodata.sqlite" ]; then
  mkdir -p -m 700 "$folder/Data"
  install -m 600 "$share/Data/orvodata.sqlite" "$folder/Data/orvodata.sqlite"
fi
[ -e "$folder/Help" ] || ln -s "$share/Help" "$folder/Help"
for pair in english:en_US french:fr_FR german:de_DE italian:it_IT spanish:es_ES; do
  name=${pair%%:*} locale=${pair#*:}
  [ -e "$folder/Dict/$name.dct" ] || ln -sf "/usr/share/hunspell/$locale.dic" "$folder/Dict/$name.dct"
  [ -e "$folder/Dict/$name.aff" ] || ln -sf "/usr/share/hunspell/$locale.aff" "$folder/Dict/$name.aff"
done
# An alias "OrvoData" the user already has (another installation's) is kept.
"$lib/orvo-mkdata" --alias-if-missing "$folder/Data" >/dev/null
ORVO_PROGRAM_DIR="$folder" exec "$lib/OrvoOffice" "$@"
