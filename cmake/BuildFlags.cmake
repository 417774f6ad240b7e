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
# Tools that date what they write read it from their environment. Every link gets it (the
# Windows linker dates the program's header), and so do the commands that make the Windows
# packages and strip the program, each explicitly. Every other custom command runs without
# it, whatever the caller's environment: Qt's resource compiler would date each resource with
# it, and since it changes with every commit an incremental build would keep stale dates; it
# writes no dates without it.
set(KUMBRY_DATE_ENV SOURCE_DATE_EPOCH=${KUMBRY_SOURCE_DATE_EPOCH})
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env ${KUMBRY_DATE_ENV}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH")
# A file rewritten only when the date changes: what carries the date depends on it, so that an
# incremental build after a new commit dates it anew.
set(KUMBRY_DATE_STAMP ${PROJECT_BINARY_DIR}/source-date-epoch)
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
