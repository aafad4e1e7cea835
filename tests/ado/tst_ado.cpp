#include "tests/support/Backends.h"

#include "kt508/services/Error.h"
#include "suite/ado/AdoConnection.h"
#include "suite/ado/Literales.h"
#include "suite/schema/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using orbanel::ado::AccesoSqlite;
using orbanel::ado::AdoConnection;
using pruebas::Contenido;

namespace {

const QString kInsertaGrupo =
    QStringLiteral("INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) VALUES ");

QString insertaGrupo(const QString& clave, const QString& descripcion)
{
    return kInsertaGrupo + QStringLiteral("('%1', '%2')").arg(clave, descripcion);
}

int cuentaGrupos(AdoConnection& db, const QString& clave)
{
    const QString sentencia = QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '%1'");
    return pruebas::escalar(db, sentencia.arg(clave)).toInt();
}

QString descripcionDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const kt508::Error& error) {
        return error.Description();
    }
    return QString();
}

// Column names, then every row: what a caller can tell of a result.
QString lectura(kt508::Recordset rs)
{
    QStringList partes;
    for (int i = 0; i < rs.FieldCount(); ++i)
        partes.append(rs.FieldName(i).toLower());
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            partes.append(rs.Value(i).toString());
    }
    return partes.join(QLatin1Char('|'));
}

// The backend's URL with a password the test servers (trust) accept and must never show.
QString urlConClave(const QString& backend)
{
    const QString url = pruebas::urlDe(backend);
    if (backend == QLatin1String("odbc"))
        return url + QStringLiteral("Pwd=secreta;");
    return QString(url).replace(QStringLiteral("://postgres@"), QStringLiteral("://postgres:secreta@"));
}

// Runs the throwaway server's pg_ctl (./test exports its command line) with the given arguments.
bool pgCtl(const QStringList& orden)
{
    const QStringList ctl = QProcess::splitCommand(qEnvironmentVariable("KT508_TEST_PG_CTL"));
    QProcess p;
    p.start(ctl.first(), ctl.mid(1) + orden);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstAdo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void valores_data();
    void valores();
    void errores_data();
    void errores();
    void transacciones();
    void grabacionYFallos();
    void traza();
    void separaLiterales_data();
    void separaLiterales();
    void formasPreparadas();
    void literalesComoTexto_data();
    void literalesComoTexto();
    void guias_data();
    void guias();
    void conexionPerdida();
    void archivoQueNoEsBase();
    void esperaAlArchivoOcupado();
    void aperturaFallidaSinClave();

private:
    QTemporaryDir m_carpeta;
};

void TstAdo::valores_data()
{
    QTest::addColumn<QVariant>("valor");
    const QList<QPair<const char*, QVariant>> valores = {
        {"nulo", QVariant()}, {"vacio", QString("")}, {"texto", QStringLiteral("Ñandú 'Sur' – ó €; DROP TABLE Centro_Costo --")}};
    for (const auto& [nombre, valor] : valores)
        QTest::newRow(nombre) << valor;
}

// Written as a literal or bound, a value comes back unchanged: NULL apart from "", quotes and
// accents kept; fields by name in any capitals; EOF after the last row, and at once when none.
void TstAdo::valores()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QVariant, valor);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    // The test servers are PostgreSQL, reached directly or through its ODBC driver.
    QCOMPARE(db->dialect(), backend == QLatin1String("sqlite") ? orbanel::ado::Dialect::SQLite : orbanel::ado::Dialect::PostgreSQL);
    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Grupo_Centro_Costo")));
    QVERIFY(rs.Eof() && rs.Bof());
    QCOMPARE(rs.FieldCount(), 2);

    const QString literal =
        valor.isValid() ? QLatin1Char('\'') + valor.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'')
                        : QStringLiteral("NULL");
    QVERIFY_SQL(rs = db->Execute(kInsertaGrupo + QStringLiteral("('L', ") + literal + QStringLiteral(")")));
    QCOMPARE(rs.FieldCount(), 0);
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("P"), valor}));

    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion FROM "
                                                "Grupo_Centro_Costo ORDER BY Gcc_Cve_Grupo_Centro_Costo")));
    for (const QString& clave : {QStringLiteral("L"), QStringLiteral("P")}) {
        QVERIFY(!rs.Eof());
        QCOMPARE(rs.Fields(QStringLiteral("GCC_CVE_GRUPO_CENTRO_COSTO")).Value.toString(), clave);
        const QVariant leido = rs.Fields(QStringLiteral("gcc_descripcion")).Value;
        QCOMPARE(leido.isValid(), valor.isValid());
        QCOMPARE(leido.toString(), valor.toString());
        rs.MoveNext();
    }
    QVERIFY(rs.Eof() && !rs.Bof());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(QStringLiteral("Gcc_Descripcion")));

    // The literal compared in WHERE is the value itself ('' is not NULL); in the select list
    // it goes as written and names its column.
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = ") + literal)
                 .toInt(),
             valor.isValid() ? 2 : 0);
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT ") + literal + QStringLiteral(" AS Letra FROM Grupo_Centro_Costo "
                                                                                      "WHERE Gcc_Cve_Grupo_Centro_Costo = 'L'")));
    QCOMPARE(rs.Fields(QStringLiteral("letra")).Value.toString(), valor.toString());
}

void TstAdo::errores_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("texto"); // a part of what the database says
    QTest::addColumn<bool>("soloSqlite");
    QTest::newRow("tabla") << QStringLiteral("SELECT * FROM Tabla_Ausente WHERE Clave = 'x'") << QStringLiteral("tabla_ausente") << false;
    QTest::newRow("duplicada") << insertaGrupo(QStringLiteral("A1"), QStringLiteral("x")) << QStringLiteral("grupo_centro_costo") << false;
    // Failing while reading rows, not when prepared.
    QTest::newRow("desborde") << QStringLiteral("SELECT abs(CAST(Gcc_Descripcion AS INTEGER)) AS Valor FROM Grupo_Centro_Costo "
                                                "WHERE Gcc_Cve_Grupo_Centro_Costo = 'M1'") << QStringLiteral("integer overflow") << true;
    // Nothing runs of a statement that cannot be sent whole.
    QTest::newRow("dos sentencias") << QStringLiteral("DELETE FROM Grupo_Centro_Costo; DELETE FROM Centro_Costo") << QString() << true;
}

// The error carries what the database said; the connection stays usable and nothing was written.
void TstAdo::errores()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sentencia);
    QFETCH(QString, texto);
    QFETCH(bool, soloSqlite);
    if (soloSqlite && backend != QLatin1String("sqlite"))
        QSKIP("solo SQLite responde así");
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("M1"), QStringLiteral("-9223372036854775808"))));
    const QString dicho = descripcionDe([&] { db->Execute(sentencia); });
    QVERIFY2(!dicho.isEmpty(), "no error");
    QVERIFY2(!dicho.contains(QLatin1String("Unable to"), Qt::CaseInsensitive), qPrintable(dicho));
    QVERIFY2(dicho.contains(texto, Qt::CaseInsensitive), qPrintable(dicho));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo")).toInt(), 2);
}

// A rollback leaves no trace, for this connection or another, even after a failed statement.
void TstAdo::transacciones()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    ABRE_BACKEND(otra, backend, Contenido::Vacio);
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Provisional"))));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("T2"), QStringLiteral("Otro")}));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("T1")), 1);
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Repetido"))));
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY(!db->inTransaction());
    for (AdoConnection* conexion : {db.get(), otra.get()})
        QCOMPARE(cuentaGrupos(*conexion, QStringLiteral("T1")) + cuentaGrupos(*conexion, QStringLiteral("T2")), 0);

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("C1"), QStringLiteral("Confirmado"))));
    QVERIFY_SQL(db->CommitTrans());
    QCOMPARE(cuentaGrupos(*otra, QStringLiteral("C1")), 1);
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->RollbackTrans());
}

// Recorded statements include the failed ones; an injected failure is never sent.
void TstAdo::grabacionYFallos()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QStringList sentencias;
    for (const QString& clave : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")})
        sentencias.append(insertaGrupo(clave, clave));

    db->setRecording(true);
    db->failContaining(QStringLiteral("INSERT INTO Grupo_Centro_Costo"), 2);
    QVERIFY_SQL(db->Execute(sentencias.at(0)));
    QCOMPARE(descripcionDe([&] { db->Execute(sentencias.at(1)); }), QStringLiteral("Fallo provocado por la prueba"));
    QVERIFY_SQL(db->Execute(sentencias.at(2))); // only the chosen occurrence fails
    db->setRecording(false);
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G2")), 0);
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G3")), 1);
    QCOMPARE(db->recorded(), sentencias);
}

// ORBANEL_SQL_TRACE: every statement sent, one per line, appended by each connection opened while
// it was set; injected failures are not sent.
void TstAdo::traza()
{
    QFETCH_GLOBAL(QString, backend);
    const QString archivo = m_carpeta.filePath(QStringLiteral("traza-") + backend + QStringLiteral(".sql"));
    const QString lectura = QStringLiteral("SELECT COUNT(*) FROM Centro_Costo");
    const QString mala = QStringLiteral("SELECT * FROM Tabla_Ausente");
    qputenv("ORBANEL_SQL_TRACE", archivo.toLocal8Bit());
    std::unique_ptr<AdoConnection> trazada, segunda;
    QVERIFY_SQL(trazada = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(segunda = AdoConnection::Open(pruebas::urlDe(backend)));
    qunsetenv("ORBANEL_SQL_TRACE");

    QVERIFY_SQL(trazada->Execute(lectura));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(mala));
    trazada->failContaining(QStringLiteral("DELETE"));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(QStringLiteral("DELETE FROM Centro_Costo")));
    QVERIFY_SQL(segunda->Execute(lectura));

    QFile leido(archivo);
    QVERIFY(leido.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(leido.readAll()), QStringList({lectura, mala, lectura, QString()}).join(QLatin1Char('\n')));
}

void TstAdo::separaLiterales_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("forma"); // empty: cannot be split safely, goes to the database as text
    QTest::addColumn<QVariantList>("valores");
    // Literals before WHERE stay, so result column names do not change; doubled quotes give one
    // quote; the empty literal stays a value.
    QTest::newRow("separa") << QStringLiteral("SELECT 'C: ' || a AS Nowhere FROM t WHERE b = 'O''Brien' AND c <> ''")
                            << QStringLiteral("SELECT 'C: ' || a AS Nowhere FROM t WHERE b = ? AND c <> ?")
                            << QVariantList{QStringLiteral("O'Brien"), QString()};
    // Only the statement's own WHERE binds: not a subquery's, nor a typed literal, nor what must
    // match the select list (GROUP BY, ORDER BY, the next SELECT of a UNION).
    QTest::newRow("subconsulta") << QStringLiteral("SELECT (SELECT n FROM u WHERE k='z'), 'l' FROM t WHERE a IN ('p') AND b='q'")
                                 << QStringLiteral("SELECT (SELECT n FROM u WHERE k='z'), 'l' FROM t WHERE a IN ('p') AND b=?")
                                 << QVariantList{QStringLiteral("q")};
    QTest::newRow("con tipo") << QStringLiteral("SELECT a FROM t WHERE d < DATE '2026-01-01' + interval '1 day' AND b LIKE 'x%'")
                              << QStringLiteral("SELECT a FROM t WHERE d < DATE '2026-01-01' + interval '1 day' AND b LIKE ?")
                              << QVariantList{QStringLiteral("x%")};
    QTest::newRow("clausulas") << QStringLiteral("SELECT 'a' FROM t WHERE b = 'c' GROUP BY 'd' UNION SELECT 'e' FROM u WHERE f = 'g'")
                               << QStringLiteral("SELECT 'a' FROM t WHERE b = ? GROUP BY 'd' UNION SELECT 'e' FROM u WHERE f = ?")
                               << QVariantList{QStringLiteral("c"), QStringLiteral("g")};
    for (const char* rechazada : {"SELECT a FROM t WHERE b = 'y' -- fin", "SELECT a FROM t WHERE b = 'y'; DELETE FROM t",
                                  "SELECT a FROM t WHERE b = 'y", "SELECT a FROM t WHERE b = E'\\'' OR c = 'd'"})
        QTest::newRow(rechazada) << QString::fromUtf8(rechazada) << QString() << QVariantList();
}

void TstAdo::separaLiterales()
{
    QFETCH(QString, sentencia);
    QFETCH(QString, forma);
    QFETCH(QVariantList, valores);
    QString obtenida;
    QVariantList separados;
    QCOMPARE(orbanel::ado::SeparaLiterales(sentencia, obtenida, separados), !forma.isEmpty());
    if (!forma.isEmpty()) {
        QCOMPARE(obtenida, forma);
        QCOMPARE(separados, valores);
    }
}

// One form serves many keys: a result the caller keeps is not disturbed by the next key, and the
// form follows another connection's change of the table (inside a transaction too, which then
// commits) and the tables being rebuilt.
void TstAdo::formasPreparadas()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("B2"), QStringLiteral("Dos"))));
    const auto consulta = [](const QString& clave) {
        return QStringLiteral("SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '%1'").arg(clave);
    };
    kt508::Recordset primero, segundo;
    QVERIFY_SQL(primero = db->Execute(consulta(QStringLiteral("A1"))));
    QVERIFY_SQL(segundo = db->Execute(consulta(QStringLiteral("B2"))));
    QCOMPARE(primero.Value(1).toString() + segundo.Value(1).toString(), QStringLiteral("UnoDos"));

    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(otra->Execute(QStringLiteral("ALTER TABLE Grupo_Centro_Costo ADD COLUMN Gcc_Nota VARCHAR(10)")));
    QVERIFY_SQL(otra->Execute(QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Nota = 'n' WHERE Gcc_Cve_Grupo_Centro_Costo = 'B2'")));
    QVERIFY_SQL(primero = db->Execute(consulta(QStringLiteral("B2"))));
    QCOMPARE(primero.Fields(QStringLiteral("Gcc_Nota")).Value.toString(), QStringLiteral("n"));
    QCOMPARE(segundo.FieldCount(), 2);
    QVERIFY_SQL(otra->Execute(QStringLiteral("ALTER TABLE Grupo_Centro_Costo ADD COLUMN Gcc_Otra VARCHAR(10)")));
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(QCOMPARE(db->Execute(consulta(QStringLiteral("B2"))).FieldCount(), 4));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Guardado"))));
    QVERIFY_SQL(db->CommitTrans());
    QCOMPARE(cuentaGrupos(*otra, QStringLiteral("T1")), 1);
    otra.reset();

    QVERIFY_SQL(orbanel::schema::Borra(*db));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->Execute(consulta(QStringLiteral("A1"))));
    QVERIFY_SQL(orbanel::schema::Crea(*db));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Nuevo"))));
    QCOMPARE(pruebas::escalar(*db, consulta(QStringLiteral("A1"))).toString(), QStringLiteral("A1"));
}

void TstAdo::literalesComoTexto_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QStringList>("en"); // the backends that understand it
    const QStringList todas{QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("odbc")};
    const QStringList servidores{QStringLiteral("postgresql"), QStringLiteral("odbc")};
    QTest::newRow("literal tras subconsulta")
        << QStringLiteral("SELECT (SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'B2'), 'lit' "
                          "FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'A1'")
        << todas;
    QTest::newRow("literales con tipo")
        << QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE DATE '2026-01-01' + interval '1 day' "
                          "> DATE '2026-01-01' AND Gcc_Cve_Grupo_Centro_Costo = 'A1'")
        << servidores;
    // PostgreSQL cannot prepare "$1 IS NOT NULL": it does not know the parameter's type.
    QTest::newRow("forma sin tipo")
        << QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE 'x' IS NOT NULL AND Gcc_Cve_Grupo_Centro_Costo = 'A1'")
        << todas;
    // SQLite reads a quoted name after a dot as a column; "g.?" does not prepare.
    QTest::newRow("forma que no prepara")
        << QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo g WHERE g.'Gcc_Descripcion' = 'Uno'") << QStringList{QStringLiteral("sqlite")};
}

// Binding a statement's literals changes nothing a caller sees: the same columns and rows as its
// text, inside a transaction too (which stays usable and commits), and again once its form is known.
// SQLite runs it on the driver's own handle and through Qt's prepared statements.
void TstAdo::literalesComoTexto()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sentencia);
    QFETCH(QStringList, en);
    if (!en.contains(backend))
        QSKIP("esta base no entiende la sentencia");
    ABRE_BACKEND(referencia, backend, Contenido::Vacio);
    QVERIFY_SQL(referencia->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QString esperada;
    QVERIFY_SQL(esperada = lectura(referencia->ExecuteParams(sentencia, {})));
    QVERIFY(esperada.contains(QLatin1String("|")));

    std::vector<AccesoSqlite> accesos{AccesoSqlite::SiEsLaMisma};
    if (backend == QLatin1String("sqlite"))
        accesos.push_back(AccesoSqlite::SoloQt);
    for (const AccesoSqlite acceso : accesos) {
        std::unique_ptr<AdoConnection> db;
        QVERIFY_SQL(db = AdoConnection::Open(pruebas::urlDe(backend), acceso));
        QCOMPARE(db->sqliteDirecta(), backend == QLatin1String("sqlite") && acceso == AccesoSqlite::SiEsLaMisma);
        const QString clave = acceso == AccesoSqlite::SoloQt ? QStringLiteral("Q1") : QStringLiteral("T1");
        QVERIFY_SQL(db->BeginTrans());
        QVERIFY_SQL(QCOMPARE(lectura(db->Execute(sentencia)), esperada));
        QVERIFY_SQL(db->Execute(insertaGrupo(clave, QStringLiteral("En la transacción"))));
        QVERIFY_SQL(db->CommitTrans());
        QCOMPARE(cuentaGrupos(*referencia, clave), 1);
        for (int vez = 0; vez < 2; ++vez)
            QVERIFY_SQL(QCOMPARE(lectura(db->Execute(sentencia)), esperada));
    }
}

void TstAdo::guias_data()
{
    QTest::addColumn<QString>("preparaSqlite"); // empty: this backend does not fail this way
    QTest::addColumn<QString>("preparaServidor");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("guia");
    const QString larga = QStringLiteral("INSERT INTO Prueba_Larga (T) VALUES ('demasiado')");
    QTest::newRow("larga") << QStringLiteral("CREATE TEMPORARY TABLE Prueba_Larga (T VARCHAR(5) CHECK (length(T) <= 5))")
                           << QStringLiteral("CREATE TEMPORARY TABLE Prueba_Larga (T VARCHAR(5))") << larga
                           << QStringLiteral("Un texto es más largo de lo que admite su columna");
    QTest::newRow("solo lectura") << QStringLiteral("PRAGMA query_only = ON") << QStringLiteral("SET default_transaction_read_only = on")
                                  << insertaGrupo(QStringLiteral("L1"), QStringLiteral("x")) << QStringLiteral("es de solo lectura");
    // Another connection holds the row; NOWAIT refuses instead of waiting.
    QTest::newRow("ocupada") << QString() << QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'y'")
                             << QStringLiteral("SELECT * FROM Grupo_Centro_Costo FOR UPDATE NOWAIT")
                             << QStringLiteral("Otro programa tiene ocupada la base de datos");
}

// The common failures open with a Spanish lead that names the database, then the driver's text.
void TstAdo::guias()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, preparaSqlite);
    QFETCH(QString, preparaServidor);
    QFETCH(QString, sentencia);
    QFETCH(QString, guia);
    const QString prepara = backend == QLatin1String("sqlite") ? preparaSqlite : preparaServidor;
    if (prepara.isEmpty())
        QSKIP("esta base no falla así");
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    ABRE_BACKEND(otra, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    const bool bloquea = prepara.startsWith(QLatin1String("UPDATE"));
    if (bloquea) {
        QVERIFY_SQL(otra->BeginTrans());
        QVERIFY_SQL(otra->Execute(prepara));
    } else {
        QVERIFY_SQL(db->Execute(prepara));
    }
    const QString dicho = descripcionDe([&] { db->Execute(sentencia); });
    if (bloquea)
        QVERIFY_SQL(otra->RollbackTrans());
    const QString primera = dicho.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(primera.contains(guia), qPrintable(dicho));
    QVERIFY2(primera.contains(backend == QLatin1String("sqlite") ? QStringLiteral(".db") : QStringLiteral("127.0.0.1")),
             qPrintable(dicho));
    QVERIFY2(dicho.size() > primera.size() + 1, qPrintable(dicho)); // the driver's own text follows
}

// A server that goes away and comes back: the statement that finds it gone says so in Spanish with
// the server's address and no password; the next one outside a transaction reconnects; a transaction
// that was open is reported lost and none of its statements is sent again.
void TstAdo::conexionPerdida()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String("sqlite") || qEnvironmentVariableIsEmpty("KT508_TEST_PG_CTL"))
        QSKIP("hace falta el servidor de pruebas y KT508_TEST_PG_CTL");
    bool parado = false;
    const auto detiene = [&] {
        parado = pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")});
        return parado;
    };
    const auto inicia = [&] {
        parado = !pgCtl({QStringLiteral("start")});
        return !parado;
    };
    const auto alSalir = qScopeGuard([&] {
        if (parado)
            inicia();
    });
    ABRE_BACKEND(preparada, backend, Contenido::Vacio);
    preparada.reset();
    std::unique_ptr<AdoConnection> db;
    QVERIFY_SQL(db = AdoConnection::Open(urlConClave(backend)));
    const QString consulta = QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo <> 'x'");
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(consulta));

    QVERIFY(detiene());
    const QString fuera = descripcionDe([&] { db->Execute(consulta); });
    const QString caido = descripcionDe([&] { db->Execute(consulta); });
    QVERIFY(inicia());
    QVERIFY2(caido.contains(QStringLiteral("No se pudo volver a conectar")), qPrintable(caido));
    QVERIFY2(fuera.startsWith(QStringLiteral("Se perdió la conexión con el servidor")), qPrintable(fuera));
    QVERIFY2(fuera.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("127.0.0.1")), qPrintable(fuera));
    QVERIFY2(!fuera.contains(QLatin1String("secreta")), qPrintable(fuera));
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Perdido"))));
    QVERIFY(detiene());
    QVERIFY(inicia());
    const QString dentro = descripcionDe([&] { db->Execute(insertaGrupo(QStringLiteral("T2"), QStringLiteral("Perdido"))); });
    QVERIFY2(dentro.contains(QStringLiteral("ninguno de sus cambios se guardó")), qPrintable(dentro));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->CommitTrans());
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("C1"), QStringLiteral("Guardado"))));
    QVERIFY_SQL(db->CommitTrans());
    QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 2);
}

// Another connection writing waits for the file as long as the connection allows, telling the suite
// that it waits, then reports that another program holds the file.
void TstAdo::esperaAlArchivoOcupado()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("sqlite"))
        QSKIP("solo una base en archivo");
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(QStringLiteral("sqlite"))));
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("B1"), QStringLiteral("Primero"))));
    QElapsedTimer reloj;
    reloj.start();
    const QString segundo = insertaGrupo(QStringLiteral("B2"), QStringLiteral("Segundo"));
    QList<bool> avisos;
    AdoConnection::setAvisoDeEspera([&](bool esperando) { avisos.append(esperando); });
    const QString dicho = descripcionDe([&] { otra->Execute(segundo); });
    AdoConnection::setAvisoDeEspera(nullptr);
    QVERIFY2(reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY2(dicho.startsWith(QStringLiteral("Otro programa tiene ocupada la base de datos")), qPrintable(dicho));
    QVERIFY2(dicho.endsWith(QStringLiteral("\ndatabase is locked")), qPrintable(dicho));
    QCOMPARE(avisos, QList<bool>({true, false})); // the wait cursor shown once, then restored
    QVERIFY_SQL(db->CommitTrans());
    QVERIFY_SQL(otra->Execute(segundo));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("B2")), 1);
}

// A file of something else is refused with a Spanish lead, and it stays as it was.
void TstAdo::archivoQueNoEsBase()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("sqlite"))
        QSKIP("solo una base en archivo");
    const QString ruta = m_carpeta.filePath(QStringLiteral("notas.txt"));
    const QByteArray notas(4096, 'x');
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly) && archivo.write(notas) == notas.size());
    archivo.close();
    const QString dicho = descripcionDe([&] {
        AdoConnection::Open(QStringLiteral("sqlite:") + ruta)->Execute(QStringLiteral("SELECT COUNT(*) FROM Centro_Costo"));
    });
    QVERIFY2(dicho.contains(QStringLiteral("El archivo ") + ruta + QStringLiteral(" no es una base de datos.\n")), qPrintable(dicho));
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    QCOMPARE(archivo.readAll(), notas);
}

// A server that cannot be reached is reported with its address, never with the password.
void TstAdo::aperturaFallidaSinClave()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("sqlite"))
        QSKIP("no depende de la base de datos");
    try {
        orbanel::ado::AdoConnection::Open(QStringLiteral("postgresql://ana:secreta@127.0.0.1:1/nada"));
        QFAIL("se abrió una base de datos inexistente");
    } catch (const kt508::Error& e) {
        QVERIFY(e.Description().startsWith(QStringLiteral("No se pudo abrir la base de datos")));
        QVERIFY(e.Description().contains(QStringLiteral("ana@127.0.0.1")));
        QVERIFY(!e.Description().contains(QStringLiteral("secreta")));
    }
}

QTEST_GUILESS_MAIN(TstAdo)
#include "tst_ado.moc"
