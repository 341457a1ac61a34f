/*
 * Asks for the server or the local file and leaves the answer in two places: bLinkSql for this
 * run, and the stored LinkData setting, which preselects a button the next time the window opens.
 * The constructor builds the controls and reads the setting. Both ways out save the button as it
 * stands, but bLinkSql changes just on OK.
 */
#include "fLinkData.h"

#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fMain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::kalmor {

bool fLinkData::bLinkSql = false;

fLinkData::fLinkData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fLinkData"));
    setWindowTitle(QStringLiteral("连接数据"));

    auto* frame = new QGroupBox(QStringLiteral("选择数据"), this);
    auto* fv = new QVBoxLayout(frame);
    // Both buttons have the frame as parent, so checking one clears the other. That is why reading
    // optData[0] alone is enough to tell the choice.
    optData[0] = new QRadioButton(QStringLiteral("SqlServer数据库；"), frame);
    optData[0]->setObjectName(QStringLiteral("optData0"));
    optData[1] = new QRadioButton(QStringLiteral("连接本地数据库；"), frame);
    optData[1]->setObjectName(QStringLiteral("optData1"));
    fv->addWidget(optData[0]);
    fv->addWidget(optData[1]);

    auto* hint = new QLabel(
        QStringLiteral(
            "  请按配置方法创建SQLServer数据库，或选择连接本地数据库'Tv.mdb(必须将Tv.mdb放在安装目录下)"),
        this);
    hint->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("确定 &O"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消 &C"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Without autoDefault, Enter goes to OK even while Cancel has the focus.
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &fLinkData::accept);
    connect(CancelButton, &QPushButton::clicked, this, &fLinkData::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(frame);
    left->addWidget(hint);
    auto* h = new QHBoxLayout(this);
    h->addLayout(left, 1);
    h->addLayout(buttons);
    setMinimumWidth(420);

    // With no stored value this is false, and the local file is preselected.
    const bool sql =
        Settings::getBool(kProgramApp, QStringLiteral("System"), QStringLiteral("LinkData"), false);
    optData[sql ? 0 : 1]->setChecked(true);
}

void fLinkData::saveChoice() {
    Settings::saveBool(kProgramApp, QStringLiteral("System"), QStringLiteral("LinkData"),
                       optData[0]->isChecked());
}

void fLinkData::accept() {
    bLinkSql = optData[0]->isChecked();
    // The choice holds for this run even when the store does not keep it; the clerk is told.
    trapped([this] { saveChoice(); });
    QDialog::accept();
}

void fLinkData::reject() {
    // bUnload tells the login window that the choice was cancelled, so it gives up instead of
    // asking for a server name.
    if (fMain* m = fMain::instance())
        m->bUnload = true;
    saveChoice();
    QDialog::reject();
}

} // namespace tv::kalmor
