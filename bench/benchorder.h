// The order the save benchmarks save, on either engine: the editor's scratch tables as the
// operator leaves them before saving (50 parts lines of stocked catalogue items, 3 labour
// lines) and the order's header.
#pragma once
#include "repair/wxglops.h"
#include "shell/dbware.h"

#include <QDate>
#include <QSqlQuery>
#include <QTime>

namespace bench {
inline void fillScratch(Tdbhouse *house)
{
    repair::clearScratch(house);
    const auto exec = [&](const QString &sql) {
        QSqlQuery q(house->db());
        if (!q.exec(sql))
            throw DbError(sql);
    };
    exec(QStringLiteral("insert into wx_pjckbbd(spbh,spmc,dw,sl,dj,je,zmlb,djh,xhgg,jhdj,lb) "
                        "select s.spbh,s.spmc,s.dw,2,s.dj,2*s.dj,'','',s.xhgg,s.jhdj,s.lb "
                        "from jf_spmcb s join jf_kcb k on k.spbh=s.spbh order by s.spbh limit 50"));
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("insert into wx_gsmxbbd(djh,wxmc,bzmc,gsje,ssje,zmlb,tcbl,tcje) "
                            "values('','项目%1','机修一组',100,100,'',10,10)").arg(i));
}

inline repair::OrderHeader orderHeader(const QString &djh)
{
    repair::OrderHeader h;
    h.djh = djh;
    h.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    h.khmc = QStringLiteral("王伟");
    h.khdh = QStringLiteral("13900000000");
    h.khdz = QStringLiteral("杭州市文三路1号");
    h.wxsj = h.drq;
    h.wxsjTime = QTime(9, 30);
    h.cx = QStringLiteral("大众帕萨特");
    h.cphm = QStringLiteral("浙A00001");
    h.xxlc = QStringLiteral("52000");
    h.wxlb = QStringLiteral("保养");
    h.zje = QStringLiteral("1000");
    h.fkje = QStringLiteral("500");
    h.zjez = QStringLiteral("1000");
    h.bxxm = QStringLiteral("保养换油");
    return h;
}
} // namespace bench
