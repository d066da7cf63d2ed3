#include "forms/CampoData.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

enum Secao { Dia, Mes, Ano };
constexpr int kInicio[] = {0, 3, 6};
constexpr int kLargura[] = {2, 2, 4};

// The section a cursor position between characters belongs to; a slash goes with the section
// before it.
int SecaoNaPosicao(int posicao) { return posicao <= 2 ? Dia : posicao <= 5 ? Mes : Ano; }

QString Digitos(int valor, int secao) { return QString::number(valor).rightJustified(kLargura[secao], u'0'); }

// The drop-down arrow of the calendar button, drawn by the style as it draws a combo box's.
QIcon IconeSeta(const QWidget* campo) {
    QPixmap seta(12, 12);
    seta.fill(Qt::transparent);
    QPainter pintor(&seta);
    QStyleOption opcao;
    opcao.initFrom(campo);
    opcao.rect = seta.rect();
    campo->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opcao, &pintor, campo);
    return QIcon(seta);
}

}  // namespace

CampoData::CampoData(QWidget* pai) : QLineEdit(pai) {
    // The text changes only through the keys and the calendar handled here.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setDate(QDate(2000, 1, 1));

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    m_calendario = new QCalendarWidget(m_popup);
    auto* arranjo = new QVBoxLayout(m_popup);
    arranjo->setContentsMargins(1, 1, 1, 1);
    arranjo->addWidget(m_calendario);
    const auto escolher = [this](QDate data) {
        setDate(data);
        m_popup->hide();
    };
    connect(m_calendario, &QCalendarWidget::clicked, this, escolher);
    connect(m_calendario, &QCalendarWidget::activated, this, escolher);

    QAction* abrir = addAction(IconeSeta(this), QLineEdit::TrailingPosition);
    abrir->setToolTip(QStringLiteral("Calendário (F4)"));
    connect(abrir, &QAction::triggered, this, &CampoData::AbrirCalendario);
}

QDate CampoData::date() const { return QDate(Valor(Ano), Valor(Mes), Valor(Dia)); }

void CampoData::setDate(QDate data) {
    if (!data.isValid()) return;
    setText(Digitos(data.day(), Dia) + u'/' + Digitos(data.month(), Mes) + u'/' + Digitos(data.year(), Ano));
    m_digitados.clear();
    if (hasFocus()) MarcarSecao();
}

// Below the field, or above it when the screen ends first; the month shown is the date's, or the
// one typed when the day does not exist.
void CampoData::AbrirCalendario() {
    QDate data = date();
    if (!data.isValid()) data = QDate(Valor(Ano), Valor(Mes), 1);
    if (!data.isValid()) data = QDate::currentDate();
    m_calendario->setSelectedDate(data);
    m_popup->adjustSize();
    QPoint lugar = mapToGlobal(QPoint(0, height()));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        if (lugar.y() + m_popup->height() > area.bottom())
            lugar.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        lugar.setX(qBound(area.left(), lugar.x(), area.right() - m_popup->width()));
    }
    m_popup->move(lugar);
    m_popup->show();
    m_calendario->setFocus(Qt::PopupFocusReason);
}

void CampoData::keyPressEvent(QKeyEvent* evento) {
    const Qt::KeyboardModifiers modificadores = evento->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString texto = evento->text();
    const int tecla = evento->key();
    if ((tecla == Qt::Key_F4 && modificadores == Qt::NoModifier) ||
        ((tecla == Qt::Key_Down || tecla == Qt::Key_Up) && modificadores == Qt::AltModifier)) {
        AbrirCalendario();
        return;
    }
    if (modificadores != Qt::NoModifier) {
        evento->ignore();
        return;
    }
    if (texto.size() == 1 && texto[0] >= u'0' && texto[0] <= u'9') {
        Digitar(texto[0]);
        return;
    }
    switch (tecla) {
        // The slash ends a section typed short ("1/"); after a full one the move was already made.
        case Qt::Key_Slash:
            if (!m_digitados.isEmpty()) IrParaSecao(qMin(m_secao + 1, int(Ano)));
            break;
        case Qt::Key_Right: IrParaSecao(qMin(m_secao + 1, int(Ano))); break;
        case Qt::Key_Left: IrParaSecao(qMax(m_secao - 1, int(Dia))); break;
        case Qt::Key_Home: IrParaSecao(Dia); break;
        case Qt::Key_End: IrParaSecao(Ano); break;
        case Qt::Key_Up: Passo(1); break;
        case Qt::Key_Down: Passo(-1); break;
        default: evento->ignore(); break;
    }
}

// Tab (either way) starts at the day, as the Windows picker does; the window coming back, or the
// calendar closing, leaves the section where it was; a click picks its own.
void CampoData::focusInEvent(QFocusEvent* evento) {
    QLineEdit::focusInEvent(evento);
    if (evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason) m_secao = Dia;
    m_digitados.clear();
    MarcarSecao();
}

void CampoData::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    m_digitados.clear();
}

// The line edit's own mouse handling would place a caret inside a section, select across
// sections, drag the text out or paste the selection with the middle button.
void CampoData::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::LeftButton) IrParaSecao(SecaoNaPosicao(cursorPositionAt(evento->position().toPoint())));
}

void CampoData::mouseDoubleClickEvent(QMouseEvent* evento) { mousePressEvent(evento); }

void CampoData::mouseMoveEvent(QMouseEvent*) {}

void CampoData::mouseReleaseEvent(QMouseEvent*) {}

void CampoData::Digitar(QChar digito) {
    m_digitados += digito;
    Escrever(m_secao, m_digitados.rightJustified(kLargura[m_secao], u'0'));
    if (m_digitados.size() < kLargura[m_secao])
        MarcarSecao();
    else
        IrParaSecao(qMin(m_secao + 1, int(Ano)));
}

void CampoData::IrParaSecao(int secao) {
    m_secao = secao;
    m_digitados.clear();
    MarcarSecao();
}

// The day and the month go round; the year stops at the calendar's ends. The day goes round in
// the month shown, or in 31 days while the month or the year is not one.
void CampoData::Passo(int delta) {
    int valor = Valor(m_secao) + delta;
    if (m_secao == Ano) {
        valor = qBound(1, valor, 9999);
    } else {
        const QDate primeiro(Valor(Ano), Valor(Mes), 1);
        const int maximo = m_secao == Mes ? 12 : primeiro.isValid() ? primeiro.daysInMonth() : 31;
        if (valor > maximo) valor = 1;
        if (valor < 1) valor = maximo;
    }
    Escrever(m_secao, Digitos(valor, m_secao));
    IrParaSecao(m_secao);
}

void CampoData::MarcarSecao() { setSelection(kInicio[m_secao], kLargura[m_secao]); }

int CampoData::Valor(int secao) const { return text().mid(kInicio[secao], kLargura[secao]).toInt(); }

void CampoData::Escrever(int secao, const QString& digitos) {
    QString novo = text();
    novo.replace(kInicio[secao], kLargura[secao], digitos);
    setText(novo);
}
