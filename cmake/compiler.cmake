# Prefers a recent clang unless the user has named a compiler. Runs before project().
if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  find_program(GEMWARD_CLANG NAMES clang++-16 clang++-17 clang++-18 clang++-19 clang++)
  if(GEMWARD_CLANG)
    set(CMAKE_CXX_COMPILER ${GEMWARD_CLANG})
  endif()
endif()
