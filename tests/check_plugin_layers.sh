#!/usr/bin/env bash
# The plug-in is built in layers, each on the ones below it: host/ (the
# binding to the host), common/ (services every control uses), controls/
# (one file per control) and, on top, the files at plugin/'s own level (the
# export and the registration). A file includes only headers of its own
# layer or of a layer below. Prints each include that runs upward, and each
# folder that is no layer, and fails.
#   check_plugin_layers.sh PLUGIN-DIR
set -euo pipefail
plugin=$(cd "$1" && pwd)

declare -A rank=([host]=0 [common]=1 [controls]=2 [.]=3)

# The layer of a file below plugin/, by its first folder ("." at the top).
layer_of() {
  local relative=${1#"$plugin"/}
  case "$relative" in */*) echo "${relative%%/*}" ;; *) echo . ;; esac
}

status=0
for folder in "$plugin"/*/; do
  name=$(basename "$folder")
  if [ -z "${rank[$name]+set}" ]; then
    echo "plugin/$name/ is no layer of the plug-in (host, common, controls)"
    status=1
  fi
done

while IFS= read -r file; do
  own=$(layer_of "$file")
  while IFS=: read -r line included; do
    # Quoted includes are found next to the file first, then from plugin/.
    if [ -e "$(dirname "$file")/$included" ]; then
      target=$(realpath -m "$(dirname "$file")/$included")
    else
      target=$(realpath -m "$plugin/$included")
    fi
    case "$target" in "$plugin"/*) ;; *) continue ;; esac
    other=$(layer_of "$target")
    [ -n "${rank[$other]+set}" ] || continue
    if [ "${rank[$other]}" -gt "${rank[$own]}" ]; then
      echo "plugin/${file#"$plugin"/}:$line: includes \"$included\", a layer above its own (${own/#./top})"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find "$plugin" -name '*.h' -o -name '*.cpp' | sort)
[ $status -eq 0 ] && echo "every include of the plug-in stays in its layer or goes below it"
exit $status
