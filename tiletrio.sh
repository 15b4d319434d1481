#!/usr/bin/env bash
# The one entry point: deps, build, test, play, bench.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${TILETRIO_BUILD_DIR:-$ROOT/build}"

# Every Debian package the project uses, and nothing else.
PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libsqlite3-dev
  libcairo2-dev libfreetype-dev libicu-dev
  fonts-dejavu-core fonts-noto-cjk fonts-thai-tlwg fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
)

log() { printf 'tiletrio: %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

deps() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() {
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    local launcher=()
    # A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
    if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
  fi
  cmake --build "$BUILD" -j "${TILETRIO_JOBS:-$(nproc)}"
}

run_tests() {
  deps
  build
  ctest --test-dir "$BUILD" --output-on-failure -j "${TILETRIO_TEST_JOBS:-$(nproc)}" "$@"
}

play() {
  deps
  build
  local args=("$@")
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    local shots="$ROOT/shots"
    mkdir -p "$shots"
    log "no display found: playing headless with the bot; screenshots go to $shots"
    args=(--headless --autoplay --shots "$shots" "${args[@]}")
  fi
  exec "$BUILD/bin/tiletrio" "${args[@]}"
}

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, in its own folder.
sanitize() {
  deps
  local dir="${TILETRIO_SANITIZE_DIR:-$ROOT/build-sanitize}"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  fi
  cmake --build "$dir" -j "${TILETRIO_JOBS:-$(nproc)}"
  # Leaks inside the system's video and font drivers are theirs, not ours. The GL drivers
  # that SDL loads and unloads again stay loaded for the run (the sanitizer's runtime
  # first), so their leaks keep the names the suppressions match.
  local preload="" lib
  preload="$(gcc -print-file-name=libasan.so)"
  for lib in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /lib/x86_64-linux-gnu/libEGL_mesa.so.0 \
             /lib/x86_64-linux-gnu/libGLX_mesa.so.0; do
    [ -e "$lib" ] && preload="$preload $lib"
  done
  LD_PRELOAD="$preload" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}" \
  LSAN_OPTIONS="suppressions=$ROOT/tools/sanitize/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}" \
    ctest --test-dir "$dir" --output-on-failure -j "${TILETRIO_TEST_JOBS:-6}" "$@"
}

bench() {
  deps
  build
  local b
  for b in "$BUILD"/bin/bench_*; do
    [ -x "$b" ] || continue
    log "running $(basename "$b")"
    "$b" "$@"
  done
}

usage() {
  cat <<USAGE
usage: ./tiletrio.sh VERB [ARGS...]
  deps    install the Debian packages the project needs (only those missing)
  build   configure and build everything into build/
  test    deps, build, then run every test (extra ARGS go to ctest)
  play    deps, build, then play (extra ARGS go to tiletrio; headless bot without a display)
  bench   deps, build, then run every benchmark program
  sanitize  build with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/,
          then run every test (extra ARGS go to ctest)
USAGE
}

verb="${1:-}"
[ $# -gt 0 ] && shift
case "$verb" in
  deps) deps ;;
  build) deps; build ;;
  test) run_tests "$@" ;;
  play) play "$@" ;;
  bench) bench "$@" ;;
  sanitize) sanitize "$@" ;;
  *) usage; [ -z "$verb" ] || exit 2 ;;
esac
