# Packs the release archive so that every build of one commit gives the same
# bytes, wherever the tree lies:
#   cmake -DBUILD_DIR=DIR -DSOURCE_DIR=DIR -DARCHIVE=FILE -DZIP=PROGRAM
#         [-DMODIFIED_ARCHIVE=FILE] -P pack.cmake
# It installs the plugin component, stripped, into a staging folder, gives
# every file the mode 0644 and the time of SOURCE_DATE_EPOCH (from the
# environment, else the time of the source tree's last commit), packs the
# files in byte order of their names without directory entries or extra
# fields, and writes SHA256SUMS beside the archive. With MODIFIED_ARCHIVE, a
# source tree that is not its last commit (changes not committed, files git
# neither knows nor ignores, or no git checkout at all) is packed as
# MODIFIED_ARCHIVE instead, so that it cannot pass for the release.
cmake_minimum_required(VERSION 3.20)
foreach(var BUILD_DIR SOURCE_DIR ARCHIVE ZIP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "pack.cmake: -D${var}=... is missing")
    endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR epoch STREQUAL "")
        message(FATAL_ERROR "No release time: set SOURCE_DATE_EPOCH (seconds since 1970), "
                            "or pack from a git checkout")
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH '${epoch}' is not a time from 1980 on "
                        "(a zip file cannot hold earlier times)")
endif()
# The strip of the install step writes this time into the PE header.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
# Zip stores local times.
set(ENV{TZ} "UTC")

get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
set(stage "${BUILD_DIR}/dist-stage")
file(REMOVE_RECURSE "${stage}")
file(REMOVE "${ARCHIVE}" "${archive_dir}/SHA256SUMS")
if(DEFINED MODIFIED_ARCHIVE)
    file(REMOVE "${MODIFIED_ARCHIVE}")
endif()

if(DEFINED MODIFIED_ARCHIVE)
    # A build folder inside the tree is none of its changes.
    set(paths -- .)
    file(RELATIVE_PATH build_in_tree "${SOURCE_DIR}" "${BUILD_DIR}")
    if(NOT build_in_tree STREQUAL "" AND NOT build_in_tree MATCHES "^\\.\\./"
       AND NOT IS_ABSOLUTE "${build_in_tree}")
        list(APPEND paths ":(exclude)${build_in_tree}")
    endif()
    execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain ${paths}
                    OUTPUT_VARIABLE changes RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(modified "${SOURCE_DIR} is no git checkout, so not known to be its last commit")
    elseif(NOT changes STREQUAL "")
        string(REGEX REPLACE "\n$" "" changes "${changes}")
        string(REPLACE "\n" ";" changes "${changes}")
        list(LENGTH changes count)
        list(SUBLIST changes 0 10 shown)
        list(JOIN shown "\n  " shown)
        set(modified "the tree has changes that are not committed (git status):\n  ${shown}")
        if(count GREATER 10)
            math(EXPR more "${count} - 10")
            string(APPEND modified "\n  and ${more} more")
        endif()
    endif()
    if(DEFINED modified)
        get_filename_component(name "${MODIFIED_ARCHIVE}" NAME)
        message(NOTICE "${modified}\nPacking ${name}, which is not the release.")
        set(ARCHIVE "${MODIFIED_ARCHIVE}")
    endif()
endif()
get_filename_component(archive_name "${ARCHIVE}" NAME)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${stage}"
                        --component plugin --strip
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Installing the plugin into ${stage} failed")
endif()

file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
list(SORT entries COMPARE STRING)
if(entries STREQUAL "")
    message(FATAL_ERROR "Nothing was installed into ${stage}")
endif()
foreach(entry IN LISTS entries)
    file(CHMOD "${stage}/${entry}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(COMMAND touch -d "@${epoch}" ${entries} WORKING_DIRECTORY "${stage}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Setting the files' times in ${stage} failed")
endif()
# -X: no extra fields (owner, access times); -D: no directory entries.
execute_process(COMMAND "${ZIP}" -X -D -q "${ARCHIVE}" ${entries} WORKING_DIRECTORY "${stage}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Packing ${ARCHIVE} failed")
endif()

file(SHA256 "${ARCHIVE}" sum)
file(WRITE "${archive_dir}/SHA256SUMS" "${sum}  ${archive_name}\n")
message(STATUS "${archive_name}: ${sum} (SOURCE_DATE_EPOCH ${epoch})")
