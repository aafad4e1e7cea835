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
    void recordset_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void recordset();
    void sentenciaSinResultado_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void sentenciaSinResultado();
    void erroresDelMotor_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void erroresDelMotor();
    void aperturaFallida();
    void transacciones_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void transacciones();
    void valoresLigados_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void valoresLigados();
    void grabacionYFallos_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void grabacionYFallos();
    void traza_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void traza();
    void dialecto();
    void separaLiterales();
    void separaLiteralesRechaza_data();
    void separaLiteralesRechaza();
    void mismaFormaOtraClave_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void mismaFormaOtraClave();
    void tiposSqlite();
    void textoConAcentosYComillas_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void textoConAcentosYComillas();
    void formaReutilizada_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void formaReutilizada();
    void erroresSqlite();
    void transaccionDeshecha_data() { pruebas::agregaBackends(pruebas::ConOdbc::Si); }
    void transaccionDeshecha();
    void cierreConSentenciasPreparadas();
    void esperaAlArchivoOcupado();
};

// EOF/BOF on empty and non-empty results, fields by name in any capitals, NULL apart from "".
void TstAdo::recordset()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('B2', NULL)")));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('C3', '')")));

    kt508::Recordset vacio;
    QVERIFY_SQL(vacio = db->Execute(QStringLiteral("SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'ZZ'")));
    QVERIFY(vacio.Eof());
    QVERIFY(vacio.Bof());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, vacio.MoveNext());
    QCOMPARE(vacio.FieldCount(), 2);

    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion FROM "
                                                "Grupo_Centro_Costo ORDER BY Gcc_Cve_Grupo_Centro_Costo")));
    QVERIFY(!rs.Bof());
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.Fields(QStringLiteral("GCC_CVE_GRUPO_CENTRO_COSTO")).Value.toString(), QStringLiteral("A1"));
    QCOMPARE(rs.Fields(QStringLiteral("gcc_descripcion")).Value.toString(), QStringLiteral("Uno"));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(QStringLiteral("No_Existe")));

    rs.MoveNext();
    const QVariant nulo = rs.Fields(QStringLiteral("Gcc_Descripcion")).Value;
    QVERIFY(nulo.isNull());
    QVERIFY(!nulo.isValid());

    rs.MoveNext();
    const QVariant vacioTexto = rs.Fields(QStringLiteral("Gcc_Descripcion")).Value;
    QVERIFY(!vacioTexto.isNull());
    QCOMPARE(vacioTexto.toString(), QString(""));

    rs.MoveNext();
    QVERIFY(rs.Eof());
    QVERIFY(!rs.Bof());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(QStringLiteral("Gcc_Descripcion")));
}

void TstAdo::sentenciaSinResultado()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    QVERIFY(rs.Eof());
    QCOMPARE(rs.FieldCount(), 0);
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'Otro'")));
    QVERIFY(rs.Eof());
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo")).toString(),
             QStringLiteral("Otro"));
}

// The error carries what the database said, not a generic driver text.
void TstAdo::erroresDelMotor()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString columna = descripcionDe([&] { db->Execute(QStringLiteral("SELECT Columna_Inexistente FROM Centro_Costo")); });
    QVERIFY2(columna.contains(QLatin1String("columna_inexistente"), Qt::CaseInsensitive), qPrintable(columna));

    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    const QString duplicada = descripcionDe([&] { db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Otra vez')")); });
    QVERIFY(!duplicada.isEmpty());
    QVERIFY2(!duplicada.contains(QLatin1String("Unable to"), Qt::CaseInsensitive), qPrintable(duplicada));

    // The connection stays usable after a failed statement.
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("A1")), 1);
}

void TstAdo::aperturaFallida()
{
    QTemporaryDir carpeta;
    const QString sinCarpeta = descripcionDe(
        [&] { AdoConnection::Open(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("no/existe/x.db"))); });
    QVERIFY2(sinCarpeta.startsWith(QLatin1String("No se pudo abrir la base de datos")), qPrintable(sinCarpeta));
    QVERIFY2(sinCarpeta.contains(QLatin1String("unable to open"), Qt::CaseInsensitive), qPrintable(sinCarpeta));

    const QString servidor =
        descripcionDe([] { AdoConnection::Open(QStringLiteral("postgresql://postgres:secreto@127.0.0.1:1/kt508")); });
    QVERIFY2(servidor.startsWith(QLatin1String("No se pudo abrir la base de datos")), qPrintable(servidor));
    QVERIFY2(!servidor.contains(QLatin1String("secreto")), qPrintable(servidor));

    const QString sinDriver = descripcionDe([] { AdoConnection::Open(QStringLiteral("odbc:Driver={No Existe};Server=x")); });
    QVERIFY2(sinDriver.startsWith(QLatin1String("No se pudo abrir la base de datos ODBC (No Existe): ")), qPrintable(sinDriver));

    for (const QString& mala : {QStringLiteral("mysql://x@y/z"), QStringLiteral("sqlite:"), QStringLiteral("postgresql://"),
                                QStringLiteral("odbc:")}) {
        const QString texto = descripcionDe([&] { AdoConnection::Open(mala); });
        QVERIFY2(!texto.isEmpty(), qPrintable(mala));
    }
}

void TstAdo::transacciones()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(backend)));

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY(db->inTransaction());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->BeginTrans());
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('R1', 'Deshecho')")));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("R1")), 1);
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY(!db->inTransaction());
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("R1")), 0);
    QCOMPARE(cuentaGrupos(*otra, QStringLiteral("R1")), 0);

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('C1', 'Confirmado')")));
    QVERIFY_SQL(db->CommitTrans());
    QVERIFY(!db->inTransaction());
    QCOMPARE(cuentaGrupos(*otra, QStringLiteral("C1")), 1);

    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->CommitTrans());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->RollbackTrans());
}

// Bound values travel unchanged: quotes stay, a null QVariant is SQL NULL.
void TstAdo::valoresLigados()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString conComilla = QStringLiteral("O'Brien; DROP TABLE Centro_Costo --");
    QVERIFY_SQL(db->ExecuteParams(QStringLiteral("INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, "
                                                 "Gcc_Descripcion) VALUES (?, ?)"),
                                  {QStringLiteral("Q1"), conComilla}));
    QVERIFY_SQL(db->ExecuteParams(QStringLiteral("INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, "
                                                 "Gcc_Descripcion) VALUES (?, ?)"),
                                  {QStringLiteral("N1"), QVariant()}));
    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->ExecuteParams(QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE "
                                                      "Gcc_Cve_Grupo_Centro_Costo = ?"),
                                       {QStringLiteral("Q1")}));
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Fields(QStringLiteral("Gcc_Descripcion")).Value.toString(), conComilla);
    QVERIFY_SQL(rs = db->ExecuteParams(QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE "
                                                      "Gcc_Cve_Grupo_Centro_Costo = ?"),
                                       {QStringLiteral("N1")}));
    QVERIFY(rs.Fields(QStringLiteral("Gcc_Descripcion")).Value.isNull());
    QVERIFY(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Centro_Costo")).isValid());
}

void TstAdo::grabacionYFallos()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString primera = kInsertaGrupo + QStringLiteral("('G1', 'Uno')");
    const QString segunda = kInsertaGrupo + QStringLiteral("('G2', 'Dos')");
    const QString tercera = kInsertaGrupo + QStringLiteral("('G3', 'Tres')");

    db->Execute(QStringLiteral("SELECT COUNT(*) FROM Centro_Costo"));
    db->setRecording(true);
    db->failContaining(QStringLiteral("INSERT INTO Grupo_Centro_Costo"), 2);
    QVERIFY_SQL(db->Execute(primera));
    const QString inyectado = descripcionDe([&] { db->Execute(segunda); });
    QCOMPARE(inyectado, QStringLiteral("Fallo provocado por la prueba"));
    QVERIFY_SQL(db->Execute(tercera)); // only the chosen occurrence fails
    QCOMPARE(db->recorded(), (QStringList{primera, segunda, tercera}));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G1")), 1);
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G2")), 0); // the failed statement was never sent
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("G3")), 1);

    db->clearRecorded();
    QVERIFY(db->recorded().isEmpty());
    db->failWhen([](const QString& s) { return s.startsWith(QLatin1String("UPDATE")); }, QStringLiteral("Se perdió la red"));
    const QString sentencia = QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'X'");
    QCOMPARE(descripcionDe([&] { db->Execute(sentencia); }), QStringLiteral("Se perdió la red"));
    QCOMPARE(descripcionDe([&] { db->ExecuteParams(sentencia, {}); }), QStringLiteral("Se perdió la red"));
    QCOMPARE(db->recorded(), (QStringList{sentencia, sentencia}));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = 'X'")).toInt(), 0);

    db->clearFailure();
    db->setRecording(false);
    db->clearRecorded();
    QVERIFY_SQL(db->Execute(sentencia));
    QVERIFY(db->recorded().isEmpty());
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = 'X'")).toInt(), 2);
}

// ORBANEL_SQL_TRACE: every statement sent, one per line, appended; injected failures are not sent.
void TstAdo::traza()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("traza.sql"));
    const QString lectura = QStringLiteral("SELECT COUNT(*) FROM Centro_Costo");
    const QString mala = QStringLiteral("SELECT * FROM Tabla_Ausente");
    const QString inyectada = QStringLiteral("DELETE FROM Centro_Costo");

    qputenv("ORBANEL_SQL_TRACE", archivo.toLocal8Bit());
    std::unique_ptr<AdoConnection> trazada;
    QVERIFY_SQL(trazada = AdoConnection::Open(pruebas::urlDe(backend)));
    std::unique_ptr<AdoConnection> segunda;
    QVERIFY_SQL(segunda = AdoConnection::Open(pruebas::urlDe(backend)));
    qunsetenv("ORBANEL_SQL_TRACE");
    std::unique_ptr<AdoConnection> sinTraza;
    QVERIFY_SQL(sinTraza = AdoConnection::Open(pruebas::urlDe(backend)));

    QVERIFY_SQL(trazada->Execute(lectura));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(mala));
    trazada->failContaining(inyectada);
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(inyectada));
    QVERIFY_SQL(sinTraza->Execute(QStringLiteral("SELECT 1 AS Uno FROM Centro_Costo")));
    QVERIFY_SQL(segunda->Execute(lectura));

    QFile leido(archivo);
    QVERIFY(leido.open(QIODevice::ReadOnly));
    const QString contenido = QString::fromUtf8(leido.readAll());
    QCOMPARE(contenido, lectura + QLatin1Char('\n') + mala + QLatin1Char('\n') + lectura + QLatin1Char('\n'));
}

void TstAdo::dialecto()
{
    QCOMPARE(AdoConnection::Open(pruebas::urlDe(QStringLiteral("sqlite")))->dialect(), orbanel::ado::Dialect::SQLite);
    for (const QString& backend : pruebas::backends(pruebas::ConOdbc::Si)) {
        if (backend == QLatin1String("sqlite"))
            continue;
        std::unique_ptr<AdoConnection> db;
        QVERIFY_SQL(db = AdoConnection::Open(pruebas::urlDe(backend)));
        QCOMPARE(db->url(), pruebas::urlDe(backend));
        // The test servers are PostgreSQL, reached directly or through its ODBC driver.
        QCOMPARE(db->dialect(), orbanel::ado::Dialect::PostgreSQL);
    }
}

void TstAdo::separaLiterales()
{
    QString forma;
    QVariantList valores;
    QVERIFY(orbanel::ado::SeparaLiterales(
        QStringLiteral("SELECT * FROM Centro_Costo WHERE CC_Acumula = '105' ORDER BY CC_Acumula, Cc_Cve_Centro_Costo "),
        forma, valores));
    QCOMPARE(forma, QStringLiteral("SELECT * FROM Centro_Costo WHERE CC_Acumula = ? ORDER BY CC_Acumula, Cc_Cve_Centro_Costo "));
    QCOMPARE(valores, (QVariantList{QStringLiteral("105")}));

    // Doubled quotes give one quote; the empty literal stays a value.
    QVERIFY(orbanel::ado::SeparaLiterales(QStringLiteral("select a FROM t where b = 'O''Brien' AND c <> ''"), forma, valores));
    QCOMPARE(forma, QStringLiteral("select a FROM t where b = ? AND c <> ?"));
    QCOMPARE(valores, (QVariantList{QStringLiteral("O'Brien"), QString()}));

    // Literals before WHERE stay, so result column names do not change; quoted names are copied.
    QVERIFY(orbanel::ado::SeparaLiterales(
        QStringLiteral("SELECT 'Clave: ' || \"it's\" AS Nowhere FROM [t'x] WHERE k='a''' OR k = 'b'"), forma, valores));
    QCOMPARE(forma, QStringLiteral("SELECT 'Clave: ' || \"it's\" AS Nowhere FROM [t'x] WHERE k=? OR k = ?"));
    QCOMPARE(valores, (QVariantList{QStringLiteral("a'"), QStringLiteral("b")}));

    QVERIFY(orbanel::ado::SeparaLiterales(QStringLiteral("SELECT 'x' AS Somewhere FROM t"), forma, valores));
    QCOMPARE(forma, QStringLiteral("SELECT 'x' AS Somewhere FROM t"));
    QVERIFY(valores.isEmpty());
}

void TstAdo::separaLiteralesRechaza_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::newRow("update") << QStringLiteral("UPDATE t SET a = 'x' WHERE b = 'y'");
    QTest::newRow("selection") << QStringLiteral("SELECTION FROM t WHERE b = 'y'");
    QTest::newRow("comentario") << QStringLiteral("SELECT a FROM t WHERE b = 'y' -- fin");
    QTest::newRow("bloque") << QStringLiteral("SELECT a FROM t /* c */ WHERE b = 'y'");
    QTest::newRow("dos sentencias") << QStringLiteral("SELECT a FROM t WHERE b = 'y'; DELETE FROM t");
    QTest::newRow("parametro") << QStringLiteral("SELECT a FROM t WHERE b = ? AND c = 'y'");
    QTest::newRow("con nombre") << QStringLiteral("SELECT a FROM t WHERE b = :b AND c = 'y'");
    QTest::newRow("blob") << QStringLiteral("SELECT a FROM t WHERE b = X'00'");
    QTest::newRow("sin cerrar") << QStringLiteral("SELECT a FROM t WHERE b = 'y");
    QTest::newRow("nombre sin cerrar") << QStringLiteral("SELECT \"a FROM t WHERE b = 'y'");
}

// What cannot be split safely goes to the database as text.
void TstAdo::separaLiteralesRechaza()
{
    QFETCH(QString, sentencia);
    QString forma;
    QVariantList valores;
    QVERIFY(!orbanel::ado::SeparaLiterales(sentencia, forma, valores));
}

// Statements of one form with other keys give their own rows, also after the tables were rebuilt.
void TstAdo::mismaFormaOtraClave()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('B2', 'O''Brien')")));
    const auto descripcion = [&db](const QString& clave) {
        return pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE "
                                                    "Gcc_Cve_Grupo_Centro_Costo = '")
                                         + clave + QStringLiteral("'"));
    };
    QCOMPARE(descripcion(QStringLiteral("A1")).toString(), QStringLiteral("Uno"));
    QCOMPARE(descripcion(QStringLiteral("B2")).toString(), QStringLiteral("O'Brien"));
    QVERIFY(descripcion(QStringLiteral("C3")).isNull());
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo FROM Grupo_Centro_Costo WHERE "
                                                  "Gcc_Descripcion = 'O''Brien'"))
                 .toString(),
             QStringLiteral("B2"));

    QVERIFY_SQL(orbanel::schema::Borra(*db));
    const QString sinTabla = descripcionDe([&] { descripcion(QStringLiteral("A1")); });
    QVERIFY2(sinTabla.contains(QLatin1String("grupo_centro_costo"), Qt::CaseInsensitive), qPrintable(sinTabla));
    QVERIFY_SQL(orbanel::schema::Crea(*db));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Nuevo')")));
    QCOMPARE(descripcion(QStringLiteral("A1")).toString(), QStringLiteral("Nuevo"));
}

// Each storage class arrives as the type the recordset's users expect; NULL stays apart from "".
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

    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Tipos WHERE Clave = 'V'")));
    QCOMPARE(rs.Value(1).typeId(), QMetaType::LongLong);
    QCOMPARE(rs.Value(1).toLongLong(), grande);
    QCOMPARE(rs.Value(2).typeId(), QMetaType::Double);
    QCOMPARE(rs.Value(2).toDouble(), 2.5);
    QCOMPARE(rs.Value(3).typeId(), QMetaType::QString);
    QCOMPARE(rs.Value(3).toString(), QStringLiteral("Año"));
    QCOMPARE(rs.Value(4).typeId(), QMetaType::QByteArray);
    QCOMPARE(rs.Value(4).toByteArray(), bytes);

    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Tipos WHERE Clave = 'N'")));
    for (int i = 1; i < rs.FieldCount(); ++i)
        QVERIFY2(!rs.Value(i).isValid(), qPrintable(rs.FieldName(i)));

    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT * FROM Tipos WHERE Clave = 'E'")));
    QCOMPARE(rs.Value(1).typeId(), QMetaType::LongLong);
    QCOMPARE(rs.Value(3).typeId(), QMetaType::QString);
    QVERIFY(!rs.Value(3).toString().isNull());
    QVERIFY(rs.Value(3).toString().isEmpty());
    QCOMPARE(rs.Value(4).typeId(), QMetaType::QByteArray);
    QVERIFY(rs.Value(4).toByteArray().isEmpty());

    // An empty literal is compared as '' and not as NULL.
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Tipos WHERE Texto = ''")).toInt(), 1);
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT Num_Entero + 1 AS Siguiente FROM Tipos WHERE Clave = 'V'")).toLongLong(),
             grande + 1);
}

void TstAdo::textoConAcentosYComillas()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString texto = QStringLiteral("Ñandú 'Sur' – ó €");
    const QString enSql = QString(texto).replace(QLatin1Char('\''), QLatin1String("''"));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('T1', '") + enSql + QStringLiteral("')")));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("T2"), texto}));

    kt508::Recordset rs;
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion FROM Grupo_Centro_Costo "
                                                "WHERE Gcc_Descripcion = '")
                                 + enSql + QStringLiteral("' ORDER BY Gcc_Cve_Grupo_Centro_Costo")));
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.Value(0).toString(), QStringLiteral("T1"));
    QCOMPARE(rs.Value(1).toString(), texto);
    rs.MoveNext();
    QCOMPARE(rs.Value(0).toString(), QStringLiteral("T2"));
    QCOMPARE(rs.Value(1).toString(), texto);

    // A literal of the select list goes as written and names its column.
    QVERIFY_SQL(rs = db->Execute(QStringLiteral("SELECT 'Ñ''x' AS Letra FROM Grupo_Centro_Costo WHERE "
                                                "Gcc_Cve_Grupo_Centro_Costo = 'T1'")));
    QCOMPARE(rs.Fields(QStringLiteral("letra")).Value.toString(), QStringLiteral("Ñ'x"));
}

// One form serves many keys: results kept by the caller are not disturbed by the next key,
// by many other forms in between, nor by a change of the table.
void TstAdo::formaReutilizada()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('B2', 'Dos')")));
    const auto consulta = [](const QString& clave) {
        return QStringLiteral("SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '") + clave
            + QStringLiteral("' ORDER BY Gcc_Cve_Grupo_Centro_Costo");
    };
    const QString descripcion = QStringLiteral("Gcc_Descripcion");

    kt508::Recordset primero, segundo, ninguno;
    QVERIFY_SQL(primero = db->Execute(consulta(QStringLiteral("A1"))));
    QVERIFY_SQL(segundo = db->Execute(consulta(QStringLiteral("B2"))));
    QVERIFY_SQL(ninguno = db->Execute(consulta(QStringLiteral("ZZ"))));
    QCOMPARE(primero.Fields(descripcion).Value.toString(), QStringLiteral("Uno"));
    QCOMPARE(segundo.Fields(descripcion).Value.toString(), QStringLiteral("Dos"));
    QVERIFY(ninguno.Eof());
    QCOMPARE(ninguno.FieldCount(), 2);
    primero.MoveNext();
    QVERIFY(primero.Eof());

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
    QCOMPARE(cambiado.Fields(descripcion).Value.toString(), QStringLiteral("Dos"));
    QCOMPARE(segundo.FieldCount(), 2);
}

// The database's own texts, whether it refuses the statement or fails while reading rows.
void TstAdo::erroresSqlite()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), Contenido::Vacio);
    QCOMPARE(descripcionDe([&] { db->Execute(QStringLiteral("SELECT * FROM Tabla_Ausente WHERE Clave = 'x'")); }),
             QStringLiteral("no such table: Tabla_Ausente"));
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('A1', 'Uno')")));
    QCOMPARE(descripcionDe([&] { db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("A1"), QStringLiteral("x")}); }),
             QStringLiteral("UNIQUE constraint failed: Grupo_Centro_Costo.Gcc_Cve_Grupo_Centro_Costo"));

    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('M1', '-9223372036854775808')")));
    const auto absoluto = [&db](const QString& clave) {
        return db->Execute(QStringLiteral("SELECT abs(CAST(Gcc_Descripcion AS INTEGER)) AS Valor FROM Grupo_Centro_Costo "
                                          "WHERE Gcc_Cve_Grupo_Centro_Costo = '")
                           + clave + QStringLiteral("'"));
    };
    QCOMPARE(descripcionDe([&] { absoluto(QStringLiteral("M1")); }), QStringLiteral("integer overflow"));
    kt508::Recordset rs;
    QVERIFY_SQL(rs = absoluto(QStringLiteral("A1")));
    QCOMPARE(rs.Value(0).toLongLong(), 0);

    // Nothing runs of a statement that cannot be sent whole.
    QVERIFY(!descripcionDe([&] { db->Execute(QStringLiteral("DELETE FROM Grupo_Centro_Costo; DELETE FROM Centro_Costo")); }).isEmpty());
    QVERIFY(!descripcionDe([&] { db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("P1")}); }).isEmpty());
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("A1")), 1);
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("P1")), 0);
}

void TstAdo::transaccionDeshecha()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString lee = QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'T1'");
    QVERIFY(pruebas::escalar(*db, lee).isNull()); // the form is ready before the transaction

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('T1', 'Provisional')")));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("T2"), QStringLiteral("Otro")}));
    QCOMPARE(pruebas::escalar(*db, lee).toString(), QStringLiteral("Provisional"));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->Execute(kInsertaGrupo + QStringLiteral("('T1', 'Repetido')")));
    QVERIFY_SQL(db->RollbackTrans());

    QVERIFY(pruebas::escalar(*db, lee).isNull());
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("T2")), 0);
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('T3', 'Fuera')")));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("T3")), 1);
}

// A connection closed with prepared statements and an open transaction lets the file go.
void TstAdo::cierreConSentenciasPreparadas()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), Contenido::Vacio);
    {
        std::unique_ptr<AdoConnection> efimera;
        QVERIFY_SQL(efimera = AdoConnection::Open(pruebas::urlDe(QStringLiteral("sqlite"))));
        QCOMPARE(cuentaGrupos(*efimera, QStringLiteral("X1")), 0);
        QVERIFY_SQL(efimera->BeginTrans());
        QVERIFY_SQL(efimera->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("X1"), QStringLiteral("x")}));
    }
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('Y1', 'y')")));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("X1")), 0);
}

// Another connection writing waits for the file as long as the connection allows, then reports it.
void TstAdo::esperaAlArchivoOcupado()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), Contenido::Vacio);
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(QStringLiteral("sqlite"))));
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(kInsertaGrupo + QStringLiteral("('B1', 'Primero')")));
    QElapsedTimer reloj;
    reloj.start();
    const QString texto = descripcionDe([&] { otra->Execute(kInsertaGrupo + QStringLiteral("('B2', 'Segundo')")); });
    QVERIFY2(reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(texto, QStringLiteral("database is locked"));
    QVERIFY_SQL(db->CommitTrans());
    QVERIFY_SQL(otra->Execute(kInsertaGrupo + QStringLiteral("('B2', 'Segundo')")));
    QCOMPARE(cuentaGrupos(*db, QStringLiteral("B2")), 1);
}

QTEST_GUILESS_MAIN(TstAdo)
#include "tst_ado.moc"
