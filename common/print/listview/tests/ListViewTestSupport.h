#pragma once
// Fixtures shared by the list viewer's tests: a fresh main window per test and small result tables.

#include "ListTable.h"
#include "Shared.h"
#include "TestSupport.h"
#include "MainFrame.h"
#include "fPView.h"
#include "fToList.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <memory>

namespace listtest {

// The words of a register whose lists name 性别 (the plain filling only) and 接通状态.
inline tv::EditionWords testWords()
{
    const tv::CellWord connected{QStringLiteral("接通状态"), QStringLiteral("接通中"), QStringLiteral("已报停")};
    const tv::CellWord gender{QStringLiteral("性别"), QStringLiteral("女"), QStringLiteral("男")};
    return tv::EditionWords{{gender, connected}, {connected}};
}

class ViewerTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        tv::setEditionWords(testWords());
        main = std::make_unique<tv::MainFrame>();
        main->show();
        tv::Shared::bFieldHide.clear();
    }
    void TearDown() override
    {
        if (auto* c = tv::fToList::current())
            delete c;
        main.reset(); // takes the viewer with it
        QCoreApplication::processEvents();
        tv::Shared::bFieldHide.clear();
        DialogTest::TearDown();
    }
    tv::fPView& viewer() { return tv::fPView::instance(); }
    std::unique_ptr<tv::MainFrame> main;
};

// Subscribers: 户号 H0001.., 名称, 接通状态 (alternating 1/0), 金额 (i × 1.5).
inline tv::ListTable subscribers(int n)
{
    tv::ListTable t;
    t.fields = {{QStringLiteral("户号"), tv::FieldKind::Text},
                {QStringLiteral("名称"), tv::FieldKind::Text},
                {QStringLiteral("接通状态"), tv::FieldKind::TinyInt},
                {QStringLiteral("金额"), tv::FieldKind::Currency}};
    for (int i = 1; i <= n; ++i)
        t.rows << QList<QVariant>{QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("用户%1").arg(i), i % 2,
                                  QStringLiteral("%1").arg(i * 1.5)};
    return t;
}

inline QStringList column(const QTreeWidget* l, int c)
{
    QStringList out;
    for (int r = 0; r < l->topLevelItemCount(); ++r)
        out << l->topLevelItem(r)->text(c);
    return out;
}

inline QStringList headers(const QTreeWidget* l)
{
    QStringList out;
    for (int c = 0; c < l->columnCount(); ++c)
        out << l->headerItem()->text(c);
    return out;
}

} // namespace listtest
