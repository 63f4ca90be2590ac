# Sourced by the scripts that document the lists of Free Pascal units (one
# path per line, relative to the Free Pascal source tree):
#
#   corpus_find_tree || exit 77     sets fpc_src, false when it is missing
#   corpus_prepare LIST DIR         writes into DIR:
#     files.txt     the listed files with their whole paths
#     includes.txt  the include folders the listed packages need: every
#                   folder of their package that holds include files, and
#                   the run-time library's
#     guessed.txt   the folders a new user would guess without reading any
#                   build file: each listed unit's own folder and the one
#                   above it, the inc/, unix/, linux/ and x86_64/ folders in
#                   either, and the run-time library's include folders
#                   (rtl/inc, rtl/objpas and its sysutils/ and classes/,
#                   rtl/unix, rtl/linux, rtl/linux/x86_64, rtl/x86_64)

corpus_find_tree() {
  fpc_src=""
  local candidate
  for candidate in /usr/share/fpcsrc/3.2.2 $(dpkg -L fpc-source-3.2.2 2>/dev/null | grep -E '/fpcsrc/[^/]+$' | head -1); do
    [ -d "$candidate/packages" ] && { fpc_src=$candidate; return 0; }
  done
  echo "The Free Pascal source tree (Debian package fpc-source-3.2.2) is not installed."
  return 1
}

corpus_rtl_folders() {
  local p
  for p in rtl/inc rtl/objpas rtl/objpas/sysutils rtl/objpas/classes rtl/unix rtl/linux rtl/linux/x86_64 rtl/x86_64; do
    echo "$fpc_src/$p"
  done
}

corpus_prepare() {
  local list=$1 work=$2 package file dir base sub
  sed -e 's/\r$//' -e '/^$/d' "$list" | sed "s|^|$fpc_src/|" > "$work/files.txt"
  sed -e "s|^$fpc_src/||" "$work/files.txt" | awk -F/ '$1=="packages"{print $1"/"$2} $1!="packages"{print $1}' | sort -u > "$work/packages.txt"
  {
    corpus_rtl_folders
    while read -r package; do
      find "$fpc_src/$package" -type f \( -name '*.inc' -o -name '*.INC' \) -printf '%h\n'
    done < "$work/packages.txt"
  } | awk '!seen[$0]++' > "$work/includes.txt"
  {
    while read -r file; do
      dir=$(dirname "$file")
      echo "$dir"
      echo "$(dirname "$dir")"
      for base in "$dir" "$(dirname "$dir")"; do
        for sub in inc unix linux x86_64; do [ -d "$base/$sub" ] && echo "$base/$sub"; done
      done
    done < "$work/files.txt"
    corpus_rtl_folders
  } | awk '!seen[$0]++' > "$work/guessed.txt"
}
