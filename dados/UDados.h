#pragma once

#include "dados/ArquivoExportacao.h"
#include "dados/ConexaoCompartilhada.h"
#include "dados/ConsultasErp.h"
#include "dados/ExecucaoExportacao.h"
#include "dados/FilialMatriz.h"

// What the windows and the command line ask of the data layer, under the name they know it by.
// Each operation belongs to the unit named after its concern; this class only gathers them.
class TDadosExportacao {
public:
    TDadosExportacao() = delete;

    static void Conectar() { ConexaoCompartilhada::Conectar(); }
    static QSqlDatabase GetConexao() { return ConexaoCompartilhada::Conexao(); }
    static void GarantirConexao() { ConexaoCompartilhada::Garantir(); }
    static QString DescricaoCriptografia() { return ConexaoCompartilhada::DescricaoCriptografia(); }
    static QSqlDatabase AbrirConexaoPropria(int limiteLeituraSegundos) {
        return ConexaoCompartilhada::AbrirPropria(limiteLeituraSegundos);
    }
    static int LerFilialMatriz() { return ::LerFilialMatriz(); }

    static QList<Empresa> ConsultarEmpresas() { return ConsultasErp::Empresas(); }
    static QString DescricaoFilial(int filial) { return ConsultasErp::DescricaoFilial(filial); }

    // One run alone, its file put in place at once, outside a generation and its history.
    static ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                                        IProgresso* progresso, CancelamentoGeracao* cancelamento = nullptr) {
        ExecucaoGeracao execucao = ::GerarArquivo(conexao, pedido, comReceita, progresso, cancelamento);
        if (execucao.pendente) execucao.pendente->substituir();
        execucao.pendente.reset();
        return execucao;
    }
    static QString PeriodoDoArquivo(bool comReceita, QDate inicio) { return ::PeriodoDoArquivo(comReceita, inicio); }
};
