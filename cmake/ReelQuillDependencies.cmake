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

# libharu, the PDF writer, has no pkg-config file.
find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
add_library(rq_hpdf INTERFACE)
target_link_libraries(rq_hpdf INTERFACE ${HPDF_LIBRARY})
target_include_directories(rq_hpdf SYSTEM INTERFACE ${HPDF_INCLUDE_DIR})
add_library(ReelQuill::hpdf ALIAS rq_hpdf)

if(REELQUILL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(REELQUILL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
