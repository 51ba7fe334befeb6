// 年检查询 — TFormnjcx: the annual inspections, with 新增年检 (TFormxznj) and 修改年检 (TFormxgnj).
#pragma once
#include "vehiclewindows.h"

class TFormxznj : public VehicleDialog {
public:
    explicit TFormxznj(QWidget *parent = nullptr) : VehicleDialog(services::Kind::Inspection, false, parent) {}
};

class TFormxgnj : public VehicleDialog {
public:
    explicit TFormxgnj(QWidget *parent = nullptr) : VehicleDialog(services::Kind::Inspection, true, parent) {}
};

class TFormnjcx : public VehicleListWindow {
public:
    explicit TFormnjcx(QWidget *parent = nullptr) : VehicleListWindow(services::Kind::Inspection, parent) {}

protected:
    // change picks 修改年检 (VehicleDialog built with true), otherwise 新增年检 (false). The static_cast
    // gives both branches the common type, and the list window parents both dialogs.
    VehicleDialog *makeDialog(bool change) override
    {
        return change ? static_cast<VehicleDialog *>(new TFormxgnj(this)) : new TFormxznj(this);
    }
};

inline TFormnjcx *Formnjcx = nullptr;
