# tavrenne_headers: compiles every header of src/ on its own, each in a translation unit of its
# own, so that a header that leans on what its includer happened to include before it fails
# here. Not part of the default build: `cmake --build build --target tavrenne_headers` (.ci/run).
file(GLOB_RECURSE TAV_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
     ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.hpp)
set(TAV_HEADER_UNITS)
foreach(h IN LISTS TAV_HEADERS)
  set(unit ${CMAKE_BINARY_DIR}/header-check/${h}.cpp)
  # Written only when it changes, so a configure leaves the units' objects as they are.
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n" @ONLY)
  list(APPEND TAV_HEADER_UNITS ${unit})
endforeach()
add_library(tavrenne_headers OBJECT EXCLUDE_FROM_ALL ${TAV_HEADER_UNITS})
# Each header in a unit of its own, also where the rest is built in unity batches.
set_target_properties(tavrenne_headers PROPERTIES UNITY_BUILD OFF)
target_link_libraries(tavrenne_headers PRIVATE tavrenne_core)
