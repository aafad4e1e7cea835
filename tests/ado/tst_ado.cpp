#include "tests/support/Backends.h"

#include "kt508/services/Error.h"
#include "suite/ado/AdoConnection.h"
#include "suite/ado/Literales.h"
#include "suite/schema/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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
    return pruebas::escalar(db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE "
                                               "Gcc_Cve_Grupo_Centro_Costo = '%1'")
                                    .arg(clave))
        .toInt();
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

} // namespace

class TstAdo : public QObject {
    Q_OBJECT

private slots:
    void valores_data();
    void valores();
    void sinFilas_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void sinFilas();
    void errores_data();
    void errores();
    void aperturaFallida_data();
    void aperturaFallida();
    void transacciones_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void transacciones();
    void grabacionYFallos_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void grabacionYFallos();
    void traza_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void traza();
    void separaLiterales_data();
    void separaLiterales();
    void formasPreparadas_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void formasPreparadas();
    void tiposSqlite();
    void esperaAlArchivoOcupado();

private:
    QTemporaryDir m_carpeta;
};

void TstAdo::valores_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QVariant>("valor");
    const QList<QPair<const char*, QVariant>> valores = {
        {"nulo", QVariant()}, {"vacio", QString("")}, {"texto", QStringLiteral("Ñandú 'Sur' – ó €; DROP TABLE Centro_Costo --")}};
    for (const QString& backend : pruebas::backends(pruebas::ConOdbc::Si))
        for (const auto& [nombre, valor] : valores)
            QTest::addRow("%s/%s", qPrintable(backend), nombre) << backend << valor;
}

// Written as a literal or bound, a value comes back unchanged: NULL apart from "", quotes and
// accents kept; fields by name in any capitals; EOF after the last row.
void TstAdo::valores()
{
    QFETCH(QString, backend);
    QFETCH(QVariant, valor);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString literal =
        valor.isValid() ? QLatin1Char('\'') + valor.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'')
                        : QStringLiteral("NULL");
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('L', ") + literal + QStringLiteral(")")));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("P"), valor}));

    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion FROM "
                                                "Grupo_Centro_Costo ORDER BY Gcc_Cve_Grupo_Centro_Costo")));
    QVERIFY(!rs.Bof());
    for (const QString& clave : {QStringLiteral("L"), QStringLiteral("P")}) {
        QVERIFY(!rs.Eof());
        QCOMPARE(rs.Fields(QStringLiteral("GCC_CVE_GRUPO_CENTRO_COSTO")).Value.toString(), clave);
        const QVariant leido = rs.Fields(QStringLiteral("gcc_descripcion")).Value;
        QCOMPARE(leido.isValid(), valor.isValid());
        QCOMPARE(leido.toString(), valor.toString());
        rs.MoveNext();
    }
    QVERIFY(rs.Eof());
    QVERIFY(!rs.Bof());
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

void TstAdo::sinFilas()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    // The test servers are PostgreSQL, reached directly or through its ODBC driver.
    QCOMPARE(db->dialect(), backend == QLatin1String("sqlite") ? orbanel::ado::Dialect::SQLite : orbanel::ado::Dialect::PostgreSQL);
    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'ZZ'")));
    QVERIFY(rs.Eof());
    QVERIFY(rs.Bof());
    QCOMPARE(rs.FieldCount(), 2);
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(QStringLiteral("No_Existe")));

    QVERIFY_SQL(rs = db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY(rs.Eof());
    QCOMPARE(rs.FieldCount(), 0);
    QVERIFY_SQL(db->Execute(QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'Otro'")));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo")).toString(),
             QStringLiteral("Otro"));
}

void TstAdo::errores_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QVariantList>("ligados");
    QTest::addColumn<QString>("texto"); // SQLite: the whole text; the servers: a part of it
    struct Caso {
        const char* nombre;
        QString sentencia;
        QVariantList ligados;
        QString sqlite;
        QString servidor; // null: SQLite only
    };
    const QString unico = kInsertaGrupo + QStringLiteral("(?, ?)");
    const QList<Caso> casos = {
        {"columna", QStringLiteral("SELECT Columna_Inexistente FROM Centro_Costo"), {},
         QStringLiteral("no such column: Columna_Inexistente"), QStringLiteral("columna_inexistente")},
        {"tabla", QStringLiteral("SELECT * FROM Tabla_Ausente WHERE Clave = 'x'"), {}, QStringLiteral("no such table: Tabla_Ausente"),
         QStringLiteral("tabla_ausente")},
        {"duplicada", unico, {QStringLiteral("A1"), QStringLiteral("x")},
         QStringLiteral("UNIQUE constraint failed: Grupo_Centro_Costo.Gcc_Cve_Grupo_Centro_Costo"), QStringLiteral("grupo_centro_costo")},
        // Failing while reading rows, not when prepared.
        {"desborde", QStringLiteral("SELECT abs(CAST(Gcc_Descripcion AS INTEGER)) AS Valor FROM Grupo_Centro_Costo WHERE "
                                    "Gcc_Cve_Grupo_Centro_Costo = 'M1'"), {}, QStringLiteral("integer overflow"), QString()},
        // Nothing runs of a statement that cannot be sent whole.
        {"dos sentencias", QStringLiteral("DELETE FROM Grupo_Centro_Costo; DELETE FROM Centro_Costo"), {}, QString(""), QString()},
        {"faltan valores", unico, {QStringLiteral("P1")}, QStringLiteral("La sentencia espera 2 valores y recibió 1."), QString()},
    };
    for (const QString& backend : pruebas::backends(pruebas::ConOdbc::Si)) {
        const bool sqlite = backend == QLatin1String("sqlite");
        for (const Caso& caso : casos)
            if (sqlite || !caso.servidor.isNull())
                QTest::addRow("%s/%s", qPrintable(backend), caso.nombre)
                    << backend << caso.sentencia << caso.ligados << (sqlite ? caso.sqlite : caso.servidor);
    }
}

// The error carries what the database said; the connection stays usable and nothing was written.
void TstAdo::errores()
{
    QFETCH(QString, backend);
    QFETCH(QString, sentencia);
    QFETCH(QVariantList, ligados);
    QFETCH(QString, texto);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("M1"), QStringLiteral("-9223372036854775808"))));
    const QString dicho = descripcionDe([&] { ligados.isEmpty() ? db->Execute(sentencia) : db->ExecuteParams(sentencia, ligados); });
    QVERIFY2(!dicho.isEmpty(), "no error");
    QVERIFY2(!dicho.contains(QLatin1String("Unable to"), Qt::CaseInsensitive), qPrintable(dicho));
    if (backend == QLatin1String("sqlite") && !texto.isEmpty())
        QCOMPARE(dicho, texto);
    else
        QVERIFY2(dicho.contains(texto, Qt::CaseInsensitive), qPrintable(dicho));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo")).toInt(), 2);
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT abs(-3) AS Valor FROM Grupo_Centro_Costo WHERE "
                                                  "Gcc_Cve_Grupo_Centro_Costo = 'A1'"))
                 .toInt(),
             3);
}

void TstAdo::aperturaFallida_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("trae");
    const QString abrir = QStringLiteral("No se pudo abrir la base de datos");
    const QString invalida = QStringLiteral("La dirección");
    QTest::newRow("sin carpeta") << QStringLiteral("sqlite:") + m_carpeta.filePath(QStringLiteral("no/existe/x.db")) << abrir
                                 << QStringLiteral("unable to open");
    QTest::newRow("servidor") << QStringLiteral("postgresql://postgres:secreto@127.0.0.1:1/kt508") << abrir << QString();
    QTest::newRow("driver") << QStringLiteral("odbc:Driver={No Existe};Server=x")
                            << QStringLiteral("No se pudo abrir la base de datos ODBC (No Existe): ") << QString();
    for (const char* mala : {"mysql://x:secreto@y/z", "sqlite:", "postgresql://", "odbc:"})
        QTest::newRow(mala) << QString::fromLatin1(mala) << invalida << QString();
}

// The message names the database (never its password) and says why.
void TstAdo::aperturaFallida()
{
    QFETCH(QString, url);
    QFETCH(QString, inicio);
    QFETCH(QString, trae);
    const QString texto = descripcionDe([&] { AdoConnection::Open(url); });
    QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
    QVERIFY2(texto.contains(trae, Qt::CaseInsensitive), qPrintable(texto));
    QVERIFY2(!texto.contains(QLatin1String("secreto")), qPrintable(texto));
}

// A rollback leaves no trace, for this connection or another, even after a failed statement;
// a connection closed inside a transaction leaves nothing either and does not block others.
void TstAdo::transacciones()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    ABRE_BACKEND(otra, backend, Contenido::Vacio);
    QVERIFY(cuentaGrupos(*db, QStringLiteral("T1")) == 0); // the form is ready before the transaction

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY(db->inTransaction());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->BeginTrans());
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
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->CommitTrans());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->RollbackTrans());

    {
        std::unique_ptr<AdoConnection> efimera;
        QVERIFY_SQL(efimera = AdoConnection::Open(pruebas::urlDe(backend)));
        QCOMPARE(cuentaGrupos(*efimera, QStringLiteral("X1")), 0);
        QVERIFY_SQL(efimera->BeginTrans());
        QVERIFY_SQL(efimera->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("X1"), QStringLiteral("x")}));
    }
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("Y1"), QStringLiteral("y"))));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("X1")), 0);
}

// Recorded statements include the failed ones; an injected failure is never sent.
void TstAdo::grabacionYFallos()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QStringList sentencias;
    for (const QString& clave : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")})
        sentencias.append(insertaGrupo(clave, clave));

    db->setRecording(true);
    db->failContaining(QStringLiteral("INSERT INTO Grupo_Centro_Costo"), 2);
    QVERIFY_SQL(db->Execute(sentencias.at(0)));
    QCOMPARE(descripcionDe([&] { db->Execute(sentencias.at(1)); }), QStringLiteral("Fallo provocado por la prueba"));
    QVERIFY_SQL(db->Execute(sentencias.at(2))); // only the chosen occurrence fails
    QCOMPARE(db->recorded(), sentencias);
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo IN "
                                                  "('G1', 'G3')")).toInt(), 2);
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G2")), 0);

    db->clearRecorded();
    db->failWhen([](const QString& s) { return s.startsWith(QLatin1String("UPDATE")); }, QStringLiteral("Se perdió la red"));
    const QString sentencia = QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'X'");
    QCOMPARE(descripcionDe([&] { db->Execute(sentencia); }), QStringLiteral("Se perdió la red"));
    QCOMPARE(descripcionDe([&] { db->ExecuteParams(sentencia, {}); }), QStringLiteral("Se perdió la red"));
    QCOMPARE(db->recorded(), (QStringList{sentencia, sentencia}));
    const QString cambiados = QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = 'X'");
    QCOMPARE(pruebas::escalar(*db, cambiados).toInt(), 0);

    db->clearFailure();
    db->setRecording(false);
    db->clearRecorded();
    QVERIFY_SQL(db->Execute(sentencia));
    QVERIFY(db->recorded().isEmpty());
    QCOMPARE(pruebas::escalar(*db, cambiados).toInt(), 2);
}

// ORBANEL_SQL_TRACE: every statement sent, one per line, appended; injected failures are not sent.
void TstAdo::traza()
{
    QFETCH(QString, backend);
    const QString archivo = m_carpeta.filePath(QStringLiteral("traza-") + backend + QStringLiteral(".sql"));
    const QString lectura = QStringLiteral("SELECT COUNT(*) FROM Centro_Costo");
    const QString mala = QStringLiteral("SELECT * FROM Tabla_Ausente");
    qputenv("ORBANEL_SQL_TRACE", archivo.toLocal8Bit());
    std::unique_ptr<AdoConnection> trazada, segunda;
    QVERIFY_SQL(trazada = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(segunda = AdoConnection::Open(pruebas::urlDe(backend)));
    qunsetenv("ORBANEL_SQL_TRACE");
    ABRE_BACKEND(sinTraza, backend, Contenido::Vacio);

    QVERIFY_SQL(trazada->Execute(lectura));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(mala));
    trazada->failContaining(QStringLiteral("DELETE"));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(QStringLiteral("DELETE FROM Centro_Costo")));
    QVERIFY_SQL(sinTraza->Execute(QStringLiteral("SELECT 1 AS Uno FROM Centro_Costo")));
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
    QTest::newRow("clave") << QStringLiteral("SELECT * FROM Centro_Costo WHERE CC_Acumula = '105' ORDER BY CC_Acumula ")
                           << QStringLiteral("SELECT * FROM Centro_Costo WHERE CC_Acumula = ? ORDER BY CC_Acumula ")
                           << QVariantList{QStringLiteral("105")};
    // Doubled quotes give one quote; the empty literal stays a value.
    QTest::newRow("comillas") << QStringLiteral("select a FROM t where b = 'O''Brien' AND c <> ''")
                              << QStringLiteral("select a FROM t where b = ? AND c <> ?")
                              << QVariantList{QStringLiteral("O'Brien"), QString()};
    // Literals before WHERE stay, so result column names do not change; quoted names are copied.
    QTest::newRow("antes de where") << QStringLiteral("SELECT 'C: ' || \"it's\" AS Nowhere FROM [t'x] WHERE k='a''' OR k = 'b'")
                                    << QStringLiteral("SELECT 'C: ' || \"it's\" AS Nowhere FROM [t'x] WHERE k=? OR k = ?")
                                    << QVariantList{QStringLiteral("a'"), QStringLiteral("b")};
    QTest::newRow("sin where") << QStringLiteral("SELECT 'x' AS Somewhere FROM t") << QStringLiteral("SELECT 'x' AS Somewhere FROM t")
                               << QVariantList();
    const QList<QPair<const char*, const char*>> rechazadas = {
        {"update", "UPDATE t SET a = 'x' WHERE b = 'y'"},        {"selection", "SELECTION FROM t WHERE b = 'y'"},
        {"comentario", "SELECT a FROM t WHERE b = 'y' -- fin"},  {"bloque", "SELECT a FROM t /* c */ WHERE b = 'y'"},
        {"dos", "SELECT a FROM t WHERE b = 'y'; DELETE FROM t"}, {"parametro", "SELECT a FROM t WHERE b = ? AND c = 'y'"},
        {"con nombre", "SELECT a FROM t WHERE b = :b AND c = 'y'"}, {"blob", "SELECT a FROM t WHERE b = X'00'"},
        {"sin cerrar", "SELECT a FROM t WHERE b = 'y"},         {"nombre sin cerrar", "SELECT \"a FROM t WHERE b = 'y'"},
    };
    for (const auto& [nombre, sentencia] : rechazadas)
        QTest::newRow(nombre) << QString::fromUtf8(sentencia) << QString() << QVariantList();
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

// One form serves many keys: results kept by the caller are not disturbed by the next key, by
// many other forms in between, by a change of the table, nor by the tables being rebuilt.
void TstAdo::formasPreparadas()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("B2"), QStringLiteral("O''Brien"))));
    const auto consulta = [](const QString& clave) {
        return QStringLiteral("SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '%1'").arg(clave);
    };
    const QString descripcion = QStringLiteral("Gcc_Descripcion");

    kt508::Recordset primero, segundo, ninguno;
    QVERIFY_SQL(primero = db->Execute(consulta(QStringLiteral("A1"))));
    QVERIFY_SQL(segundo = db->Execute(consulta(QStringLiteral("B2"))));
    QVERIFY_SQL(ninguno = db->Execute(consulta(QStringLiteral("ZZ"))));
    QCOMPARE(primero.Fields(descripcion).Value.toString(), QStringLiteral("Uno"));
    QCOMPARE(segundo.Fields(descripcion).Value.toString(), QStringLiteral("O'Brien"));
    QVERIFY(ninguno.Eof());
    QCOMPARE(ninguno.FieldCount(), 2);
    primero.MoveNext();
    QVERIFY(primero.Eof());
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo FROM Grupo_Centro_Costo WHERE "
                                                  "Gcc_Descripcion = 'O''Brien'")).toString(), QStringLiteral("B2"));

    for (int i = 0; i < 80; ++i) {
        const QString otra = QStringLiteral("SELECT %1 AS N FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'A1'").arg(i);
        QCOMPARE(pruebas::escalar(*db, otra).toInt(), i);
    }
    QCOMPARE(pruebas::escalar(*db, consulta(QStringLiteral("B2"))).toString(), QStringLiteral("B2"));

    QVERIFY_SQL(db->Execute(QStringLiteral("ALTER TABLE Grupo_Centro_Costo ADD COLUMN Gcc_Nota VARCHAR(10)")));
    QVERIFY_SQL(db->Execute(QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Nota = 'n' WHERE Gcc_Cve_Grupo_Centro_Costo = 'B2'")));
    kt508::Recordset cambiado;
    QVERIFY_SQL(cambiado = db->Execute(consulta(QStringLiteral("B2"))));
    QCOMPARE(cambiado.FieldCount(), 3);
    QCOMPARE(cambiado.Fields(QStringLiteral("Gcc_Nota")).Value.toString(), QStringLiteral("n"));
    QCOMPARE(segundo.FieldCount(), 2);

    QVERIFY_SQL(orbanel::schema::Borra(*db));
    const QString sinTabla = descripcionDe([&] { db->Execute(consulta(QStringLiteral("A1"))); });
    QVERIFY2(sinTabla.contains(QLatin1String("grupo_centro_costo"), Qt::CaseInsensitive), qPrintable(sinTabla));
    QVERIFY_SQL(orbanel::schema::Crea(*db));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Nuevo"))));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE "
                                                  "Gcc_Cve_Grupo_Centro_Costo = 'A1'")).toString(), QStringLiteral("Nuevo"));
}

// Each storage class arrives as the type the recordset's users expect, bound or literal.
void TstAdo::tiposSqlite()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), Contenido::Vacio);
    QVERIFY_SQL(db->Execute(QStringLiteral("CREATE TABLE Tipos (Clave VARCHAR(6), Num_Entero INTEGER, Num_Real DOUBLE, "
                                           "Texto VARCHAR(20), Bytes BLOB)")));
    const QString inserta = QStringLiteral("INSERT INTO Tipos VALUES (?, ?, ?, ?, ?)");
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    const qlonglong grande = Q_INT64_C(9007199254740993); // a double would lose its last unit
    QVERIFY_SQL(db->ExecuteParams(inserta, {QStringLiteral("V"), grande, 2.5, QStringLiteral("Año"), bytes}));
    QVERIFY_SQL(db->ExecuteParams(inserta, {QStringLiteral("N"), QVariant(), QVariant(), QVariant(), QVariant()}));
    QVERIFY_SQL(db->Execute(QStringLiteral("INSERT INTO Tipos VALUES ('E', 0, 0.0, '', X'')")));

    const QList<QVariantList> esperados = {{QStringLiteral("V"), grande, 2.5, QStringLiteral("Año"), bytes},
                                           {QStringLiteral("E"), 0LL, 0.0, QString(""), QByteArray("")},
                                           {QStringLiteral("N"), QVariant(), QVariant(), QVariant(), QVariant()}};
    for (const QVariantList& fila : esperados) {
        kt508::Recordset rs;
        QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Tipos WHERE Clave = '%1'").arg(fila.at(0).toString())));
        for (int i = 1; i < fila.size(); ++i) {
            QCOMPARE(rs.Value(i).typeId(), fila.at(i).typeId());
            QCOMPARE(rs.Value(i), fila.at(i));
        }
    }
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Num_Entero + 1 AS Siguiente FROM Tipos WHERE Clave = 'V'")).toLongLong(),
             grande + 1);
}

// Another connection writing waits for the file as long as the connection allows, then reports it.
void TstAdo::esperaAlArchivoOcupado()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), Contenido::Vacio);
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(QStringLiteral("sqlite"))));
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("B1"), QStringLiteral("Primero"))));
    QElapsedTimer reloj;
    reloj.start();
    const QString segundo = insertaGrupo(QStringLiteral("B2"), QStringLiteral("Segundo"));
    QCOMPARE(descripcionDe([&] { otra->Execute(segundo); }), QStringLiteral("database is locked"));
    QVERIFY2(reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY_SQL(db->CommitTrans());
    QVERIFY_SQL(otra->Execute(segundo));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("B2")), 1);
}

QTEST_GUILESS_MAIN(TstAdo)
#include "tst_ado.moc"
