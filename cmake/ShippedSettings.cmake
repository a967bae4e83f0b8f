# brawlrune_shipped_settings(INI OUTPUT): OUTPUT (tools/check/ShippedSettings.h)
# made from the shipped brawlrune.ini INI: the shipped line of each key. The
# check's Windows build and the native fuzz build both make it so.
function(brawlrune_shipped_settings shipped_ini output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${shipped_ini}")
    file(STRINGS "${shipped_ini}" shipped_keys REGEX "^[A-Za-z0-9]+=")
    set(BRAWLRUNE_SHIPPED_LINES "")
    foreach(line IN LISTS shipped_keys)
        string(REGEX REPLACE "^([A-Za-z0-9]+)=([-0-9]*).*$" "    {\"\\1\", \"\\1=\\2\"},\n" entry
                             "${line}")
        string(APPEND BRAWLRUNE_SHIPPED_LINES "${entry}")
    endforeach()
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/check/ShippedSettings.h.in"
                   "${output}" @ONLY)
endfunction()
