#pragma once

// [FilialMatriz] CodFisica of sistema_zuv.ini, the head-office branch the main window names;
// -1 when it is not configured. Cached once it is not -1.
int LerFilialMatriz();
