# Small helpers so every target of the project is declared the same way.

# rq_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Declares the static library reelquill_<name> with the alias ReelQuill::<name>. DEPS are what its
# headers need; PRIVATE_DEPS are used by its sources alone.
function(rq_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(target reelquill_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(ReelQuill::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  rq_set_common_options(${target})
endfunction()

function(rq_set_common_options target)
  set_target_properties(${target} PROPERTIES
    CXX_EXTENSIONS OFF
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

# rq_add_test(<name> SOURCES ... [DEPS ...] [QT] [LABELS ...])
# A GoogleTest executable registered with CTest. QT tests run on the offscreen platform.
function(rq_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;LABELS" ${ARGN})
  set(target test_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ReelQuill::testsupport)
  rq_set_common_options(${target})
  target_compile_definitions(${target} PRIVATE
    RQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RQ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests that start their own virtual display run one at a time, so two X servers never race for
  # one display number.
  set(lock "")
  if("display" IN_LIST ARG_LABELS)
    set(lock RESOURCE_LOCK virtual-display)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS "${ARG_LABELS}" ${lock})
endfunction()

# rq_load_on_demand(<target> <definition> <library file> [INCLUDES <dir>...])
# Lets the sources of <target> load a library the first time they need it (core::OnDemandLibrary)
# instead of linking it, so that a start of the program does not load and bind it. The definition
# names the file the system's loader knows the library by: its soname where the toolchain can read
# one, the file's own name otherwise. The library's headers go on the include path.
function(rq_load_on_demand target definition library)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  set(name "")
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}"
                    OUTPUT_VARIABLE dump ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND dump MATCHES "SONAME +([^ \r\n]+)")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(name STREQUAL "")
    get_filename_component(name "${library}" NAME)
  endif()
  target_compile_definitions(${target} PRIVATE ${definition}="${name}")
  target_include_directories(${target} SYSTEM PRIVATE ${ARG_INCLUDES})
endfunction()
