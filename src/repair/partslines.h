// The parts lines of the repair order being edited, over the scratch table wx_pjckbbd: before a
// row is written its amount becomes quantity x price; after it is written the totals are
// announced.
#pragma once
#include <QSqlTableModel>

class Tdbhouse;

class PartsLinesModel : public QSqlTableModel {
    Q_OBJECT
public:
    PartsLinesModel(Tdbhouse *house, QObject *parent = nullptr);
    bool submit() override;
    // Sums of quantity and amount over the scratch lines (0 when none).
    static void totals(Tdbhouse *house, double *sl, double *je);
    // The amount a line is written with: quantity x price to the cent when the line names a
    // part (no quantity or price counting as 0) or has a quantity; otherwise `typed`.
    // Text that is not a number leaves `typed` too.
    static QVariant amountOf(const QVariant &name, const QVariant &qty, const QVariant &price, const QVariant &typed);

signals:
    void totalsChanged(double sl, double je);

private:
    void computeAmount(QSqlRecord &rec);
    Tdbhouse *m_house;
};

namespace repair {
// The editor's lines model of the session, created on first use; it goes when the connection
// closes (a restore, for example) and is made anew on the next call.
PartsLinesModel *partsLines(Tdbhouse *house);
} // namespace repair
