# Module targets and the include-direction check.
#
#   kx_module(NAME DIR dir [FLAT] [DEPS module...] [LIBS target...] [PRIVATE_LIBS target...])
#
# makes the static library kx_NAME from the sources in DIR (the whole folder,
# or only the files directly in it with FLAT), linked to the modules it may
# use (DEPS, by module name). The same DEPS are what the include check allows,
# so this is the one list of who may use whom. LIBS and PRIVATE_LIBS are
# outside libraries.
#
#   kx_allow(MODULES module... INCLUDE header [LINK module] REASON text)
#
# lets the named modules include one header outside their dependencies, for a
# known, temporary exception (with LINK, they also link that module). Each one
# says when it goes.
#
#   kx_check_layers()
#
# after the last module: adds the check that every module target waits for.
#
#   kx_share_pch(module header...)
#
# precompiles the headers once in kx_MODULE and reuses them in every module
# built on it.

set_property(GLOBAL PROPERTY KX_MODULES "")
set_property(GLOBAL PROPERTY KX_ALLOWANCES "")

function(kx_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FLAT" "DIR" "DEPS;LIBS;PRIVATE_LIBS")
  if(NOT arg_DIR)
    message(FATAL_ERROR "kx_module(${name}): DIR is missing")
  endif()
  if(arg_FLAT)
    set(glob GLOB)
  else()
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${arg_DIR}/*.cpp)
  file(${glob} headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${arg_DIR}/*.h)

  set(deps)
  foreach(dep ${arg_DEPS})
    list(APPEND deps kx_${dep})
  endforeach()

  if(sources)
    add_library(kx_${name} STATIC ${sources} ${headers})
    target_include_directories(kx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kx_${name} PUBLIC ${deps} ${arg_LIBS} PRIVATE kx_warnings ${arg_PRIVATE_LIBS})
    add_dependencies(kx_${name} kx_check_layers)
    if(KX_UNITY_MODULES)
      set_target_properties(kx_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  else()
    # Headers only.
    add_library(kx_${name} INTERFACE ${headers})
    target_include_directories(kx_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kx_${name} INTERFACE ${deps} ${arg_LIBS})
  endif()

  set_property(GLOBAL APPEND PROPERTY KX_MODULES ${name})
  set_property(GLOBAL PROPERTY KX_MODULE_${name}_DIR ${arg_DIR})
  set_property(GLOBAL PROPERTY KX_MODULE_${name}_FLAT ${arg_FLAT})
  set_property(GLOBAL PROPERTY KX_MODULE_${name}_DEPS ${arg_DEPS})
  set_property(GLOBAL PROPERTY KX_MODULE_${name}_FILES ${sources} ${headers})
endfunction()

function(kx_allow)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "INCLUDE;LINK;REASON" "MODULES")
  if(NOT arg_MODULES OR NOT arg_INCLUDE OR NOT arg_REASON)
    message(FATAL_ERROR "kx_allow needs MODULES, INCLUDE and REASON")
  endif()
  foreach(module ${arg_MODULES})
    set_property(GLOBAL APPEND PROPERTY KX_ALLOWANCES "${module}:${arg_INCLUDE}")
  endforeach()
  if(arg_LINK)
    foreach(module ${arg_MODULES})
      target_link_libraries(kx_${module} PUBLIC kx_${arg_LINK})
    endforeach()
  endif()
endfunction()

# Every module a module may use: its DEPS and theirs, all the way down.
function(_kx_closure name out)
  set(seen)
  set(todo ${name})
  while(todo)
    list(POP_FRONT todo current)
    get_property(deps GLOBAL PROPERTY KX_MODULE_${current}_DEPS)
    foreach(dep ${deps})
      get_property(known GLOBAL PROPERTY KX_MODULE_${dep}_DIR SET)
      if(NOT known)
        message(FATAL_ERROR "module ${current} depends on ${dep}, which is not a module")
      endif()
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(kx_check_layers)
  get_property(modules GLOBAL PROPERTY KX_MODULES)
  get_property(allowances GLOBAL PROPERTY KX_ALLOWANCES)
  set(table "# Generated from the kx_module declarations; read by check_layers.cmake.\n")
  string(APPEND table "set(KX_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  string(APPEND table "set(KX_MODULES ${modules})\n")
  string(APPEND table "set(KX_ALLOWANCES \"${allowances}\")\n")
  set(all_files)
  foreach(name ${modules})
    get_property(dir GLOBAL PROPERTY KX_MODULE_${name}_DIR)
    get_property(flat GLOBAL PROPERTY KX_MODULE_${name}_FLAT)
    get_property(files GLOBAL PROPERTY KX_MODULE_${name}_FILES)
    _kx_closure(${name} closure)
    list(APPEND all_files ${files})
    string(APPEND table "set(KX_MODULE_${name}_DIR \"${dir}\")\n")
    string(APPEND table "set(KX_MODULE_${name}_FLAT \"${flat}\")\n")
    string(APPEND table "set(KX_MODULE_${name}_USES \"${closure}\")\n")
    string(APPEND table "set(KX_MODULE_${name}_FILES \"${files}\")\n")
  endforeach()
  # Every source under src/, so that a file in no module is caught too.
  file(GLOB_RECURSE everything CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  string(APPEND table "set(KX_ALL_SOURCES \"${everything}\")\n")

  set(table_file ${CMAKE_BINARY_DIR}/kx_layers.cmake)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}" @ONLY)
  set(stamp ${CMAKE_BINARY_DIR}/kx_layers.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKX_LAYERS=${table_file} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${everything} ${table_file} ${script}
    COMMENT "Checking include directions"
    VERBATIM)
  add_custom_target(kx_check_layers DEPENDS ${stamp})
endfunction()

function(kx_share_pch base)
  target_precompile_headers(kx_${base} PRIVATE ${ARGN})
  get_property(modules GLOBAL PROPERTY KX_MODULES)
  foreach(name ${modules})
    get_target_property(type kx_${name} TYPE)
    _kx_closure(${name} closure)
    if(type STREQUAL "STATIC_LIBRARY" AND base IN_LIST closure)
      target_precompile_headers(kx_${name} REUSE_FROM kx_${base})
    endif()
  endforeach()
endfunction()
