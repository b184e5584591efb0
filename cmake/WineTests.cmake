# A build for Windows made here runs its tests under Wine: CTest starts each test program of the
# tree through tests/windows/wine-run, which gives it the build's own Wine prefix and a DLL search
# path with the Qt for Windows and the compiler's runtime. On Linux nothing of this applies.
#
#   FIXUP_TEST_OFFSCREEN              the ENVIRONMENT entry that puts a test's windows offscreen
#   fixup_test_path(<var> <path>)     <path> as the test program opens it (also a $<TARGET_FILE:...>)
#   FIXUP_TEST_RUNNER                 the command a script puts before a test program it starts
include_guard(GLOBAL)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(FIXUP_TESTS_UNDER_WINE ON)
else()
  set(FIXUP_TESTS_UNDER_WINE OFF)
endif()

# The compiler's runtime DLLs (libstdc++, libgcc, winpthread), which Qt's own DLLs need as well.
function(fixup_mingw_runtime_dlls var)
  set(files)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(file "${file}" REALPATH)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    list(APPEND files "${file}")
  endforeach()
  set(${var} "${files}" PARENT_SCOPE)
endfunction()

# Wine drops every QT_* variable on its way to a Windows program and passes WINEQT_* on as QT_*.
if(FIXUP_TESTS_UNDER_WINE)
  set(FIXUP_TEST_OFFSCREEN "WINEQT_QPA_PLATFORM=offscreen")
else()
  set(FIXUP_TEST_OFFSCREEN "QT_QPA_PLATFORM=offscreen")
endif()

# Wine shows the Linux root as drive Z:. Forward slashes are kept: Windows takes them too, and
# they need no escaping in a C string literal or a test's arguments.
function(fixup_test_path var path)
  if(FIXUP_TESTS_UNDER_WINE AND NOT path MATCHES "^[A-Za-z]:")
    set(path "Z:${path}")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

if(NOT FIXUP_TESTS_UNDER_WINE)
  set(FIXUP_TEST_RUNNER "")
  return()
endif()

# Where the Windows side finds Qt's DLLs and the compiler's runtime.
get_target_property(fixup_qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(FIXUP_QT_BIN_DIR "${fixup_qt_core}" DIRECTORY)
fixup_mingw_runtime_dlls(fixup_runtime_dlls)

set(FIXUP_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine" CACHE PATH
    "The Wine prefix the tests of this build run in; made on first use")
set(fixup_dll_dirs "${FIXUP_QT_BIN_DIR}")
foreach(file IN LISTS fixup_runtime_dlls)
  get_filename_component(dir "${file}" DIRECTORY)
  list(APPEND fixup_dll_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES fixup_dll_dirs)
set(FIXUP_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/windows/wine-run --prefix ${FIXUP_WINE_PREFIX})
foreach(dir IN LISTS fixup_dll_dirs)
  list(APPEND FIXUP_TEST_RUNNER --path ${dir})
endforeach()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FIXUP_TEST_RUNNER})
endif()
