// Operator passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, never as typed.
#pragma once
#include <QString>

namespace password {
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of the typed text.
QString hash(const QString &plain, int iterations = 20000);
// Constant-time check of a typed password against a stored hash. A stored value that is not a
// hash (an old plain-text password) never matches.
bool verify(const QString &plain, const QString &stored);
} // namespace password
