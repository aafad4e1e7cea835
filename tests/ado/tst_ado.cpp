#include "tests/support/Backends.h"

#include "kt508/services/Decimal.h"
#include "kt508/services/Sentencia.h"
#include "suite/ado/Motor.h"
#include "suite/schema/Schema.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using orbanel::ado::AccesoSqlite;
using orbanel::ado::AdoConnection;
using pruebas::Contenido;
using pruebas::errorDe;

namespace {

const QString kInsertaGrupo = u"INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) VALUES "_s;

QString insertaGrupo(const QString& clave, const QString& descripcion)
{
    return kInsertaGrupo + u"('%1', '%2')"_s.arg(clave, descripcion);
}

const kt508::Forma& formaInserta()
{
    static const kt508::Forma forma(
        u"INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) VALUES (:clave, :texto)"_s);
    return forma;
}

kt508::Sentencia inserta(const QString& clave, const QString& texto = u"G"_s)
{
    return kt508::Sentencia(formaInserta()).Con(u"clave"_s, clave).Con(u"texto"_s, texto);
}

// Column names, then every row: what a caller can tell of a result.
QString lectura(kt508::Recordset rs)
{
    QStringList partes;
    for (int i = 0; i < rs.FieldCount(); ++i)
        partes.append(rs.FieldName(i).toLower());
    for (; !rs.Eof(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
            partes.append(rs.Value(i).isValid() ? rs.Value(i).toString() : u"<null>"_s);
    return partes.join(QLatin1Char('|'));
}

// The backend's URL with a password the test servers (trust) accept and must never show.
QString urlConClave(const QString& backend)
{
    const QString url = pruebas::urlDe(backend);
    if (backend == QLatin1String("odbc"))
        return url + u"Pwd=secreta;"_s;
    return QString(url).replace(u"://postgres@"_s, u"://postgres:secreta@"_s);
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
    void grabacionYTraza();
    void formasTrasCambioDeEsquema();
    void fallos_data();
    void fallos();
    void formas();
    void lotes_data();
    void lotes();
    void loteRecibido();
    void valoresDeCadaTipo();
    void loteGrande();
    void aperturas();
    void conexionPerdida();
    void conexionPerdidaEnLote();

private:
    QTemporaryDir m_carpeta;
};

void TstAdo::valores_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("nulo") << QVariant();
    QTest::newRow("vacio") << QVariant(QString(""));
    QTest::newRow("texto") << QVariant(u"Ñandú 'Sur' – ó €; DROP TABLE Centro_Costo --"_s);
}

// Written as a literal or bound, a value comes back unchanged: NULL apart from "", quotes and
// accents kept; nothing to read past the last row, and no row when none.
// A literal compared in WHERE is bound; in the select list it goes as written and names its column.
void TstAdo::valores()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QVariant, valor);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(QCOMPARE(lectura(db->Execute(u"SELECT * FROM Grupo_Centro_Costo"_s)),
                         u"gcc_cve_grupo_centro_costo|gcc_descripcion"_s));
    const QString literal =
        valor.isValid() ? u"'%1'"_s.arg(valor.toString().replace(QLatin1Char('\''), QLatin1String("''"))) : u"NULL"_s;
    QVERIFY_SQL(QCOMPARE(db->Execute(kInsertaGrupo + u"('L', %1)"_s.arg(literal)).FieldCount(), 0));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + u"(?, ?)"_s, {u"P"_s, valor}));
    kt508::Recordset rs;
    QVERIFY_SQL(
        rs = db->Execute(u"SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion, %1 AS Letra FROM Grupo_Centro_Costo "
                         "WHERE Gcc_Cve_Grupo_Centro_Costo <> 'x' ORDER BY Gcc_Cve_Grupo_Centro_Costo"_s.arg(literal)));
    const QString leido = valor.isValid() ? valor.toString() : u"<null>"_s;
    QCOMPARE(lectura(rs), u"gcc_cve_grupo_centro_costo|gcc_descripcion|letra|L|%1|%1|P|%1|%1"_s.arg(leido));
    rs.MoveNext();
    rs.MoveNext();
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(u"Gcc_Descripcion"_s));
    // '' is a value, not NULL.
    QCOMPARE(
        pruebas::escalar(*db, u"SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = "_s + literal).toInt(),
        valor.isValid() ? 2 : 0);
}

// Recorded statements include the failed ones. ORBANEL_SQL_TRACE gets every statement sent, one per
// line, from each connection opened while it was set. An injected failure is never sent.
void TstAdo::grabacionYTraza()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString archivo = m_carpeta.filePath(u"traza-"_s + backend + u".sql"_s);
    qputenv("ORBANEL_SQL_TRACE", archivo.toLocal8Bit());
    std::unique_ptr<AdoConnection> trazada, segunda;
    QVERIFY_SQL(trazada = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(segunda = AdoConnection::Open(pruebas::urlDe(backend)));
    qunsetenv("ORBANEL_SQL_TRACE");

    QStringList grupos;
    for (const char* clave : {"G1", "G2", "G3"})
        grupos << insertaGrupo(QLatin1String(clave), u"x"_s);
    const QString mala = u"SELECT * FROM Tabla_Ausente"_s;
    const QString cuenta = u"SELECT COUNT(*) FROM Grupo_Centro_Costo"_s;
    trazada->setRecording(true);
    trazada->failContaining(u"INSERT INTO Grupo_Centro_Costo"_s, 2);
    QVERIFY_SQL(trazada->Execute(grupos.at(0)));
    QCOMPARE(errorDe([&] { trazada->Execute(grupos.at(1)); }), u"Fallo provocado por la prueba"_s);
    QVERIFY_SQL(trazada->Execute(grupos.at(2))); // only the chosen occurrence fails
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(mala));
    QCOMPARE(trazada->recorded(), grupos + QStringList{mala});
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*segunda, cuenta).toInt(), 2)); // G1 and G3

    // A batch: each statement in the order queued; outside a transaction the one made to fail
    // alone stays out, inside one so does everything after it.
    const std::vector<kt508::Sentencia> lote{inserta(u"L1"_s), inserta(u"L2"_s), inserta(u"L3"_s)};
    QStringList textos;
    for (const kt508::Sentencia& sentencia : lote)
        textos << sentencia.Texto();
    trazada->clearRecorded();
    trazada->failContaining(u"'L2'"_s);
    QVERIFY_SQL(kt508::FilasOFallo({trazada->EjecutaLote(lote)[0]}));
    QVERIFY_SQL(trazada->BeginTrans());
    trazada->failContaining(u"'L2'"_s);
    QVERIFY(!trazada->EjecutaLote(lote)[0].Corrio()); // L1 again: a duplicate
    QVERIFY_SQL(trazada->RollbackTrans());
    QCOMPARE(trazada->recorded(), textos + textos.mid(0, 2));

    QFile leido(archivo);
    QVERIFY(leido.open(QIODevice::ReadOnly));
    QCOMPARE(
        QString::fromUtf8(leido.readAll()).split(QLatin1Char('\n')),
        (QStringList{grupos.at(0), grupos.at(2), mala, cuenta, textos.at(0), textos.at(2), textos.at(0), QString()}));
}

// A form prepared once keeps giving what its text gives, inside a transaction too (which stays
// usable and commits), and after another connection altered the table under it. SQLite runs it on
// the driver's own handle and through Qt's prepared statements (the servers ignore the choice).
void TstAdo::formasTrasCambioDeEsquema()
{
    QFETCH_GLOBAL(QString, backend);
    static const kt508::Forma todas(u"SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"_s);
    ABRE_BACKEND(referencia, backend, Contenido::Vacio);
    QVERIFY_SQL(referencia->Execute(insertaGrupo(u"A1"_s, u"Uno"_s)));
    const QString texto = u"SELECT * FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'A1'"_s;
    for (const AccesoSqlite acceso : {AccesoSqlite::SiEsLaMisma, AccesoSqlite::SoloQt}) {
        std::unique_ptr<AdoConnection> db;
        QVERIFY_SQL(db = AdoConnection::Open(pruebas::urlDe(backend), acceso));
        QCOMPARE(db->sqliteDirecta(), backend == QLatin1String("sqlite") && acceso == AccesoSqlite::SiEsLaMisma);
        const QString clave = acceso == AccesoSqlite::SoloQt ? u"Q1"_s : u"T1"_s;
        const auto lee = [&] { return lectura(db->Ejecuta(kt508::Sentencia(todas).Con(u"clave"_s, u"A1"_s))); };
        QString esperada;
        QVERIFY_SQL(esperada = lectura(referencia->Execute(texto)));
        QVERIFY_SQL(db->BeginTrans());
        QVERIFY_SQL(QCOMPARE(lee(), esperada));
        QVERIFY_SQL(db->Execute(insertaGrupo(clave, u"En la transacción"_s)));
        QVERIFY_SQL(db->CommitTrans());
        const QString guardada = u"SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '%1'"_s;
        QCOMPARE(pruebas::escalar(*referencia, guardada.arg(clave)).toInt(), 1);
        QVERIFY_SQL(QCOMPARE(lee(), esperada));
        QVERIFY_SQL(referencia->Execute(u"ALTER TABLE Grupo_Centro_Costo ADD COLUMN Nota_%1 VARCHAR(9)"_s.arg(clave)));
        QVERIFY_SQL(esperada = lectura(referencia->Execute(texto)));
        QVERIFY_SQL(QCOMPARE(lee(), esperada));
    }
}

void TstAdo::fallos_data()
{
    // The statements run in turn, the last one failing: on SQLite, on the servers (none: not there).
    QTest::addColumn<QStringList>("sqlite");
    QTest::addColumn<QStringList>("servidor");
    QTest::addColumn<QString>("bloqueo"); // what another connection's open transaction holds
    QTest::addColumn<QString>("dicho");   // a part of what the database says
    QTest::addColumn<bool>("guia");       // a Spanish lead that names the database goes first
    const QStringList ausente{u"SELECT * FROM Tabla_Ausente WHERE Clave = 'x'"_s};
    const QStringList duplicada{insertaGrupo(u"M1"_s, u"x"_s)};
    const QString larga = u"INSERT INTO Corta (T) VALUES ('demasiado')"_s;
    const QString inserta = insertaGrupo(u"L1"_s, u"x"_s);
    QTest::newRow("tabla") << ausente << ausente << QString() << u"tabla_ausente"_s << false;
    QTest::newRow("duplicada") << duplicada << duplicada << QString() << u"grupo_centro_costo"_s << false;
    // Failing while reading rows, not when prepared.
    QTest::newRow("desborde") << QStringList{u"SELECT abs(CAST(Gcc_Descripcion AS INTEGER)) AS Valor FROM "
                                             "Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'M1'"_s}
                              << QStringList() << QString() << u"integer overflow"_s << false;
    // Nothing runs of a statement that cannot be sent whole.
    QTest::newRow("dos sentencias") << QStringList{u"DELETE FROM Grupo_Centro_Costo; DELETE FROM Centro_Costo"_s}
                                    << QStringList() << QString() << QString() << false;
    QTest::newRow("larga") << QStringList{u"CREATE TEMPORARY TABLE Corta (T VARCHAR(5) CHECK (length(T) <= 5))"_s,
                                          larga}
                           << QStringList{u"CREATE TEMPORARY TABLE Corta (T VARCHAR(5))"_s, larga} << QString()
                           << u"Un texto es más largo de lo que admite su columna"_s << true;
    QTest::newRow("solo lectura") << QStringList{u"PRAGMA query_only = ON"_s, inserta}
                                  << QStringList{u"SET default_transaction_read_only = on"_s, inserta} << QString()
                                  << u"es de solo lectura"_s << true;
    // SQLite waits for the file first; the server is asked not to wait for another user's rows.
    const QString bloqueo = u"UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'y'"_s;
    QTest::newRow("ocupada") << QStringList{inserta} << QStringList() << bloqueo
                             << u"Otro programa tiene ocupada la base de datos"_s << true;
    QTest::newRow("bloqueada") << QStringList() << QStringList{u"SELECT * FROM Grupo_Centro_Costo FOR UPDATE NOWAIT"_s}
                               << bloqueo << u"Otro usuario está modificando estos datos; intente de nuevo.\n"_s
                               << false;
}

// The error carries what the database said, after a Spanish lead for the failures a user can act
// on; the connection stays usable and nothing was written. A busy file is waited for, the suite
// told once that it waits and once that it stopped; once the other program lets go, the statement runs.
void TstAdo::fallos()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QStringList, sqlite);
    QFETCH(QStringList, servidor);
    QFETCH(QString, bloqueo);
    QFETCH(QString, dicho);
    QFETCH(bool, guia);
    const bool esSqlite = backend == QLatin1String("sqlite");
    const QStringList pasos = esSqlite ? sqlite : servidor;
    if (pasos.isEmpty())
        QSKIP("esta base no falla así");
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    ABRE_BACKEND(otra, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(u"M1"_s, u"-9223372036854775808"_s)));
    if (!bloqueo.isEmpty()) {
        QVERIFY_SQL(otra->BeginTrans());
        QVERIFY_SQL(otra->Execute(bloqueo));
    }
    for (const QString& paso : pasos.mid(0, pasos.size() - 1))
        QVERIFY_SQL(db->Execute(paso));
    QList<bool> avisos;
    AdoConnection::setAvisoDeEspera([&](bool esperando) { avisos.append(esperando); });
    QElapsedTimer reloj;
    reloj.start();
    const QString mensaje = errorDe([&] { db->Execute(pasos.last()); });
    AdoConnection::setAvisoDeEspera(nullptr);
    const QString primera = mensaje.section(QLatin1Char('\n'), 0, 0);
    // A lead names the database; the driver's own text follows.
    const bool nombraBase =
        primera.contains(esSqlite ? u".db"_s : u"127.0.0.1"_s) && mensaje.size() > primera.size() + 1;
    QVERIFY2(!mensaje.isEmpty() && !mensaje.contains(QLatin1String("Unable to"), Qt::CaseInsensitive)
                 && (guia ? primera : mensaje).contains(dicho, Qt::CaseInsensitive) && (!guia || nombraBase),
             qPrintable(mensaje));
    QCOMPARE(pruebas::escalar(*db, u"SELECT COUNT(*) FROM Grupo_Centro_Costo"_s).toInt(), 1);
    const bool espera = esSqlite && !bloqueo.isEmpty();
    QCOMPARE(avisos, espera ? QList<bool>({true, false}) : QList<bool>());
    QVERIFY2(!espera || reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    if (!bloqueo.isEmpty()) {
        QVERIFY_SQL(otra->RollbackTrans());
        QVERIFY_SQL(db->Execute(pasos.last()));
    }
}

// A form parsed once: marks by name (one name may come twice), quoted text never a mark, an
// identifier spliced only when it is a plain name. The text as written doubles a quote, writes a
// number bare and a null as NULL; what the database stores is the value, unchanged.
void TstAdo::formas()
{
    QFETCH_GLOBAL(QString, backend);
    static const kt508::Forma forma(u"INSERT INTO {tabla} (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) "
                                    "VALUES (:clave, :texto || ':no' || :texto)"_s);
    QCOMPARE(forma.Marcas(), 3);
    QCOMPARE(forma.NombreDeMarca(2), u"texto"_s);
    kt508::Sentencia inserta(forma);
    QVERIFY(!errorDe([&] { inserta.Texto(); }).isEmpty()); // values missing
    QVERIFY(!errorDe([&] { inserta.ConIdentificador(u"tabla"_s, u"x; DROP"_s); }).isEmpty());
    QVERIFY(!errorDe([&] { inserta.Con(u"otra"_s, 1); }).isEmpty());
    inserta.ConIdentificador(u"tabla"_s, u"Grupo_Centro_Costo"_s).Con(u"clave"_s, u"O'N"_s).Con(u"texto"_s, u"a'b"_s);
    QCOMPARE(inserta.Texto(),
             u"INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, "
             "Gcc_Descripcion) VALUES ('O''N', 'a''b' || ':no' || 'a''b')"_s);
    QCOMPARE(kt508::Sentencia::Literal(QVariant()), u"NULL"_s);
    QCOMPARE(kt508::Sentencia::Literal(QVariant::fromValue(*kt508::Decimal::DeTexto(u"-0012.5000"))), u"-12.5"_s);
    static const kt508::Forma pegada(u"SET F = :{fecha}WHERE K = :clave"_s);
    QCOMPARE(kt508::Sentencia(pegada).Con(u"fecha"_s, u"f"_s).Con(u"clave"_s, 7).Texto(), u"SET F = 'f'WHERE K = 7"_s);

    ABRE_BACKEND(db, backend, Contenido::Vacio);
    db->setRecording(true);
    QVERIFY_SQL(db->Ejecuta(inserta));
    QCOMPARE(db->recorded(), QStringList{inserta.Texto()});
    static const kt508::Forma lee(
        u"SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"_s);
    QVERIFY_SQL(QCOMPARE(lectura(db->Ejecuta(kt508::Sentencia(lee).Con(u"clave"_s, u"O'N"_s))),
                         u"gcc_descripcion|a'b:noa'b"_s));
    // A value the text follows without a blank goes bound all the same.
    static const kt508::Forma cambia(
        u"UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = :{texto}WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"_s);
    QVERIFY_SQL(db->Ejecuta(kt508::Sentencia(cambia).Con(u"texto"_s, u"a'b:noa'b"_s).Con(u"clave"_s, u"O'N"_s)));
    // The suite's own statements mark values with '?', never one between quotes.
    QVERIFY_SQL(QCOMPARE(lectura(db->ExecuteParams(u"SELECT '¿?' AS Signo, Gcc_Descripcion FROM "
                                                   "Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = ?"_s,
                                                   {u"O'N"_s})),
                         u"signo|gcc_descripcion|¿?|a'b:noa'b"_s));
}

void TstAdo::lotes_data()
{
    QTest::addColumn<bool>("provocado"); // the failure is injected; else the database refuses a key it has
    QTest::newRow("provocado") << true;
    QTest::newRow("de la base") << false;
}

// A batch gives each statement's rows in order. Outside a transaction a failure is its own;
// inside one it ends the batch, and the rollback leaves nothing of it nor of what went before.
void TstAdo::lotes()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, provocado);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(u"X"_s, u"Existente"_s)));
    static const kt508::Forma cuenta(
        u"SELECT COUNT(*) AS Total FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo <> :nada"_s);
    const auto lote = [&](const QString& a, const QString& b) {
        if (provocado)
            db->failContaining(QLatin1Char('\'') + b + QLatin1Char('\''));
        return std::vector<kt508::Sentencia>{inserta(a), inserta(provocado ? b : u"X"_s),
                                             kt508::Sentencia(cuenta).Con(u"nada"_s, QString())};
    };
    const auto total = [](std::vector<kt508::Resultado>& r) { return r.back().filas.Value(0).toInt(); };
    const QString fallo = provocado ? u"Fallo provocado por la prueba"_s : u"grupo_centro_costo"_s;

    std::vector<kt508::Resultado> fuera = db->EjecutaLote(lote(u"A"_s, u"B"_s));
    QCOMPARE(fuera.size(), size_t(3));
    QVERIFY(fuera[0].Corrio() && !fuera[1].Corrio() && fuera[2].Corrio());
    QVERIFY2(fuera[1].error.contains(fallo, Qt::CaseInsensitive), qPrintable(fuera[1].error));
    QCOMPARE(total(fuera), 2);

    const QString antes = pruebas::volcado(*db);
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(u"T1"_s, u"Provisional"_s)));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + u"(?, ?)"_s, {u"T2"_s, u"Otro"_s}));
    QCOMPARE(pruebas::escalar(*db, u"SELECT COUNT(*) FROM Grupo_Centro_Costo"_s).toInt(), 4);
    std::vector<kt508::Resultado> dentro = db->EjecutaLote(lote(u"C"_s, u"D"_s));
    QVERIFY(dentro[0].Corrio() && !dentro[1].Corrio() && !dentro[2].Corrio());
    QVERIFY2(dentro[1].error.contains(fallo, Qt::CaseInsensitive), qPrintable(dentro[1].error));
    QVERIFY(!errorDe([&] { kt508::FilasOFallo(std::move(dentro)); }).isEmpty());
    QVERIFY_SQL(db->RollbackTrans());
    QCOMPARE(pruebas::volcado(*db), antes);
    db->clearFailure();
    if (provocado)
        return;

    // A form that cannot run gives each of its statements the database's reason; the rest runs.
    static const kt508::Forma ausente(u"SELECT * FROM Tabla_Ausente WHERE Clave = :clave"_s);
    const long viajes = db->Viajes();
    std::vector<kt508::Resultado> sinTabla =
        db->EjecutaLote({kt508::Sentencia(ausente).Con(u"clave"_s, u"a"_s),
                         kt508::Sentencia(ausente).Con(u"clave"_s, u"b"_s), inserta(u"E"_s)});
    QVERIFY(!sinTabla[0].Corrio() && !sinTabla[1].Corrio() && sinTabla[2].Corrio());
    for (const kt508::Resultado& r : {sinTabla[0], sinTabla[1]})
        QVERIFY2(r.error.contains(u"tabla_ausente"_s, Qt::CaseInsensitive), qPrintable(r.error));
    if (backend == QLatin1String("postgresql"))
        QCOMPARE(db->Viajes() - viajes, 1L); // not sent again to learn why

    // Reads alone: one failing while it reads spoils none of the others, and none holds the
    // database afterwards (another connection writes at once).
    QVERIFY_SQL(db->Execute(insertaGrupo(u"M"_s, u"-9223372036854775808"_s)));
    QVERIFY_SQL(db->Execute(insertaGrupo(u"N"_s, u"-5"_s)));
    static const kt508::Forma valor(u"SELECT abs(CAST(Gcc_Descripcion AS BIGINT)) AS Valor FROM "
                                    "Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"_s);
    const auto lee = [](const QString& clave) { return kt508::Sentencia(valor).Con(u"clave"_s, clave); };
    std::vector<kt508::Resultado> lecturas = db->EjecutaLote({lee(u"N"_s), lee(u"M"_s), lee(u"N"_s)});
    QVERIFY(lecturas[0].Corrio() && !lecturas[1].Corrio() && lecturas[2].Corrio());
    QCOMPARE(lecturas[2].filas.Value(0).toInt(), 5);
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(otra->Execute(insertaGrupo(u"O"_s, u"Otra"_s)));
}

// A batch handed on as it is read gives the same results in the same order: a read that fails
// while it reads and a statement refused before it went each in their place. What the receiver
// throws reaches the caller once the whole batch is read, and the connection goes on (on SQLite
// no read is left holding the file).
void TstAdo::loteRecibido()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(db->Execute(insertaGrupo(u"M"_s, u"-9223372036854775808"_s)));
    QVERIFY_SQL(db->Execute(insertaGrupo(u"N"_s, u"-5"_s)));
    static const kt508::Forma valor(QStringLiteral("SELECT abs(CAST(Gcc_Descripcion AS BIGINT)) AS Valor FROM "
                                                   "Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"));
    std::vector<kt508::Sentencia> lote;
    for (const char* clave : {"N", "M", "N", "X", "N"})
        lote.push_back(kt508::Sentencia(valor).Con(u"clave"_s, QString::fromLatin1(clave)));
    QStringList vistos;
    const auto recibe = [&](int lanzaEn) {
        vistos.clear();
        db->failContaining(u"'X'"_s);
        db->EjecutaLote(lote, [&](size_t i, kt508::Resultado& r) {
            vistos << u"%1:%2"_s.arg(i).arg(r.Corrio() ? r.filas.Value(0).toString() : r.error.left(5));
            if (int(i) == lanzaEn)
                throw kt508::Error(u"Fallo del receptor"_s);
        });
    };
    recibe(-1);
    const QStringList todos = vistos;
    QCOMPARE(todos.size(), 5);
    QCOMPARE(todos[0], u"0:5"_s);
    QVERIFY2(todos[1].startsWith(u"1:"_s) && todos[1] != u"1:5"_s, qPrintable(todos[1]));
    QCOMPARE(todos[2], u"2:5"_s);
    QCOMPARE(todos[3], u"3:Fallo"_s);
    QCOMPARE(todos[4], u"4:5"_s);

    QCOMPARE(errorDe([&] { recibe(2); }), u"Fallo del receptor"_s);
    QCOMPARE(vistos, todos.mid(0, 3));
    std::unique_ptr<AdoConnection> otra;
    QVERIFY_SQL(otra = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(otra->Execute(insertaGrupo(u"O"_s, u"Otra"_s)));
    recibe(-1);
    QCOMPARE(vistos, todos);
}

// Every kind of value travels bound and comes back as it went, read in the batch that stores it:
// text with quotes and what looks like SQL, '' apart from NULL, an exact decimal (every digit on
// the servers; SQLite keeps a binary number), a whole number, a date and a date and time.
void TstAdo::valoresDeCadaTipo()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    static const kt508::Forma alta(
        u"INSERT INTO Centro_Costo (CC_Cve_Centro_Costo, CC_Acumula, CC_Descripcion, Cc_UserDef_1, Cc_UserDef_2, "
        "Cc_UserDef_3, CC_Tipo, Cc_UserDef_5, Fecha_Alta) "
        "VALUES (:clave, '0', :texto, :vacio, :nulo, :importe, :tipo, :dia, :momento)"_s);
    static const kt508::Forma lee(
        u"SELECT CC_Descripcion, Cc_UserDef_1, Cc_UserDef_2, Cc_UserDef_3, CC_Tipo, Cc_UserDef_5, "
        "Fecha_Alta FROM Centro_Costo WHERE CC_Cve_Centro_Costo = :clave"_s);
    const bool servidor = backend != QLatin1String("sqlite");
    const QString texto = u"O'Brien; DROP TABLE Centro_Costo -- «Ñandú» ''"_s;
    const QString importe = servidor ? u"12345678901234.5678"_s : u"0.15"_s;
    const QDateTime momento(QDate(2024, 2, 29), QTime(23, 59, 58));
    std::vector<kt508::Resultado> resultados;
    QVERIFY_SQL(resultados =
                    db->EjecutaLote({kt508::Sentencia(alta)
                                         .Con(u"clave"_s, u"V'1"_s)
                                         .Con(u"texto"_s, texto)
                                         .Con(u"vacio"_s, QString())
                                         .Con(u"nulo"_s, QVariant())
                                         .Con(u"importe"_s, QVariant::fromValue(*kt508::Decimal::DeTexto(importe)))
                                         .Con(u"tipo"_s, 1)
                                         .Con(u"dia"_s, QDate(2031, 12, 31))
                                         .Con(u"momento"_s, momento.toString(u"yyyy-MM-dd HH:mm:ss"_s)),
                                     kt508::Sentencia(lee).Con(u"clave"_s, u"V'1"_s)}));
    kt508::Recordset rs;
    QVERIFY_SQL(rs = kt508::FilasOFallo(std::move(resultados)).back());
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Value(0).toString(), texto);
    QVERIFY(!rs.Value(1).isNull() && rs.Value(1).toString().isEmpty());
    QVERIFY(rs.Value(2).isNull());
    QCOMPARE(rs.Value(3).toString(), importe);
    QCOMPARE(rs.Value(3).metaType() == QMetaType::fromType<kt508::Decimal>(), servidor); // never a double there
    QCOMPARE(rs.Value(4).toInt(), 1);
    QCOMPARE(rs.Value(5).toDate(), QDate(2031, 12, 31));
    QCOMPARE(rs.Value(6).toDateTime(), momento);
}

// Thousands of statements in one batch, inside a transaction and outside one, with far more rows
// coming back than the connection holds in flight: every result comes, in order. On a server one
// statement is one round trip and a batch is one too; a transaction's BEGIN travels with its first
// batch and its COMMIT costs one (ODBC counts its driver's BEGIN). SQLite lives in this process:
// nothing travels.
void TstAdo::loteGrande()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    constexpr int kGrupos = 3000;
    constexpr int kPorConsulta = 100;
    static const kt508::Forma tramo(u"SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion FROM Grupo_Centro_Costo "
                                    "WHERE Gcc_Cve_Grupo_Centro_Costo BETWEEN :desde AND :hasta "
                                    "ORDER BY Gcc_Cve_Grupo_Centro_Costo"_s);
    const auto clave = [](int i) { return u"L%1"_s.arg(i, 4, 10, QLatin1Char('0')); };
    std::vector<kt508::Sentencia> altas, consultas;
    for (int i = 0; i < kGrupos; ++i) {
        altas.push_back(inserta(clave(i), u"Grupo %1 "_s.arg(i).leftJustified(50, QLatin1Char('.'))));
        consultas.push_back(
            kt508::Sentencia(tramo).Con(u"desde"_s, clave(i)).Con(u"hasta"_s, clave(i + kPorConsulta - 1)));
    }
    QList<long> viajes;
    const auto cuenta = [&](const std::function<void()>& paso) {
        const long antes = db->Viajes();
        paso();
        viajes << db->Viajes() - antes;
    };
    std::vector<kt508::Recordset> tramos;
    QVERIFY_SQL(cuenta([&] { db->Ejecuta(inserta(u"U"_s)); }));
    QVERIFY_SQL(cuenta([&] {
        db->BeginTrans();
        kt508::FilasOFallo(db->EjecutaLote(altas));
        db->CommitTrans();
    }));
    QVERIFY_SQL(cuenta([&] { tramos = kt508::FilasOFallo(db->EjecutaLote(consultas)); }));
    const QList<long> esperados = backend == u"sqlite"_s ? QList<long>{0, 0, 0}
        : backend == u"odbc"_s                           ? QList<long>{1, 3, 1}
                                                         : QList<long>{1, 2, 1};
    QCOMPARE(viajes, esperados);
    QCOMPARE(tramos.size(), size_t(kGrupos));
    for (int i = 0; i < kGrupos; ++i) {
        kt508::Recordset& rs = tramos[static_cast<size_t>(i)];
        QCOMPARE(rs.RecordCount(), std::min(kPorConsulta, kGrupos - i));
        QCOMPARE(rs.Value(0).toString(), clave(i));
    }
}

// A file of something else, or a server that cannot be reached, is refused with a Spanish lead
// that names it, never with the password; the file stays as it was.
void TstAdo::aperturas()
{
    const QByteArray notas(4096, 'x');
    QFile archivo(m_carpeta.filePath(u"notas.txt"_s));
    QVERIFY(archivo.open(QIODevice::WriteOnly) && archivo.write(notas) == notas.size());
    archivo.close();
    const auto dicho = [](const QString& url) {
        return errorDe([&] { AdoConnection::Open(url)->Execute(u"SELECT COUNT(*) FROM Centro_Costo"_s); });
    };
    QCOMPARE(dicho(u"sqlite:"_s + archivo.fileName()).section(QLatin1Char('\n'), 0, 0),
             u"El archivo %1 no es una base de datos."_s.arg(archivo.fileName()));
    const QString servidor = dicho(u"postgresql://ana:secreta@127.0.0.1:1/nada"_s);
    QVERIFY2(servidor.startsWith(u"No se pudo abrir la base de datos postgresql://ana@127.0.0.1:1/nada: "_s)
                 && !servidor.contains(QLatin1String("secreta")),
             qPrintable(servidor));
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    QCOMPARE(archivo.readAll(), notas);

    // A file whose table pages were overwritten: told as damaged, before SQLite's own words.
    const QString danada = m_carpeta.filePath(u"danada.db"_s);
    QFile::remove(danada);
    QVERIFY_SQL(AdoConnection::Open(u"sqlite:"_s + danada)->Execute(u"CREATE TABLE Centro_Costo (C TEXT)"_s));
    QFile paginas(danada);
    QVERIFY(paginas.open(QIODevice::ReadWrite) && paginas.seek(4096));
    QVERIFY(paginas.write(QByteArray(4096, 'x')) == 4096);
    paginas.close();
    const QString malformada = dicho(u"sqlite:"_s + danada);
    QVERIFY2(malformada.startsWith(u"El archivo de la base de datos %1 está dañado"_s.arg(danada))
                 && malformada.contains(QLatin1String("malformed")),
             qPrintable(malformada));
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
    const auto detiene = [&] { return parado = pgCtl({u"stop"_s, u"-m"_s, u"fast"_s}); };
    const auto inicia = [&] { return !(parado = !pgCtl({u"start"_s})); };
    const auto alSalir = qScopeGuard([&] {
        if (parado)
            inicia();
    });
    QVERIFY_SQL(pruebas::abre(backend, Contenido::Vacio));
    std::unique_ptr<AdoConnection> db;
    QVERIFY_SQL(db = orbanel::schema::Abre(urlConClave(backend)));
    const QString consulta = u"SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo <> 'x'"_s;
    QVERIFY_SQL(db->Execute(insertaGrupo(u"A1"_s, u"Uno"_s)));
    QVERIFY_SQL(db->Execute(consulta));

    QVERIFY(detiene());
    const QString fuera = errorDe([&] { db->Execute(consulta); });
    const QString caido = errorDe([&] { db->Execute(consulta); });
    QVERIFY(inicia());
    QVERIFY2(fuera.startsWith(u"Se perdió la conexión con el servidor"_s)
                 && fuera.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("127.0.0.1")),
             qPrintable(fuera));
    QVERIFY2(caido.contains(u"No se pudo volver a conectar"_s) && !(fuera + caido).contains(QLatin1String("secreta")),
             qPrintable(caido));
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));
    if (backend == QLatin1String("postgresql")) // the session opened anew has its settings again
        QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, u"SHOW lock_timeout"_s).toString(), u"5s"_s));

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(u"T1"_s, u"Perdido"_s)));
    QVERIFY(detiene() && inicia());
    const QString dentro = errorDe([&] { db->Execute(insertaGrupo(u"T2"_s, u"Perdido"_s)); });
    QVERIFY2(dentro.contains(u"ninguno de sus cambios se guardó"_s), qPrintable(dentro));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->CommitTrans());
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));
}

// The server ends the session in the middle of a pipeline: outside a transaction what ran before
// stays and the rest fails as lost, and the next statement connects again; inside one every
// statement is reported lost, the commit refused, and nothing of it stays.
void TstAdo::conexionPerdidaEnLote()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("postgresql"))
        QSKIP("una sesión que termina a media tubería es cosa de PostgreSQL");
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    static const kt508::Forma termina(u"SELECT pg_terminate_backend(pg_backend_pid()) AS Fin"_s);
    const QString cuenta = u"SELECT COUNT(*) FROM Grupo_Centro_Costo"_s;
    const QString reconecta = u"Se volverá a conectar en la siguiente operación"_s;
    const QString perdida = u"La operación en curso se perdió con ella y ninguno de sus cambios se guardó"_s;
    const auto errores = [&](const std::vector<kt508::Resultado>& resultados) {
        QStringList textos;
        for (const kt508::Resultado& r : resultados)
            textos << (r.Corrio()                        ? u"bien"_s
                           : r.error.contains(reconecta) ? reconecta
                           : r.error.contains(perdida)   ? perdida
                                                         : r.error);
        return textos;
    };

    QCOMPARE(errores(db->EjecutaLote({inserta(u"A1"_s), kt508::Sentencia(termina), inserta(u"A2"_s)})),
             (QStringList{u"bien"_s, reconecta, reconecta}));
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, cuenta).toInt(), 1));

    QVERIFY_SQL(db->BeginTrans());
    // T2 is reported not run, or lost when the connection was seen gone first.
    QStringList dentro = errores(db->EjecutaLote({inserta(u"T1"_s), kt508::Sentencia(termina), inserta(u"T2"_s)}));
    if (dentro.value(2) == orbanel::ado::Motor::NoSeEjecuto())
        dentro[2] = perdida;
    QCOMPARE(dentro, (QStringList{u"bien"_s, perdida, perdida}));
    QVERIFY(errorDe([&] { db->CommitTrans(); }).contains(perdida));
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, cuenta).toInt(), 1));
}

QTEST_GUILESS_MAIN(TstAdo)
#include "tst_ado.moc"
