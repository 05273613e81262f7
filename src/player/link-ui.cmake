# The player window is built from the skinned controls and boxes of src/ui.
target_link_libraries(norvane_player PUBLIC norvane_ui)
