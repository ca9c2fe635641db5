# Every library the build needs. The install script puts them on the machine.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Test Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core)
find_package(simdjson REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
# Streaming inflate, for the entries of a project archive that are checked but not kept; Qt loads the
# shared library anyway.
find_package(ZLIB REQUIRED)
if(UNIX AND NOT APPLE)
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()

# The PDF writer, the HTML reader and spell checking load their libraries when first needed
# (rq_load_on_demand): the build needs their headers and the name of each library file.
find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)

if(REELQUILL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(REELQUILL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
