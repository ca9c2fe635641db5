# Every library the build needs. The install script puts them on the machine.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Test Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core)
find_package(simdjson REQUIRED)
find_package(PkgConfig REQUIRED)
# Compression, HTML and spelling are linked into the program from their archives where the system has
# them, so that the start maps and relocates five libraries fewer; the shared libraries serve where it
# has none. Brotli's common part is named for the archives, which do not bring it along themselves.
set(rq_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(UNIX AND NOT APPLE)
  list(PREPEND CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec libbrotlicommon)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${rq_library_suffixes})
# Streaming inflate, for the entries of a project archive that are checked but not kept; Qt loads the
# shared library anyway.
find_package(ZLIB REQUIRED)
if(UNIX AND NOT APPLE)
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()

find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
add_library(rq_hpdf INTERFACE)
target_link_libraries(rq_hpdf INTERFACE ${HPDF_LIBRARY})
target_include_directories(rq_hpdf INTERFACE ${HPDF_INCLUDE_DIR})
add_library(ReelQuill::hpdf ALIAS rq_hpdf)

if(REELQUILL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(REELQUILL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
