#!/usr/bin/env bash
# The Windows build, checked end to end under Wine: installs the mingw-w64 cross compiler and
# wine64 when they are missing (with apt-get, when run as root), then runs tests/windows/run.sh,
# which builds into build-win and fails on any mismatch.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/install_missing.sh
need_build_tools
need_command x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
[ -x /usr/lib/wine/wine64 ] || need_command wine64 wine64
install_missing windows.sh

# Wine makes its prefix in about 10 s and the runs take about half a minute; a hung Wine must
# not hold CI for good.
timeout -k 30 600 bash tests/windows/run.sh
