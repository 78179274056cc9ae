# Run by cmake --install: writes lmbr.1 with the paths of this installation,
# compresses it and installs it. The variables come from dist/CMakeLists.txt.
function(lumbra_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

lumbra_full_path(LUMBRA_FULL_DATADIR "${LUMBRA_INSTALL_DATADIR}")
lumbra_full_path(LUMBRA_FULL_MODULEDIR "${LUMBRA_INSTALL_MODULEDIR}")
lumbra_full_path(LUMBRA_FULL_MANDIR "${LUMBRA_INSTALL_MANDIR}")
# One work folder per destination: installs into two places may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(APPEND LUMBRA_MAN_WORK "/${destination}")
configure_file("${LUMBRA_MAN_SOURCE}" "${LUMBRA_MAN_WORK}/lmbr.1" @ONLY)
# -n: no name or time stamp in the header, so that the same page compresses the same.
execute_process(COMMAND "${LUMBRA_GZIP}" -n -9 -c "${LUMBRA_MAN_WORK}/lmbr.1"
    OUTPUT_FILE "${LUMBRA_MAN_WORK}/lmbr.1.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of the manual page failed: ${status}")
endif()
file(INSTALL DESTINATION "${LUMBRA_FULL_MANDIR}/man1" TYPE FILE
    FILES "${LUMBRA_MAN_WORK}/lmbr.1.gz")
