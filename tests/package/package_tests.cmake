# Each Linux package, made by cpack from this build, installed into a temporary folder and
# used there (label package). The Windows .zip is checked under Wine by tests/windows/run.sh.
set(PACKAGE_PROGRAMS Rangefit Rangewalk)
foreach(tool range-report g16-nwchem plot-scan)
  if(TARGET ${tool})
    list(APPEND PACKAGE_PROGRAMS ${tool})
  endif()
endforeach()
# A script, installed by tools/CMakeLists.txt.
list(APPEND PACKAGE_PROGRAMS g16-srun)
if(RANGE_UNIX_COMMANDS)
  set(PACKAGE_FORMS unix)
else()
  set(PACKAGE_FORMS windows)
endif()
string(REPLACE ";" " " PACKAGE_PROGRAMS "${PACKAGE_PROGRAMS}")
foreach(generator TGZ DEB)
  string(TOLOWER ${generator} name)
  # cpack runs the build's install scripts, which write install_manifest.txt into the build.
  add_range_test(package_${name} SCRIPT ${CMAKE_CURRENT_LIST_DIR}/package_test.sh
    ARGS ${generator} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PACKAGE_FORMS} "${PACKAGE_PROGRAMS}"
    LABELS package TIMEOUT 120 RESOURCE_LOCK range_cpack)
endforeach()
