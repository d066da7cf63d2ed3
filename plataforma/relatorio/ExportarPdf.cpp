#include "plataforma/relatorio/Formatos.h"

#include "plataforma/NomePrograma.h"
#include "plataforma/relatorio/Pintor.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QDateTime>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A PDF text string in UTF-16 big-endian, written in hex so no byte needs escaping.
QByteArray textoPdf(const QString& texto) {
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : texto) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Passes the PDF on to the file as QPdfWriter writes it, keeping its size and its last bytes,
// where the trailer is.
class Cauda : public QIODevice {
public:
    explicit Cauda(QIODevice& destino) : m_destino(destino) { open(QIODevice::WriteOnly); }

    qint64 tamanho() const { return m_tamanho; }
    const QByteArray& fim() const { return m_fim; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dados, qint64 tamanho) override {
        m_destino.write(dados, tamanho);
        m_tamanho += tamanho;
        m_fim.append(dados, qsizetype(std::min<qint64>(tamanho, kTamanhoFim)));
        if (m_fim.size() > 2 * kTamanhoFim) m_fim.remove(0, m_fim.size() - kTamanhoFim);
        return tamanho;
    }

private:
    static constexpr qsizetype kTamanhoFim = 512;
    QIODevice& m_destino;
    qint64 m_tamanho = 0;
    QByteArray m_fim;
};

// QPdfWriter has no author or subject. They are added as an incremental update that replaces
// the document information dictionary: the file Qt wrote stays byte for byte in front.
QByteArray autorEAssunto(const Cauda& pdf, const QString& titulo) {
    static const QRegularExpression trailer(QString::fromLatin1(
        R"re(trailer\s*<<(?=[^>]*/Size (\d+))(?=[^>]*/Info (\d+) 0 R)(?=[^>]*/Root (\d+) 0 R)[^>]*>>\s*startxref\s*(\d+)\s*%%EOF\s*$)re"));
    const QByteArray fim = pdf.fim().right(512);
    const QRegularExpressionMatch m = trailer.match(QString::fromLatin1(fim));
    if (!m.hasMatch()) return {};  // a writer that changed its layout: the document stays valid, only without them

    const QString programa = QString::fromLatin1(NomePrograma);
    QByteArray atualizacao;
    if (!fim.endsWith('\n')) atualizacao += '\n';
    const qint64 inicioInfo = pdf.tamanho() + atualizacao.size();
    atualizacao +=
        m.captured(2).toLatin1() + " 0 obj\n<<\n/Title " + textoPdf(titulo) + "\n/Author " + textoPdf(programa) +
        "\n/Subject " + textoPdf(QStringLiteral("Relatório gerado pelo ") + programa) + "\n/Creator " +
        textoPdf(programa) + "\n/Producer " + textoPdf(QStringLiteral("Qt " QT_VERSION_STR)) +
        "\n/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
        "Z)\n>>\nendobj\n";
    const qint64 inicioXref = pdf.tamanho() + atualizacao.size();
    atualizacao += "xref\n" + m.captured(2).toLatin1() + " 1\n" +
                   QByteArray::number(inicioInfo).rightJustified(10, '0') + " 00000 n\r\n";
    atualizacao += "trailer\n<<\n/Size " + m.captured(1).toLatin1() + "\n/Info " + m.captured(2).toLatin1() +
                   " 0 R\n/Root " + m.captured(3).toLatin1() + " 0 R\n/Prev " + m.captured(4).toLatin1() +
                   "\n>>\nstartxref\n" + QByteArray::number(inicioXref) + "\n%%EOF\n";
    return atualizacao;
}

}  // namespace

void GerarPdf(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    Cauda cauda(destino);
    {
        QPdfWriter pdf(&cauda);
        pdf.setTitle(relatorio.titulo);
        pdf.setCreator(QString::fromLatin1(NomePrograma));
        pdf.setPageSize(QPageSize(relatorio.papelMm, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter pintor(&pdf);
        const double escala = pdf.resolution() / kUnidadesPorPolegada;
        pintor.scale(escala, escala);
        PintorPaginas pintorPaginas;
        for (int i = 0; i < relatorio.paginas.size(); ++i) {
            if (i > 0) pdf.newPage();
            pintorPaginas.desenhar(pintor, relatorio.paginas[i]);
            paginas.feita();
        }
    }
    destino.write(autorEAssunto(cauda, relatorio.titulo));
}
