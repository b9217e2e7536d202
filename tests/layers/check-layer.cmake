# The layer check against a fixture tree: a mail file that reaches a higher layer, the core
# root, the windows and the widget modules in every way must fail with each of them named; a
# platform file that keeps to its layer must pass.
#   cmake -DCHECK=<cmake/CheckLayer.cmake> -DFIXTURE=<tests/layers/fixture/src> -DREFUSED=<dirs> -DWORK=<dir> -P
set(common -DSRC=${FIXTURE} -DREFUSED=${REFUSED} -P ${CHECK})
execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=mail -DALLOWED=platform -DDIR=${FIXTURE}/core/mail
                        -DSTAMP=${WORK}/mail.ok ${common}
                RESULT_VARIABLE result ERROR_VARIABLE out)
if(result EQUAL 0)
    message(FATAL_ERROR "the check let core/mail reach upward")
endif()
foreach(expected "../setup/SetupEditor.h\"  (a header of core/setup)"
                 "core/RootThing.h\"  (a header of the core root"
                 "core/setup/SetupEditor.h\"  (a header of core/setup)"
                 "ui/widgets/Glyphs.h\"  (a header of the windows"
                 "<QPushButton>  (a header of QtWidgets)"
                 "<QtWidgets/QWidget>  (a header of QtWidgets)"
                 "<QPrinter>  (a header of QtPrintSupport)")
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the check did not name ${expected}:\n${out}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=platform -DALLOWED= -DDIR=${FIXTURE}/core/platform
                        -DSTAMP=${WORK}/platform.ok ${common}
                RESULT_VARIABLE result ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/platform.ok)
    message(FATAL_ERROR "the check refused a layer that keeps to itself:\n${out}")
endif()
