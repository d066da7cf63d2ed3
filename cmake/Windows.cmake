# What Explorer shows of the two executables: an icon drawn from pacote/icone.svg, the version
# information and the application manifest, compiled by the cross toolchain's windres.
enable_language(RC)

set(QUELVAR_EMPRESA "Desenvolvedores do ExportacaoQuelvar")
set(QUELVAR_PRODUTO "Exportação Quelvar")
set(QUELVAR_COPYRIGHT "© 2026 ${QUELVAR_EMPRESA}")
# Windows versions have four numbers.
set(QUELVAR_VERSAO_WINDOWS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(pasta ${PROJECT_BINARY_DIR}/windows)
set(QUELVAR_ICONE ${pasta}/icone.ico)
set(QUELVAR_MANIFESTO ${pasta}/ExportacaoQuelvar.manifest)
configure_file(${PROJECT_SOURCE_DIR}/pacote/windows/ExportacaoQuelvar.manifest ${QUELVAR_MANIFESTO} @ONLY)

# Every size Explorer and the Start menu ask for; the largest goes in as PNG, as Windows expects.
set(pngs)
set(entradas)
foreach(tamanho 16 20 24 32 40 48 64 128 256)
  set(png ${pasta}/icone-${tamanho}.png)
  add_custom_command(OUTPUT ${png} DEPENDS ${PROJECT_SOURCE_DIR}/pacote/icone.svg
                     COMMAND ${RSVG_CONVERT} -w ${tamanho} -h ${tamanho} -o ${png} ${PROJECT_SOURCE_DIR}/pacote/icone.svg
                     VERBATIM)
  list(APPEND pngs ${png})
  if(tamanho EQUAL 256)
    list(APPEND entradas -r)
  endif()
  list(APPEND entradas ${png})
endforeach()
add_custom_command(OUTPUT ${QUELVAR_ICONE} DEPENDS ${pngs}
                   COMMAND ${ICOTOOL} -c -o ${QUELVAR_ICONE} ${entradas} VERBATIM)
add_custom_target(quelvar_icone DEPENDS ${QUELVAR_ICONE})

function(quelvar_recursos alvo descricao)
  set(QUELVAR_EXECUTAVEL ${alvo})
  set(QUELVAR_DESCRICAO ${descricao})
  set(rc ${pasta}/${alvo}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/pacote/windows/recursos.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${QUELVAR_ICONE};${QUELVAR_MANIFESTO}")
  target_sources(${alvo} PRIVATE ${rc})
  add_dependencies(${alvo} quelvar_icone)
endfunction()

quelvar_recursos(ExportacaoQuelvar "Exportação Quelvar: arquivos de vendas e relatório dos cupons")
quelvar_recursos(exportacao-quelvar "Exportação Quelvar pela linha de comando")
