#pragma once

#include "dados/ServicoGeracao.h"
#include "plataforma/relatorio/Exportacao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for. Options left out stay empty here; their defaults come from
// the export settings file and the clock once the settings folder is known (ComPadroes).
struct Pedido {
    enum class Comando { Gerar, Verificar, Historico, Comparar };

    bool ajuda = false;
    Comando comando = Comando::Gerar;
    QStringList arquivos;  // verificar: the files to check; comparar: the older and the newer
    std::optional<int> empresa;
    TipoVendas vendas = TipoVendas::ComReceita;
    std::optional<TipoData> tipoData;
    std::optional<QDate> de;
    std::optional<QDate> ate;
    QString pasta;
    std::optional<FormatoExportacao> relatorio;  // a report next to each file written
    std::optional<int> tempoLimite;              // seconds the server may stay silent
};

// The arguments after the program name. Throws ErroDeUso with the reason when they do not
// follow the usage text.
Pedido LerPedido(const QStringList& argumentos);

// The pedido with every empty choice filled as the main window fills it when it opens: company,
// date kind and time limit from the export settings file, the previous calendar month before
// `hoje`.
Pedido ComPadroes(Pedido pedido, QDate hoje);

// Empty when the period of a completed pedido runs forward; otherwise why it is refused, in the
// words the main window refuses it with.
QString RecusaPeriodo(const Pedido& pedido);

struct ErroDeUso {
    QString motivo;
};

extern const char* const TextoDeUso;
