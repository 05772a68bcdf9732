# Packages of what cmake/install.cmake installs: `cpack` in the build folder gives
#   Linux:   rangefit-<version>-Linux.tar.gz and rangefit_<version>_<arch>.deb (prefix /usr)
#   Windows: rangefit-<version>-win64.zip (the mingw-w64 build)
# tests/package/ checks each by installing it into a temporary folder and running a scan there.
set(CPACK_PACKAGE_NAME rangefit)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "the Rangefit and Rangewalk developers")
set(CPACK_PACKAGE_CONTACT "the Rangefit and Rangewalk developers <rangefit@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/rangefit)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Tunes the range-separation w of LC functionals by the J criterion")
set(CPACK_PACKAGE_DESCRIPTION
  "Rangefit finds the w of smallest J^2 by Brent's method; Rangewalk prints J and J^2 on a grid
of w. Both run Gaussian 16 as the command g16. g16-nwchem stands in for g16 with NWChem, and
plot-scan draws a scan as SVG.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS nwchem)
  # dpkg-shlibdeps (package dpkg-dev) reads the libraries the programs link; without it, the
  # ones a g++ build of ours links.
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
endif()

include(CPack)

if(RANGE_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/package/package_tests.cmake)
endif()
