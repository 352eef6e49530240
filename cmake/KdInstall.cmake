# `make install`: the program with its tool beside it (the program finds Ostrenel next to its
# own executable), its desktop entry named after the bundle identifier and its icon in the
# hicolor theme. `make uninstall` removes the files of install_manifest.txt and then the
# folders listed in install_directories.txt, those the install made that did not exist before.
set(kd_app_id co.pellwick.Metrigon)
set(kd_icon_folder share/icons/hicolor/256x256/apps)
set(kd_install_folders bin share/applications ${kd_icon_folder})
set(kd_created_list ${PROJECT_BINARY_DIR}/install_directories.txt)

# Runs first: notes each folder on the way to a destination that does not exist yet, added to
# those of an earlier install into the same place.
install(CODE "
  set(kd_created)
  if(EXISTS \"${kd_created_list}\")
    file(STRINGS \"${kd_created_list}\" kd_created)
  endif()
  foreach(folder ${kd_install_folders})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    while(NOT IS_DIRECTORY \"\${path}\" AND NOT path STREQUAL \"/\")
      list(APPEND kd_created \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES kd_created)
  # Reversed, a folder comes before the folder that holds it.
  list(SORT kd_created)
  list(REVERSE kd_created)
")

install(TARGETS kaleidrop Ostrenel RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/resources/app-icon/Velmora.png DESTINATION ${kd_icon_folder}
        RENAME ${kd_app_id}.png)
# The entry names the installed program by its full path, known only when installing (the
# prefix may be given then).
set(kd_entry_template ${PROJECT_SOURCE_DIR}/resources/linux/${kd_app_id}.desktop.in)
set(kd_entry ${PROJECT_BINARY_DIR}/install/${kd_app_id}.desktop)
install(CODE "
  set(KD_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/kaleidrop\")
  configure_file(\"${kd_entry_template}\" \"${kd_entry}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE FILES \"${kd_entry}\")
  string(REPLACE \";\" \"\\n\" kd_created_text \"\${kd_created}\")
  file(WRITE \"${kd_created_list}\" \"\${kd_created_text}\")
")
