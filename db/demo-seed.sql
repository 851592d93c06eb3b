/* A demo shop: its configuration row, a few users and the printer row of
   another till. The demo script points the service addresses at the network
   simulator and stores the enciphered network password. */
INSERT INTO CONFIG (ID, NOMBRE_EMPRESA, CEDULA_JURIDICA, C_TICKET1, C_TICKET2, P_TICKET1,
                    EMITE_TICKET, SIGNO_MONEDA, MODELO_EPSON, ESTILO_ENC_1, ESTILO_ENC_2,
                    RED_IXO_ENTIDAD, RED_IXO_USUARIO, RED_IXO_PASSWORD, RED_IXO_NOMBRE_ENTIDAD,
                    RED_IXO_URL_CONEXION, RED_IXO_URL_CONEXION2)
VALUES (1, 'Minisúper La Esquina', '3-101-123456', 'Minisúper La Esquina', 'San José, Costa Rica',
        'Gracias por su compra', 'S', '¢', 'TM-T 88', 'Negrita', '',
        '1045', 'esquina01', 'nH2Owp6irSI=', 'Minisúper La Esquina',
        'http://127.0.0.1:8090/recargas?wsdl', 'http://127.0.0.1:8090/servicios?wsdl');

INSERT INTO USUARIOS (ID_USUARIO, NOMBRE, NOMREAL, CLAVE, FK_VENDEDOR) VALUES (1, 'Ana Muñoz', 'ana', '', 7);
INSERT INTO USUARIOS (ID_USUARIO, NOMBRE, NOMREAL, CLAVE, FK_VENDEDOR) VALUES (2, 'José Pérez', 'jose', '', 8);
INSERT INTO USUARIOS (ID_USUARIO, NOMBRE, NOMREAL, CLAVE, FK_VENDEDOR) VALUES (3, 'Administrador', 'admin', '', 1);

INSERT INTO PUERTOS (TICKET, RECIBO, ORDENAR, BUSCAR, COMPUTADORA, NRO_CAJA)
VALUES ('/dev/usb/lp0', '/dev/usb/lp0', 0, 0, 'CAJA2', 2);
COMMIT;
