# The program's translations: the .ts files that a translator opens in Qt Linguist, built into
# a target with Qt's qt_add_translations, Qt's own translations of its dialogs beside them, and
# a build step that fails while a text of the sources is left unfinished in a .ts file.

# kelvo_add_translations(<target> TS_FILES <file>... SOURCE_DIRS <dir>...)
# Every .cpp and .h of SOURCE_DIRS is what lupdate reads ("update_translations" brings the .ts
# files up to date with them). The .qm files go into the target's resources under /i18n, with
# qtbase_ru.qm and qtbase_en.qm.
function(kelvo_add_translations target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TS_FILES;SOURCE_DIRS")
    set(sources)
    foreach(dir IN LISTS arg_SOURCE_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(APPEND sources ${dir_sources})
    endforeach()

    qt_add_translations(${target}
        TS_FILES ${arg_TS_FILES}
        SOURCES ${sources}
        LUPDATE_OPTIONS -locations none -no-obsolete
    )

    # The platform-independent translations of Qt that Debian's qt6-translations-l10n ships;
    # a cross build takes the host's.
    find_path(KELVO_QT_TRANSLATIONS_DIR qtbase_ru.qm
        HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} /usr/share/qt6/translations
        NO_CMAKE_FIND_ROOT_PATH
        DOC "The folder of Qt's own translations (qtbase_ru.qm, qtbase_en.qm)")
    if(NOT KELVO_QT_TRANSLATIONS_DIR)
        message(FATAL_ERROR "Qt's translations (qtbase_ru.qm) not found: install "
                            "qt6-translations-l10n or set KELVO_QT_TRANSLATIONS_DIR")
    endif()
    qt_add_resources(${target} ${target}_qt_translations
        PREFIX /i18n
        BASE ${KELVO_QT_TRANSLATIONS_DIR}
        FILES ${KELVO_QT_TRANSLATIONS_DIR}/qtbase_ru.qm ${KELVO_QT_TRANSLATIONS_DIR}/qtbase_en.qm
    )

    set(source_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_translated_sources.lst)
    list(JOIN sources "\n" source_lines)
    file(WRITE ${source_list} "${source_lines}\n")
    set(stamps)
    foreach(ts IN LISTS arg_TS_FILES)
        get_filename_component(name ${ts} NAME_WE)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.complete)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DLUPDATE=$<TARGET_FILE:Qt6::lupdate>
                    -DLCONVERT=$<TARGET_FILE:Qt6::lconvert> -DTS_FILE=${ts}
                    -DSOURCE_LIST=${source_list} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/ts-check
                    -P ${PROJECT_SOURCE_DIR}/cmake/check-translations.cmake
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${ts} ${sources} ${PROJECT_SOURCE_DIR}/cmake/check-translations.cmake
            COMMENT "Checking that ${name}.ts translates every text"
            VERBATIM
        )
        list(APPEND stamps ${stamp})
    endforeach()
    add_custom_target(${target}_translations_complete DEPENDS ${stamps})
    add_dependencies(${target} ${target}_translations_complete)
endfunction()
