#pragma once
// The ticket channel: the one way bytes reach the receipt printer. Every ticket
// and every drawer kick is one open-write-close cycle; the port is never held
// between them, so whatever else shares the printer gets it back at once.
//
// Port forms (PUERTOS.TICKET of this computer):
//  - A path, written as it is: a plain file or a device node. A relative name
//    is taken against the working directory ("TICKET.TXT" is what the host gives
//    a new computer). The port is created when missing and emptied when present,
//    so a file port holds only the last ticket or drawer kick. Printer device
//    nodes (/dev/usb/lp0, /dev/lp0) and serial lines (/dev/ttyS0, /dev/ttyUSB0)
//    are written the same way; a serial line's speed and framing are set by the
//    system (stty, a udev rule), not here.
//  - "lp:QUEUE": the bytes go as one raw job to the print spooler queue QUEUE,
//    through `lp -d QUEUE -o raw` with the bytes on its standard input; "lp:"
//    alone uses the spooler's default destination. The job carries exactly the
//    bytes a device port would get, so the queue must be a raw one (no driver)
//    for the ESC/POS sequences to reach the printer. A file whose name really
//    starts with "lp:" is written as "./lp:...".
//
// Lines are bytes, already Windows-1252: nothing is converted, wrapped or cut;
// each line gets CR LF.
//
// Failures throw ErrorPuerto with the port's name and the system's reason. A
// failed line ends the ticket there; what was written before it stays written
// (on a spooler queue the bytes sent so far still make a job, as a printer on a
// device port would already have printed them).
#include <QByteArrayView>
#include <QString>
#include <memory>

class CanalTicket {
public:
    // Opens the port; throws ErrorPuerto when it cannot be opened.
    explicit CanalTicket(QString puerto);
    // Closes the port if still open, quietly: an error is already on its way.
    ~CanalTicket();
    CanalTicket(const CanalTicket&) = delete;
    CanalTicket& operator=(const CanalTicket&) = delete;

    // The bytes, then CR LF.
    void linea(QByteArrayView bytes);
    // Ends the cycle; for a spooler queue this is when the job is accepted or refused.
    void cerrar();

    const QString& puerto() const { return puerto_; }

    class Destino;

private:
    QString puerto_;
    std::unique_ptr<Destino> destino_;
};
