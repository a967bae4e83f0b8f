# Loaded after CMake's own rules for each language: executables and libraries
# are linked by the mingw-w64 GCC driver instead of the compiler, so that the
# start files, libstdc++, libgcc and winpthread are those of the GCC build.
foreach(_brawlrune_lang C CXX)
    if(_brawlrune_lang STREQUAL "C")
        set(_brawlrune_driver "${BRAWLRUNE_MINGW_GCC}")
    else()
        set(_brawlrune_driver "${BRAWLRUNE_MINGW_GXX}")
    endif()
    foreach(_brawlrune_rule LINK_EXECUTABLE CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE)
        set(_brawlrune_var CMAKE_${_brawlrune_lang}_${_brawlrune_rule})
        if(DEFINED ${_brawlrune_var})
            string(REPLACE "<CMAKE_${_brawlrune_lang}_COMPILER>" "${_brawlrune_driver}"
                   ${_brawlrune_var} "${${_brawlrune_var}}")
        endif()
    endforeach()
endforeach()
unset(_brawlrune_lang)
unset(_brawlrune_driver)
unset(_brawlrune_rule)
unset(_brawlrune_var)
