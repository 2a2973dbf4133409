#!/usr/bin/env bash
# Installing like a real program: cmake --install into a temporary prefix
# puts the binary, its message file and its manual page in place; the
# installed --help and manual page list the switches, the key families, the
# files and the limits; and the installed binary, started where no message
# file lies, finds the one in share/brimlock.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" install
build="$(dirname "$bin")"
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in bin/brimlock share/brimlock/BRIMLOCK.MSG share/man/man1/brimlock.1; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/brimlock" ] || fail "installed binary is not executable"

# --help: no terminal needed, status 0, everything a user looks for.
help="$("$prefix/bin/brimlock" --help)" || fail "--help status"
for word in /E /C /W /S=n /H=path /7 --version \
  cursor typing deleting formatting settings blocks search goto files windows \
  BRIMLOCK.MSG .BAK .SAV .SV1 share/brimlock "255 characters a line" "5,436 lines" "Exit status" \
  "F1 for help" Pasting ESCDELAY UTF-8 "CR LF"; do
  grep -qF -- "$word" <<<"$help" || fail "--help does not mention '$word'"
done
awk 'length($0) > 79 { exit 1 }' <<<"$help" || fail "--help has lines over 79 columns"

# The manual page renders without complaint and has its sections.
if command -v man >/dev/null; then
  page="$(MANWIDTH=80 man -l "$prefix/share/man/man1/brimlock.1" 2>/dev/null)" || fail "man -l"
  if command -v groff >/dev/null; then
    warnings="$(groff -ww -man -Tutf8 -z "$prefix/share/man/man1/brimlock.1" 2>&1)"
    [ -z "$warnings" ] || fail "man page warnings: $warnings"
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES LIMITS "EXIT STATUS"; do
    grep -q "^$section" <<<"$page" || fail "man page lacks $section"
  done
  for word in /E /C /W /S= /H= /7 Cursor Blocks Search "Files and windows" BRIMLOCK.MSG .BAK .SAV .SV1 \
    "255 characters" "5,460" F1 Pasting ESCDELAY; do
    grep -qF -- "$word" <<<"$page" || fail "man page does not mention '$word'"
  done
else
  echo "man is not installed: the manual page was installed but not rendered"
fi

# The installed binary in a directory without a message file: the message
# text comes from share/brimlock, not the "Message not found" stand-in.
empty="$prefix/empty"
mkdir "$empty"
bin="$prefix/bin/brimlock"
scenario "installed binary"
start -in "$empty"
wait_row 2 NONAME || fail "no window"
keys C-u
wait_row 1 "Interrupted by Ctrl-U" 3 || fail "installed binary did not find its message file: '$(row 1)'"
echo "PASS"
