# The player owns the small and large map windows.
target_link_libraries(norvane_player PUBLIC norvane_map_ui)
