// Renders the money-owed windows and dialogs with a few orders and goods-in documents
// offscreen into PNG files for a look: accounts_shots <folder>.
#include "accounts/dczyxx.h"
#include "accounts/ledger.h"
#include "accounts/xzhk.h"
#include "accounts/xzhk2.h"
#include "accounts/yfkgl.h"
#include "accounts/yskgl.h"
#include "fixture.h"
#include "shell/look.h"
#include "shell/main.h"
#include "shell/session.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

int main(int argc, char **argv)
{
    // The QApplication must exist before any widget, and applyLook runs before any window is made
    // so every shot carries the program's look.
    QApplication app(argc, argv);
    applyLook(app);
    // The folder comes from the first argument and defaults to the current folder; mkpath makes
    // any missing parents and does nothing if the folder already exists.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Four orders that leave different amounts once their receipts are added: 500 with 200
    // received owes 300; 1.10 is paid exactly; 1280.5 has nothing received; 360 with 400 received
    // is overpaid.
    const struct {
        const char *djh, *khmc, *cphm;
        double zje, fkje;
    } orders[] = {{"WX2412010100001", "张建国", "苏F12345", 500, 200}, {"WX2412010100002", "李秀英", "苏F88888", 1.10, 1.10},
                  {"WX2412010100003", "王志强", "苏FA6688", 1280.5, 0}, {"WX2412010100004", "陈海燕", "苏F5Q321", 360, 400}};
    for (const auto &o : orders) {
        // Each order is stored with nothing received (fkje 0, qkje = zje). Only orders over 1000,
        // here the third, start ticked (sfxz 1).
        fx.exec(QStringLiteral("insert into wx_khwxb (djh,khmc,khdh,cphm,wxlb,zje,fkje,qkje,drq,czy,sfxz) values (:d,:k,'13912345678',:c,'保养',:z,0,:z,:r,'管理员',:t)"),
                {{"d", o.djh}, {"k", QString::fromUtf8(o.khmc)}, {"c", QString::fromUtf8(o.cphm)}, {"z", o.zje}, {"r", today},
                 {"t", o.zje > 1000 ? 1 : 0}});
        fx.exec(QStringLiteral("insert into wx_gsmxb (djh,wxmc,bzmc,gsje,ssje,zmlb) values (:d,'更换机油机滤','机修一组',80,80,'')"), {{"d", o.djh}});
        fx.exec(QStringLiteral("insert into wx_pjckb (djh,spbh,spmc,xhgg,dw,sl,dj,je,zmlb) values (:d,'JY-01','全合成机油','5W-30 4L','桶',1,320,320,'')"), {{"d", o.djh}});
        // Received amounts go in through accounts::addEntry rather than straight into the order
        // row. An order with nothing received (the third) gets no receipt row.
        if (o.fkje != 0)
            accounts::addEntry(fx.house, accounts::receivables(),
                               {QString::fromLatin1(o.djh), QString::fromUtf8(o.khmc), QStringLiteral("13912345678"), {}, {},
                                QStringLiteral("现金"), QString::number(o.fkje), today},
                               session().dm, session().userid);
    }
    for (const char *djh : {"JH2412010100001", "JH2412010100002"}) {
        // The document number ending in 1 costs 1000 and the other 2450. The unit price is zje/10
        // because each line is 10 pieces.
        const double zje = QByteArray(djh).endsWith('1') ? 1000 : 2450;
        fx.exec(QStringLiteral("insert into jf_jhb (djh,spbh,spmc,xhgg,dw,sl,dj,je,drq,gysmc,lxdh,czy) values (:d,'JY-01','全合成机油','5W-30 4L','桶',10,:p,:z,:r,'顺达汽配商行','0513-85551234','管理员')"),
                {{"d", djh}, {"p", zje / 10}, {"z", zje}, {"r", today}});
        fx.exec(QStringLiteral("insert into y_rkhzb (djh,gysmc,lxdh,drq,zsl,zje,yfkje,wfkje,czy) values (:d,'顺达汽配商行','0513-85551234',:r,10,:z,0,:z,'管理员')"),
                {{"d", djh}, {"r", today}, {"z", zje}});
        // Both goods-in documents get a payment of 300 with the same typed number, so the payables
        // window lists one payment under each document.
        accounts::EntryInput in{QString::fromLatin1(djh), QStringLiteral("顺达汽配商行"), QStringLiteral("0513-85551234"), {},
                                QStringLiteral("SG-0001"), QStringLiteral("进货付款"), QStringLiteral("300"), today};
        accounts::addEntry(fx.house, accounts::payables(), in, session().dm, session().userid);
    }

    // Dialogs pass QSize(), which is invalid, so they keep their own size. Several processEvents
    // rounds let layout and painting settle before the grab. A second shot under the same name
    // overwrites the first file.
    const auto shot = [&](QWidget *w, const QString &name, QSize size = QSize(1366, 680)) {
        if (size.isValid())
            w->resize(size);
        w->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    // No event loop runs here, so deferred deletions are sent at once; otherwise they would wait
    // until the program ends.
    const auto closeNow = [](QWidget *w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // the tick box clicked on the third order
    const auto tickRow = [](QTableView *grid, int row) {
        // The click lands on the centre of the cell in column 0 of the given row.
        const QModelIndex tick = grid->model()->index(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(tick).center());
    };
    auto *ys = new TFormyskgl;
    shot(ys, QStringLiteral("yskgl"));
    tickRow(ys->m_documents, 2);
    // Reuses the name "yskgl", so the saved file shows the grid after the tick.
    shot(ys, QStringLiteral("yskgl"));
    ys->m_pages->setCurrentIndex(1);
    // The count runs after the switch to the second page, so that page shows its figures when
    // grabbed.
    ys->countOwed();
    shot(ys, QStringLiteral("yskgl_tj"));
    closeNow(ys);
    auto *yf = new TFormyfkgl;
    shot(yf, QStringLiteral("yfkgl"));
    yf->m_detailTabs->setCurrentIndex(1);
    shot(yf, QStringLiteral("yfkgl_jh"));
    closeNow(yf);

    TFormxzhk d1;
    // The arguments repeat the first order: total 500, received 200, owed 300.
    d1.start(QStringLiteral("WX2412010100001"), QStringLiteral("张建国"), QStringLiteral("13912345678"), 500, 200, 300);
    d1.Edit8->setText(QStringLiteral("现金"));
    d1.Edit9->setText(QStringLiteral("100"));
    shot(&d1, QStringLiteral("xzhk"), QSize());
    TFormxzhk2 d2;
    d2.start(QStringLiteral("JH2412010100001"), QStringLiteral("顺达汽配商行"), QStringLiteral("0513-85551234"), 1000, 300, 700);
    shot(&d2, QStringLiteral("xzhk2"), QSize());
    TFormdczyxx picker;
    picker.showRows(accounts::lookupSummaries(*fx.house, QString()));
    shot(&picker, QStringLiteral("dczyxx"), QSize());
    // Exits without entering the event loop, since the files are already written.
    return 0;
}
