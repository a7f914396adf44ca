#!/usr/bin/env bash
# Checks that the code under src/ keeps to its layers: a folder includes only
# itself and the folders below it, the outside libraries are included only
# where they are allowed, and files are opened directly only by the platform
# and the resources. Prints each breach as `file:line: what (why)` and exits
# with 1 if there is any; otherwise prints one line and exits with 0.
#
#   scripts/check-layers.sh [SRC_DIR]    (SRC_DIR defaults to src/ of this tree)
set -euo pipefail

# Which folders of src/ each folder may include ("platform/...", "saved/...").
# Layers, lowest first: platform, resources, saved, input | audio,
# script | capture, screens, app. Folders on one rank (input and audio,
# script and capture) stand side by side and do not include each other.
allowed_folders=(
  "platform:  platform"
  "resources: resources platform"
  "saved:     saved resources platform"
  "input:     input saved resources platform"
  "audio:     audio saved resources platform"
  "script:    script input audio saved resources platform"
  "capture:   capture input audio saved resources platform"
  "screens:   screens script capture input audio saved resources platform"
  "app:       app screens script capture input audio saved resources platform"
)

# The outside libraries with their headers (an extended regular expression on
# the name between <> or "") and the folders that may include them.
allowed_libraries=(
  "SDL        ^(SDL[A-Za-z0-9_]*\.h|SDL2/)                          platform"
  "FreeType   ^(ft2build\.h|freetype/)                               platform"
  "fontconfig ^fontconfig/                                           platform"
  "iconv      ^iconv\.h$                                             platform"
  "FFmpeg     ^lib(avformat|avcodec|avutil|swscale|swresample)/      platform"
  "libpng     ^png(conf)?\.h$                                        platform resources"
  "vorbis     ^(vorbis|ogg)/                                         audio"
)

# The folders that may open files and list folders themselves (fopen, open,
# the fstreams, opendir, directory_iterator); everything else goes through
# them (resources/SafeFile.h, resources/AtomicFile.h, platform/os/Os.h).
allowed_openers="platform resources"

root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
src=${src%/}

mapfile -t files < <(find "$src" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' \
  -o -name '*.hpp' -o -name '*.inl' \) | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "check-layers: no C++ files under $src" >&2; exit 2; }

# Shown paths are relative to the tree's root when SRC_DIR lies inside it.
case "$src" in
  "$root"/*) shown_prefix="$root/" ;;
  *) shown_prefix="" ;;
esac

read -r -d '' program <<'AWK' || true
BEGIN {
  n = split(ENVIRON["LAYER_FOLDERS"], rows, "\n")
  for (i = 1; i <= n; i++) {
    split(rows[i], cols, ":")
    name = cols[1]; gsub(/[ \t]/, "", name)
    list = cols[2]; gsub(/[ \t]+/, " ", list)
    may[name] = " " list " "
    known[name] = 1
  }
  libs = split(ENVIRON["LAYER_LIBRARIES"], rows, "\n")
  for (i = 1; i <= libs; i++) {
    c = split(rows[i], cols, /[ \t]+/)
    libName[i] = cols[1]; libRe[i] = cols[2]; libMay[i] = " "
    for (k = 3; k <= c; k++) libMay[i] = libMay[i] cols[k] " "
  }
  n = split(openers, names, " ")
  openersText = names[1]
  for (i = 2; i <= n; i++) openersText = openersText (i == n ? " and " : ", ") names[i]
  violations = 0; scanned = 0
}

function report(what, why) {
  printf "%s:%d: %s (%s)\n", shown, FNR, what, why
  violations++
}

FNR == 1 {
  scanned++
  rel = substr(FILENAME, length(src) + 1)
  shown = FILENAME
  if (shown_prefix != "" && index(shown, shown_prefix) == 1)
    shown = substr(shown, length(shown_prefix) + 1)
  folder = (index(rel, "/") > 0) ? substr(rel, 1, index(rel, "/") - 1) : ""
  inComment = 0
  if (!(folder in known)) {
    report("file outside the layers", (folder == "" ? "src/ itself holds only folders" : \
           "folder " folder " is not in the table of scripts/check-layers.sh"))
    nextfile
  }
  folders[folder] = 1
}

# The code of a line without its comments and with its string and character
# literals emptied, so that prose and text do not count. A block comment may
# span lines.
function code_of(line,   out, tok, rest, found) {
  out = ""
  while (line != "") {
    if (inComment) {
      if (!index(line, "*/")) return out
      line = substr(line, index(line, "*/") + 2); inComment = 0; out = out " "
      continue
    }
    if (!match(line, /"|'|\/\/|\/\*/)) return out line
    out = out substr(line, 1, RSTART - 1)
    tok = substr(line, RSTART, RLENGTH)
    rest = substr(line, RSTART + RLENGTH)
    if (tok == "//") return out
    if (tok == "/*") { inComment = 1; line = rest; continue }
    if (tok == "\"") found = match(rest, /^([^"\\]|\\.)*"/)
    else found = match(rest, /^([^'\\]|\\.)*'/)
    out = out tok tok
    if (!found) return out
    line = substr(rest, RLENGTH + 1)
  }
  return out
}

!inComment && /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  header = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", header)
  sub(/[>"].*$/, "", header)
  opening = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", opening)
  opening = substr(opening, 1, 1)
  shownInclude = "#include " opening header (opening == "<" ? ">" : "\"")
  if (header ~ /(^|\/)\.\.\//) {
    report(shownInclude, "includes name their folder under src/, not a relative path")
    next
  }
  if (index(header, "/") > 0) {
    top = substr(header, 1, index(header, "/") - 1)
    if (top in known) {
      if (index(may[folder], " " top " ") == 0)
        report(shownInclude, "folder " folder " may not include " top)
      next
    }
  }
  for (i = 1; i <= libs; i++) {
    if (header ~ libRe[i]) {
      if (index(libMay[i], " " folder " ") == 0)
        report(shownInclude, "folder " folder " may not include " libName[i])
      next
    }
  }
  next
}

{ code = code_of($0) }

index(openers, " " folder " ") == 0 {
  # The calls and types that open files or list folders.
  what = ""
  if (code ~ /(^|[^A-Za-z0-9_])(fopen|freopen|fdopen)[ \t]*\(/) what = "fopen"
  else if (code ~ /(^|[^A-Za-z0-9_.>])(::)?(open|openat|creat)[ \t]*\(/) what = "open"
  else if (code ~ /(^|[^A-Za-z0-9_])(std::)?(basic_)?(i|o)?fstream([^A-Za-z0-9_]|$)/) what = "fstream"
  else if (code ~ /(^|[^A-Za-z0-9_])(fd)?opendir[ \t]*\(/) what = "opendir"
  else if (code ~ /directory_iterator/) what = "directory_iterator"
  if (what != "")
    report("opens a file directly (" what ")", "folder " folder " may not open files; only " \
           openersText " do")
}

END {
  if (violations > 0) {
    printf "check-layers: %d violation%s\n", violations, violations == 1 ? "" : "s"
    exit 1
  }
  nf = 0
  for (f in folders) nf++
  printf "check-layers: OK, %d files in %d folders keep to the layers\n", scanned, nf
}
AWK

LAYER_FOLDERS=$(printf '%s\n' "${allowed_folders[@]}") \
LAYER_LIBRARIES=$(printf '%s\n' "${allowed_libraries[@]}") \
  awk -v src="$src/" -v shown_prefix="$shown_prefix" -v openers=" $allowed_openers " \
  "$program" "${files[@]}"
