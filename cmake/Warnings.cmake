# Strict warnings for the project's own targets only; third-party headers are
# included as SYSTEM so their warnings never fail our build.
function(zembrota_strict target)
  # Options structs are filled with designated initialisers that leave the
  # other fields at their defaults, which this warning would flag.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(ZEMBROTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
