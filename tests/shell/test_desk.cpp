// What an operator meets outside the business windows: Qt's own dialogs in Chinese, message
// boxes that show all of their text, and files the desktop cannot open.
#include "scriptedprompts.h"

#include "shell/look.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Exercises what surrounds the business windows: Qt's stock dialogs and menus once Qt's Chinese
// translations are installed, message boxes sized by fitMessageBox, openOrShowPath when the
// desktop cannot open a folder, and the geometry of a row holding a date field's button. Tests
// that may raise prompts first construct a ScriptedPrompts, whose shown and opened lists they read
// and whose desktopOpens flag they set. Widget checks show the window and wait for it to be
// exposed or active before reading sizes or grabbing pictures, since geometry is settled only
// then.
class TestDesk : public QObject {
    Q_OBJECT
private slots:
    void qtDialogsSpeakChinese();
    void messageBoxShowsAllItsText_data();
    void messageBoxShowsAllItsText();
    void openingTellsWhereWhenNothingOpens();
    void dateButtonKeepsItsPlace();
};

void TestDesk::qtDialogsSpeakChinese()
{
    // installQtTranslations must report success; without it every later text check would meet the
    // English originals and fail.
    QVERIFY2(installQtTranslations(*qApp), "Qt's Chinese translations (qt6-translations-l10n) are installed");
    // the file dialog the exports use
    QFileDialog dialog(nullptr, QStringLiteral("导出"));
    // The non-native dialog is forced so its widgets, including the label named lookInLabel, exist
    // as Qt children that findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    // Any label text is accepted that differs from the English original and holds at least one
    // character of the CJK Unified Ideographs block U+4E00 to U+9FFF.
    QVERIFY2(lookIn->text() != QStringLiteral("Look &in:") && lookIn->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
             qPrintable(lookIn->text()));
    // the print dialog
    QPrinter printer;
    QPrintDialog print(&printer);
    // Shown so that isVisible can separate the buttons the dialog really displays from hidden
    // ones.
    print.show();
    QStringList buttons;
    for (const QPushButton *b : print.findChildren<QPushButton *>())
        if (b->isVisible())
            buttons << b->text();
    // Exactly one visible button may carry the Print text and exactly one the Cancel text; on
    // failure every visible button text is listed, joined by bars.
    QVERIFY2(buttons.filter(QStringLiteral("打印")).size() == 1 && buttons.filter(QStringLiteral("取消")).size() == 1,
             qPrintable(buttons.join('|')));
    QVERIFY2(!print.windowTitle().contains(QStringLiteral("Print")), qPrintable(print.windowTitle()));
    // pictures for whoever wants to look
    const QString shots = qEnvironmentVariable("QH_DESK_SHOTS");
    // Pictures are taken only when QH_DESK_SHOTS names a folder; the file names are fixed, so a
    // later run overwrites them.
    if (!shots.isEmpty()) {
        dialog.resize(760, 460);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(shots + QStringLiteral("/file-dialog.png"));
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        print.grab().save(shots + QStringLiteral("/print-dialog.png"));
    }
    print.hide();
    // the standard buttons
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // a text field's context menu
    QLineEdit edit;
    // createStandardContextMenu hands the menu to the caller, which is why it is deleted once its
    // texts are copied.
    QMenu *menu = edit.createStandardContextMenu();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    delete menu;
    QVERIFY2(!texts.filter(QStringLiteral("粘贴")).isEmpty(), qPrintable(texts.join(' ')));
}

void TestDesk::messageBoxShowsAllItsText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // A 400-digit run has no space to break at, so the box must wrap a single unbroken word.
    QTest::newRow("400-digit price") << "提示" << QStringLiteral("单价不是有效的数字：%1").arg(QString(400, QLatin1Char('9')));
    // The title is longer than the body, so the box width must come from the title; see the title
    // bar check in the test.
    QTest::newRow("title longer than text") << "客户资料导入失败，请检查导入模板中的列名与数据格式是否正确" << "不能导入。";
    QTest::newRow("path without spaces")
        << "错误" << QStringLiteral("无法写入文件：/home/qinghe/%1/导出.xls").arg(QString(120, QChar(0x76EE)));
}

void TestDesk::messageBoxShowsAllItsText()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    fitMessageBox(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // the whole text is on screen: the label is inside the box and tall enough for its lines
    QVERIFY(box.rect().contains(label->geometry()));
    // heightForWidth gives the height the wrapped text needs at the label's current width; a label
    // shorter than that would clip lines.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(label->width()).arg(label->heightForWidth(label->width())).arg(label->height())));
    QVERIFY(box.width() <= box.screen()->availableGeometry().width());
    // and the title fits the title bar
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    // The box must be as wide as the title plus 100 px, capped at nine tenths of the screen: a 600
    // px title on a 1920 px screen needs 700 px, a 2000 px title needs min(2100, 1728) = 1728 px.
    QVERIFY(box.width() >= std::min(fm.horizontalAdvance(title) + 100, box.screen()->availableGeometry().width() * 9 / 10));
    // nothing of the text is lost to the wrapping aids
    QCOMPARE(label->text().remove(QChar(0x200B)), text);
}

void TestDesk::openingTellsWhereWhenNothingOpens()
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/操作说明");
    QVERIFY(QDir().mkpath(folder));
    // the desktop opens it: nothing to say
    QVERIFY(openOrShowPath(folder));
    QVERIFY(prompts.shown.isEmpty());
    // no file manager: the operator learns where the folder is
    prompts.desktopOpens = false;
    QVERIFY(!openOrShowPath(folder));
    // Two open attempts are recorded, both for the folder itself rather than a parent or a file
    // inside it.
    QCOMPARE(prompts.opened, QStringList({folder, folder}));
    // The fallback prompt must give the path with the platform's separators and call it a folder.
    QVERIFY(prompts.lastShown().contains(QDir::toNativeSeparators(folder)));
    QVERIFY(prompts.lastShown().contains(QStringLiteral("文件夹")));
}

void TestDesk::dateButtonKeepsItsPlace()
{
    ScriptedPrompts prompts;
    QWidget form;
    auto *row = new QHBoxLayout(&form);
    auto *date = new QLineEdit(&form);
    auto *button = new QPushButton(QStringLiteral(">>>"), &form);
    auto *next = new QLineEdit(&form);
    row->addWidget(date);
    row->addWidget(button);
    row->addWidget(next);
    row->addStretch();
    // DateField is given the date edit, the field after it and the button; the test only watches
    // the button hide when focus leaves the date and reappear when it returns.
    new DateField(date, next, button);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    next->setFocus();
    // QTRY_VERIFY polls because the button's visibility changes only after the focus events are
    // processed.
    QTRY_VERIFY(!button->isVisible());
    QTest::qWait(50); // the layout settles
    const QRect before = next->geometry();
    date->setFocus();
    QTRY_VERIFY(button->isVisible());
    QTest::qWait(50);
    // The next field must sit where it sat while the button was hidden, so the row keeps the
    // button's space even when it is invisible.
    QCOMPARE(next->geometry(), before);
}

QTEST_MAIN(TestDesk)
#include "test_desk.moc"
