# gemward_library(<name> [FOLDER <folder>] [WHOLE] [HOT] [USES <target>...] [PRECOMPILE <header>...])
#
# A library of every source below the folder, which is <name> unless given.
#   WHOLE  links all of it into a program, for classes that register themselves and that only content names.
#   HOT    is optimised even in debug builds, because every frame of every test runs through it.
function(gemward_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "WHOLE;HOT" "FOLDER" "USES;PRECOMPILE")
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_USES})
    return()
  endif()

  set(archive gemward_${name})
  add_library(${archive} STATIC ${sources})
  target_include_directories(${archive} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${archive} PUBLIC ${ARG_USES})
  if(ARG_PRECOMPILE)
    target_precompile_headers(${archive} PRIVATE ${ARG_PRECOMPILE})
  endif()
  if(ARG_HOT)
    target_compile_options(${archive} PRIVATE $<$<CONFIG:Debug>:-O1>)
  endif()

  add_library(${name} INTERFACE)
  if(ARG_WHOLE)
    target_link_libraries(${name} INTERFACE $<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>)
  else()
    target_link_libraries(${name} INTERFACE ${archive})
  endif()
endfunction()

# gemward_program(<name> <main file> <target>...)
function(gemward_program name main)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${main})
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE CLI11::CLI11 ${ARGN})
  endif()
endfunction()

# gemward_tests(<folder> [SHARDS <count> [COST <seconds>]] [ALONE <test>...] [USES <target>...]
#               [PRECOMPILE <header>...])
#
# The program <folder>_tests, of every source below the folder. CTest runs its shards side by side, each
# costing what COST says. Each test named ALONE, one that takes as long as a shard of the others, is an entry
# of its own, started among the first.
function(gemward_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SHARDS;COST" "ALONE;USES;PRECOMPILE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(name ${folder}_tests)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_USES} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ARG_PRECOMPILE})
  # Test bodies run once: optimising them costs more than it saves.
  target_compile_options(${name} PRIVATE -O0)

  if(NOT ARG_SHARDS)
    add_test(NAME ${folder} COMMAND ${name} --gtest_brief=1)
    return()
  endif()
  foreach(test ${ARG_ALONE})
    add_test(NAME ${folder}.${test} COMMAND ${name} --gtest_brief=1 --gtest_filter=${test})
    # It passes by running that one test, not by finding none of that name.
    set_tests_properties(${folder}.${test} PROPERTIES COST 200 PASS_REGULAR_EXPRESSION "PASSED  \\] 1 test\\.")
  endforeach()
  list(JOIN ARG_ALONE ":" alone)
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${folder}.${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${folder}.${shard} PROPERTIES
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};GTEST_FILTER=-${alone}")
    if(ARG_COST)
      set_tests_properties(${folder}.${shard} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()
