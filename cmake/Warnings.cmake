# Strict warnings for the project's own targets only; third-party headers are
# included as SYSTEM so their warnings never fail our build.
function(zembrota_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZEMBROTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
