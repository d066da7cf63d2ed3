#include "dados/FilialMatriz.h"

#include "dao/UDao.h"
#include "plataforma/Ini.h"

namespace {

// -1 means not read yet, or not configured, so the file is read again on the next call.
int codigoFilialMatriz = -1;

}  // namespace

int LerFilialMatriz() {
    if (codigoFilialMatriz != -1) return codigoFilialMatriz;
    const ArquivoIni ini(TDao::CaminhoConfiguracao(QString()));
    codigoFilialMatriz = ini.lerInteiro(QStringLiteral("FilialMatriz"), QStringLiteral("CodFisica"), -1);
    return codigoFilialMatriz;
}
