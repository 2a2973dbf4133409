# Helpers shared by the end-to-end scripts (sourced, so not a test of its
# own): the editor in a tmux server of the script's own, its screen read
# back as text and as colours, keys sent to it, and waits with a deadline.
#
#   source "$(dirname "$0")/lib.bash"; e2e_init "$1" NAME
#
# Rows and columns are counted from 1, as the editor counts them.

export LC_ALL=C.UTF-8  # character-wise substrings of the captured screen

e2e_init() {
  bin="$1"
  e2e_name="$2"
  work="$(mktemp -d)"
  e2e_runs=0
  sock="brim-e2e-$e2e_name-$$-0"
  current_scenario="start"
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  e2e_remove "$work"
}

# e2e_remove DIR: editors the killed server hung up on may still be writing
# their recovery files there for a moment.
e2e_remove() {
  for _ in $(seq 1 40); do
    rm -rf "$1" 2>/dev/null && return 0
    sleep 0.25
  done
  rm -rf "$1"
}

# scenario NAME: failures from here on name it.
scenario() { current_scenario="$1"; }

screen() { tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null || true; }
fail() {
  echo "FAIL [$e2e_name: $current_scenario]: $*"
  echo "--- screen:"
  screen
  exit 1
}
row() { screen | sed -n "${1}p"; }
# keys KEY...: tmux key names (C-k, Enter, Escape, Up, NPage, C-Home ...).
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }
# send_text TEXT: the characters as they are.
send_text() { tmux -L "$sock" send-keys -t e2e -l "$1"; }

# start [-rows N] [-cols N] ARG...: a fresh editor in a terminal of N rows
# (25 unless given) and N columns (80 unless given) in $work, its banner
# waited out.
start() {
  local rows=25 cols=80
  while [ "${1:-}" = "-rows" ] || [ "${1:-}" = "-cols" ]; do
    [ "$1" = "-rows" ] && rows="$2" || cols="$2"
    shift 2
  done
  tmux -L "$sock" kill-server 2>/dev/null || true
  e2e_runs=$((e2e_runs + 1))
  sock="brim-e2e-$e2e_name-$$-$e2e_runs"
  local args=""
  for a in "$@"; do args+=" \"$a\""; done
  tmux -L "$sock" -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" -c "$work" \
    "env TERM=xterm-256color LANG=C.UTF-8 sh -c '\"$bin\"$args; echo EXIT=\$?; sleep 60'"
  tmux -L "$sock" set-option -t e2e status off >/dev/null
  wait_row 5 "Brimlock v1.0" 4 || fail "no banner"
  for _ in $(seq 1 80); do
    screen | grep -q "Brimlock v1.0" || return 0
    sleep 0.1
  done
  fail "banner still shown"
}

# wait_row ROW TEXT [SECONDS]: until row ROW holds TEXT (5 s unless given).
wait_row() {
  local tries=$(( ${3:-5} * 10 ))
  for _ in $(seq 1 "$tries"); do
    [[ "$(row "$1")" == *"$2"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# wait_row_is ROW TEXT: until row ROW reads exactly TEXT, trailing blanks
# and the line-end mark in column 80 aside.
wait_row_is() {
  local r
  for _ in $(seq 1 50); do
    r="$(row "$1")"
    r="${r:0:79}"
    r="${r%"${r##*[! ]}"}"
    [ "$r" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# wait_not_row ROW TEXT: until row ROW no longer holds TEXT.
wait_not_row() {
  for _ in $(seq 1 50); do
    [[ "$(row "$1")" != *"$2"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# wait_cursor ROW COL: until the terminal cursor stands there.
wait_cursor() {
  for _ in $(seq 1 50); do
    [ "$(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')" = "$(( $1 - 1 )) $(( $2 - 1 ))" ] && return 0
    sleep 0.1
  done
  return 1
}
# wait_file PATH BYTES: until the file holds exactly these bytes (printf %b).
wait_file() {
  for _ in $(seq 1 50); do
    [ -f "$1" ] && cmp -s "$1" <(printf '%b' "$2") && return 0
    sleep 0.1
  done
  return 1
}
# file_bytes PATH: the file in od's character form, for failure messages.
file_bytes() { od -An -c "$1" 2>/dev/null | tr -s ' ' | tr -d '\n' || echo "(no file)"; }
# wait_exit [STATUS]: until the editor has ended with this status (0).
wait_exit() {
  for _ in $(seq 1 50); do
    screen | grep -q "EXIT=" && break
    sleep 0.1
  done
  screen | grep -q "EXIT=${1:-0}" || fail "editor did not end with status ${1:-0}"
}

# style ROW COL: the colours of one cell as "foreground/background" in SGR
# numbers (30-37 and 90-97 foreground, 40-47 and 100-107 background, 39 and
# 49 the defaults), "+r" appended for reverse video. tmux writes only the
# changes from cell to cell, so the capture is read from the top.
style() {
  local target_row="$1" target_col="$2"
  local fg=39 bg=49 rev="" r=0 line
  while IFS= read -r line; do
    r=$((r + 1))
    local col=0 i=0 n=${#line}
    while [ "$i" -lt "$n" ]; do
      local c="${line:i:1}"
      if [ "$c" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
        local rest="${line:i+2}"
        local params="${rest%%m*}"
        i=$((i + 3 + ${#params}))
        local IFS=';'
        local -a p=($params)
        unset IFS
        [ ${#p[@]} -eq 0 ] && p=(0)
        local k=0
        while [ "$k" -lt ${#p[@]} ]; do
          local v="${p[k]:-0}"
          case "$v" in
            0) fg=39; bg=49; rev="" ;;
            7) rev="+r" ;;
            27) rev="" ;;
            3[0-79]|9[0-7]) fg="$v" ;;
            4[0-79]|10[0-7]) bg="$v" ;;
            38|48)
              # 256-colour and direct forms: kept whole.
              if [ "${p[k+1]:-}" = 5 ]; then
                [ "$v" = 38 ] && fg="5;${p[k+2]}" || bg="5;${p[k+2]}"
                k=$((k + 2))
              elif [ "${p[k+1]:-}" = 2 ]; then
                [ "$v" = 38 ] && fg="2;${p[k+2]};${p[k+3]};${p[k+4]}" || bg="2;${p[k+2]};${p[k+3]};${p[k+4]}"
                k=$((k + 4))
              fi
              ;;
          esac
          k=$((k + 1))
        done
        continue
      fi
      col=$((col + 1))
      if [ "$r" -eq "$target_row" ] && [ "$col" -eq "$target_col" ]; then
        echo "$fg/$bg$rev"
        return 0
      fi
      i=$((i + 1))
    done
    # Cells behind the last character of a row keep the current colours.
    if [ "$r" -eq "$target_row" ]; then
      echo "$fg/$bg$rev"
      return 0
    fi
  done < <(tmux -L "$sock" capture-pane -e -p -t e2e 2>/dev/null)
  echo "none"
}
# wait_style ROW COL STYLE: until that cell shows those colours.
wait_style() {
  for _ in $(seq 1 30); do
    [ "$(style "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# The editor's colours on a colour screen, as style reports them.
NORMAL_STYLE="93/40"        # text: yellow on black
BLOCK_STYLE="93/44"         # marked block: yellow on blue
ACTIVE_STATUS_STYLE="97/46" # status line of the current window
STATUS_STYLE="30/46"        # status line of another window
