# Sourced by scripts/test and scripts/bench: a private X display and a fresh
# Wine prefix for a run, and their cleanup.
#
#   wine_session <prefix folder> [win32|win64] [Xvfb options...]
#                                  starts Xvfb (exports DISPLAY), makes the
#                                  prefix (exports WINEPREFIX; 32-bit unless
#                                  win64 is asked for) and starts its server;
#                                  logs go beside the prefix
#   wine_session_end               stops the server and Xvfb (also on exit)
#   wine_cmd <command> [args...]   runs a Wine command (wine, wineserver,
#                                  wineboot) of the Wine in use
#
# Which Wine: Debian's own (the host's), unless CORVANE_WINE_ROOT names a
# Debian root made by scripts/setup-wine-root, whose Wine then runs inside it
# (scripts/in-wine-root); scripts/wine-run, and so every test, follows the
# same variable. The X server always runs on the host.
#
# Needs root (the repository's root folder) set by the caller. One session
# per shell: run several side by side in subshells (see the NOTE below).

xvfb_pid=
wine_cmd() {
  if [[ -n ${CORVANE_WINE_ROOT:-} ]]; then
    "$root/scripts/in-wine-root" "$CORVANE_WINE_ROOT" "$@"
  else
    "$@"
  fi
}

wine_session_end() {
  if [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX:-} ]]; then
    wine_cmd wineserver -k >/dev/null 2>&1 || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
# NOTE: a subshell does not inherit these traps: one that runs a session of
# its own sets them again.
trap wine_session_end EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to fd 3 once it
# accepts connections. No window manager: the tests do not want one.
start_xvfb() {  # <log stem> [Xvfb options...]
  local stem=$1 number_file=$1.display
  shift
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$number_file" \
    </dev/null >"$stem.xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    if [[ -s $number_file ]]; then
      export DISPLAY=:$(tr -dc '0-9' <"$number_file")
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$stem.xvfb.log" >&2
  return 1
}

# A fresh prefix for every run, so no state of an earlier run (or of the
# user's own ~/.wine) leaks into the tests.
make_prefix() {  # <prefix folder> <win32|win64>
  export WINEPREFIX=$1 WINEARCH=$2 WINEDEBUG=-all
  local log=$1.wineboot.log
  wine_cmd wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  # No Mono or Gecko: nothing here needs them, and a fresh prefix would
  # otherwise offer to download them.
  WINEDLLOVERRIDES="mscoree,mshtml=" wine_cmd wineboot -i </dev/null >"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
  # A crashing program must fail its test, not wait for someone to close
  # Wine's crash dialog.
  wine_cmd wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >>"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
  wine_cmd wineserver -k >/dev/null 2>&1 || true
  wine_cmd wineserver -w >/dev/null 2>&1 || true
  # NOTE: the first Wine process starts Wine's services (explorer.exe,
  # services.exe, ...), and they inherit its stdout and stderr. Were that a
  # test under ctest, ctest would wait on them. So a server that stays up
  # and a throw-away process start them now, with their output elsewhere.
  if [[ -n ${CORVANE_WINE_ROOT:-} ]]; then
    setsid "$root/scripts/in-wine-root" "$CORVANE_WINE_ROOT" wineserver -p </dev/null >/dev/null 2>&1
  else
    setsid wineserver -p </dev/null >/dev/null 2>&1
  fi
  wine_cmd wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_session() {  # <prefix folder> [win32|win64] [Xvfb options...]
  mkdir -p "$(dirname "$1")"
  start_xvfb "$1" "${@:3}" && make_prefix "$1" "${2:-win32}"
}
