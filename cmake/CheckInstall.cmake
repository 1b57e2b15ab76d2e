# Installs the build into a fresh prefix and checks what a Linux desktop needs: the program (which must start
# from there, finding its libraries through its run path), the desktop entry, the icon and the AppStream file.
# Usage: cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

# The build's own install folders (bin, share) come in from the test; only these two are needed here.
foreach(dir BINDIR DATADIR)
  if(NOT CMAKE_INSTALL_${dir})
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} not given")
  endif()
endforeach()
foreach(path
    ${CMAKE_INSTALL_BINDIR}/tessavo
    ${CMAKE_INSTALL_DATADIR}/applications/tessavo.desktop
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/tessavo.svg
    ${CMAKE_INSTALL_DATADIR}/metainfo/tessavo.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The entry launches the installed program by name and shows the installed icon.
file(STRINGS ${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tessavo.desktop entry)
foreach(line "Type=Application" "Exec=tessavo %U" "Icon=tessavo")
  if(NOT "${line}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
  endif()
endforeach()
file(READ ${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo/tessavo.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">tessavo.desktop</launchable>")
  message(FATAL_ERROR "the AppStream file does not name the desktop entry")
endif()

# Validators, where the machine has them.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tessavo.desktop
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects the desktop entry")
  endif()
endif()

# Started from the prefix, away from the build folder, it must load and answer.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LD_LIBRARY_PATH} "")
# Under the sanitizer build, one-off start-up allocations of the libraries are no finding of this check.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${PREFIX}/${CMAKE_INSTALL_BINDIR}/tessavo --help WORKING_DIRECTORY ${PREFIX}
  RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT help MATCHES "--position")
  message(FATAL_ERROR "the installed program does not start (${result}): ${errors}")
endif()
message(STATUS "installed and started from ${PREFIX}")
