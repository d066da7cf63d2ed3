#pragma once

#include <QFileDevice>
#include <QString>

#include <system_error>

// What a file needs of the system beyond what Qt offers.

// The permissions a file made the ordinary way gets here: on Linux read and write for everyone,
// less the process's umask, as QFile and QSaveFile create files; where the mask cannot be read,
// the owner's alone. On Windows the rights come from the folder, and every flag is set.
QFileDevice::Permissions PermissoesDeArquivoNovo();

// Has the system write the file's contents to the disk (fsync, FlushFileBuffers) before it
// returns, so that a rename after it cannot leave a cut file behind a power cut. The file is
// named, not open: on Windows only a closed file can be renamed. Empty when it was done.
std::error_code GravarNoDisco(const QString& caminho);

// True when users other than its owner may read the file. Windows keeps the rights in the ACLs of
// the folder the file inherits, which are the user's own in the folders this program uses: false.
bool LegivelPorOutros(const QString& caminho);
