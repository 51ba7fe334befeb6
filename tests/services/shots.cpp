// Renders the vehicle-service windows, dialogs and the two expiry notices offscreen into PNG
// files, with data, for a look: services_shots <folder>.
#include "fixture.h"
#include "services/bxcx.h"
#include "services/dqts.h"
#include "services/hfcx.h"
#include "services/njcx.h"
#include "services/register.h"
#include "services/servicesops.h"
#include "services/xzhf.h"
#include "shell/dbware.h"
#include "shell/look.h"
#include "shell/main.h"
#include "shell/notice.h"
#include "shell/session.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using services::Kind;

namespace {
// Dates are counted from the day the program runs, so the seeded due dates always fall around
// today whenever the shots are taken; the text is zero-padded yyyy-MM-dd.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyLook(app);
    // The first argument names the output folder, defaulting to the current directory; mkpath
    // creates any missing parent folders and succeeds if the folder already exists.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    fx.settings->str_tqs = QStringLiteral("10");
    const QStringList plates = {QStringLiteral("浙A12345"), QStringLiteral("浙B66666"), QStringLiteral("沪C88888"),
                                QStringLiteral("苏E20001")};
    // Four plates and two kinds give eight records, one policy and one inspection per plate. For i
    // = 0..3 the due dates are today -5, +1, +7 and +13 days, and the service dates are -300,
    // -260, -220 and -180 days.
    for (int i = 0; i < plates.size(); ++i) {
        for (Kind k : {Kind::Insurance, Kind::Inspection}) {
            services::VehicleRecord r;
            r.cphm = plates[i];
            r.khmc = QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")}[i];
            r.khdh = QStringLiteral("1380000000%1").arg(i);
            // For example, i = 0 gives PDAA20251000 for the policy, and i = 3 gives NJ1003 for the
            // inspection.
            r.number = (k == Kind::Insurance ? QStringLiteral("PDAA2025%1") : QStringLiteral("NJ%1")).arg(1000 + i);
            r.date = day(-300 + 40 * i);
            r.kind = QStringLiteral("交强险");
            r.company = k == Kind::Insurance ? QStringLiteral("中国人民财产保险") : QStringLiteral("市车辆管理所");
            // The amounts are 950, 1070, 1190 and 1310; the second one reappears in the change
            // dialog below.
            r.amount = QString::number(950 + 120 * i);
            r.jsr = QStringLiteral("管理员");
            r.dueDate = day(-5 + 6 * i);
            r.bz = i == 0 ? QStringLiteral("已电话通知") : QString();
            services::addRecord(dbhouse, k, r, session().loginuser);
        }
    }
    // Only the insurance due row of the first plate is marked handled, so the windows show one
    // handled row beside the unhandled ones.
    fx.exec(QStringLiteral("update cl_bxdqb set sfcl='是' where cphm='浙A12345'"));
    // An order six days old for the same customer gives the order visit below an order to belong
    // to. orderVisit later reads it back by this number.
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh) values ('WX2512010001', :d, '张三', '13800000000')"),
            {{"d", day(-6)}});
    // The positional fields run name, telephone, order number, order date, visit date and visitor,
    // then the visit text, a further text and the rating.
    services::saveOrderVisit(dbhouse, {QStringLiteral("张三"), QStringLiteral("13800000000"), QStringLiteral("WX2512010001"), day(-6),
                                       day(-2), QStringLiteral("管理员"), QStringLiteral("询问刹车片更换后的使用情况，客户反映良好。"),
                                       QStringLiteral("希望周末也能预约"), QStringLiteral("非常满意")});
    // The two empty fields leave the order number and order date blank, making this a visit not
    // tied to any order.
    services::addOtherVisit(dbhouse, {QStringLiteral("李四"), QStringLiteral("13800000001"), {}, {}, day(-1), QStringLiteral("管理员"),
                                      QStringLiteral("年检到期提醒"), QString(), QStringLiteral("满意")});

    // A default-constructed QSize is invalid, so passing {} skips the resize and lets a dialog
    // keep its own size. Five rounds of event processing let layout and queued updates settle
    // before grab() renders the widget into the PNG.
    const auto shot = [&](QWidget *w, const QString &name, QSize size = QSize(1366, 680)) {
        if (size.isValid())
            w->resize(size);
        w->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    auto *bx = new TFormbxcx;
    shot(bx, QStringLiteral("bxcx"));
    auto *nj = new TFormnjcx;
    shot(nj, QStringLiteral("njcx"));
    auto *dq = new TFormdqts;
    // The combo box is emptied and the query rerun before the shot, so the insurance list is taken
    // with that box empty.
    dq->openOnTab(0);
    dq->ComboBox2->setCurrentText(QString());
    dq->query(0);
    shot(dq, QStringLiteral("dqts_insurance"));
    // The same window is reused; switching the tab gives the inspection shot.
    dq->openOnTab(1);
    shot(dq, QStringLiteral("dqts_inspection"));
    shot(new TFormhfcx, QStringLiteral("hfcx"));

    TFormxzbx xzbx;
    shot(&xzbx, QStringLiteral("xzbx"), {});
    TFormxgbx xgbx;
    // These values repeat the seeded record of plates[1]: number 1001, amount 950 + 120 = 1070,
    // service date -260 and due date -5 + 6 = +1 day.
    xgbx.setRecord({plates[1], QStringLiteral("李四"), QStringLiteral("13800000001"), QStringLiteral("PDAA20251001"), day(-260),
                    QStringLiteral("交强险"), QStringLiteral("中国人民财产保险"), QStringLiteral("1070"), QStringLiteral("管理员"), day(1),
                    QString()});
    shot(&xgbx, QStringLiteral("xgbx"), {});
    TFormxznj xznj;
    shot(&xznj, QStringLiteral("xznj"), {});
    TFormxgnj xgnj;
    shot(&xgnj, QStringLiteral("xgnj"), {});
    TFormxzhf xzhf;
    services::Visit v;
    // This loads the visit saved above for the order, and both the new-visit and the change-visit
    // dialogs open on it.
    services::orderVisit(dbhouse, QStringLiteral("WX2512010001"), &v);
    xzhf.setVisit(v);
    shot(&xzhf, QStringLiteral("xzhf"), {});
    TFormxzhf2 xzhf2;
    shot(&xzhf2, QStringLiteral("xzhf2"), {});
    TFormxghf xghf;
    xghf.setVisit(v);
    shot(&xghf, QStringLiteral("xghf"), {});

    // The frame's announcement with both notices due, stacked in the work area's corner.
    TFormmain frame;
    frame.setLoginAtStart(false);
    registerServicesWindows(&frame);
    frame.resize(1366, 768);
    frame.show();
    frame.announceExpiries();
    QTest::qWait(600); // the slide-in
    shot(&frame, QStringLiteral("notices_in_frame"), {});
    shot(frame.insuranceNotice(), QStringLiteral("notice_insurance"), {});
    shot(frame.inspectionNotice(), QStringLiteral("notice_inspection"), {});
    // The resting positions are printed so the stacking of the two notices can be checked without
    // opening the images.
    std::printf("insurance notice at %d,%d; inspection notice at %d,%d\n", frame.insuranceNotice()->restingGeometry().x(),
                frame.insuranceNotice()->restingGeometry().y(), frame.inspectionNotice()->restingGeometry().x(),
                frame.inspectionNotice()->restingGeometry().y());
    delete bx;
    delete nj;
    delete dq;
    return 0;
}
