# Run at build time for one core library: fails when one of its files includes a header of a
# core folder the library may not use. The link step alone would not catch every such include
# (an inline function or a type needs no symbol), so the rule is checked where it is written.
#   -DLAYER=mail -DALLOWED=platform,store -DDIR=<src/core/mail> -DSTAMP=<file>
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(GLOB_RECURSE sources "${DIR}/*.cpp" "${DIR}/*.h")
set(failures "")
foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]core/")
    foreach(line ${includes})
        string(REGEX MATCH "core/([A-Za-z_]+)/" found "${line}")
        if(NOT found)
            continue()   # core/AppContext.h and other headers of the core root
        endif()
        set(folder "${CMAKE_MATCH_1}")
        if(NOT folder STREQUAL LAYER AND NOT folder IN_LIST ALLOWED)
            string(APPEND failures "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "core/${LAYER} may include only core/{${ALLOWED}}:${failures}")
endif()
file(TOUCH "${STAMP}")
