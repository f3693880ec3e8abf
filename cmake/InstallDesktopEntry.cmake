# Runs at install time: writes the menu entry with the installed program's path in Exec and
# TryExec, quoted and escaped as desktop entries want it.
set(programm "${CMAKE_INSTALL_PREFIX}/bin/quilvaren")
set(exec "${programm}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  # Inside a quoted argument ", `, $ and \ take a backslash; the string value then doubles every backslash.
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" tryexec "${programm}")
set(QUILVAREN_EXEC "${exec}")
set(QUILVAREN_TRYEXEC "${tryexec}")
# One staging folder per prefix, so installs into two prefixes at once do not swap their entries.
string(MD5 ziel "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
configure_file("${QUILVAREN_DESKTOP_VORLAGE}" "${QUILVAREN_DESKTOP_STAGING}/${ziel}/quilvaren.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${QUILVAREN_DESKTOP_STAGING}/${ziel}/quilvaren.desktop")
