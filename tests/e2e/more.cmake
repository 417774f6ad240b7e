# More end-to-end tests: seeded random real input, bursts of Enter keys, awkward pasted text.
# Included from CMakeLists.txt in this folder. Each script runs itself in a D-Bus session of its
# own (own_session in desktop.py), so they can run side by side.
add_test(NAME e2e_random
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_random_input.py
            $<TARGET_FILE:kumbry>)
add_test(NAME e2e_burst
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_burst.py
            $<TARGET_FILE:kumbry>)
add_test(NAME e2e_click_order
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_burst.py
            $<TARGET_FILE:kumbry> --order)
add_test(NAME e2e_bad_input
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_bad_input.py
            $<TARGET_FILE:kumbry>)
set_tests_properties(e2e_random PROPERTIES TIMEOUT 600)
set_tests_properties(e2e_burst e2e_click_order e2e_bad_input PROPERTIES TIMEOUT 300)

# Known open fault, so not run by default: while an accessibility client listens, the toolkit
# holds every key until the accessibility bus has answered for it, but not clicks, so keys typed
# just before a click can reach the control clicked.
# Run it by hand: /usr/bin/python3 test_burst.py build/kumbry --order
set_tests_properties(e2e_click_order PROPERTIES DISABLED TRUE)
