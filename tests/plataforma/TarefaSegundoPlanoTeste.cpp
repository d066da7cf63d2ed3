// Slow work run off the receiver's thread: its value or its exception handed back by value on the
// receiver's thread, the cancel token, a task replaced from its own callback, and a receiver or a
// task gone before the work ends.
#include "plataforma/Erro.h"
#include "plataforma/TarefaSegundoPlano.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kPrazo = 10000;  // ms, for what takes a moment

// Waits on the calling thread, no events running, until `pronto` holds.
void aguardar(const std::atomic<bool>& pronto) {
    const QDeadlineTimer prazo(kPrazo);
    while (!pronto && !prazo.hasExpired()) QThread::msleep(1);
}

// The result of `trabalho` run as a task of a receiver on this thread, the events running until
// it comes.
template <typename Trabalho>
auto resultadoDe(Trabalho trabalho) {
    using Valor = std::invoke_result_t<Trabalho&, std::stop_token>;
    QObject receptor;
    std::optional<ResultadoTarefa<Valor>> resultado;
    const TarefaSegundoPlano tarefa = TarefaSegundoPlano::Iniciar(
        &receptor, std::move(trabalho), [&](ResultadoTarefa<Valor> r) { resultado.emplace(std::move(r)); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return resultado.has_value(); }, kPrazo));
    return resultado;
}

// The value moves from the work's thread to the receiver's whole (a value that cannot be copied),
// and only through the receiver's events: a work that has ended hands nothing over before they run.
TEST(TarefaSegundoPlano, EntregaOValorNaLinhaDoReceptor) {
    QObject receptor;
    std::atomic<QThread*> linhaDoTrabalho{nullptr};
    std::atomic<bool> terminou{false};
    QThread* linhaDaEntrega = nullptr;
    std::unique_ptr<QString> valor;
    const TarefaSegundoPlano tarefa = TarefaSegundoPlano::Iniciar(
        &receptor,
        [&](std::stop_token) {
            linhaDoTrabalho = QThread::currentThread();
            terminou = true;
            return std::make_unique<QString>(QStringLiteral("pronto"));
        },
        [&](ResultadoTarefa<std::unique_ptr<QString>> resultado) {
            linhaDaEntrega = QThread::currentThread();
            valor = std::move(resultado).obter();
        });
    EXPECT_TRUE(tarefa.emCurso());
    aguardar(terminou);
    QThread::msleep(50);  // the work's thread has ended by now
    EXPECT_EQ(linhaDaEntrega, nullptr) << "handed over before the receiver's events ran";
    EXPECT_TRUE(tarefa.emCurso());

    ASSERT_TRUE(QTest::qWaitFor([&] { return valor != nullptr; }, kPrazo));
    EXPECT_EQ(*valor, QStringLiteral("pronto"));
    EXPECT_EQ(linhaDaEntrega, receptor.thread());
    EXPECT_NE(linhaDoTrabalho.load(), receptor.thread());
    EXPECT_FALSE(tarefa.emCurso());
}

// What the work threw comes out where the value is taken, as the type it was thrown as, whether
// the work has a value or not.
TEST(TarefaSegundoPlano, AExcecaoDoTrabalhoChegaNoLugarDoValor) {
    const QString texto = QStringLiteral("Lost connection to server during query");
    const auto conferir = [&](auto resultado) {
        ASSERT_TRUE(resultado.has_value());
        try {
            std::move(*resultado).obter();
            ADD_FAILURE() << "no exception";
        } catch (const ErroBanco& erro) {
            EXPECT_EQ(erro.texto(), texto);
        }
    };
    conferir(resultadoDe([&](std::stop_token) -> int { throw ErroBanco(texto); }));
    conferir(resultadoDe([&](std::stop_token) { throw ErroBanco(texto); }));
}

// The work reads the cancel on its token: not asked for when it starts, seen once the task is
// cancelled, and the cancelled work's result still comes.
TEST(TarefaSegundoPlano, OTrabalhoVeOCancelamentoEOResultadoAindaChega) {
    struct Visto {
        bool noInicio;
        bool noFim;
    };
    QObject receptor;
    std::atomic<bool> comecou{false};
    std::optional<ResultadoTarefa<Visto>> resultado;
    TarefaSegundoPlano tarefa = TarefaSegundoPlano::Iniciar(
        &receptor,
        [&](std::stop_token parada) {
            const bool noInicio = parada.stop_requested();
            comecou = true;
            const QDeadlineTimer prazo(kPrazo);
            while (!parada.stop_requested() && !prazo.hasExpired()) QThread::msleep(1);
            return Visto{noInicio, parada.stop_requested()};
        },
        [&](ResultadoTarefa<Visto> r) { resultado.emplace(std::move(r)); });
    aguardar(comecou);
    EXPECT_FALSE(tarefa.Cancelado());
    tarefa.Cancelar();
    EXPECT_TRUE(tarefa.Cancelado());
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultado.has_value(); }, kPrazo));
    const Visto visto = std::move(*resultado).obter();
    EXPECT_FALSE(visto.noInicio);
    EXPECT_TRUE(visto.noFim);
}

// A callback may start the next task in the place of the one that delivered, as the preview does
// when other pages came while their texts were gathered.
TEST(TarefaSegundoPlano, OCallbackIniciaAProximaNoLugarDaQueEntregou) {
    QObject receptor;
    TarefaSegundoPlano tarefa;
    QList<int> entregues;
    std::function<void(int)> iniciar = [&](int n) {
        tarefa = TarefaSegundoPlano::Iniciar(
            &receptor, [n](std::stop_token) { return n; },
            [&](ResultadoTarefa<int> resultado) {
                EXPECT_FALSE(tarefa.emCurso());
                entregues.append(std::move(resultado).obter());
                if (entregues.size() < 3) iniciar(entregues.last() + 1);
            });
    };
    iniciar(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entregues.size() == 3; }, kPrazo));
    EXPECT_EQ(entregues, QList<int>({1, 2, 3}));
    EXPECT_FALSE(tarefa.emCurso());
}

// Owns its task, as a window does, and cancels it when destroyed, as the preview does its export.
class Dono : public QObject {
public:
    ~Dono() override { tarefa.Cancelar(); }
    TarefaSegundoPlano tarefa;
};

// What goes while the work still runs.
enum class QuemSai { Receptor, Tarefa, DonoDaTarefa };

class SaidaAntesDoFim : public ::testing::TestWithParam<QuemSai> {};

// No callback comes, to a receiver gone or from a task dropped, and nothing breaks; the task's end
// waits for its work.
TEST_P(SaidaAntesDoFim, NenhumaEntregaENadaQuebra) {
    std::atomic<bool> comecou{false};
    std::atomic<bool> solto{false};
    std::atomic<bool> terminou{false};
    int entregas = 0;
    const auto trabalho = [&](std::stop_token parada) {
        comecou = true;
        while (!solto && !parada.stop_requested()) QThread::msleep(1);
        QThread::msleep(20);  // still working when the task or its receiver goes
        terminou = true;
        return 1;
    };
    const auto entrega = [&](ResultadoTarefa<int>) { ++entregas; };

    switch (GetParam()) {
        case QuemSai::Receptor: {
            auto receptor = std::make_unique<QObject>();
            TarefaSegundoPlano tarefa = TarefaSegundoPlano::Iniciar(receptor.get(), trabalho, entrega);
            aguardar(comecou);
            receptor.reset();
            solto = true;
            tarefa = {};
            break;
        }
        case QuemSai::Tarefa: {
            QObject receptor;
            TarefaSegundoPlano tarefa = TarefaSegundoPlano::Iniciar(&receptor, trabalho, entrega);
            aguardar(comecou);
            solto = true;
            tarefa = {};
            QCoreApplication::sendPostedEvents();  // to the receiver still there
            break;
        }
        case QuemSai::DonoDaTarefa: {
            auto dono = std::make_unique<Dono>();
            dono->tarefa = TarefaSegundoPlano::Iniciar(dono.get(), trabalho, entrega);
            aguardar(comecou);
            dono.reset();
            break;
        }
    }
    EXPECT_TRUE(terminou) << "the task went before its work ended";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(entregas, 0);
}

INSTANTIATE_TEST_SUITE_P(TarefaSegundoPlano, SaidaAntesDoFim,
                         ::testing::Values(QuemSai::Receptor, QuemSai::Tarefa, QuemSai::DonoDaTarefa),
                         [](const auto& info) {
                             switch (info.param) {
                                 case QuemSai::Receptor: return "Receptor";
                                 case QuemSai::Tarefa: return "Tarefa";
                                 case QuemSai::DonoDaTarefa: return "DonoDaTarefa";
                             }
                             return "";
                         });

}  // namespace
