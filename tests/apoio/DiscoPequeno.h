#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small file system of a test's own, mounted with tmpfs `opcoes` ("size=64k", "nr_inodes=4")
// and taken away after it; root alone may mount one (CI runs as root): when it cannot,
// `montado` is false and `erro` says why, for the test to skip.
class DiscoPequeno {
public:
    explicit DiscoPequeno(const QString& opcoes) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              opcoes, QStringLiteral("tmpfs"), pasta.path()});
        montado = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        erro = QString::fromLocal8Bit(mount.readAllStandardError());
    }
    ~DiscoPequeno() {
        if (montado) QProcess::execute(QStringLiteral("umount"), {pasta.path()});
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    QTemporaryDir pasta;
    bool montado = false;
    QString erro;
};
