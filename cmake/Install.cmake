# `cmake --install <build> --prefix <p>` lays Quilvaren out as a desktop program:
#   bin/quilvaren, lib/ (our shared libraries; the program finds them by its RPATH $ORIGIN/../lib),
#   share/quilvaren/ (the shipped databases and help pages, read in place),
#   share/applications/quilvaren.desktop and share/icons/hicolor/scalable/apps/quilvaren.svg.

# Every shared library of this project that `target` links, directly or through static libraries.
function(quilvaren_eigene_shared_libs target ergebnis)
  set(offen ${target})
  set(gesehen "")
  set(libs "")
  while(offen)
    list(POP_FRONT offen t)
    if(NOT TARGET ${t} OR t IN_LIST gesehen)
      continue()
    endif()
    list(APPEND gesehen ${t})
    get_target_property(art ${t} TYPE)
    get_target_property(importiert ${t} IMPORTED)
    if(importiert)
      continue()
    endif()
    if(art STREQUAL "SHARED_LIBRARY")
      list(APPEND libs ${t})
    endif()
    foreach(eigenschaft LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      if(art STREQUAL "INTERFACE_LIBRARY" AND eigenschaft STREQUAL "LINK_LIBRARIES")
        continue()
      endif()
      get_target_property(abh ${t} ${eigenschaft})
      if(abh)
        foreach(a IN LISTS abh)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" a "${a}")
          list(APPEND offen ${a})
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${ergebnis} ${libs} PARENT_SCOPE)
endfunction()

quilvaren_eigene_shared_libs(quilvaren QUILVAREN_INSTALL_LIBS)
install(TARGETS quilvaren RUNTIME DESTINATION bin)
install(TARGETS ${QUILVAREN_INSTALL_LIBS} LIBRARY DESTINATION lib)

# The shipped content exactly as the build tree holds it (generated databases, help pages).
install(FILES ${QUILVAREN_SHARE_DIR}/ZQ.mdb ${QUILVAREN_SHARE_DIR}/velmor.mdw ${QUILVAREN_SHARE_DIR}/_ZQSprachen.mdb
        DESTINATION share/quilvaren)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION share/quilvaren)

# The icon: installed into the hicolor theme; the build tree mirrors that place so the program
# finds it beside its bin/ in both.
set(QUILVAREN_ICON ${CMAKE_SOURCE_DIR}/data/icons/quilvaren.svg)
configure_file(${QUILVAREN_ICON} ${CMAKE_BINARY_DIR}/share/icons/hicolor/scalable/apps/quilvaren.svg COPYONLY)
install(FILES ${QUILVAREN_ICON} DESTINATION share/icons/hicolor/scalable/apps)

# The menu entry names the installed program by its full path, so it starts from the menu even
# when the prefix's bin/ is not on PATH; the prefix is the one given to `cmake --install`.
install(CODE "set(QUILVAREN_DESKTOP_VORLAGE \"${CMAKE_SOURCE_DIR}/data/desktop/quilvaren.desktop.in\")
set(QUILVAREN_DESKTOP_STAGING \"${CMAKE_BINARY_DIR}/install-staging\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
