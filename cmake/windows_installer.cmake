# Pelnor-Setup-<version>.exe in the build folder (NSIS), made by every
# Windows build: packaging/windows/pelnor.nsi with the two programs, the icon
# and the finish page's picture (data/, drawn by scripts/make-windows-icon).
find_program(PELNOR_MAKENSIS makensis REQUIRED)

set(script ${PROJECT_SOURCE_DIR}/packaging/windows/pelnor.nsi)
set(icon ${PROJECT_SOURCE_DIR}/data/pelnor.ico)
set(side_picture ${PROJECT_SOURCE_DIR}/data/installer-side.bmp)
set(setup ${CMAKE_BINARY_DIR}/Pelnor-Setup-${PROJECT_VERSION}.exe)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${PELNOR_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DAPP_EXE=$<TARGET_FILE:pelnor-windows-app> -DSERVICE_EXE=$<TARGET_FILE:pelnor-service>
          -DICON=${icon} -DSIDE_PICTURE=${side_picture} -DOUTFILE=${setup} ${script}
  DEPENDS ${script} ${icon} ${side_picture} pelnor-windows-app pelnor-service
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${setup})
