# The Debian package: `cpack -G DEB` in the build directory packs what `cmake --install` installs,
# under /usr. Its Depends line is not written by hand: dpkg-shlibdeps derives it from the libraries
# the installed binaries actually link, so it stays right when a link changes.

set(KORVELLA_PACKAGE_MAINTAINER "Korvella maintainers <maintainers@users.noreply.c-seed-047e152f.example>"
    CACHE STRING "Maintainer field of the Debian package: a name and an e-mail address")

# Hand every value to CPack as written, so the regular expressions and the multi-line description
# need no second layer of escaping.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvella)
set(CPACK_PACKAGE_VENDOR "Korvella developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORVELLA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})

# korvella_wrap(<out-var> <text>): the text's words in lines of at most 79 columns, as Debian
# wants them within 80 once each gains its leading blank.
function(korvella_wrap out text)
    # A semicolon in the text would split a word as a list separator and be lost: it is held as a
    # mark while the words are listed.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE " " ";" words "${text}")
    set(lines "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" width)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(width GREATER 79)
            string(APPEND lines "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    string(REPLACE "<semicolon>" ";" wrapped "${lines}${line}")
    set(${out} "${wrapped}" PARENT_SCOPE)
endfunction()

# Debian's extended description: the about-record's sentence, then what the user does;
# paragraphs are separated by a line holding a lone dot.
korvella_wrap(korvella_package_text
    "${KORVELLA_ABOUT_SENTENCE} The user enters the balloon's volume, its gas loss, the masses of probe and envelope, the speed gained per gram of lift and the initial horizontal speed; every second then adds a row with altitude, air pressure and temperature, volume, lift, speeds and distance to the flight log.")
korvella_wrap(korvella_package_more
    "The window speaks Russian or English, following the desktop's language. The flightlog command prints the same log for batch use, and the Python module korvella gives the same flights, batches, solves and spreads as NumPy arrays.")
set(CPACK_PACKAGE_DESCRIPTION "${korvella_package_text}\n.\n${korvella_package_more}")
# The DEB generator installs under /usr by itself; setting the prefix here would also push the
# source tarball under usr/.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVELLA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links but the window needs: its one face, DejaVu Sans Condensed, sized so every
# caption fits its place; another face would clip them. dpkg-shlibdeps adds the libraries to this.
# Qt's own texts (the standard context menus, the file dialog, the reasons a save failed) in Russian
# come from Qt's translations, which no binary links either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra, qt6-translations-l10n")
# The Python module's extension is built for one Python version and hands out NumPy arrays;
# dpkg-shlibdeps sees neither, as the interpreter is not a library the extension links.
if(KORVELLA_BUILD_PYTHON)
    math(EXPR korvella_python_next "${Python_VERSION_MINOR} + 1")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
           ", python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~)"
           ", python3 (<< ${Python_VERSION_MAJOR}.${korvella_python_next}), python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The source tarball must not sweep up build trees or the repository's history.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/fuzz-out/")

# The Debian changelog's entry for this version and release, dated with the release; Debian
# wants it gzipped with -9 and without a time stamp.
execute_process(COMMAND date -u -R -d ${KORVELLA_RELEASE_DATE}
                OUTPUT_VARIABLE KORVELLA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.Debian.in
               ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
                   COMMAND ${GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvella)

include(CPack)
