# The resource folder ("the bundle") of the build tree: our own files from
# resources/ are copied there; the model converters in tools/ write beside them.
set(STOVARY_RESOURCE_OUTPUT_DIR "${PROJECT_BINARY_DIR}/resources")
file(MAKE_DIRECTORY "${STOVARY_RESOURCE_OUTPUT_DIR}")

add_custom_target(stovary_resources ALL)

# stovary_copy_resource(<file relative to resources/>...)
function(stovary_copy_resource)
  foreach(rel IN LISTS ARGN)
    set(src "${PROJECT_SOURCE_DIR}/resources/${rel}")
    set(dst "${STOVARY_RESOURCE_OUTPUT_DIR}/${rel}")
    add_custom_command(OUTPUT "${dst}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
      DEPENDS "${src}" VERBATIM)
    string(MAKE_C_IDENTIFIER "res_${rel}" tgt)
    add_custom_target(${tgt} DEPENDS "${dst}")
    add_dependencies(stovary_resources ${tgt})
    get_filename_component(subdir "${rel}" DIRECTORY)
    install(FILES "${src}" DESTINATION "share/stovary/${subdir}")
  endforeach()
endfunction()
