# Renders the icon drawings afresh into OUT_DIR and fails when a committed file in ICON_DIR
# differs: someone changed a drawing or the tool without running scripts/make-icon.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
    COMMAND ${MAKE_ICON} ${ICON_DIR}/kumbry.svg ${ICON_DIR}/kumbry-small.svg ${OUT_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make-icon failed: ${result}")
endif()

set(stale)
foreach(name kumbry.ico kumbry-16.png kumbry-32.png kumbry-48.png kumbry-64.png kumbry-128.png
        kumbry-256.png)
    # The .ico holds uncompressed bitmaps, written by make-icon itself: byte for byte. A PNG's
    # bytes depend on the compression library's version: pixel for pixel.
    if(name MATCHES "\\.png$")
        set(compare ${SAME_PIXELS})
    else()
        set(compare ${CMAKE_COMMAND} -E compare_files)
    endif()
    execute_process(
        COMMAND ${compare} ${ICON_DIR}/${name} ${OUT_DIR}/${name}
        RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND stale ${name})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "out of date in assets/icon (run scripts/make-icon): ${stale}")
endif()
