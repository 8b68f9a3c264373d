# Shared build rules for our own code.

function(quillnet_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers
                                           # GCC 12 reports libstdc++'s own string concatenation at -O2/-O3
                                           # as overlapping copies (a known false positive); clang has no such option.
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(QUILLNET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Single-precision results must match the original platform to the ulp: no fused multiply-add.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()

# quillnet_library(NAME <name> DIR <dir> [DEPS <targets>...])
# One static library per room: every .cpp below DIR (tests and benches live elsewhere).
function(quillnet_library)
  cmake_parse_arguments(Q "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${Q_DIR}/*.cpp")
  if(sources)
    add_library(${Q_NAME} STATIC ${sources})
    target_include_directories(${Q_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS})
    quillnet_warnings(${Q_NAME})
  else()
    add_library(${Q_NAME} INTERFACE)
    target_include_directories(${Q_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${Q_NAME} INTERFACE ${Q_DEPS})
  endif()
endfunction()
