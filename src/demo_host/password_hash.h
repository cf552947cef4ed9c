#pragma once

// Salted PBKDF2-SHA256 hashes of passwords: the demo data and the store keep
// these, never the password itself.

#include <QByteArray>
#include <QString>

namespace demo {

inline constexpr int kPasswordHashRounds = 20000;

[[nodiscard]] QByteArray passwordHash(const QString &password, const QByteArray &salt, int size = 32);
// Compares in constant time, so a wrong guess tells nothing about how close it was.
[[nodiscard]] bool passwordMatches(const QString &password, const QByteArray &salt, const QByteArray &hash);
[[nodiscard]] bool sameBytes(const QByteArray &a, const QByteArray &b);
// 16 random bytes as hex text (kept as text beside the hash, like the demo data's salts).
[[nodiscard]] QByteArray newSalt();

} // namespace demo
