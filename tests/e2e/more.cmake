# More end-to-end tests: seeded random real input, bursts of Enter keys, keys and clicks in one
# burst, awkward pasted text.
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
