// The customer look-up of the services dialogs: the customers whose name, telephone or plate
// start with the typed text; one found is taken, otherwise the operator picks one.
#pragma once
#include <QString>

class QWidget;

struct CustomerChoice {
    QString khmc, khdh, cph;
};

// False when the search failed (its message shown), nothing was picked or the pick cancelled.
bool ChooseCustomer(QWidget *parent, const QString &typed, CustomerChoice *chosen);
