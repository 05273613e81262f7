# The player window drives the engine, the video windows, the list windows and the track loader.
# (Targets of folders configured later are resolved when the build is generated.)
target_link_libraries(norvane_player PUBLIC norvane_playback norvane_playback_ui norvane_library_ui
  norvane_telemetry_file)
