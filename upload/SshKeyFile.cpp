#include "SshKeyFile.h"

#include <QByteArray>
#include <QFile>

bool SshKeyFileIsEncrypted(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    const QByteArray begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const qsizetype start = text.indexOf(begin);
    if (start < 0)
        return text.contains("ENCRYPTED");
    const qsizetype end = text.indexOf("-----END", start + begin.size());
    const QByteArray key = QByteArray::fromBase64(text.mid(start + begin.size(), end - start - begin.size()));
    // "openssh-key-v1\0", then the cipher's name as a length and its bytes: "none" when open.
    const QByteArray magic("openssh-key-v1\0", 15);
    if (!key.startsWith(magic) || key.size() < magic.size() + 4)
        return false;
    const int length = int(uchar(key[15])) << 24 | int(uchar(key[16])) << 16 | int(uchar(key[17])) << 8 | int(uchar(key[18]));
    return key.mid(19, length) != "none";
}
