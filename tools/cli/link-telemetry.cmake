# `track` reads the recording through the playback subsystem's metadata reader; without it
# (a tree where that reader is missing) the command is left out instead of breaking the tool.
if(TARGET norvane_telemetry_file)
  target_link_libraries(norvane-cli PRIVATE norvane_telemetry_file norvane_library)
else()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/CliTrack.cpp PROPERTIES HEADER_FILE_ONLY ON)
endif()
