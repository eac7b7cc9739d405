#!/bin/bash
# Checks the #include lines of the program's sources against the order of its folders:
#
#   startup -> cli -> screens -> search, maintenance, music -> library -> ui -> state -> platform
#   -> text
#
# A folder may include its own headers and those of the folders below it, never one above it;
# search, maintenance and music stand side by side and do not include one another; library
# does not include ui, since the file formats need no drawing. Only platform/ includes
# ncurses, libopenmpt, CUPS, PulseAudio or the POSIX I/O headers, and every include of the
# program's own headers names them from src/ (no "..").
# Usage: check_layers.sh [source directory, default src]. Prints every fault; exits 1 on any.
set -u
src=${1:-src}
if [ ! -d "$src" ]; then
  echo "check_layers: no source directory $src" >&2
  exit 2
fi

# The folders each folder may include, itself among them.
allowed_for() {
  local low="state platform text"
  case $1 in
    text) echo "text" ;;
    platform) echo "platform text" ;;
    state) echo "$low" ;;
    ui) echo "ui $low" ;;
    # The file formats need no drawing: library/ stands above ui/ but does not include it.
    library) echo "library $low" ;;
    search | maintenance | music) echo "$1 library ui $low" ;;
    screens) echo "screens search maintenance music library ui $low" ;;
    cli) echo "cli search maintenance music library ui $low" ;;
    startup) echo "startup screens search maintenance music library ui $low" ;;
    *) return 1 ;;
  esac
}

# System headers that only the platform layer includes.
platform_only='^(n?cursesw?\.h|ncursesw/.*|term\.h|termios\.h|libopenmpt/.*|cups/.*|pulse/.*|unistd\.h|fcntl\.h|dirent\.h|poll\.h|sys/.*)$'

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'

faults=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  case $rel in
    */*) folder=${rel%%/*} ;;
    *) folder="" ;;  # main.cpp and other top-level files may include any folder
  esac
  if [ -n "$folder" ] && ! allowed=$(allowed_for "$folder"); then
    echo "$rel: folder '$folder' has no place in the layer order (add it to tools/check_layers.sh)"
    faults=$((faults + 1))
    continue
  fi
  line=0
  while IFS= read -r text; do
    line=$((line + 1))
    [[ $text =~ $include_line ]] || continue
    kind=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    if [ "$kind" = "<" ]; then
      if [ "$folder" != platform ] && [[ $target =~ $platform_only ]]; then
        echo "$rel:$line: <$target> is for platform/ only"
        faults=$((faults + 1))
      fi
      continue
    fi
    if [[ $target == *..* ]]; then
      echo "$rel:$line: \"$target\" climbs out of its folder; name it from src/"
      faults=$((faults + 1))
      continue
    fi
    [ -z "$folder" ] && continue
    case $target in
      */*) to=${target%%/*} ;;
      *) continue ;;  # a file beside this one
    esac
    if [ ! -d "$src/$to" ]; then
      continue  # not one of the program's folders
    fi
    if [[ " $allowed " != *" $to "* ]]; then
      echo "$rel:$line: $folder/ includes \"$target\", from $to/ which is not below it"
      faults=$((faults + 1))
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$faults" -ne 0 ]; then
  echo "check_layers: $faults include(s) against the layer order"
  exit 1
fi
echo "check_layers: every include of $src points downwards"
