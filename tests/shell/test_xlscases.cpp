// Spreadsheet files that crashed or exhausted the readers (and every crash the fuzzers found):
// each one is refused with the reader's error, quickly, and the program goes on.
#include "shell/xls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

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
        QVERIFY(sheet.setCell(kXlsMaxRows - 1, kXlsMaxColumns - 1, QStringLiteral(" x ")));
        QCOMPARE(sheet.rowCount(), kXlsMaxRows);
        QCOMPARE(sheet.cell(kXlsMaxColumns - 1, kXlsMaxRows - 1), QStringLiteral("x"));
        QVERIFY(!sheet.setCell(kXlsMaxRows, 0, QStringLiteral("y")));
        QVERIFY(!sheet.setCell(0, kXlsMaxColumns, QStringLiteral("y")));
        QCOMPARE(sheet.cell(5, 5), QString());
    }
};

QTEST_GUILESS_MAIN(TestXlsCases)
#include "test_xlscases.moc"
