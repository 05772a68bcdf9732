# nlohmann/json, header-only (Debian: nlohmann-json3-dev), as the interface target range_json.
# A native build takes the installed package. A cross build (mingw-w64) must not search the
# build machine's /usr/include, which holds the build machine's C library: the header folder
# alone is copied into the build tree and used from there.
if(CMAKE_CROSSCOMPILING)
  find_path(RANGE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT RANGE_JSON_INCLUDE)
    message(FATAL_ERROR "nlohmann/json.hpp not found: apt-get install nlohmann-json3-dev")
  endif()
  set(RANGE_JSON_COPY ${CMAKE_BINARY_DIR}/third-party/include)
  file(COPY ${RANGE_JSON_INCLUDE}/nlohmann DESTINATION ${RANGE_JSON_COPY})
  add_library(range_json INTERFACE)
  target_include_directories(range_json SYSTEM INTERFACE ${RANGE_JSON_COPY})
else()
  find_package(nlohmann_json 3.9 REQUIRED)
  add_library(range_json INTERFACE)
  target_link_libraries(range_json INTERFACE nlohmann_json::nlohmann_json)
endif()
