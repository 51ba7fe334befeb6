// Times a start of the program from outside: from just before the process is spawned until
// it reports its main frame painted (QINGHE_FIRST_FRAME makes it write "first frame" then and
// end). The program runs from a temporary program folder holding a copy of it, its settings
// and the database: the delivered one, or a busy one linked in (--db=FILE).
//   bench_start [--program=PATH] [--db=FILE] [--runs=N] [--no-header]
// PATH defaults to ../program/qinghe beside this executable; the delivered database is taken
// from that program's folder. Minimum of the runs after one that warms the file caches.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// One start: milliseconds until the program wrote its line, or a negative value on failure.
double startOnce(const QByteArray &program)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The program's own notes (platform plugin and the like) are not the benchmark's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = -1;
    if (rc == 0) {
        char buffer[256];
        std::string seen;
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            seen.append(buffer, size_t(n));
            if (seen.find("first frame") != std::string::npos) {
                ms = double(t.nsecsElapsed()) / 1e6;
                break;
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/qinghe");
    QString dbFile;
    int runs = 7;
    bool header = true;
    for (const QString &a : app.arguments().mid(1)) {
        if (a.startsWith(QStringLiteral("--program=")))
            program = a.mid(10);
        else if (a.startsWith(QStringLiteral("--db=")))
            dbFile = a.mid(5);
        else if (a.startsWith(QStringLiteral("--runs=")))
            runs = std::max(1, a.mid(7).toInt());
        else if (a == QStringLiteral("--no-header"))
            header = false;
    }
    const QFileInfo programInfo(program);
    if (!programInfo.isExecutable()) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 2;
    }
    const bool busy = !dbFile.isEmpty();
    if (!busy)
        dbFile = programInfo.absolutePath() + QStringLiteral("/dat/kqtdemo.mdb");
    if (!QFileInfo::exists(dbFile)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(dbFile));
        return 2;
    }

    // The program folder: a copy of the program (it finds its folder from its own path), the
    // database linked in, settings written there by the program itself.
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    QDir().mkpath(dir + QStringLiteral("dat"));
    const QString copy = dir + programInfo.fileName();
    if (!QFile::copy(programInfo.absoluteFilePath(), copy)
        || !QFile::link(QFileInfo(dbFile).absoluteFilePath(), dir + QStringLiteral("dat/kqtdemo.mdb"))) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(dir));
        return 1;
    }
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    qputenv("QINGHE_FIRST_FRAME", "1");

    double best = 1e18;
    for (int r = 0; r <= runs; ++r) { // the first run warms the file caches and is not counted
        const double ms = startOnce(QFile::encodeName(copy));
        if (ms < 0) {
            std::fprintf(stderr, "the program did not report its frame\n");
            return 1;
        }
        if (r > 0)
            best = std::min(best, ms);
    }
    if (header)
        std::printf("%-28s %12s %12s %8s\n", "case", "program ms", "raw ms", "ratio");
    std::printf("%-28s %12.2f %12s %8s\n", busy ? "start to frame, busy db" : "start to frame, new db", best, "-", "-");
    return 0;
}
