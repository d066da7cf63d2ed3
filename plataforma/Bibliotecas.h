#pragma once

// Called first thing in main, before any library is loaded on demand. On Windows, DLLs are then
// looked for only in the program's folder and in System32, never in the current folder or along
// PATH, where anyone who can drop a file would have the program run it; and the database client
// library loads its plugins (which a server may name at login) only from the program's folder,
// not from the folder it was built to look in. Elsewhere the system's own rules stand: its
// libraries and the client's plugins live in folders only root may write.
void RestringirBuscaDeBibliotecas();
