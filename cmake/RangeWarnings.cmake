# range_warnings: our warnings, for our own targets (each links it), as errors with RANGE_WERROR.
# Included by the top directory and by the fuzz build (fuzz/CMakeLists.txt).
add_library(range_warnings INTERFACE)
target_compile_options(range_warnings INTERFACE -Wall -Wextra $<$<BOOL:${RANGE_WERROR}>:-Werror>)
