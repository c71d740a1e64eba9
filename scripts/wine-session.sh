# Sourced by scripts/test and scripts/bench: a private X display and a fresh
# Wine prefix for a run, and their cleanup.
#
#   wine_session <prefix folder>   starts Xvfb (exports DISPLAY), makes the
#                                  prefix (exports WINEPREFIX) and starts its
#                                  server; logs go to build/
#   wine_session_end               stops the server and Xvfb (also on exit)
#
# Needs root (the repository's root folder) set by the caller.

xvfb_pid=
wine_session_end() {
  if [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX:-} ]]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap wine_session_end EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to fd 3 once it
# accepts connections. No window manager: the tests do not want one.
start_xvfb() {
  local number_file=build/xvfb-display
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" \
    </dev/null >build/xvfb.log 2>&1 &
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
  cat build/xvfb.log >&2
  return 1
}

# A fresh prefix for every run, so no state of an earlier run (or of the
# user's own ~/.wine) leaks into the tests.
make_prefix() {  # <prefix folder>
  export WINEPREFIX=$1 WINEDEBUG=-all
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  # No Mono or Gecko: nothing here needs them, and a fresh prefix would
  # otherwise offer to download them.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >build/wineboot.log 2>&1 || {
    cat build/wineboot.log >&2
    return 1
  }
  # A crashing program must fail its test, not wait for someone to close
  # Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >>build/wineboot.log 2>&1 || {
    cat build/wineboot.log >&2
    return 1
  }
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  # NOTE: the first Wine process starts Wine's services (explorer.exe,
  # services.exe, ...), and they inherit its stdout and stderr. Were that a
  # test under ctest, ctest would wait on them. So a server that stays up
  # and a throw-away process start them now, with their output elsewhere.
  setsid wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_session() { start_xvfb && make_prefix "$1"; }
