# "Install what is missing", shared by test.sh, the example scripts and tests/suites/*.sh.
# Source it, say what the script needs, then install the missing Debian packages in one go:
#
#   . scripts/install_missing.sh
#   need_build_tools                                  # cmake, g++, make
#   need_command nwchem nwchem                        # package nwchem unless `nwchem` runs
#   need_file /usr/include/gtest/gtest.h libgtest-dev libgmock-dev
#   some_test || need_package clang libclang-rt-14-dev
#   install_missing "$0"
#
# install_missing runs apt-get as root, without questions and without standard input (CI runs
# as root on a fresh machine); otherwise it names the packages and ends the script with
# status 1. The package lists are read once per run of test.sh, not once per suite.

range_missing=()

# Adds the packages when the command is not found.
need_command() {
    local command=$1
    shift
    command -v "$command" >/dev/null 2>&1 || range_missing+=("$@")
}

# Adds the packages when the file does not exist.
need_file() {
    local file=$1
    shift
    [ -e "$file" ] || range_missing+=("$@")
}

# Adds the packages unconditionally: for a test the caller made itself.
need_package() {
    range_missing+=("$@")
}

# What every build of the project needs: the journal's JSON library is header-only, and the
# Windows cross build takes the same header.
need_build_tools() {
    need_command cmake cmake
    need_command g++ g++
    need_command make make
    need_file /usr/include/nlohmann/json.hpp nlohmann-json3-dev
}

# Installs what was added (each package once), or ends the script with a message naming it.
install_missing() {
    local who=${1:-this script}
    [ ${#range_missing[@]} -gt 0 ] || return 0
    local packages
    read -r -a packages <<<"$(printf '%s\n' "${range_missing[@]}" | sort -u | tr '\n' ' ')"
    range_missing=()
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        echo "$(basename "$who"): please install: ${packages[*]} (e.g. sudo apt-get install ${packages[*]})" >&2
        exit 1
    fi
    echo "$(basename "$who"): installing ${packages[*]}"
    if [ -z "${RANGE_APT_UPDATED:-}" ]; then
        apt-get update -qq </dev/null
        export RANGE_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}" </dev/null
}
