#pragma once
// What a clerk does to a list and sees in it: a mouse click on a column heading, a column's texts.

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tvtest {

// Clicks the middle of the heading of `column` with the left mouse button. The list must be
// shown: a heading with no height takes no click.
inline void clickHeading(QTreeWidget* list, int column)
{
    QHeaderView* h = list->header();
    EXPECT_TRUE(h->isVisible() && h->height() > 0) << "the heading of " << list->objectName().toStdString()
                                                   << " is not shown";
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

// The texts of `column`, top to bottom.
inline QStringList columnTexts(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        texts << list->topLevelItem(r)->text(column);
    return texts;
}

} // namespace tvtest
