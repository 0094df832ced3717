# Project-wide compiler settings, applied to every target through kv_settings.
add_library(kv_settings INTERFACE)
target_compile_options(kv_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
# GCC 12 reports -Wrestrict inside std::string's own operator+ at -O2 (a known
# false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kv_settings INTERFACE -Wno-restrict)
endif()
if(KV_WERROR)
  target_compile_options(kv_settings INTERFACE -Werror)
endif()
if(KV_SANITIZE)
  target_compile_options(kv_settings INTERFACE -fsanitize=${KV_SANITIZE} -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  target_link_options(kv_settings INTERFACE -fsanitize=${KV_SANITIZE})
endif()
# The fuzz targets need the whole core instrumented for coverage; libFuzzer's
# own main is linked into the fuzz programs only.
if(KV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KV_BUILD_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  target_compile_options(kv_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()
