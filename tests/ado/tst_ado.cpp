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
    for (const char* rechazada : {"SELECT a FROM t WHERE b = 'y' -- fin", "SELECT a FROM t WHERE b = 'y'; DELETE FROM t",
                                  "SELECT a FROM t WHERE b = 'y"})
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
// form follows a change of the table and the tables being rebuilt.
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

    QVERIFY_SQL(db->Execute(QStringLiteral("ALTER TABLE Grupo_Centro_Costo ADD COLUMN Gcc_Nota VARCHAR(10)")));
    QVERIFY_SQL(db->Execute(QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Nota = 'n' WHERE Gcc_Cve_Grupo_Centro_Costo = 'B2'")));
    QVERIFY_SQL(primero = db->Execute(consulta(QStringLiteral("B2"))));
    QCOMPARE(primero.Fields(QStringLiteral("Gcc_Nota")).Value.toString(), QStringLiteral("n"));
    QCOMPARE(segundo.FieldCount(), 2);

    QVERIFY_SQL(orbanel::schema::Borra(*db));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->Execute(consulta(QStringLiteral("A1"))));
    QVERIFY_SQL(orbanel::schema::Crea(*db));
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Nuevo"))));
    QCOMPARE(pruebas::escalar(*db, consulta(QStringLiteral("A1"))).toString(), QStringLiteral("A1"));
}

// Another connection writing waits for the file as long as the connection allows, then reports it.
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
    QCOMPARE(descripcionDe([&] { otra->Execute(segundo); }), QStringLiteral("database is locked"));
    QVERIFY2(reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY_SQL(db->CommitTrans());
    QVERIFY_SQL(otra->Execute(segundo));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("B2")), 1);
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
