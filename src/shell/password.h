// Operator passwords are kept as salted Argon2id hashes (libsodium's crypto_pwhash_str text,
// which carries its own cost), never as typed. Passwords are at most 7 digits, so the hash must
// be slow and memory-hard: a stolen database file must not be searched in hours.
// Databases of older versions hold PBKDF2-HMAC-SHA256 hashes; those still verify, and the login
// replaces them (needsRehash).
#pragma once
#include <QString>
#include <QtGlobal>

namespace password {
// The work of one Argon2id hash.
struct Cost {
    quint64 passes;    // time cost t
    quint64 memoryKiB; // memory cost m

    bool operator==(const Cost &) const = default;
};
// What every new hash costs: RFC 9106's second recommended setting (3 passes over 64 MiB),
// about 0.2 s on one core of a current machine and 0.3-0.5 s on a modest office PC, as
// bench_password measures.
inline constexpr Cost kDefaultCost{3, 64 * 1024};

// The cost new hashes get in this process: kDefaultCost unless setCost lowered it. Tests lower
// it so that every fresh database and operator does not cost a login's time; the program never
// changes it. Hashes already stored keep the cost they carry.
Cost cost();
void setCost(Cost cost);

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>" of the typed text at cost() or the
// given cost. Throws DbError when the memory cannot be had (nothing should then be written).
QString hash(const QString &plain);
QString hash(const QString &plain, Cost cost);
// The older form, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>": still verified, and made
// here only to stand for the hashes older databases hold.
QString hash(const QString &plain, int iterations);

// Constant-time check of a typed password against a stored hash of either form; an Argon2id
// hash is checked with the cost it carries. A stored value that is not a hash (an old
// plain-text password) never matches.
bool verify(const QString &plain, const QString &stored);
// True when a stored hash that has just verified is to be replaced by hash(plain): an older
// PBKDF2 hash, or an Argon2id hash of another cost than cost().
bool needsRehash(const QString &stored);
} // namespace password
