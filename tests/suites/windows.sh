#!/usr/bin/env bash
# The Windows build, checked end to end under Wine: installs the mingw-w64 cross compiler and
# wine64 when they are missing (with apt-get, when run as root), then runs tests/windows/run.sh,
# which builds into build-win and fails on any mismatch.
set -euo pipefail
cd "$(dirname "$0")/../.."

need=()
command -v x86_64-w64-mingw32-g++ >/dev/null || need+=(g++-mingw-w64-x86-64)
{ [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null; } || need+=(wine64)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
  else
    echo "windows.sh: please install: ${need[*]}" >&2
    exit 1
  fi
fi

# Wine makes its prefix in about 10 s and the runs take about half a minute; a hung Wine must
# not hold CI for good.
timeout -k 30 600 bash tests/windows/run.sh
