# Fails when the program links the Qt Widgets library: run as
# cmake -DPROGRAM=path -P nowidgets.cmake.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
if(NOT dynamic MATCHES "libQt6Core")
    message(FATAL_ERROR "${PROGRAM} shows no Qt library at all: the check reads nothing")
endif()
if(dynamic MATCHES "libQt6Widgets")
    message(FATAL_ERROR "${PROGRAM} links Qt Widgets:\n${dynamic}")
endif()
