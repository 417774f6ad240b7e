# Release builds as a distribution makes them: hardened on Linux, and reproducible on both
# platforms (two builds of one commit, in any folders and at any time, give the same bytes).

# The time every build product carries: the last commit's, unless the caller sets
# SOURCE_DATE_EPOCH (a release build, or a copy of the sources without their history).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(KUMBRY_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE KUMBRY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT KUMBRY_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        message(WARNING "No git history and no SOURCE_DATE_EPOCH: build products are dated "
                        "1 January 1970")
        set(KUMBRY_SOURCE_DATE_EPOCH 0)
    endif()
endif()
if(NOT KUMBRY_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be whole seconds, not '${KUMBRY_SOURCE_DATE_EPOCH}'")
endif()
# Tools that date what they write read it from their environment: every link (the Windows
# linker dates the program's header) and every custom command (Qt's resource compiler dates each
# resource, which would otherwise carry its file's time; the Windows packages) gets it, whatever
# the caller's environment.
set(KUMBRY_DATE_ENV SOURCE_DATE_EPOCH=${KUMBRY_SOURCE_DATE_EPOCH})
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env ${KUMBRY_DATE_ENV}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env ${KUMBRY_DATE_ENV}")
# The date changes with every commit, and an incremental build must then date its products
# anew. KUMBRY_DATE_STAMP is rewritten only when it changes: what the project's own rules make
# with the date depends on it. The resource compiler's rules are Qt's, so its outputs are
# removed here instead, and made again by the build.
set(KUMBRY_DATE_STAMP ${PROJECT_BINARY_DIR}/source-date-epoch)
if(NOT WIN32 AND EXISTS ${KUMBRY_DATE_STAMP})
    file(READ ${KUMBRY_DATE_STAMP} previous)
    if(NOT previous STREQUAL "${KUMBRY_SOURCE_DATE_EPOCH}\n")
        file(GLOB_RECURSE stale ${PROJECT_BINARY_DIR}/qrc_*.cpp)
        if(stale)
            file(REMOVE ${stale})
        endif()
    endif()
endif()
file(CONFIGURE OUTPUT ${KUMBRY_DATE_STAMP} CONTENT "${KUMBRY_SOURCE_DATE_EPOCH}\n")

# No build path in the products (debug information, __FILE__ in assertions): the source folder
# and the build folder are both named "." there.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# The hardening Debian's packages get from `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` (stack-clash and control-flow protection as Debian's newer dpkg adds them),
# for the optimised builds only: _FORTIFY_SOURCE needs the optimiser, and the sanitizer build
# brings its own checks.
if(NOT WIN32)
    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    add_compile_options($<${optimised}:-fstack-protector-strong>
                        $<${optimised}:-fstack-clash-protection>
                        $<${optimised}:-fcf-protection>
                        $<${optimised}:-Wformat> $<${optimised}:-Werror=format-security>)
    add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
    add_link_options($<${optimised}:LINKER:-z,relro> $<${optimised}:LINKER:-z,now>)
    # Position-independent executables, as the compiler's default is on Debian.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
