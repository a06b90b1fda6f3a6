# The include-direction check, run by the build (cmake -DKX_LAYERS=table -P this).
#
# Every `#include "..."` in a module's sources must name a header of the same
# module or of a module it depends on (its DEPS, transitively), or be on the
# short list of temporary allowances. The table comes from the kx_module
# declarations in CMakeLists.txt, so there is no second list to keep in step.

cmake_minimum_required(VERSION 3.22)
include(${KX_LAYERS})

# Which module owns each source, by its path below src/.
foreach(module ${KX_MODULES})
  foreach(file ${KX_MODULE_${module}_FILES})
    file(RELATIVE_PATH rel ${KX_SOURCE_DIR}/src ${file})
    set("owner_${rel}" ${module})
  endforeach()
endforeach()
foreach(entry ${KX_ALLOWANCES})
  set("allowed_${entry}" TRUE)
  set("unused_${entry}" TRUE)
endforeach()

set(problems)

foreach(file ${KX_ALL_SOURCES})
  file(RELATIVE_PATH rel ${KX_SOURCE_DIR}/src ${file})
  if(NOT DEFINED "owner_${rel}")
    list(APPEND problems "src/${rel} belongs to no module: declare its folder with kx_module() in CMakeLists.txt (see CONTRIBUTING.md)")
  endif()
endforeach()

foreach(module ${KX_MODULES})
  set(uses ${KX_MODULE_${module}_USES})
  foreach(file ${KX_MODULE_${module}_FILES})
    file(RELATIVE_PATH rel ${KX_SOURCE_DIR}/src ${file})
    get_filename_component(here ${rel} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      # Paths are from src/; a bare name may also sit next to the includer.
      set(target "")
      if(DEFINED "owner_${header}")
        set(target "${owner_${header}}")
      elseif(here AND DEFINED "owner_${here}/${header}")
        set(target "${owner_${here}/${header}}")
      else()
        list(APPEND problems "src/${rel} includes \"${header}\", which is no header of any module (includes are written from src/)")
        continue()
      endif()
      if(target STREQUAL module OR target IN_LIST uses)
        continue()
      endif()
      if(DEFINED "allowed_${module}:${header}")
        unset("unused_${module}:${header}")
        continue()
      endif()
      list(APPEND problems "src/${rel} includes \"${header}\": ${module} does not depend on ${target}")
    endforeach()
  endforeach()
endforeach()

foreach(entry ${KX_ALLOWANCES})
  if(DEFINED "unused_${entry}")
    string(REPLACE ":" " may include " text "${entry}")
    message(NOTICE "note: the temporary allowance \"${text}\" is no longer needed; remove its kx_allow() line")
  endif()
endforeach()

if(problems)
  foreach(problem ${problems})
    message(NOTICE "${problem}")
  endforeach()
  list(LENGTH problems count)
  message(FATAL_ERROR "${count} include(s) against the module directions (the modules and their DEPS are declared in CMakeLists.txt; see CONTRIBUTING.md)")
endif()
