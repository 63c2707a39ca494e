cmake_minimum_required(VERSION 3.25)
# Makes the Debian package with CPack, unpacks it into a temporary root with dpkg -x and runs the
# installed program on an installed example. Arguments: CPACK, CONFIG (CPackConfig.cmake), WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK}/out
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()
file(GLOB packages ${WORK}/out/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Package Depends
                RESULT_VARIABLE status OUTPUT_VARIABLE fields)
if(NOT status EQUAL 0 OR NOT fields MATCHES "Package: strovik"
   OR NOT fields MATCHES "qt6-translations-l10n" OR NOT fields MATCHES "libqt6widgets6")
    message(FATAL_ERROR "package fields:\n${fields}")
endif()

set(root ${WORK}/root)
execute_process(COMMAND dpkg -x ${packages} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg -x failed (${status})")
endif()
foreach(installed
        usr/bin/strovik
        usr/share/applications/strovik.desktop
        usr/share/icons/hicolor/scalable/apps/strovik.svg
        usr/share/mime/packages/strovik.xml
        usr/share/doc/strovik/help/IDH_begin.html
        usr/share/doc/strovik/examples/rama.dat
        usr/share/doc/strovik/README.md)
    if(NOT EXISTS ${root}/${installed})
        message(FATAL_ERROR "not installed: /${installed}")
    endif()
endforeach()

# The desktop entry starts the installed program with the file it is given, for the .dat type the
# package declares.
file(STRINGS ${root}/usr/share/applications/strovik.desktop entry)
foreach(line "Exec=strovik %f" "Icon=strovik" "Type=Application"
        "MimeType=application/x-strovik-project;")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(READ ${root}/usr/share/mime/packages/strovik.xml mime)
if(NOT mime MATCHES "type=\"application/x-strovik-project\"" OR NOT mime MATCHES "\\*\\.dat")
    message(FATAL_ERROR "the file type does not claim .dat files:\n${mime}")
endif()
# Other programs' data files end in .dat too: the glob weighs less than the default 50, so that a
# type another package declares for them wins, and the type stays a kind of plain text.
string(REGEX MATCH "<glob pattern=\"\\*\\.dat\" weight=\"([0-9]+)\"/>" glob "${mime}")
if(NOT glob OR NOT CMAKE_MATCH_1 LESS 50 OR NOT mime MATCHES "<sub-class-of type=\"text/plain\"/>")
    message(FATAL_ERROR "the file type claims .dat files too strongly:\n${mime}")
endif()

# No display: the batch command needs none.
set(picture ${WORK}/rama.png)
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
                        ${root}/usr/bin/strovik --render
                        ${root}/usr/share/doc/strovik/examples/rama.dat -o ${picture}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed program's --render failed (${status}):\n${output}")
endif()
# A PNG of the whole drawing field: the signature, then the header's width 1500 and height 1000.
file(READ ${picture} header HEX LIMIT 24)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000005dc000003e8$")
    message(FATAL_ERROR "not a 1500 x 1000 PNG: ${header}")
endif()
file(REMOVE_RECURSE ${WORK})
