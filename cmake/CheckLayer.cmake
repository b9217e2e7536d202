# Run at build time for one core library: fails when one of its files includes what its layer
# may not use. The link step alone would not catch every such include (an inline function or a
# type needs no symbol), so the rule is checked where it is written:
#   - a header of a core folder the library may not use, however it is named ("core/setup/X.h",
#     "../setup/X.h", "X.h" found beside the file);
#   - a header lying in the core root itself, which belongs to no layer;
#   - a header of the windows or the programs (src/ui, src/app...);
#   - a header of Qt Widgets or Qt Print Support (<QWidget>, <QtWidgets/QWidget>): core never
#     builds on widgets.
#   -DLAYER=mail -DALLOWED=platform,store -DDIR=<src/core/mail> -DSRC=<src>
#   -DREFUSED=<QtWidgets include dir>,<QtPrintSupport include dir> -DSTAMP=<file>
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
string(REPLACE "," ";" REFUSED "${REFUSED}")
cmake_path(SET SRC NORMALIZE "${SRC}/")
cmake_path(SET CORE NORMALIZE "${SRC}/core/")
file(GLOB_RECURSE sources "${DIR}/*.cpp" "${DIR}/*.h")
set(failures "")
foreach(source ${sources})
    cmake_path(GET source PARENT_PATH here)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line ${includes})
        string(REGEX MATCH "#[ \t]*include[ \t]*([\"<])([^\">]+)" found "${line}")
        set(quote "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        set(why "")
        if(quote STREQUAL "<" AND NOT name MATCHES "^(core|ui|app)/")
            # A library's header: refused when it is one of the widget modules'.
            foreach(dir ${REFUSED})
                cmake_path(GET dir FILENAME module)
                if(name MATCHES "^${module}/" OR EXISTS "${dir}/${name}")
                    set(why "a header of ${module}")
                endif()
            endforeach()
        else()
            # A project header: beside the file first, then from the source root.
            cmake_path(SET path NORMALIZE "${here}/${name}")
            if(NOT EXISTS "${path}")
                cmake_path(SET path NORMALIZE "${SRC}${name}")
            endif()
            if(EXISTS "${path}")
                cmake_path(IS_PREFIX CORE "${path}" NORMALIZE in_core)
                cmake_path(IS_PREFIX SRC "${path}" NORMALIZE in_src)
                if(in_core)
                    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${CORE}" OUTPUT_VARIABLE inside)
                    string(FIND "${inside}" "/" slash)
                    if(slash LESS 0)
                        set(why "a header of the core root, which belongs to no layer")
                    else()
                        string(SUBSTRING "${inside}" 0 ${slash} folder)
                        if(NOT folder STREQUAL LAYER AND NOT folder IN_LIST ALLOWED)
                            set(why "a header of core/${folder}")
                        endif()
                    endif()
                elseif(in_src)
                    set(why "a header of the windows or programs")
                endif()
            endif()
        endif()
        if(why)
            string(APPEND failures "\n  ${source}: ${line}  (${why})")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "core/${LAYER} may include only core/{${ALLOWED}} and no widgets:${failures}")
endif()
file(TOUCH "${STAMP}")
