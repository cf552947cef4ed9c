/*
 * Derives PBKDF2-SHA256 keys from passwords and checks passwords against stored hashes.
 * passwordMatches hashes the candidate with the stored salt, at the stored hash's length, and
 * compares the two with sameBytes.
 */
#include "password_hash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace demo {

QByteArray passwordHash(const QString &password, const QByteArray &salt, int size)
{
    // size sets the output length in bytes, so verification works for stored hashes of any length.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kPasswordHashRounds,
                                              quint64(size));
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Collects every difference without stopping early, so the time taken does not depend on where
    // the first mismatch lies.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool passwordMatches(const QString &password, const QByteArray &salt, const QByteArray &hash)
{
    // An empty stored hash never matches, whatever the password.
    if (hash.isEmpty()) return false;
    return sameBytes(passwordHash(password, salt, int(hash.size())), hash);
}

QByteArray newSalt()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // The 16 random bytes become 32 hex characters, and that hex text itself is the salt passed to
    // PBKDF2.
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

} // namespace demo
