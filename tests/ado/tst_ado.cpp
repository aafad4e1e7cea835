#include "tests/support/Backends.h"

#include "kt508/services/Decimal.h"
#include "kt508/services/Sentencia.h"
#include "suite/ado/Literales.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using orbanel::ado::AccesoSqlite;
using orbanel::ado::AdoConnection;
using pruebas::Contenido;
using pruebas::errorDe;

namespace {

const QString kInsertaGrupo =
    QStringLiteral("INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) VALUES ");

QString insertaGrupo(const QString& clave, const QString& descripcion)
{
    return kInsertaGrupo + QStringLiteral("('%1', '%2')").arg(clave, descripcion);
}

// Column names, then every row: what a caller can tell of a result.
QString lectura(kt508::Recordset rs)
{
    QStringList partes;
    for (int i = 0; i < rs.FieldCount(); ++i)
        partes.append(rs.FieldName(i).toLower());
    for (; !rs.Eof(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
            partes.append(rs.Value(i).isValid() ? rs.Value(i).toString() : QStringLiteral("<null>"));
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
    void transacciones();
    void grabacionYTraza();
    void separaLiterales_data();
    void separaLiterales();
    void literalesComoTexto_data();
    void literalesComoTexto();
    void fallos_data();
    void fallos();
    void formas();
    void lotes();
    void aperturas();
    void conexionPerdida();

private:
    QTemporaryDir m_carpeta;
};

void TstAdo::valores_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("nulo") << QVariant();
    QTest::newRow("vacio") << QVariant(QString(""));
    QTest::newRow("texto") << QVariant(QStringLiteral("Ñandú 'Sur' – ó €; DROP TABLE Centro_Costo --"));
}

// Written as a literal or bound, a value comes back unchanged: NULL apart from "", quotes and
// accents kept; nothing to read past the last row, and no row when none.
// A literal compared in WHERE is bound; in the select list it goes as written and names its column.
void TstAdo::valores()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QVariant, valor);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    QVERIFY_SQL(QCOMPARE(lectura(db->Execute(QStringLiteral("SELECT * FROM Grupo_Centro_Costo"))),
                         QStringLiteral("gcc_cve_grupo_centro_costo|gcc_descripcion")));
    const QString literal = valor.isValid()
        ? QStringLiteral("'%1'").arg(valor.toString().replace(QLatin1Char('\''), QLatin1String("''")))
        : QStringLiteral("NULL");
    QVERIFY_SQL(QCOMPARE(db->Execute(kInsertaGrupo + QStringLiteral("('L', %1)").arg(literal)).FieldCount(), 0));
    QVERIFY_SQL(db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("P"), valor}));
    kt508::Recordset rs;
    QVERIFY_SQL(
        rs = db->Execute(
            QStringLiteral("SELECT Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion, %1 AS Letra FROM Grupo_Centro_Costo "
                           "WHERE Gcc_Cve_Grupo_Centro_Costo <> 'x' ORDER BY Gcc_Cve_Grupo_Centro_Costo")
                .arg(literal)));
    const QString leido = valor.isValid() ? valor.toString() : QStringLiteral("<null>");
    QCOMPARE(lectura(rs),
             QStringLiteral("gcc_cve_grupo_centro_costo|gcc_descripcion|letra|L|%1|%1|P|%1|%1").arg(leido));
    rs.MoveNext();
    rs.MoveNext();
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.MoveNext());
    QVERIFY_THROWS_EXCEPTION(kt508::Error, rs.Fields(QStringLiteral("Gcc_Descripcion")));
    // '' is a value, not NULL.
    QCOMPARE(pruebas::escalar(
                 *db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Descripcion = ") + literal)
                 .toInt(),
             valor.isValid() ? 2 : 0);
}

// A rollback leaves no trace, for this connection or another, even after a failed statement.
void TstAdo::transacciones()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    ABRE_BACKEND(otra, backend, Contenido::Vacio);
    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Provisional"))));
    QVERIFY_SQL(
        db->ExecuteParams(kInsertaGrupo + QStringLiteral("(?, ?)"), {QStringLiteral("T2"), QStringLiteral("Otro")}));
    const QString todos = QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo");
    QCOMPARE(pruebas::escalar(*db, todos).toInt(), 2);
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Repetido"))));
    QVERIFY_SQL(db->RollbackTrans());
    QCOMPARE(pruebas::escalar(*db, todos).toInt() + pruebas::escalar(*otra, todos).toInt(), 0);
}

// Recorded statements include the failed ones. ORBANEL_SQL_TRACE gets every statement sent, one per
// line, from each connection opened while it was set. An injected failure is never sent.
void TstAdo::grabacionYTraza()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    const QString archivo = m_carpeta.filePath(QStringLiteral("traza-") + backend + QStringLiteral(".sql"));
    qputenv("ORBANEL_SQL_TRACE", archivo.toLocal8Bit());
    std::unique_ptr<AdoConnection> trazada, segunda;
    QVERIFY_SQL(trazada = AdoConnection::Open(pruebas::urlDe(backend)));
    QVERIFY_SQL(segunda = AdoConnection::Open(pruebas::urlDe(backend)));
    qunsetenv("ORBANEL_SQL_TRACE");

    QStringList grupos;
    for (const char* clave : {"G1", "G2", "G3"})
        grupos << insertaGrupo(QLatin1String(clave), QStringLiteral("x"));
    const QString mala = QStringLiteral("SELECT * FROM Tabla_Ausente");
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo");
    trazada->setRecording(true);
    trazada->failContaining(QStringLiteral("INSERT INTO Grupo_Centro_Costo"), 2);
    QVERIFY_SQL(trazada->Execute(grupos.at(0)));
    QCOMPARE(errorDe([&] { trazada->Execute(grupos.at(1)); }), QStringLiteral("Fallo provocado por la prueba"));
    QVERIFY_SQL(trazada->Execute(grupos.at(2))); // only the chosen occurrence fails
    QVERIFY_THROWS_EXCEPTION(kt508::Error, trazada->Execute(mala));
    QCOMPARE(trazada->recorded(), grupos + QStringList{mala});
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*segunda, cuenta).toInt(), 2)); // G1 and G3

    QFile leido(archivo);
    QVERIFY(leido.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(leido.readAll()).split(QLatin1Char('\n')),
             (QStringList{grupos.at(0), grupos.at(2), mala, cuenta, QString()}));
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
    QTest::newRow("subconsulta")
        << QStringLiteral("SELECT (SELECT n FROM u WHERE k='z'), 'l' FROM t WHERE a IN ('p') AND b='q'")
        << QStringLiteral("SELECT (SELECT n FROM u WHERE k='z'), 'l' FROM t WHERE a IN ('p') AND b=?")
        << QVariantList{QStringLiteral("q")};
    QTest::newRow("con tipo")
        << QStringLiteral("SELECT a FROM t WHERE d < DATE '2026-01-01' + interval '1 day' AND b LIKE 'x%'")
        << QStringLiteral("SELECT a FROM t WHERE d < DATE '2026-01-01' + interval '1 day' AND b LIKE ?")
        << QVariantList{QStringLiteral("x%")};
    QTest::newRow("clausulas")
        << QStringLiteral("SELECT 'a' FROM t WHERE b = 'c' GROUP BY 'd' UNION SELECT 'e' FROM u WHERE f = 'g'")
        << QStringLiteral("SELECT 'a' FROM t WHERE b = ? GROUP BY 'd' UNION SELECT 'e' FROM u WHERE f = ?")
        << QVariantList{QStringLiteral("c"), QStringLiteral("g")};
    for (const char* rechazada :
         {"SELECT a FROM t WHERE b = 'y' -- fin", "SELECT a FROM t WHERE b = 'y'; DELETE FROM t",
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
    if (!forma.isEmpty())
        QVERIFY2(obtenida == forma && separados == valores, qPrintable(obtenida));
}

void TstAdo::literalesComoTexto_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QStringList>("en"); // the backends that understand it
    const QStringList todas{QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("odbc")};
    const QString grupos = QStringLiteral("FROM Grupo_Centro_Costo WHERE ");
    QTest::newRow("literal tras subconsulta")
        << QStringLiteral("SELECT (SELECT COUNT(*) %1Gcc_Cve_Grupo_Centro_Costo = 'B2'), 'lit' "
                          "%1Gcc_Cve_Grupo_Centro_Costo = 'A1'")
               .arg(grupos)
        << todas;
    QTest::newRow("literales con tipo") << QStringLiteral(
                                               "SELECT Gcc_Descripcion %1DATE '2026-01-01' + interval '1 day' > DATE "
                                               "'2026-01-01' AND Gcc_Cve_Grupo_Centro_Costo = 'A1'")
                                               .arg(grupos)
                                        << todas.mid(1);
    // PostgreSQL cannot prepare "$1 IS NOT NULL": it does not know the parameter's type.
    QTest::newRow("forma sin tipo")
        << QStringLiteral("SELECT Gcc_Descripcion %1'x' IS NOT NULL AND Gcc_Cve_Grupo_Centro_Costo = 'A1'").arg(grupos)
        << todas;
    // SQLite reads a quoted name after a dot as a column; "g.?" does not prepare.
    QTest::newRow("forma que no prepara")
        << QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo g WHERE g.'Gcc_Descripcion' = 'Uno'")
        << todas.mid(0, 1);
    // The columns change under the prepared form when another connection alters the table.
    QTest::newRow("todas las columnas") << QStringLiteral("SELECT * %1Gcc_Cve_Grupo_Centro_Costo = 'A1'").arg(grupos)
                                        << todas;
}

// Binding a statement's literals changes nothing a caller sees: the same columns and rows as its
// text, inside a transaction too (which stays usable and commits), again once its form is known,
// and after another connection altered the table under that form. SQLite runs it on the driver's
// own handle and through Qt's prepared statements (the servers ignore the choice).
void TstAdo::literalesComoTexto()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, sentencia);
    QFETCH(QStringList, en);
    if (!en.contains(backend))
        QSKIP("esta base no entiende la sentencia");
    ABRE_BACKEND(referencia, backend, Contenido::Vacio);
    QVERIFY_SQL(referencia->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    for (const AccesoSqlite acceso : {AccesoSqlite::SiEsLaMisma, AccesoSqlite::SoloQt}) {
        std::unique_ptr<AdoConnection> db;
        QVERIFY_SQL(db = AdoConnection::Open(pruebas::urlDe(backend), acceso));
        QCOMPARE(db->sqliteDirecta(), backend == QLatin1String("sqlite") && acceso == AccesoSqlite::SiEsLaMisma);
        const QString clave = acceso == AccesoSqlite::SoloQt ? QStringLiteral("Q1") : QStringLiteral("T1");
        QString esperada;
        QVERIFY_SQL(esperada = lectura(referencia->ExecuteParams(sentencia, {})));
        QVERIFY_SQL(db->BeginTrans());
        QVERIFY_SQL(QCOMPARE(lectura(db->Execute(sentencia)), esperada));
        QVERIFY_SQL(db->Execute(insertaGrupo(clave, QStringLiteral("En la transacción"))));
        QVERIFY_SQL(db->CommitTrans());
        const QString guardada =
            QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = '%1'");
        QCOMPARE(pruebas::escalar(*referencia, guardada.arg(clave)).toInt(), 1);
        for (int vez = 0; vez < 2; ++vez)
            QVERIFY_SQL(QCOMPARE(lectura(db->Execute(sentencia)), esperada));
        QVERIFY_SQL(referencia->Execute(
            QStringLiteral("ALTER TABLE Grupo_Centro_Costo ADD COLUMN Nota_%1 VARCHAR(9)").arg(clave)));
        QVERIFY_SQL(esperada = lectura(referencia->ExecuteParams(sentencia, {})));
        QVERIFY_SQL(QCOMPARE(lectura(db->Execute(sentencia)), esperada));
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
    const QStringList ausente{QStringLiteral("SELECT * FROM Tabla_Ausente WHERE Clave = 'x'")};
    const QStringList duplicada{insertaGrupo(QStringLiteral("M1"), QStringLiteral("x"))};
    const QString larga = QStringLiteral("INSERT INTO Corta (T) VALUES ('demasiado')");
    const QString inserta = insertaGrupo(QStringLiteral("L1"), QStringLiteral("x"));
    QTest::newRow("tabla") << ausente << ausente << QString() << QStringLiteral("tabla_ausente") << false;
    QTest::newRow("duplicada") << duplicada << duplicada << QString() << QStringLiteral("grupo_centro_costo") << false;
    // Failing while reading rows, not when prepared.
    QTest::newRow("desborde") << QStringList{QStringLiteral(
        "SELECT abs(CAST(Gcc_Descripcion AS INTEGER)) AS Valor FROM "
        "Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = 'M1'")}
                              << QStringList() << QString() << QStringLiteral("integer overflow") << false;
    // Nothing runs of a statement that cannot be sent whole.
    QTest::newRow("dos sentencias") << QStringList{QStringLiteral(
        "DELETE FROM Grupo_Centro_Costo; DELETE FROM Centro_Costo")}
                                    << QStringList() << QString() << QString() << false;
    QTest::newRow("larga")
        << QStringList{QStringLiteral("CREATE TEMPORARY TABLE Corta (T VARCHAR(5) CHECK (length(T) <= 5))"), larga}
        << QStringList{QStringLiteral("CREATE TEMPORARY TABLE Corta (T VARCHAR(5))"), larga} << QString()
        << QStringLiteral("Un texto es más largo de lo que admite su columna") << true;
    QTest::newRow("solo lectura") << QStringList{QStringLiteral("PRAGMA query_only = ON"), inserta}
                                  << QStringList{QStringLiteral("SET default_transaction_read_only = on"), inserta}
                                  << QString() << QStringLiteral("es de solo lectura") << true;
    // SQLite waits for the file first; the server is asked not to wait.
    QTest::newRow("ocupada") << QStringList{inserta}
                             << QStringList{QStringLiteral("SELECT * FROM Grupo_Centro_Costo FOR UPDATE NOWAIT")}
                             << QStringLiteral("UPDATE Grupo_Centro_Costo SET Gcc_Descripcion = 'y'")
                             << QStringLiteral("Otro programa tiene ocupada la base de datos") << true;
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
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("M1"), QStringLiteral("-9223372036854775808"))));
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
    const bool nombraBase = primera.contains(esSqlite ? QStringLiteral(".db") : QStringLiteral("127.0.0.1"))
        && mensaje.size() > primera.size() + 1;
    QVERIFY2(!mensaje.isEmpty() && !mensaje.contains(QLatin1String("Unable to"), Qt::CaseInsensitive)
                 && (guia ? primera : mensaje).contains(dicho, Qt::CaseInsensitive) && (!guia || nombraBase),
             qPrintable(mensaje));
    QCOMPARE(pruebas::escalar(*db, QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo")).toInt(), 1);
    const bool espera = esSqlite && !bloqueo.isEmpty();
    QCOMPARE(avisos, espera ? QList<bool>({true, false}) : QList<bool>());
    QVERIFY2(!espera || reloj.elapsed() >= 4000, qPrintable(QString::number(reloj.elapsed())));
    if (!bloqueo.isEmpty()) {
        QVERIFY_SQL(otra->RollbackTrans());
        QVERIFY_SQL(db->Execute(pasos.last()));
    }
}

// A file of something else, or a server that cannot be reached, is refused with a Spanish lead
// that names it, never with the password; the file stays as it was.
// A form parsed once: marks by name (one name may come twice), quoted text never a mark, an
// identifier spliced only when it is a plain name. The text as written doubles a quote, writes a
// number bare and a null as NULL; what the database stores is the value, unchanged.
void TstAdo::formas()
{
    QFETCH_GLOBAL(QString, backend);
    static const kt508::Forma forma(QStringLiteral("INSERT INTO {tabla} (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) "
                                                   "VALUES (:clave, :texto || ':no' || :texto)"));
    QCOMPARE(forma.Marcas(), 3);
    QCOMPARE(forma.NombreDeMarca(2), QStringLiteral("texto"));
    kt508::Sentencia inserta(forma);
    QVERIFY(!errorDe([&] { inserta.Texto(); }).isEmpty()); // values missing
    QVERIFY(!errorDe([&] { inserta.ConIdentificador(QStringLiteral("tabla"), QStringLiteral("x; DROP")); }).isEmpty());
    QVERIFY(!errorDe([&] { inserta.Con(QStringLiteral("otra"), 1); }).isEmpty());
    inserta.ConIdentificador(QStringLiteral("tabla"), QStringLiteral("Grupo_Centro_Costo"))
        .Con(QStringLiteral("clave"), QStringLiteral("O'N"))
        .Con(QStringLiteral("texto"), QStringLiteral("a'b"));
    QCOMPARE(inserta.Texto(),
             QStringLiteral("INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, "
                            "Gcc_Descripcion) VALUES ('O''N', 'a''b' || ':no' || 'a''b')"));
    QCOMPARE(kt508::Sentencia::Literal(QVariant()), QStringLiteral("NULL"));
    QCOMPARE(kt508::Sentencia::Literal(QVariant::fromValue(*kt508::Decimal::DeTexto(u"-0012.5000"))),
             QStringLiteral("-12.5"));
    static const kt508::Forma pegada(QStringLiteral("SET F = :{fecha}WHERE K = :clave"));
    QCOMPARE(kt508::Sentencia(pegada)
                 .Con(QStringLiteral("fecha"), QStringLiteral("f"))
                 .Con(QStringLiteral("clave"), 7)
                 .Texto(),
             QStringLiteral("SET F = 'f'WHERE K = 7"));

    ABRE_BACKEND(db, backend, Contenido::Vacio);
    db->setRecording(true);
    QVERIFY_SQL(db->Ejecuta(inserta));
    QCOMPARE(db->recorded(), QStringList{inserta.Texto()});
    static const kt508::Forma lee(
        QStringLiteral("SELECT Gcc_Descripcion FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo = :clave"));
    QVERIFY_SQL(
        QCOMPARE(lectura(db->Ejecuta(kt508::Sentencia(lee).Con(QStringLiteral("clave"), QStringLiteral("O'N")))),
                 QStringLiteral("gcc_descripcion|a'b:noa'b")));
}

// A batch gives each statement's rows in order. Outside a transaction a failure is its own;
// inside one it ends the batch, and the rollback leaves nothing of it.
void TstAdo::lotes()
{
    QFETCH_GLOBAL(QString, backend);
    ABRE_BACKEND(db, backend, Contenido::Vacio);
    static const kt508::Forma inserta(QStringLiteral(
        "INSERT INTO Grupo_Centro_Costo (Gcc_Cve_Grupo_Centro_Costo, Gcc_Descripcion) VALUES (:clave, 'G')"));
    static const kt508::Forma cuenta(
        QStringLiteral("SELECT COUNT(*) AS Total FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo <> :nada"));
    const auto lote = [&](const QString& a, const QString& b) {
        return std::vector<kt508::Sentencia>{kt508::Sentencia(inserta).Con(QStringLiteral("clave"), a),
                                             kt508::Sentencia(inserta).Con(QStringLiteral("clave"), b),
                                             kt508::Sentencia(cuenta).Con(QStringLiteral("nada"), QString())};
    };
    const auto total = [](std::vector<kt508::Resultado>& r) { return r.back().filas.Value(0).toInt(); };

    db->failContaining(QStringLiteral("'B'"));
    std::vector<kt508::Resultado> fuera = db->EjecutaLote(lote(QStringLiteral("A"), QStringLiteral("B")));
    QCOMPARE(fuera.size(), size_t(3));
    QVERIFY(fuera[0].Corrio() && !fuera[1].Corrio() && fuera[2].Corrio());
    QCOMPARE(fuera[1].error, QStringLiteral("Fallo provocado por la prueba"));
    QCOMPARE(total(fuera), 1);

    const QString antes = pruebas::volcado(*db);
    db->failContaining(QStringLiteral("'D'"));
    QVERIFY_SQL(db->BeginTrans());
    std::vector<kt508::Resultado> dentro = db->EjecutaLote(lote(QStringLiteral("C"), QStringLiteral("D")));
    QVERIFY(dentro[0].Corrio() && !dentro[1].Corrio() && !dentro[2].Corrio());
    QVERIFY(!errorDe([&] { kt508::FilasOFallo(std::move(dentro)); }).isEmpty());
    QVERIFY_SQL(db->RollbackTrans());
    QCOMPARE(pruebas::volcado(*db), antes);
    db->clearFailure();
}

void TstAdo::aperturas()
{
    const QByteArray notas(4096, 'x');
    QFile archivo(m_carpeta.filePath(QStringLiteral("notas.txt")));
    QVERIFY(archivo.open(QIODevice::WriteOnly) && archivo.write(notas) == notas.size());
    archivo.close();
    const auto dicho = [](const QString& url) {
        return errorDe([&] { AdoConnection::Open(url)->Execute(QStringLiteral("SELECT COUNT(*) FROM Centro_Costo")); });
    };
    QCOMPARE(dicho(QStringLiteral("sqlite:") + archivo.fileName()).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("El archivo %1 no es una base de datos.").arg(archivo.fileName()));
    const QString servidor = dicho(QStringLiteral("postgresql://ana:secreta@127.0.0.1:1/nada"));
    QVERIFY2(
        servidor.startsWith(QStringLiteral("No se pudo abrir la base de datos postgresql://ana@127.0.0.1:1/nada: "))
            && !servidor.contains(QLatin1String("secreta")),
        qPrintable(servidor));
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    QCOMPARE(archivo.readAll(), notas);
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
        return parado = pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")});
    };
    const auto inicia = [&] { return !(parado = !pgCtl({QStringLiteral("start")})); };
    const auto alSalir = qScopeGuard([&] {
        if (parado)
            inicia();
    });
    QVERIFY_SQL(pruebas::abre(backend, Contenido::Vacio));
    std::unique_ptr<AdoConnection> db;
    QVERIFY_SQL(db = AdoConnection::Open(urlConClave(backend)));
    const QString consulta =
        QStringLiteral("SELECT COUNT(*) FROM Grupo_Centro_Costo WHERE Gcc_Cve_Grupo_Centro_Costo <> 'x'");
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("A1"), QStringLiteral("Uno"))));
    QVERIFY_SQL(db->Execute(consulta));

    QVERIFY(detiene());
    const QString fuera = errorDe([&] { db->Execute(consulta); });
    const QString caido = errorDe([&] { db->Execute(consulta); });
    QVERIFY(inicia());
    QVERIFY2(fuera.startsWith(QStringLiteral("Se perdió la conexión con el servidor"))
                 && fuera.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("127.0.0.1")),
             qPrintable(fuera));
    QVERIFY2(caido.contains(QStringLiteral("No se pudo volver a conectar"))
                 && !(fuera + caido).contains(QLatin1String("secreta")),
             qPrintable(caido));
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));

    QVERIFY_SQL(db->BeginTrans());
    QVERIFY_SQL(db->Execute(insertaGrupo(QStringLiteral("T1"), QStringLiteral("Perdido"))));
    QVERIFY(detiene() && inicia());
    const QString dentro = errorDe([&] { db->Execute(insertaGrupo(QStringLiteral("T2"), QStringLiteral("Perdido"))); });
    QVERIFY2(dentro.contains(QStringLiteral("ninguno de sus cambios se guardó")), qPrintable(dentro));
    QVERIFY_THROWS_EXCEPTION(kt508::Error, db->CommitTrans());
    QVERIFY_SQL(db->RollbackTrans());
    QVERIFY_SQL(QCOMPARE(pruebas::escalar(*db, consulta).toInt(), 1));
}

QTEST_GUILESS_MAIN(TstAdo)
#include "tst_ado.moc"
