// The repair order editor from the keyboard: the keys of the frequent actions press their
// buttons from any field, and Esc closes the editor only while no lines are typed.
#include "fixture.h"
#include "shell/docnumbers.h"
#include "repair/cxts.h"
#include "repair/printhook.h"
#include "repair/wxgl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlTableModel>
#include <QtTest>

class TestEditorKeys : public QObject {
    Q_OBJECT
private slots:
    void keysPressTheirButtons();
    void escapeClosesOnlyWithoutLines_data();
    void escapeClosesOnlyWithoutLines();
};

namespace {
TFormwxgl *openEditor()
{
    auto *w = new TFormwxgl;
    w->resize(1366, 768);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("editor not active");
    return w;
}
} // namespace

void TestEditorKeys::keysPressTheirButtons()
{
    Fixture fx;
    QPointer<TFormwxgl> w = openEditor();
    QList<RepairPrintKind> printed;
    repairPrintHook = [&](TFormwxgl &, RepairPrintKind k) { printed << k; };
    // typing in the customer field, the keys act on the whole order
    w->m_customer->setFocus();
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_plate->setText(QStringLiteral("沪A1"));

    QTest::keyClick(w->m_customer, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printed, QList<RepairPrintKind>({RepairPrintKind::Preview}));

    fx.prompts.questionAnswers << true << false; // save: yes; approval form: no
    QTest::keyClick(w->m_customer, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("khmc='张三'")), 1);
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken()); // saved and reset: the next one is numbered at its save

    w->m_customer->setText(QStringLiteral("李四"));
    QTest::keyClick(w->m_plate, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(w->m_customer->text().isEmpty());

    bool searched = false;
    fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        searched = qobject_cast<TFormcxts *>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w->m_customer, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(searched);
    // every key names itself on its button
    QVERIFY(w->m_save->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)));
    repairPrintHook = nullptr;
    delete w;
}

void TestEditorKeys::escapeClosesOnlyWithoutLines_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("closes");
    QTest::newRow("blank order") << "" << true;
    QTest::newRow("a parts line named") << "spmc" << false;
    QTest::newRow("a parts line numbered") << "spbh" << false;
}

void TestEditorKeys::escapeClosesOnlyWithoutLines()
{
    QFETCH(QString, field);
    QFETCH(bool, closes);
    Fixture fx;
    QPointer<TFormwxgl> w = openEditor();
    if (!field.isEmpty()) {
        QSqlTableModel *m = w->partsModel();
        QVERIFY(m->setData(m->index(0, m->fieldIndex(field)), QStringLiteral("机油")));
        QVERIFY(m->submitAll());
    }
    w->m_customer->setFocus();
    QTest::keyClick(w->m_customer, Qt::Key_Escape);
    QApplication::processEvents();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull(), closes);
    delete w;
}

QTEST_MAIN(TestEditorKeys)
#include "test_editorkeys.moc"
