# Pelnor-Setup-<version>.exe in the build folder (NSIS), made by every
# Windows build: packaging/windows/pelnor.nsi with the two programs, the icon
# (drawn from data/pelnor.svg at the sizes Windows shows) and the finish
# page's picture (the icon on white, the size NSIS gives that page).
find_program(PELNOR_MAKENSIS makensis REQUIRED)
find_program(PELNOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PELNOR_CONVERT convert REQUIRED)

set(icon_dir ${CMAKE_BINARY_DIR}/packaging)
set(icon ${icon_dir}/pelnor.ico)
set(icon_pngs)
set(draw_icons)
foreach(size 16 24 32 48 64 256)
  list(APPEND icon_pngs ${icon_dir}/pelnor-${size}.png)
  list(APPEND draw_icons COMMAND ${PELNOR_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/pelnor-${size}.png
       ${PROJECT_SOURCE_DIR}/data/pelnor.svg)
endforeach()
set(side_picture ${icon_dir}/finish.bmp)
add_custom_command(
  OUTPUT ${icon} ${side_picture}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir} ${draw_icons}
  COMMAND ${PELNOR_CONVERT} ${icon_pngs} ${icon}
  COMMAND ${PELNOR_CONVERT} -size 164x314 xc:white ${icon_dir}/pelnor-64.png -gravity north -geometry +0+48
          -composite -type TrueColor BMP3:${side_picture}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/pelnor.svg
  VERBATIM)

set(script ${PROJECT_SOURCE_DIR}/packaging/windows/pelnor.nsi)
set(setup ${CMAKE_BINARY_DIR}/Pelnor-Setup-${PROJECT_VERSION}.exe)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${PELNOR_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DAPP_EXE=$<TARGET_FILE:pelnor-windows-app> -DSERVICE_EXE=$<TARGET_FILE:pelnor-service>
          -DICON=${icon} -DSIDE_PICTURE=${side_picture} -DOUTFILE=${setup} ${script}
  DEPENDS ${script} ${icon} ${side_picture} pelnor-windows-app pelnor-service
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${setup})
