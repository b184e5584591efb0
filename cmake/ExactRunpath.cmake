# CMake links an installed ELF target with its build-tree RUNPATH followed by one ':' more, room
# for rewriting it in place at install time. That empty last entry is the current folder to the
# loader: build/fixup/fixup run from a folder holding a libfbclient.so.2 (or a libQt6Core.so.6)
# would load that one. So an installed target of this tree is linked with exactly the build
# folders of the tree's shared libraries it uses, and its installed copy has the RUNPATH removed.
#   fixup_exact_runpath(<target> DESTINATION <dir> COMPONENT <component> USES <library>...)
# DESTINATION and COMPONENT are those of the target's install(TARGETS); USES names the tree's
# libraries it links, directly or not.
# Windows has no RUNPATH: a program finds its DLLs in its own folder and on the search path.
function(fixup_exact_runpath target)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION;COMPONENT" "USES")
  set(dirs)
  foreach(library IN LISTS arg_USES)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL SHARED_LIBRARY)
      list(APPEND dirs $<TARGET_FILE_DIR:${library}>)
    endif()
  endforeach()
  # Linked once with the install RPATH: CMake then leaves the file as it is at install time.
  # Libraries outside the tree (a Qt in a prefix of its own) still come from the link path.
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${dirs}"
    INSTALL_RPATH_USE_LINK_PATH ON)
  install(CODE "file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${arg_DESTINATION}/$<TARGET_FILE_NAME:${target}>\")"
    COMPONENT ${arg_COMPONENT})
endfunction()
