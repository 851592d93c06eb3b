#pragma once
// One write on a transaction (TGraba) as a scope: the transaction is started
// when it is not running, and the scope decides how it ends. confirmar()
// commits; leaving the scope without it — by an exception or an early return —
// rolls back, so nothing half-written stays pending for the next commit to
// carry along.
//
//     Escritura escritura(datos.TGraba);
//     datos.Query_Graba.ejecutar();
//     escritura.confirmar();
//
// A commit that fails throws from confirmar(); the destructor then rolls back.
// The write transaction is shared: whatever was pending on it when the scope
// began is committed or rolled back with this write.
class Transaccion;

class Escritura {
public:
    explicit Escritura(Transaccion& transaccion);
    ~Escritura();
    Escritura(const Escritura&) = delete;
    Escritura& operator=(const Escritura&) = delete;

    void confirmar();
    void revertir();

private:
    Transaccion& transaccion_;
    int excepcionesAlEmpezar_;
    bool terminada_ = false;
};
