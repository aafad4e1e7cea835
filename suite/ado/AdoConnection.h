#pragma once

#include "kt508/services/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace orbanel::ado {

enum class Dialect { SQLite, PostgreSQL, SqlServer };

// SQLite through the driver's own handle, when the driver calls the same SQLite as this code.
enum class AccesoSqlite { SiEsLaMisma, SoloQt };

// The suite's connection. Qt SQL opens it; statements go through the database's own library
// where the suite talks to it directly (SQLite's handle, libpq on PostgreSQL), else through
// Qt SQL (ODBC). Errors raise kt508::Error with the database's own text, after a Spanish lead
// for the failures a user can act on. A server connection that was lost is opened again on the
// next statement outside a transaction; a transaction it held is reported as lost, never sent
// again. Recording, the trace and injected failures see each statement's text as the suite
// writes it, in the order statements are queued.
class AdoConnection : public kt508::Connection {
public:
    // "sqlite:PATH", "postgresql://user[:password]@host:port/db" or "odbc:CONNECTION-STRING".
    static std::unique_ptr<AdoConnection> Open(const QString& url, AccesoSqlite acceso = AccesoSqlite::SiEsLaMisma);
    ~AdoConnection() override;

    // The text goes as it is, nothing bound.
    kt508::Recordset Execute(const QString& commandText, int options = -1) override;
    int BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    bool EnTransaccion() const override;
    kt508::Recordset Ejecuta(const kt508::Sentencia& sentencia) override;
    std::vector<kt508::Resultado> EjecutaLote(const std::vector<kt508::Sentencia>& lote) override;
    void EjecutaLote(const std::vector<kt508::Sentencia>& lote, const Recibe& recibe) override;
    // SQLite counts none: the database lives in this process.
    long Viajes() const override;

    // The suite's own statements: '?' marks the values, bound as Qt SQL would bind them (a null
    // string, date or byte array is NULL).
    kt508::Recordset ExecuteParams(const QString& commandText, const QVariantList& values);
    // Such statements in one batch, as EjecutaLote sends its own.
    struct ConValores {
        QString texto;
        QVariantList valores;
    };
    std::vector<kt508::Resultado> ExecuteParamsBatch(const std::vector<ConValores>& lote);

    Dialect dialect() const;
    QString url() const;
    bool inTransaction() const;
    // True when statements run on the SQLite driver's own handle.
    bool sqliteDirecta() const;

    // The session's settings: run now, and again whenever a lost server connection is opened anew.
    void Ajusta(const QStringList& sentencias);

    // Called with true when a statement starts waiting (for a file another program holds, for a
    // server that takes long), and with false when that statement ends; the suite shows the
    // wait cursor meanwhile.
    static void setAvisoDeEspera(std::function<void(bool esperando)> aviso);

    // Seams for tests: record the statements sent, fail a chosen one.
    void setRecording(bool on);
    QStringList recorded() const;
    void clearRecorded();
    // The predicate sees each statement before it is sent; true makes it fail with the message.
    void failWhen(std::function<bool(const QString& statement)> predicate,
                  QString message = QStringLiteral("Fallo provocado por la prueba"));
    // Fails the occurrence-th statement, counted from now, that contains the fragment.
    void failContaining(const QString& fragment, int occurrence = 1);
    void clearFailure();

private:
    AdoConnection();
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace orbanel::ado
