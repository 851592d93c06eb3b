// Answer trees and the two name lookups, fed with answer documents the way the
// clients feed them.
#include "net/LectorRespuestas.h"
#include "ImprimeQString.h"
#include "common/Errores.h"

#include <gtest/gtest.h>

namespace {

// The prefix goes into both the tag names and the xmlns declaration, so changing it changes the
// literal names the reader stores while the namespace stays the same.
QByteArray sobre(const char* cuerpo, const char* prefijo = "SOAP-ENV") {
    return QByteArray("<?xml version=\"1.0\"?>\n<") + prefijo + ":Envelope xmlns:" + prefijo +
           "=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <" + prefijo + ":Body>" + cuerpo + "</" +
           prefijo + ":Body>\n</" + prefijo + ":Envelope>\n";
}

enum class Arbol { Recargas, Servicios };

// A new reader for each query keeps one case's tree out of the next. The mark is set before the
// answer is fed because it picks the tree that takes the answer and the tree the lookups read. Any
// function name other than valornodo goes to valorNodoChild.
QString consultar(Arbol arbol, const QByteArray& respuesta, const char* funcion, const QString& nombre) {
    LectorRespuestas l;
    l.setMarcaOperacionServicios(arbol == Arbol::Servicios);
    l.HTTPRIO1_RecargasAfterExecute(QStringLiteral("Prueba"), respuesta);
    return QByteArray(funcion) == "valornodo" ? l.valornodo(nombre) : l.valorNodoChild(nombre);
}

} // namespace

// valornodo on an element answers its first child's label, either an element name or text as
// written. Blank text between elements is passed over, and the prefix must match: soap:Body is not
// SOAP-ENV:Body.
TEST(LectorRespuestas, Busquedas) {
    // Valor is empty here, so two nodes past the "periodo" text sits the Tipo element, and the
    // lookup answers "Tipo".
    const QByteArray itemVacio = sobre(
        "<R><InfoAdicional><Item><Nombre>periodo</Nombre><Valor/><Tipo>S</Tipo><Etiqueta>periodo</Etiqueta>"
        "<Formato/></Item></InfoAdicional></R>");
    // In document order the nodes run Item, Nombre, Periodo, Valor, 201403, Tipo, S, Item, Nombre,
    // final, Valor, x, cola, fin. valorNodoChild matches any node's label regardless of ASCII case
    // and answers the node two places on. So periodo gives 201403 and x gives fin, while cola and
    // fin give empty.
    const QByteArray item = sobre("<R><Item><Nombre>Periodo</Nombre><Valor>201403</Valor><Tipo>S</Tipo></"
                                  "Item><Item><Nombre>final</Nombre>"
                                  "<Valor>x</Valor></Item><cola>fin</cola></R>");
    // With repeated names the services tree answers the first one with content. The recharges tree
    // keeps the last match, so the trailing empty ErrorDes makes its answer empty.
    const QByteArray duplicados =
        sobre("<R><ErrorDes/><ErrorDes>primero</ErrorDes><ErrorDes>segundo</ErrorDes>"
              "<ErrorDes></ErrorDes></R>");
    // Without a trailing empty element the recharges tree answers segundo, and the lookup errordes
    // shows that case is ignored.
    const QByteArray duplicadosSinVacio =
        sobre("<R><ErrorDes>primero</ErrorDes>\n<ErrorDes>segundo</ErrorDes></R>");
    // Case is folded only for ASCII letters: DESCRIPCIóN finds Descripción, but Ó against ó, or ñ
    // against Ñ, does not match.
    const QByteArray acentos = sobre("<R><Descripción>sí</Descripción><ÑAME>n</ÑAME></R>");
    // Nodes that are neither elements nor text are labelled by kind, #comment and #cdata-section,
    // and a processing instruction by its target.
    const QByteArray especiales =
        sobre("<R><Nota><!-- aviso --></Nota><Dato><![CDATA[<b>1</b>]]></Dato><Pi><?proc algo?></Pi></R>");

    const struct {
        const char* caso;
        QByteArray respuesta;
        Arbol arbol;
        const char* funcion;
        QString nombre;
        QString esperado;
    } casos[] = {
        {"pong", sobre("<Pong/>"), Arbol::Recargas, "valornodo", "SOAP-ENV:Body", "Pong"},
        {"prefijo en minusculas", sobre("<Pong/>", "soap-env"), Arbol::Recargas, "valornodo", "SOAP-ENV:Body",
         "Pong"},
        {"otro prefijo", sobre("<Pong/>", "soap"), Arbol::Servicios, "valornodo", "SOAP-ENV:Body", ""},
        {"pong con prefijo", sobre("<ns1:Pong xmlns:ns1=\"urn:x\"/>"), Arbol::Recargas, "valornodo",
         "SOAP-ENV:Body", "ns1:Pong"},
        {"texto Pong con espacio", sobre("Pong "), Arbol::Recargas, "valornodo", "SOAP-ENV:Body", "Pong "},
        {"blancos entre elementos", sobre("\n    <Pong>\n  <Result>Pong</Result>\n</Pong>\n"),
         Arbol::Servicios, "valornodo", "SOAP-ENV:Body", "Pong"},
        {"texto con espacios se conserva", sobre("<R><Nombre>  Ana </Nombre></R>"), Arbol::Servicios,
         "valornodo", "nombre", "  Ana "},
        {"nombre de elemento hijo", sobre("<R><Monto>1</Monto></R>"), Arbol::Recargas, "valornodo", "r",
         "Monto"},
        {"sin coincidencia", sobre("<R/>"), Arbol::Recargas, "valornodo", "Monto", ""},
        {"duplicado servicios: primero con contenido", duplicados, Arbol::Servicios, "valornodo", "ErrorDes",
         "primero"},
        {"duplicado recargas: el ultimo vacio decide", duplicados, Arbol::Recargas, "valornodo", "ErrorDes",
         ""},
        {"duplicado recargas: el ultimo gana", duplicadosSinVacio, Arbol::Recargas, "valornodo", "errordes",
         "segundo"},
        {"item", item, Arbol::Servicios, "valorNodoChild", "periodo", "201403"},
        {"item con Valor vacio da Tipo", itemVacio, Arbol::Servicios, "valorNodoChild", "PERIODO", "Tipo"},
        {"penultimo nodo", item, Arbol::Recargas, "valorNodoChild", "cola", ""},
        {"ultimo nodo", item, Arbol::Recargas, "valorNodoChild", "fin", ""},
        {"antepenultimo nodo", item, Arbol::Recargas, "valorNodoChild", "x", "fin"},
        {"item inexistente", item, Arbol::Recargas, "valorNodoChild", "cedula", ""},
        {"acento exacto", acentos, Arbol::Servicios, "valornodo", "DESCRIPCIóN", "sí"},
        {"acento en mayuscula no coincide", acentos, Arbol::Servicios, "valornodo", "DESCRIPCIÓN", ""},
        {"Ñ no coincide con ñ", acentos, Arbol::Servicios, "valornodo", "ñame", ""},
        {"comentario", especiales, Arbol::Servicios, "valornodo", "Nota", "#comment"},
        {"CDATA", especiales, Arbol::Recargas, "valornodo", "Dato", "#cdata-section"},
        {"instruccion", especiales, Arbol::Recargas, "valornodo", "Pi", "proc"},
        {"fuera de Windows-1252", sobre("<R><Nombre>Ünal 日本 €</Nombre></R>"), Arbol::Recargas, "valornodo",
         "Nombre", "Ünal ?? €"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(consultar(c.arbol, c.respuesta, c.funcion, c.nombre), c.esperado);
    }
}

TEST(LectorRespuestas, LaMarcaEligeElArbolYUnaRespuestaIlegibleNoLoToca) {
    LectorRespuestas l;
    EXPECT_EQ(l.valornodo("SOAP-ENV:Body"), "");
    // With the mark down this answer goes into the recharges tree.
    l.HTTPRIO1_RecargasAfterExecute("Ping", sobre("<Pong/>"));
    {
        // While this object lives, answers are written to the services tree and lookups read from
        // it.
        LectorRespuestas::MarcaOperacion marca(l);
        EXPECT_EQ(l.valornodo("SOAP-ENV:Body"), "") << "the services tree is still empty";
        l.HTTPRIO1_RecargasAfterExecute("ConsultarServicio", sobre("<ConsultarServicioResponse/>"));
        EXPECT_EQ(l.valornodo("SOAP-ENV:Body"), "ConsultarServicioResponse");
        try {
            l.HTTPRIO1_RecargasAfterExecute("ConsultarServicio", sobre("<Cortada>"));
            ADD_FAILURE() << "a broken answer must fail the call";
        } catch (const ErrorRed& e) {
            EXPECT_EQ(e.tipo(), ErrorRed::Tipo::Respuesta);
        }
        // A broken answer throws Respuesta and leaves the tree from the last good answer in place.
        EXPECT_EQ(l.valornodo("SOAP-ENV:Body"), "ConsultarServicioResponse");
    }
    EXPECT_FALSE(l.marcaOperacionServicios());
    EXPECT_EQ(l.valornodo("SOAP-ENV:Body"), "Pong");
    // Envelope, Body and Pong make three nodes, untouched by everything done under the mark.
    EXPECT_EQ(l.TreeView1.cantidad(), 3);
    // The dump puts each label on its own line, indented two spaces per level.
    EXPECT_EQ(l.TreeView2.volcado(), "SOAP-ENV:Envelope\n  SOAP-ENV:Body\n    ConsultarServicioResponse\n");
}

TEST(LectorRespuestas, HoraDelRegistro) {
    // The format is day first with a two-digit year, followed by a dash and a space, so 2031
    // prints as 31.
    EXPECT_EQ(hora(QDateTime(QDate(2014, 3, 5), QTime(16, 7, 9))), "05/03/14 16:07:09 - ");
    EXPECT_EQ(hora(QDateTime(QDate(2031, 12, 31), QTime(0, 0, 0))), "31/12/31 00:00:00 - ");
}

// A probe made inside a bill operation leaves the operation's mark up; the
// operation's own scope takes it down on the way out, errors included.
TEST(LectorRespuestas, LaMarcaVuelveComoEstaba) {
    LectorRespuestas l;
    try {
        LectorRespuestas::MarcaOperacion operacion(l);
        {
            LectorRespuestas::MarcaOperacion prueba(l);
        }
        // The probe's scope has closed, but the outer operation's scope is still open.
        EXPECT_TRUE(l.marcaOperacionServicios());
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(l.marcaOperacionServicios());
}
