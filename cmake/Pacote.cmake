# Installing the two programs, and on Linux everything a desktop expects of an installed program
# (menu entry, icons, AppStream metadata, manual pages) plus the Debian package built from it:
#   cpack -G DEB --config build/CPackConfig.cmake      (scripts/pacote does it and runs lintian)
include(GNUInstallDirs)

install(TARGETS ExportacaoQuelvar exportacao-quelvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT UNIX OR APPLE)
  return()
endif()

set(QUELVAR_PACOTE exportacao-quelvar)
# The desktop entry, the icon and the metadata are named after it.
set(QUELVAR_ID br.com.exportacaoquelvar.ExportacaoQuelvar)
set(QUELVAR_DATA_VERSAO 2026-12-12)  # the date of PROJECT_VERSION
set(QUELVAR_MANTENEDOR "ExportacaoQuelvar maintainers <maintainers@users.noreply.c-seed-7cc379d4.example>"
    CACHE STRING "The package's Maintainer field")
set(QUELVAR_VERSAO_PACOTE ${PROJECT_VERSION}-1)
set(QUELVAR_TAMANHOS_ICONE 16 22 24 32 48 64 128 256)

find_program(SCDOC scdoc REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(fonte ${PROJECT_SOURCE_DIR}/pacote)
set(pasta ${PROJECT_BINARY_DIR}/pacote)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -R -u -d "${QUELVAR_DATA_VERSAO} 12:00"
                OUTPUT_VARIABLE QUELVAR_DATA_CHANGELOG OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# The pages carry the version's date, not the day of the build.
execute_process(COMMAND date -u -d "${QUELVAR_DATA_VERSAO} 12:00" +%s OUTPUT_VARIABLE epoca
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${fonte}/aplicativo.desktop.in ${pasta}/${QUELVAR_ID}.desktop @ONLY)
configure_file(${fonte}/aplicativo.metainfo.xml.in ${pasta}/${QUELVAR_ID}.metainfo.xml @ONLY)
configure_file(${fonte}/changelog.in ${pasta}/changelog.Debian @ONLY)

# gzip -n keeps the file's name and time out of the archive, so a rebuild gives the same bytes.
set(gerados)
function(quelvar_gzip entrada saida)
  add_custom_command(OUTPUT ${saida} DEPENDS ${entrada}
                     COMMAND sh -c "${GZIP} -9nc \"$1\" > \"$2\"" sh ${entrada} ${saida} VERBATIM)
endfunction()

quelvar_gzip(${pasta}/changelog.Debian ${pasta}/changelog.Debian.gz)
list(APPEND gerados ${pasta}/changelog.Debian.gz)

# The manual pages are Portuguese: groff's English hyphenation would break their words wrongly.
foreach(pagina exportacao-quelvar.1 ExportacaoQuelvar.1)
  configure_file(${fonte}/${pagina}.scd ${pasta}/${pagina}.scd @ONLY)
  add_custom_command(OUTPUT ${pasta}/${pagina} DEPENDS ${pasta}/${pagina}.scd
                     COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoca}
                             sh -c "\"$1\" < \"$2\" | sed '/^\\.TH /a .nh' > \"$3\"" sh ${SCDOC}
                             ${pasta}/${pagina}.scd ${pasta}/${pagina}
                     VERBATIM)
  quelvar_gzip(${pasta}/${pagina} ${pasta}/${pagina}.gz)
  list(APPEND gerados ${pasta}/${pagina}.gz)
  install(FILES ${pasta}/${pagina}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Ninja makes an output's folder by itself, Make does not: the rule makes it.
foreach(tamanho ${QUELVAR_TAMANHOS_ICONE})
  set(pastaIcone ${pasta}/icones/${tamanho}x${tamanho}/apps)
  set(icone ${pastaIcone}/${QUELVAR_ID}.png)
  add_custom_command(OUTPUT ${icone} DEPENDS ${fonte}/icone.svg
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${pastaIcone}
                     COMMAND ${RSVG_CONVERT} -w ${tamanho} -h ${tamanho} -o ${icone} ${fonte}/icone.svg VERBATIM)
  list(APPEND gerados ${icone})
endforeach()
add_custom_target(pacote_arquivos ALL DEPENDS ${gerados})

install(DIRECTORY ${pasta}/icones/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${fonte}/icone.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUELVAR_ID}.svg)
install(FILES ${pasta}/${QUELVAR_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pasta}/${QUELVAR_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${fonte}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${QUELVAR_PACOTE})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${fonte}/copyright ${pasta}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUELVAR_PACOTE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUELVAR_PACOTE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUELVAR_MANTENEDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exportação das vendas de beneficiários Quelvar de um ERP de farmácia")
# Lines as they go into the control file, where none may pass 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "\
Lê o banco MySQL do ERP de uma rede de farmácias e grava, para uma empresa e
um período, as vendas lançadas para beneficiários da Quelvar nos arquivos de
largura fixa que a Quelvar recebe; mostra e exporta o relatório dos cupons
(PDF, Excel, Word, texto).

Traz a janela ExportacaoQuelvar, com entrada no menu, e o comando
exportacao-quelvar para execuções agendadas.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (the MariaDB client library among them) come from
# dpkg-shlibdeps; Qt loads its own Portuguese texts at run time. Reports ask for Arial, whose
# metrics Liberation Sans has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
include(CPack)
