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

// The suite's connection over Qt SQL. Errors raise kt508::Error with the database's own text.
class AdoConnection : public kt508::Connection {
public:
    // "sqlite:PATH", "postgresql://user[:password]@host:port/db" or "odbc:CONNECTION-STRING".
    static std::unique_ptr<AdoConnection> Open(const QString& url);
    ~AdoConnection() override;

    kt508::Recordset Execute(const QString& commandText, int options = -1) override;
    int BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;

    // The suite's own statements, with bound values.
    kt508::Recordset ExecuteParams(const QString& commandText, const QVariantList& values);

    Dialect dialect() const;
    QString url() const;
    bool inTransaction() const;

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
    AdoConnection(QSqlDatabase db, Dialect dialect, QString url);
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace orbanel::ado
