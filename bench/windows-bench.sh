#!/usr/bin/env bash
# The Windows waits under wine, each against its yardstick in the same
# sitting, runs of the two interleaved; medians, and how many runs each is of:
#   setup-start  the server's last byte to the setup's first statement, for a
#                30 and a 300 MiB signed setup (bench_setup_mark, padded), the
#                Windows installer in update mode against the Linux one
#                (bench/setup-start.sh, one run at a time); and the Windows
#                installer's peak working set by then, noted by the setup
#   startup      start to the X server's map of the wizard's window
#                (bench_first_window) against a plain Win32 program with a
#                window of its size and texts (bench_plain_window); the
#                same program with the installer's manifest beside them
#                (bench_plain_window_styled: common controls 6 loaded); the
#                CPU time by the map too, steadier on a busy machine
#   download     1 GiB over loopback from nginx: the installer's downloader
#                under wine (bench_win_download) against curl on Linux
# usage: bench/windows-bench.sh [PART...]   (default: all three)
#   RUNS_30 (5), RUNS_300 (3), STARTUP_RUNS (10), DOWNLOAD_RUNS (3);
#   MI_BENCH_INSTALLER: another build of the Windows installer to measure
#   (a copy of an earlier one, for a before and after in one sitting)
set -euo pipefail
cd "$(dirname "$0")/.."
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(setup-start startup download)
for part in "${parts[@]}"; do
  case $part in setup-start | startup | download) ;; *) echo "usage: $0 [setup-start|startup|download]..." >&2; exit 2 ;; esac
done
if [ -z "${MI_WINDOWS_BENCH_X:-}" ]; then
  if [ ! -x /usr/sbin/nginx ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends nginx-light curl >/dev/null
  fi
  # The windows preset leaves the benchmarks out; asked for here, they stay
  # in build/windows (three small programs) until the preset is applied again.
  scripts/build.sh windows --target mini-installer
  cmake -DMI_BUILD_BENCH=ON build/windows >/dev/null
  scripts/build.sh windows --target bench_setup_mark bench_plain_window bench_plain_window_styled bench_win_download
  scripts/build.sh demo --target mini-installer bench_first_window
  MI_WINDOWS_BENCH_X=1 exec scripts/xvfb.sh "$0" "$@"
fi
win=$PWD/build/windows
lin=build/demo
installer_exe=$(realpath "${MI_BENCH_INSTALLER:-$win/mini-installer.exe}")
runs30=${RUNS_30:-5} runs300=${RUNS_300:-3} startup_runs=${STARTUP_RUNS:-10} download_runs=${DOWNLOAD_RUNS:-3}
work=$(mktemp -d /tmp/mi-windows-bench-XXXXXX)
chmod 755 "$work"  # nginx's worker may run as another user

# A prefix of the benchmark's own, one wineserver kept up for the sitting, so
# no run pays for starting it; a session left from another display ends first.
export WINEPREFIX=$win/wineprefix-bench
scripts/wine-run.sh "$WINEPREFIX"
export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d'
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p >/dev/null 2>&1

server_pid="" nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
list() { printf '%s\n' "$@" | median; }
# A Windows program under wine; its streams go to files, since wine's
# background processes inherit them and would hold a pipe open.
wine_quiet() { wine "$@" >>"$work/wine.log" 2>&1; }

# Starts bench/last_byte_server.py on a file; sets port.
serve_last_byte() {
  python3 bench/last_byte_server.py "$1" >"$work/server.out" &
  server_pid=$!
  for _ in $(seq 1 100); do grep -q '^port=' "$work/server.out" && break; sleep 0.1; done
  port=$(sed -n 's/^port=//p' "$work/server.out")
  [ -n "$port" ] || { echo "windows-bench: the last-byte server did not start" >&2; exit 1; }
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""; }

# The Windows update road once: prints the last byte to the setup's start in
# ms and the installer's peak working set by then in MiB.
windows_setup_start() {
  rm -f "$work/mark"
  MI_BENCH_MARK="Z:$work/mark" wine_quiet "$installer_exe" /update "http://127.0.0.1:$port/setup.exe" 3.1 0 &
  local installer=$! window
  window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Update - ' 2>/dev/null | head -n1)
  [ -n "$window" ] || { echo "windows-bench: no update window under wine" >&2; exit 1; }
  sleep 0.5
  # The update page's install button (as the Windows roads test finds it).
  xdotool mousemove --window "$window" 270 152 click 1
  wait "$installer" || { echo "windows-bench: the installer failed under wine" >&2; tail -n5 "$work/wine.log" >&2; exit 1; }
  [ -s "$work/mark" ] || { echo "windows-bench: the setup did not start under wine" >&2; exit 1; }
  local last
  last=$(sed -n 's/^last_byte_ns=//p' "$work/server.out" | tail -n1)
  awk -v l="$last" '{printf "%.1f %.1f\n", ($1 - l) / 1e6, $2 / 1048576}' "$work/mark"
}

# The Linux road once (bench/setup-start.sh, on this display): the same figure.
linux_setup_start() {
  MI_SETUP_START_X=1 RUNS=1 bench/setup-start.sh "$1" >"$work/linux.out"
  sed -n "s/^last_byte_to_setup_start_ms_$1mb=//p" "$work/linux.out"
}

setup_start() {
  local -A win_ms linux_ms peak
  local pki
  pki=$(sed -n 's/^MI_DEMO_PKI_DIR:PATH=//p' "$win/CMakeCache.txt")
  local mark_exe=$win/bench/win32/bench_setup_mark.exe
  for mb in 30 300; do
    local runs=$runs30
    [ "$mb" = 300 ] && runs=$runs300
    # The program, then padding the loader never maps, signed over all of it.
    {
      cat "$mark_exe"
      head -c $((mb * 1048576 - $(stat -c %s "$mark_exe"))) /dev/zero
    } >"$work/setup.exe"
    osslsigncode sign -certs "$pki/codesign-signer.pem" -key "$pki/codesign-signer.key" \
      -in "$work/setup.exe" -out "$work/setup-signed.exe" >/dev/null
    serve_last_byte "$work/setup-signed.exe"
    local w=() l=() ws=() one
    for _ in $(seq "$runs"); do
      l+=("$(linux_setup_start "$mb")")
      one=$(windows_setup_start)
      w+=("${one% *}") ws+=("${one#* }")
    done
    stop_server
    rm -f "$work/setup.exe" "$work/setup-signed.exe"
    win_ms[$mb]=$(list "${w[@]}") linux_ms[$mb]=$(list "${l[@]}") peak[$mb]=$(list "${ws[@]}")
    echo "win_last_byte_to_setup_start_ms_${mb}_runs: ${w[*]}"
    echo "linux_last_byte_to_setup_start_ms_${mb}_runs: ${l[*]}"
    echo "win_peak_working_set_mib_${mb}_runs: ${ws[*]}"
    echo "win_last_byte_to_setup_start_ms_$mb=${win_ms[$mb]} (median of $runs)"
    echo "linux_last_byte_to_setup_start_ms_$mb=${linux_ms[$mb]} (median of $runs)"
    echo "win_setup_start_ratio_vs_linux_$mb=$(ratio "${win_ms[$mb]}" "${linux_ms[$mb]}")"
  done
  echo "win_setup_start_ratio_300_vs_30=$(ratio "${win_ms[300]}" "${win_ms[30]}")"
  echo "win_peak_working_set_mib=${peak[300]} (the installer by the start of a 300 MiB setup, median of $runs300)"
  echo "win_peak_working_set_mib_30=${peak[30]} (the same for 30 MiB, median of $runs30)"
}

startup() {
  local clock=$lin/bench/bench_first_window
  installer() { "$clock" " Installation" wine "$installer_exe"; }
  plain() { "$clock" "Plain Win32 Window" wine "$win/bench/win32/bench_plain_window.exe"; }
  styled() { "$clock" "Plain Win32 Window" wine "$win/bench/win32/bench_plain_window_styled.exe"; }
  plain >/dev/null && styled >/dev/null && installer >/dev/null  # warms the file cache
  # Each run: the wall ms to the map, then the CPU ms the process had used
  # by then (all threads; wineserver's share is not in it).
  local p=() s=() i=()
  for _ in $(seq "$startup_runs"); do
    p+=("$(plain)")
    s+=("$(styled)")
    i+=("$(installer)")
  done
  field() { local n=$1; shift; printf '%s\n' "$@" | awk -v c="$n" '{print $c}'; }
  local mp mi paired cp ci
  mp=$(field 1 "${p[@]}" | median) mi=$(field 1 "${i[@]}" | median)
  cp=$(field 2 "${p[@]}" | median) ci=$(field 2 "${i[@]}" | median)
  # Each installer run against the plain program started just before it.
  paired=$(paste <(field 1 "${i[@]}") <(field 1 "${p[@]}") | awk '{print $1 / $2}' | median)
  echo "win_plain_window_ms_runs: $(field 1 "${p[@]}" | tr '\n' ' ')"
  echo "win_installer_window_ms_runs: $(field 1 "${i[@]}" | tr '\n' ' ')"
  echo "win_plain_window_ms=$mp (median of $startup_runs)"
  echo "win_installer_window_ms=$mi (median of $startup_runs)"
  echo "win_startup_ratio_vs_plain_win32=$(ratio "$mi" "$mp")"
  echo "win_startup_paired_ratio_vs_plain_win32=$(ratio "$paired" 1)"
  echo "win_startup_cpu_ms plain=$cp installer=$ci (medians of $startup_runs)"
  echo "win_startup_cpu_ratio_vs_plain_win32=$(ratio "$ci" "$cp")"
  local ms styledPaired
  ms=$(field 1 "${s[@]}" | median)
  styledPaired=$(paste <(field 1 "${i[@]}") <(field 1 "${s[@]}") | awk '{print $1 / $2}' | median)
  echo "win_plain_styled_window_ms=$ms (median of $startup_runs; the plain program with the installer's manifest)"
  echo "win_startup_paired_ratio_vs_plain_styled=$(ratio "$styledPaired" 1)"
}

start_nginx() {
  mkdir -p "$work/www" "$work/nginx-tmp"
  head -c $((1024 * 1048576)) /dev/zero | tr '\0' a >"$work/www/f1024"
  chmod 644 "$work/www/f1024"
  local nginx_port
  nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$work/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/nginx-tmp;
  proxy_temp_path $work/nginx-tmp;
  fastcgi_temp_path $work/nginx-tmp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    # The downloader POSTs; a static file answers POST with 405 unless told.
    error_page 405 =200 \$uri;
  }
}
EOF
  /usr/sbin/nginx -p "$work" -c "$work/nginx.conf" -e "$work/nginx-error.log" &
  nginx_pid=$!
  url=http://127.0.0.1:$nginx_port/f1024
  for _ in $(seq 1 100); do curl -s -o /dev/null -r 0-0 "$url" && return; sleep 0.1; done
  echo "windows-bench: nginx did not start; see $work/nginx-error.log" >&2
  exit 1
}

download() {
  start_nginx
  local c=() w=() ws=()
  for _ in $(seq "$download_runs"); do
    local start end
    start=$(date +%s%N)
    curl -s -o "$work/curl.bin" "$url"
    end=$(date +%s%N)
    rm -f "$work/curl.bin"
    c+=("$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", (e - s) / 1e9}')")
    wine "$win/bench/win32/bench_win_download.exe" "$url" >"$work/download.out" 2>>"$work/wine.log" ||
      { echo "windows-bench: the download failed under wine" >&2; tail -n5 "$work/wine.log" >&2; exit 1; }
    local line
    line=$(tr -d '\r' <"$work/download.out")
    [ "$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$line")" = $((1024 * 1048576)) ] ||
      { echo "windows-bench: the download under wine was short: $line" >&2; exit 1; }
    w+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")")
    ws+=("$(sed -n 's/.*peak_working_set_mib=\([0-9.]*\).*/\1/p' <<<"$line")")
  done
  kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""
  rm -f "$work/www/f1024"
  local mc mw
  mc=$(list "${c[@]}") mw=$(list "${w[@]}")
  echo "win_download_seconds_1GiB_runs: ${w[*]}"
  echo "linux_curl_seconds_1GiB_runs: ${c[*]}"
  echo "win_download_seconds_1GiB=$mw (median of $download_runs)"
  echo "linux_curl_seconds_1GiB=$mc (median of $download_runs)"
  echo "win_download_ratio_vs_linux_curl=$(ratio "$mc" "$mw")"
  echo "win_download_peak_working_set_mib_1GiB=$(list "${ws[@]}") (the download program, median of $download_runs)"
}

for part in "${parts[@]}"; do
  case $part in
    setup-start) setup_start ;;
    startup) startup ;;
    download) download ;;
  esac
done
