#include "kt508/services/Error.h"
#include "kt508/services/Plataforma.h"
#include "suite/Plataforma.h"
#include "suite/ado/AdoConnection.h"
#include "suite/services/ServicioDatos.h"
#include "suite/services/Sesion.h"
#include "tests/support/Backends.h"
#include "tests/support/Interaccion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the next modal window: a button by its object name, or a key ("Enter", "Escape").
void Contesta(QWidget* modal, const QString& accion)
{
    if (accion == u"Enter"_s || accion == u"Escape"_s)
        pruebas::Tecla(modal, accion == u"Enter"_s ? Qt::Key_Return : Qt::Key_Escape);
    else if (auto* boton = modal->findChild<QPushButton*>(accion))
        QTest::mouseClick(boton, Qt::LeftButton);
}

} // namespace

// The data service: message boxes, settings, the session's connection.
class PruebasDatos : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { orbanel::Sesion::Cierra(); }
    void mensajeResponde_data();
    void mensajeResponde();
    void mensajeMuestraModuloYVentanaDuena();
    void cuadroEntrada();
    void parametros_data() { pruebas::agregaBackends(); }
    void parametros();
    void rollbackNoDejaRastro_data() { pruebas::agregaBackends(); }
    void rollbackNoDejaRastro();
    void sesionCreaBaseConDemo();
    void sesionNoAbreYLoDice();

private:
    orbanel::ServicioDatos m_datos;
};

// A question (292 = Yes/No, No by default) answers 6 or 7; an error or warning answers 1.
void PruebasDatos::mensajeResponde_data()
{
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("esperado");
    QTest::newRow("clic en Sí") << 292 << u"botonSi"_s << 6;
    QTest::newRow("clic en No") << 292 << u"botonNo"_s << 7;
    QTest::newRow("Enter: No es el botón por omisión") << 292 << u"Enter"_s << 7;
    QTest::newRow("Escape") << 292 << u"Escape"_s << 7;
    QTest::newRow("error, clic") << 16 << u"botonAceptar"_s << 1;
    QTest::newRow("aviso, Enter") << 48 << u"Enter"_s << 1;
}

void PruebasDatos::mensajeResponde()
{
    QFETCH(int, estilo);
    QFETCH(QString, accion);
    QFETCH(int, esperado);
    QStringList botones;
    pruebas::EnModal([&](QWidget* modal) {
        if (!modal)
            return;
        for (QPushButton* boton : modal->findChildren<QPushButton*>())
            botones.append(boton->text());
        Contesta(modal, accion);
    });
    const int respuesta = m_datos.Mensaje(u"¿Desea eliminar el centro de costos?"_s, estilo, u"Orbanel"_s, nullptr,
                                          u"KT508"_s, u"ERR-ID:7500010"_s);
    QCOMPARE(respuesta, esperado);
    QCOMPARE(botones.size(), estilo == 292 ? 2 : 1);
    if (estilo == 292)
        QVERIFY2(botones.contains(u"Sí"_s) && botones.contains(u"No"_s), qPrintable(botones.join(u',')));
}

void PruebasDatos::mensajeMuestraModuloYVentanaDuena()
{
    QWidget duena;
    duena.show();
    QWidget hijo(&duena); // the owner may be any widget of the window
    QString texto, modulo, titulo;
    QWidget* padre = nullptr;
    pruebas::EnModal([&](QWidget* modal) {
        if (!modal)
            return;
        texto = modal->findChild<QLabel*>(u"textoMensaje"_s)->text();
        modulo = modal->findChild<QLabel*>(u"textoModulo"_s)->text();
        titulo = modal->windowTitle();
        padre = modal->parentWidget();
        Contesta(modal, u"botonAceptar"_s);
    });
    m_datos.Mensaje(u"Error <b>al</b> guardar"_s, 16, u"Controles_Editar()"_s, &hijo, u"KT508"_s, u"ERR-ID:7500018"_s);
    QCOMPARE(texto, u"Error <b>al</b> guardar"_s);
    QVERIFY2(modulo.contains(u"KT508"_s) && modulo.contains(u"ERR-ID:7500018"_s), qPrintable(modulo));
    QCOMPARE(titulo, u"Controles_Editar()"_s);
    QCOMPARE(padre, &duena);
}

// The platform's input box: typing replaces the offered text; cancel gives "".
void PruebasDatos::cuadroEntrada()
{
    kt508::Plataforma plataforma;
    orbanel::InstalaServicios(plataforma);
    QString ofrecido;
    pruebas::EnModal([&](QWidget* modal) {
        if (!modal)
            return;
        auto* texto = modal->findChild<QLineEdit*>(u"textoEntrada"_s);
        ofrecido = texto->text();
        QTest::keyClicks(texto, u"5100-9"_s);
        Contesta(modal, u"Enter"_s);
    });
    QCOMPARE(plataforma.InputBox(u"Indique la nueva cuenta contable:"_s, u"Cambiar cuenta contable"_s, u"5100-105"_s),
             u"5100-9"_s);
    QCOMPARE(ofrecido, u"5100-105"_s);
    pruebas::EnModal([](QWidget* modal) {
        if (modal)
            Contesta(modal, u"botonCancelar"_s);
    });
    QCOMPARE(plataforma.InputBox(u"Valor:"_s, QString(), u"abc"_s), QString());
}

// A stored setting wins over the default; a missing one gives the default, or fails naming it.
void PruebasDatos::parametros()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, pruebas::Contenido::Demo);
    orbanel::Sesion::Establece(std::move(db), u"ANA"_s);
    QVariant valor;
    QVERIFY_SQL(valor = m_datos.Parametro(u"CON_CUENTA_PADRE_CENTRO_COSTO"_s, 0, u"T"_s, u"9"_s));
    QCOMPARE(valor.toString(), u"5100"_s);
    QCOMPARE(valor.typeId(), int(QMetaType::QString));
    QCOMPARE(m_datos.Parametro(u"NO_EXISTE"_s, 0, u"T"_s, u"ABC"_s).toString(), u"ABC"_s);
    try {
        m_datos.Parametro(u"NO_EXISTE"_s, 0, u"T"_s, QString());
        QFAIL("Un parámetro sin valor ni valor por omisión debe fallar");
    } catch (const kt508::Error& e) {
        QVERIFY2(e.Description().contains(u"NO_EXISTE"_s), qPrintable(e.Description()));
    }
}

// The service hands out the session's one connection; a rollback leaves no trace.
void PruebasDatos::rollbackNoDejaRastro()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, pruebas::Contenido::Demo);
    orbanel::Sesion::Establece(std::move(db), u"ANA"_s);
    kt508::Connection& conexion = m_datos.Conexion();
    QCOMPARE(&orbanel::ServicioDatos().Conexion(), &conexion);
    const QString cuenta = u"SELECT COUNT(*) FROM Centro_Costo WHERE CC_Cve_Centro_Costo = '777'"_s;
    conexion.BeginTrans();
    QVERIFY_SQL(conexion.Execute(
        u"INSERT INTO Centro_Costo (CC_Cve_Centro_Costo, CC_Acumula, CC_Descripcion) VALUES ('777', '0', 'X')"_s));
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), cuenta).toInt(), 1);
    conexion.RollbackTrans();
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), cuenta).toInt(), 0);
}

// A new file gets the demo once; opening it again keeps what is there.
void PruebasDatos::sesionCreaBaseConDemo()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(orbanel::Sesion::UrlPorDefecto().endsWith(u"/orbanel.db"_s));
    QTemporaryDir carpeta;
    const QString url = u"sqlite:"_s + carpeta.filePath(u"nueva.db"_s);
    const QString centros = u"SELECT COUNT(*) FROM Centro_Costo"_s;
    QVERIFY_SQL(orbanel::Sesion::Configura(url, QString()));
    QVERIFY_SQL(orbanel::Sesion::Conexion().Execute(u"DELETE FROM Centro_Costo WHERE CC_Cve_Centro_Costo = '105'"_s));
    const int antes = pruebas::escalar(orbanel::Sesion::Conexion(), centros).toInt();
    QVERIFY(antes > 0);
    orbanel::Sesion::Cierra();
    QVERIFY_SQL(orbanel::Sesion::Configura(url, QString()));
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), centros).toInt(), antes);
}

// Told in the user's words, never showing the password.
void PruebasDatos::sesionNoAbreYLoDice()
{
    for (const QString& url : {u"sqlite:/no/existe/esta/carpeta/orbanel.db"_s,
                               u"postgresql://pepe:secreto@127.0.0.1:1/orbanel"_s}) {
        try {
            orbanel::Sesion::Configura(url, QString());
            QFAIL(qPrintable(url));
        } catch (const kt508::Error& e) {
            QVERIFY2(e.Description().startsWith(u"No se pudo abrir la base de datos"_s), qPrintable(e.Description()));
            QVERIFY2(!e.Description().contains(u"secreto"_s), qPrintable(e.Description()));
        }
    }
}

int EjecutaPruebasDatos(int argc, char** argv)
{
    PruebasDatos pruebas;
    return QTest::qExec(&pruebas, argc, argv);
}

#include "tst_datos.moc"
