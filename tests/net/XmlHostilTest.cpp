// Answers and descriptions come from the network: a document type declaration
// (external entities, entity bombs) must fail the call quickly and read nothing.
#include "ImprimeQString.h"
#include "common/Errores.h"
#include "net/DescripcionServicio.h"
#include "net/LectorRespuestas.h"
#include "net/RespuestaSoap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Marker written into a local file; finding it in an error text or in the dumped tree would mean a
// document's entity pulled that file in.
constexpr char kSecreto[] = "SECRETO-LOCAL-7731";

// Each level lolN holds ten references to lol(N-1), so the single &lol9; in ErrorDes would expand
// to 10^9 copies of "lol", about 3 GB of text.
QByteArray billonDeRisas() {
    QByteArray d = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    d += " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        d += " <!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            d += "&lol" + QByteArray::number(i - 1) + ";";
        d += "\">\n";
    }
    d += "]>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
         "<R><ErrorDes>&lol9;</ErrorDes></R></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return d;
}

} // namespace

TEST(XmlHostil, DeclaracionesDeTipoFallanSinLeerNada) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("secreto.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSecreto);
    f.close();
    // The entity cases point at the marker file through this file URL.
    const QByteArray url = "file://" + ruta.toUtf8();
    const QByteArray cuerpo =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><R><ErrorDes>&x;</ErrorDes></R></SOAP-ENV:Body></SOAP-ENV:Envelope>";

    const struct {
        const char* caso;
        QByteArray documento;
    } casos[] = {
        {"entidad externa",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]>" + cuerpo},
        {"entidad de parametro", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]>" + cuerpo},
        {"subconjunto externo", "<!DOCTYPE r SYSTEM \"" + url + "\">" + cuerpo},
        {"entidad externa por red", "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]>" + cuerpo},
        {"billon de risas", billonDeRisas()},
    };
    // Each document gets a fresh reader, so one case's state cannot hide another's.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        LectorRespuestas l;
        // A well-formed capture comes first, so the checks after the rejected one can show that
        // the earlier tree was left in place.
        l.HTTPRIO1_RecargasAfterExecute("Ping", "<a><b>anterior</b></a>");
        try {
            l.HTTPRIO1_RecargasAfterExecute("ProcesoGeneral", c.documento);
            ADD_FAILURE() << "capture accepted it";
        } catch (const ErrorRed& e) {
            // The rejection must be reported as a bad answer, and its message must not quote the
            // entity's contents.
            EXPECT_EQ(e.tipo(), ErrorRed::Tipo::Respuesta);
            EXPECT_FALSE(e.texto().contains(kSecreto));
        }
        EXPECT_EQ(l.valornodo("a"), "b");
        // The dump of the tree must not hold the marker either.
        EXPECT_FALSE(l.TreeView1.volcado().contains(kSecreto));

        // The single-answer reader and the service description reader must refuse the same
        // documents.
        EXPECT_THROW(RespuestaSoap::leer("ProcesoGeneral", c.documento), ErrorRed);
        EXPECT_THROW(DescripcionServicio::leer(c.documento), ErrorRed);
    }
}
