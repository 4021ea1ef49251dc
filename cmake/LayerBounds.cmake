# yuvo_layer_bounds(LAYER...): LAYER names the layers from the lowest up.
# For each layer, an object library compiles one probe with exactly the
# include directories the layer's own sources get. The probe asks the
# preprocessor for one header of every layer: those of the layer itself and
# the layers below must be found, those above must not, so the build stops as
# soon as a layer could include a higher one.
function(yuvo_layer_bounds)
  set(layers ${ARGN})
  # One header per layer that has any (a new layer folder joins once it has one).
  foreach(layer ${layers})
    file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${layer}/*.h")
    list(SORT hdrs)
    list(LENGTH hdrs n)
    if(n GREATER 0)
      list(GET hdrs 0 probe_${layer})
    endif()
  endforeach()

  set(below "")
  foreach(layer ${layers})
    list(APPEND below ${layer})
    set(checks "")
    foreach(other ${layers})
      if(NOT DEFINED probe_${other})
        continue()
      endif()
      set(h "${probe_${other}}")
      if(other IN_LIST below)
        string(APPEND checks "#if !__has_include(\"${h}\")\n"
                             "#error \"layer ${layer} cannot reach ${h} of its own or a lower layer\"\n#endif\n")
      else()
        string(APPEND checks "#if __has_include(\"${h}\")\n"
                             "#error \"layer ${layer} can include ${h} of the higher layer ${other}\"\n#endif\n")
      endif()
    endforeach()
    set(src "${CMAKE_BINARY_DIR}/layer-bounds/${layer}.cpp")
    file(CONFIGURE OUTPUT "${src}" CONTENT "// What the ${layer} layer can include.\n${checks}" @ONLY)
    add_library(layer_bounds_${layer} OBJECT "${src}")
    target_include_directories(layer_bounds_${layer} PRIVATE
      "$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>")
  endforeach()
endfunction()
