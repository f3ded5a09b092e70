#!/usr/bin/env bash
# Each room of the workbench includes only its own headers and those of the
# rooms its library is declared to use in workbench/CMakeLists.txt
# (vantrel_workbench_room(NAME USES vantrel_A vantrel_B)); the tool may
# include every room. Prints each include that breaks this and fails.
#   check_room_includes.sh WORKBENCH-DIR
set -euo pipefail
workbench=$1

declare -A uses
while read -r name rest; do
  uses[$name]=" $(sed -e 's/USES//' -e 's/vantrel_//g' <<<"$rest") "
done < <(sed -n 's/^vantrel_workbench_room(\([^)]*\)).*/\1/p' "$workbench/CMakeLists.txt")

status=0
for folder in "$workbench"/*/; do
  room=$(basename "$folder")
  [ "$room" = tool ] && continue
  if [ -z "${uses[$room]+set}" ]; then
    echo "workbench/$room/ is no room of workbench/CMakeLists.txt"
    status=1
    continue
  fi
  while IFS=: read -r file line included; do
    [ "$included" = "$room" ] && continue
    [ -d "$workbench/$included" ] || continue
    case "${uses[$room]}" in *" $included "*) continue ;; esac
    used=$(echo ${uses[$room]})
    echo "${file#"$workbench"/}:$line: the $room room may not include the $included room (it uses: ${used:-no other room})"
    status=1
  done < <(grep -Hn '^#include "[a-z]*/' "$folder"*.h "$folder"*.cpp 2>/dev/null |
           sed 's/^\([^:]*\):\([0-9]*\):#include "\([a-z]*\)\/.*/\1:\2:\3/')
done
[ $status -eq 0 ] && echo "every room includes only the rooms it uses"
exit $status
