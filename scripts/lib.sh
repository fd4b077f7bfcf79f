# Shared steps of scripts/test and scripts/run: packages, the two builds, the Wine prefix, Xvfb.
# Sourced, not run. MORVANTA_BUILD chooses the build folder (default: build/ in the checkout).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MORVANTA_BUILD:-$root/build}
winbuild=$build/win
nativebuild=$build/native

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest
          g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
          wine wine64 xvfb xauth x11-apps imagemagick fonts-wqy-microhei locales)

ensure_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

configure_and_build() {
  cmake -S "$root" -B "$nativebuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$nativebuild"
  cmake -S "$root" -B "$winbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$winbuild"
}

wine_env() {
  export WINEPREFIX=$winbuild/wineprefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Wine in the zh_CN locale (the shell itself keeps its own locale).
w() { LOCPATH=$winbuild/locale LC_ALL=zh_CN.UTF-8 wine "$@"; }

# The project's own prefix: 64-bit, no crash dialog, fonts that render Chinese, zh_CN locale.
wine_setup() {
  if [ ! -e "$winbuild/locale/zh_CN.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$winbuild/locale"
    localedef -i zh_CN -f UTF-8 "$winbuild/locale/zh_CN.UTF-8" >/dev/null 2>&1 || true
  fi
  wine_env
  if [ ! -e "$WINEPREFIX/.morvanta-ready" ]; then
    rm -rf "$WINEPREFIX"
    WINEARCH=win64 LOCPATH=$winbuild/locale LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.morvanta-ready"
  fi
  local settings=$WINEPREFIX/.morvanta-settings-2
  if [ ! -e "$settings" ]; then
    w reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    for f in 微软雅黑 "Microsoft YaHei" 宋体 SimSun Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" iconsfont; do
      w reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$f" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    done
    w reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f >/dev/null 2>&1
    # No window manager runs under Xvfb: unmanaged windows spare the 2 s Wine waits for one at every
    # hide or destroy of a top-level window.
    w reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$settings"
  fi
}

xvfb_pid=""
xvfb_start() {
  local fdfile; fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

wineserver_start() {
  wineserver -p
  # Warm up, so that the services the first Wine process starts do not inherit a test's pipes.
  w cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" >/dev/null 2>&1 || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
