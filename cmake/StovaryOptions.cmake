# One place for the compiler options every Stovary target shares.
add_library(stovary_options INTERFACE)
target_compile_features(stovary_options INTERFACE cxx_std_20)
target_compile_options(stovary_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(stovary_options INTERFACE
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  STOVARY_VERSION="${PROJECT_VERSION}"
  STOVARY_BUILD_RESOURCE_DIR="${PROJECT_BINARY_DIR}/resources")

# stovary_library(<name> SOURCES <files...> DEPENDS <targets...>)
# A static library of one folder; it stays an interface target while the
# folder has no sources yet, so the tree configures at every step.
function(stovary_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} stovary_options ${ARG_DEPENDS})
endfunction()

# CI builds with every warning as an error, so a warning never lands.
option(STOVARY_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(STOVARY_WARNINGS_AS_ERRORS)
  target_compile_options(stovary_options INTERFACE -Werror)
endif()

# stovary_module(<name> SOURCES <files...> DEPENDS <targets...>)
# One of the program's shared modules (see Platform/Core/ProgramModules.h):
# built into STOVARY_MODULE_DIR, installed into <prefix>/lib/stovary.
set(STOVARY_MODULE_DIR "${PROJECT_BINARY_DIR}/modules")
function(stovary_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${STOVARY_MODULE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE stovary_options ${ARG_DEPENDS})
  install(TARGETS ${name} LIBRARY DESTINATION lib/stovary)
endfunction()

# stovary_helper(<name> SOURCES <files...> DEPENDS <targets...>)
# One of the program's helper programs, found beside its modules: built into
# STOVARY_MODULE_DIR, installed into <prefix>/lib/stovary.
function(stovary_helper name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${STOVARY_MODULE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE stovary_options ${ARG_DEPENDS})
  install(TARGETS ${name} RUNTIME DESTINATION lib/stovary)
endfunction()
