// Where the program keeps its data: the portable program folder, the installed program's data
// and configuration folders, a folder given by --data-dir; one running program per data folder.
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_root = m_tmp.path() + QStringLiteral("/根 目录/");
        // The operator's own folders, as the desktop names them.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + QStringLiteral("home/.local/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + QStringLiteral("home/.config")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root + QStringLiteral("system/share")));
        QCoreApplication::setApplicationName(QStringLiteral("qinghe"));
        // A portable program folder: the program with dat/ beside it.
        QDir().mkpath(m_root + QStringLiteral("便携/dat"));
        QDir().mkpath(m_root + QStringLiteral("便携/report"));
        // An installed program: bin/ and share/qinghe/ under one prefix.
        QDir().mkpath(m_root + QStringLiteral("usr/bin"));
        QDir().mkpath(m_root + QStringLiteral("usr/share/qinghe/report"));
        // A program elsewhere whose delivered files are in the system's data folders.
        QDir().mkpath(m_root + QStringLiteral("opt/qinghe"));
        QDir().mkpath(m_root + QStringLiteral("system/share/qinghe/report"));
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("dataDirOption");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("share");
        const auto P = int(paths::Mode::Portable), I = int(paths::Mode::Installed), C = int(paths::Mode::Chosen);
        QTest::newRow("program folder holding dat/")
            << "便携/qinghe" << "" << P << "便携/" << "便携/qinghe.ini" << "便携/";
        QTest::newRow("renamed program keeps its own settings file")
            << "便携/修理厂" << "" << P << "便携/" << "便携/修理厂.ini" << "便携/";
        QTest::newRow("installed under a prefix")
            << "usr/bin/qinghe" << "" << I << "home/.local/share/qinghe/" << "home/.config/qinghe/qinghe.ini"
            << "usr/share/qinghe/";
        QTest::newRow("installed, delivered files in the system's data folders")
            << "opt/qinghe/qinghe" << "" << I << "home/.local/share/qinghe/" << "home/.config/qinghe/qinghe.ini"
            << "system/share/qinghe/";
        QTest::newRow("--data-dir, installed program")
            << "usr/bin/qinghe" << "第二块硬盘/数据" << C << "第二块硬盘/数据/" << "第二块硬盘/数据/qinghe.ini"
            << "usr/share/qinghe/";
        QTest::newRow("--data-dir wins over a dat/ beside the program")
            << "便携/qinghe" << "别处" << C << "别处/" << "别处/qinghe.ini" << "便携/";
    }

    void layouts()
    {
        QFETCH(QString, program);
        QFETCH(QString, dataDirOption);
        QFETCH(int, mode);
        QFETCH(QString, data);
        QFETCH(QString, settings);
        QFETCH(QString, share);
        const paths::Layout l = paths::resolve(m_root + program, dataDirOption.isEmpty() ? QString() : m_root + dataDirOption);
        QCOMPARE(int(l.mode), mode);
        QCOMPARE(l.dataDir, m_root + data);
        QCOMPARE(l.settingsFile, m_root + settings);
        QCOMPARE(QDir::cleanPath(l.shareDir) + QLatin1Char('/'), m_root + share);
    }

    // The installed program's own data folder is no place of delivered files, even when it
    // holds the workshop's edited templates.
    void dataFolderIsNotTheShareFolder()
    {
        QDir().mkpath(m_root + QStringLiteral("home/.local/share/qinghe/report"));
        QDir().mkpath(m_root + QStringLiteral("bare/bin"));
        const paths::Layout l = paths::resolve(m_root + QStringLiteral("bare/bin/qinghe"));
        QCOMPARE(l.mode, paths::Mode::Installed);
        QCOMPARE(QDir::cleanPath(l.shareDir) + QLatin1Char('/'), m_root + QStringLiteral("system/share/qinghe/"));
    }

    // Tests and tools set only the data folder: the share folder follows it unless one was
    // installed; an empty folder is the running program's own again.
    void dataFolderSetByTests()
    {
        paths::Layout l;
        l.mode = paths::Mode::Installed;
        l.dataDir = m_root + QStringLiteral("t/data");
        l.shareDir = m_root + QStringLiteral("t/share");
        paths::install(l);
        paths::setDataDir(m_root + QStringLiteral("t/other"));
        QCOMPARE(paths::dataDir(), m_root + QStringLiteral("t/other/"));
        QCOMPARE(paths::shareDir(), m_root + QStringLiteral("t/share/"));

        paths::install(paths::Layout());
        paths::setDataDir(m_root + QStringLiteral("t/other"));
        QCOMPARE(paths::shareDir(), m_root + QStringLiteral("t/other/"));
        QCOMPARE(paths::startFolder(), m_root + QStringLiteral("t/other/"));
        paths::setDataDir(QString());
        QCOMPARE(paths::dataDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        QCOMPARE(paths::shareDir(), paths::dataDir());
    }

    // One key per data folder, however the folder is written; another folder, another key.
    void instanceKeys()
    {
        QDir().mkpath(m_root + QStringLiteral("k/a"));
        QDir().mkpath(m_root + QStringLiteral("k/b"));
        const QString a = paths::instanceKey(m_root + QStringLiteral("k/a/"));
        QCOMPARE(paths::instanceKey(m_root + QStringLiteral("k/b/../a")), a);
        QCOMPARE(paths::instanceKey(m_root + QStringLiteral("k/a")), a);
        QVERIFY(paths::instanceKey(m_root + QStringLiteral("k/b/")) != a);
        QVERIFY(a.size() < 64); // a socket's path has a short limit
    }

private:
    QTemporaryDir m_tmp;
    QString m_root;
};

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
