function(sandbox_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false -Wrestrict hits inside std::string concatenation.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(SANDBOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
