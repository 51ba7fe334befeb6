// Spreadsheet files that crashed or exhausted the readers (and every crash the fuzzers found):
// each one is refused with the reader's error, quickly, and the program goes on.
#include "shell/xls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestXlsCases : public QObject {
    Q_OBJECT
private slots:
    void badFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/xls-cases"));
        const QStringList files = dir.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 4);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    void badFilesAreRefused()
    {
        QFETCH(QString, file);
        QElapsedTimer clock;
        clock.start();
        XlsSheet sheet;
        QString error;
        QVERIFY(!sheet.open(file, &error));
        QVERIFY2(error.startsWith(QStringLiteral("不是可读取的Excel文件")), qPrintable(error));
        QCOMPARE(sheet.rowCount(), 0);
        QVERIFY2(clock.elapsed() < 20000, "refused within the reader's time limit");
    }
    void goodFileStillReads()
    {
        XlsSheet sheet;
        QString error;
        QVERIFY2(sheet.open(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/sample97.xls"), &error),
                 qPrintable(error));
        QVERIFY(sheet.rowCount() > 1);
        QVERIFY(!sheet.cell(0, 0).isEmpty());
    }
    // What is not a regular file is refused before a reader opens it: a pipe would block the
    // open for good, a device would be read until memory runs out. A link to a file is a file.
    void specialFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("link to /dev/zero") << "device" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("link to a regular file") << "link" << true;
    }
    void specialFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("客户.xls"));
        const QString sample = qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/sample97.xls");
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(sample, path));
        QElapsedTimer clock;
        clock.start();
        XlsSheet sheet;
        QString error;
        QCOMPARE(sheet.open(path, &error), readable);
        QVERIFY2(clock.elapsed() < 1000, "answered within a second");
        if (!readable)
            QVERIFY2(error.contains(QStringLiteral("不是普通文件")), qPrintable(error));
        else
            QVERIFY(sheet.rowCount() > 1);
    }
    // A refusal names its reason: the reader says why FreeXL would not read the file.
    void refusalSaysWhy()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("名单.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("khmc,khdh\n张三,138\n").repeated(100));
        f.close();
        XlsSheet sheet;
        QString error;
        QVERIFY(!sheet.open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("详细信息：不是Excel 97-2003格式的文件")), qPrintable(error));
    }
    // The caller is asked while the reader works: its "no" stops the reading, its "yes" lets it
    // finish as before.
    void readingCanBeCancelled()
    {
        const QString sample = qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/sample97.xls");
        XlsSheet sheet;
        QString error;
        int asked = 0;
        QVERIFY(!sheet.open(sample, &error, [&] { ++asked; return false; }));
        QCOMPARE(error, kXlsCancelled);
        QCOMPARE(asked, 1);
        QCOMPARE(sheet.rowCount(), 0);
        asked = 0;
        QVERIFY2(sheet.open(sample, &error, [&] { ++asked; return true; }), qPrintable(error));
        QVERIFY(asked >= 1);
        QVERIFY(sheet.rowCount() > 1);
    }
    void readerOutputIsChecked()
    {
        XlsSheet sheet;
        QVERIFY(!sheet.readReaderOutput(QByteArray("\x01\x00\x00\x00", 4)));          // cut short
        QVERIFY(!sheet.readReaderOutput(QByteArray::fromHex("000000000000000010000000")));  // length past the end
        QVERIFY(sheet.readReaderOutput(QByteArray::fromHex("00000000010000000200000041 42ffffffff").replace(' ', "")));
    }
    void sparseCellsStayInsideTheLimits()
    {
        XlsSheet sheet;
        QVERIFY(sheet.setCell(kSheetMaxRows - 1, kSheetMaxColumns - 1, QStringLiteral(" x ")));
        QCOMPARE(sheet.rowCount(), kSheetMaxRows);
        QCOMPARE(sheet.cell(kSheetMaxColumns - 1, kSheetMaxRows - 1), QStringLiteral("x"));
        QVERIFY(!sheet.setCell(kSheetMaxRows, 0, QStringLiteral("y")));
        QVERIFY(!sheet.setCell(0, kSheetMaxColumns, QStringLiteral("y")));
        // Row and column keep apart: (1, 0) is not (0, 256) nor (0, 65536).
        QVERIFY(sheet.setCell(1, 0, QStringLiteral("a")));
        QCOMPARE(sheet.cell(256, 0), QString());
        QCOMPARE(sheet.cell(0, 1), QStringLiteral("a"));
        QCOMPARE(sheet.cell(5, 5), QString());
    }
};

QTEST_GUILESS_MAIN(TestXlsCases)
#include "test_xlscases.moc"
