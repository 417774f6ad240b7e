# Takes the picture of the window afresh (window_screenshot.py) into OUT and fails when the
# committed docs/window.png, COMMITTED, shows other pixels: someone changed what the window
# shows without running scripts/make-screenshot. Pixel for pixel: the picture is taken in a
# fixed look, fonts and state, and two pictures taken so are the same.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${PROGRAM} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "window_screenshot.py failed: ${result}")
endif()
execute_process(COMMAND ${SAME_PIXELS} ${COMMITTED} ${OUT} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "docs/window.png is out of date (run scripts/make-screenshot); the "
                        "window as it is now: ${OUT}")
endif()
