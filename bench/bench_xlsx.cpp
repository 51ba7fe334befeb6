// Reading a large .xlsx workbook as the imports do: the reader program qinghe-xlsread streams the
// first sheet out of the zip, beside `unzip -p FILE xl/worksheets/sheet1.xml | wc -c` (the same
// XML inflated and counted, nothing parsed) on the same file.
//   build/bench/bench_xlsx [--rows=1000000] [--file=build/bench/big.xlsx] [--runs=3]
// The file is generated when missing: N rows of 8 columns (customer, telephone, plate, model,
// a date, an amount, a quantity, a remark), 40,000 distinct texts as shared strings.
// Columns: wall time of the reader (min of runs), its peak resident memory, the cells it wrote;
// wall time of unzip | wc -c and the bytes of sheet XML it counted.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

QString option(const QString &name, const QString &fallback)
{
    for (const QString &a : QCoreApplication::arguments())
        if (a.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))
            return a.mid(name.size() + 3);
    return fallback;
}

bool generate(const QString &path, int rows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    const char *titles[] = {"客户名称", "电话", "车牌号", "车型", "日期", "金额", "数量", "备注"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    QList<QByteArray> names, plates;
    for (int i = 0; i < 20000; ++i) {
        names << QStringLiteral("客户%1汽车服务").arg(i).toUtf8();
        plates << QStringLiteral("苏F%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
    }
    for (int r = 1; r <= rows; ++r) {
        const lxw_row_t at = lxw_row_t(r);
        worksheet_write_string(sheet, at, 0, names[r % names.size()].constData(), nullptr);
        worksheet_write_string(sheet, at, 1, QByteArray::number(13800000000LL + r).constData(), nullptr);
        worksheet_write_string(sheet, at, 2, plates[(r * 7) % plates.size()].constData(), nullptr);
        worksheet_write_string(sheet, at, 3, r % 2 ? "大众朗逸" : "丰田卡罗拉", nullptr);
        lxw_datetime d{2020 + r % 5, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(sheet, at, 4, &d, date);
        worksheet_write_number(sheet, at, 5, (r % 100000) / 100.0, nullptr);
        worksheet_write_number(sheet, at, 6, r % 50, nullptr);
        worksheet_write_string(sheet, at, 7, r % 3 ? "保养" : "更换刹车片", nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

struct Run {
    double ms = 0;
    long peakKb = 0;
    qint64 outBytes = 0;
};

// Runs argv with its standard output counted, and measures wall time and peak memory.
Run runCounted(const QList<QByteArray> &argv)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        std::vector<char *> args;
        for (const QByteArray &a : argv)
            args.push_back(const_cast<char *>(a.constData()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipeFd[1]);
    Run r;
    char buf[1 << 16];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
        r.outBytes += n;
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    r.peakKb = usage.ru_maxrss;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = option(QStringLiteral("rows"), QStringLiteral("1000000")).toInt();
    const int runs = option(QStringLiteral("runs"), QStringLiteral("3")).toInt();
    const QString file = option(QStringLiteral("file"), QCoreApplication::applicationDirPath() + QStringLiteral("/big.xlsx"));
    if (!QFileInfo::exists(file)) {
        std::printf("generating %d rows into %s ...\n", rows, qPrintable(file));
        if (!generate(file, rows)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    const QByteArray reader = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/qinghe-xlsread"));
    const QByteArray path = QFile::encodeName(file);
    Run best, raw;
    for (int i = 0; i < runs; ++i) {
        const Run r = runCounted({reader, path});
        if (i == 0 || r.ms < best.ms)
            best = r;
        const Run u = runCounted({"sh", "-c", "unzip -p \"$0\" xl/worksheets/sheet1.xml | wc -c >/dev/null; true", path});
        if (i == 0 || u.ms < raw.ms)
            raw = u;
    }
    const Run xml = runCounted({"unzip", "-p", path, "xl/worksheets/sheet1.xml"});
    std::printf("%-34s %10s %12s %14s\n", "xlsx import reading", "ms", "peak MB", "output MB");
    std::printf("%-34s %10.0f %12.1f %14.1f\n", "qinghe-xlsread (cells out)", best.ms, best.peakKb / 1024.0,
                best.outBytes / 1048576.0);
    std::printf("%-34s %10.0f %12s %14.1f\n", "unzip -p sheet1.xml | wc -c", raw.ms, "-", xml.outBytes / 1048576.0);
    std::printf("file %s: %.1f MB\n", qPrintable(file), QFileInfo(file).size() / 1048576.0);
    return 0;
}
