# The store's resource list, written from the folders it names: every schema step in
# data/migrations is compiled in, so a step cannot be left out of the program by a list
# kept by hand. The steps are numbered from 0001 without gaps and named
# NNNN-what-it-does.sql; anything else there (the README apart) stops the build, since a
# database would otherwise be moved past a step it never ran.
function(orvo_data_resources output)
    set(folder ${PROJECT_SOURCE_DIR}/data/migrations)
    file(GLOB steps CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
    list(REMOVE_ITEM steps README.md)
    list(SORT steps)
    set(expected 1)
    set(entries "")
    foreach(step IN LISTS steps)
        if(NOT step MATCHES "^([0-9][0-9][0-9][0-9])-[a-z0-9]+(-[a-z0-9]+)*\\.sql$")
            message(FATAL_ERROR "data/migrations/${step}: a schema step is named NNNN-what-it-does.sql "
                                "(four digits, then lower-case words joined by '-')")
        endif()
        string(REGEX REPLACE "^0+" "" number "${CMAKE_MATCH_1}")
        if(NOT number EQUAL expected)
            message(FATAL_ERROR "data/migrations/${step}: expected step ${expected} here; the steps are "
                                "numbered from 0001 without gaps or repeats")
        endif()
        math(EXPR expected "${expected} + 1")
        string(APPEND entries "    <file alias=\"migrations/${step}\">${folder}/${step}</file>\n")
    endforeach()
    foreach(name settings-record.txt mailcats.txt)
        string(APPEND entries "    <file alias=\"${name}\">${PROJECT_SOURCE_DIR}/data/${name}</file>\n")
    endforeach()
    # Named data.qrc, so the resource keeps the name the store registers (Q_INIT_RESOURCE(data)).
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/generated/data.qrc)
    file(CONFIGURE OUTPUT ${qrc}
         CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/data\">\n${entries}</qresource>\n</RCC>\n"
         @ONLY)
    set(${output} ${qrc} PARENT_SCOPE)
endfunction()
