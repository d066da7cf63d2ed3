#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

// A date field that keeps what is typed. The text is dd/MM/yyyy in three sections (day, month,
// year) and a section is typed over as a whole, as in the Windows date picker: Tab selects the
// day, a click selects the section under the pointer, digits fill the selected section and move
// to the next one when it is full. Nothing is checked or corrected while typing, so 31122026
// typed over 30/11/2026 reads 31/12/2026, and the text may hold a day the calendar does not
// have (31/04/2026): date() is then invalid, for the caller to refuse by name.
//
// Other keys: "/" ends a section typed short ("1/" is January); Right and Left move between
// sections, Home and End go to the first and the last; Up and Down step the selected number, the
// day and the month going round; F4 and Alt+Down open the calendar, where a click or Enter picks
// the date.
class CampoData : public QLineEdit {
    Q_OBJECT

public:
    explicit CampoData(QWidget* pai = nullptr);

    // The date shown; invalid when the text is not a day of the calendar.
    QDate date() const;
    // Shows `data`; an invalid date leaves the field as it was.
    void setDate(QDate data);

    void AbrirCalendario();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    void Digitar(QChar digito);
    void IrParaSecao(int secao);
    void Passo(int delta);
    void MarcarSecao();
    int Valor(int secao) const;
    void Escrever(int secao, const QString& digitos);

    int m_secao = 0;
    // The digits typed into the selected section since it was selected.
    QString m_digitados;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendario = nullptr;
};
