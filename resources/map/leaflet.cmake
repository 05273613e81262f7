# Leaflet (fetched from npm by scripts/install-deps.sh) is compiled into the program as
# :/map/leaflet/leaflet.js and leaflet.css; the viewer writes them beside the map page. Without
# it the build goes on and the page shows "No Map".
set(leaflet_dist ${PROJECT_SOURCE_DIR}/third_party/node_modules/leaflet/dist)
if(EXISTS ${leaflet_dist}/leaflet.js AND EXISTS ${leaflet_dist}/leaflet.css)
  set(leaflet_qrc ${CMAKE_CURRENT_BINARY_DIR}/leaflet.qrc)
  file(CONFIGURE OUTPUT ${leaflet_qrc} CONTENT [=[<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/map/leaflet">
    <file alias="leaflet.js">@leaflet_dist@/leaflet.js</file>
    <file alias="leaflet.css">@leaflet_dist@/leaflet.css</file>
  </qresource>
</RCC>
]=] @ONLY)
  target_sources(norvane_resources PRIVATE ${leaflet_qrc})
  # The package ships Leaflet's licence with the program that carries it.
  set(NORVANE_LEAFLET_LICENSE ${leaflet_dist}/../LICENSE CACHE INTERNAL "")
else()
  set(NORVANE_LEAFLET_LICENSE "" CACHE INTERNAL "")
  message(WARNING "Leaflet not found in ${leaflet_dist}: the map page will show \"No Map\" (run scripts/install-deps.sh)")
endif()
