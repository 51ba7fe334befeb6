// 保险信息 — TFormbxcx: the insurance policies, with 新增保险 (TFormxzbx) and 修改保险 (TFormxgbx).
#pragma once
#include "vehiclewindows.h"

// Binds the shared vehicle list window and dialog to the insurance kind. TFormbxcx lists the
// policies, and its makeDialog gives the change dialog TFormxgbx when change is true, else the
// new-policy dialog TFormxzbx, with the list window as parent.
class TFormxzbx : public VehicleDialog {
public:
    explicit TFormxzbx(QWidget *parent = nullptr) : VehicleDialog(services::Kind::Insurance, false, parent) {}
};

class TFormxgbx : public VehicleDialog {
public:
    explicit TFormxgbx(QWidget *parent = nullptr) : VehicleDialog(services::Kind::Insurance, true, parent) {}
};

class TFormbxcx : public VehicleListWindow {
public:
    explicit TFormbxcx(QWidget *parent = nullptr) : VehicleListWindow(services::Kind::Insurance, parent) {}

protected:
    VehicleDialog *makeDialog(bool change) override
    {
        return change ? static_cast<VehicleDialog *>(new TFormxgbx(this)) : new TFormxzbx(this);
    }
};

inline TFormbxcx *Formbxcx = nullptr;
