// A small stand-in desktop for tests: a trusted desktop with a bottom Dock (pid 100)
// holding one list of two tiles, Safari (badge "3") and Mail, Safari frontmost, and the
// Dock's window.
#pragma once

#include <string_view>

namespace kd::platform::testing {

inline constexpr std::string_view kDockScene = R"({
  "trusted": true,
  "frontmost": 200,
  "applications": [
    {"pid": 100, "bundleIdentifier": "com.apple.dock", "localizedName": "Dock", "activationPolicy": "accessory",
     "element": {"AXRole": "AXApplication", "AXTitle": "Dock", "AXChildren": [
       {"AXRole": "AXList", "AXOrientation": "AXHorizontalOrientation", "AXFrame": [[0, 1000], [400, 80]],
        "AXSelectedChildren": [0],
        "AXChildren": [
          {"AXRole": "AXDockItem", "AXSubrole": "AXApplicationDockItem", "AXTitle": "Safari",
           "AXURL": "file:///Applications/Safari.app/", "AXFrame": [[10, 1008], [64, 64]], "AXStatusLabel": "3"},
          {"AXRole": "AXDockItem", "AXSubrole": "AXApplicationDockItem", "AXTitle": "Mail",
           "AXURL": "file:///Applications/Mail.app/", "AXFrame": [[80, 1008], [64, 64]], "AXStatusLabel": null}
        ]}
     ]}},
    {"pid": 200, "bundleIdentifier": "com.apple.Safari", "bundlePath": "/Applications/Safari.app",
     "localizedName": "Safari"}
  ],
  "windows": [
    {"number": 7, "ownerPID": 100, "layer": 20, "bounds": [[0, 1000], [400, 80]], "name": "Dock"},
    {"number": 8, "ownerPID": 200, "layer": 0, "onScreen": false, "bounds": [[0, 0], [800, 600]]}
  ]
})";

}  // namespace kd::platform::testing
