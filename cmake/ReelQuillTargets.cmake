# Small helpers so every target of the project is declared the same way.

# Stops the configuration on arguments that the calling helper does not take: cmake_parse_arguments
# would otherwise drop them without a word (a misspelt option, a value before the first keyword).
macro(rq_refuse_unknown_arguments helper name)
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${helper}(${name}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
endmacro()

# rq_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Declares the static library reelquill_<name> with the alias ReelQuill::<name>. DEPS are what its
# headers need; PRIVATE_DEPS are used by its sources alone.
function(rq_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  rq_refuse_unknown_arguments(rq_add_library ${name})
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
  rq_refuse_unknown_arguments(rq_add_test ${name})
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
