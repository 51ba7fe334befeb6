// Times what a login spends on the operator's password: one Argon2id hash of a 7-digit
// password (as saving an operator or changing a password does) and one check of it (as the
// login does), at the program's cost or at one given on the command line, with the peak memory
// of the process. The program's cost is chosen so that a check takes 0.2-0.5 s on a modest PC.
//   bench_password [--runs=N] [--passes=T --memory=KiB]
#include "shell/password.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-28s median %8.1f ms   min %8.1f ms   max %8.1f ms   (%zu runs)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    password::Cost cost = password::kDefaultCost;
    for (const QString &a : app.arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--runs=")))
            runs = std::max(1, a.mid(7).toInt());
        else if (a.startsWith(QLatin1String("--passes=")))
            cost.passes = a.mid(9).toULongLong();
        else if (a.startsWith(QLatin1String("--memory=")))
            cost.memoryKiB = a.mid(9).toULongLong();
        else {
            std::fprintf(stderr, "usage: bench_password [--runs=N] [--passes=T --memory=KiB]\n");
            return 2;
        }
    }
    password::setCost(cost);
    std::printf("Argon2id, %llu passes over %llu KiB%s\n", static_cast<unsigned long long>(cost.passes),
                static_cast<unsigned long long>(cost.memoryKiB), cost == password::kDefaultCost ? " (the program's cost)" : "");
    const QString typed = QStringLiteral("7654321");
    std::vector<double> hashMs, verifyMs, wrongMs;
    QString stored;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        stored = password::hash(typed);
        hashMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        const bool ok = password::verify(typed, stored);
        verifyMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        const bool wrong = password::verify(QStringLiteral("1234567"), stored);
        wrongMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ok || wrong) {
            std::fprintf(stderr, "check gave the wrong answer\n");
            return 1;
        }
    }
    report("hash (operator saved)", hashMs);
    report("check, right password", verifyMs);
    report("check, wrong password", wrongMs);
    // An offline guesser tries every password of up to 7 digits: 11,111,110 candidates.
    const double cpuHours = 11111110.0 * median(verifyMs) / 1000.0 / 3600.0;
    std::printf("every password of up to 7 digits: %.0f core-hours at this speed\n", cpuHours);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    std::printf("stored as: %s\n", qPrintable(stored));
    return 0;
}
