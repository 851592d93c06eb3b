#pragma once
// Named steps of the money operations where a test can stop the module's
// process: with REDIXO_PARADA set to a step's name the process stops itself
// there (SIGSTOP), so that the test kills it at that very step and checks what
// a restart finds. Without the variable nothing happens.
//
// Steps: "antes-del-envio" (the operation on record, its request not sent),
// "tras-el-envio" (the network answered, nothing journalled yet),
// "tras-el-diario" (journalled, not booked), "tras-la-caja" (booked, no
// receipt yet).
void parada(const char* paso);
