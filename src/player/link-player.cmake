# The player window drives the engine, the video windows, the list windows and the track loader.
target_link_libraries(norvane_player PUBLIC norvane_playback norvane_telemetry_file)
if(TARGET norvane_playback_ui)
  target_link_libraries(norvane_player PUBLIC norvane_playback_ui)
endif()
if(TARGET norvane_library_ui)
  target_link_libraries(norvane_player PUBLIC norvane_library_ui)
endif()
