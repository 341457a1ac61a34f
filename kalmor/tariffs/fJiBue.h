#pragma once
// The subscriber-type editor "用户类型": the tariff table 用户类型 with the installation, material
// and maintenance fees of main and extension sets, worked directly on the process-wide recordset
// of subscriber types. The shared level editor (ChargeLevelWindow) with the server's boxes, its
// heading and hints, and a type that subscribers still have kept from deletion.

#include "ChargeLevelWindow.h"

namespace tv::kalmor {

class fJiBue : public tariffs::ChargeLevelWindow {
    Q_OBJECT
public:
    static fJiBue* instance(bool create = true);
    explicit fJiBue(QWidget* parent = nullptr);

    // The installation, maintenance and material fees, of a main set and of an extension set.
    QLineEdit *txtZhuJiCZF = nullptr, *txtFenJiCZF = nullptr;
    QLineEdit *txtZhuJiWHF = nullptr, *txtFenJiWHF = nullptr;
    QLineEdit *txtZhuJiCLF = nullptr, *txtFenJiCLF = nullptr;

protected:
    bool refusesDeletion(const QString& name) override;
    bool removeRow(RecordSet& r, const QString& name) override;

private:
    int usersOfType(const QString& name);
    void refuseTypeInUse(const QString& name, int users);
};

} // namespace tv::kalmor
