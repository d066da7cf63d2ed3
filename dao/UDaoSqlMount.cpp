/*
 * Builds the text of one insert, replace or update statement. Each Add call records a parameter
 * and appends its name to Fields. GetSQL turns Fields into lines in which each field's value is
 * either its Expressions entry or the placeholder ":name", bound from the parameters. Replace
 * shares the insert layout and differs only in its verb. Clear empties fields, parameters and
 * expressions between rows.
 */
#include "dao/UDao.h"

#include "plataforma/Erro.h"

namespace {
// Every listed item after the first starts with a comma.
QString virgula(qsizetype i) { return i == 0 ? QString() : QStringLiteral(","); }
}  // namespace

TSqlMount::TSqlMount(SQLMountType tipo, QString tabela) : TableName(std::move(tabela)), MountType(tipo) {}

// Fields and parameters grow together, so a name added twice appears twice in the statement.
void TSqlMount::AddParam(const QString& nome, const QVariant& valor, QMetaType::Type tipo) {
    m_params.append(Param{nome, tipo, valor});
    Fields.append(nome);
}

void TSqlMount::AddInteger(const QString& nome, qint32 valor) { AddParam(nome, QVariant(valor), QMetaType::Int); }

void TSqlMount::AddString(const QString& nome, const QString& valor) {
    AddParam(nome, QVariant(valor), QMetaType::QString);
}

// Table, kind and condition stay, so one builder serves every row of the same table.
void TSqlMount::Clear() {
    m_params.clear();
    Expressions.clear();
    Fields.clear();
}

QStringList TSqlMount::GetSQL() const {
    if (Fields.isEmpty()) throw Erro(QStringLiteral("Nao ha campos para gerar a instrucao sql."));
    switch (MountType) {
        case SQLMountType::Insert:
        case SQLMountType::Replace: return BuildInsert();
        case SQLMountType::Update: return BuildUpdate();
    }
    throw Erro(QStringLiteral("SQLMountType inválido."));
}

// Hands out a copy kept in m_commandParams, so later Add or Clear calls on the builder leave the
// returned list unchanged until the next GetParams.
const QList<TSqlMount::Param>& TSqlMount::GetParams() {
    m_commandParams = m_params;
    return m_commandParams;
}

// Expression names match as the names of a name=value list do: without regard to case, first wins.
QString TSqlMount::ValueOf(const QString& nome) const {
    for (const auto& [campo, expressao] : Expressions) {
        if (campo.compare(nome, Qt::CaseInsensitive) == 0) {
            if (!expressao.isEmpty()) return expressao;
            break;
        }
    }
    // With no expression, or an empty one for the first matching name, the field takes its
    // placeholder: field Qtd gives ":Qtd".
    return u':' + nome;
}

QStringList TSqlMount::BuildUpdate() const {
    QStringList linhas{QStringLiteral(" update ") + TableName + QStringLiteral(" set ")};
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        linhas << virgula(i) + Fields.at(i) + QStringLiteral(" = ") + ValueOf(Fields.at(i));
    }
    // The condition goes in as its own line, exactly as given, so it must carry its own "where";
    // an empty Where adds an empty line and no condition.
    linhas << Where;
    return linhas;
}

QStringList TSqlMount::BuildInsert() const {
    const QString verbo =
        MountType == SQLMountType::Insert ? QStringLiteral("insert into ") : QStringLiteral("replace into ");
    QStringList linhas{verbo + TableName + QStringLiteral(" ( ")};
    // For fields a and b the insert lines are "insert into T ( ", "a", ",b", " ) ", " values ( ",
    // ":a", ",:b", " ) ".
    for (qsizetype i = 0; i < Fields.size(); ++i) linhas << virgula(i) + Fields.at(i);
    linhas << QStringLiteral(" ) ") << QStringLiteral(" values ( ");
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        linhas << virgula(i) + ValueOf(Fields.at(i));
    }
    linhas << QStringLiteral(" ) ");
    return linhas;
}
