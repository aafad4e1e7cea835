#include "kt508/services/Error.h"
#include "kt508/services/Plataforma.h"
#include "suite/Plataforma.h"
#include "suite/ado/AdoConnection.h"
#include "suite/services/ServicioDatos.h"
#include "suite/services/Sesion.h"
#include "tests/services/Modal.h"
#include "tests/support/Backends.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The data service: message boxes, settings, the session's connection.
class PruebasDatos : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void mensajePreguntaResponde_data();
    void mensajePreguntaResponde();
    void mensajeAvisoDaAceptar_data();
    void mensajeAvisoDaAceptar();
    void mensajeMuestraModuloYVentanaDuena();
    void cuadroEntrada();

    void parametros_data();
    void parametros();
    void parametroFaltante_data();
    void parametroFaltante();
    void conexionUnicaYTransaccion_data();
    void conexionUnicaYTransaccion();

    void sesionCreaBaseConDemo();
    void sesionNoAbreYLoDice();
    void operador();

private:
    orbanel::ServicioDatos m_datos;
};

void PruebasDatos::cleanup()
{
    orbanel::Sesion::Cierra();
}

void PruebasDatos::mensajePreguntaResponde_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("esperado");
    QTest::newRow("clic en Sí") << "botonSi" << 0 << 6;
    QTest::newRow("clic en No") << "botonNo" << 0 << 7;
    QTest::newRow("Enter: No es el botón por omisión") << QString() << int(Qt::Key_Return) << 7;
    QTest::newRow("Escape") << QString() << int(Qt::Key_Escape) << 7;
}

void PruebasDatos::mensajePreguntaResponde()
{
    QFETCH(QString, boton);
    QFETCH(int, tecla);
    QFETCH(int, esperado);
    QString textoSi;
    QString textoNo;
    pruebas::EsperaModal espera([&](QWidget* modal) {
        textoSi = modal->findChild<QPushButton*>(QStringLiteral("botonSi"))->text();
        textoNo = modal->findChild<QPushButton*>(QStringLiteral("botonNo"))->text();
        if (boton.isEmpty())
            pruebas::PulsaEnModal(modal, Qt::Key(tecla));
        else
            pruebas::PulsaBoton(modal, boton);
    });
    const int respuesta = m_datos.Mensaje(QStringLiteral("¿Desea eliminar el centro de costos?"), 292,
                                          QStringLiteral("Orbanel"), nullptr, QStringLiteral("KT508"),
                                          QStringLiteral("ERR-ID:7500010"));
    QVERIFY(espera.Atendida());
    QCOMPARE(respuesta, esperado);
    QCOMPARE(textoSi, QStringLiteral("Sí"));
    QCOMPARE(textoNo, QStringLiteral("No"));
}

void PruebasDatos::mensajeAvisoDaAceptar_data()
{
    QTest::addColumn<int>("estilo");
    QTest::addColumn<bool>("conTeclado");
    QTest::newRow("16, clic") << 16 << false;
    QTest::newRow("16, Enter") << 16 << true;
    QTest::newRow("48, clic") << 48 << false;
    QTest::newRow("48, Enter") << 48 << true;
}

void PruebasDatos::mensajeAvisoDaAceptar()
{
    QFETCH(int, estilo);
    QFETCH(bool, conTeclado);
    int botones = 0;
    pruebas::EsperaModal espera([&](QWidget* modal) {
        botones = modal->findChildren<QPushButton*>().size();
        if (conTeclado)
            pruebas::PulsaEnModal(modal, Qt::Key_Return);
        else
            pruebas::PulsaBoton(modal, QStringLiteral("botonAceptar"));
    });
    const int respuesta = m_datos.Mensaje(QStringLiteral("El centro de costos no es valido para esta operación"),
                                          estilo, QStringLiteral("Orbanel"), nullptr, QStringLiteral("KT508"),
                                          QStringLiteral("ERR-ID:7500016"));
    QVERIFY(espera.Atendida());
    QCOMPARE(respuesta, 1);
    QCOMPARE(botones, 1);
}

void PruebasDatos::mensajeMuestraModuloYVentanaDuena()
{
    QWidget duena;
    duena.setWindowTitle(QStringLiteral("Catálogo"));
    duena.show();
    QWidget hijo(&duena); // the owner may be any widget of the window
    QString texto, modulo, titulo;
    QWidget* padre = nullptr;
    qreal tamanoTexto = 0, tamanoModulo = 0;
    pruebas::EsperaModal espera([&](QWidget* modal) {
        auto* etiquetaTexto = modal->findChild<QLabel*>(QStringLiteral("textoMensaje"));
        auto* etiquetaModulo = modal->findChild<QLabel*>(QStringLiteral("textoModulo"));
        texto = etiquetaTexto->text();
        modulo = etiquetaModulo->isVisible() ? etiquetaModulo->text() : QString();
        tamanoTexto = etiquetaTexto->font().pointSizeF();
        tamanoModulo = etiquetaModulo->font().pointSizeF();
        titulo = modal->windowTitle();
        padre = modal->parentWidget();
        pruebas::PulsaBoton(modal, QStringLiteral("botonAceptar"));
    });
    m_datos.Mensaje(QStringLiteral("Error <b>al</b> guardar"), 16, QStringLiteral("Controles_Editar()"), &hijo,
                    QStringLiteral("KT508"), QStringLiteral("ERR-ID:7500018"));
    QVERIFY(espera.Atendida());
    QCOMPARE(texto, QStringLiteral("Error <b>al</b> guardar"));
    QVERIFY2(modulo.contains(QStringLiteral("KT508")) && modulo.contains(QStringLiteral("ERR-ID:7500018")),
             qPrintable(modulo));
    QVERIFY(tamanoModulo < tamanoTexto);
    QCOMPARE(titulo, QStringLiteral("Controles_Editar()"));
    QCOMPARE(padre, &duena);
}

// The platform's input box: offers the default text, gives what was typed, "" on cancel.
void PruebasDatos::cuadroEntrada()
{
    kt508::Plataforma plataforma;
    orbanel::InstalaServicios(plataforma);
    QString ofrecido, prompt;
    {
        pruebas::EsperaModal espera([&](QWidget* modal) {
            auto* texto = modal->findChild<QLineEdit*>(QStringLiteral("textoEntrada"));
            prompt = modal->findChild<QLabel*>(QStringLiteral("textoPrompt"))->text();
            ofrecido = texto->text();
            QTest::keyClicks(texto, QStringLiteral("5100-9"));
            pruebas::PulsaEnModal(modal, Qt::Key_Return);
        });
        const QString respuesta = plataforma.InputBox(QStringLiteral("Indique la nueva cuenta contable:"),
                                                      QStringLiteral("Cambiar cuenta contable"),
                                                      QStringLiteral("5100-105"));
        QVERIFY(espera.Atendida());
        QCOMPARE(espera.Titulo(), QStringLiteral("Cambiar cuenta contable"));
        QCOMPARE(prompt, QStringLiteral("Indique la nueva cuenta contable:"));
        QCOMPARE(ofrecido, QStringLiteral("5100-105"));
        QCOMPARE(respuesta, QStringLiteral("5100-9")); // the offered text was selected: typing replaces it
    }
    pruebas::EsperaModal cancela([](QWidget* modal) { pruebas::PulsaBoton(modal, QStringLiteral("botonCancelar")); });
    QCOMPARE(plataforma.InputBox(QStringLiteral("Valor:"), QString(), QStringLiteral("abc")), QString());
    QVERIFY(cancela.Atendida());
}

void PruebasDatos::parametros_data()
{
    pruebas::agregaBackends();
}

// The five settings of the screen, read with the arguments the screen passes.
void PruebasDatos::parametros()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, pruebas::Contenido::Demo);
    orbanel::Sesion::Establece(std::move(db), QStringLiteral("ANA"));

    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* porDefecto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"CAT_GRUPO_CENTRO_COSTO_DEFAULT", "T", "000000", "000000"}, {"FTO_CENTRO_COSTO", "", "", "999999"},
        {"FTO_GRUPO_CENTRO_COSTO", "T", "", "999999"},               {"CON_CUENTA_PADRE_CENTRO_COSTO", "T", "", "5100"},
        {"CAT_AUTOCLAVE", "", "", "0"},
    };
    for (const Caso& c : casos) {
        QVariant valor;
        QVERIFY_SQL(valor = m_datos.Parametro(QLatin1String(c.nombre), 0, QLatin1String(c.tipo),
                                              QLatin1String(c.porDefecto)));
        QCOMPARE(valor.toString(), QLatin1String(c.esperado));
        if (QLatin1String(c.tipo) == QLatin1String("T"))
            QCOMPARE(valor.typeId(), int(QMetaType::QString));
    }

    // The stored value wins over the default.
    QVERIFY_SQL(orbanel::Sesion::Conexion().ExecuteParams(
        QStringLiteral("UPDATE Parametros SET Valor = ? WHERE Parametro = ?"),
        {QStringLiteral("000300"), QStringLiteral("CAT_GRUPO_CENTRO_COSTO_DEFAULT")}));
    QCOMPARE(m_datos.Parametro(QStringLiteral("CAT_GRUPO_CENTRO_COSTO_DEFAULT"), 0, QStringLiteral("T"),
                               QStringLiteral("000000")).toString(),
             QStringLiteral("000300"));
}

void PruebasDatos::parametroFaltante_data()
{
    pruebas::agregaBackends();
}

void PruebasDatos::parametroFaltante()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, pruebas::Contenido::Demo);
    orbanel::Sesion::Establece(std::move(db), QStringLiteral("ANA"));

    QCOMPARE(m_datos.Parametro(QStringLiteral("NO_EXISTE"), 0, QStringLiteral("T"), QStringLiteral("ABC")).toString(),
             QStringLiteral("ABC"));
    try {
        m_datos.Parametro(QStringLiteral("NO_EXISTE"), 0, QStringLiteral("T"), QString());
        QFAIL("Un parámetro sin valor ni valor por omisión debe fallar");
    } catch (const kt508::Error& e) {
        QVERIFY2(e.Description().contains(QStringLiteral("NO_EXISTE")), qPrintable(e.Description()));
    }
}

void PruebasDatos::conexionUnicaYTransaccion_data()
{
    pruebas::agregaBackends();
}

void PruebasDatos::conexionUnicaYTransaccion()
{
    QFETCH(QString, backend);
    ABRE_BACKEND(db, backend, pruebas::Contenido::Demo);
    orbanel::Sesion::Establece(std::move(db), QStringLiteral("ANA"));

    kt508::Connection& primera = m_datos.Conexion();
    QCOMPARE(&orbanel::ServicioDatos().Conexion(), &primera);

    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM Centro_Costo WHERE CC_Cve_Centro_Costo = '777'");
    primera.BeginTrans();
    QVERIFY_SQL(m_datos.Conexion().Execute(
        QStringLiteral("INSERT INTO Centro_Costo (CC_Cve_Centro_Costo, CC_Acumula, CC_Descripcion) "
                       "VALUES ('777', '0', 'Temporal')")));
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), cuenta).toInt(), 1);
    m_datos.Conexion().RollbackTrans();
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), cuenta).toInt(), 0);
}

void PruebasDatos::sesionCreaBaseConDemo()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString url = orbanel::Sesion::UrlPorDefecto();
    QVERIFY(url.startsWith(QStringLiteral("sqlite:")));
    QVERIFY(url.endsWith(QStringLiteral("/orbanel.db")));

    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    QVERIFY_SQL(orbanel::Sesion::Configura(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("nueva.db")),
                                           QString()));
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(),
                              QStringLiteral("SELECT CC_Descripcion FROM Centro_Costo WHERE CC_Cve_Centro_Costo = '105'"))
                 .toString(),
             QStringLiteral("Ventas norte"));

    // Opening it again keeps what is there: no second demo load.
    const int centros = pruebas::escalar(orbanel::Sesion::Conexion(),
                                         QStringLiteral("SELECT COUNT(*) FROM Centro_Costo")).toInt();
    orbanel::Sesion::Cierra();
    QVERIFY_SQL(orbanel::Sesion::Configura(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("nueva.db")),
                                           QString()));
    QCOMPARE(pruebas::escalar(orbanel::Sesion::Conexion(), QStringLiteral("SELECT COUNT(*) FROM Centro_Costo")).toInt(),
             centros);
}

void PruebasDatos::sesionNoAbreYLoDice()
{
    const QStringList urls{QStringLiteral("sqlite:/no/existe/esta/carpeta/orbanel.db"),
                           QStringLiteral("postgresql://pepe:secreto@127.0.0.1:1/orbanel")};
    for (const QString& url : urls) {
        try {
            orbanel::Sesion::Configura(url, QString());
            QFAIL(qPrintable(QStringLiteral("Se abrió %1").arg(url)));
        } catch (const kt508::Error& e) {
            QVERIFY2(e.Description().startsWith(QStringLiteral("No se pudo abrir la base de datos")),
                     qPrintable(e.Description()));
            QVERIFY2(!e.Description().contains(QStringLiteral("secreto")), qPrintable(e.Description()));
        }
    }
}

void PruebasDatos::operador()
{
    ABRE_BACKEND(db, QStringLiteral("sqlite"), pruebas::Contenido::Vacio);
    orbanel::Sesion::Establece(std::move(db), QStringLiteral("ANA"));
    QCOMPARE(m_datos.Usuario(), QStringLiteral("ANA"));
    QVERIFY_SQL(orbanel::Sesion::Establece(pruebas::abre(QStringLiteral("sqlite")), QString()));
    QVERIFY(!m_datos.Usuario().isEmpty());
    QVERIFY(m_datos.Usuario() != QStringLiteral("ANA"));
}

int EjecutaPruebasDatos(int argc, char** argv)
{
    PruebasDatos pruebas;
    return QTest::qExec(&pruebas, argc, argv);
}

#include "tst_datos.moc"
