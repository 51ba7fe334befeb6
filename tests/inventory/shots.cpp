// Renders the stocktake, exchange-goods and employee windows with sample rows into PNG files
// for a look (not a test): stock_shots <folder>.
#include "customers/employees.h"
#include "customers/xzyg.h"
#include "customers/ygcx.h"
#include "fixture.h"
#include "inventory/ckpd.h"
#include "inventory/exchangegoods.h"
#include "inventory/spcx.h"
#include "inventory/stocktake.h"
#include "inventory/xgsp.h"
#include "inventory/xzpd.h"
#include "inventory/xzsp.h"
#include "shell/look.h"
#include "shell/main.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTest>

// Fills a fixture database with sample items, stocktakes, exchange goods and employees, then shows
// each window and saves it as a PNG in the folder given as the first argument.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyLook(app);
    // Without an argument, the images go to the current folder; mkpath creates the folder and its
    // parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    // A default QSize() is invalid, so dialogs passed with it keep their own size; processEvents
    // lets layout and painting finish before grab.
    const auto shot = [&](QWidget *w, const QString &name, QSize size = QSize(1366, 680)) {
        if (size.isValid())
            w->resize(size);
        w->show();
        QApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };

    const QList<ItemKey> items = {
        {QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W712")},
        {QStringLiteral("P02"), QStringLiteral("刹车片"), QStringLiteral("前轮 陶瓷")},
        {QStringLiteral("P03"), QStringLiteral("火花塞"), QStringLiteral("铱金 ILKAR7B11")},
    };
    for (const ItemKey &k : items) {
        // Items are inserted with SQL at cost 12.5, each with a stock row of 10 worth 125, which
        // is 10 × 12.5.
        fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,lb) values (:b,:m,:g,'个',12.5,'产品类')"),
                {{"b", k.spbh}, {"m", k.spmc}, {"g", k.xhgg}});
        stock::createRow(fx.house, k, QStringLiteral("个"), stock::kProduct, 10, 125);
    }
    const QDate today = QDate::currentDate();
    inventory::saveStocktake(fx.house, {items[0], QStringLiteral("个"), QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("月底盘点，少3个")}, today);
    inventory::saveStocktake(fx.house, {items[1], QStringLiteral("个"), QStringLiteral("10"), QStringLiteral("12.5"), QString()}, today);
    inventory::saveStocktake(fx.house, {items[2], QStringLiteral("个"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("无差异")}, today);
    inventory::addExchangeGood(fx.house, {QStringLiteral("洗车卡"), QStringLiteral("xck"), QStringLiteral("30"), QStringLiteral("300")});
    inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QStringLiteral("25.5"), QStringLiteral("200")});
    customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("13800138000"), QStringLiteral("机修")});
    customers::saveEmployee(fx.house, {QStringLiteral("李小明"), QStringLiteral("lxm"), QStringLiteral("微信 lxm88"), QStringLiteral("钣金喷漆")});

    auto *ckpd = new TFormckpd;
    shot(ckpd, QStringLiteral("ckpd"));
    auto *xzpd = new TFormxzpd;
    // xzpd is shot empty first and then again after a lookup; the second image is saved by hand
    // because the window is already shown.
    shot(xzpd, QStringLiteral("xzpd_empty"), QSize());
    xzpd->Edit1->setText(QStringLiteral("火花"));
    xzpd->lookup();
    xzpd->Edit6->setText(QStringLiteral("6"));
    QApplication::processEvents();
    xzpd->grab().save(out + QStringLiteral("/xzpd_lookup.png"));
    shot(new TFormspcx, QStringLiteral("spcx"));
    auto *xzsp = new TFormxzsp;
    xzsp->Edit1->setText(QStringLiteral("保温杯"));
    shot(xzsp, QStringLiteral("xzsp"), QSize());
    auto *xgsp = new TFormxgsp;
    xgsp->Edit1->setText(QStringLiteral("雨伞"));
    xgsp->Edit2->setText(QStringLiteral("ys"));
    xgsp->Edit3->setText(QStringLiteral("25.5"));
    xgsp->Edit4->setText(QStringLiteral("200"));
    shot(xgsp, QStringLiteral("xgsp"), QSize());
    shot(new TFormygcx, QStringLiteral("ygcx"));
    auto *xzyg = new TFormxzyg;
    xzyg->Edit1->setText(QStringLiteral("王五"));
    shot(xzyg, QStringLiteral("xzyg"), QSize());
    // The windows made with new are never closed; the program ends after the last image.
    return 0;
}
