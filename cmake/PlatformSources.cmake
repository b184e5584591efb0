# Where Linux and Windows differ, a part has a pair of files, <name>_unix.cpp and <name>_win.cpp,
# behind one header of its own; a build takes the one for the system it builds for.
function(fixup_platform_sources target)
  if(WIN32)
    set(suffix _win)
  else()
    set(suffix _unix)
  endif()
  foreach(name IN LISTS ARGN)
    target_sources(${target} PRIVATE ${name}${suffix}.cpp)
  endforeach()
endfunction()
