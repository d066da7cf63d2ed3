#!/usr/bin/env bash
# The layer check on a small tree of its own: each include it must refuse, planted in a file of
# the data layer, makes it fail and name that file and line; the includes it must let through
# leave it passing.
#
#   CamadasTeste.sh CAMINHO/DE/scripts/camadas
set -euo pipefail
camadas=$1
arvore=$(mktemp -d)
trap 'rm -rf "$arvore"' EXIT

mkdir -p "$arvore"/{scripts,plataforma,dao,dados,forms}
cp "$camadas" "$arvore/scripts/camadas"
echo '#pragma once' >"$arvore/plataforma/Erro.h"
echo '#pragma once' >"$arvore/dao/UDao.h"
echo '#pragma once' >"$arvore/dados/Geracao.h"
echo '#pragma once' >"$arvore/forms/UFMain.h"
git -C "$arvore" init -q

falhas=0
# caso INCLUDE ESPERADO: ESPERADO is "passa", or a piece of the message it must print.
caso() {
  printf '#include "dados/Geracao.h"\n%s\n' "$1" >"$arvore/dados/Geracao.cpp"
  git -C "$arvore" add -A
  local saida rc=0
  saida=$("$arvore/scripts/camadas" 2>&1) || rc=$?
  if [ "$2" = passa ]; then
    [ "$rc" -eq 0 ] && return
  elif [ "$rc" -ne 0 ] && [[ $saida == *"dados/Geracao.cpp:2: "*"$2"* ]]; then
    return
  fi
  echo "FALHOU: [$1] esperava \"$2\"; saída ($rc): $saida"
  falhas=$((falhas + 1))
}

caso '#include "dao/UDao.h"' passa
caso '#include "plataforma/Erro.h"' passa
caso '#include <QString>' passa
caso '#include "../dao/UDao.h"' "written from its file's folder"
caso '#include "../forms/UFMain.h"' "written from its file's folder"
caso '#include "./Geracao.h"' "written from its file's folder"
caso '#include <dao/UDao.h>' "in angle brackets"
caso '#include <UDao.h>' "in angle brackets"
caso '#  include  <plataforma/Erro.h>' "in angle brackets"
caso '#include "UDao.h"' "without its layer path"
caso '#include "forms/UFMain.h"' "of a layer above or beside its own"

[ "$falhas" -eq 0 ] || exit 1
echo "camadas: every planted include was told"
