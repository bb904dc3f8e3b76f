# Strict warnings for the project's own targets only; third-party headers are
# included as SYSTEM so their warnings never fail our build.
function(zembrota_strict target)
  # Options structs are filled with designated initialisers that leave the
  # other fields at their defaults, which this warning would flag.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  # GCC 12 warns of out-of-bounds copies inside std::string's own operator+
  # once it is inlined into our code (a known false positive of that release,
  # which fires or not with the order headers are read in).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  if(ZEMBROTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
