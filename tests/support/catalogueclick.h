#pragma once

#include "main.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// Clicks the catalogue entry of a row (its depth-first position) as the
// learner does; the tree must be expanded far enough to show it.
inline void clickCatalogueRow(int row)
{
    QTreeWidget *tree = MainFrm->TreeView1;
    QTreeWidgetItem *item = nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it && !item; ++it, ++i)
        if (i == row)
            item = *it;
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(MainFrm->selectedRow(), row);
}
