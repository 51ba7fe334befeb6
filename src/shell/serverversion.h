// The PostgreSQL major version the program is made and tested for, and what the operator is
// told when a server of another one answers.
#pragma once
#include <QString>

namespace serverversion {
inline constexpr int kMajor = 15;
// Empty when the server's server_version_num (e.g. "150004") is of the major version above;
// otherwise the message naming both versions and the settings file.
QString refusal(const QString &versionNum, const QString &host, const QString &port, const QString &settingsFile);
} // namespace serverversion
